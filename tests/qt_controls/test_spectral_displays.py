"""The Qt colour mesh and waterfall on the figure panel, against plain
matplotlib doing the same steps; pop-outs by real double clicks, ports fed
from a worker thread."""
import threading

import matplotlib.colors as mcolors
import matplotlib.pyplot as plt
import numpy as np
import pytest
from matplotlib.figure import Figure
from PyQt5.QtCore import Qt
from PyQt5.QtTest import QTest

import zuvo.zuvoQTControlls as zu
from tests.helpers import delivered

FALL_TEXT = "'#113344','#000000','#ffffff','#00eeff',0.1,0.1,0.1,0,0"
MESH_TEXT = "'#113344','#000000','#ffffff','#00eeff'"


def double_click(canvas):
    canvas.show()
    QTest.mouseDClick(canvas, Qt.LeftButton, pos=canvas.rect().center())


def single_click(canvas):
    canvas.show()
    QTest.mouseClick(canvas, Qt.LeftButton, pos=canvas.rect().center())


@pytest.fixture
def popouts(monkeypatch):
    """The pyplot figures opened meanwhile, beside pyplot's current figure
    and a figure of another display's (made first: a pop-out must leave
    both alone); plt.show is replaced. All closed afterwards."""
    monkeypatch.setattr(plt, "show", lambda *a, **k: None)
    current, other = plt.figure(), plt.figure()
    plt.figure(current.number)
    before = set(plt.get_fignums())
    opened = lambda: [plt.figure(n) for n in sorted(set(plt.get_fignums()) - before)]  # noqa: E731
    yield opened
    assert plt.fignum_exists(current.number) and plt.fignum_exists(other.number) and not current.axes
    for f in opened() + [current, other]:
        plt.close(f)


def panel(display):
    """The container's geometry and the canvas as its only item."""
    assert display.lay.count() == 1 and display.lay.itemAt(0).widget() is display.chart
    return display.wdi.geometry().getRect()


def hex_of(c):
    return mcolors.to_hex(c)


@pytest.fixture
def worker_draws(qapp):
    """Runs `feed` on a worker thread, then lets the GUI thread drain;
    returns the threads on which `display.chart.draw` ran."""
    def run(display, feed):
        threads = []
        real = display.chart.draw
        display.chart.draw = lambda: (threads.append(threading.get_ident()), real())
        worker = threading.Thread(target=feed)
        worker.start()
        worker.join(30)
        drawn_off_gui = list(threads)
        assert delivered(qapp)
        display.chart.draw = real
        return drawn_off_gui, threads
    return run


@pytest.mark.parametrize("cls, args, kw, message", [
    ("ZuColormesh", (0, 0, 0, 100), {}, "w and h must scale to at least 1 pixel"),
    ("ZuwaterFall", (0, 0, 100, 100), {"ry": 0.001}, "w and h must scale to at least 1 pixel"),
    ("ZuColormesh", (0, 0, 100, 100), {"cf1": "nocolour"}, "cf1"),
    ("ZuwaterFall", (0, 0, 100, 100), {"cf2": "nocolour"}, "cf2"),
    ("ZuwaterFall", (0, 0, 100, 100), {"zDist": float("nan")}, "zDist must be finite"),
])
def test_constructors_refuse_before_making_anything(win, cls, args, kw, message):
    before = win.children()
    with pytest.raises(ValueError, match=message):
        getattr(zu, cls)(win, *args, **kw)
    assert win.children() == before


# --- ZuColormesh ---------------------------------------------------------------------


@pytest.fixture
def mesh(win):
    return eval(f"zu.ZuColormesh(win, 10, 20, 600, 300, {MESH_TEXT})", {"zu": zu, "win": win})


def mesh_data():
    return np.linspace(0, 0.98, 50), np.linspace(1, 441, 30), np.random.default_rng(4).random((30, 50))


