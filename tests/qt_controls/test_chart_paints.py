"""The Qt matplotlib displays whose drawing steps are shared with Tk show a
change as the line plots do: on screen, payloads that come faster than Qt
repaints are rendered once, as the newest, inside the one paint that shows
it; the pixels are those a display not on screen renders at once."""
import matplotlib as mpl
import matplotlib.pyplot as plt
import numpy as np
import pytest
from matplotlib.figure import Figure
from PyQt5.QtCore import QEvent, QObject
from PyQt5.QtWidgets import QApplication

import zuvo.zuvoQTControlls as zu
from tests.glyph_check import (cache_is_bounded, draw_cases, falls_back_to_matplotlib, fonts_are_let_go,
                               glyphs_match_matplotlib, outcomes_match_matplotlib, renderer_stays_itself_while_learning,
                               replaced_renderer_is_freed_at_once)

T = np.linspace(0.1, 2 * np.pi, 60)
GRID = np.meshgrid(np.linspace(-8, 8, 16), np.linspace(-8, 8, 16))
RIPPLE = np.sin(np.hypot(*GRID) + 1e-9) / (np.hypot(*GRID) + 1e-9)
TT, FF = np.arange(1.0, 9.0), np.linspace(0, 5000, 11)
SPECTRUM = np.random.default_rng(5).random((11, 8))

# display, its constructor's arguments, and payload k of a run.
DISPLAYS = {
    "pie": ("ZuPlotPie", (300, 300), lambda p, k: p.setValue2DStringSingle(["a", "b", "c"], [1, k + 1, 2])),
    "polar": ("ZuPlotPolar", (300, 300), lambda p, k: p.setValue2D(T, 1 + k * np.sin(T))),
    "3-D": ("ZuPlot3D", (420, 380), lambda p, k: p.setValue3D(np.cos(T), np.sin(T), T * (k + 1))),
    "surface": ("ZuPlotSurface", (500, 380), lambda p, k: p.setValue3D(*GRID, RIPPLE * (k + 1))),
    "contour": ("ZuPlotContour", (640, 480), lambda p, k: p.setValue3D(*GRID, RIPPLE * (k + 1))),
    "monitor": ("ZuMonitor", (700, 300), lambda p, k: p.setValue2D1(T, np.sin(T) * (k + 1))),
    "scatter": ("ZuScatter", (700, 300), lambda p, k: p.setValue2D(T, np.cos(T) * (k + 1))),
    "scatter overlay": ("ZuScatter", (700, 300), lambda p, k: p.addValue2D(T, np.cos(T) + k)),
    "colour mesh": ("ZuColormesh", (600, 300), lambda p, k: p.setValue3D(TT, FF, SPECTRUM * (k + 1))),
    "waterfall": ("ZuwaterFall", (600, 300), lambda p, k: p.setValue3D(TT, FF, SPECTRUM ** (k + 1))),
    "sub-plots": ("ZuSubPlot", (600, 400), lambda p, k: p.setValue2DX(1 + k % 2, T, T * (k + 1))),
}


@pytest.fixture(autouse=True)
def process_settings():
    """The pie changes process-wide settings; the mesh charts' figures are
    pyplot's."""
    saved = mpl.rcParams.copy()
    yield
    plt.close("all")
    with np.errstate(all="ignore"):
        mpl.rcParams.update(saved)


def settle():
    for _ in range(3):
        QApplication.processEvents()


class PaintCounter(QObject):
    def __init__(self, widget):
        super().__init__()
        self.paints = 0
        widget.installEventFilter(self)

    def eventFilter(self, obj, event):
        self.paints += event.type() == QEvent.Paint
        return False


