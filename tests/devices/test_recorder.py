"""The recorder module: the recording thread and the Tk recorder, with real Tk
timer ticks. Where timing is the point (counting, the time limit, stops) the
audio library is a paced stand-in in the module's globals; the real audio
stack (PortAudio on the ALSA file device of tests/devices/alsa_files) runs in
a child process."""
import gc
import threading
import time
import _tkinter
import tkinter
import tkinter.ttk
from types import SimpleNamespace

import numpy as np
import pytest

import zuvo.zuvoAudio as za
from tests.devices.alsa_files import make_home, run_child
from tests.devices.held import (Counted, Held, commands_from_threads, commands_until_closed, holding, left_in_tcl,
                                watching_waits)
from tests.helpers import from_worker, update_until, wait_until


class PacedAudio:
    """pyaudio with streams that take as long to read as their chunk lasts.
    Chunk k of a stream holds the samples k*n .. k*n + n - 1 (mod 30000), so
    a delivered chunk tells which one it was. `fail_at`: the read that raises
    the audio library's error."""

    paInt16 = 8

    def __init__(self, fail_at=None):
        self.fail_at = fail_at
        self.instances = []
        self.streams = []

    def PyAudio(self):
        audio = self

        class Instance:
            terminated = False

            def open(self, format, channels, rate, frames_per_buffer, input):
                assert (format, channels, input) == (audio.paInt16, 1, True)
                stream = SimpleNamespace(rate=rate, chunk=frames_per_buffer, reads=0, stopped=False, closed=False)
                stream.read = lambda n, exception_on_overflow=True: audio.read(stream, n)
                stream.stop_stream = lambda: setattr(stream, "stopped", True)
                stream.close = lambda: setattr(stream, "closed", True)
                audio.streams.append(stream)
                return stream

            def terminate(self):
                self.terminated = True

        inst = Instance()
        self.instances.append(inst)
        return inst

    def read(self, stream, n):
        time.sleep(n / stream.rate)
        k = stream.reads
        stream.reads += 1
        if k == self.fail_at:
            raise OSError(-9999, "Unanticipated host error")
        return ((np.arange(n) + k * n) % 30000).astype(np.int16).tobytes()


def chunk_number(x, n):
    """Which chunk of PacedAudio the delivered samples are (None: none)."""
    k = int(round(x[0] * 32768)) // n
    expected = ((np.arange(n) + k * n) % 30000) / 32768
    return k if np.array_equal(x, expected) else None


@pytest.fixture
def audio(monkeypatch):
    a = PacedAudio()
    monkeypatch.setattr(za, "pyaudio", a)
    return a


@pytest.fixture
def threads_end():
    before = set(threading.enumerate())
    yield
    for t in set(threading.enumerate()) - before:
        t.join(5)
        assert not t.is_alive()


def make(win, Fs=8000, N=400, T=0.5):
    return za.ZuRecorder(win, 20, 30, 120, 30, "#00aacc", "#eeee00", Fs, N, T, 11)


def collect(rec):
    got = SimpleNamespace(x=[], t=[])
    rec.addCallBack2DX(lambda dt, x: got.x.append((dt, x)))
    rec.addCallBack2D(lambda t, x: got.t.append((t, x)))
    return got


def watch(win, rec, seconds, until=None):
    """Runs Tk for `seconds` (or until `until()`), and returns every label
    text seen, each once, in order."""
    seen = [rec.ax.cget("text")]
    end = time.monotonic() + seconds
    while time.monotonic() < end and not (until and until()):
        win.update()
        text = rec.ax.cget("text")
        if text != seen[-1]:
            seen.append(text)
        time.sleep(0.002)
    return seen


def test_the_module_binds_its_imports_then_its_classes_in_order():
    names = list(vars(za))
    order = ["tk", "ttk", "CENTER", "np", "threading", "pyaudio", "sd", "recordThread", "ZuRecorder"]
    where = [names.index(n) for n in order]
    assert where == sorted(where)
    assert (za.tk, za.ttk, za.CENTER) == (tkinter, tkinter.ttk, "center")
    assert za.recordThread.__bases__ == (threading.Thread,) and za.ZuRecorder.__bases__ == (object,)


