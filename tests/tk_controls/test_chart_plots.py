"""The chart displays, read back from their axes and widgets against plain
matplotlib doing the same steps; buttons driven by real Tk events, pop-outs
by matplotlib's own mouse events."""
import tkinter as tk
import warnings

import matplotlib as mpl
import matplotlib.pyplot as plt
import numpy as np
import pytest
from matplotlib.backend_bases import MouseButton, MouseEvent
from matplotlib.backends.backend_agg import FigureCanvasAgg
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
    (np.arange(2), np.array([1.0, 2.0]) + 1j, TypeError),  # matplotlib would draw the real part alone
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


# --- ZuPlotPie -------------------------------------------------------------------

def make_pie(win, *args, **kwargs):
    p = zu.ZuPlotPie(win, 10, 20, 300, 300, *args, **kwargs)
    win.update()
    return p


def test_pie_builds_from_the_designer_text_and_draws_its_title_only_with_data(tk_win):
    p = eval("zu.ZuPlotPie(tk_win, 10, 20, 300, 300, '',0,0)")
    assert geometry_of(p.chart.get_tk_widget()) == (10, 20, 300, 300)
    p.title = "份额"
    p.setValue2DStringSingle(["a", "b"], 0)
    assert (p.t, p.x, p.ax.get_title(), len(p.ax.patches)) == (["a", "b"], 0, "", 0)
    labels, values = ["甲", "乙", "丙"], [1.0, 2.0, 3.0]
    p.setValue2DStringSingle(labels, values)
    ref = Figure().add_subplot(111)
    wedges, _ = ref.pie(values, labels=labels)
    assert len(p.ax.patches) == len(wedges) == 3
    assert [w.theta2 for w in p.ax.patches] == pytest.approx([w.theta2 for w in wedges])
    assert p.ax.get_title() == "份额"
    p.setValue2D(["x", "y"], [1, 1])  # the catalogue's name of the port
    assert len(p.ax.patches) == 2 and p.t == ["x", "y"]


def test_pie_settings_reach_every_later_figure_with_a_fallback_for_chinese(tk_win):
    make_pie(tk_win)
    families = mpl.rcParams["font.sans-serif"]
    assert families[0] == "FangSong" and len(families) > 1
    assert mpl.rcParams["axes.unicode_minus"] is False
    fig = Figure()
    fig.text(0.5, 0.5, "中文标签 -1")
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # "Glyph ... missing from font(s)"
        FigureCanvasAgg(fig).draw()


@pytest.mark.parametrize("t, x, error", [
    (["a", "b"], [1.0, -2.0], ValueError),
    (["a", "b"], [1.0, 2.0, 3.0], ValueError),
    (["a"], [[1.0]], ValueError),
    (["a", "b"], ["p", "q"], TypeError),
    (["a", "b"], [0, 0], ValueError),
])
def test_pie_bad_data_keep_the_picture_and_the_data(tk_win, t, x, error):
    p = make_pie(tk_win, "T", ["u", "v"], [1, 3])
    with pytest.raises(error):
        p.setValue2DStringSingle(t, x)
    assert (p.t, p.x, len(p.ax.patches), p.ax.get_title()) == (["u", "v"], [1, 3], 2, "T")


def test_pie_pop_out_needs_data_and_opens_one_window_per_double_click(tk_win):
    p = make_pie(tk_win)
    assert press(p, True) is None and toplevels(tk_win) == []
    p.setValue2DStringSingle(["a", "b"], [1, 2])
    assert press(p, False) == 0
    press(p, True)
    press(p, True)
    assert len(toplevels(tk_win)) == 2 and plt.get_fignums() == []
    p.resize(0.5, 0.5)
    assert geometry_of(p.chart.get_tk_widget()) == (5, 10, 150, 150)


# --- ZuPlotPolar -----------------------------------------------------------------

POLAR_TEXT = "'#005599','#ffffff','#00ff00','#ffff00','',0,0"


def line_data(ax):
    return [(list(l.get_xdata()), list(l.get_ydata())) for l in ax.lines]


