"""The Qt line plots and the bar chart: frame and buttons, what each draws
against plain matplotlib, zoom by button clicks, the double-click pop-outs,
refused input, and worker-thread updates."""
import threading

import matplotlib
import matplotlib.pyplot as plt
import numpy as np
import pytest
from matplotlib.figure import Figure
from PyQt5.QtCore import QPoint, Qt
from PyQt5.QtTest import QTest
from PyQt5.QtWidgets import QApplication, QWidget

import zuvo.zuvoQTControlls as zu
from tests.helpers import delivered, from_worker

CLASSES = ["ZuPlot", "ZuStem", "ZuSemilogX", "ZuSemilogY", "ZuLoglog", "ZuPlotBar"]
DESIGNER = {
    "ZuPlot": "'','#003355','#000000','#ffffff','#00eeff','#ffff00',0,0,0,0,0,0",
    "ZuPlotBar": "'','#003355','#000000','#ffffff','#00eeff','#ffff00',0,0,0,0,0,0",
    "ZuStem": "'','#003355','#000000','#ffffff','#00eeff','#ffff00',0,0,0,0,0,0",
    "ZuSemilogX": "'','#003355','#000000','#ffffff','#00eeff','#ffff00',1,10000,0,0,0,0",
    "ZuSemilogY": "'','#003355','#000000','#ffffff','#00eeff','#ffff00',1,10000,0,0,0,0",
    "ZuLoglog": "'','#003355','#000000','#ffffff','#00eeff','#ffff00',1,10000,0,0,0,0",
}
TOPS = {"but1": 55, "but2": 75, "but3": 135, "but4": 155, "but5": 105}


@pytest.fixture
def pane(qapp):
    w = QWidget()
    w.resize(800, 600)
    yield w
    w.deleteLater()
    plt.close("all")


def settle():
    for _ in range(3):
        QApplication.processEvents()


def buttons(p):
    return {b: getattr(p, b).geometry().getRect() for b in TOPS}


@pytest.mark.parametrize("name", CLASSES)
def test_frame_from_the_designer_text_places_figure_and_buttons_and_resizes_back(pane, name):
    p = eval(f"zu.{name}(pane,10,20,700,210,{DESIGNER[name]})", {"zu": zu, "pane": pane})
    assert (p.x0, p.y0, p.w, p.h, p.fx, p.fy) == (10, 20, 700, 210, 1, 1)
    assert tuple(p.fig.get_size_inches() * p.fig.dpi) == pytest.approx((700, 210))
    assert buttons(p) == {b: (690, top, 20, 20) for b, top in TOPS.items()}
    assert [getattr(p, f"but{i}").text() for i in range(1, 6)] == ["▲", "▼", "◄", "►", "↺"]
    assert p.but3.styleSheet() == "background-color :transparent; color: #ffffff;"
    assert p.wdi.geometry().getRect() == (10, 20, 700, 210) and p.chart.parent() is p.wdi
    assert len(p.ax.lines) == 0 and p.ax.get_title() == ""
    p.resize(2, 2)
    assert p.wdi.geometry().getRect() == (20, 40, 1400, 420)
    assert buttons(p) == {b: (1400, top + 125, 20, 20) for b, top in TOPS.items()}
    p.resize(1, 1)
    assert p.wdi.geometry().getRect() == (10, 20, 700, 210)
    assert buttons(p) == {b: (690, top, 20, 20) for b, top in TOPS.items()}
    assert (p.x0, p.y0, p.w, p.h) == (10, 20, 700, 210)
    assert hasattr(p, "tt") == (name == "ZuPlot")