def test_constructs_from_the_designer_text_and_is_placed_again_by_resize(tk_win):
    rec = eval("za.ZuRecorder(tk_win, 30, 40, 120, 30, '#00aacc','#eeee00',44100,8192,200,11)")
    tk_win.update()
    ax = rec.ax
    assert (ax.cget("text"), ax.cget("bg"), ax.cget("fg"), ax.cget("font"), str(ax.cget("justify"))) == (
        "Rec: 0", "#00aacc", "#eeee00", "Arial 11", "center")
    assert (rec.Fs, rec.N, rec.T, rec.TT, rec.dt, rec.st, rec.sum, rec.Ready, rec.data) == (
        44100, 8192, 200, 200000, 1 / 44100, 0, 0, 0, 0)
    assert not hasattr(rec, "Rec") and rec.getArrayTwoX() == (1 / 44100, 0)

    def placed():
        info = ax.place_info()
        return tuple(int(info[k]) for k in ("x", "y", "width", "height"))

    assert placed() == (30, 40, 120, 30)
    rec.resize(2, 1)
    assert placed() == (60, 40, 240, 30)
    rec.resize(1, 1)
    assert placed() == (30, 40, 120, 30)


def test_refused_arguments_leave_no_label_behind(tk_win):
    before = len(tk_win.winfo_children())
    for kw, error in [({"Fs": 0}, ValueError), ({"N": 0.5}, ValueError), ({"T": -1}, ValueError),
                      ({"T": float("nan")}, ValueError), ({"Fs": "44100"}, TypeError)]:
        with pytest.raises(error, match=f"ZuRecorder.__init__: {next(iter(kw))} must"):
            make(tk_win, **{"Fs": 8000, "N": 400, "T": 1, **kw})
    assert len(tk_win.winfo_children()) == before


def test_a_recording_counts_in_100_ms_steps_and_stops_after_its_time(tk_win, audio, threads_end):
    rec = make(tk_win, T=0.5)  # ten chunks of 50 ms, read in real time
    got = collect(rec)
    rec.setValueSingle(0)
    assert rec.st == 1 and rec.Rec.is_alive()
    first = rec.Rec
    labels = watch(tk_win, rec, 0.25)
    rec.setValueSingle(0)  # a second start while recording is no command
    assert rec.Rec is first and len(audio.instances) == 1
    labels += watch(tk_win, rec, 10, until=lambda: rec.st == 0)[1:]
    assert (rec.st, rec.sum, first.st) == (0, 0, 1)
    # One final tick after the stop still counts, from 0; then none.
    labels += watch(tk_win, rec, 10, until=lambda: rec.timerId is None)[1:]
    # The count reaches 0.6 s, a step or two either way when the machine is
    # busy: the ticks and the reads each run late their own way.
    steps = len(labels) - 2
    assert labels == ["Rec: 0"] + [f"Rec: {k / 10}" for k in range(1, steps + 1)] + ["Rec: 0.1"] and 5 <= steps <= 8
    assert (rec.st, rec.sum, rec.timerId) == (0, 100, None)
    first.join(5)
    assert audio.instances[0].terminated and audio.streams[0].closed

    # The newest chunk at each tick, in order, with its own time axis from 0.
    numbers = [chunk_number(x, 400) for _, x in got.x]
    assert len(numbers) >= 3 and None not in numbers and numbers == sorted(set(numbers))
    assert all(dt == 1 / 8000 for dt, _ in got.x)
    for (t, x), (_, y) in zip(got.t, got.x):
        assert x is y
        np.testing.assert_array_equal(t, np.arange(400) * (1 / 8000))
    assert rec.getArrayTwoX() == (1 / 8000, got.x[-1][1])

    # A new recording starts clean: its count from the start, only its own chunks.
    delivered = len(got.x)
    rec.setValueSingle(0)
    assert (rec.st, rec.sum, rec.Ready, rec.data, rec.ax.cget("text")) == (1, 0, 0, 0, "Rec: 0")
    assert rec.Rec is not first
    labels = watch(tk_win, rec, 10, until=lambda: len(got.x) > delivered)
    assert labels[:2] == ["Rec: 0", "Rec: 0.1"]
    # A chunk of its own stream, however late the tick: not the last one
    # of the recording before (9).
    assert chunk_number(got.x[delivered][1], 400) < 9
    # A tick has just delivered: the chunk being read now is the last, handed
    # over after the stop, and the final tick delivers it.
    rec.setValueSingle(1)
    second = rec.Rec
    assert (rec.st, rec.sum, second.st) == (0, 0, 1) and rec.timerId is not None
    after = len(got.x)
    watch(tk_win, rec, 10, until=lambda: rec.timerId is None)
    second.join(5)
    assert (rec.sum, rec.timerId, rec.ax.cget("text")) == (100, None, "Rec: 0.1")
    assert len(got.x) == after + 1 and chunk_number(got.x[-1][1], 400) == audio.streams[1].reads - 1
    assert watch(tk_win, rec, 0.2) == ["Rec: 0.1"] and len(got.x) == after + 1


