"""The information button: its picture, and the text window each press
opens without holding the press handler."""
import inspect
import tkinter as tk

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump
from tests.tk_controls.widgets import placed


def make(win, txt="about", x0=10, y0=10, w=30, h=30, **kw):
    info = zu.ZuInfo(win, x0, y0, w, h, "#ffffff", "#000000", "#0000aa", txt, **kw)
    pump(win)  # mapped: events reach it
    return info


def press(info, x=15, y=15):
    info.ax.event_generate("<ButtonPress-1>", x=x, y=y)


def toplevels(root):
    return [w for w in root.winfo_children() if isinstance(w, tk.Toplevel) and w.winfo_exists()]


def test_signature_and_methods():
    assert str(inspect.signature(zu.ZuInfo)) == "(win, x0, y0, w, h, cb1, cf, cf1, txt, rx=1, ry=1)"
    assert [k for k in vars(zu.ZuInfo) if not k.startswith("__")] == ["mouseDown", "setValueString"]


def test_picture_and_place(tk_win):
    tk_win.configure(bg="#123456")
    info = make(tk_win)
    ax = info.ax
    oval, mark = ax.find_all()
    assert ax.coords(oval) == [2, 2, 26, 26] and ax.coords(mark) == [15, 15]
    assert [ax.itemcget(oval, k) for k in ("fill", "outline", "width")] == ["#ffffff", "#000000", "1.0"]
    assert ax.itemcget(mark, "text") == "?" and ax.itemcget(mark, "fill") == "#0000aa"
    assert ax.tk.splitlist(ax.itemcget(mark, "font")) == ("times new roman", "14", "bold")
    assert ax.cget("bg") == "#123456" and str(ax.cget("highlightthickness")) == "0"
    half = make(tk_win, x0=25, w=31, rx=0.5)
    pump(tk_win)
    assert placed(info.ax) == (10, 10, 30, 30) and placed(half.ax) == (12, 10, 15, 30)
    assert (half.x0, half.w, half.txt) == (12, 15, "about")
    assert not hasattr(info, "resize")


def opened_windows(root, before):
    """The windows opened since `before`: title, size and text."""
    shown = []
    for top in [w for w in toplevels(root) if w not in before]:
        text = [w for w in top.winfo_children() if isinstance(w, tk.Text)][0]
        shown.append((top.title(), top.geometry().split("+")[0], text.get("1.0", "end-1c")))
    return shown


def test_each_press_opens_one_more_window_and_returns_at_once(tk_win):
    info = make(tk_win, txt="first")
    root = tk_win._root()
    before = set(toplevels(root))
    looped = []
    guard = root.after(3000, lambda: (looped.append(True), root.quit()))  # a press running a loop fails here
    press(info, 1, 28)  # a corner, outside the circle
    info.setValueString("second")
    press(info)
    press(info)
    info.setValueString("")
    press(info)
    root.after_cancel(guard)
    pump(root)
    assert looped == []
    assert opened_windows(root, before) == [("信息窗口", "600x400", t) for t in ("first", "second", "second", "")]
    for top in set(toplevels(root)) - before:
        top.destroy()
    press(info)  # closing windows leaves the button working
    assert len(opened_windows(root, before)) == 1


@pytest.mark.parametrize("bad", [dict(cb1="nocolour"), dict(cf1=3)])
def test_refused_colours_make_no_widget(tk_win, bad):
    args = dict(cb1="#ffffff", cf="#000000", cf1="#0000aa") | bad
    before = len(tk_win.winfo_children())
    with pytest.raises((ValueError, TypeError), match="ZuInfo.__init__: " + next(iter(bad))):
        zu.ZuInfo(tk_win, 0, 0, 30, 30, txt="t", **args)
    assert len(tk_win.winfo_children()) == before