def test_keyword_form_ratios_and_odd_heights(pane):
    p = zu.ZuPlot(pane, 10.7, 40, 401, 300, title='', cb1='#003355', cb2='#000000', cf1='#ffffff', cf2='#00eeff',
                  cf3='#ffff00', xlow=0, xhigh=0, ylow=0, yhigh=0, xarray=0, yarray=0, rx=1.5, ry=0.5)
    assert (p.x0, p.y0, p.w, p.h) == (16, 20, 601, 150)
    q = zu.ZuStem(pane, 10, 20, 700, 211)
    assert buttons(q) == {b: (690, top, 20, 20) for b, top in TOPS.items()}
    q.cf1 = "#ff0000"
    q.setStyle()
    assert q.but5.styleSheet().endswith("color: #ff0000;")


def reference(method, t, x, title="T"):
    """Plain matplotlib doing what the plot is asked to do."""
    ax = Figure().add_subplot(111)
    if method == "stem":
        ax.stem(t, x, linefmt="#ffff00", markerfmt=" ", basefmt=None)
    elif method == "bar":
        ax.bar(t, x, color="#ffff00")
    else:
        getattr(ax, method)(t, x, "#ffff00")
    ax.set_title(title, color="#ffffff")
    return ax


@pytest.mark.parametrize("name, method", [("ZuPlot", "plot"), ("ZuStem", "stem"), ("ZuSemilogX", "semilogx"),
                                          ("ZuSemilogY", "semilogy"), ("ZuLoglog", "loglog"), ("ZuPlotBar", "bar")])
def test_each_draws_what_plain_matplotlib_draws(pane, name, method):
    t = np.arange(1, 9) * 0.5
    x = np.array([1.0, 3, 2, 5, 4, 6, 2, 7])
    p = getattr(zu, name)(pane, 0, 0, 700, 210, "T")
    if name == "ZuPlotBar":
        p.setValue2D(t, x)
    else:
        p.setValue2DX(0.5, x)
        t = np.arange(8) * 0.5
    want = reference(method, t, x)
    got = p.ax
    assert (got.get_xscale(), got.get_yscale()) == (want.get_xscale(), want.get_yscale())
    assert got.get_title() == "T" and got.title.get_color() == "#ffffff"
    assert len(got.get_children()) == len(want.get_children())
    assert len(got.lines) == len(want.lines) and len(got.patches) == len(want.patches)
    for a, b in zip(got.lines, want.lines):
        assert np.array_equal(a.get_xydata(), b.get_xydata()) and a.get_color() == b.get_color()
    assert [r.get_height() for r in got.patches] == [r.get_height() for r in want.patches]
    for a, b in zip(got.collections, want.collections):
        assert all(np.array_equal(s, r) for s, r in zip(a.get_segments(), b.get_segments()))
    assert got.xaxis.get_gridlines()[0].get_visible()


def test_limits_apply_on_update_and_the_integer_placeholder_only_stores(pane):
    p = zu.ZuPlot(pane, 0, 0, 700, 210, xlow=0, xhigh=10, xarray=np.arange(5), yarray=np.arange(5.0))
    assert p.ax.get_xlim() == (0, 10) and len(p.ax.lines) == 1
    before = p.ax.lines[0]
    p.setValue2D([7, 8], 0)
    assert (p.t, p.x) == ([7, 8], 0) and list(p.ax.lines) == [before]
    with pytest.warns(UserWarning, match="identical"):
        p.setXlim(5, 5)  # an equal pair is shown at once, automatic from the next update
    p.setValue2D(np.arange(20), np.arange(20.0))
    assert p.ax.get_xlim()[1] > 18


def click(button):
    QTest.mouseClick(button, Qt.LeftButton)


