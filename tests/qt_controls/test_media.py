"""The media and acquisition blocks: the counting timer, the microphone
(its read path fed with bytes in the test, the device path through a sound
server of its own in a child process), the recorder (frames built from
images, the no-camera path) and the player (buffers built in the test, and
the real back end playing files written here)."""
import os
import shutil
import subprocess
import sys
import textwrap
import threading
import time

import numpy as np
import pytest
from PyQt5.QtCore import QByteArray
from PyQt5.QtGui import QColor, QImage
from PyQt5.QtMultimedia import QAudioBuffer, QAudioFormat, QVideoFrame
from PyQt5.QtTest import QTest

import zuvo.zuvoQTControlls as zu


def wait_until(cond, ms=10000):
    end = time.monotonic() + ms / 1000
    while not cond() and time.monotonic() < end:
        QTest.qWait(10)
    return cond()


# --- timer --------------------------------------------------------------------

def test_timer_from_the_designer_text_and_its_defaults(win):
    t = eval("zu.ZuTimer(win,20,70,100,40,'#00aacc','#eeee00',100,11)", {"zu": zu, "win": win})
    assert (t.tt, t.timer.interval(), t.ax.font().pointSize()) == (100, 100, 11)
    d = zu.ZuTimer(win, 10, 20, 100, 30)
    assert (d.tt, d.st, d.sum, d.ax.text(), d.callBack1) == (200, 0, 0, "0", [])
    assert d.ax.styleSheet() == "background-color : #00aacc; color: #eeee00;"
    d.resize(2, 2)
    assert d.ax.geometry().getRect() == (20, 40, 200, 60)
    d.resize(1, 1)
    assert d.ax.geometry().getRect() == (10, 20, 100, 30)


def test_timer_counts_ticks_and_a_new_start_counts_again(win):
    t = zu.ZuTimer(win, 0, 0, 50, 20, msec=10)
    got = []
    t.addCallBackSingle(got.append)
    t.start()
    assert wait_until(lambda: t.sum >= 3)
    t.stop()
    n = t.sum
    QTest.qWait(40)
    assert t.sum == n and got == list(range(1, n + 1)) and t.ax.text() == str(n)
    t.start()
    assert t.sum == 0 and t.ax.text() == str(n)      # the label waits for the first tick
    assert wait_until(lambda: t.sum >= 1)
    t.stop()


@pytest.mark.parametrize("commands, st", [
    ([0, 0], 1), ([1], 0), ([2], 1), ([2, 2], 0), ([2, 2, 2], 1),
    ([0.5], 0), ([-1], 0), ([0, 0.5, -1], 1), ([0.0, 1.0], 0),
])
def test_timer_commands(win, commands, st):
    t = zu.ZuTimer(win, 0, 0, 50, 20, msec=10000)
    for v in commands:
        t.setValueSingle(v)
    assert t.st == st and t.timer.isActive() == bool(st)
    t.stop()


def test_a_raising_consumer_ends_only_its_tick_and_reaches_a_direct_caller(win, hook_errors):
    t = zu.ZuTimer(win, 0, 0, 50, 20, msec=10)
    t.addCallBackSingle(lambda v: 1 / 0)
    t.start()
    assert wait_until(lambda: t.sum >= 2)
    t.stop()
    assert hook_errors and all(isinstance(e, ZeroDivisionError) for e in hook_errors)
    ticks, reported = t.sum, len(hook_errors)
    with pytest.raises(ZeroDivisionError):
        t.onTimer()
    assert t.sum == ticks + 1 and len(hook_errors) == reported


def test_a_dropped_timer_stops_ticking(win):
    import gc
    t = zu.ZuTimer(win, 0, 0, 50, 20, msec=10)
    seen = []
    t.addCallBackSingle(seen.append)
    t.start()
    assert wait_until(lambda: seen)
    del t
    gc.collect()
    count = len(seen)
    assert not wait_until(lambda: len(seen) > count, ms=200)


def test_a_worker_start_runs_on_the_gui_thread(win):
    t = zu.ZuTimer(win, 0, 0, 50, 20, msec=10000)
    seen = []
    real = t.timer

    class Spy:
        def start(self):
            seen.append(threading.current_thread())
            real.start()

        def stop(self):
            real.stop()

    t.timer = Spy()
    worker = threading.Thread(target=t.setValueSingle, args=(0,))
    worker.start()
    worker.join()
    assert t.st == 0                       # handed over, not run by the worker
    assert wait_until(lambda: t.st == 1)
    assert seen == [threading.main_thread()]
    t.timer = real
    real.stop()