def test_command_values(tk_win, audio, threads_end):
    rec = make(tk_win, T=5)
    rec.setValueSingle(1)  # a stop before any start does nothing
    assert rec.st == 0 and not hasattr(rec, "Rec")
    for v in (0.5, -1, float("nan")):
        rec.setValueSingle(v)
    assert rec.st == 0 and audio.instances == []
    for port, value in [("setValueSingle", 2), ("setValueSingle", 100), ("setValueSingle", 0.0),
                        ("setValueSingle", 1.0), ("setVSOnOff", 0), ("setVSOnOff", 0), ("setVSOnOff", 1),
                        ("setVSOnOff", 1)]:
        was = rec.st
        getattr(rec, port)(value)
        assert rec.st == 1 - was, (port, value)
    assert len(audio.instances) == 4
    with pytest.raises(TypeError, match="setValueSingle: v must be a real number"):
        rec.setValueSingle("0")


def test_an_audio_error_ends_the_recording_and_its_count(tk_win, monkeypatch, threads_end, thread_errors):
    audio = PacedAudio(fail_at=3)
    monkeypatch.setattr(za, "pyaudio", audio)
    rec = make(tk_win, T=5)
    got = collect(rec)
    rec.setValueSingle(0)
    labels = watch(tk_win, rec, 10, until=lambda: rec.st == 0)
    rec.Rec.join(5)
    assert rec.st == 0 and isinstance(rec.Rec.error, OSError) and thread_errors == [rec.Rec.error]
    assert audio.streams[0].closed and audio.instances[0].terminated and rec.Rec.st == 1
    assert watch(tk_win, rec, 0.3) == [labels[-1]] and float(labels[-1][5:]) < 1
    numbers = [chunk_number(x, 400) for _, x in got.x]
    assert numbers == sorted(set(numbers)) and set(numbers) <= {0, 1, 2}


def test_the_recording_thread_alone(audio, threads_end):
    seen = []
    rec = za.recordThread(8000, 200, 0.1, lambda: seen.append(rec.samples_in))
    assert (rec.st, rec.ready, rec.fs, rec.chunk, rec.channels, rec.time_in_seconds, rec.samples_in) == (
        0, 0, 8000, 200, 1, 0.1, 0)
    assert rec.sample_format == audio.paInt16 and rec.np_type is np.int16 and not rec.daemon
    rec.start()
    rec.join(5)
    assert (rec.st, rec.ready, rec.error) == (1, 1, None)  # int(8000 / 200 * 0.1) = 4 chunks, then the end
    np.testing.assert_array_equal(np.concatenate(seen), np.arange(800))
    with pytest.raises(TypeError, match="recordThread.__init__: fun must be a function"):
        za.recordThread(8000, 200, 0.1, 3)


