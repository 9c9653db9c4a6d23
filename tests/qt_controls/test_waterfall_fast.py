"""The Qt Charts waterfall: layers in rotation, their shifts, the amplitude
buttons (clicked with QTest), the layout, and refused frames."""
import numpy as np
import pytest
from PyQt5.QtCore import Qt
from PyQt5.QtTest import QTest

import zuvo.zuvoQTControlls as zu


def layer(fall, i):
    return [(p.x(), p.y()) for p in fall.arrayLine[i].pointsVector()]


def test_defaults(win):
    fall = zu.ZuWaterFallFast(win, 10, 20, 400, 300)
    assert (fall.X.min(), fall.X.max(), fall.Y.min(), fall.Y.max()) == (0, 10000, 0, 1.6)
    assert (fall.M, fall.N, fall.kkk, fall.fy, fall.dx) == (80, 512, 0, 1, 25)
    assert fall.dy == pytest.approx(0.8 * 1.6 / 80) and len(fall.arrayLine) == 100
    assert layer(fall, 80) == [(2000, pytest.approx(1.28))] * 512
    assert fall.arrayLine[81].count() == 0 and fall.cv.styleSheet() == "background-color :#003355"
    assert [(b.text(), b.x(), b.y(), b.width()) for b in (fall.but3, fall.but1, fall.but2)] == [
        ("#", 374, 110, 20), ("▲", 374, 138, 20), ("▼", 374, 160, 20)]
    fall.resize(1.5, 2)
    fall.resize(1.5, 2)
    assert fall.wdi.geometry().getRect() == (15, 40, 600, 600)
    assert [(b.x(), b.y()) for b in (fall.but3, fall.but1, fall.but2)] == [(579, 280), (579, 308), (579, 330)]
    assert zu.ZuWaterFallFast(win, 10, 0, 400, 301).but1.y() == 118


@pytest.mark.parametrize("M, kept", [(99, 99), (100, 98), (500, 98), (1, 1)])
def test_layer_count(win, M, kept):
    assert zu.ZuWaterFallFast(win, 10, 20, 400, 300, M=M).M == kept


def test_frames_rotate_through_the_layers(win):
    fall = zu.ZuWaterFallFast(win, 10, 20, 400, 300, M=3, xhigh=30, yhigh=1)   # dx 2, dy 0.8 * 4 / 3
    t = np.array([0.0, 1.0, 2.0, 99.0])
    for k in range(5):
        fall.setValue2D(t, np.full(3, float(k)))
    dy = 0.8 * 4 / 3
    assert layer(fall, 0) == [(0, 4), (1, 4), (2, 4)]   # the fifth frame, unshifted
    assert layer(fall, 2) == [(4, pytest.approx(2 + 2 * dy)), (5, pytest.approx(2 + 2 * dy)),
                              (6, pytest.approx(2 + 2 * dy))]
    assert fall.kkk == 1 and fall.N == 3
    QTest.mouseClick(fall.but1, Qt.LeftButton)
    QTest.mouseClick(fall.but1, Qt.LeftButton)
    fall.setValue2DX(0.5, np.column_stack([np.ones(4), np.zeros(4)]))
    assert [p[0] for p in layer(fall, 1)] == [2, 2.5, 3, 3.5]
    assert layer(fall, 1)[0][1] == pytest.approx(1.5625 + dy)
    assert layer(fall, 2)[0][1] == pytest.approx(2 + 2 * dy)   # drawn before, kept
    QTest.mouseClick(fall.but3, Qt.LeftButton)
    assert (fall.fy, fall.kkk) == (1, 0) and layer(fall, 3) == [(6, pytest.approx(3 * dy))] * 4


@pytest.mark.parametrize("t, x", [([0.0], np.zeros(2)), ([0, 1], [1, "a"]), ([0, 1], np.zeros((2, 2, 2)))])
def test_a_refused_frame_changes_nothing(win, t, x):
    fall = zu.ZuWaterFallFast(win, 10, 20, 400, 300, M=2)
    fall.setValue2D([0, 1], np.array([1.0, 2.0]))
    with pytest.raises((ValueError, TypeError)):
        fall.setValue2D(t, x)
    assert (fall.kkk, fall.N, fall.arrayLine[1].count()) == (1, 2, 512)


def test_refused_construction(win):
    children = len(win.children())
    # yhigh is shown four times over and dx steps the layers by dx * xhigh / M:
    # both must stay finite, refused as the constructor's own
    for kwargs in ({"M": 0}, {"M": 2.5}, {"cb1": "nothing"}, {"yhigh": 1e308}, {"dx": 1e305}):
        with pytest.raises((ValueError, TypeError), match=r"^ZuWaterFallFast\.__init__: "):
            zu.ZuWaterFallFast(win, 10, 20, 400, 300, **kwargs)
    assert len(win.children()) == children


def test_limits_and_colours(win):
    fall = zu.ZuWaterFallFast(win, 10, 20, 400, 300)
    fall.setXlim(5, 5)
    assert (fall.t1, fall.t2, fall.X.max()) == (5, 5, 10000)
    fall.setYlim(-1, 2)
    fall.setchartColor("#111111", "#222222", "#333333")
    assert (fall.Y.min(), fall.Y.max()) == (-1, 2) and fall.cv.styleSheet() == "background-color :#111111"
    assert fall.X.gridLineColor().name() == "#222222" and fall.Y.labelsColor().name() == "#333333"
    assert fall.arrayLine[0].pen().brush().gradient().stops()[1][1].name() == "#ffff00"
