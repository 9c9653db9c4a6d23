"""The player module: its imports, readWavFile and play, and the two players
driven by real Tk timer ticks on files made here (WAV by SciPy, MP3 and a
video by ffmpeg). Sound output is a stand-in `play` in the module's globals;
tests/devices/test_players_sound.py sends it through the real audio stack."""
import subprocess
import tkinter
import tkinter.ttk
from types import SimpleNamespace

import numpy as np
import pytest
from scipy.io import wavfile

import zuvo.zuffmpeg as zuffmpeg
import zuvo.zuvoSimpleAudio as ply
from tests.devices.held import Held, commands_from_threads, commands_until_closed, left_in_tcl
from tests.helpers import from_worker, update_until

RATE = 8000


def ffmpeg(*args):
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", *map(str, args)], check=True)


@pytest.fixture(scope="module")
def files(tmp_path_factory):
    d = tmp_path_factory.mktemp("media")
    n = 1650  # T = 40 ms at 8000 Hz: blocks of 320, the last of 50
    tone = (8000 * np.sin(2 * np.pi * 300 * np.arange(n) / RATE) + 200).astype(np.int16)
    wavfile.write(d / "tone.wav", RATE, tone)
    other = (np.arange(4000) % 100 - 50).astype(np.int16)
    wavfile.write(d / "other.wav", 16000, other)
    ffmpeg("-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=0.5", "-c:a", "libmp3lame", d / "a.mp3")
    ffmpeg("-f", "lavfi", "-t", "0.3", "-i", "testsrc=size=64x48:rate=10", "-i", d / "tone.wav", "-c:v", "mpeg4",
           "-c:a", "pcm_s16le", d / "clip.avi")
    (d / "noise.wav").write_bytes(b"this is no sound file" * 20)
    return SimpleNamespace(dir=d, tone=tone, other=other, wav=str(d / "tone.wav"), wav2=str(d / "other.wav"),
                           mp3=str(d / "a.mp3"), video=str(d / "clip.avi"), bad=str(d / "noise.wav"),
                           missing=str(d / "missing.wav"))


class Sound:
    """Stand-ins for the sound output and the video viewer, logging their calls
    in one list so that their order shows."""

    def __init__(self):
        self.log = []
        self.stops = 0
        sound = self

        class Viewer(zuffmpeg.Zuffmpeg):
            def __init__(self, folder):
                sound.log.append(("Zuffmpeg", folder))
                super().__init__(folder)

            def getWavData(self, path):
                sound.log.append(("getWavData", path))
                return super().getWavData(path)

            def playVideoX(self, *args):
                sound.log.append(("playVideoX", *args))

        self.Viewer = Viewer

    def play(self, ch, fs, x, v):
        self.log.append(("play", ch, fs, x, v))
        return self

    def stop(self):
        self.stops += 1


@pytest.fixture
def sound(monkeypatch):
    s = Sound()
    monkeypatch.setattr(ply, "play", s.play)
    monkeypatch.setattr(ply, "Zuffmpeg", s.Viewer)
    return s


@pytest.fixture
def dialog(monkeypatch):
    """The file dialog, answering `dialog.answer` and keeping what it was asked."""
    d = SimpleNamespace(answer="", asked=[])

    def ask(**options):
        d.asked.append(options)
        return d.answer

    monkeypatch.setattr(ply, "filedialog", SimpleNamespace(askopenfilename=ask))
    return d


def make(kind, win, T=40, mfile=""):
    if kind == "ZuPlay":
        return ply.ZuPlay(win, 10, 10, 160, 30, "#00aacc", "#eeee00", 11, T, mfile)
    return ply.ZuPlayX(win, 10, 10, 160, 30, "#00aacc", "#eeee00", "ffmpeg511", 11, T, mfile)


def media(kind, files):
    return files.wav if kind == "ZuPlay" else files.video


def pump(widget, seconds):
    update_until(widget, lambda: False, seconds)


def collect(player):
    got = SimpleNamespace(blocks=[], stamps=[], whole=[], paths=[])
    player.addCallBack2DX(lambda dt, x: got.blocks.append((dt, x)))
    player.addCallBack2D(lambda t, x: got.stamps.append((t, x)))
    player.addCallBack2DXAll(lambda dt, x: got.whole.append((dt, x)))
    player.addCallBackStrFile(lambda p: got.paths.append((p, player.FsPlay)))
    return got


