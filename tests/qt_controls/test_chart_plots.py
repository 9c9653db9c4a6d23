"""The Qt chart displays, read back from their axes against plain matplotlib
doing the same steps; double clicks by QTest on the canvas, ports fed from a
worker thread."""
import os
import subprocess
import sys
import threading
import time
from pathlib import Path

import matplotlib as mpl
import matplotlib.pyplot as plt
import numpy as np
import pytest
from matplotlib.figure import Figure
from PyQt5.QtCore import Qt
from PyQt5.QtTest import QTest
from PyQt5.QtWidgets import QApplication

import zuvo.zuvoQTControlls as zu
from tests.helpers import delivered

ROOT = Path(__file__).resolve().parents[2]

# Designer texts and sizes of the catalogue.
DESIGNED = {
    "ZuPlotPie": (300, 300, "'',0,0"),
    "ZuPlotPolar": (300, 300, "'#005599','#ffffff','#00ff00','#ffff00','',0,0"),
    "ZuPlot3D": (420, 380, "'#eeeeee','#ffffff','#000000','#bbbbbb'"),
    "ZuPlotSurface": (500, 380, "'',0,0,0"),
    "ZuPlotContour": (640, 480, "'',0,0,0,64,'cool'"),
}


@pytest.fixture(autouse=True)
def process_settings(monkeypatch):
    """A pie changes process-wide settings and the pop-outs and mesh charts
    add to pyplot's figures: both are put back after every test. Pop-outs
    are recorded instead of shown."""
    saved = mpl.rcParams.copy()
    shown = []
    monkeypatch.setattr(Figure, "show", lambda self, *a, **k: shown.append(self))
    # pyplot's show() would also show every display's figure that pyplot made.
    monkeypatch.setattr(plt, "show", lambda *a, **k: shown.append("pyplot's show()"))
    yield shown
    plt.close("all")
    with np.errstate(all="ignore"):
        mpl.rcParams.update(saved)


def make(cls, win, *args, x0=10, y0=20, **kwargs):
    w, h, _ = DESIGNED[cls]
    return getattr(zu, cls)(win, x0, y0, w, h, *args, **kwargs)


def double_click(p):
    """A double click on the middle of the canvas, as a person makes it."""
    p.wdi.show()
    QApplication.processEvents()
    centre = p.chart.rect().center()
    QTest.mouseClick(p.chart, Qt.LeftButton, pos=centre)
    QTest.mouseDClick(p.chart, Qt.LeftButton, pos=centre)
    QApplication.processEvents()


def mesh(n=16, k=1.0):
    x, y = np.meshgrid(np.linspace(-8, 8, n), np.linspace(-8, 8, n))
    r = np.hypot(x, y) + 1e-9
    return x, y, k * np.sin(r) / r


def pixels(fig):
    return tuple(np.round(fig.get_size_inches() * fig.dpi))


