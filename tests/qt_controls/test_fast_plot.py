"""The Qt Charts line plot: its layout, data ports and automatic ranges,
colour presets, buttons (clicked with QTest) and a worker's updates."""
import threading

import numpy as np
import pytest
from PyQt5.QtCore import Qt
from PyQt5.QtTest import QTest

import zuvo.zuvoQTControlls as zu
from tests.helpers import delivered

BUTTONS = ("but1", "but2", "but5", "but3", "but4", "but6")   # top to bottom, then "#"


def spots(plot):
    return [(getattr(plot, b).text(), getattr(plot, b).x(), getattr(plot, b).y()) for b in BUTTONS]


def points(plot):
    return [(p.x(), p.y()) for p in plot.dataLine.pointsVector()]


def ranges(plot):
    return (plot.X.min(), plot.X.max()), (plot.Y.min(), plot.Y.max())


def colours(plot):
    pen = plot.dataLine.pen()
    return (plot.ct.backgroundBrush().color().name(), plot.X.gridLineColor().name(), plot.X.labelsColor().name(),
            None if pen.brush().gradient() else pen.color().name())


def test_layout_and_resize_from_the_stored_geometry(win):
    plot = zu.ZuPlotFast(win, 10, 20, 400, 200)
    assert plot.wdi.geometry().getRect() == (10, 20, 400, 200) and plot.wdi.styleSheet() == "background-color : #003355; "
    assert spots(plot) == [("▲", 374, 48), ("▼", 374, 70), ("↺", 374, 100), ("◄", 374, 130), ("►", 374, 152),
                           ("#", 22, 32)]
    assert all(getattr(plot, b).size().width() == 20 == getattr(plot, b).size().height() for b in BUTTONS)
    assert (plot.st, plot.fx, plot.fy, plot.dataLine.count()) == (0, 1, 1, 0)
    assert plot.but1.styleSheet() == "background-color :#003355; color:#ffffff"
    assert plot.cv.styleSheet() == "background-color :#003355"
    plot.resize(2, 1)
    assert plot.wdi.geometry().getRect() == (20, 20, 800, 200)
    assert spots(plot)[0] == ("▲", 784, 48) and spots(plot)[-1] == ("#", 32, 32)
    assert (plot.x0, plot.y0, plot.w, plot.h) == (10, 20, 400, 200)
    plot.resize(1, 1)
    assert spots(plot)[0] == ("▲", 374, 48) and plot.wdi.geometry().getRect() == (10, 20, 400, 200)
    # int() truncates toward zero: 50.5 - 72 is -21.
    low = zu.ZuPlotFast(win, 10, 0, 400, 101)
    assert [y for _, _, y in spots(low)] == [-21, 0, 30, 60, 82, 12]


def test_the_generated_line_and_initial_data(win):
    plot = zu.ZuPlotFast(win, 0, 270, 700, 210, 0, 0, 0, 0, 0, 0, 0)
    assert plot.dataLine.count() == 0 and (plot.t1, plot.t2, plot.x1, plot.x2) == (0, 0, 0, 0)
    plot = zu.ZuPlotFast(win, 10, 20, 400, 200, xarray=[0, 1, 2], yarray=[5, 7, 6])
    assert points(plot) == [(0, 5), (1, 7), (2, 6)] and ranges(plot) == ((0, 2), (5, 7))
    assert plot.t == [0, 1, 2] and plot.x == [5, 7, 6]
    assert zu.ZuPlotFast(win, 10, 20, 400, 200, xarray=[0, 1, 2]).dataLine.count() == 0


def test_updates_and_automatic_ranges(win):
    plot = zu.ZuPlotFast(win, 10, 20, 400, 200)
    plot.setValue2DX(0.5, [3, -1, 2])
    assert points(plot) == [(0, 3), (0.5, -1), (1, 2)] and ranges(plot) == ((0, 1), (-1, 3))
    x = np.column_stack([np.arange(100.0), -np.ones(100)])
    plot.setValue2D(np.arange(200) * 2.0, x)
    assert plot.dataLine.count() == 100 and ranges(plot) == ((0, 198), (0, 99))
    # Every sample of a second of sound is one point.
    wave = np.sin(np.arange(44100) * 0.01)
    plot.setValue2DX(1 / 44100, wave)
    assert plot.dataLine.count() == 44100 and plot.dataLine.at(44099).y() == wave[-1]
    assert plot.dataLine.at(44099).x() == 44099 / 44100
    plot.setValue2D([0, 1], np.array([0.25, 0.25]))
    assert ranges(plot)[1] == (0.25, 0.25)


def test_fixed_limits_hold_and_equal_limits_wait_for_data(win):
    plot = zu.ZuPlotFast(win, 10, 20, 400, 200)
    plot.setXlim(0, 10)
    plot.setYlim(-1, 1)
    plot.setValue2DX(1, np.arange(50.0))
    assert ranges(plot) == ((0, 10), (-1, 1))
    plot.setXlim(5, 5)
    assert ranges(plot)[0] == (0, 10) and (plot.t1, plot.t2) == (5, 5)
    plot.setValue2DX(1, np.arange(50.0))
    assert ranges(plot) == ((0, 49), (-1, 1))


@pytest.mark.parametrize("t, x", [
    ([], np.array([])),                          # nothing to range over
    (np.arange(3.0), np.zeros((3, 0))),
    ([0, 1], np.array([1.0, 2.0, 3.0])),         # t shorter than x
    ([0, 1], np.array([1.0, np.nan])),
    ([0, 1], "ab"),
    ([0, 1], np.zeros((2, 2, 2))),
])
def test_refused_updates_leave_the_curve_and_axes(win, t, x):
    plot = zu.ZuPlotFast(win, 10, 20, 400, 200)
    plot.setValue2D([0, 1, 2], np.array([3.0, 1.0, 2.0]))
    before = points(plot), ranges(plot)
    with pytest.raises((ValueError, TypeError)):
        plot.setValue2D(t, x)
    assert (points(plot), ranges(plot)) == before