def state(player):
    return {k: v for k, v in vars(player).items() if not k.startswith("callBack")}


KINDS = ["ZuPlay", "ZuPlayX"]


# --- the module and its two functions -------------------------------------------

def test_the_module_binds_its_imports_then_its_functions_and_classes_in_order():
    names = list(vars(ply))
    order = ["os", "subprocess", "tk", "ttk", "CENTER", "msgbox", "filedialog", "np", "wavfile", "sd", "threading",
             "librosa", "runCMD", "Zuffmpeg", "readWavFile", "play", "ZuPlay", "ZuPlayX"]
    where = [names.index(n) for n in order]
    assert where == sorted(where)
    assert (ply.tk, ply.ttk, ply.CENTER) == (tkinter, tkinter.ttk, "center")
    assert ply.runCMD is zuffmpeg.runCMD and ply.Zuffmpeg is zuffmpeg.Zuffmpeg
    assert ply.ZuPlay.__bases__ == (object,) and ply.ZuPlayX.__bases__ == (object,)


@pytest.mark.parametrize("samples, expected", [
    (np.array([-32768, 0, 32767, 1], np.int16), np.array([-1.0, 0.0, 32767 / 32768, 1 / 32768])),
    (np.array([-2**31, 2**31 - 1, 5], np.int32), np.array([-2**31 / 2147483647, 1.0, 5 / 2147483647])),
    (np.array([0, 128, 255], np.uint8), np.array([0, 128, 255], np.uint8)),
    (np.array([0.25, -3.5], np.float32), np.array([0.25, -3.5], np.float32)),
    (np.array([[-32768, 7], [1, 32767]], np.int16), np.array([[-1.0, 7 / 32768], [1 / 32768, 32767 / 32768]])),
    (np.arange(12, dtype=np.int16).reshape(4, 3), np.arange(12).reshape(4, 3) / 32768),
], ids=["int16", "int32", "uint8", "float32", "stereo", "three-channels"])
def test_readWavFile_scales_16_and_32_bit_integers_only(tmp_path, samples, expected):
    path = tmp_path / "x.wav"
    wavfile.write(path, 22050, samples)
    Fs, N, CH, data = ply.readWavFile(str(path))
    assert (Fs, N, CH) == (22050, len(samples), min(samples.ndim, 2))
    assert data.dtype == expected.dtype and data.shape == samples.shape
    np.testing.assert_array_equal(data, expected)


@pytest.mark.parametrize("dtype, by", [(np.int16, 32768), (np.int32, 2147483647)])
def test_readWavFile_scales_long_files_as_numpy_does(tmp_path, dtype, by):
    """Long enough to be split over threads and streamed past the caches."""
    info = np.iinfo(dtype)
    samples = np.random.default_rng(5).integers(info.min, info.max, (700001, 2), dtype=dtype, endpoint=True)
    wavfile.write(tmp_path / "long.wav", 44100, samples)
    _, N, CH, data = ply.readWavFile(tmp_path / "long.wav")
    assert (N, CH) == (700001, 2)
    np.testing.assert_array_equal(data, samples / by)


def test_readWavFile_refuses_what_is_no_wav_file(files):
    with pytest.raises(FileNotFoundError):
        ply.readWavFile(files.missing)
    with pytest.raises(ValueError):
        ply.readWavFile(files.bad)
    with pytest.raises(TypeError, match="readWavFile: name must be a path"):
        ply.readWavFile(1)  # a file descriptor: SciPy would close it


class FakeDevice:
    def __init__(self):
        self.calls = []

    def play(self, x, fs):
        self.calls.append(("play", x, fs))

    def wait(self):
        self.calls.append(("wait",))


@pytest.fixture
def device(monkeypatch):
    d = FakeDevice()
    monkeypatch.setattr(ply, "sd", d)
    return d


def numpy_lines(x):
    return (x * 32767 / np.max(np.abs(x))).astype(np.int16)


