"""The designer's two dialogs on a real Tk screen, driven by mouse and key
events: the text entry and the media conversion, with the FFmpeg programs
they start."""
import ntpath
import os
import subprocess
import tkinter as tk
import types

import numpy as np
import pytest
from scipy.io import wavfile

import zuvo.zuffmpeg as zuffmpeg
import zuvo.zuvoCodeGenerator as mCode
from tests.helpers import click, pump


@pytest.fixture
def tk_errors(tk_root, monkeypatch):
    errors = []
    monkeypatch.setattr(tk_root, "report_callback_exception", lambda *exc: errors.append(exc[1]))
    return errors


@pytest.fixture
def dialogs(tk_root):
    """Closes whatever dialog a test leaves open."""
    made = []
    yield made
    for d in made:
        if d.top.winfo_exists():
            d.top.destroy()
    tk_root.update()


def toplevels(root):
    return [w for w in root.winfo_children() if isinstance(w, tk.Toplevel)]


def later(widget, *actions):
    """Runs the actions one after another once getInput waits."""
    def run(i=0):
        if i < len(actions):
            actions[i]()
            widget.after(20, run, i + 1)
    widget.after(50, run)


def type_text(widget, text):
    widget.focus_force()
    widget.update()
    for ch in text:
        widget.event_generate("<KeyPress>", keysym="space" if ch == " " else ch)


# --- the text entry -------------------------------------------------------------

def open_text(dialogs, owner, text="line 1\nline 2\n", w=600, h=400):
    d = mCode.setStringWinX(owner, "Edit", w, h, text)
    dialogs.append(d)
    return d


def test_the_text_dialog_opens_modal_beside_its_owner(dialogs, tk_win, tk_root):
    tk_win.geometry("+30+20")
    tk_win.update()
    colours = []
    real = mCode.colorWin

    def colorText(widget):
        colours.append((widget, widget.winfo_manager(), widget.get("1.0", "end-1c")))
        real.colorText(widget)

    mCode.colorWin = types.SimpleNamespace(colorText=colorText)
    try:
        d = open_text(dialogs, tk_win)
    finally:
        mCode.colorWin = real
    top = d.top
    assert colours == [(d.mTxt, "pack", "")]  # once, packed, before the text goes in
    assert top.master is tk_root and top.title() == "Edit" and top.cget("bg") == "#cceeee"
    assert top.geometry() == f"600x400+{tk_win.winfo_x() + 100}+{tk_win.winfo_y() + 200}"
    assert top.resizable() == (False, False) and top.attributes("-topmost") == 1
    assert str(top.transient()) == str(tk_win) and top.grab_current() is top
    assert d.Input == "" and d.mTxt.get("1.0", "end-1c") == "line 1\nline 2\n"
    assert (d.ax.cget("text"), d.ax1.cget("text")) == ("确认", "取消")
    places = [(int(b.place_info()["x"]), int(b.place_info()["y"]), int(b.place_info()["width"])) for b in (d.ax, d.ax1)]
    assert places == [(470, 370, 60), (530, 370, 60)]


@pytest.mark.parametrize("actions, answer", [
    (["type", "ok"], "line 1\nline 2\nabc x"),
    (["ok"], "line 1\nline 2\n"),
    (["type", "cancel"], ""),
    (["close"], ""),
    (["clear", "ok"], ""),
])
def test_the_text_dialog_answers(dialogs, tk_win, actions, answer):
    d = open_text(dialogs, tk_win)
    steps = {
        "type": lambda: type_text(d.mTxt, "abc x"),
        "ok": lambda: click(d.ax),
        "cancel": lambda: click(d.ax1),
        "close": d.top.destroy,  # what Tk does on the window manager's close: no handler of the dialog's own
        "clear": lambda: d.mTxt.delete("1.0", "end"),
    }
    later(tk_win, *(steps[a] for a in actions))
    assert d.getInput() == answer
    assert not d.top.winfo_exists() and tk_win.grab_current() is None
    with pytest.raises(tk.TclError):
        d.getInput()


def test_the_text_dialog_refuses_before_it_opens(tk_root, tk_win):
    before = toplevels(tk_root)
    for args, error, message in [
        (("600", 400), TypeError, "setStringWinX.__init__: w must be an integer, got '600'"),
        ((600, 0), ValueError, "h must be at least 1"),
        ((70000, 400), ValueError, "w must be at most 32767"),
    ]:
        with pytest.raises(error, match=message):
            mCode.setStringWinX(tk_win, "t", *args, "x")
    with pytest.raises(TypeError, match="win must be a Tk window"):
        mCode.setStringWinX(None, "t", 600, 400, "x")
    assert toplevels(tk_root) == before


