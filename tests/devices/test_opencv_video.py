"""Video-file frame source: the block and its reading worker on small MJPG
files written with OpenCV; real threads, paced at the files' frame rates."""
import math
import threading
import time

import numpy as np
import pytest
from PIL import Image

import zuvo.zuOpenCV as zucv

from tests.helpers import wait_until

from .held import Held, holding, watching_waits
from .opencv_media import FakeCV2, Got, no_worker_left, number_of, workers, write_video  # noqa: F401  (fixture)

FPS = 100  # 40 frames play in 0.4 s


@pytest.fixture(scope="module")
def clip(tmp_path_factory):
    return write_video(tmp_path_factory.mktemp("video") / "clip.avi", frames=40, fps=FPS)


@pytest.fixture(scope="module")
def short(tmp_path_factory):
    return write_video(tmp_path_factory.mktemp("video") / "short.avi", frames=6, fps=FPS)


def play(video, start=0):
    """Starts `video`, waits for the end of its file; the seconds it took."""
    t0 = time.monotonic()
    video.setValueSingle(start)
    video.Rec.join(10)
    assert not video.Rec.is_alive()
    return time.monotonic() - t0


def test_designer_line_makes_an_idle_block(tk_win):
    win = tk_win
    video = zucv.ZuVideoCV(win, 10, 20, 160, 120, mfile='', mid=700, imgType=0, rate=10)
    assert list(vars(video)) == ["rate", "st", "imgType", "mid", "mfile", "callBack", "callBack2"]
    assert (video.rate, video.st, video.imgType, video.mid, video.mfile) == (10, 0, 0, 700, "")
    assert not hasattr(video, "Rec") and workers() == []
    video = zucv.ZuVideoCV()
    assert (video.rate, video.mfile, video.mid, video.imgType) == (15, None, 700, 0)
    video = zucv.ZuVideoCV(0, 0, 0, 0, 0, "a.avi", 3, 1, 4)
    assert (video.mfile, video.mid, video.imgType, video.rate) == ("a.avi", 3, 1, 4)
    assert video.resize(2, 2) is None
    got = Got()
    video.addCallBackImage(got)
    video.eRecDataReady()  # nothing to deliver before a start
    assert got.calls == [] and video.callBack == [got] and video.callBack2 == []


def test_worker_attributes():
    w = zucv.videoThread("a.avi", 1, 3)
    assert isinstance(w, threading.Thread) and not w.daemon and not w.is_alive()
    assert list(vars(w))[-5:] == ["rate", "imgFun", "imgType", "mfile", "st"]
    assert (w.rate, w.imgFun, w.imgType, w.mfile, w.st) == (3, None, 1, "a.avi", 0)
    w.stop()
    assert w.st == 1


@pytest.mark.parametrize("rate, numbers", [
    (15, [16, 32]),
    (0, list(range(1, 41))),
    (-3, list(range(1, 41))),
    (12.5, [13, 26, 39]),
    (40, []),
])
def test_every_rate_plus_first_frame_reaches_the_consumers(clip, rate, numbers):
    video = zucv.ZuVideoCV(mfile=clip, rate=rate)
    got = Got()
    video.addCallBackImage(got)
    took = play(video)
    assert got.numbers == numbers
    assert took >= 0.38  # the whole file is read at its declared rate, never faster
    assert video.Rec.st == 1 and video.st == 1  # the end of the file does not tell the block


def test_pacing_follows_the_declared_rate(clip):
    video = zucv.ZuVideoCV(mfile=clip, rate=15)
    got = Got()
    video.addCallBackImage(got)
    t0 = time.monotonic()
    play(video)
    first, second = (t - t0 for t, _ in got.calls)
    # Frame n is read once n - 1 frame periods have gone by, never before.
    # Between the two, 0.15 s; 0.6 s at the 25 frames a second kept for
    # files without a rate (a busy machine only ever shortens it: a late
    # worker catches up).
    assert first >= 0.14 and second >= 0.29 and second - first < 0.45


