"""The figure host, the strip-chart monitor and the scatter display of the
Qt module, against plain matplotlib doing the same; pop-outs by real double
clicks, each in a figure of its own."""
import re
import threading

import matplotlib.pyplot as plt
import numpy as np
import pytest
from PyQt5 import sip
from matplotlib.artist import Artist
from matplotlib.figure import Figure
from PyQt5.QtCore import QEvent, Qt
from PyQt5.QtTest import QTest
from PyQt5.QtWidgets import QApplication

import zuvo.zuvoQTControlls as zu
from tests.refused_cases import MONITOR_REFUSALS, monitor_refusal_changes_nothing


def settle():
    QApplication.sendPostedEvents(None, QEvent.DeferredDelete)
    for _ in range(3):
        QApplication.processEvents()


def double_click(canvas):
    canvas.show()
    QTest.mouseDClick(canvas, Qt.LeftButton, pos=canvas.rect().center())


@pytest.fixture
def popouts():
    """The pyplot figures opened meanwhile, beside pyplot's current figure
    (made first: a pop-out must leave it alone); all closed afterwards."""
    current = plt.figure()
    before = set(plt.get_fignums())
    opened = lambda: [plt.figure(n) for n in sorted(set(plt.get_fignums()) - before)]  # noqa: E731
    yield opened
    assert plt.fignum_exists(current.number) and not current.axes
    for f in opened() + [current]:
        plt.close(f)


def canvases(host):
    return [host.lay.itemAt(i).widget() for i in range(host.lay.count())]


# --- figure host -----------------------------------------------------------------


def drawn_figure(n_axes=1):
    fig = Figure()
    for k in range(n_axes):
        ax = fig.add_subplot(1, n_axes, k + 1)
        ax.plot([0, 1], [1, 0], color="red")
        ax.plot([0, 1], [0, 1], color="blue")
        ax.bar([0.5], [0.5], color="green")
    return fig


def test_figure_host_from_its_designer_text_is_an_empty_panel(win):
    h = eval("zu.ZuFigure(win,20,70,700,200,None,None,None,None,None,True)", {"zu": zu, "win": win})
    assert (h.chart, h.kk, h.tight) == (None, 0, True) and h.wdi.geometry().getRect() == (20, 70, 700, 200)
    assert h.wdi.styleSheet() == "background-color : #dddddd; " and h.lay.contentsMargins().left() == 2
    h.resize(2, 2)
    h.resize(2, 2)
    assert h.wdi.geometry().getRect() == (40, 140, 1400, 400)


def test_figure_host_restyles_like_plain_matplotlib(win):
    h = zu.ZuFigure(win, 0, 0, 400, 300, "#102030", "#405060", "#ff0000", "#00ff00", "#0000ff")
    fig = drawn_figure(2)
    h.setValueFig(fig)
    assert fig.canvas is h.chart and h.kk == 1
    assert fig.get_facecolor()[:3] == pytest.approx((0x10 / 255, 0x20 / 255, 0x30 / 255))
    for ax in fig.get_axes():
        assert [line.get_color() for line in ax.get_lines()] == ["#0000ff", "#0000ff"]
        assert ax.patches[0].get_facecolor()[:3] == pytest.approx((0, 0.5, 0), abs=0.01)  # the bar keeps its own
        assert ax.xaxis.label.get_color() == "#ff0000" and ax.spines["top"].get_edgecolor()[:3] == (0, 1, 0)
    plain = drawn_figure()
    zu.ZuFigure(win, 0, 0, 400, 300).setValueFig(plain)
    assert [line.get_color() for line in plain.axes[0].get_lines()] == ["red", "blue"]


def test_figure_host_keeps_one_canvas_and_deletes_the_one_replaced(win):
    h = zu.ZuFigure(win, 0, 0, 400, 300)
    h.setValueFig(drawn_figure())
    first = h.chart
    h.setValueFig(drawn_figure())
    settle()
    assert canvases(h) == [h.chart] and sip.isdeleted(first)


class Broken(Artist):
    def draw(self, renderer):
        raise RuntimeError("cannot draw")


