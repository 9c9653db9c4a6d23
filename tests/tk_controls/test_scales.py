"""Horizontal and vertical scales: a real drag, the linked variable, the setter."""
import re
import tkinter as tk

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump
from tests.tk_controls.widgets import recorder


def drag(scale, start, end):
    """Press on the slider at `start`, drag it to `end`, release."""
    x0, y0 = scale.coords(start)
    x1, y1 = scale.coords(end)
    scale.event_generate("<ButtonPress-1>", x=x0, y=y0)
    scale.event_generate("<B1-Motion>", x=x1, y=y1)
    scale.event_generate("<ButtonRelease-1>", x=x1, y=y1)
    scale.update()


@pytest.mark.parametrize("cls", ["ZuHScale", "ZuVScale"])
def test_scale_release_delivers_after_linked_variable(tk_win, cls):
    s = getattr(zu, cls)(tk_win, 20, 20, 300 if cls == "ZuHScale" else 60, 60 if cls == "ZuHScale" else 300)
    pump(tk_win)
    assert s.getValueSingle() == 10 and s.ax.get() == 10
    log = []
    var = tk.DoubleVar(tk_win)
    s.var = var
    s.addCallBackSingle(lambda v: log.append(("first", v, var.get())))
    s.addCallBackSingle(recorder(log, "second"))
    s.addCallBackSingle(recorder(log, "second"))
    drag(s.ax, 10, 42)
    assert log == [("first", 42, 42.0), ("second", 42), ("second", 42)]
    assert s.v == 42 and s.getValueSingle() == 42
    s.var = 0
    log.clear()
    drag(s.ax, 42, 60)
    assert var.get() == 42.0 and [v for _, v, *_ in log] == [60, 60, 60]


def test_scale_consumer_changing_value_reaches_later_consumers(tk_win):
    s = zu.ZuHScale(tk_win, 20, 20, 300, 60)
    pump(tk_win)
    log = []
    s.addCallBackSingle(lambda v: (log.append(v), s.setValueSingle(7)))
    s.addCallBackSingle(log.append)
    drag(s.ax, 10, 42)
    assert log == [42, 7]


def test_scale_setter_moves_slider_only(tk_win):
    s = zu.ZuHScale(tk_win, 20, 20, 300, 60)
    var = tk.DoubleVar(tk_win, value=-1)
    s.var = var
    log = []
    s.addCallBackSingle(log.append)
    s.setValueSingle(150)
    pump(tk_win)
    assert s.ax.get() == 100 and s.getValueSingle() == 150
    assert log == [] and var.get() == -1
    # NaN reaches Tk as a float, which Tk's scale refuses after the call
    # would have stored it.
    for bad, err in [("abc", ValueError), ("", ValueError), (None, TypeError), ([1], TypeError),
                     (float("nan"), ValueError)]:
        with pytest.raises(err, match=f"^ZuHScale.setValueSingle: v must be a number, got {re.escape(repr(bad))}$"):
            s.setValueSingle(bad)
    assert s.v == 150 and s.ax.get() == 100
    s.setValueSingle(" 12 ")
    assert s.ax.get() == 12


def test_scale_options_and_ranges(tk_win):
    tk_win.configure(bg="#123456")
    s = zu.ZuHScale(tk_win, 0, 0, 200, 50)
    tk_win.configure(bg="#654321")
    assert s.ax.cget("bg") == "#123456" and s.ax.cget("troughcolor") == "#002266"
    assert s.ax.cget("font") == "Arial 12" and s.ax.cget("highlightthickness") == 0
    assert (s.bg, s.fg, s.vmin, s.vmax, s.var, s.callBack) == ("#002266", "#000000", 0, 100, 0, [])
    for low, high, res in [(0, 1, 0.01), (-5, 5, 0.1), (100, 0, -1.0), (3, 3, 0.0)]:
        assert float(zu.ZuHScale(tk_win, 0, 0, 200, 50, mlow=low, mhigh=high, val=low).ax.cget("resolution")) == res
    v = zu.ZuVScale(tk_win, 0, 0, 50, 200)
    pump(tk_win)
    assert v.ax.cget("orient") == "vertical" and v.ax.coords(0)[1] < v.ax.coords(100)[1]


def test_scale_bad_start_value_leaves_no_widget(tk_win):
    before = len(tk_win.winfo_children())
    with pytest.raises(ValueError, match="^ZuHScale.__init__: val must be a number, got 'abc'$"):
        zu.ZuHScale(tk_win, 0, 0, 200, 50, val="abc")
    with pytest.raises(TypeError):
        zu.ZuHScale(tk_win, 0, 0, 200, 50, mlow="a")
    assert len(tk_win.winfo_children()) == before