def test_late_worker_catches_up_with_its_schedule(clip):
    video = zucv.ZuVideoCV(mfile=clip, rate=0)
    got = Got()
    video.addCallBackImage(lambda p: len(got.calls) == 1 and time.sleep(0.2))
    video.addCallBackImage(got)
    took = play(video)
    assert got.numbers == list(range(1, 41))
    # 0.2 s late after the first frame, the twenty frames then due come at
    # once (a worker that kept its pace would space them 10 ms apart).
    assert took >= 0.39
    gaps = np.diff([t for t, _ in got.calls])
    assert gaps[0] >= 0.19 and np.median(gaps[1:20]) < 0.005


@pytest.mark.parametrize("img_type", [0, 1, 2])
def test_image_types(clip, img_type):
    video = zucv.ZuVideoCV(mfile=clip, imgType=img_type, rate=9)
    got = Got()
    video.addCallBackImage(got)
    took = play(video)
    worker = video.Rec
    if img_type == 2:
        assert got.calls == [] and took >= 0.38  # read and paced all the same
        return
    assert [number_of(p) for p in got.pictures] == [(k, img_type == 1) for k in (10, 20, 30, 40)]
    kinds = {type(p) for p in got.pictures}
    if img_type == 1:
        assert all(isinstance(p, Image.Image) and p.mode == "RGB" and p.size == (64, 48) for p in got.pictures)
        assert number_of(worker.frame, "BGR") == (40, True)  # the worker keeps the mirrored frame in BGR
    else:
        assert kinds == {np.ndarray} and got.pictures[0].shape == (48, 64, 3)
        assert number_of(worker.frame) == (40, False)


@pytest.mark.parametrize("img_type", [0, 1])
@pytest.mark.parametrize("writer", [0, 1, 2])
def test_each_consumer_gets_a_picture_of_its_own(clip, img_type, writer):
    video = zucv.ZuVideoCV(mfile=clip, imgType=img_type, rate=19)
    got = [Got(), Got(), Got()]

    def scribble(picture):
        got[writer](picture)
        if img_type == 0:
            picture[:] = 0
        else:
            picture.paste((0, 0, 0), (0, 0, 64, 48))

    for i in range(3):
        video.addCallBackImage(scribble if i == writer else got[i])
    play(video)
    for i in range(3):
        assert len(got[i].calls) == 2
        if i != writer:
            assert [number_of(p) for p in got[i].pictures] == [(20, img_type == 1), (40, img_type == 1)]
    ids = {id(p) for g in got for p in g.pictures}
    assert len(ids) == 6


def test_start_and_stop_values(clip):
    video = zucv.ZuVideoCV(mfile=clip, rate=0)
    got = Got()
    video.addCallBackImage(got)
    video.setValueSingle(1)  # a stop before any start does nothing
    for v in (2, 1.5, -1):
        video.setValueSingle(v)
        assert video.st == 0 and not hasattr(video, "Rec")
    video.setValueSingle(3)  # above 2 toggles: starts
    first = video.Rec
    assert video.st == 1 and first.is_alive()
    assert (first.rate, first.mfile, first.imgType, first.imgFun) == (0, clip, 0, video.eRecDataReady)
    video.setValueSingle(0)  # a start while running is ignored: the worker goes on
    video.setValueSingle(2)
    assert video.Rec is first and video.st == 1 and first.st == 0
    assert wait_until(lambda: len(got.calls) >= 5)
    video.setValueSingle(3)  # ... and stops
    stopped = time.monotonic()
    assert video.st == 0 and first.st == 1
    first.join(5)
    assert sum(t > stopped for t, _ in got.calls) <= 1  # but a frame already on its way
    assert got.numbers == list(range(1, len(got.calls) + 1))