def test_an_owner_that_is_not_shown_defers_the_grab(dialogs, tk_win):
    tk_win.withdraw()
    d = open_text(dialogs, tk_win)  # returns: nothing waits for a window that is not shown
    assert d.top.grab_current() is None
    tk_win.deiconify()
    pump(tk_win, 100)
    assert d.top.winfo_viewable() and d.top.grab_current() is d.top


# --- the media conversion ----------------------------------------------------------

@pytest.fixture
def started(monkeypatch):
    """The programs the dialog starts, instead of starting them."""
    calls = []
    monkeypatch.setattr(zuffmpeg, "startProgram", calls.append)
    return calls


def open_media(dialogs, owner, folder="/data/zuvo", m511="ffmpeg511"):
    d = mCode.mp3TOWAVWin(owner, folder, m511)
    dialogs.append(d)
    pump(owner)  # the buttons are placed when Tk is next idle
    return d


def test_the_conversion_dialog_layout(dialogs, tk_win):
    d = open_media(dialogs, tk_win)
    top = d.top
    assert d.mfile == os.path.join("/data/zuvo", "media", "testVideo.mp4")
    assert d.mfile1 == os.path.join("/data/zuvo", "media", "testVideo.wav")
    assert top.master is tk_win and top.title() == "MP3/MP4 To WAV" and top.cget("bg") == "#cceeee"
    assert top.geometry().startswith("740x160+") and top.resizable() == (False, False)
    assert str(top.transient()) == "" and top.attributes("-topmost") == 1 and top.grab_current() is top
    rows = [(d.ax1, "文件选择", 20, 30, 100), (d.ax2, "格式转换", 20, 80, 100), (d.ax3, None, 130, 30, 500),
            (d.ax4, None, 130, 80, 500), (d.ax5, "播放", 640, 30, 70), (d.ax6, "播放", 640, 80, 70)]
    for widget, caption, x, y, w in rows:
        info = widget.place_info()
        assert (int(info["x"]), int(info["y"]), int(info["width"]), int(info["height"])) == (x, y, w, 30)
        if caption:
            assert widget.cget("text") == caption
    assert (d.ax3.get(), d.ax4.get()) == (d.mfile, d.mfile1)
    assert isinstance(d.ABC, zuffmpeg.ZuffmpegFilter) and d.ABC.mPath == "ffmpeg511"


def test_windows_default_paths(dialogs, tk_win, monkeypatch):
    windows_os = types.ModuleType("os")
    windows_os.__dict__.update(vars(os))
    windows_os.name, windows_os.path = "nt", ntpath
    monkeypatch.setattr(mCode, "os", windows_os)
    d = open_media(dialogs, tk_win, "C:\\zuvo")
    assert (d.mfile, d.mfile1) == ("C:\\zuvo\\media\\testVideo.mp4", "C:\\zuvo\\media\\testVideo.wav")
    monkeypatch.setattr(mCode.filedialog, "askopenfilename", lambda **kw: "D:/old.files/clip.mp4")
    click(d.ax1)
    assert d.mfile1 == "D:/old.files/clip.wav"


@pytest.mark.parametrize("chosen, output", [
    ("/d/media/clip.mp4", "/d/media/clip.wav"),
    ("/d/media/clip.final.mp4", "/d/media/clip.final.wav"),
    ("/d/old.files/clip.mp4", "/d/old.files/clip.wav"),
    ("/d/old.files/clip", "/d/old.files/clip.wav"),
    ("/d/song.wav", "/d/song_out.wav"),
    ("/d/SONG.WAV", "/d/SONG_out.wav"),
])
def test_choosing_a_file_derives_the_output(dialogs, tk_win, monkeypatch, started, chosen, output):
    asked = []
    monkeypatch.setattr(mCode.filedialog, "askopenfilename", lambda **kw: asked.append(kw) or chosen)
    d = open_media(dialogs, tk_win)
    click(d.ax1)
    assert asked == [{"parent": d.top, "title": "选择文件", "filetypes": [("MP4 files", "*.mp4"),
                                                                          ("all files", "*.*")]}]
    assert (d.mfile, d.mfile1, d.ax3.get(), d.ax4.get()) == (chosen, output, chosen, output)


def test_cancelling_the_choice_changes_nothing(dialogs, tk_win, monkeypatch):
    monkeypatch.setattr(mCode.filedialog, "askopenfilename", lambda **kw: "")
    d = open_media(dialogs, tk_win)
    before = d.mfile, d.mfile1, d.ax3.get(), d.ax4.get()
    click(d.ax1)
    assert (d.mfile, d.mfile1, d.ax3.get(), d.ax4.get()) == before