@pytest.mark.parametrize("x, expected", [
    (0.5 * np.sin(np.arange(5000) * 0.01), numpy_lines),
    (np.stack([np.cos(np.arange(300.0)), -3 * np.ones(300)], 1).astype(np.float32), numpy_lines),
    (np.array([-7, 3, 32767], np.int16), lambda x: x),  # integers are scaled as floats, not in their own type
    (np.array([-4.0, 0.0, 1.0, -1.0]), lambda x: np.array([-32767, 0, 8191, -8191], np.int16)),
    (np.zeros(1000), lambda x: np.zeros(1000, np.int16)),
], ids=["float64", "float32-stereo", "int16", "truncation", "silence"])
def test_play_sends_the_signal_scaled_to_its_peak(device, x, expected):
    assert ply.play(1, 8000, x, 0) is device
    [(_, sent, fs)] = device.calls
    assert fs == 8000 and sent.dtype == np.int16 and sent.shape == x.shape
    np.testing.assert_array_equal(sent, expected(x))


def test_play_gives_every_amplitude_full_scale(device):
    shape = np.sin(np.arange(2000) * 0.01)
    for peak in (0.5, 5.0):
        ply.play(1, 8000, peak * shape, 0)
    small, large = device.calls[0][1], device.calls[1][1]
    assert small.max() == large.max() == 32767
    assert np.abs(small.astype(int) - large).max() <= 1


def test_play_scales_long_signals_as_numpy_does(device):
    """Long enough to be split over threads; a NaN far in is still found."""
    x = np.random.default_rng(6).standard_normal(3_000_001)
    for signal in (x, x.astype(np.float32)):
        ply.play(1, 44100, signal, 0)
        np.testing.assert_array_equal(device.calls[-1][1], numpy_lines(signal))
    x[2_999_000] = np.nan
    with pytest.raises(ValueError, match="finite"):
        ply.play(1, 44100, x, 0)


@pytest.mark.parametrize("v, waits", [(1, True), (1.0, True), (0, False), (2, False)])
def test_play_waits_for_the_end_only_with_v_1(device, v, waits):
    ply.play(2, 8000, np.ones(10), v)
    assert (device.calls[-1] == ("wait",)) == waits


@pytest.mark.parametrize("x, error", [
    (np.array([0.1, np.nan]), ValueError), (np.array([1.0, np.inf]), ValueError), (np.array([]), ValueError),
    (np.float64(1.0), TypeError), ("abc", TypeError), (np.array([1j, 2]), TypeError),
    (np.array([None, 1.0], dtype=object), TypeError), ([[1.0], [1.0, 2.0]], TypeError),
])
def test_play_refuses_samples_it_cannot_scale(device, x, error):
    with pytest.raises(error, match="play: x must"):
        ply.play(1, 8000, x, 0)
    assert device.calls == []


# --- construction, placing, commands ------------------------------------------

@pytest.mark.parametrize("kind, text, label", [
    ("ZuPlay", "'#00aacc','#eeee00',11,200,''", "Play: 0"),
    ("ZuPlayX", "'#00aacc','#eeee00','ffmpeg511',11,200,''", "PlayX: 0"),
])
def test_constructs_from_the_designer_text_and_is_placed_again_by_resize(tk_win, sound, kind, text, label):
    p = eval(f"ply.{kind}(tk_win, 30, 40, 120, 30, {text})")
    tk_win.update()
    ax = p.ax
    assert (ax.cget("text"), ax.cget("bg"), ax.cget("fg"), ax.cget("font"), str(ax.cget("justify"))) == (
        label, "#00aacc", "#eeee00", "Arial 11", "center")
    assert (p.x0, p.y0, p.w, p.h, p.T, p.st, p.sum, p.FsPlay, p.mPlay, p.data, p.dt) == (30, 40, 120, 30, 200, 0, 0,
                                                                                         0, 0, 0, 0)
    assert sound.log == ([] if kind == "ZuPlay" else [("Zuffmpeg", "ffmpeg511")])

    def placed():
        info = ax.place_info()
        return tuple(int(info[k]) for k in ("x", "y", "width", "height"))

    assert placed() == (30, 40, 120, 30)
    p.resize(2, 1)
    assert placed() == (60, 40, 240, 30)
    p.resize(1, 1)
    assert placed() == (30, 40, 120, 30)
    scaled = eval(f"ply.{kind}(tk_win, 30, 40, 120, 30, {text}, 2, 0.5)")
    assert (scaled.x0, scaled.y0, scaled.w, scaled.h) == (60, 20, 240, 15)