def test_mesh_from_its_designer_text_is_an_empty_panel(mesh):
    assert panel(mesh) == (10, 20, 600, 300)
    assert (mesh.cmap, mesh.t1, mesh.t2, mesh.x1, mesh.x2, mesh.ylog, mesh.w1, mesh.h1) == ("bwr", 0, 0, 0, 0, 0,
                                                                                            600, 300)
    assert hex_of(mesh.fig.patch.get_facecolor()) == hex_of(mesh.ax.get_facecolor()) == "#113344"
    assert hex_of(mesh.ax.xaxis.get_ticklabels()[0].get_color()) == "#ffffff" and not mesh.ax.collections
    assert tuple(mesh.fig.get_size_inches() * plt.rcParams["figure.dpi"]) == pytest.approx((600, 300))
    mesh.resize(2, 0.5)
    assert (panel(mesh), mesh.w1, mesh.h1, mesh.w) == ((20, 10, 1200, 150), 1200, 150, 600)


@pytest.mark.parametrize("ylog, scale", [(1, "log"), (True, "log"), (0, "linear"), (2, "linear")])
def test_mesh_against_plain_pcolormesh(win, ylog, scale):
    m = zu.ZuColormesh(win, 0, 0, 400, 300, ylog=ylog)
    tt, ff, Z = mesh_data()
    m.setValue3D(tt, ff, Z)
    m.setCmap("viridis")
    (quad,) = m.ax.collections
    ref = Figure().add_subplot().pcolormesh(tt, ff, Z, cmap="viridis")
    assert np.array_equal(quad.get_array(), ref.get_array())
    assert np.array_equal(quad.get_coordinates(), ref.get_coordinates())
    assert (quad.cmap.name, quad.norm.vmin, quad.norm.vmax) == ("viridis", Z.min(), Z.max())
    assert m.ax.get_yscale() == scale
    m.setXlim(0.1, 0.5)
    m.setYlim(400, 100)
    m.setValue3D(tt, ff, Z)
    assert m.ax.get_xlim() == (0.1, 0.5) and m.ax.get_ylim() == (400, 100)


def test_mesh_bad_input_keeps_what_is_shown(mesh):
    tt, ff, Z = mesh_data()
    mesh.setValue3D(tt, ff, Z)
    shown = mesh.ax.collections[0]
    bad = [
        (lambda: mesh.setCmap("nocmap"), ValueError, "ss must be a colour map that matplotlib knows"),
        (lambda: mesh.setValue3D(tt, ff, Z[:, :10]), ValueError, "tt and ff must place the columns and rows"),
        (lambda: mesh.setValue3D(tt, ff, "abc"), TypeError, "Z must be an array of numbers"),
        (lambda: mesh.setXlim(0, np.nan), ValueError, "tt2 must be finite"),
        # Axes take this pair, and then fail at every draw.
        (lambda: mesh.setYlim(1e308, -1e308), ValueError, "^ZuColormesh.setYlim: xx1 and xx2 must be a range"),
    ]
    limits = (mesh.t1, mesh.t2, mesh.x1, mesh.x2, mesh.ax.get_ylim())
    for call, error, message in bad:
        with pytest.raises(error, match=message):
            call()
        assert (mesh.cmap, mesh.Z is Z, list(mesh.ax.collections), mesh.t2) == ("bwr", True, [shown], 0)
        assert (mesh.t1, mesh.t2, mesh.x1, mesh.x2, mesh.ax.get_ylim()) == limits
    mesh.setValue3D(tt, ff, 2 * Z)
    assert mesh.ax.collections[0].cmap.name == "bwr"
    # An int beyond 64 bits is a limit like any other: the axes take its float.
    mesh.setXlim(2**64, 1)
    mesh.reDraw()
    assert (mesh.t1, mesh.t2) == (2**64, 1) and mesh.ax.get_xlim() == (2.0**64, 1.0)


