"""Small video files written with OpenCV, and a stand-in for the capture
library that serves such a file's frames as a camera would."""
import threading
import time

import cv2
import numpy as np
import pytest

import zuvo.zuOpenCV as zucv

W, H = 64, 48
STEP = 6  # grey level per frame number: frame k (from 1) is grey k * STEP
MARK = 16  # columns of the red mark at the left edge, which mirroring moves right


def write_video(path, frames=40, fps=100):
    """An MJPG .avi of `frames` frames of W x H declaring `fps`."""
    out = cv2.VideoWriter(str(path), cv2.VideoWriter_fourcc(*"MJPG"), fps, (W, H))
    assert out.isOpened()
    for k in range(1, frames + 1):
        out.write(frame_of(k))
    out.release()
    return str(path)


def frame_of(k):
    """Frame k in BGR order: grey k * STEP (a grey survives JPEG's
    compression), a red mark on the left."""
    f = np.full((H, W, 3), k * STEP, np.uint8)
    f[:, :MARK] = (0, 0, 255)
    return f


def number_of(picture, order="RGB"):
    """The frame number a delivered picture shows, and whether it is
    mirrored (the red mark on the right)."""
    a = np.asarray(picture).astype(int)
    red = 0 if order == "RGB" else 2
    edge = a[:, -MARK // 2:]
    mirrored = (edge[:, :, red] - edge[:, :, 1]).mean() > 100
    return round(a[:, MARK:-MARK].mean() / STEP), bool(mirrored)


def workers():
    """The capture workers alive now."""
    return [t for t in threading.enumerate() if isinstance(t, (zucv.cameraThread, zucv.videoThread))]


@pytest.fixture(autouse=True)
def no_worker_left():
    """Every test ends its capture workers (an autouse fixture wherever it
    is imported)."""
    yield
    for w in workers():
        w.stop()
        w.join(5)
    assert workers() == []


class Got:
    """A consumer that keeps every picture it is given, with the time."""

    def __init__(self):
        self.calls = []

    def __call__(self, picture):
        self.calls.append((time.monotonic(), picture))

    @property
    def pictures(self):
        return [p for _, p in self.calls]

    @property
    def numbers(self):
        return [number_of(p)[0] for p in self.pictures]


def read_all(path):
    cap = cv2.VideoCapture(str(path))
    frames = []
    while True:
        ok, f = cap.read()
        if not ok:
            return frames
        frames.append(f)


class FakeCV2:
    """What the module uses of OpenCV, with cameras that serve the frames of
    a file at `fps` (looping), or no picture when `frames` is empty. Files
    open as OpenCV opens them, with the frame rate `declared` reported in
    place of the file's own when it is given."""

    COLOR_BGR2RGB = cv2.COLOR_BGR2RGB
    CAP_PROP_FPS = cv2.CAP_PROP_FPS
    cvtColor = staticmethod(cv2.cvtColor)
    flip = staticmethod(cv2.flip)

    def __init__(self, frames=(), fps=100.0, declared=None, fail=None):
        self.frames, self.fps, self.declared, self.fail = list(frames), fps, declared, fail
        self.opened, self.open_now, self.most_open, self.released = [], 0, 0, 0
        self.lock = threading.Lock()

    def VideoCapture(self, source):
        if self.fail:
            raise self.fail
        with self.lock:
            self.opened.append(source)
            self.open_now += 1
            self.most_open = max(self.most_open, self.open_now)
        if isinstance(source, str) and source.endswith(".avi"):
            return FakeFile(self, source)
        return FakeCamera(self)

    def closed(self):
        with self.lock:
            self.open_now -= 1
            self.released += 1


class FakeCamera:
    def __init__(self, lib):
        self.lib, self.k, self.t0, self.open = lib, 0, time.monotonic(), True

    def read(self):
        if not self.lib.frames:
            return False, None
        self.k += 1
        wait = self.t0 + self.k / self.lib.fps - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        return True, self.lib.frames[(self.k - 1) % len(self.lib.frames)].copy()

    def release(self):
        if self.open:
            self.open = False
            self.lib.closed()


class FakeFile:
    def __init__(self, lib, path):
        self.lib, self.cap, self.open = lib, cv2.VideoCapture(path), True

    def get(self, prop):
        if prop == cv2.CAP_PROP_FPS and self.lib.declared is not None:
            return self.lib.declared
        return self.cap.get(prop)

    def read(self):
        return self.cap.read()

    def release(self):
        if self.open:
            self.open = False
            self.cap.release()
            self.lib.closed()
