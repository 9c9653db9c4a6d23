"""The file button: a dialog on release, the path stored, then handed on."""
import tkinter as tk

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import click, pump
from tests.tk_controls.widgets import placed


@pytest.fixture
def dialog(monkeypatch):
    """The file dialog, replaced: records its options and answers from a list."""
    asked, answers = [], []

    def ask(**options):
        asked.append(options)
        return answers.pop(0)

    monkeypatch.setattr(zu.filedialog, "askopenfilename", ask)
    return asked, answers


def test_button_look_and_resize(tk_win):
    b = eval("zu.ZuFileBut(win,10,20,100,40,'#00aacc','#eeee00','File','jpg',12)", {"zu": zu, "win": tk_win})
    assert (b.ax.cget("text"), b.ax.cget("bg"), b.ax.cget("fg")) == ("File", "#00aacc", "#eeee00")
    assert b.ext == "jpg" and b.getValueString() == "" and b.ax.cget("command") == ""
    b.resize(2, 2)
    tk_win.update()
    assert placed(b.ax) == (20, 40, 200, 80) and tk.font.Font(font=b.ax.cget("font")).actual("size") == 12


def test_release_asks_stores_then_hands_on(tk_win, dialog):
    asked, answers = dialog
    b = zu.ZuFileBut(tk_win, 0, 0, 100, 40, ext="png")
    log = []
    late = lambda path: log.append(("late", path))
    b.addCallBackString(lambda path: log.append(("first", path, b.getValueString())))
    b.addCallBackString(lambda path: b.addCallBackString(late))
    pump(tk_win)

    answers.append("")
    click(b.ax)
    assert asked == [{"title": "选择文件", "filetypes": (("png files", "*.png"), ("all files", "*.*"))}]
    assert log == [] and b.getValueString() == ""
    answers.append(())
    assert b.setInner(None) == 1

    answers.append("/data/a.png")
    click(b.ax)
    assert log == [("first", "/data/a.png", "/data/a.png")]
    answers.append("/data/a.png")
    assert b.setInner(None) is None
    assert log[1:] == [("first", "/data/a.png", "/data/a.png"), ("late", "/data/a.png")]
    answers.append("")
    b.setInner(None)
    assert b.getValueString() == "/data/a.png"


def test_a_failing_consumer_keeps_the_stored_path(tk_win, dialog):
    _, answers = dialog
    b = zu.ZuFileBut(tk_win, 0, 0, 100, 40)
    log = []
    b.addCallBackString(lambda path: 1 / 0)
    b.addCallBackString(log.append)
    answers.append("/x.jpg")
    with pytest.raises(ZeroDivisionError):
        b.setInner(None)
    assert b.getValueString() == "/x.jpg" and log == []


@pytest.mark.parametrize("kw, error", [({"ext": 5}, TypeError), ({"cb": "no colour"}, Exception)])
def test_bad_construction_leaves_no_button(tk_win, kw, error):
    before = len(tk_win.winfo_children())
    with pytest.raises(error):
        zu.ZuFileBut(tk_win, 0, 0, 100, 40, **kw)
    assert len(tk_win.winfo_children()) == before
