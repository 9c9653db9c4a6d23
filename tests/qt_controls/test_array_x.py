"""The stacked-curve display, read from the label's grab(): guide lines,
curves filled down to the baseline, the move per update, the fields (typed
with QTest), reset and resize."""
import numpy as np
import pytest
from PyQt5.QtCore import Qt
from PyQt5.QtTest import QTest

import zuvo.zuvoQTControlls as zu

BG = (0, 51, 85)


def pixel(arr, x, y):
    return arr.ax.grab().toImage().pixelColor(x, y).getRgb()[:3]


def type_into(field, text):
    field.clear()
    QTest.keyClicks(field, text)
    QTest.keyClick(field, Qt.Key_Return)


def fields(arr):
    return [getattr(arr, f"t{k}").text() for k in range(1, 8)]


@pytest.fixture
def arr(win):
    # 400 x 400: baseline 392; fx 0.04 and fy 250 with the default spans.
    return zu.ZuArrayX(win, 10, 20, 400, 400)


def test_the_generated_line_and_the_layout(win, arr):
    made = zu.ZuArrayX(win, 20, 70, 1000, 400, dx=1, dy=4, xlow=0, xhigh=2500, ylow=0, yhigh=1)
    assert fields(made) == ["x1=0", "x2=2500", "y1=0", "y2=1", "cst=0", "dx=1", "dy=4"]
    assert fields(arr) == ["x1=0", "x2=10000", "y1=0", "y2=0.4", "cst=0", "dx=1", "dy=3"]
    assert arr.but.text() == "重置" and arr.but.geometry().getRect() == (20, 30, 60, 20)
    assert arr.t7.geometry().getRect() == (20, 205, 60, 20)
    # Guide lines every 3 rows from the baseline up, each a pixel further right.
    assert pixel(arr, 0, 0) == BG
    assert pixel(arr, 200, 392) != BG and pixel(arr, 200, 389) != BG and pixel(arr, 200, 390) == BG
    assert pixel(arr, 40, 272) == BG and pixel(arr, 50, 272) != BG   # line 40 starts at x 45


def test_a_curve_covers_what_lies_behind_it_and_moves_back(arr):
    arr.setValue2D(np.array([0, 5000, 10000, 20000]), np.array([0.2, 0.2, 0.2]))
    assert pixel(arr, 100, 342) != BG                     # the curve at 392 - 250 * 0.2
    assert pixel(arr, 100, 370) == BG                     # filled down to the baseline, guide lines covered
    arr.setValue2D([0, 10000], np.zeros((2, 3)))          # column 0: a curve on the baseline
    assert pixel(arr, 101, 339) != BG and pixel(arr, 101, 342) == BG


def test_gradient_curves(win):
    arr = zu.ZuArrayX(win, 10, 20, 400, 400, cst=1)
    arr.setValue2D([0, 5000, 10000], np.array([0.4, 0.4, 0.4]))   # top at 292: red
    r, g, b = pixel(arr, 100, 292)
    assert r > 100 and g < 60
    arr.setValue2D([0, 5000, 10000], np.array([0.02, 0.02, 0.02]))  # near the baseline: cyan
    r, g, b = pixel(arr, 100, 387)
    assert g > 100 and b > 100 and r < 60


def test_fields_take_numbers_and_keep_the_rest(arr, hook_errors):
    type_into(arr.t2, "x2=5000")
    type_into(arr.t7, "dy=abc")
    type_into(arr.t5, "cst=1.5")
    assert (arr.xhigh, arr.dy, arr.cst) == (5000.0, 3, 0) and arr.t7.text() == "dy=abc" and not hook_errors
    type_into(arr.t7, "dy=5")
    assert pixel(arr, 200, 389) != BG                     # painted lines keep their spacing
    QTest.mouseClick(arr.but, Qt.LeftButton)
    assert pixel(arr, 200, 389) == BG and pixel(arr, 200, 387) != BG
    assert fields(arr)[6] == "dy=5" and arr.xhigh == 5000.0


def test_spans_of_nothing_and_empty_curves_raise_nothing(arr, hook_errors):
    arr.setValue2D([0, 5000], np.array([]))
    type_into(arr.t1, "x1=10000")
    arr.setValue2D([0, 5000], np.array([0.2, 0.2]))
    assert not hook_errors
    for t, x in (([], np.array([])), ([0.0], np.ones(2)), ([0, 1], "ab")):
        with pytest.raises((ValueError, TypeError)):
            arr.setValue2D(t, x)


def test_after_resize_updates_draw_in_the_new_size(arr):
    arr.resize(2, 2)
    assert arr.ax.geometry().getRect() == (20, 40, 800, 800)
    assert arr.but.geometry().getRect() == (30, 50, 60, 20) and arr.t3.geometry().getRect() == (30, 125, 60, 20)
    assert (arr.canvas.width(), arr.canvas.height()) == (800, 800) and (arr.w, arr.h) == (400, 400)
    arr.setValue2D([0, 5000, 10000], np.array([0.2, 0.2, 0.2]))   # baseline 792, fy 500
    assert pixel(arr, 100, 692) != BG and pixel(arr, 100, 750) == BG