def test_mesh_double_clicks_each_open_a_figure_of_their_own(mesh, popouts):
    double_click(mesh.chart)  # no data yet: nothing to show
    single_click(mesh.chart)
    assert popouts() == []
    tt, ff, Z = mesh_data()
    mesh.setValue3D(tt, ff, Z)
    mesh.setCmap("cool")
    double_click(mesh.chart)
    double_click(mesh.chart)
    opened = popouts()
    assert len(opened) == 2
    for fig in opened:
        main, bar = fig.axes
        (quad,) = main.collections
        assert quad.cmap.name == "cool" and np.array_equal(quad.get_array(), Z)


def test_a_pop_out_that_fails_reaches_the_hook_and_leaves_no_figure(mesh, popouts, hook_errors):
    mesh.setValue3D(*mesh_data())
    mesh.cmap = "nocmap"  # put there by a script, past setCmap's check
    double_click(mesh.chart)
    assert popouts() == [] and [type(e) for e in hook_errors] == [ValueError]


def test_mesh_fed_from_a_worker_draws_on_the_gui_thread(mesh, worker_draws):
    tt, ff, Z = mesh_data()
    off_gui, drawn = worker_draws(mesh, lambda: [mesh.setValue3D(tt, ff, Z * k) for k in range(1, 20)])
    assert off_gui == [] and set(drawn) == {threading.get_ident()}
    assert np.array_equal(mesh.Z, Z * 19)


# --- ZuwaterFall -------------------------------------------------------------------


@pytest.fixture
def fall(win):
    return eval(f"zu.ZuwaterFall(win, 10, 20, 1000, 400, {FALL_TEXT})", {"zu": zu, "win": win})


def layers(p):
    """The vertices of the layers of the last redraw, rearmost first."""
    return [p.ccc[i].get_paths()[0].vertices for i in range(p.cccM)]


def test_waterfall_from_its_designer_text_is_an_empty_panel(fall, win):
    assert panel(fall) == (10, 20, 1000, 400)
    assert (fall.MM, fall.cccM, fall.fscale, fall.xDist0, fall.flow, fall.fhigh) == (0, 0, 1, 0.1, 0, 0)
    assert fall.ccc.shape == (8192,) and not hasattr(fall, "Z")
    assert hex_of(fall.fig.patch.get_facecolor()) == hex_of(fall.ax.get_facecolor()) == "#113344"
    assert hex_of(fall.ax.xaxis.get_ticklabels()[0].get_color()) == "#ffffff"
    assert fall.ax.get_yticks().size == 0 and not any(s.get_visible() for s in fall.ax.spines.values())
    fall.resize(2, 1)
    assert (panel(fall), fall.w1, fall.h1, fall.x0, fall.w) == ((20, 20, 2000, 400), 2000, 400, 10, 1000)
    fall.resize(1, 1)
    assert panel(fall) == (10, 20, 1000, 400)
    scaled = zu.ZuwaterFall(win, 10, 20, 1000, 400, rx=1.5, ry=0.5)
    assert (scaled.x0, scaled.y0, scaled.w, scaled.h, scaled.w1, scaled.h1) == (15, 10, 1500, 200, 1500, 200)


@pytest.mark.parametrize("flow, fhigh, xlim", [(0, 0, (0, 5000)), (100, 2000, (100, 2000))])
def test_waterfall_layers_by_the_formula_against_plain_stackplot(win, flow, fhigh, xlim):
    p = zu.ZuwaterFall(win, 0, 0, 600, 300, xDist=0.2, yDist=0.3, zDist=0.5, flow=flow, fhigh=fhigh)
    rng = np.random.default_rng(5)
    tt, ff, Z = np.arange(1.0, 9.0), np.linspace(0, 5000, 11), rng.random((11, 8)) * 3 - 1
    p.setValue3D(tt, ff, Z)
    M, fmax, tmax, zmin, zmax = 8, 5000, 8, Z.min(), Z.max()
    dx, dy, fz = 0.2 * fmax / M, tmax * (1 - 0.3) / M, 0.5 * tmax / (zmax - zmin)
    ref = Figure().add_subplot()
    for i, got in enumerate(layers(p)):
        k = M - 1 - i
        area = ref.stackplot(ff + dx * k, fz * (Z[:, k] - zmin) + dy * k, colors=["#000000"],
                             edgecolor="#00eeff")[0]
        np.testing.assert_allclose(got, area.get_paths()[0].vertices)
    assert p.ax.get_xlim() == xlim and p.ax.get_ylim() == (0, 8)
    assert hex_of(p.ccc[0].get_facecolor()[0]) == "#000000" and hex_of(p.ccc[0].get_edgecolor()[0]) == "#00eeff"


