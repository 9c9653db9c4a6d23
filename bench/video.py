"""The video-file frame source against the loop a user writes with OpenCV
alone: read every frame, convert it to RGB (and, for Pillow images, mirror
it and make the image), hand it to one consumer. Both sides decode the same
MJPG file of 640 x 480 frames; the block's pacing is taken out (the file's
rate reads as unlimited), so the row is decoding and conversion plus what
the block adds: its thread, the selection and the delivery.

Run: .venv/bin/python -m bench.video"""
import math
import tempfile
import types
from pathlib import Path

import cv2
import numpy as np
import PIL
from PIL import Image

import zuvo.zuOpenCV as zucv
from bench.timing import compare, header, line, single_threaded

FRAMES, W, H = 60, 640, 480


def write_clip(path):
    out = cv2.VideoWriter(str(path), cv2.VideoWriter_fourcc(*"MJPG"), 30, (W, H))
    rng = np.random.default_rng(1)
    y, x = np.mgrid[0:H, 0:W]
    for k in range(FRAMES):
        f = np.stack([(x + 4 * k) % 256, (y + 2 * k) % 256, (x + y + k) % 256], -1).astype(np.uint8)
        out.write(cv2.add(f, rng.integers(0, 16, f.shape, dtype=np.uint8)))
    out.release()
    return str(path)


def unpaced(path):
    """OpenCV's own capture of `path` (its read and release themselves),
    its frame rate read as unlimited. (A Python subclass of VideoCapture
    would do, but the binding of OpenCV 5 crashes when one is freed.)"""
    cap = cv2.VideoCapture(path)
    return types.SimpleNamespace(read=cap.read, release=cap.release, get=lambda prop: math.inf)


UNPACED = types.SimpleNamespace(VideoCapture=unpaced, CAP_PROP_FPS=cv2.CAP_PROP_FPS, cvtColor=cv2.cvtColor,
                                COLOR_BGR2RGB=cv2.COLOR_BGR2RGB, flip=cv2.flip)


class Last:
    """A consumer that keeps the count and the newest picture."""

    def __init__(self):
        self.n, self.picture = 0, None

    def __call__(self, picture):
        self.n += 1
        self.picture = picture

    def result(self):
        return self.n, np.asarray(self.picture)


def block_side(path, img_type, rate):
    video = zucv.ZuVideoCV(mfile=path, imgType=img_type, rate=rate)
    consumer = Last()
    video.addCallBackImage(consumer)

    def run():
        consumer.n = 0
        video.setValueSingle(0)
        video.Rec.join()
        return consumer.result()

    return run


def plain_side(path, img_type, rate):
    consumer = Last()

    def run():
        consumer.n = 0
        cap = cv2.VideoCapture(path)
        k = 0
        while True:
            ok, frame = cap.read()
            if not ok:
                break
            k += 1
            if k > rate:
                k = 0
                if img_type == 1:
                    consumer(Image.fromarray(cv2.cvtColor(cv2.flip(frame, 1), cv2.COLOR_BGR2RGB)))
                else:
                    consumer(cv2.cvtColor(frame, cv2.COLOR_BGR2RGB))
        cap.release()
        return consumer.result()

    return run


def run():
    # One core and OpenCV's own threads off: the decoder's thread pool
    # otherwise makes the spread of a loaded machine larger than the
    # difference looked for.
    threads = cv2.getNumThreads()
    cv2.setNumThreads(1)
    zucv.cv2 = UNPACED
    try:
        with tempfile.TemporaryDirectory() as folder, single_threaded():
            path = write_clip(Path(folder) / "clip.avi")
            print(f"OpenCV {cv2.__version__}, Pillow {PIL.__version__}; {FRAMES} MJPG frames of {W} x {H}")
            header("video-file frame source, one file per call (overhead = zuvo / plain loop - 1)")
            for case, img_type, rate in [("ZuVideoCV RGB arrays vs cv2 loop", 0, 0),
                                         ("ZuVideoCV Pillow images vs cv2 loop", 1, 0),
                                         ("ZuVideoCV every 16th vs cv2 loop", 0, 15)]:
                res = compare(block_side(path, img_type, rate), plain_side(path, img_type, rate), tol=0, budget=2.5,
                              min_rounds=15)
                line(case, FRAMES, res, f"overhead {1 / res.ratio - 1:+.1%}")
    finally:
        zucv.cv2 = cv2
        cv2.setNumThreads(threads)


if __name__ == "__main__":
    run()