def test_a_worker_start_of_the_microphone_runs_on_the_gui_thread(qapp, hook_errors):
    mic = zu.ZuAudioIn()
    worker = threading.Thread(target=mic.setValueSingle, args=(0,))
    worker.start()
    worker.join()
    assert mic.st == 0 and not hasattr(mic, "audioInput")
    # On the GUI thread it opens the device, or reports that there is none.
    assert wait_until(lambda: mic.st == 1 or bool(hook_errors))
    if mic.st == 1:
        mic.setValueSingle(1)
    else:
        assert [type(e) for e in hook_errors] == [RuntimeError]


# --- microphone and recorder: the read path ----------------------------------

class FakeIO:
    """The device a running audio input reads from: each read takes the
    next bytes given."""
    def __init__(self):
        self.reads = []

    def readAll(self):
        return QByteArray(self.reads.pop(0))

    def disconnect(self):
        pass


def feed(block, *reads):
    """Reads of int16 samples (arrays or counts), in order, through read_audio."""
    for r in reads:
        samples = np.zeros(r, np.int16) if isinstance(r, int) else np.asarray(r, np.int16)
        block.ioDevice.reads.append(samples.tobytes())
        block.read_audio()


@pytest.fixture(params=["mic", "recorder"])
def block(request, win):
    b = zu.ZuAudioIn() if request.param == "mic" else zu.ZuRecorder(win, 10, 20, 100, 40)
    b.ioDevice = FakeIO()
    return b


def test_reads_become_chunks_of_samples(block):
    single, dx, twoD, order = [], [], [], []
    block.addCallBackSingle(lambda s: (single.append(s), order.append("single")))
    block.addCallBack2DX(lambda d, x: (dx.append((d, x)), order.append("2dx")))
    block.addCallBack2D(lambda t, x: (twoD.append((t, x)), order.append("2d")))
    feed(block, *[[k] * 3 for k in range(1, 6)])             # dropped
    assert single == [] and block.first == 5
    feed(block, [-32768, 0, 32767], [6, 6], [7], [8, 8, 8, 8])
    assert len(dx) == 1 and order[-3:] == ["single", "2dx", "2d"]
    d, x = dx[0]
    assert d == 1 / 44100 and x.dtype == np.float32
    assert x.tolist() == [-1.0, 0.0, 32767 / 32768, 6 / 32768, 6 / 32768, 7 / 32768] + [8 / 32768] * 4
    t, x2 = twoD[0]
    assert x2 is x and np.allclose(t, np.arange(10) / 44100)
    first = x.copy()
    feed(block, 5, 5, 5, 5)                                      # the next chunk: read 13
    assert len(dx) == 2 and len(dx[1][1]) == 20
    assert np.array_equal(x, first)                              # a delivered chunk stays as it was


def test_single_values_are_the_seconds_accepted(block):
    got = []
    block.addCallBackSingle(got.append)
    feed(block, 1, 1, 1, 1, 1, 441, 882)
    assert got == pytest.approx([0.01, 0.03])
    assert block.vlaueF32.dtype == np.float32 and len(block.vlaueF32) == 882


def test_one_read_chunks_and_the_recorder_label(win):
    r = zu.ZuRecorder(win, 10, 20, 100, 40, nChunk=1)
    r.ioDevice = FakeIO()
    got = []
    r.addCallBack2DX(lambda d, x: got.append(x))
    feed(r, 1, 1, 1, 1, 1)
    assert r.ax.text() == "0"
    feed(r, 4, 4)
    assert r.ax.text() == "2" and len(got) == 2 and got[1] is r.vlaueF32


@pytest.mark.parametrize("data", [b"\x01\x02\x03", b""])
def test_bad_or_empty_reads_change_nothing(block, hook_errors, data):
    got = []
    block.addCallBack2DX(lambda d, x: got.append(x))
    feed(block, 1, 1, 1, 1, 1, 4)
    before = (block.kChunk, block.sum, block.waveData.copy())
    block.ioDevice.reads.append(data)
    block.read_audio()
    assert (block.kChunk, block.sum) == before[:2] and np.array_equal(block.waveData, before[2])
    assert [type(e) for e in hook_errors] == ([ValueError] if data else [])
    feed(block, 4, 4, 4)
    assert len(got) == 1 and len(got[0]) == 16


