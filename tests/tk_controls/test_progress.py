"""The themed progress bar: its styles, start and stop commands, positions."""
from tkinter import ttk

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump
from tests.tk_controls.widgets import placed


def running(bar, ms=120):
    before = float(bar.getVSPosition())
    pump(bar.ax, ms)
    return float(bar.getVSPosition()) != before


def test_progress_theme_styles_and_orientation(tk_win):
    style = ttk.Style()
    style.theme_use("default")
    a = zu.ZuProgress(tk_win, 10, 10, 200, 40, "#00dd00")
    assert style.theme_use() == "alt"
    b = zu.ZuProgress(tk_win, 10, 60, 200, 40, "#dd0000", "#112233")
    assert style.lookup("green.Horizontal.TProgressbar", "background") == "#dd0000"
    assert a.ax.cget("style") == b.ax.cget("style") == "green.Horizontal.TProgressbar"
    v = zu.ZuProgress(tk_win, 300, 10, 40, 200, "#00dd00", "#003355", 1, 50, 0)
    pump(tk_win)
    assert str(v.ax.cget("orient")) == "vertical" and int(str(v.ax.cget("length"))) == 40
    assert placed(v.ax) == (300, 10, 40, 200) and v.ax.winfo_height() == 200
    # a themed control built later with another theme switches the bars too
    style.theme_use("default")
    assert ttk.Style().theme_use() == "default"
    with pytest.raises(ValueError, match="^ZuProgress.__init__: d must be 0 or 1, got 2$"):
        zu.ZuProgress(tk_win, 0, 0, 200, 40, d=2)
    assert style.theme_use() == "default"


def test_progress_start_stop_commands(tk_win):
    bar = zu.ZuProgress(tk_win, 10, 10, 200, 40, dt=10)
    pump(tk_win)
    assert not running(bar)
    steps = [
        (lambda: bar.setVSOnOff(0.0), True), (lambda: bar.setVSOnOff(-1), True),
        (lambda: bar.Run(-1), False), (lambda: bar.setVSOnOff(False), True),
        (lambda: bar.setVSOnOff(2), False), (lambda: bar.Run(0), True), (lambda: bar.stop("x"), False),
    ]
    for command, expect in steps:
        command()
        assert running(bar) is expect
    with pytest.raises(TypeError):
        bar.setVSOnOff("x")


def test_progress_position(tk_win):
    bar = zu.ZuProgress(tk_win, 10, 10, 200, 40, dt=10, val=20)
    assert float(bar.getVSPosition()) == 20 and bar.v == 20
    bar.setVSPosition(30)
    bar.Run(0)
    pump(tk_win, 100)
    now = float(bar.getVSPosition())
    assert 30 < now < 60 and bar.v == 30
    bar.stop(0)
    bar.setVSPosition(45)
    now = float(bar.getVSPosition())
    assert now == 45
    for bad, err in [("abc", ValueError), (None, TypeError), (float("nan"), ValueError)]:
        with pytest.raises(err, match=f"^ZuProgress.setVSPosition: v must be a number, got {bad!r}$"):
            bar.setVSPosition(bad)
    assert bar.v == 45 and float(bar.getVSPosition()) == now
    bar.resize(2, 2)
    assert placed(bar.ax) == (20, 20, 400, 80) and float(bar.getVSPosition()) == now
    with pytest.raises(ValueError, match="^ZuProgress.__init__: val must be a number, got 'abc'$"):
        zu.ZuProgress(tk_win, 0, 0, 200, 40, val="abc")