def test_after_the_end_a_toggle_stops_and_a_start_plays_again(short):
    video = zucv.ZuVideoCV(mfile=short, rate=0)
    got = Got()
    video.addCallBackImage(got)
    play(video, start=4)
    first = video.Rec
    assert video.st == 1 and got.numbers == [1, 2, 3, 4, 5, 6]
    video.setValueSingle(4)  # the block still counts as started: this toggle stops
    assert video.st == 0 and video.Rec is first
    play(video, start=4)  # and this one plays the file again from its first frame
    assert video.Rec is not first and got.numbers == [1, 2, 3, 4, 5, 6] * 2
    play(video, start=0)  # a plain start after the end plays again at once
    assert got.numbers == [1, 2, 3, 4, 5, 6] * 3


def test_new_file_is_read_at_the_next_start(clip, short):
    video = zucv.ZuVideoCV(mfile=clip, rate=0)
    got = Got()
    video.addCallBackImage(got)
    strfile = Got()
    video.addCallBackStrFile(strfile)
    video.setValueSingle(0)
    video.setValueString(short)
    video.Rec.join(5)
    assert got.numbers == list(range(1, 41)) and video.mfile == short
    play(video, start=0)
    assert got.numbers[40:] == [1, 2, 3, 4, 5, 6] and strfile.calls == []


@pytest.mark.parametrize("declared", [0, -1, math.nan])
def test_file_without_a_usable_frame_rate_plays_at_25_frames_a_second(short, monkeypatch, thread_errors, declared):
    lib = FakeCV2(declared=declared)
    monkeypatch.setattr(zucv, "cv2", lib)
    video = zucv.ZuVideoCV(mfile=short, rate=0)
    got = Got()
    video.addCallBackImage(got)
    took = play(video)
    assert thread_errors == [] and got.numbers == [1, 2, 3, 4, 5, 6]
    # 40 ms a frame: never faster (30 frames a second would take 0.17 s),
    # and no slower than one frame in 70 ms for most of them.
    assert took >= 0.19 and np.median(np.diff([t for t, _ in got.calls])) < 0.07 and lib.released == 1


def test_missing_file_ends_the_worker_quietly_and_the_block_plays_the_next_one(tmp_path, short, thread_errors):
    video = zucv.ZuVideoCV(mfile=str(tmp_path / "missing.avi"), rate=0)
    got = Got()
    video.addCallBackImage(got)
    took = play(video)
    assert took < 3 and got.calls == [] and thread_errors == [] and video.Rec.st == 1
    video.setValueString(short)
    play(video, start=0)
    assert got.numbers == [1, 2, 3, 4, 5, 6]


def test_block_skip_count_is_checked_before_anything_changes(clip):
    video = zucv.ZuVideoCV(mfile=clip, rate="15")
    with pytest.raises(TypeError) as info:
        video.setValueSingle(0)
    assert str(info.value) == "ZuVideoCV.setValueSingle: rate must be a real number, got '15'"
    assert video.st == 0 and not hasattr(video, "Rec") and workers() == []


@pytest.mark.parametrize("fault", ["consumer", "open", "frame rate"])
def test_error_ends_the_worker_and_the_block_can_start_again(short, monkeypatch, thread_errors, fault):
    lib = FakeCV2()
    monkeypatch.setattr(zucv, "cv2", lib)
    video = zucv.ZuVideoCV(mfile=short, rate=0)
    good = Got()
    if fault == "consumer":
        video.addCallBackImage(lambda p: 1 / 0)
        kind = ZeroDivisionError
    elif fault == "open":
        lib.fail = OSError("unreadable")
        kind = OSError
    else:
        lib.declared = "25"
        kind = TypeError
    video.addCallBackImage(good)
    play(video)
    assert [type(e) for e in thread_errors] == [kind]
    assert video.st == 0 and good.calls == []
    if fault == "consumer":
        assert video.Rec.st == 1 and lib.released == 1
    else:
        assert video.Rec.st == 0  # ended before reading: nothing to finish
    lib.fail = lib.declared = None
    video.callBack[:] = [good]
    play(video, start=0)
    assert good.numbers == [1, 2, 3, 4, 5, 6]