def test_no_input_device_leaves_the_microphone_stopped(qapp):
    mic = zu.ZuAudioIn(Fs=8000, nChunk=2)
    assert (mic.Fs, mic.nChunk, mic.dt, mic.waveData, mic.vlaueF32) == (8000, 2, 1 / 8000, 0, 0)
    assert not hasattr(mic, "audioInput")
    if not mic.input_device.isNull():
        pytest.skip("this machine has an audio input")
    with pytest.raises(RuntimeError, match="no audio input device"):
        mic.setValueSingle(0)
    assert mic.st == 0
    for v in (1, 2, -1, 0.5):
        mic.setValueSingle(v)
    assert mic.st == 0
    with pytest.raises(AttributeError):
        mic.stop()


@pytest.mark.parametrize("args", [dict(Fs=0), dict(Fs=44100.5), dict(nChunk=0), dict(Fs="x")])
def test_unusable_rates_and_chunks_are_refused(qapp, args):
    with pytest.raises((ValueError, TypeError)):
        zu.ZuAudioIn(**args)


def test_a_rate_of_0_is_also_the_division_of_its_sample_interval(qapp):
    with pytest.raises(ZeroDivisionError, match=r"^ZuAudioIn\.__init__: Fs must be at least 1, got 0$") as e:
        zu.ZuAudioIn(0)
    assert isinstance(e.value, ValueError)


# --- recorder: start, stop and frames -----------------------------------------

def test_recorder_from_the_generated_line(win):
    r = eval("zu.ZuRecorder(win,10,20,100,40,'#00aacc','#eeee00',Fs=44100,nChunk=4, rx=1.5)",
             {"zu": zu, "win": win})
    assert r.ax.geometry().getRect() == (15, 20, 150, 40) and r.ax.text() == "0"
    assert r.ax.styleSheet() == "background-color : #00aacc; color: #eeee00;"
    assert (r.Fs, r.nChunk, r.nFrame, r.sVideo, r.callBack4) == (44100, 4, 6, 0, [])


def test_stop_closes_what_start_opened(win, hook_errors):
    r = zu.ZuRecorder(win, 10, 20, 100, 40)
    r.addCallBackSingle(print)
    r.setValueSingle(0)                       # nothing to open for a Single consumer
    r.addCallBack2DX(print)                   # added while running
    r.setValueSingle(1)
    assert r.st == 0 and hook_errors == []
    if not r.camInfo:
        r.addCallBackImage(print)
        del r.callBack[:]
        r.setValueSingle(2)                   # frames wanted, no camera: reported, not failed
        assert r.st == 1 and [type(e) for e in hook_errors] == [RuntimeError]
        assert str(hook_errors[0]).startswith("ZuRecorder.start:") and "camera" in str(hook_errors[0])
        r.setValueSingle(2)
        assert r.st == 0


def picture(w=6, h=4):
    """An image whose top row is red and the rest blue."""
    img = QImage(w, h, QImage.Format_RGB32)
    img.fill(QColor(0, 0, 255))
    for x in range(w):
        img.setPixelColor(x, 0, QColor(255, 0, 0))
    return img


@pytest.fixture(params=["recorder", "player"])
def frames_to(request, win):
    if request.param == "recorder":
        return zu.ZuRecorder(win, 10, 20, 100, 40)
    return zu.ZuPlay(win, 10, 20, 100, 40)


def test_every_nth_frame_reaches_image_consumers_upright(frames_to):
    a, b = [], []
    frames_to.addCallBackImage(a.append)
    frames_to.addCallBackImage(b.append)
    for _ in range(12):
        frames_to.processVideo(QVideoFrame(picture()))
    assert len(a) == len(b) == 2 and a[0] is not b[0]
    arr = a[0]
    assert arr.shape == (4, 6, 4) and arr.dtype == np.uint8 and np.array_equal(arr, b[0])
    assert tuple(arr[0, 0, :3]) == (0, 0, 255) and tuple(arr[3, 0, :3]) == (255, 0, 0)  # BGRA: red on top
    if isinstance(frames_to, zu.ZuRecorder):
        assert frames_to.ax.text() == "2"
    frames_to.sVideo = 1
    frames_to.nFrame = 1
    frames_to.processVideo(QVideoFrame(picture()))
    assert isinstance(a[-1], QImage) and a[-1].pixelColor(0, 0) == QColor(255, 0, 0)