@pytest.mark.parametrize("bad, error", [(None, TypeError), ("fig", TypeError), ("broken", RuntimeError)])
def test_figure_host_keeps_its_figure_after_a_bad_one(win, bad, error):
    h = zu.ZuFigure(win, 0, 0, 400, 300)
    fig = drawn_figure()
    h.setValueFig(fig)
    shown = h.chart
    if bad == "broken":
        bad = drawn_figure()
        bad.add_artist(Broken())
    with pytest.raises(error):
        h.setValueFig(bad)
    settle()
    assert canvases(h) == [shown] and h.chart is shown and fig.canvas is shown and not sip.isdeleted(shown)
    h.setValueFig(drawn_figure())
    settle()
    assert canvases(h) == [h.chart] and h.chart is not shown


def test_figure_host_double_click_opens_a_picture_in_a_new_figure(win, popouts):
    h = zu.ZuFigure(win, 0, 0, 400, 300)
    h.setValueFig(drawn_figure())
    double_click(h.chart)
    double_click(h.chart)
    opened = popouts()
    assert len(opened) == 2
    assert all(len(f.axes) == 1 and f.axes[0].images for f in opened)


# --- strip-chart monitor -----------------------------------------------------------


@pytest.fixture
def mon(win):
    return eval("zu.ZuMonitor(win,10,20,700,300,'#113344','#ffffff','#00eeff','Time','Amplitude',0,4)",
                {"zu": zu, "win": win})


def test_monitor_frame_and_labels(mon):
    grid = mon.ax.get_lines()
    solid = sorted(line.get_ydata()[0] for line in grid if line.get_linestyle() == "-")
    dashed = sorted(line.get_ydata()[0] for line in grid if line.get_linestyle() == "-." and
                    line.get_ydata()[0] == line.get_ydata()[1])
    assert solid == [0, 2.5, 5, 7.5] and dashed == [1.25, 3.75, 6.25, 8.75] and len(grid) == 18
    assert [mon.txt1.text(), mon.txt2.text(), mon.txt3.text()] == ["0", "1", "Time"]
    assert mon.ax.texts[0].get_text() == "Amplitude" and mon.ax.texts[0].get_rotation() == 90
    assert mon.txt2.styleSheet() == "background-color : #113344; color: #ffffff;"
    assert all(v is None for v in mon.ccc) and mon.ccc.shape == (256,)


def test_monitor_traces_against_numpy(mon):
    t = np.linspace(0, 2, 201)
    y = np.sin(np.pi * t)  # reaches -1 and 1
    mon.setValue2D1(t, y)
    line = mon.ccc[0]
    np.testing.assert_allclose(line.get_xdata(), 5 * t)
    np.testing.assert_allclose(line.get_ydata(), (y + 1) / 2 * 2.5 + 7.5)
    assert mon.txt2.text() == "2"
    mon.setValue2D2(t, y, "#ff0000", 0, -2, 2)  # the middle half of band 1
    assert mon.ccc[1].get_ydata().min() == pytest.approx(5.625) and mon.ccc[1].get_ydata().max() == pytest.approx(6.875)
    # Flat traces lie on their band's centre line, whatever their value.
    mon.setValue2DX3(0.001, np.zeros(1000))
    mon.setValue2DX4(0.001, np.full(1000, 3.0))
    np.testing.assert_allclose(mon.ccc[2].get_ydata(), 3.75)
    np.testing.assert_allclose(mon.ccc[3].get_ydata(), 1.25)
    mon.setXWidth(4)
    mon.setValue2DM(0, t, y, x0=1)
    np.testing.assert_allclose(mon.ccc[0].get_xdata(), 2.5 * (t + 1))
    mon.setXWidth(2048)
    assert mon.txt2.text() == "2.05e+03"


def test_monitor_overlays_and_clearfig(mon):
    t, y = np.arange(10.0), np.arange(10.0)
    base = len(mon.ax.get_lines())
    mon.setValue2DM(0, t, y, cl=1)
    mon.setValue2DM(0, t, y, cl=1)
    mon.setValue2DM(0, t, y)
    assert len(mon.ax.get_lines()) == base + 2
    mon.clearFig(2)
    assert (mon.wn, len(mon.ax.get_lines())) == (2, 14) and mon.ax.texts[0].get_text() == "Amplitude"
    mon.setValue2D1(t, y)
    np.testing.assert_allclose(mon.ccc[0].get_ydata(), y / 9 * 5 + 5)
    assert len(mon.ax.get_lines()) == 15