def test_waterfall_frames_silence_and_limits(fall, recwarn):
    ff = np.arange(3.0)
    fall.addFrame(4, ff, np.zeros(3), 2)  # the empty buffer: silence
    assert [v[:, 1].max() for v in layers(fall)] == pytest.approx([3 * 0.675, 2 * 0.675, 0.675, 0])
    for A in ([1.0, 1, 1], [2.0, 2, 2]):
        fall.addFrame(4, ff, np.array(A), 0)
    assert fall.Sxx.tolist() == [[0, 0, 1, 2]] * 3 and fall.Z is fall.Sxx and fall.cccM == 4
    assert not [w for w in recwarn if issubclass(w.category, RuntimeWarning)]
    shown = list(fall.ax.collections)
    with pytest.raises(ValueError, match="at most 8192"):
        fall.setValue3D(np.arange(8193), ff, np.ones((3, 8193)))
    with pytest.raises(ValueError, match=r"Amp must hold one value per frequency \(3\), got 4"):
        fall.addFrame(4, ff, np.ones(4), 0)
    assert list(fall.ax.collections) == shown and fall.Sxx.tolist() == [[0, 0, 1, 2]] * 3
    with pytest.raises(ValueError, match=r"^ZuwaterFall.addFrame: M must be at most 8192"):
        zu.ZuwaterFall(fall.wdi.parent(), 0, 0, 100, 100).addFrame(8193, ff, np.ones(3), 0)


def test_waterfall_double_clicks_replace_only_its_own_view(fall, win, popouts):
    double_click(fall.chart)  # no data yet
    single_click(fall.chart)
    assert popouts() == []
    tt, ff = np.arange(1.0, 4.0), np.array([0.0, 10, 20, 30])
    Z = np.arange(12.0).reshape(4, 3)
    fall.setValue3D(tt, ff, Z)
    neighbour = zu.ZuwaterFall(win, 0, 0, 300, 200)
    neighbour.setValue3D(tt, ff, Z)
    double_click(neighbour.chart)
    double_click(fall.chart)
    first = [f for f in popouts() if f is not neighbour.popOut]
    double_click(fall.chart)
    opened = popouts()
    assert len(first) == 1 and first[0] not in opened  # its earlier view closed
    assert len(opened) == 2 and neighbour.popOut in opened and fall.popOut in opened
    main, bar = fall.popOut.axes
    (surface,) = main.collections
    ref = Figure().add_subplot(projection="3d").plot_surface(*np.meshgrid(tt, ff), Z, cmap="cool")
    assert main.name == "3d" and surface.cmap.name == "cool" and np.array_equal(surface.get_array(), ref.get_array())
    assert bar.get_ylim() == (ref.norm.vmin, ref.norm.vmax)


def test_waterfall_fed_from_a_worker_draws_on_the_gui_thread(fall, worker_draws):
    ff = np.linspace(0, 100, 5)
    off_gui, drawn = worker_draws(fall, lambda: [fall.addFrame(6, ff, np.full(5, k), 0) for k in range(1, 9)])
    assert off_gui == [] and set(drawn) == {threading.get_ident()}
    assert fall.Sxx[0].tolist() == [3, 4, 5, 6, 7, 8]  # every frame arrived, in order
