"""The colour bar: a colour map drawn bottom up, redrawn and kept on bad input."""
import re

import matplotlib
import pytest

import zuvo.zuvoControlls as zu
from tests.tk_controls.widgets import placed


def expected_fills(name, h):
    cmap = matplotlib.colormaps[name]
    fills = []
    for k in range(h):
        r, g, b = (int(c * 255) for c in cmap(k / h)[:3])
        fills.append(f"#{r:02x}{g:02x}{b:02x}")
    return fills[::-1]


def fills(bar):
    return [bar.ax.itemcget(i, "fill") for i in bar.axx]


def test_colour_bar_draws_map_bottom_up(tk_win):
    bar = zu.ZuColorBar(tk_win, 10, 10, 20, 50, "cool", ry=2)
    assert (bar.h, len(bar.axx)) == (100, 100)
    assert fills(bar) == expected_fills("cool", 100)
    assert fills(bar)[-1] == "#00ffff" and bar.ax.coords(bar.axx[0]) == [0, 0, 20, 0]
    bar.reDraw(5, 6, 30, 40)
    assert (bar.x0, bar.y0, bar.w, bar.h) == (5, 6, 30, 40) and placed(bar.ax) == (5, 6, 30, 40)
    assert len(bar.ax.find_all()) == 40
    for _ in range(3):
        bar.changeMap("viridis")
    assert len(bar.ax.find_all()) == 40 and fills(bar) == expected_fills("viridis", 40)
    assert bar.rgb(0, 128, 255) == "#0080ff" and bar.rgb(300, 0, 0) == "#12c0000"
    assert zu.ZuColorBar(tk_win, 0, 0, 20, 1, "cool", ry=0.5).axx == []
    assert not hasattr(bar, "resize")


def test_colour_bar_bad_input_keeps_the_bar(tk_win):
    children = len(tk_win.winfo_children())
    with pytest.raises(KeyError):
        zu.ZuColorBar(tk_win, 10, 10, 20, 50, "no-such-map")
    assert len(tk_win.winfo_children()) == children
    bar = zu.ZuColorBar(tk_win, 10, 10, 20, 30, "cool")
    before = fills(bar)
    with pytest.raises(KeyError):
        bar.changeMap("no-such-map")
    with pytest.raises(TypeError, match="ZuColorBar.reDraw: h must be an integer, got 12.5"):
        bar.reDraw(0, 0, 20, 12.5)
    for args, error, message in [((0, 0, "wide", 12), ValueError, "w must be a screen distance Tk reads"),
                                 ((0, 0, "2c", 12), TypeError, "w must be a real number, got '2c'"),
                                 ((None, 0, 20, 12), ValueError, "x0 must be a screen distance Tk reads")]:
        with pytest.raises(error, match="^ZuColorBar.reDraw: " + re.escape(message)):
            bar.reDraw(*args)
    assert bar.cc == "cool" and (bar.x0, bar.y0, bar.w, bar.h) == (10, 10, 20, 30)
    assert fills(bar) == before and len(bar.ax.find_all()) == 30



def test_colour_bar_sizes_beyond_the_screen_range_are_refused(tk_win):
    bar = zu.ZuColorBar(tk_win, 10, 10, 20, 30, "cool")
    before = fills(bar)
    for call in (lambda: bar.getColorMap("cool", 2**31), lambda: bar.drawColorRect(0, 0, 20, 2**31, "cool")):
        with pytest.raises(ValueError, match=r"must be at most 32767, the screen's 16-bit range, got 2147483648$"):
            call()
    assert fills(bar) == before
