"""The information button: its picture, the text window a press opens, one
window at a time, and the press handler returning when that window closes."""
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


@pytest.fixture
def opened(monkeypatch):
    """textWindow replaced through the module's globals: records its calls."""
    calls = []
    monkeypatch.setattr(zu, "textWindow", lambda *a: calls.append(a) or 1)
    return calls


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


def test_press_anywhere_opens_the_current_text(tk_win, opened):
    info = make(tk_win, txt="first")
    press(info, 1, 28)  # a corner, outside the circle
    info.setValueString("second")
    press(info)
    info.setValueString("")
    press(info)
    assert opened == [("信息窗口", 600, 400, t) for t in ("first", "second", "")]
    assert info.window is None


def test_closing_the_window_returns_the_press_and_a_press_meanwhile_opens_no_other(tk_win):
    info = make(tk_win, txt="line 1\nline 2")
    root = tk_win._root()
    before = set(toplevels(root))
    seen = []

    def while_open():
        (top,) = set(toplevels(root)) - before
        text = [w for w in top.winfo_children() if isinstance(w, tk.Text)][0]
        seen.append((top.title(), text.get("1.0", "end-1c"), info.window == str(top)))
        press(info)  # brings the open window to the front, opens no other loop
        seen.append(len(set(toplevels(root)) - before))
        top.destroy()

    root.after(100, while_open)
    guard = root.after(5000, root.quit)  # a press that never returns fails instead of hanging
    press(info)
    root.after_cancel(guard)
    assert seen == [("信息窗口", "line 1\nline 2", True), 1]
    assert info.window is None and set(toplevels(root)) == before
    # The next press opens a new window.
    root.after(100, lambda: (set(toplevels(root)) - before).pop().destroy())
    guard = root.after(5000, root.quit)
    press(info)
    root.after_cancel(guard)
    assert info.window is None and set(toplevels(root)) == before


def test_two_buttons_open_windows_closed_in_any_order(tk_win):
    a, b = make(tk_win, "a"), make(tk_win, "b", x0=50)
    root = tk_win._root()
    before = set(toplevels(root))
    returned = []

    def open_b():
        root.after(100, close_a)
        press(b)
        returned.append("b")

    def close_a():
        # Closing the first window ends the loop b's press runs; b's window stays.
        (top_a,) = [t for t in toplevels(root) if str(t) == a.window]
        top_a.destroy()

    root.after(100, open_b)
    guard = root.after(5000, root.quit)
    press(a)
    returned.append("a")
    root.after_cancel(guard)
    assert returned == ["b", "a"]
    assert a.window is None and b.window in [str(t) for t in toplevels(root)]
    # b's window still answers presses on b by coming to the front.
    press(b)
    assert len(set(toplevels(root)) - before) == 1
    root.nametowidget(b.window).destroy()
    pump(root)
    assert b.window is None and set(toplevels(root)) == before


def test_an_application_quit_while_the_window_is_open_still_ends_its_main_loop(tk_win):
    info = make(tk_win)
    root = tk_win._root()
    steps = []

    def quit_application():
        steps.append("quit")
        root.quit()

    root.after(50, press, info)
    root.after(150, quit_application)
    guard = root.after(5000, lambda: (steps.append("guard"), root.quit()))
    root.mainloop()
    root.after_cancel(guard)
    assert steps == ["quit"]
    root.nametowidget(info.window).destroy()
    pump(root)
    assert info.window is None


def test_a_failing_text_window_is_reported_and_the_next_press_tries_again(tk_win, tk_errors, monkeypatch):
    info = make(tk_win)

    def broken(*a):
        raise tk.TclError("no display")

    monkeypatch.setattr(zu, "textWindow", broken)
    press(info)
    assert [str(e) for e in tk_errors] == ["no display"] and info.window is None
    calls = []
    monkeypatch.setattr(zu, "textWindow", lambda *a: calls.append(a))
    press(info)
    assert len(calls) == 1


@pytest.mark.parametrize("bad", [dict(cb1="nocolour"), dict(cf1=3)])
def test_refused_colours_make_no_widget(tk_win, bad):
    args = dict(cb1="#ffffff", cf="#000000", cf1="#0000aa") | bad
    before = len(tk_win.winfo_children())
    with pytest.raises((ValueError, TypeError), match="ZuInfo.__init__: " + next(iter(bad))):
        zu.ZuInfo(tk_win, 0, 0, 30, 30, txt="t", **args)
    assert len(tk_win.winfo_children()) == before