def test_recordings_from_the_input_device(tmp_path):
    """PyAudio on the ALSA file device: the thread reads the capture file's
    samples chunk by chunk, and the recorder delivers them divided by 32768."""
    capture = np.random.default_rng(7).integers(-32768, 32767, 40000, endpoint=True).astype(np.int16)
    home = make_home(tmp_path, capture)
    out = run_child(home, """
        import json, os
        import tkinter as tk
        import numpy as np
        import pyaudio
        import zuvo.zuvoAudio as za
        home = os.environ["HOME"]
        # The device itself: PyAudio's default input reads the capture file.
        p = pyaudio.PyAudio()
        stream = p.open(format=pyaudio.paInt16, channels=1, rate=8000, frames_per_buffer=400, input=True)
        np.save(home + "/direct.npy", np.frombuffer(stream.read(1000), np.int16))
        stream.stop_stream(); stream.close(); p.terminate()

        chunks = []
        alone = za.recordThread(8000, 400, 1, lambda: chunks.append(alone.samples_in.copy()))
        alone.start(); alone.join(10)
        np.save(home + "/alone.npy", np.concatenate(chunks))

        root = tk.Tk()
        rec = za.ZuRecorder(root, 0, 0, 100, 30, "#00aacc", "#eeee00", 8000, 400, 0.3, 11)
        xs, ts = [], []
        rec.addCallBack2DX(lambda dt, x: xs.append((dt, x)))
        rec.addCallBack2D(lambda t, x: ts.append(t))
        rec.setValueSingle(0)
        def check():
            root.quit() if rec.st == 0 else root.after(10, check)
        root.after(10, check)
        root.after(5000, root.quit)
        root.mainloop()
        rec.Rec.join(10)
        np.save(home + "/chunks.npy", np.array([x for _, x in xs]))
        np.save(home + "/stamps.npy", np.array(ts))
        print(json.dumps({"dts": [dt for dt, _ in xs], "alone": [alone.st, alone.is_alive()],
                          "label": rec.ax.cget("text")}))
    """)
    np.testing.assert_array_equal(np.load(home / "direct.npy"), capture[:1000])
    np.testing.assert_array_equal(np.load(home / "alone.npy"), capture[:8000])
    assert out["alone"] == [1, False] and out["label"] == "Rec: 0.4"
    chunks, stamps = np.load(home / "chunks.npy"), np.load(home / "stamps.npy")
    assert len(chunks) >= 1 and out["dts"] == [1 / 8000] * len(chunks)
    segments = capture[:2400].reshape(-1, 400) / 32768
    for x in chunks:
        assert any(np.array_equal(x, s) for s in segments)
    np.testing.assert_array_equal(stamps, np.tile(np.arange(400) * (1 / 8000), (len(chunks), 1)))


# A worker's command comes while the recorder's start (on the GUI thread)
# is half-way, making its recording thread: a second start is no command, a
# stop or a toggle ends the start under way, which then opens no stream.
@pytest.mark.parametrize("second, recording", [(0, True), (1, False), (5, False)])
def test_commands_from_two_threads_leave_at_most_one_stream(tk_win, audio, monkeypatch, threads_end, second,
                                                           recording):
    held = Held()
    monkeypatch.setattr(za, "recordThread", holding(za.recordThread, held))
    rec = make(tk_win, T=30)
    helper = held.meanwhile(rec.setValueSingle, second)
    rec.setValueSingle(0)
    helper.join(10)
    assert held.outcome == [None] and len(audio.instances) == 1
    if recording:
        assert rec.st == 1 and wait_until(lambda: audio.streams)
        rec.setValueSingle(1)
        rec.Rec.join(10)
    else:
        assert rec.st == 0 and not hasattr(rec, "Rec") and audio.instances[0].terminated
    assert len(audio.streams) == int(recording) and all(s.closed for s in audio.streams)