@pytest.mark.parametrize("cls", DESIGNED)
def test_built_from_the_designer_text_empty_on_its_panel(win, cls):
    w, h, text = DESIGNED[cls]
    p = eval(f"zu.{cls}(win, 10, 20, {w}, {h}, {text})")
    assert pixels(p.fig) == (w, h) and p.fig.canvas is p.chart
    assert p.wdi.geometry().getRect() == (10, 20, w, h) and p.lay.itemAt(0).widget() is p.chart
    drawn = [a for a in p.fig.axes if a.lines or a.patches or a.collections]
    assert drawn == [] and p.x == 0
    # The mesh charts' figures are pyplot's, as their Tk twins' are.
    assert (getattr(p.fig, "number", None) in plt.get_fignums()) == (cls in ("ZuPlot3D", "ZuPlotSurface",
                                                                              "ZuPlotContour"))
    p.resize(2, 0.5)
    assert p.wdi.geometry().getRect() == (20, 10, 2 * w, h // 2)
    p.resize(1, 1)
    assert p.wdi.geometry().getRect() == (10, 20, w, h) and (p.w, p.h) == (w, h)
    with pytest.raises(ValueError, match="at least 1 pixel"):  # a figure of no height
        getattr(zu, cls)(win, 10, 20, w, h, ry=0.001)


# --- pie -------------------------------------------------------------------------

def test_pie_wedges_and_title_as_plain_matplotlib_draws_them(win):
    p = make("ZuPlotPie", win, "份额")
    p.setValue2DStringSingle(["a", "b"], 0)  # values still an integer: stored only
    assert (p.t, p.x, len(p.ax.patches), p.ax.get_title()) == (["a", "b"], 0, 0, "")
    labels, values = ["甲", "乙", "丙"], [1.0, 2.0, 3.0]
    p.setValue2DStringSingle(labels, values)
    wedges, _ = Figure().add_subplot(111).pie(values, labels=labels)
    assert [w.theta2 for w in p.ax.patches] == pytest.approx([w.theta2 for w in wedges])
    assert p.ax.get_title() == "份额" and [t.get_text() for t in p.ax.texts] == labels
    p.setValue2D(["x", "y"], [1, 3])  # the catalogue's name of the port
    assert [w.theta2 - w.theta1 for w in p.ax.patches] == pytest.approx([90, 270])
    p.setValue2DStringSingle(["x", "y"], 5)  # the pie stays, the pop-out has nothing
    assert len(p.ax.patches) == 2 and p.x == 5


@pytest.mark.parametrize("t, x, error", [
    (["a", "b"], [1.0, -2.0], ValueError),
    (["a", "b"], [1.0, 2.0, 3.0], ValueError),
    (["a", "b"], [1.0, float("nan")], ValueError),
    ([], [], ValueError),
    (["a"], [[1.0]], ValueError),
    (["a", "b"], ["p", "q"], TypeError),
])
def test_pie_refuses_bad_data_and_keeps_its_picture(win, t, x, error):
    p = make("ZuPlotPie", win, "T", ["u", "v"], [1, 3])
    with pytest.raises(error):
        p.setValue2DStringSingle(t, x)
    assert (p.t, p.x, len(p.ax.patches), p.ax.get_title()) == (["u", "v"], [1, 3], 2, "T")
    p.setValue2DStringSingle(["a", "b", "c"], [1, 1, 1])
    assert len(p.ax.patches) == 3


def test_pie_settings_are_set_for_the_process_with_an_installed_fallback():
    code = (
        "import matplotlib as mpl\n"
        "mpl.rcParams['font.sans-serif'] = ['DejaVu Sans']\n"
        "import zuvo.zuvoQTControlls as zu\n"
        "from PyQt5.QtWidgets import QApplication, QWidget\n"
        "app = QApplication([])\n"
        "before = list(mpl.rcParams['font.sans-serif'])\n"
        "zu.ZuPlotPie(QWidget(), 0, 0, 300, 300)\n"
        "families = mpl.rcParams['font.sans-serif']\n"
        "from matplotlib import font_manager\n"
        "found = font_manager.findfont(font_manager.FontProperties(family=families[1:2]), fallback_to_default=False)\n"
        "print(before, families[0], len(families) > 1, bool(found), mpl.rcParams['axes.unicode_minus'])\n")
    env = {k: v for k, v in os.environ.items() if k != "MPLBACKEND"}
    env.update(PYTHONPATH=str(ROOT), QT_QPA_PLATFORM="offscreen")
    proc = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env, timeout=120,
                          stdin=subprocess.DEVNULL)
    assert proc.returncode == 0, proc.stderr
    assert proc.stdout.split("\n")[0] == "['DejaVu Sans'] FangSong True True False"


# --- polar -----------------------------------------------------------------------

def curves(ax):
    return [(list(l.get_xdata()), list(l.get_ydata())) for l in ax.lines]


def test_polar_curve_and_overlays_until_the_next_curve(win):
    p = make("ZuPlotPolar", win)
    assert p.ax.name == "polar" and mpl.colors.to_hex(p.fig.patch.get_facecolor()) == "#005599"
    t = np.linspace(0, 2 * np.pi, 629)
    p.title = "angles"
    p.setValue2D(t, np.abs(np.sin(t)))
    p.addValue2D([0.0, 1.0, 2.0], [1.0, 1.0, 1.0])
    ref = Figure().add_subplot(111, projection="polar")
    ref.plot(t, np.abs(np.sin(t)), "#ffff00")
    assert curves(p.ax)[0] == curves(ref)[0] and len(p.ax.lines) == 2
    assert {mpl.colors.to_hex(l.get_color()) for l in p.ax.lines} == {"#ffff00"}
    assert p.ax.get_title() == "angles" and mpl.colors.to_hex(p.ax.title.get_color()) == "#ffffff"
    assert mpl.colors.to_hex(p.ax.xaxis.get_gridlines()[0].get_color()) == "#00ff00"
    p.setValue2D(t, 0)  # stored only: picture and overlays stay
    assert len(p.ax.lines) == 2 and len(p.tt) == 1
    p.setValue2D([0.0, 1.0], [2.0, 2.0])
    assert (p.tt, p.xx, len(p.ax.lines)) == ([], [], 1)


