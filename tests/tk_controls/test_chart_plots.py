"""The chart displays, read back from their axes and widgets against plain
matplotlib doing the same steps; buttons driven by real Tk events, pop-outs
by matplotlib's own mouse events."""
import tkinter as tk

import matplotlib as mpl
import matplotlib.pyplot as plt
import numpy as np
import pytest
from matplotlib.backend_bases import MouseButton, MouseEvent
from matplotlib.figure import Figure

import zuvo.zuvoControlls as zu
from tests.helpers import click

BAR_TEXT = "'','#003355','#000000','#ffffff','#00eeff','#ffff00',0,0,0,0,0,0"


@pytest.fixture(autouse=True)
def process_settings():
    """A pie changes process-wide settings and the pyplot-made charts add to
    pyplot's figure list: both are put back after every test."""
    saved = mpl.rcParams.copy()
    yield
    plt.close("all")
    with np.errstate(all="ignore"):
        mpl.rcParams.update(saved)


def geometry_of(widget):
    widget.update()
    return widget.winfo_x(), widget.winfo_y(), widget.winfo_width(), widget.winfo_height()


def press(p, dblclick):
    canvas = p.fig.canvas
    return p.setInner(MouseEvent("button_press_event", canvas, 10, 10, MouseButton.LEFT, dblclick=dblclick))


def toplevels(win):
    return [w for w in win.winfo_toplevel().winfo_children() if isinstance(w, tk.Toplevel)]


def bar_heights(ax):
    return [r.get_height() for r in ax.patches]


# --- ZuPlotBar -------------------------------------------------------------------

def make_bar(win, *args, **kwargs):
    p = zu.ZuPlotBar(win, 10, 20, 700, 210, *args, **kwargs)
    win.update()
    return p


def test_bar_builds_from_the_designer_text_and_starts_empty(tk_win):
    p = eval(f"zu.ZuPlotBar(tk_win, 10, 20, 700, 210, {BAR_TEXT})")
    assert (p.t, p.x, p.title) == (0, 0, "")
    assert len(p.ax.patches) == 0 and not p.ax.xaxis.get_gridlines()[0].get_visible()
    assert geometry_of(p.chart.get_tk_widget()) == (10, 20, 700, 210)
    assert geometry_of(p.ax0) == (61, 206, 640, 22)
    assert [geometry_of(getattr(p, f"ax{i}"))[:2] for i in range(1, 6)] == [
        (688, 55), (688, 75), (688, 135), (688, 155), (688, 105)]


def test_bar_heights_equal_the_data_as_plain_matplotlib_draws_them(tk_win):
    p = make_bar(tk_win)
    t, x = np.arange(8), np.array([3.0, 1, 4, 1, 5, 9, 2, 6])
    p.setValue2D(t, x)
    ref = Figure().add_subplot(111)
    ref.bar(t, x, color="#ffff00")
    assert bar_heights(p.ax) == bar_heights(ref)
    assert [r.get_x() for r in p.ax.patches] == [r.get_x() for r in ref.patches]
    assert mpl.colors.to_hex(p.ax.patches[0].get_facecolor()) == "#ffff00"
    assert p.ax.xaxis.get_gridlines()[0].get_visible()
    p.setValue2D(t, 7)  # an integer is stored and draws nothing
    assert (p.x, len(p.ax.patches)) == (7, 8)


def test_bar_buttons_move_only_the_vertical_pair(tk_win):
    p = make_bar(tk_win, ylow=-1, yhigh=3)
    p.setValue2D(np.arange(4), np.arange(4.0))
    p.setYlim(0, 10)
    xlim = p.ax.get_xlim()
    steps = [("ax1", (0.0, 8.0)), ("ax2", (0.0, 12.5)), ("ax3", (0.25, 10.25)), ("ax4", (-0.25, 9.75))]
    for attr, pair in steps:
        p.setYlim(0, 10)
        click(getattr(p, attr))
        assert (p.x1, p.x2) == pytest.approx(pair) and p.ax.get_ylim() == pytest.approx(pair)
        assert p.ax.get_xlim() == xlim and (p.t1, p.t2) == (0, 0)
    click(p.ax5)
    assert (p.x1, p.x2) == (-1, 3) and p.ax.get_ylim() == (-1, 3)
    p.setYlim(10, 20)
    click(p.ax1)
    assert (p.x1, p.x2) == (8.0, 16.0)


def test_bar_equal_pairs_follow_the_data_but_set_limits_applies_them(tk_win):
    p = make_bar(tk_win)
    p.setValue2D(np.arange(3), [1.0, 2.0, 3.0])
    for attr in ("ax1", "ax2", "ax3", "ax4", "ax5"):
        click(getattr(p, attr))
        assert (p.x1, p.x2) == (0, 0)
    with pytest.warns(UserWarning):
        p.setXlim(5, 5)
    assert (p.t1, p.t2) == (5, 5) and p.ax.get_xlim()[0] < 5 < p.ax.get_xlim()[1]
    p.setXlim(-1, 4)
    p.setValue2D(np.arange(3), [1.0, 2.0, 3.0])
    assert p.ax.get_xlim() == (-1, 4)


@pytest.mark.parametrize("t, x, error", [
    (np.arange(3), np.arange(4.0), ValueError),
    (np.arange(4), np.ones((2, 2)), ValueError),
    ("abc", [1, 2, 3], TypeError),
])
def test_bar_bad_data_keep_the_picture_and_the_data(tk_win, t, x, error):
    p = make_bar(tk_win)
    p.setValue2D([0, 1], [2.0, 3.0])
    with pytest.raises(error):
        p.setValue2D(t, x)
    assert (list(p.t), list(p.x), bar_heights(p.ax)) == ([0, 1], [2.0, 3.0], [2.0, 3.0])


def test_bar_refuses_unknown_colours_before_anything_is_made(tk_win):
    before = len(tk_win.winfo_children())
    for name in ("cb1", "cb2", "cf1", "cf2", "cf3"):
        with pytest.raises(ValueError, match=name):
            make_bar(tk_win, **{name: "nocolour"})
    assert len(tk_win.winfo_children()) == before


def test_bar_resize_never_stops_the_rescaler_at_small_sizes(tk_win):
    p = make_bar(tk_win)
    p.resize(0.1, 0.1)
    assert geometry_of(p.chart.get_tk_widget()) == (1, 2, 70, 21)
    assert p.fig.subplotpars.left < p.fig.subplotpars.right
    p.resize(1, 1)
    assert geometry_of(p.chart.get_tk_widget()) == (10, 20, 700, 210)
    assert p.fig.subplotpars.left == pytest.approx(60 / 700)


def test_bar_pop_out_is_a_window_of_its_own_per_double_click(tk_win):
    p = make_bar(tk_win)
    p.setValue2D([1, 2, 3], [4.0, 5.0, 6.0])
    assert press(p, False) == 0 and toplevels(tk_win) == []
    figures = plt.get_fignums()
    press(p, True)
    press(p, True)
    pops = toplevels(tk_win)
    assert len(pops) == 2 and plt.get_fignums() == figures
    shown = pops[0].winfo_children()[0]
    assert shown.winfo_class() == "Canvas"