def test_zoom_buttons_from_the_range_on_screen_and_reset(pane):
    p = zu.ZuPlot(pane, 0, 0, 700, 210, ylow=10, yhigh=20)
    pane.show()
    settle()
    click(p.but1)
    assert p.ax.get_ylim() == pytest.approx((8, 16)) and p.fy == pytest.approx(0.8)
    click(p.but1)
    assert p.ax.get_ylim() == pytest.approx((6.4, 12.8))
    p.setValue2D(np.arange(3), np.array([11.0, 12, 13]))  # the plot keeps its zoom through new data
    assert p.ax.get_ylim() == pytest.approx((6.4, 12.8))
    click(p.but5)
    assert p.ax.get_ylim() == (10, 20) and (p.fx, p.fy) == (1, 1)
    # An automatic axis zooms from what it shows, about zero; reset leaves it
    # so, and the next update fits it again.
    shown = p.ax.get_xlim()
    click(p.but4)
    assert p.ax.get_xlim() == pytest.approx((shown[0] * 1.25, shown[1] * 1.25))
    click(p.but3)
    click(p.but3)
    zoomed = pytest.approx((shown[0] * 0.8, shown[1] * 0.8))
    assert p.ax.get_xlim() == zoomed
    click(p.but5)
    assert p.ax.get_xlim() == zoomed
    p.setValue2D(np.arange(3), np.array([11.0, 12, 13]))
    assert p.ax.get_xlim() == pytest.approx(shown)


@pytest.mark.parametrize("name", CLASSES[:5])
def test_reset_leaves_an_automatic_axis_as_it_shows(pane, name):
    p = getattr(zu, name)(pane, 0, 0, 700, 210, xarray=np.arange(1.0, 9), yarray=np.arange(1.0, 9) ** 2)
    with pytest.warns(UserWarning, match="identical"):
        p.setXlim(.3, .3)
        p.setYlim(2.2, 2.2)
    shown = p.ax.get_xlim(), p.ax.get_ylim()
    p.upDown()
    p.reSet()
    assert p.ax.get_xlim() == shown[0] and p.ax.get_ylim() == pytest.approx([v * 0.8 for v in shown[1]])
    assert (p.fx, p.fy) == (1, 1)


def test_a_stem_update_shows_the_stored_pair_and_the_next_press_zooms_from_it(pane):
    p = zu.ZuStem(pane, 0, 0, 700, 210, xlow=2, xhigh=8)
    pane.show()
    settle()
    click(p.but3)
    assert p.ax.get_xlim() == pytest.approx((1.6, 6.4)) and p.fx == pytest.approx(0.8)
    p.setValue2D([3, 4], [1, 2])
    assert p.ax.get_xlim() == (2, 8)
    click(p.but3)
    assert p.ax.get_xlim() == pytest.approx((1.6, 6.4))
    p.setYlim(1, 3)
    assert p.fy == 1 and p.ax.get_ylim() == (1, 3)


@pytest.fixture
def shows(monkeypatch):
    shown = []
    # A pop-out shows its own figure alone: pyplot's show() would also show
    # every display's figure that pyplot made.
    monkeypatch.setattr(Figure, "show", lambda self, *a, **k: shown.append(self))
    monkeypatch.setattr(plt, "show", lambda *a, **k: shown.append("pyplot's show()"))
    return shown


def double_click(p):
    QTest.mouseDClick(p.chart, Qt.LeftButton, Qt.NoModifier, QPoint(100, 100))


def test_each_double_click_opens_a_figure_of_its_own(pane, shows):
    p = zu.ZuPlot(pane, 0, 0, 700, 210, ylow=-1, yhigh=1)
    bar = zu.ZuPlotBar(pane, 0, 220, 700, 210, xarray=[1, 2], yarray=[3, 4])
    other = plt.figure()  # pyplot's current figure, as another display might hold it
    pane.show()
    settle()
    p.setValue2D([0, 1, 2], [0.0, 0.5, 0.2])
    p.addValue2D([0, 1], [0.3, 0.1])
    p.addValue2D([0, 1, 2, 3], [0.1, 0.2, 0.3, 0.4])  # overlays of different lengths
    embedded = len(p.ax.lines)
    double_click(p)
    double_click(p)
    double_click(bar)
    assert len(shows) == 3 and len(set(map(id, shows))) == 3
    assert not {id(f) for f in shows} & {id(other), id(p.fig), id(bar.fig)}
    first, second = (f.axes[0] for f in shows[:2])
    assert len(first.lines) == len(second.lines) == 3
    assert first.get_ylim() == (-1, 1)
    # The second window toggled nothing in the first.
    assert first.xaxis.get_gridlines()[0].get_visible()
    assert len(shows[2].axes[0].patches) == 2
    assert other.axes == [] and len(p.ax.lines) == embedded
    assert QTest.mouseClick(p.chart, Qt.LeftButton) is None and len(shows) == 3
    assert p.setInner(type("E", (), {"dblclick": False})()) == 0


