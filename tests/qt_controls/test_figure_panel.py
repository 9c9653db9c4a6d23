"""The figure panel the Qt matplotlib displays stand on: a figure of the
scaled pixel size, its canvas filling a zero-margin container, resize from
the construction geometry, the press handler on the canvas, and a picture
rendered when the canvas is painted."""
import matplotlib
import numpy as np
import pytest

import zuvo.zuvoQTControlls  # noqa: F401  (the Qt back end, as in every Qt script)
import _zuqtpanel as qp
from PyQt5.QtCore import QEvent, QPoint, Qt
from PyQt5.QtGui import QMouseEvent
from PyQt5.QtWidgets import QApplication


def settle():
    for _ in range(3):
        QApplication.processEvents()


def test_figure_is_the_scaled_pixel_size(win):
    p = qp.Panel(win, 10, 20, 700, 210)
    assert (p.x0, p.y0, p.w, p.h) == (10, 20, 700, 210)
    assert tuple(p.fig.get_size_inches() * p.fig.dpi) == pytest.approx((700, 210))
    assert p.fig.canvas is p.chart
    assert p.plt is matplotlib.pyplot
    # A ratio truncates toward zero before anything is sized from it.
    q = qp.Panel(win, 11, 3, 301, 100, rx=0.5, ry=1.5)
    assert (q.x0, q.y0, q.w, q.h) == (5, 4, 150, 150)
    assert tuple(q.fig.get_size_inches() * q.fig.dpi) == pytest.approx((150, 150))


def test_figure_dpi_is_read_at_each_construction(win, monkeypatch):
    monkeypatch.setitem(matplotlib.rcParams, "figure.dpi", 100)
    p = qp.Panel(win, 0, 0, 300, 300)
    assert tuple(p.fig.get_size_inches()) == pytest.approx((3, 3))
    monkeypatch.setitem(matplotlib.rcParams, "figure.dpi", 50)
    assert tuple(qp.Panel(win, 0, 0, 300, 300).fig.get_size_inches()) == pytest.approx((6, 6))


def test_canvas_fills_the_container_and_follows_resize(win):
    p = qp.Panel(win, 10, 20, 700, 210)
    p.wdi.show()
    settle()
    assert p.wdi.parent() is win and p.chart.parent() is p.wdi
    assert p.lay.count() == 1 and p.lay.itemAt(0).widget() is p.chart
    assert p.lay.contentsMargins().left() == p.lay.contentsMargins().bottom() == 0
    assert p.wdi.styleSheet() == "background-color : #8888aa; "
    assert p.chart.geometry().getRect() == (0, 0, 700, 210)
    p.resize(2, 2)
    settle()
    assert p.wdi.geometry().getRect() == (20, 40, 1400, 420)
    assert p.chart.geometry().getRect() == (0, 0, 1400, 420)
    assert p.fig.get_size_inches() * p.fig.dpi == pytest.approx((1400, 420))
    p.resize(1, 1)
    settle()
    assert p.wdi.geometry().getRect() == (10, 20, 700, 210)
    assert p.fig.get_size_inches() * p.fig.dpi == pytest.approx((700, 210))
    assert (p.x0, p.y0, p.w, p.h) == (10, 20, 700, 210)


def test_pyplot_knows_only_the_figures_made_through_it(win):
    plain = qp.Panel(win, 0, 0, 200, 100)
    assert all(matplotlib.pyplot.figure(n) is not plain.fig for n in matplotlib.pyplot.get_fignums())
    known = qp.Panel(win, 0, 0, 200, 100, True)
    try:
        assert matplotlib.pyplot.gcf() is known.fig
        assert tuple(known.fig.get_size_inches() * known.fig.dpi) == pytest.approx((200, 100))
    finally:
        matplotlib.pyplot.close(known.fig)


def test_a_press_on_the_canvas_reaches_the_handler(win):
    p = qp.Panel(win, 0, 0, 300, 200)
    p.wdi.show()
    settle()
    for kind in (QEvent.MouseButtonPress, QEvent.MouseButtonDblClick):
        QApplication.sendEvent(p.chart, QMouseEvent(kind, QPoint(150, 100), Qt.LeftButton, Qt.LeftButton,
                                                    Qt.NoModifier))
    assert [e.dblclick for e in p.presses] == [False, True]


@pytest.mark.parametrize("args, error, match", [
    (("main", 0, 0, 100, 100), TypeError, "win"),
    ((object(), 0, 0, 100, 100), TypeError, "win"),
    ((None, 0, 0, 0, 100), ValueError, "at least 1 pixel"),
    ((None, 0, 0, 100, 1, 1, 1, 0.5), ValueError, "at least 1 pixel"),
])
def test_a_parent_that_is_no_widget_or_an_empty_figure_is_refused(qapp, args, error, match):
    with pytest.raises(error, match=match):
        qp.Panel(*args)


def watched(p):
    """Renders of p's canvas, each marked with whether it ran inside a paint
    event, and the canvas's paint events."""
    renders, paints = [], []
    real_draw, real_paint = p.chart.draw, p.chart.paintEvent
    def draw():
        renders.append("paint" if paints and paints[-1] == "open" else "call")
        real_draw()
    def paint(event):
        paints.append("open")
        real_paint(event)
        paints[-1] = "done"
    p.chart.draw, p.chart.paintEvent = draw, paint
    return renders, paints


def test_a_shown_figure_renders_once_when_painted_and_a_hidden_one_at_once(win):
    hidden, shown = qp.Panel(win, 0, 0, 300, 200), qp.Panel(win, 0, 250, 300, 200)
    shown.wdi.show()
    settle()
    for p in (hidden, shown):
        p.renders, p.paints = watched(p)
        p.line, = p.ax.plot([0, 1], [0, 1], color="red")
    for colour in ("red", "green", "blue"):
        for p in (hidden, shown):
            p.line.set_color(colour)
            p.show()
    # Not on screen: each call renders its picture into the buffer at once.
    assert hidden.renders == ["call"] * 3 and hidden.paints == []
    assert shown.renders == []
    settle()
    # On screen: the last picture only, rendered inside the one paint that
    # shows it, and no second paint of the same picture.
    assert shown.renders == ["paint"] and shown.paints == ["done"]
    for p in (hidden, shown):
        pixels = np.asarray(p.chart.buffer_rgba())[:, :, :3].reshape(-1, 3)
        assert (pixels == (0, 0, 255)).all(axis=1).any() and not (pixels == (255, 0, 0)).all(axis=1).any()
    # A render asked for directly stands for the pending one.
    shown.line.set_color("red")
    shown.show()
    shown.chart.draw()
    settle()
    assert shown.renders == ["paint", "call"]


def test_a_figure_that_fails_to_render_in_a_paint_is_reported_and_the_next_one_shows(win, hook_errors):
    p = qp.Panel(win, 0, 0, 300, 200)
    p.wdi.show()
    settle()
    text = p.ax.text(0.5, 0.5, "x")
    text.draw = lambda renderer: 1 / 0
    p.show()
    settle()
    assert [type(e) for e in hook_errors] == [ZeroDivisionError]
    text.remove()
    p.ax.set_facecolor("blue")
    p.show()
    settle()
    assert len(hook_errors) == 1
    assert (np.asarray(p.chart.buffer_rgba())[100, 150, :3] == (0, 0, 255)).all()