@pytest.mark.parametrize("call, message", [
    (lambda m: m.setValue2D1([], []),
     "ZuMonitor.setValue2D1: t must hold at least one sample while the span is automatic (T = 0), got []"),
    (lambda m: m.setValue2DM(1, np.arange(3.0), np.array([])),
     "ZuMonitor.setValue2DM: y must hold at least one sample while the range is automatic (ylow = yhigh), got "),
    (lambda m: m.setValue2DX2(0.1, []),
     "ZuMonitor.setValue2DX2: y must hold at least one sample while the span is automatic (T = 0), got []"),
])
def test_monitor_empty_samples_under_an_automatic_scale_are_refused_by_name(mon, call, message):
    with pytest.raises(ValueError, match="^" + re.escape(message)):
        call(mon)
    mon.setXWidth(5)
    mon.setValue2D1(np.array([]), np.array([]), ylow=-1, yhigh=1)  # fixed scales: an empty trace draws nothing


def test_monitor_nan_samples_are_drawn_as_gaps(mon):
    t, y = np.arange(4.0), np.array([0.0, np.nan, 1.0, 2.0])
    mon.setValue2DM(0, t, y, ylow=0, yhigh=2)
    np.testing.assert_allclose(mon.ccc[0].get_ydata(), [7.5, np.nan, 8.75, 10])
    mon.setValue2D2(t, y)  # an automatic range over a NaN spans nothing: no error, nothing visible
    assert np.isnan(mon.ccc[1].get_ydata()).all()


@pytest.mark.parametrize("call, error", [
    (lambda m, t, y: m.setValue2D1(t, y[:-1]), ValueError),
    (lambda m, t, y: m.setValue2D1([], []), ValueError),
    (lambda m, t, y: m.setValue2D1(t, y[:0], ylow=0, yhigh=0), ValueError),
    (lambda m, t, y: m.setValue2DX1(0.1, []), ValueError),
    (lambda m, t, y: m.setValue2DM(256, t, y), IndexError),
    (lambda m, t, y: m.setValue2DM(-257, t, y), IndexError),
    (lambda m, t, y: m.setValue2D1(t, y, "no colour"), ValueError),
    (lambda m, t, y: m.clearFig(0), ValueError),
    (lambda m, t, y: m.clearFig(257), ValueError),  # more bands than traces can be given
    (lambda m, t, y: m.setXWidth("wide"), TypeError),
])
def test_monitor_bad_input_keeps_the_band(mon, call, error):
    t, y = np.arange(10.0), np.arange(10.0)
    mon.setValue2D1(t, y)
    line, lines, span, wn = mon.ccc[0], len(mon.ax.get_lines()), mon.txt2.text(), mon.wn
    with pytest.raises(error):
        call(mon, t, y)
    assert (mon.ccc[0], len(mon.ax.get_lines()), mon.txt2.text(), mon.wn) == (line, lines, span, wn)
    mon.setValue2D1(t, 2 * y)
    assert mon.ccc[0] is not line and len(mon.ax.get_lines()) == lines


@pytest.mark.parametrize("kw, error", [(dict(wn=0), ValueError), (dict(T="x"), TypeError),
                                       (dict(cb1="nope"), ValueError)])
def test_monitor_refuses_bad_construction(win, kw, error):
    before = len(win.children())
    with pytest.raises(error):
        zu.ZuMonitor(win, 0, 0, 700, 300, **kw)
    assert len(win.children()) == before


def test_monitor_resize_moves_the_labels(mon):
    mon.resize(2, 2)
    assert [lab.geometry().getRect() for lab in (mon.txt1, mon.txt2, mon.txt3)] == [
        (45, 620, 100, 20), (1310, 620, 100, 20), (670, 620, 100, 20)]
    assert (mon.w1, mon.h1, mon.wdi.geometry().getRect()) == (1400, 600, (20, 40, 1400, 600))


