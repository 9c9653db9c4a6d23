"""The hover tip: opened on enter, closed on leave or after a second."""
import tkinter as tk

import zuvo.zuvoControlls as zu
from tests.helpers import pump


def test_tooltip_opens_on_enter_and_closes_after_a_second(tk_win):
    b = tk.Button(tk_win, text="hover")
    b.place(x=30, y=40, width=80, height=30)
    pump(b)
    tip = zu.ToolTip(b)
    assert tip.text == "widget info"
    b.event_generate("<Enter>")
    pump(b, 100)
    assert tip.tw.winfo_exists()
    label = tip.tw.winfo_children()[0]
    assert label.cget("text") == "widget info" and label.cget("background") == "#ffff66"
    assert tip.tw.winfo_rootx() == b.winfo_rootx() + 25
    pump(b, 1200)
    assert not tip.tw.winfo_exists()
    b.event_generate("<Enter>")
    pump(b, 50)
    b.event_generate("<Leave>")
    pump(b, 50)
    assert not tip.tw.winfo_exists()


def test_tooltip_on_canvas_and_leave_first(tk_win):
    cv = tk.Canvas(tk_win)
    cv.place(x=0, y=0, width=100, height=100)
    pump(cv)
    tip = zu.ToolTip(cv, "canvas tip")
    tip.close()  # before any <Enter>: nothing to close
    cv.event_generate("<Enter>")
    pump(cv, 50)
    assert tip.tw.winfo_exists()
    assert tip.tw.winfo_rooty() == cv.winfo_rooty() + 20
    tip.eTimer()
    pump(cv)
    assert not tip.tw.winfo_exists()