def test_polar_curve_and_overlays_cleared_by_the_next_replace(tk_win):
    p = eval(f"zu.ZuPlotPolar(tk_win, 10, 20, 300, 300, {POLAR_TEXT})")
    assert p.ax.name == "polar" and len(p.ax.lines) == 0
    assert mpl.colors.to_hex(p.fig.patch.get_facecolor()) == "#005599"
    p.addValue2D([0.0, 1.0], [1.0, 2.0])
    assert (p.t, p.x, p.xx) == (0, 0, [[1.0, 2.0]])
    t = np.linspace(0, 2 * np.pi, 629)
    p.title = "angles"
    p.setValue2D(t, np.abs(np.sin(t)))
    p.addValue2D([0.0, 1.0, 2.0], [1.0, 1.0, 1.0])
    ref = Figure().add_subplot(111, projection="polar")
    ref.plot(t, np.abs(np.sin(t)), "#ffff00")
    assert line_data(p.ax)[0] == line_data(ref)[0] and len(p.ax.lines) == 2
    assert all(mpl.colors.to_hex(l.get_color()) == "#ffff00" for l in p.ax.lines)
    assert (len(p.tt), len(p.xx), p.ax.get_title()) == (1, 1, "angles")
    p.setValue2D(t, 0)  # stored only: the overlays stay
    assert len(p.ax.lines) == 2 and len(p.tt) == 1
    p.setValue2D([0.0, 1.0], [2.0, 2.0])
    assert (p.tt, p.xx, len(p.ax.lines)) == ([], [], 1)


def test_polar_bad_data_keep_the_picture_the_data_and_the_overlays(tk_win):
    p = zu.ZuPlotPolar(tk_win, 0, 0, 300, 300, tarray=[0.0, 1.0], rarray=[1.0, 2.0])
    p.addValue2D([0.0], [3.0])
    for t, x in [([0.0, 1.0, 2.0], [1.0]), ("ab", [1.0, 2.0]), ([0.0], np.ones((1, 1, 1)))]:
        with pytest.raises((ValueError, TypeError)):
            p.setValue2D(t, x)
        with pytest.raises((ValueError, TypeError)):
            p.addValue2D(t, x)
    p.cf3 = "nocolour"
    with pytest.raises(ValueError, match="cf3"):
        p.setValue2D([0.0], [1.0])
    assert (p.t, p.x, len(p.tt), len(p.ax.lines)) == ([0.0, 1.0], [1.0, 2.0], 1, 2)
    with pytest.raises(ValueError, match="cb1"):
        zu.ZuPlotPolar(tk_win, 0, 0, 300, 300, cb1="nocolour")


def test_polar_pop_out_shows_the_curve_and_every_overlay(tk_win):
    p = zu.ZuPlotPolar(tk_win, 0, 0, 300, 300)
    p.addValue2D([0.0, 1.0], [1.0, 1.0])
    figures = []
    real = Figure.__init__
    with pytest.MonkeyPatch.context() as m:
        m.setattr(Figure, "__init__", lambda self, *a, **k: (figures.append(self), real(self, *a, **k))[1])
        press(p, True)
    assert len(toplevels(tk_win)) == 1
    (ax,) = figures[-1].axes
    assert ax.name == "polar" and len(ax.lines) == 1
    p.setValue2D([0.0, 1.0, 2.0], [1.0, 2.0, 3.0])
    p.addValue2D([0.0], [4.0])
    p.addValue2D([0.0, 1.0, 2.0, 3.0], [5.0, 5.0, 5.0, 5.0])
    with pytest.MonkeyPatch.context() as m:
        m.setattr(Figure, "__init__", lambda self, *a, **k: (figures.append(self), real(self, *a, **k))[1])
        press(p, True)
    (ax,) = figures[-1].axes
    assert [len(l.get_xdata()) for l in ax.lines] == [3, 1, 4]
    assert len({l.get_color() for l in ax.lines}) == 3
    assert press(p, False) == 0 and len(toplevels(tk_win)) == 2


# --- ZuPlotSurface and ZuPlotContour ---------------------------------------------

def mesh(n=128, k=1.0):
    x, y = np.meshgrid(np.linspace(-8, 8, n), np.linspace(-8, 8, n))
    r = np.hypot(x, y) + 1e-9
    return x, y, k * np.sin(r) / r