def test_polar_refuses_bad_data_before_anything_is_cleared(win):
    p = make("ZuPlotPolar", win, tarray=[0.0, 1.0], rarray=[1.0, 2.0])
    p.addValue2D([0.0], [3.0])
    for t, x in [([0.0, 1.0, 2.0], [1.0]), ([], []), ([0.0, 1.0], [1.0, np.nan]), ("ab", [1.0, 2.0])]:
        for port in (p.setValue2D, p.addValue2D):
            with pytest.raises((ValueError, TypeError)):
                port(t, x)
    p.cf3 = "nocolour"
    with pytest.raises(ValueError, match="cf3"):
        p.setValue2D([0.0], [1.0])
    assert (p.t, p.x, len(p.tt), len(p.ax.lines)) == ([0.0, 1.0], [1.0, 2.0], 1, 2)
    p.cf3 = "#ff0000"
    p.setValue2D([0.0, 1.0, 2.0], [3.0, 3.0, 3.0])
    assert curves(p.ax) == [([0.0, 1.0, 2.0], [3.0, 3.0, 3.0])]
    with pytest.raises(ValueError, match="cb1"):
        make("ZuPlotPolar", win, cb1="nocolour")


# --- 3-D -----------------------------------------------------------------------------

T = np.linspace(0, 4 * np.pi, 60)
HELIX = (np.cos(T), np.sin(T), T / 4)


def test_3d_styles_limits_and_layout_as_plain_matplotlib_draws_them(win):
    p = make("ZuPlot3D", win, cb1="#102030", cf1="#ff0000", cf2="#00ff00", xlow=3, xhigh=3, zlow=0, zhigh=10)
    assert mpl.colors.to_hex(p.fig.get_facecolor()) == "#102030" and p.fig.axes == [p.ax]
    ref = Figure().add_subplot(projection="3d")
    (line,) = ref.plot3D(*HELIX, color="#009999")
    p.setValue3D(*HELIX)
    (drawn,) = p.ax.lines
    assert np.allclose(drawn.get_data_3d(), line.get_data_3d()) and mpl.colors.to_hex(drawn.get_color()) == "#009999"
    assert p.ax.get_zlim() == (0, 10) and p.ax.get_xlim() != (3, 3)
    assert mpl.colors.to_hex(p.ax.get_facecolor()) == "#102030"
    assert mpl.colors.to_hex(p.ax.xaxis.get_ticklabels()[0].get_color()) == "#ff0000"
    assert mpl.colors.to_hex(p.ax.zaxis._axinfo["grid"]["color"]) == "#00ff00"
    assert p.ax.get_box_aspect() / p.ax.get_box_aspect()[1] == pytest.approx((420 / 380, 1, 0.7))
    p.setValue3D(*HELIX, s=2)
    (points,) = p.ax.collections
    assert np.allclose(np.array(points._offsets3d), np.array(HELIX)) and len(p.ax.lines) == 0
    p.setValue3D(*HELIX, s=3)  # no style: cleared axes, nothing drawn
    assert len(p.ax.lines) == len(p.ax.collections) == 0


def test_3d_overlays_until_the_next_main_drawing(win):
    p = make("ZuPlot3D", win)
    p.setValue3D(*HELIX)
    p.addValue3D([0.0, 1.0], [0.0, 1.0], [0.0, 1.0])
    p.addValue3D([1.0, 2.0, 3.0], [1.0, 2.0, 3.0], [3.0, 2.0, 1.0], c="#0000ff", s=1)
    assert [list(v) for v in p.xx] == [[0.0, 1.0], [1.0, 2.0, 3.0]]
    assert mpl.colors.to_hex(p.ax.lines[1].get_color()) == "#aa0000"
    (stems,) = p.ax.collections
    assert mpl.colors.to_hex(stems.get_color()[0]) == "#0000ff"
    lines = len(p.ax.lines)
    p.setValue3D(5, [1, 2], [3, 4])  # stored only: the picture stays
    assert (p.x, p.xx, len(p.ax.lines)) == (5, [], lines)
    p.setValue3D(*HELIX)
    assert (p.xx, len(p.ax.lines), len(p.ax.collections)) == ([], 1, 0)


