"""Camera frame source: the block and its capture worker on a stand-in
capture library whose camera serves a written file's frames at a set rate;
real threads, real pauses (short periods)."""
import threading
import time
import types

import numpy as np
import pytest
from PIL import Image

import zuvo.zuOpenCV as zucv

from tests.helpers import wait_until

from .held import Held, holding
from .opencv_media import FakeCV2, Got, no_worker_left, number_of, read_all, workers, write_video  # noqa: F401  (fixture)

FRAMES = []


@pytest.fixture(scope="module", autouse=True)
def camera_frames(tmp_path_factory):
    FRAMES[:] = read_all(write_video(tmp_path_factory.mktemp("camera") / "camera.avi", frames=40))


@pytest.fixture
def lib(monkeypatch):
    fake = FakeCV2(FRAMES, fps=200)
    monkeypatch.setattr(zucv, "cv2", fake)
    return fake


def run_until(block, done, start=0, stop=1):
    """Runs the block until `done()` holds, however slowly the machine
    lets its worker go; its stopped worker."""
    block.setValueSingle(start)
    worker = block.Rec
    assert wait_until(done)
    block.setValueSingle(stop)
    worker.join(5)
    assert not worker.is_alive()
    return worker


def test_designer_line_makes_an_idle_block(tk_win):
    win = tk_win
    cam = zucv.ZuCameraCV(win, 10, 20, 160, 120, mid=700, imgType=0, sleep=100)
    assert (cam.sleep, cam.st, cam.imgType, cam.mid, cam.callBack) == (100, 0, 0, 700, [])
    assert not hasattr(cam, "Rec") and workers() == []
    assert list(vars(cam)) == ["sleep", "st", "imgType", "mid", "callBack"]
    cam = zucv.ZuCameraCV(0, 0, 0, 0, 0, 3, 1, 50)
    assert (cam.mid, cam.imgType, cam.sleep) == (3, 1, 50)
    assert cam.resize(2, 2) is None and list(vars(cam)) == ["sleep", "st", "imgType", "mid", "callBack"]
    got = Got()
    cam.addCallBackImage(got)
    cam.eRecDataReady()  # nothing to deliver before a start
    assert got.calls == [] and cam.callBack == [got]


def test_worker_attributes():
    w = zucv.cameraThread(700, 1, 250)
    assert isinstance(w, threading.Thread) and not w.daemon and not w.is_alive()
    assert (w.rate, w.imgFun, w.imgType, w.mid, w.st) == (0.25, None, 1, 700, 0)
    w.stop()
    assert w.st == 1


@pytest.mark.parametrize("platform, mid, opened", [
    ("win32", 700, 700),
    ("win32", 703, 703),
    ("linux", 700, 0),
    ("linux", 702, 2),
    ("darwin", 799, 99),
    ("linux", np.int64(701), 1),
    ("linux", 800, 800),  # another back end's number goes unchanged
    ("linux", 699, 699),
    ("linux", 0, 0),
    ("linux", "/dev/video2", "/dev/video2"),
    ("linux", 2**70, 2**70),
])
def test_camera_number_on_each_platform(lib, monkeypatch, platform, mid, opened):
    monkeypatch.setattr(zucv, "sys", types.SimpleNamespace(platform=platform, executable="python"))
    cam = zucv.ZuCameraCV(mid=mid, sleep=0)
    run_until(cam, lambda: lib.opened)
    assert lib.opened == [opened] and type(lib.opened[0]) is type(opened)
    assert lib.released == 1