@pytest.mark.parametrize("args, error", [
    (([1, 2, 3], [1.0, 2.0]), ValueError),         # unequal lengths
    (([], []), ValueError),                          # empty
    (("ab", [1.0, 2.0]), TypeError),                 # a text as abscissa
    (([1, 2], np.zeros((2, 2, 2))), ValueError),     # too many dimensions
])
@pytest.mark.parametrize("name", CLASSES)
def test_bad_data_is_refused_before_anything_changes(pane, name, args, error):
    p = getattr(zu, name)(pane, 0, 0, 700, 210, "T", xarray=[1, 2], yarray=[3.0, 4.0])
    before = (p.t, p.x, list(p.ax.get_children()))
    with pytest.raises(error, match=f"{name}.setValue2D"):
        p.setValue2D(*args)
    assert (p.t, p.x, list(p.ax.get_children())) == before
    p.setValue2D([1, 2, 3], [1.0, 2.0, 3.0])
    assert list(p.t) == [1, 2, 3]


@pytest.mark.parametrize("name", CLASSES)
def test_a_nan_sample_is_a_gap_in_the_line_plots_and_refused_by_the_bars(pane, name):
    p = getattr(zu, name)(pane, 0, 0, 700, 210, "T", xarray=[1, 2], yarray=[3.0, 4.0])
    t, x = np.arange(1.0, 5.0), np.array([1.0, np.nan, 3.0, 4.0])
    if name != "ZuPlotBar":
        p.setValue2D(t, x)  # as matplotlib draws it, like the infinite sample
        assert p.x is x and np.isnan(p.ax.lines[0].get_ydata()[1])
        if name == "ZuStem":
            assert len(p.ax.collections[0].get_segments()) == 4
    else:
        before = (p.t, p.x, list(p.ax.get_children()))
        with pytest.raises(ValueError, match=f"{name}.setValue2D: x must hold no NaN sample"):
            p.setValue2D(t, x)
        assert (p.t, p.x, list(p.ax.get_children())) == before


@pytest.mark.parametrize("name, limits, refused", [
    ("ZuLoglog", dict(ylow=-3, yhigh=3), "ylow must be above 0 on the logarithmic y axis, got -3"),
    ("ZuLoglog", dict(xlow=1, xhigh=0), "xhigh must be above 0 on the logarithmic x axis, got 0"),
    ("ZuSemilogX", dict(xlow=-1, xhigh=10), "xlow must be above 0 on the logarithmic x axis, got -1"),
    ("ZuSemilogY", dict(ylow=0, yhigh=5), "ylow must be above 0 on the logarithmic y axis, got 0"),
    ("ZuSemilogY", dict(xlow=-3, xhigh=3), None),  # its x axis is linear
    ("ZuLoglog", dict(ylow=-3, yhigh=-3), None),  # an equal pair: automatic range
    ("ZuSemilogX", dict(xlow=10, xhigh=1e308),
     r"xlow and xhigh must be a range the logarithmic x axis can label, got 10 and 1e\+308"),
])
def test_a_log_plot_refuses_limits_its_axis_cannot_show_before_it_makes_anything(pane, name, limits, refused):
    before = len(pane.children())
    if refused is None:
        getattr(zu, name)(pane, 10, 10, 700, 210, **limits, xarray=[1, 2], yarray=[3.0, 4.0])
        return
    with pytest.raises(ValueError, match=f"^{name}.__init__: {refused}$"):
        getattr(zu, name)(pane, 10, 10, 700, 210, **limits)
    assert len(pane.children()) == before


