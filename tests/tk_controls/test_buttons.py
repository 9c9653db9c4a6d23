"""The push button and the image button: a release reports the fixed value."""
import os

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import click, pump
from tests.tk_controls.widgets import ICON, placed, recorder


def test_button_reports_constant_on_release_only(tk_win):
    b = zu.ZuButton(tk_win, 20, 20, 100, 40)
    pump(tk_win)
    assert (b.ax.cget("text"), b.ax.cget("font"), b.ax.cget("bg"), b.ax.cget("fg")) == \
        ("Button", "Arial 12", "#00aacc", "#eeee00")
    log = []
    f = recorder(log, "f")
    b.addCallBackSingle(f)
    b.addCallBackSingle(recorder(log, "g"))
    b.addCallBackSingle(f)
    click(b.ax)
    assert log == [("f", 101), ("g", 101), ("f", 101)]
    log.clear()
    # press inside, leave, release outside: the release still goes to the button
    b.ax.event_generate("<ButtonPress-1>", x=5, y=5)
    b.ax.event_generate("<Leave>")
    b.ax.event_generate("<ButtonRelease-1>", x=300, y=300)
    pump(tk_win)
    assert [v for _, v in log] == [101] * 3
    log.clear()
    b.ax.focus_force()
    pump(tk_win)
    b.ax.event_generate("<KeyPress-space>")
    b.ax.event_generate("<KeyRelease-space>")
    b.ax.invoke()
    pump(tk_win, 50)
    assert log == []
    b.v = 7
    click(b.ax)
    assert [v for _, v in log] == [7] * 3


def test_icon_picture_and_resize(tk_win, monkeypatch):
    from PIL import Image

    monkeypatch.chdir(os.path.dirname(ICON) + "/..")
    icon = zu.ZuIcon(tk_win, 30, 40, 60, 60)
    pump(tk_win)
    opened = icon.pilImage
    assert icon.data == "imgs/a1.png" and opened.size == Image.open(ICON).size
    assert icon.pilImage1.size == (60, 60) and (icon.img.width(), icon.img.height()) == (60, 60)
    log = []
    icon.addCallBackSingle(log.append)
    click(icon.ax)
    assert log == [103]
    icon.resize(2, 1.5)
    pump(tk_win)
    assert icon.pilImage is opened and icon.pilImage1.size == (120, 90)
    assert icon.ax.cget("image") == str(icon.img) and placed(icon.ax) == (60, 60, 120, 90)
    icon.resize(1, 1)
    assert icon.pilImage1.size == (60, 60) and placed(icon.ax) == (30, 40, 60, 60)
    shown, photo = icon.pilImage1, icon.img
    with pytest.raises(ValueError):
        icon.resize(0, 1)
    assert icon.pilImage1 is shown and icon.img is photo and placed(icon.ax) == (30, 40, 60, 60)


@pytest.mark.parametrize("filename, errors, message", [
    ("none.png", (FileNotFoundError, ValueError),
     "filename must be the path of a readable picture file (No such file or directory), got 'none.png'"),
    (None, (AttributeError, TypeError), "filename must be the path of a picture file, got None"),
    ("", (AttributeError, TypeError), "filename must be the path of a picture file, got ''"),
])
def test_icon_that_cannot_read_its_file_makes_no_widget(tk_win, tmp_path, monkeypatch, filename, errors, message):
    monkeypatch.chdir(tmp_path)
    before = tk_win.winfo_children()
    with pytest.raises(errors[0]) as info:
        zu.ZuIcon(tk_win, 0, 0, 60, 60, filename)
    assert isinstance(info.value, errors[1]) and str(info.value) == "ZuIcon.__init__: " + message
    assert tk_win.winfo_children() == before