@pytest.mark.parametrize("kind", KINDS)
def test_refused_arguments_leave_no_label_behind(tk_win, sound, files, kind):
    before = len(tk_win.winfo_children())
    for T, error in [(0, ValueError), (12.5, ValueError), ("200", TypeError), (2**31, ValueError)]:
        with pytest.raises(error, match=r"__init__: T must"):
            make(kind, tk_win, T=T)
    with pytest.raises(TypeError, match="mfile must be a path"):
        make(kind, tk_win, mfile=3)
    with pytest.raises(FileNotFoundError):
        make(kind, tk_win, mfile=files.missing)
    assert len(tk_win.winfo_children()) == before


@pytest.mark.parametrize("kind", KINDS)
def test_a_run_delivers_every_block_of_the_signal_once_in_order(tk_win, sound, files, kind):
    p = make(kind, tk_win)
    got = collect(p)
    p.setValueString(media(kind, files))
    signal = files.tone / 32768
    [(dx, whole)] = got.whole
    assert dx == 1 / RATE and whole is p.dataPlay
    np.testing.assert_array_equal(whole, signal)
    assert (p.FsPlay, p.NPlay, p.CHPlay) == (RATE, len(signal), 1)
    assert p.ax.cget("text").endswith(": 0") and got.blocks == []

    p.setValueSingle(0)
    assert p.st == 1 and p.dt == 1 / RATE
    started = [entry[0] for entry in sound.log if entry[0] in ("playVideoX", "play")]
    assert started == (["play"] if kind == "ZuPlay" else ["playVideoX", "play"])
    if kind == "ZuPlayX":
        assert ("playVideoX", files.video, 480, 320, 1) in sound.log
    _, ch, fs, x, v = sound.log[-1]
    assert (ch, fs, v) == (1, RATE, 0) and x is p.dataPlay

    assert update_until(tk_win, lambda: p.st == 0)
    pump(tk_win, 0.15)  # a tick after the end would deliver or count here
    assert [len(b) for _, b in got.blocks] == [320] * 5 + [50]
    np.testing.assert_array_equal(np.concatenate([b for _, b in got.blocks]), signal)
    assert all(dt == 1 / RATE for dt, _ in got.blocks)
    for (t, x), (_, b) in zip(got.stamps, got.blocks):
        assert x is b
        np.testing.assert_array_equal(t, np.arange(len(b)) * (1 / RATE))
    assert (p.st, p.sum, p.timerId) == (0, 0, None)
    assert sound.stops == 0  # the sound finishes by itself
    assert p.getArrayTwoX() == (1 / RATE, got.blocks[-1][1])


@pytest.mark.parametrize("kind", KINDS)
def test_a_stop_cancels_the_pending_tick_and_the_next_run_starts_in_step(tk_win, sound, files, kind):
    p = make(kind, tk_win, T=30, mfile=media(kind, files))
    got = collect(p)
    p.setValueSingle(0)
    assert update_until(tk_win, lambda: len(got.blocks) >= 2)
    p.setValueSingle(1)
    assert (p.st, p.sum, p.timerId, sound.stops) == (0, 0, None, 1)
    delivered = len(got.blocks)
    pump(tk_win, 0.1)
    assert len(got.blocks) == delivered
    p.setValueSingle(1)  # stopped already: nothing to stop
    assert sound.stops == 1
    p.setValueSingle(0)
    assert update_until(tk_win, lambda: len(got.blocks) > delivered)
    np.testing.assert_array_equal(got.blocks[delivered][1], p.dataPlay[:240])
    p.setValueSingle(1)


@pytest.mark.parametrize("kind", KINDS)
def test_command_values(tk_win, sound, dialog, files, kind):
    p = make(kind, tk_win, mfile=media(kind, files))
    plays = lambda: sum(1 for e in sound.log if e[0] == "play")  # noqa: E731
    for port in ("setValueSingle", "setVSOnOff"):
        command = getattr(p, port)
        for v in (-1, 0.5, 1.5, 2.5, 2.99, float("nan")):
            assert command(v) is None
        assert (p.st, plays(), len(dialog.asked)) == (0, 0, 0)
        command(2)
        assert len(dialog.asked) == 1
        command(3)
        assert (p.st, plays()) == (1, 1)
        command(0)
        command(2)
        assert (p.st, plays(), len(dialog.asked)) == (1, 1, 1)  # no second start, no dialog while playing
        assert p.setWork(2) is None and len(dialog.asked) == 1
        command(7.5)
        assert (p.st, sound.stops) == (0, 1)
        command(0.0)
        command(1.0)
        assert (p.st, plays(), sound.stops) == (0, 2, 2)
        sound.log.clear()
        sound.stops = 0
        dialog.asked.clear()
    with pytest.raises(TypeError, match="setValueSingle: v must be a real number"):
        p.setValueSingle("0")