@pytest.mark.parametrize("img_type", [0, 1])
def test_consumers_share_each_converted_frame(lib, img_type):
    cam = zucv.ZuCameraCV(imgType=img_type, sleep=0)
    a, b = Got(), Got()
    cam.addCallBackImage(a)
    cam.addCallBackImage(b)
    worker = run_until(cam, lambda: len(a.calls) >= 5)
    assert [id(p) for p in a.pictures] == [id(p) for p in b.pictures]
    pictures = a.pictures
    if img_type == 1:
        assert all(isinstance(p, Image.Image) and p.mode == "RGB" for p in pictures)
        assert worker.frame.shape == (48, 64, 3) and number_of(worker.frame, "BGR") == (len(pictures), False)
    else:
        assert all(isinstance(p, np.ndarray) and p.shape == (48, 64, 3) for p in pictures)
        assert pictures[-1] is worker.frame
    # frames in camera order, RGB, not mirrored
    assert [number_of(p) for p in pictures] == [(k, False) for k in range(1, len(pictures) + 1)]
    assert np.array_equal(np.asarray(pictures[0]), FRAMES[0][:, :, ::-1])


def test_other_image_type_reads_but_delivers_nothing(lib):
    cam = zucv.ZuCameraCV(imgType=2, sleep=10)
    got = Got()
    cam.addCallBackImage(got)
    worker = run_until(cam, lambda: number_of(getattr(cam.Rec, "frame", FRAMES[0]), "BGR")[0] >= 5)
    assert got.calls == [] and not hasattr(worker, "pilImage")
    assert number_of(worker.frame, "BGR")[0] >= 5  # read at the period, kept in BGR order


# Without a pause the camera's own 5 ms set the pace (frames it kept while
# a busy machine held the worker back come at once); a pause that came even
# at 0, or twice, would show as 0.1 s or 0.2 s.
@pytest.mark.parametrize("sleep, low, high", [(100, 0.085, 0.2), (0, 0, 0.05)])
def test_period_counts_from_before_the_read(lib, sleep, low, high):
    cam = zucv.ZuCameraCV(sleep=sleep)
    got = Got()
    cam.addCallBackImage(got)
    run_until(cam, lambda: len(got.calls) >= 8)
    gaps = np.diff([t for t, _ in got.calls])
    assert low <= np.median(gaps) <= high


def test_slow_consumers_get_the_next_frame_without_pause(lib):
    cam = zucv.ZuCameraCV(sleep=50)
    got = Got()
    cam.addCallBackImage(lambda p: time.sleep(0.08))
    cam.addCallBackImage(got)
    run_until(cam, lambda: len(got.calls) >= 6)
    gaps = np.diff([t for t, _ in got.calls])
    # 80 ms a frame; a pause after the consumers would make it 130 ms.
    assert 0.075 <= np.median(gaps) < 0.12


def test_start_and_stop_values(lib):
    cam = zucv.ZuCameraCV(sleep=20)
    cam.setValueSingle(1)  # a stop before any start does nothing
    assert cam.st == 0 and not hasattr(cam, "Rec") and lib.opened == []
    for v in (0.5, -1, 1):
        cam.setValueSingle(v)
        assert cam.st == 0 and not hasattr(cam, "Rec")
    cam.setValueSingle(2)  # above 1 toggles: starts
    first = cam.Rec
    assert cam.st == 1 and first.is_alive()
    assert (first.rate, first.mid, first.imgType, first.imgFun) == (0.02, 700, 0, cam.eRecDataReady)
    cam.setValueSingle(0)  # a start while running is ignored: the worker goes on
    cam.setValueSingle(0.0)
    assert cam.Rec is first and first.is_alive() and first.st == 0
    cam.setValueSingle(0.5)
    assert cam.st == 1 and first.is_alive()
    cam.setValueSingle(2)  # ... and stops
    assert cam.st == 0 and first.st == 1
    first.join(5)
    cam.setValueSingle(7)  # starts a new worker
    second = cam.Rec
    assert second is not first and cam.st == 1 and second.is_alive()
    cam.setValueSingle(1)
    second.join(5)
    assert not second.is_alive()
    assert lib.opened == [0, 0] and lib.released == 2 and lib.most_open == 1