class HeldAudio:
    """pyaudio counting the audio instances and input streams open at once;
    the first read is held, and `moved` is set once a second stream opens
    or a recording thread waits for another to end."""

    paInt16 = 8

    def __init__(self):
        self.held, self.moved = Held(), threading.Event()
        self.instances, self.streams = Counted(), Counted()

    def PyAudio(self):
        audio = self
        audio.instances.opened()

        class Instance:
            def open(self, format, channels, rate, frames_per_buffer, input):
                audio.streams.opened()
                if audio.streams.total > 1:
                    audio.moved.set()
                return SimpleNamespace(read=audio.read, stop_stream=lambda: None, close=audio.streams.closed)

            def terminate(self):
                audio.instances.closed()

        return Instance()

    def read(self, n, exception_on_overflow=True):
        self.held.here()
        return bytes(2 * n)


@pytest.fixture
def held_audio(monkeypatch):
    a = HeldAudio()
    monkeypatch.setattr(za, "pyaudio", a)
    monkeypatch.setattr(za, "recordThread", watching_waits(za.recordThread, a.moved))
    return a


# Start, stop and start again on the GUI thread while the recording thread
# is in a read: the new thread opens its stream once the old one has closed
# its own.
def test_a_restart_during_a_read_keeps_one_stream_open(tk_win, held_audio, threads_end):
    rec = make(tk_win, T=30)
    rec.setValueSingle(0)
    first = rec.Rec
    assert held_audio.held.entered.wait(10)
    rec.setValueSingle(1)
    rec.setValueSingle(0)
    assert held_audio.moved.wait(10)
    held_audio.held.go.set()
    first.join(10)
    assert wait_until(lambda: held_audio.streams.total == 2)
    rec.setValueSingle(1)
    rec.Rec.join(10)
    assert held_audio.streams.most == 1 and (held_audio.streams.now, held_audio.instances.now) == (0, 0)


# A start under way (making its recording thread on the GUI thread), a stop
# from a second thread, a start from a third: the third makes the start
# under way stand again instead of making a second thread and audio
# instance beside it.
def test_start_stop_start_from_three_threads_make_one_recording(tk_win, audio, monkeypatch, threads_end):
    held = Held()
    monkeypatch.setattr(za, "recordThread", holding(za.recordThread, held))
    rec = make(tk_win, T=30)
    sender = held.meanwhile_in_turn(lambda: rec.setValueSingle(1), lambda: rec.setValueSingle(0))
    rec.setValueSingle(0)
    sender.join(30)
    assert held.outcome == [None, None] and rec.st == 1 and len(audio.instances) == 1
    assert wait_until(lambda: audio.streams)
    rec.setValueSingle(1)
    rec.Rec.join(10)
    assert len(audio.streams) == 1 and audio.streams[0].closed


class CountedAudio(PacedAudio):
    """PacedAudio counting the input streams open at once."""

    def __init__(self):
        super().__init__()
        self.open_streams = Counted()

    def PyAudio(self):
        inst = super().PyAudio()
        opened = inst.open

        def open_counted(**options):
            stream = opened(**options)
            self.open_streams.opened()
            stream.close = self.open_streams.closed
            return stream

        inst.open = open_counted
        return inst


def test_commands_from_four_threads_open_one_stream_at_a_time(tk_root, monkeypatch, threads_end):
    audio = CountedAudio()
    monkeypatch.setattr(za, "pyaudio", audio)
    win = tkinter.Toplevel(tk_root)
    rec = make(win, Fs=8000, N=40, T=30)  # reads of 5 ms
    errors = commands_from_threads(win, rec.setValueSingle, [0, 1, 0, 5, 0, 1, 5, 5] * 25)
    rec.setValueSingle(1)
    join_recordings()
    assert errors == [] and audio.open_streams.most == 1 and audio.open_streams.now == 0
    # The recorder still answers a worker's start as before the storm: its
    # label counts, and chunks come.
    got = collect(rec)
    assert commands_from_threads(win, rec.setValueSingle, [0], threads=1) == []
    assert update_until(win, lambda: rec.ax.cget("text") == "Rec: 0.2" and got.x)
    rec.setValueSingle(1)
    join_recordings()
    win.destroy()