@pytest.mark.parametrize("kind, types", [
    ("ZuPlay", [("MP3 files", "*.mp3"), ("WAV files", "*.wav"), ("all files", "*.*")]),
    ("ZuPlayX", [("MP4 files", "*.mp4"), ("all files", "*.*")]),
])
def test_the_file_dialog(tk_win, sound, dialog, files, kind, types):
    p = make(kind, tk_win)
    got = collect(p)
    before = state(p)
    assert p.setWork(2) == 1  # cancelled
    assert dialog.asked == [{"title": "选择文件", "filetypes": types}]
    assert (got.paths, got.whole) == ([], []) and state(p) == before
    dialog.answer = media(kind, files)
    assert p.setSelectfile("ignored") is None
    assert got.paths == [(dialog.answer, 0)]  # the path first, then the file is read
    assert len(got.whole) == 1 and p.FsPlay == RATE
    if kind == "ZuPlayX":
        assert p.mfile == dialog.answer


@pytest.mark.parametrize("kind", KINDS)
def test_bad_input_leaves_the_signal_and_the_state_as_they_were(tk_win, sound, dialog, files, kind):
    p = make(kind, tk_win)
    got = collect(p)
    p.readData("")  # nothing loaded: nothing to send, nothing to divide by
    p.setValueSingle(0)
    p.setValueSingle(1)
    assert (got.whole, p.st, p.mPlay) == ([], 0, 0)
    assert not any(entry[0] in ("play", "playVideoX") for entry in sound.log)
    assert not hasattr(p, "mfile") or p.mfile == ""

    p.setValueString(media(kind, files))
    before = state(p)
    for bad, error in [(files.missing, FileNotFoundError), (files.bad, ValueError), (3, TypeError)]:
        for call in (p.readData, p.setValueString):
            with pytest.raises(error):
                call(bad)
            assert state(p) == before
    dialog.answer = files.bad
    with pytest.raises(ValueError):
        p.setWork(2)
    assert state(p) == before
    p.setValueSingle(0)
    with pytest.raises(ValueError):
        p.setValueString(files.bad)
    assert p.st == 1 and p.dataPlay is before["dataPlay"]
    p.setValueSingle(1)

    # The empty path sends the loaded signal again and keeps it.
    p.setValueString("")
    assert got.whole[-1][1] is before["dataPlay"] and p.FsPlay == RATE
    if kind == "ZuPlayX":
        assert p.mfile == files.video


def test_the_sound_file_player_reads_mp3_and_replaces_its_signal(tk_win, sound, files):
    p = make("ZuPlay", tk_win, mfile=files.mp3)
    assert (p.FsPlay, p.CHPlay) == (22050, 1) and abs(p.NPlay - 11025) < 3000
    spectrum = np.abs(np.fft.rfft(p.dataPlay))
    assert np.fft.rfftfreq(p.NPlay, 1 / 22050)[np.argmax(spectrum)] == pytest.approx(440, abs=5)
    p.setValueString(files.wav2)
    assert (p.FsPlay, p.NPlay) == (16000, 4000)
    np.testing.assert_array_equal(p.dataPlay, files.other / 32768)


def test_addCallBackImage_registers_nothing(tk_win, sound, files):
    p = make("ZuPlay", tk_win, mfile=files.wav)
    p.addCallBackImage(lambda *a: pytest.fail("called"))
    assert not any(v for k, v in vars(p).items() if k.startswith("callBack"))


class Sounding:
    """A sound output that counts the sounds playing; the first play is held."""

    def __init__(self):
        self.held, self.playing, self.played, self.most = Held(), {}, 0, 0
        self.stops = []  # the number of each sound stopped, once per stop

    def play(self, ch, fs, x, v):
        self.held.here()
        self.played += 1
        number = self.played
        self.playing[number] = SimpleNamespace(stop=lambda: self.stop(number))
        self.most = max(self.most, len(self.playing))
        return self.playing[number]

    def stop(self, number):
        self.stops.append(number)
        self.playing.pop(number, None)