def test_the_play_buttons_start_ffplay_with_the_stored_paths(dialogs, tk_win, started):
    d = open_media(dialogs, tk_win)
    d.ax3.delete(0, "end")
    d.ax3.insert(0, "typed.mp4")  # the fields only show the paths
    click(d.ax5)
    click(d.ax6)
    ffplay = d.ABC.program("ffplay")
    assert started == [[ffplay, "file:" + d.mfile], [ffplay, "file:" + d.mfile1]]


def make_media(path):
    subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.5",
                    "-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=0.5", "-c:a", "aac", "-shortest",
                    str(path)], check=True, timeout=60)


def test_converting_makes_a_wav_file(dialogs, tk_win, tmp_path, monkeypatch):
    source = tmp_path / "my clip; rm -rf ~" / "tone.v1.mp4"
    source.parent.mkdir()
    make_media(source)
    monkeypatch.setattr(mCode.filedialog, "askopenfilename", lambda **kw: str(source))
    runs = []
    monkeypatch.setattr(zuffmpeg, "startProgram", lambda argv: runs.append((argv, subprocess.Popen(argv))))
    d = open_media(dialogs, tk_win)
    click(d.ax1)
    click(d.ax2)
    (argv, process), = runs
    assert process.wait(timeout=60) == 0
    assert argv[1:] == ["-nostdin", "-y", "-i", "file:" + str(source), "-f", "WAV", "-vn",
                        "file:" + str(source.with_suffix(".wav"))]
    rate, samples = wavfile.read(d.mfile1)
    assert rate == 44100 and 0.4 < len(samples) / rate < 0.6
    spectrum = np.abs(np.fft.rfft(samples.astype(float)))
    assert np.fft.rfftfreq(len(samples), 1 / rate)[np.argmax(spectrum)] == pytest.approx(440, abs=5)


def test_handler_errors_reach_tk_and_the_dialog_stays(dialogs, tk_win, tk_errors, monkeypatch, tmp_path):
    monkeypatch.setattr(zuffmpeg.shutil, "which", lambda name: None)
    d = open_media(dialogs, tk_win, m511=str(tmp_path / "no ffmpeg here"))
    click(d.ax5)
    assert len(tk_errors) == 1 and isinstance(tk_errors[0], FileNotFoundError) and d.top.winfo_exists()
    assert "ffplay is not installed" in str(tk_errors[0])


def test_the_media_dialog_refuses_before_it_opens(tk_root, tk_win):
    before = toplevels(tk_win)
    with pytest.raises(TypeError, match="mp3TOWAVWin.__init__: mpath must be a folder text, got 5"):
        mCode.mp3TOWAVWin(tk_win, 5, "ffmpeg511")
    with pytest.raises(TypeError, match="win must be a Tk window"):
        mCode.mp3TOWAVWin("win", "/d", "ffmpeg511")
    assert toplevels(tk_win) == before


# --- the FFmpeg programs -----------------------------------------------------------

def test_programs_come_from_the_folder_before_the_search_path(tmp_path, started):
    (tmp_path / "bin").mkdir()
    ffplay = tmp_path / "bin" / "ffplay"
    ffplay.write_text("#!/bin/sh\n")
    ffplay.chmod(0o755)
    f = zuffmpeg.ZuffmpegFilter(str(tmp_path))
    f.doFfplay("-odd name.wav", "-autoexit  -nodisp")
    assert started == [[str(ffplay), "-autoexit", "-nodisp", "file:-odd name.wav"]]
    assert zuffmpeg.ZuffmpegFilter("").program("ffmpeg") == "/usr/bin/ffmpeg"


def test_a_conversion_onto_its_own_input_is_refused(tmp_path, started):
    source = tmp_path / "a.wav"
    source.write_bytes(b"RIFF")
    with pytest.raises(ValueError, match="would write over its input"):
        zuffmpeg.ZuffmpegFilter("").doFfmpegbat(str(source), "-f WAV -vn ", str(tmp_path / "." / "a.wav"))
    assert started == [] and source.read_bytes() == b"RIFF"


def test_colorText_keeps_an_ordinary_text_widget(tk_win):
    import zuvo.zuColorWin as colorWin
    text = tk.Text(tk_win)
    colorWin.colorText(text)
    text.insert("1.0", "abc")
    assert text.get("1.0", "end-1c") == "abc" and text.cget("bg") == colorWin.BACKGROUND