def test_a_refused_construction_leaves_no_widget(win):
    children = len(win.children())
    for kwargs in ({"yarray": []}, {"xlow": float("nan")}, {"st": "a"}):
        with pytest.raises((ValueError, TypeError)):
            zu.ZuPlotFast(win, 10, 20, 400, 200, **kwargs)
    assert len(win.children()) == children


@pytest.mark.parametrize("st, stored, expected", [
    (0, 0, ("#003355", "#005577", "#ffffff", "#00ff00")),
    (1, 1, ("#333333", "#777777", "#ffffff", "#00aaff")),
    (2, 2, ("#ffffcc", "#777755", "#000000", "#aa0000")),
    (3, 3, ("#ffffff", "#777777", "#000000", "#0000aa")),
    (5, 5, ("#333333", "#777777", "#ffffff", None)),
    (6, 4, ("#003355", "#005577", "#ffffff", None)),
    (100, 4, ("#003355", "#005577", "#ffffff", None)),
    (-1, -1, ("#003355", "#888888", "#ffffff", "#00ff00")),
])
def test_presets(win, st, stored, expected):
    plot = zu.ZuPlotFast(win, 10, 20, 400, 200, st)
    assert plot.st == stored and colours(plot) == expected


def test_gradient_pen_follows_the_stored_preset_and_width(win):
    plot = zu.ZuPlotFast(win, 10, 20, 400, 200, 5)
    stops = [(s, c.name()) for s, c in plot.aaa.stops()]
    assert stops == [(0.0, "#00ff00"), (0.35, "#ffff00"), (0.7, "#ff00ff"), (1.0, "#ff0000")]
    plot.setStyle(3)
    assert colours(plot) == ("#ffffff", "#777777", "#000000", None)
    plot.resize(2, 2)
    plot.setGradient()
    assert plot.aaa.finalStop().x() == 400 and plot.dataLine.pen().width() == 2
    plot.setLineColor("#123456", 3)
    assert plot.dataLine.pen().color().name() == "#123456" and plot.dataLine.pen().width() == 3
    plot.st = 8
    plot.setLineColor("#654321", 2)
    assert plot.dataLine.pen().color().name() == "#123456"


def test_buttons_zoom_about_zero_reset_and_cycle_presets(win):
    plot = zu.ZuPlotFast(win, 10, 20, 400, 200)
    plot.setXlim(0, 10)
    plot.setYlim(2, 4)
    click = lambda b: QTest.mouseClick(getattr(plot, b), Qt.LeftButton)
    click("but3")
    assert ranges(plot)[0] == (0, 8)
    click("but3")
    assert ranges(plot)[0] == pytest.approx((0, 6.4))
    click("but1")
    assert ranges(plot)[1] == pytest.approx((1.6, 3.2))
    click("but2")
    assert ranges(plot)[1] == pytest.approx((2, 4))
    plot.setXlim(0, 100)
    click("but3")
    assert ranges(plot)[0] == pytest.approx((0, 100 * 0.8 ** 3))
    click("but5")
    assert ranges(plot) == ((0, 100), (2, 4)) and (plot.fx, plot.fy) == (1, 1)
    plot.setfontSize(14)
    seen = []
    for _ in range(6):
        click("but6")
        seen.append(plot.st)
    assert seen == [1, 2, 3, 4, 5, 0] and colours(plot)[0] == "#003355"
    assert plot.X.labelsFont().pointSize() == 14


def test_appearance_setters(win):
    plot = zu.ZuPlotFast(win, 10, 20, 400, 200)
    plot.X.setGridLineVisible(False)
    plot.setGridColor("#112233")
    plot.setLabelColor("#445566")
    plot.setbgColor("#778899")
    assert plot.X.isGridLineVisible() and plot.Y.gridLineColor().name() == "#112233"
    assert plot.Y.labelsColor().name() == "#445566" and plot.ct.backgroundBrush().color().name() == "#778899"
    assert plot.cv.styleSheet() == "background-color :#003355"
    with pytest.raises(ValueError):
        plot.setbgColor("no colour")


def test_a_raising_button_handler_reaches_the_hook(win, hook_errors):
    plot = zu.ZuPlotFast(win, 10, 20, 400, 200)
    plot.t1 = "a"
    QTest.mouseClick(plot.but3, Qt.LeftButton)
    assert len(hook_errors) == 1
    QTest.mouseClick(plot.but1, Qt.LeftButton)
    assert len(hook_errors) == 1 and plot.fy == 0.8


def test_a_worker_updates_through_the_gui_thread(win):
    plot = zu.ZuPlotFast(win, 10, 20, 400, 200)
    worker = threading.Thread(target=lambda: [plot.setValue2DX(1, np.arange(float(n))) for n in (3, 4, 5)])
    worker.start()
    worker.join(timeout=30)
    assert plot.dataLine.count() == 0
    assert delivered(win)
    assert plot.dataLine.count() == 5


def test_points_reach_any_other_series_as_a_list(win):
    class Series:
        def replace(self, pts):
            self.got = [(p.x(), p.y()) for p in pts]

    plot = zu.ZuPlotFast(win, 10, 20, 400, 200)
    plot.dataLine = Series()
    plot.setValue2D([1, 2], np.array([3.0, 4.0]))
    assert plot.dataLine.got == [(1, 3), (2, 4)]