# A worker's command comes while the player's start (on the GUI thread) is
# half-way, starting its sound: a second start is no command, a stop or a
# toggle ends the start under way and stops its sound again.
@pytest.mark.parametrize("second, plays", [(0, True), (1, False), (3, False)])
@pytest.mark.parametrize("kind", KINDS)
def test_commands_from_two_threads_leave_at_most_one_sound(tk_win, sound, files, monkeypatch, kind, second, plays):
    out = Sounding()
    monkeypatch.setattr(ply, "play", out.play)
    p = make(kind, tk_win, mfile=media(kind, files))
    got = collect(p)
    helper = out.held.meanwhile(p.setValueSingle, second)
    p.setValueSingle(0)
    helper.join(10)
    assert out.held.outcome == [None] and out.played == 1
    assert (p.st, len(out.playing)) == ((1, 1) if plays else (0, 0))
    if plays:
        assert update_until(tk_win, lambda: got.blocks)
        p.setValueSingle(1)
    assert not out.playing and p.timerId is None


# A start under way (starting its sound on the GUI thread), a stop from a
# second thread, a start from a third: the third makes the start under way
# stand again instead of starting a second sound beside it.
@pytest.mark.parametrize("kind", KINDS)
def test_start_stop_start_from_three_threads_play_one_sound(tk_win, sound, files, monkeypatch, kind):
    out = Sounding()
    monkeypatch.setattr(ply, "play", out.play)
    p = make(kind, tk_win, mfile=media(kind, files))
    sender = out.held.meanwhile_in_turn(lambda: p.setValueSingle(1), lambda: p.setValueSingle(0))
    p.setValueSingle(0)
    sender.join(30)
    assert out.held.outcome == [None, None] and (p.st, out.played, out.most) == (1, 1, 1)
    p.setValueSingle(1)
    assert not out.playing and p.timerId is None


# Starts, stops and toggles from four threads while the window runs its
# loop: one sound at a time, and the window closes without a Tcl error
# (each tick's Tcl command used to be deleted by a thread that cancelled
# it after the GUI thread had already run it and made a new one of the same
# name).
def test_commands_from_four_threads_play_one_sound_and_the_window_closes_quietly(tk_root, sound, files,
                                                                                   monkeypatch):
    out = Sounding()
    out.held.entered.set()  # nothing held
    monkeypatch.setattr(ply, "play", out.play)
    win = tkinter.Toplevel(tk_root)
    p = make("ZuPlay", win, T=10, mfile=files.wav)
    errors = commands_from_threads(win, p.setValueSingle, [0, 1, 0, 3, 0, 1, 3, 3] * 40)
    p.setValueSingle(1)
    assert errors == [] and out.most == 1 and not out.playing
    # The player still answers a worker's start as before the storm.
    got = collect(p)
    assert commands_from_threads(win, p.setValueSingle, [0], threads=1) == []
    assert update_until(win, lambda: len(got.blocks) >= 2) and p.ax.cget("text") == "Play: 0"
    p.setValueSingle(1)
    win.destroy()


# The window destroyed, and the main loop ended with it, in the middle of
# starts, stops and toggles from four threads: every thread comes back (a
# Tk call that tkinter had handed to the Tk thread used to wait for good),
# each sound is stopped once, a start from then on is refused before its
# sound while a stop still stops it, and neither a tick nor a Tcl command of
# the player is left.
@pytest.mark.parametrize("kind", KINDS)
def test_the_window_destroyed_during_commands_from_four_threads(tk_root, sound, files, monkeypatch, kind):
    out = Sounding()
    out.held.entered.set()  # nothing held
    monkeypatch.setattr(ply, "play", out.play)
    win = tkinter.Toplevel(tk_root)
    p = make(kind, win, T=10, mfile=media(kind, files))
    names = list(p.ax._tclCommands)
    errors, back = commands_until_closed(win, p.setValueSingle, [0, 1, 0, 3, 0, 1, 3, 3])
    assert back and all(isinstance(e, tkinter.TclError) for e in errors), errors
    p.setValueSingle(1)
    played = out.played
    assert isinstance(from_worker(lambda: p.setValueSingle(0)), tkinter.TclError)
    with pytest.raises(tkinter.TclError, match=f"^{kind}: its window is gone$"):
        p.setValueSingle(3)
    assert (out.played, out.most, out.playing, p.st, p.timerId) == (played, 1, {}, 0, None)
    assert sorted(out.stops) == list(range(1, played + 1))
    assert left_in_tcl(tk_root.tk, names) == []