def test_a_frame_without_picture_is_refused(frames_to, hook_errors):
    got = []
    frames_to.addCallBackImage(got.append)
    frames_to.nFrame = 1
    frames_to.processVideo(QVideoFrame())
    assert got == [] and [type(e) for e in hook_errors] == [ValueError]
    frames_to.processVideo(QVideoFrame(picture()))
    assert len(got) == 1


# --- player: buffers ----------------------------------------------------------

def buffer(values, dtype, kind, size, rate=8000, channels=1, big=False):
    f = QAudioFormat()
    f.setSampleRate(rate)
    f.setSampleSize(size)
    f.setChannelCount(channels)
    f.setCodec("audio/pcm")
    f.setSampleType(kind)
    f.setByteOrder(QAudioFormat.BigEndian if big else QAudioFormat.LittleEndian)
    data = values if isinstance(values, bytes) else np.asarray(values, dtype).tobytes()
    return QAudioBuffer(QByteArray(data), f)


S, U, F = QAudioFormat.SignedInt, QAudioFormat.UnSignedInt, QAudioFormat.Float


@pytest.mark.parametrize("values, dtype, kind, size, big, expected", [
    ([-32768, 0, 32767], "<i2", S, 16, False, [-1.0, 0.0, 32767 / 32768]),
    ([-32768, 0, 32767], ">i2", S, 16, True, [-1.0, 0.0, 32767 / 32768]),
    ([0, 128, 255], "u1", U, 8, False, [-1.0, 0.0, 127 / 128]),
    ([-128, 64], "i1", S, 8, False, [-1.0, 0.5]),
    ([-2 ** 31, 2 ** 30], "<i4", S, 32, False, [-1.0, 0.5]),
    ([0, 2 ** 15], "<u2", U, 16, False, [-1.0, 0.0]),
    ([-0.25, 0.75], "<f4", F, 32, False, [-0.25, 0.75]),
])
def test_buffers_are_read_by_their_sample_format(win, values, dtype, kind, size, big, expected):
    p = zu.ZuPlay(win, 10, 20, 100, 40, nChunk=1)
    got = []
    p.addCallBack2DX(lambda d, x: got.append((d, x)))
    p.processBuffer(buffer(values, dtype, kind, size, big=big))
    d, x = got[0]
    assert d == 1 / 8000 and x.dtype == np.float32 and x.tolist() == pytest.approx(expected)


def test_player_chunks_count_and_stereo(win):
    p = zu.ZuPlay(win, 10, 20, 100, 40)
    counts, dx, twoD = [], [], []
    p.addCallBackVSTime(counts.append)
    p.addCallBack2DX(lambda d, x: dx.append(x))
    p.addCallBack2D(lambda t, x: twoD.append((t, x)))
    for k in range(4):
        p.processBuffer(buffer([k, -k, k, -k], "<i2", S, 16, channels=2))
    assert counts == [1, 2, 3, 4] and p.ax.text() == "4"
    x = dx[0]
    assert x.shape == (8, 2) and x[:, 0].tolist() == [k / 32768 for k in (0, 0, 1, 1, 2, 2, 3, 3)]
    t, x2 = twoD[0]
    assert x2 is x and np.allclose(t, np.arange(8) / 8000)


class RawBuffer:
    """A buffer whose bytes are not whole sample frames (QAudioBuffer itself
    cuts them to whole frames): the bytes a back end could still hand over."""
    def __init__(self, data, channels=1):
        self.data, self.fmt = data, buffer(b"", None, S, 16, channels=channels).format()

    def byteCount(self):
        return len(self.data)

    def format(self):
        return self.fmt

    def constData(self):
        data = self.data
        return type("P", (), {"asstring": lambda self, n: data[:n]})()