def test_monitor_double_click_and_worker_traces(qapp, mon, popouts):
    drawn = []
    real = mon.chart.draw
    mon.chart.draw = lambda: (drawn.append(threading.get_ident()), real())
    t = np.linspace(0, 1, 50)
    worker = threading.Thread(target=lambda: [mon.setValue2D1(t, np.sin(k + t)) for k in range(20)])
    worker.start()
    worker.join(30)
    assert drawn == []  # nothing drawn off the GUI thread
    settle()
    assert drawn and set(drawn) == {threading.get_ident()}
    mon.chart.draw = real
    double_click(mon.chart)
    (fig,) = popouts()
    assert fig is not mon.fig and fig.axes[0].images


# --- scatter display -------------------------------------------------------------


@pytest.fixture
def sc(win):
    return eval("zu.ZuScatter(win,20,70,700,300,'#ffffff','#000000','#00eeff','cool',5,0,0,0,0,0,0)",
                {"zu": zu, "win": win})


def test_scatter_sets_against_plain_matplotlib(sc):
    rng = np.random.default_rng(3)
    tt, ff, Z = rng.random(50), rng.random(50), rng.random(50) * 10
    sc.zlow, sc.zhigh, sc.xlow, sc.xhigh = 0, 20, -1, 2
    sc.setValue3DC(tt, ff, Z)
    sc.addValue3DC(tt + 1, ff, Z)
    ref = Figure().add_subplot(111)
    ref.set_xlim((-1, 2))
    want = ref.scatter(tt, ff, c=Z, vmin=0, vmax=20, s=5, cmap="cool")
    got = sc.ax.collections[0]
    np.testing.assert_allclose(got.get_offsets(), want.get_offsets())
    assert (got.norm.vmin, got.norm.vmax, got.get_cmap().name) == (0, 20, "cool")
    assert sc.ax.get_xlim() == (-1, 2) and (sc.add, len(sc.tt)) == (2, 2) and sc.tt[0] is tt
    sc.setValue2D(tt, ff)
    sc.addValue2D(ff, tt)
    assert len(sc.ax.collections) == 2 and (sc.add1, sc.add) == (2, 2)
    assert tuple(sc.ax.collections[1].get_facecolor()[0][:3]) == pytest.approx((0, 0xee / 255, 1))


def test_scatter_bad_sets_change_nothing(sc):
    sc.setValue3DC([1, 2], [1, 2], [1, 2])
    for call, error in ((lambda: sc.setValue3DC([1, 2, 3], [1, 2], [1, 2]), ValueError),
                        (lambda: sc.addValue2D([1], [1, 2]), ValueError),
                        (lambda: sc.setValue2D([1, 2], [1, 2], "no colour"), ValueError),
                        (lambda: sc.setValue3DC(1, "x" * 1000, 1), TypeError)):  # no category axis
        with pytest.raises(error):
            call()
        assert (sc.add, sc.add1, len(sc.ax.collections)) == (1, 0, 1)
    with pytest.raises(ValueError):
        zu.ZuScatter(sc.wdi.parent(), 0, 0, 100, 100, cmap="no such map")


def test_scatter_double_clicks_each_open_a_figure_with_one_colour_bar(sc, popouts):
    sc.xlow, sc.xhigh = 0, 5
    double_click(sc.chart)  # nothing stored: nothing to show, limits or not
    assert popouts() == []
    sc.setValue3DC([1, 2, 3], [1, 2, 3], [1, 2, 3])
    sc.addValue3DC([1, 2], [2, 1], [5, 6])
    sc.addValue2D([0, 1], [1, 0])
    press = lambda dbl: sc.setInner(type("E", (), {"dblclick": dbl})())  # noqa: E731
    assert press(False) == 0 and popouts() == []
    double_click(sc.chart)
    double_click(sc.chart)
    opened = popouts()
    assert len(opened) == 2
    for fig in opened:
        main, bar = fig.axes  # the replay and one colour bar
        assert len(main.collections) == 3


def test_scatter_resize(sc):
    sc.resize(2, 2)
    assert (sc.w1, sc.h1, sc.wdi.geometry().getRect()) == (1400, 600, (40, 140, 1400, 600))
    sc.resize(1, 1)
    assert (sc.w1, sc.h1) == (700, 300)


@pytest.mark.parametrize("call, error, message", MONITOR_REFUSALS)
def test_monitor_refusals_name_their_parameter_and_keep_the_band(mon, call, error, message):
    monitor_refusal_changes_nothing(mon, call, error, message)