def test_3d_refuses_bad_data_and_keeps_its_picture_and_overlays(win):
    p = make("ZuPlot3D", win)
    p.setValue3D(*HELIX)
    p.addValue3D([0.0], [0.0], [0.0])
    for args in [([1.0, 2.0], [1.0], [1.0, 2.0]), ([], [], []), ([1.0, np.nan], [1.0, 2.0], [1.0, 2.0]),
                 ([1.0], [1.0], [1.0], "nocolour"), (np.ones((2, 2)), np.ones((2, 2)), np.ones((2, 2)))]:
        for port in (p.setValue3D, p.addValue3D):
            with pytest.raises((ValueError, TypeError)):
                port(*args)
    p.cf2 = "nocolour"
    with pytest.raises(ValueError, match="cf2"):
        p.setValue3D(*HELIX)
    assert p.x is HELIX[0] and len(p.xx) == 1 and len(p.ax.lines) == 2
    p.cf2 = "#bbbbbb"
    p.setValue3D([0.0, 1.0], [0.0, 1.0], [0.0, 1.0])
    assert len(p.ax.lines) == 1 and p.xx == []


# --- surface and contour ---------------------------------------------------------

def test_surface_replaces_its_axes_keeping_one_colour_bar_and_the_box_aspect(win):
    p = make("ZuPlotSurface", win, "surface")
    first = None
    for k in (1.0, 2.0):
        p.setValue3D(*mesh(16, k))
        first = first or p.ax
    surface, bar = p.fig.axes
    assert surface is p.ax and p.ax is not first and surface.name == "3d"
    assert surface.get_title() == "surface" and surface.collections[0].get_cmap().name == "coolwarm"
    assert surface.get_box_aspect() / surface.get_box_aspect()[1] == pytest.approx((500 / 380, 1, 0.7))


def test_contour_levels_equal_plain_matplotlib_in_its_own_figure(win):
    p = make("ZuPlotContour", win, "levels")
    other = plt.figure()  # pyplot's current figure is not the display's
    x, y, z = mesh(32)
    p.setValue3D(x[0], y[:, 0], z)
    p.setValue3D(x, y, z)
    ref = Figure().add_subplot(111).contourf(x, y, z, 64, cmap="cool")
    ax, bar = p.fig.axes
    assert list(ax.collections[0].levels) == list(ref.levels) and ax.collections[0].get_cmap().name == "cool"
    assert ax.get_title() == "levels" and other.axes == []
    p.scale = 8
    p.setValue3D(x, y, z)
    assert len(p.fig.axes[0].collections[0].levels) < len(ref.levels)


@pytest.mark.parametrize("cls", ["ZuPlotSurface", "ZuPlotContour"])
def test_mesh_charts_refuse_bad_data_and_keep_the_picture(win, cls):
    p = make(cls, win)
    x, y, z = mesh(8)
    p.setValue3D(x, y, z)
    shown = list(p.fig.axes)
    holed = z.copy()
    holed[2, 3] = np.nan
    for bad in [(x, y, z[0]), (x[:4], y, z), (x, y, "zz"), (x, y, holed), ([], [], [])]:
        with pytest.raises((ValueError, TypeError)):
            p.setValue3D(*bad)
    assert p.x is x and p.fig.axes == shown
    if cls == "ZuPlotContour":
        p.color = "nocmap"
        with pytest.raises(ValueError, match="color"):
            p.setValue3D(x, y, z)
        with pytest.raises(ValueError, match="color"):
            make(cls, win, color="nocmap")
        p.color = "viridis"
    p.setValue3D(x, y, 2 * z)
    assert p.z.max() == 2 * z.max() and len(p.fig.axes) == 2


# --- pop-outs ----------------------------------------------------------------------

def fed(cls, win):
    p = make(cls, win)
    if cls == "ZuPlotPie":
        p.setValue2DStringSingle(["a", "b"], [1, 2])
    elif cls == "ZuPlot3D":
        p.setValue3D(*HELIX, c="#ff0000", s=2)
        p.addValue3D([0.0, 1.0], [0.0, 1.0], [0.0, 1.0])
    elif cls == "ZuPlotPolar":
        p.setValue2D([0.0, 1.0, 2.0], [1.0, 2.0, 3.0])
        p.addValue2D([0.0], [4.0])
        p.addValue2D([0.0, 1.0, 2.0, 3.0], [5.0, 5.0, 5.0, 5.0])
    else:
        p.setValue3D(*mesh(8))
    return p