def test_stop_wakes_the_pacing_sleep_at_once(short, monkeypatch):
    monkeypatch.setattr(zucv, "cv2", FakeCV2(declared=1e-6))  # a frame every 11 days
    video = zucv.ZuVideoCV(mfile=short, rate=0)
    got = Got()
    video.addCallBackImage(got)
    video.setValueSingle(0)
    worker = video.Rec
    assert wait_until(lambda: got.calls)
    t0 = time.monotonic()
    video.setValueSingle(1)
    worker.join(5)
    assert not worker.is_alive() and time.monotonic() - t0 < 3 and got.numbers == [1]


def test_two_hundred_start_stop_cycles_leave_no_thread(clip):
    video = zucv.ZuVideoCV(mfile=clip, rate=0)
    got = Got()
    video.addCallBackImage(got)
    for i in range(200):
        video.setValueSingle(0)
        if i % 40 == 0:  # let some runs deliver, however slow the machine
            before = len(got.calls)
            wait_until(lambda: len(got.calls) > before)
        video.setValueSingle(1)
    stopped = time.monotonic()
    assert video.st == 0
    for w in workers():
        w.join(5)
    assert workers() == []
    assert got.calls and all(t <= stopped + 0.5 for t, _ in got.calls)


# The second command comes from another thread while the first start is
# half-way: a second start is no command, a stop or a toggle ends the start
# under way before it has opened anything.
@pytest.mark.parametrize("second, running", [(0, True), (3, False), (1, False)])
def test_commands_from_two_threads_leave_at_most_one_capture(clip, monkeypatch, second, running):
    lib = FakeCV2(declared=10)  # the clip lasts 4 s
    monkeypatch.setattr(zucv, "cv2", lib)
    held = Held()
    monkeypatch.setattr(zucv, "videoThread", holding(zucv.videoThread, held))
    video = zucv.ZuVideoCV(mfile=clip, rate=0)
    got = Got()
    video.addCallBackImage(got)
    first = held.on_thread(video.setValueSingle, 0)
    video.setValueSingle(second)
    held.go.set()
    first.join(10)
    assert not first.is_alive()
    if running:
        assert video.st == 1 and workers() == [video.Rec]
        assert wait_until(lambda: got.calls)
        video.setValueSingle(1)
    else:
        assert video.st == 0 and workers() == [] and lib.opened == []
    assert wait_until(lambda: workers() == [])
    assert lib.open_now == 0 and lib.most_open == len(lib.opened) == (1 if running else 0)


class SlowFirstRead(FakeCV2):
    """Files whose first read is held; `moved` is set once a second file is
    open or a worker waits for another to end."""

    def __init__(self):
        super().__init__()
        self.held, self.moved = Held(), threading.Event()

    def VideoCapture(self, source):
        cap = super().VideoCapture(source)
        if len(self.opened) > 1:
            self.moved.set()
        read = cap.read
        cap.read = lambda: (self.held.here(), read())[1]
        return cap


# Start, stop and start again while the worker is in a slow read: the new
# worker opens the file once the old one has closed its own.
def test_a_restart_during_a_slow_read_keeps_one_file_open(clip, monkeypatch):
    lib = SlowFirstRead()
    monkeypatch.setattr(zucv, "cv2", lib)
    monkeypatch.setattr(zucv, "videoThread", watching_waits(zucv.videoThread, lib.moved))
    video = zucv.ZuVideoCV(mfile=clip, rate=0)
    got = Got()
    video.addCallBackImage(got)
    video.setValueSingle(0)
    assert lib.held.entered.wait(10)
    video.setValueSingle(1)
    video.setValueSingle(0)
    assert lib.moved.wait(10)
    lib.held.go.set()
    assert wait_until(lambda: got.calls)
    video.setValueSingle(1)
    assert wait_until(lambda: workers() == [])
    assert lib.most_open == 1 and len(lib.opened) == lib.released == 2