@pytest.mark.parametrize("name", DISPLAYS)
def test_payloads_in_a_row_render_and_paint_the_newest_once(win, name):
    cls, (w, h), feed = DISPLAYS[name]
    shown, hidden = getattr(zu, cls)(win, 0, 0, w, h), getattr(zu, cls)(win, 0, 0, w, h)
    feed(shown, 0)
    shown.wdi.show()
    settle()
    renders = []
    real_draw = shown.chart.draw
    shown.chart.draw = lambda: (renders.append(1), real_draw())
    counter = PaintCounter(shown.chart)
    for k in range(1, 4):
        feed(shown, k)
    assert renders == [] and counter.paints == 0
    settle()
    assert (len(renders), counter.paints) == (1, 1), name
    # The same steps on a display not on screen render at once.
    for k in range(4):
        feed(hidden, k)
    assert bytes(shown.chart.buffer_rgba()) == bytes(hidden.chart.buffer_rgba()), name


def test_figure_host_shows_the_newest_figure_in_one_paint(win):
    host = zu.ZuFigure(win, 0, 0, 400, 300)
    host.wdi.show()
    settle()
    for k in range(3):
        fig = Figure()
        fig.add_subplot().plot([0, 1], [0, k])
        host.setValueFig(fig)
    assert type(host.chart) is type(zu.ZuPlotPie(win, 0, 0, 100, 100).chart)
    counter = PaintCounter(host.chart)
    renders = []
    real_draw = host.chart.draw
    host.chart.draw = lambda: (renders.append(1), real_draw())
    settle()
    # Sized into the panel on screen: rendered again at that size, in the
    # one paint.
    assert (len(renders), counter.paints) == (1, 1)
    assert host.chart.buffer_rgba().shape[:2] == (host.chart.height(), host.chart.width())


def screen(win):
    """The window as it stands on the screen (the offscreen back end's
    picture of it), not painted anew."""
    return QApplication.primaryScreen().grabWindow(int(win.winId())).toImage()


def test_axis_buttons_repaint_only_when_the_pixels_beneath_them_change(win):
    plot = zu.ZuPlot(win, 0, 0, 400, 200)
    buttons = [getattr(plot, f"but{k}") for k in range(1, 6)]
    for w in [plot.wdi, *buttons]:
        w.show()
    plot.setValue2D(T, np.sin(T))
    settle()
    counter = PaintCounter(buttons[0])
    for k in range(2, 5):
        plot.setValue2D(T, np.sin(T) * k)
        settle()
    assert counter.paints == 0
    # The margin beneath the buttons turns red: they are painted over it.
    plot.fig.patch.set_facecolor("#ff0000")
    plot.chart.draw_idle()
    settle()
    assert counter.paints == 1
    shown = screen(win)
    win.repaint()
    assert shown == screen(win)


def test_text_drawn_from_cached_glyphs_is_matplotlibs_to_the_byte(win, monkeypatch):
    plot = zu.ZuPlot(win, 0, 0, 400, 200)
    assert glyphs_match_matplotlib(plot.fig, plot.chart, monkeypatch)


def test_text_drawn_by_a_matplotlib_that_wants_more_of_the_renderer(win, monkeypatch):
    plot = zu.ZuPlot(win, 0, 0, 400, 200)
    assert falls_back_to_matplotlib(plot.fig, plot.chart, monkeypatch)


def test_glyphs_and_boxes_of_every_kind_draw_and_fail_as_matplotlibs(win):
    plot = zu.ZuPlot(win, 0, 0, 400, 200)
    for name, draw, raised in draw_cases():
        assert outcomes_match_matplotlib(plot.fig, plot.chart, draw) is raised, name


def test_glyph_cache_is_bounded_in_bytes_and_lets_fonts_go(win, tmp_path):
    plot = zu.ZuPlot(win, 0, 0, 400, 200)
    cache_is_bounded(plot.chart, 4 << 20)
    fonts_are_let_go(plot.chart, tmp_path)


def test_a_replaced_renderer_is_freed_without_the_cycle_collector(win):
    plot = zu.ZuPlot(win, 0, 0, 400, 200)
    replaced_renderer_is_freed_at_once(plot.chart)


def test_the_renderer_is_never_lent_to_a_stand_in(win, monkeypatch):
    plot = zu.ZuPlot(win, 0, 0, 400, 200)
    renderer_stays_itself_while_learning(plot.chart, monkeypatch)