@np.errstate(over="ignore")
def test_a_limit_pair_the_axis_cannot_label_is_refused_and_nothing_stored(pane):
    p = zu.ZuLoglog(pane, 0, 0, 700, 210, ylow=1, yhigh=100, xarray=[1, 2], yarray=[3.0, 4.0])
    shown = p.ax.get_ylim()
    refused = r"^ZuLoglog.setYlim: xx1 and xx2 must be a range the logarithmic y axis can label, got 1e\+308 and 1$"
    with pytest.raises(OverflowError, match=refused) as here:
        p.setYlim(1e308, 1)
    assert isinstance(here.value, ValueError)
    assert (p.x1, p.x2, p.fy, p.ax.get_ylim()) == (1, 100, 1, shown)
    p.setYlim(1e290, 1e300)
    with pytest.raises((OverflowError, ValueError)):
        for _ in range(200):  # zoomed out until the range is past the floats
            p.downDown()
    assert p.ax.get_ylim() == pytest.approx((1e290 * p.fy, 1e300 * p.fy)) and p.fy > 1e5
    p.chart.draw()


@pytest.mark.parametrize("name, port", [("ZuSemilogX", "setXlim"), ("ZuSemilogY", "setYlim"), ("ZuLoglog", "setYlim")])
def test_a_log_limit_check_makes_no_figure_for_an_ordinary_pair_and_writes_nothing_from_a_worker(
        pane, monkeypatch, name, port):
    p = getattr(zu, name)(pane, 0, 0, 700, 210, xarray=[1, 2], yarray=[3.0, 4.0])
    made, writers, gui = [], [], threading.get_ident()
    figure, lay_out = zu.plt.Figure, p.ax.apply_aspect
    monkeypatch.setattr(zu.plt, "Figure", lambda *a, **k: made.append(1) or figure(*a, **k))
    # Laying the axes out writes them: only the GUI thread may.
    monkeypatch.setattr(p.ax, "apply_aspect", lambda *a: (writers.append(threading.get_ident()), lay_out(*a)))
    assert from_worker(lambda: [getattr(p, port)(1 + k, 100 + k) for k in range(20)]) is None
    settle()
    assert made == [] and getattr(p.ax, f"get_{port[3].lower()}lim")() == pytest.approx((20, 119))
    # A pair near the largest float is tried on a figure of the plot's size,
    # from the worker as on the GUI thread.
    there = from_worker(lambda: getattr(p, port)(1e300, 1e308))
    with pytest.raises(OverflowError) as here:
        getattr(p, port)(1e300, 1e308)
    assert type(there) is type(here.value) and str(there) == str(here.value) and len(made) == 2
    settle()
    assert set(writers) <= {gui}


def test_a_rejected_colour_or_limit_is_refused_and_the_next_update_shows(pane):
    p = zu.ZuPlot(pane, 0, 0, 700, 210, xarray=[1, 2], yarray=[3.0, 4.0])
    p.cf3 = "no colour"
    with pytest.raises(ValueError, match="cf3"):
        p.setValue2D([1, 2], [1.0, 2.0])
    assert len(p.ax.lines) == 1 and list(p.x) == [3.0, 4.0]
    p.cf3 = "#ff0000"
    p.setValue2D([1, 2], [1.0, 2.0])
    assert matplotlib.colors.to_hex(p.ax.lines[0].get_color()) == "#ff0000"
    for bad in [dict(cf2="nocolour"), dict(cb1=3), dict(cf1=(1, 0, 0)), dict(xlow="1"), dict(yhigh=float("inf")),
                dict(cf3="#zz0000")]:
        with pytest.raises((ValueError, TypeError)):
            zu.ZuPlot(pane, 0, 0, 700, 210, **bad)
    with pytest.raises(ValueError, match="xarray|t and x"):
        zu.ZuPlotBar(pane, 0, 0, 700, 210, xarray=[1], yarray=[1.0, 2.0])
    with pytest.raises(ValueError, match="finite"):
        p.setYlim(0, float("nan"))
    with pytest.raises(TypeError):
        p.setValue2DX(0.1, 0)