def join_recordings():
    for t in threading.enumerate():
        if isinstance(t, za.recordThread):
            t.join(10)


# The window destroyed, and the main loop ended with it, in the middle of
# starts, stops and toggles from four threads: every thread comes back (the
# label's text, set by a start from another thread, used to wait for good
# for a loop that had ended), each refusal says the window is gone (a label
# call answered as the label went used to raise Tk's "invalid command
# name"), a start from then on is refused before it makes anything while a
# stop still ends the recording, and no stream, audio instance, tick or Tcl
# command of the recorder is left.
def test_the_window_destroyed_during_commands_from_four_threads(tk_root, monkeypatch, threads_end):
    audio = CountedAudio()
    monkeypatch.setattr(za, "pyaudio", audio)
    win = tkinter.Toplevel(tk_root)
    rec = make(win, Fs=8000, N=40, T=30)
    names = list(rec.ax._tclCommands)
    errors, back = commands_until_closed(win, rec.setValueSingle, [0, 1, 0, 5, 0, 1, 5, 5])
    gone = "ZuRecorder: its window is gone"
    assert back and all(isinstance(e, tkinter.TclError) and str(e) == gone for e in errors), errors
    rec.setValueSingle(1)
    made = len(audio.instances)
    assert isinstance(from_worker(lambda: rec.setValueSingle(0)), tkinter.TclError)
    with pytest.raises(tkinter.TclError, match=f"^{gone}$"):
        rec.setValueSingle(5)
    join_recordings()
    assert (len(audio.instances), rec.st, rec.timerId) == (made, 0, None)
    assert audio.open_streams.now == 0 and all(i.terminated for i in audio.instances)
    assert left_in_tcl(tk_root.tk, names) == []


# The storm above meets it now and then; here a start's label call from a
# worker is under way when the window goes, and the destroy answers it. The
# call is held until the GUI thread has seen it begin and is about to
# destroy: the GUI thread meanwhile answers the worker's other Tk calls (a
# Tk image its garbage collection deletes), and nothing else, so the label
# call can only be answered by the destroy.
def test_a_start_whose_label_call_meets_the_destroy_says_the_window_is_gone(tk_root, audio, threads_end):
    win = tkinter.Toplevel(tk_root)
    rec = make(win)
    calling, go = threading.Event(), threading.Event()
    configure = rec.ax.configure

    def configure_seen(*args, **kw):
        if threading.current_thread() is not threading.main_thread():
            calling.set()
            go.wait(30)
        return configure(*args, **kw)

    rec.ax.configure = configure_seen
    raised = []
    gc.disable()  # the worker's collection is the one that finds the image
    garbage = SimpleNamespace(image=tkinter.PhotoImage(master=tk_root, width=2, height=2))
    garbage.me = garbage
    del garbage

    def start():
        gc.collect()
        try:
            rec.setValueSingle(0)
        except Exception as e:  # noqa: BLE001  (the outcome under test)
            raised.append(e)

    worker = threading.Thread(target=start)

    def destroy_while_it_waits():
        try:
            end = time.monotonic() + 30
            while not calling.is_set() and time.monotonic() < end:
                # Only the calls of other threads, without waiting.
                if not win.tk.dooneevent((1 << 6) | _tkinter.DONT_WAIT):
                    calling.wait(0.001)
        finally:
            go.set()
            win.destroy()
            win.quit()

    win.after(0, worker.start)
    win.after(0, destroy_while_it_waits)
    try:
        win.mainloop()
    finally:
        gc.enable()
    worker.join(10)
    assert [(type(e), str(e)) for e in raised] == [(tkinter.TclError, "ZuRecorder: its window is gone")]
    assert (rec.st, rec.timerId) == (0, None) and all(i.terminated for i in audio.instances)