def test_surface_keeps_two_axes_and_its_box_aspect_over_updates(tk_win):
    p = eval("zu.ZuPlotSurface(tk_win, 100, 50, 500, 380, '',0,0,0)")
    assert (p.x, p.y, p.z, p.fig.axes) == (0, 0, 0, [])
    assert p.fig.number in plt.get_fignums()
    p.title = "surface"
    for k in (1.0, 2.0, 3.0):
        p.setValue3D(*mesh(32, k))
    surface, bar = p.fig.axes
    assert surface.name == "3d" and surface.get_title() == "surface"
    assert surface.get_box_aspect() / surface.get_box_aspect()[1] == pytest.approx((500 / 380, 1, 0.7))
    assert surface.collections[0].get_cmap().name == "coolwarm"
    p.setValue3D(0, 0, 0)
    assert p.x == 0 and len(p.fig.axes) == 2
    p.resize(0.5, 0.5)
    assert geometry_of(p.f1) == (50, 25, 250, 190)
    assert geometry_of(p.chart.get_tk_widget()) == (0, 0, 250, 190)
    p.resize(1, 1)
    assert geometry_of(p.f1) == (100, 50, 500, 380)


def test_contour_draws_the_contour_sets_of_plain_matplotlib(tk_win):
    p = eval("zu.ZuPlotContour(tk_win, 100, 50, 640, 480, '',0,0,0,64,'cool')")
    assert (p.scale, p.color, p.fig.axes) == (64, "cool", [])
    x, y, z = mesh()
    p.setValue3D(x, y, z)
    p.setValue3D(x, y, z)
    ref = Figure().add_subplot(111).contourf(x, y, z, 64, cmap="cool")
    ax, bar = p.fig.axes
    (cs,) = [c for c in ax.collections]
    assert list(cs.levels) == list(ref.levels) and cs.get_cmap().name == "cool"
    p.scale = [-0.2, 0.0, 0.5, 1.0]
    p.setValue3D(x, y, z)
    assert list(p.fig.axes[0].collections[0].levels) == [-0.2, 0.0, 0.5, 1.0]
    p.resize(0.5, 0.5)
    assert geometry_of(p.f1) == (50, 25, 320, 240)


def test_two_contours_in_one_window_each_keep_their_own_data(tk_win):
    a = zu.ZuPlotContour(tk_win, 0, 0, 320, 240)
    b = zu.ZuPlotContour(tk_win, 330, 0, 320, 240, scale=8)
    a.setValue3D(*mesh(16, 1.0))
    b.setValue3D(*mesh(16, 5.0))
    press(b, True)
    a.setValue3D(*mesh(16, 2.0))
    assert a.fig.axes[0].collections[0].levels.max() < 2.5
    assert b.fig.axes[0].collections[0].levels.max() > 4.5
    assert len(a.fig.axes) == len(b.fig.axes) == 2


@pytest.mark.parametrize("cls", ["ZuPlotSurface", "ZuPlotContour"])
def test_mesh_displays_refuse_bad_data_and_keep_the_picture(tk_win, cls):
    p = getattr(zu, cls)(tk_win, 0, 0, 320, 240)
    x, y, z = mesh(8)
    p.setValue3D(x, y, z)
    shown = p.fig.axes[0]
    for bad in [(x, y, z[0]), (x[:4], y, z), (x, y, "zz")]:
        with pytest.raises((ValueError, TypeError)):
            p.setValue3D(*bad)
    if cls == "ZuPlotContour":
        p.color = "nocmap"
        with pytest.raises(ValueError, match="cmap"):
            p.setValue3D(x, y, z)
        p.color = "cool"
        with pytest.raises(ValueError, match="cmap"):
            zu.ZuPlotContour(tk_win, 0, 0, 320, 240, cmap="nocmap")
    assert p.x is x and p.fig.axes[0] is shown


@pytest.mark.parametrize("cls", ["ZuPlotSurface", "ZuPlotContour"])
def test_mesh_pop_outs_need_data_and_never_touch_pyplot(tk_win, cls):
    p = getattr(zu, cls)(tk_win, 0, 0, 320, 240)
    figures = plt.get_fignums()
    assert press(p, True) is None and toplevels(tk_win) == [] and plt.get_fignums() == figures
    p.setValue3D(*mesh(8))
    assert press(p, False) == 0
    press(p, True)
    press(p, True)
    assert len(toplevels(tk_win)) == 2 and plt.get_fignums() == figures


def test_a_bar_chart_pop_out_leaves_a_pyplot_made_figure_alone(tk_win):
    s = zu.ZuPlotSurface(tk_win, 0, 300, 320, 240)
    s.setValue3D(*mesh(8))
    bar = make_bar(tk_win)
    bar.setValue2D([1, 2], [3, 4])
    before = [a for a in s.fig.axes]
    press(bar, True)
    assert s.fig.axes == before and len(before[0].collections) == 1