@pytest.mark.parametrize("bad", [
    RawBuffer(b"\x01\x02\x03"),                           # an odd byte count
    RawBuffer(b"\x01\x00" * 3, channels=2),                # no whole stereo frames
    buffer([1, 2], "<i2", S, 16, rate=0),                  # no rate
    buffer(b"\x00" * 6, None, S, 24),                      # a sample size it cannot read
], ids=["odd", "stereo", "rate0", "24bit"])
def test_unusable_buffers_are_refused_and_change_nothing(win, hook_errors, bad):
    p = zu.ZuPlay(win, 10, 20, 100, 40, nChunk=2)
    got = []
    p.addCallBack2DX(lambda d, x: got.append(x))
    p.processBuffer(buffer([1], "<i2", S, 16))
    p.processBuffer(bad)
    assert (p.sum, p.kChunk, p.ax.text()) == (1, 1, "1") and [type(e) for e in hook_errors] == [ValueError]
    p.processBuffer(buffer([2], "<i2", S, 16))
    assert [x.tolist() for x in got] == [[1 / 32768, 2 / 32768]]


def test_player_construction_and_commands_without_a_file(win, monkeypatch):
    for code, mShow in ((72, 1), (77, 0)):
        p = eval(f"zu.ZuPlay(win,20,70,100,40,cb='#00aacc',cf='#eeee00',fsize=11,mfile='',mShow={mShow},nChunk=4)",
                 {"zu": zu, "win": win})
        assert (p.mShow, p.name, p.st, p.ax.text(), p.dock.isHidden()) == (mShow, "", 0, "0", True)
    assert p.dock.windowTitle() == "视频播放器" and p.dock.size().width() == 480
    for name in ("", "x"):
        p.setValueString(name)
        p.setValueSingle(0)
        assert p.st == 0 and p.dock.isHidden()
    files = []
    p.addCallBackStrFile(files.append)
    calls = []
    monkeypatch.setattr(zu, "QFileDialog", type("D", (), {"getOpenFileName": staticmethod(
        lambda *a: (calls.append(a), ("/tmp/picked.mp4", "All Files (*)"))[1])}))
    p.setSelectfile(7)
    assert calls == [(None, "Select File", "", "Media File (*.mp4 *.mp3);;All Files (*)")]
    assert p.name == "/tmp/picked.mp4" and files == ["/tmp/picked.mp4"]
    with pytest.raises(TypeError):
        p.setValueString(5)
    assert p.name == "/tmp/picked.mp4"


# --- player: the real back end ------------------------------------------------