@pytest.mark.parametrize("cls", DESIGNED)
def test_each_double_click_opens_a_figure_of_its_own(win, cls, process_settings):
    shown = process_settings
    neighbour = make("ZuPlotContour", win, x0=400)
    neighbour.setValue3D(*mesh(8))
    p = fed(cls, win)
    before = {f: list(f.axes) for f in (p.fig, neighbour.fig)}
    double_click(p)
    double_click(p)
    assert len(shown) == 2 and shown[0] is not shown[1] and all(isinstance(f, Figure) for f in shown)
    assert not {id(f) for f in shown} & {id(p.fig), id(neighbour.fig)}
    assert {f: list(f.axes) for f in (p.fig, neighbour.fig)} == before
    drawn = [a for a in shown[1].axes if a.lines or a.patches or a.collections]
    assert drawn and all(len(f.axes) == len(shown[1].axes) for f in shown)
    if cls in ("ZuPlotPolar", "ZuPlot3D"):  # every overlay as a line, in matplotlib's own colours
        (ax,) = shown[1].axes
        lengths = [3, 1, 4] if cls == "ZuPlotPolar" else [60, 2]
        assert [len(l.get_xdata()) for l in ax.lines] == lengths
        assert len({l.get_color() for l in ax.lines}) == len(lengths)


def test_a_line_plot_pop_out_beside_a_mesh_chart_shows_only_its_own_figure(win, process_settings):
    contour = fed("ZuPlotContour", win)
    line = zu.ZuPlot(win, 0, 500, 700, 210)
    line.setValue2D([0, 1, 2], [0.0, 0.5, 0.2])
    double_click(line)
    (shown,) = process_settings  # pyplot's show() would show the contour's figure as well
    assert shown is not contour.fig and len(shown.axes[0].lines) == 1


@pytest.mark.parametrize("cls", ["ZuPlotPie", "ZuPlotSurface", "ZuPlotContour"])
def test_a_double_click_before_data_opens_nothing(win, cls, process_settings):
    p = make(cls, win)
    figures = plt.get_fignums()
    double_click(p)
    assert process_settings == [] and plt.get_fignums() == figures


def test_a_3d_pop_out_draws_the_stored_integers(win, process_settings):
    p = make("ZuPlot3D", win)
    double_click(p)  # before data
    p.addValue3D(*HELIX)
    p.setValue3D(1, 2, 3)  # integers again: the overlays go
    double_click(p)
    drawn = [[tuple(np.ravel(d).tolist() for d in line.get_data_3d()) for line in f.axes[0].lines]
             for f in process_settings]
    assert drawn == [[([0], [0], [0])], [([1], [2], [3])]]


def test_a_pop_out_that_cannot_draw_leaves_no_figure_and_the_handler_returns(win, hook_errors, process_settings):
    p = fed("ZuPlotContour", win)
    figures = plt.get_fignums()
    p.color = "nocmap"
    double_click(p)
    assert process_settings == [] and plt.get_fignums() == figures
    assert len(hook_errors) == 1 and "color" in str(hook_errors[0])


# --- worker threads ------------------------------------------------------------------

def test_ports_fed_by_a_worker_draw_on_the_gui_thread_newest_only(win, qapp):
    pie, polar = make("ZuPlotPie", win), make("ZuPlotPolar", win)
    draws = []
    for p in (pie, polar):
        real = p.chart.draw
        p.chart.draw = lambda real=real, p=p: (draws.append((p, threading.get_ident())), real())[1]

    def feed():
        for i in range(1, 6):
            pie.setValue2DStringSingle(["a", "b"], [1, i])
            polar.setValue2D([0.0, 1.0], [1.0, float(i)])
        polar.addValue2D([0.0], [7.0])
        polar.addValue2D([0.0], [8.0])

    worker = threading.Thread(target=feed)
    worker.start()
    worker.join(timeout=30)
    assert draws == [] and pie.x == 0  # nothing ran on the worker
    assert delivered(win)
    # The polar's overlays share the drawing of the slice they ran in, which
    # a canvas on screen leaves to its paint.
    end = time.monotonic() + 30
    while not any(p is polar for p, _ in draws) and time.monotonic() < end:
        qapp.processEvents()
        time.sleep(0.002)
    gui = threading.get_ident()
    assert {ident for _, ident in draws} == {gui}
    assert [p is pie for p, _ in draws].count(True) == 1 and 1 <= [p is polar for p, _ in draws].count(True) <= 3
    assert pie.x == [1, 5] and polar.x == [1.0, 5.0] and polar.xx == [[7.0], [8.0]]
