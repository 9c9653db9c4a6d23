"""The figure panel the Qt matplotlib displays stand on: a figure of the
scaled pixel size, its canvas filling a zero-margin container, resize from
the construction geometry, the press handler on the canvas."""
import matplotlib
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


@pytest.mark.parametrize("win_arg, error", [("main", TypeError), (object(), TypeError)])
def test_a_parent_that_is_no_widget_is_refused(qapp, win_arg, error):
    with pytest.raises(error, match="win"):
        qp.Panel(win_arg, 0, 0, 100, 100)