def test_block_period_is_checked_before_anything_changes(lib):
    cam = zucv.ZuCameraCV(sleep="100")
    with pytest.raises(TypeError) as info:
        cam.setValueSingle(0)
    assert str(info.value) == "ZuCameraCV.setValueSingle: sleep must be a real number, got '100'"
    assert cam.st == 0 and not hasattr(cam, "Rec") and workers() == []
    cam.sleep = 5
    run_until(cam, lambda: lib.opened)


def test_command_that_cannot_be_compared_travels_unchanged(lib):
    cam = zucv.ZuCameraCV()
    with pytest.raises(TypeError):
        cam.setValueSingle("0")
    with pytest.raises(ValueError):
        cam.setValueSingle(np.zeros(2))
    assert cam.st == 0 and workers() == []


def test_camera_without_picture_ends_the_worker_and_leaves_the_block_startable(lib, thread_errors):
    lib.frames = []
    cam = zucv.ZuCameraCV(imgType=2)
    got = Got()
    cam.addCallBackImage(got)
    cam.setValueSingle(0)
    worker = cam.Rec
    worker.join(5)
    assert not worker.is_alive() and worker.st == 1 and lib.released == 1
    assert cam.st == 0 and got.calls == []
    assert [str(e) for e in thread_errors] == ["cameraThread.run: camera 700 (opened as 0) gave no picture"]
    assert type(thread_errors[0]) is RuntimeError
    lib.frames = FRAMES  # the camera is back: the next start starts
    cam.imgType = 0
    run_until(cam, lambda: got.calls)
    assert len(thread_errors) == 1


@pytest.mark.parametrize("fault", ["consumer", "conversion", "open"])
def test_error_ends_the_worker_and_the_block_can_start_again(lib, thread_errors, monkeypatch, fault):
    cam = zucv.ZuCameraCV(sleep=5)
    good = Got()
    if fault == "consumer":
        cam.addCallBackImage(lambda p: 1 / 0)
        kind = ZeroDivisionError
    elif fault == "conversion":
        monkeypatch.setattr(lib, "cvtColor", lambda *a: np.zeros(0)[1])
        kind = IndexError
    else:
        lib.fail = OSError("no such device")
        kind = OSError
    cam.addCallBackImage(good)
    cam.setValueSingle(0)
    worker = cam.Rec
    worker.join(5)
    assert [type(e) for e in thread_errors] == [kind]
    assert cam.st == 0 and good.calls == []
    if fault == "open":
        assert worker.st == 0 and lib.opened == []  # nothing was opened, nothing to release
    else:
        assert worker.st == 1 and lib.released == 1
    monkeypatch.undo()
    monkeypatch.setattr(zucv, "cv2", lib)
    lib.fail = None
    cam.callBack[:] = [good]
    run_until(cam, lambda: good.calls)


@pytest.mark.parametrize("restarts", [1, 3])
def test_restart_waits_for_the_previous_worker_to_let_go_of_the_camera(lib, restarts):
    # Restarted more than once while the first worker still holds the
    # camera: the workers between never open it, and the newest waits for
    # the first one, not only for the one just before it.
    cam = zucv.ZuCameraCV(sleep=0)
    slow, inside = threading.Event(), threading.Event()
    cam.addCallBackImage(lambda p: slow.is_set() and (inside.set(), time.sleep(0.3)))
    cam.setValueSingle(0)
    first = cam.Rec
    slow.set()
    assert inside.wait(10)  # the first worker is inside a slow consumer
    for _ in range(restarts):
        cam.setValueSingle(1)
        cam.setValueSingle(0)
    last = cam.Rec
    slow.clear()
    assert wait_until(lambda: len(lib.opened) == 2, 60)  # the newest worker has the camera
    assert not first.is_alive() and last.is_alive()
    cam.setValueSingle(1)
    last.join(5)
    assert lib.most_open == 1 and len(lib.opened) == lib.released == 2