@pytest.fixture(scope="module")
def media(tmp_path_factory):
    scipy = pytest.importorskip("scipy.io.wavfile")
    cv2 = pytest.importorskip("cv2")
    d = tmp_path_factory.mktemp("media")
    fs = 8000
    scipy.write(str(d / "tone.wav"), fs, (0.5 * 32767 * np.sin(2 * np.pi * 440 * np.arange(fs // 4) / fs)).astype(np.int16))
    vw = cv2.VideoWriter(str(d / "half.avi"), cv2.VideoWriter_fourcc(*"MJPG"), 20, (64, 48))
    for _ in range(6):
        f = np.zeros((48, 64, 3), np.uint8)
        f[:24] = (0, 0, 255)                     # BGR: the top half red
        vw.write(f)
    vw.release()
    files = {"wav": d / "tone.wav", "avi": d / "half.avi", "bad": d / "bad.mp4"}
    files["bad"].write_bytes(b"no media here " * 20)
    if shutil.which("ffmpeg"):
        subprocess.run(["ffmpeg", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                        "testsrc=size=64x48:rate=10:duration=0.5", "-f", "lavfi", "-i",
                        "sine=frequency=440:duration=0.5", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                        "-c:a", "aac", "-shortest", str(d / "clip.mp4")], check=True, timeout=30)
        files["mp4"] = d / "clip.mp4"
    return files


@pytest.fixture
def player(win, monkeypatch):
    monkeypatch.setenv("QT_GSTREAMER_PLAYBIN_AUDIOSINK", "fakesink")
    p = zu.ZuPlay(win, 10, 20, 100, 40, nChunk=1, nFrame=1)
    yield p
    p.setValueSingle(1)


def test_a_file_plays_to_its_end_and_plays_again(player, media):
    chunks = []
    player.addCallBack2DX(lambda d, x: chunks.append((d, x)))
    player.setValueString(str(media["wav"]))
    player.setValueSingle(0)
    assert player.st == 1 and player.dock.isVisible()
    player.setValueSingle(0)                                   # already playing
    assert wait_until(lambda: player.st == 0)                  # the end of the media
    assert player.dock.isHidden() and player.sum == 0
    shown = player.ax.text()
    assert int(shown) >= len(chunks)                           # the count of the playback stays shown
    assert chunks and all(d == 1 / 8000 and x.dtype == np.float32 for d, x in chunks)
    assert max(abs(x).max() for _, x in chunks) == pytest.approx(0.5, abs=0.01)
    player.setValueSingle(3)                                   # a toggle plays again
    assert player.st == 1
    player.setValueSingle(1)
    assert (player.st, player.sum, player.dock.isHidden()) == (0, 0, True)
    assert player.ax.text() != "0"


def test_an_unplayable_file_ends_playback(player, media):
    player.setValueString(str(media["bad"]))
    player.setValueSingle(0)
    assert wait_until(lambda: player.st == 0) and player.dock.isHidden()
    player.setValueString(str(media["wav"]))
    player.setValueSingle(0)
    assert player.st == 1


def test_video_frames_arrive_upright(player, media):
    frames = []
    player.addCallBackImage(frames.append)
    player.setValueString(str(media["avi"]))
    player.setValueSingle(0)
    assert wait_until(lambda: bool(frames)) and wait_until(lambda: player.st == 0)
    f = frames[0]
    assert f.shape == (48, 64, 4)
    assert f[4, 4, 2] > 200 and f[4, 4, 0] < 50 and f[44, 4, :3].max() < 50     # red on top


def test_a_new_play_starts_a_new_chunk(player, media):
    if "mp4" not in media:
        pytest.skip("no ffmpeg program")
    player.nChunk = 10 ** 6                          # never completes here
    player.setValueString(str(media["mp4"]))
    player.setValueSingle(0)
    assert wait_until(lambda: player.kChunk > 0)
    player.setValueSingle(1)
    player.setValueSingle(0)
    assert player.kChunk == 0 and isinstance(player.waveData, int)
    assert wait_until(lambda: player.st == 0)
    assert player.waveData.dtype == np.float32 and np.all(np.abs(player.waveData) <= 1)


# --- microphone: a real default input -----------------------------------------

CHILD = textwrap.dedent("""
    import numpy as np
    from PyQt5.QtWidgets import QApplication
    from PyQt5.QtTest import QTest
    app = QApplication([])
    import zuvo.zuvoQTControlls as zu
    mic = zu.ZuAudioIn(Fs=44100, nChunk=2)
    seconds = []
    mic.addCallBackSingle(seconds.append)
    mic.setValueSingle(0)
    for _ in range(1000):
        if mic.kChunk: break
        QTest.qWait(10)
    wave = mic.waveData
    mic.setValueSingle(1)
    kept = mic.kChunk
    mic.setValueSingle(0)
    print(len(seconds), wave.dtype, round(float(np.abs(wave).max()), 2), kept, mic.kChunk, type(mic.waveData).__name__)
    mic.setValueSingle(1)
""")


def test_the_microphone_records_a_real_default_input(tmp_path):
    if not shutil.which("pulseaudio"):
        pytest.skip("no sound server program")
    run = tmp_path / "run"
    run.mkdir(mode=0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=str(run), HOME=str(tmp_path), QT_QPA_PLATFORM="offscreen",
               PULSE_SERVER=f"unix:{run}/native", PYTHONPATH=os.getcwd())
    server = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
         "-L", f"module-native-protocol-unix socket={run}/native", "-L", "module-null-sink",
         "-L", "module-sine-source source_name=sine frequency=440 rate=44100"],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        end = time.monotonic() + 10
        while not (run / "native").exists() and time.monotonic() < end:
            time.sleep(0.05)
        subprocess.run(["pactl", "set-default-source", "sine"], env=env, check=True, timeout=10)
        out = subprocess.run([sys.executable, "-c", CHILD], env=env, capture_output=True, text=True, timeout=40)
    finally:
        server.terminate()
        server.wait(timeout=10)
    assert out.returncode == 0, out.stderr[-2000:]
    # The server hands audio over in bursts of seconds: content, not pacing.
    reads, dtype, peak, kept, after, wave = out.stdout.split()
    assert int(reads) >= 1 and dtype == "float32" and float(peak) == pytest.approx(0.5, abs=0.05)
    assert kept == "1" and after == "0" and wave == "int"      # a restart starts an empty chunk