class DrawRecorder:
    def __init__(self, chart):
        self.chart, self.threads = chart, []

    def draw(self):
        self.threads.append(threading.get_ident())
        self.chart.draw()

    def __getattr__(self, name):
        return getattr(self.chart, name)


def test_worker_updates_draw_on_the_gui_thread_newest_only(pane, qapp):
    plots = [zu.ZuPlot(pane, 0, 0, 700, 210), zu.ZuPlotBar(pane, 0, 220, 700, 210)]
    for p in plots:
        p.chart = DrawRecorder(p.chart)

    def feed():
        for i in range(50):
            plots[0].setValue2DX(0.001, np.full(4096, float(i)))
            plots[1].setValue2D(np.arange(4), np.full(4, float(i)))
        for k in range(3):  # overlays: every one is kept, after the newest replace
            plots[0].addValue2DX(0.001, np.full(8, -k - 1.0))
    worker = threading.Thread(target=feed)
    worker.start()
    worker.join(timeout=30)
    assert all(p.chart.threads == [] for p in plots)
    assert delivered(pane)
    gui = threading.get_ident()
    # The newest replace draws; the overlays after it share the drawings of
    # the drain's slices they run in.
    assert set(plots[0].chart.threads) == {gui} and 2 <= len(plots[0].chart.threads) <= 4
    assert plots[1].chart.threads == [gui]
    assert plots[0].ax.lines[0].get_ydata()[0] == 49 and plots[1].ax.patches[0].get_height() == 49
    assert [x[0] for x in plots[0].xx] == [-1, -2, -3] and len(plots[0].ax.lines) == 4


@pytest.mark.parametrize("name", CLASSES[:5])
def test_a_bad_payload_from_a_worker_is_refused_in_the_worker(pane, hook_errors, name):
    p = getattr(zu, name)(pane, 0, 0, 700, 210, xarray=[1, 2], yarray=[3.0, 4.0])
    calls = [("setValue2D", (None, None), TypeError), ("setValue2DFast", ([1, 2, 3], [1.0]), ValueError),
             ("setValue2DX", (0.1, None), TypeError), ("setValue2DXFast", ("0.1", [1.0]), TypeError),
             ("setValue2D", ([0.0], {"a": 1}), TypeError),
             ("setXlim", (0, float("nan")), ValueError), ("setYlim", ("1", 2), TypeError)]
    if name == "ZuPlot":
        calls += [("addValue2D", ([1], "a"), TypeError), ("addValue2DX", (0.1, 3), TypeError)]
    if name == "ZuStem":
        calls += [("setValue2D", ([1, 2], np.ones((2, 2))), ValueError)]
    raised = []

    def feed():
        for port, args, error in calls:
            try:
                getattr(p, port)(*args)
            except error as e:
                raised.append(str(e).split(":")[0])
        p.setValue2D([1, 2, 3], [1.0, np.nan, 3.0])  # a good payload still goes through

    worker = threading.Thread(target=feed)
    worker.start()
    worker.join(timeout=30)
    assert raised == [f"{name}.{port}" for port, _, _ in calls]
    assert list(p.t) == [1, 2]
    settle()
    assert hook_errors == [] and list(p.t) == [1, 2, 3]


def test_a_pop_out_that_cannot_draw_is_reported_and_leaves_no_figure(pane, shows, hook_errors):
    p = zu.ZuSemilogY(pane, 0, 0, 700, 210, xarray=[1, 2], yarray=[3.0, 4.0])
    pane.show()
    settle()
    p.x = np.ones(5)  # stored data a script broke: no curve for t
    before = plt.get_fignums()
    double_click(p)
    assert len(hook_errors) == 1 and isinstance(hook_errors[0], ValueError)
    assert plt.get_fignums() == before and shows == []