def test_frame_read_by_a_replaced_worker_is_dropped(lib, thread_errors):
    lib.fps = 5  # the first frame comes after 0.2 s
    cam = zucv.ZuCameraCV(sleep=0)
    seen = []
    cam.addCallBackImage(lambda p: seen.append((threading.current_thread(), p)))
    cam.setValueSingle(0)
    first = cam.Rec
    time.sleep(0.05)  # the first worker waits for its frame
    cam.setValueSingle(1)
    cam.setValueSingle(0)
    second = cam.Rec
    assert wait_until(lambda: seen)
    cam.setValueSingle(1)
    second.join(5)
    assert not first.is_alive() and thread_errors == []
    assert seen and all(t is second and p is not None for t, p in seen)


def test_stop_wakes_a_long_pause_at_once(lib):
    cam = zucv.ZuCameraCV(sleep=10**7)
    got = Got()
    cam.addCallBackImage(got)
    cam.setValueSingle(0)
    worker = cam.Rec
    assert wait_until(lambda: got.calls)
    t0 = time.monotonic()
    cam.setValueSingle(1)
    worker.join(5)
    assert not worker.is_alive() and time.monotonic() - t0 < 3 and len(got.calls) == 1
    assert lib.released == 1


def test_a_thousand_fast_restarts_open_the_camera_once_at_a_time_and_leave_no_thread(lib):
    # Every tenth run holds the camera in a slow consumer when it is
    # stopped; nine quick restarts follow, whose workers never get the
    # camera, and then a run that does: it must wait for the slow one, as
    # a real camera opens once.
    cam = zucv.ZuCameraCV(sleep=5)
    got = Got()
    cam.addCallBackImage(lambda p: (got(p), time.sleep(0.06)))
    for i in range(1000):
        cam.setValueSingle(0)
        if i % 10 == 0:
            before = len(got.calls)
            assert wait_until(lambda: len(got.calls) > before, 60)
        cam.setValueSingle(1)
    stopped = time.monotonic()
    assert cam.st == 0
    for w in workers():
        w.join(5)
    assert workers() == []
    assert got.calls and all(t <= stopped + 0.5 for t, _ in got.calls)
    assert lib.most_open == 1 and lib.released == len(lib.opened)


# The second command comes from another thread while the first start is
# half-way: a second start is no command, a stop or a toggle ends the start
# under way before it has opened anything.
@pytest.mark.parametrize("second, running", [(0, True), (7, False), (1, False)])
def test_commands_from_two_threads_leave_at_most_one_capture(lib, monkeypatch, second, running):
    held = Held()
    monkeypatch.setattr(zucv, "cameraThread", holding(zucv.cameraThread, held))
    cam = zucv.ZuCameraCV(sleep=5)
    got = Got()
    cam.addCallBackImage(got)
    first = held.on_thread(cam.setValueSingle, 0)
    cam.setValueSingle(second)
    held.go.set()
    first.join(10)
    assert not first.is_alive()
    if running:
        assert cam.st == 1 and workers() == [cam.Rec]
        assert wait_until(lambda: len(got.calls) >= 3)
        cam.setValueSingle(1)
    else:
        assert cam.st == 0 and workers() == [] and lib.opened == []
    assert wait_until(lambda: workers() == [])
    assert lib.open_now == 0 and lib.most_open == len(lib.opened) == (1 if running else 0)


def test_starts_and_stops_from_many_threads_end_with_nothing_open(lib):
    cam = zucv.ZuCameraCV(sleep=1)
    commands = [0, 1, 0, 0, 2, 1, 0, 2] * 25

    def send(k):
        for v in commands[k:] + commands[:k]:
            cam.setValueSingle(v)

    threads = [threading.Thread(target=send, args=(k,)) for k in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(60)
    cam.setValueSingle(1)
    assert wait_until(lambda: workers() == [], 60)
    assert lib.open_now == 0 and lib.most_open <= 1 and lib.released == len(lib.opened)
