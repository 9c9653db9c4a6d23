"""The gradient knob: where its dot is drawn, how a drag turns it, what a
release reports, and the input it refuses."""
import pytest
from PyQt5.QtCore import QEvent, QPoint, Qt
from PyQt5.QtGui import QMouseEvent
from PyQt5.QtTest import QTest
from PyQt5.QtWidgets import QApplication

import zuvo.zuvoQTControlls as zu

from .test_painted import blob

DOT = "#ee0000"


@pytest.fixture
def knob(win):
    k = zu.ZuGKnob(win, 10, 20, 120, 120, '#00aadd', '#004466', '#000000', '#ee0000', '0,100', 0, 100, 20, 12)
    k.show()
    k.sent = []
    k.addCallBackSingle(k.sent.append)
    return k


def move(widget, x, y, button=Qt.LeftButton):
    """The mouse moved with a button held, as a person drags: QTest's own
    move carries no button, and without mouse tracking Qt drops it."""
    QApplication.sendEvent(widget, QMouseEvent(QEvent.MouseMove, QPoint(x, y), button, button, Qt.NoModifier))


def drag(widget, *points, button=Qt.LeftButton):
    QTest.mousePress(widget, button, Qt.NoModifier, QPoint(*points[0]))
    for p in points[1:]:
        move(widget, *p, button=button)
    QTest.mouseRelease(widget, button, Qt.NoModifier, QPoint(*points[-1]))


@pytest.mark.parametrize("v, rect", [(0, (26, 81, 12, 12)), (50, (54, 15, 12, 12)), (75, (90, 39, 12, 12)),
                                     (100, (81, 81, 12, 12))])
def test_the_dot_stands_where_the_value_puts_it(knob, v, rect):
    knob.setValueSingle(v)
    x, y, w, h = rect
    assert blob(knob, DOT) == (x, y, x + w - 1, y + h - 1)
    assert knob.sent == [] and knob.v == v and type(knob.v) is int


def test_a_drag_maps_the_mouse_and_the_release_reports_once(knob):
    QTest.mousePress(knob, Qt.LeftButton, Qt.NoModifier, QPoint(60, 60))
    assert knob.state is True and knob.v == 20  # a press alone turns nothing
    expected = [((60, 0), 50.01690715063475), ((0, 60), 16.666666666666664), ((120, 60), 83.36714763460282),
                ((119, 119), 99.97463927404789), ((60, 119), 99.97463927404789), ((1, 119), 99.97463927404789),
                ((60, 60), 16.666666666666664)]
    for (x, y), v in expected:
        move(knob, x, y)
        assert knob.v == pytest.approx(v, abs=1e-12), (x, y)
    move(knob, 60, 0)
    assert blob(knob, DOT) == (54, 15, 65, 26)  # repainted at once, without the event loop
    assert knob.sent == []
    QTest.mouseRelease(knob, Qt.LeftButton, Qt.NoModifier, QPoint(60, 0))
    assert knob.sent == [pytest.approx(50.0169, abs=1e-4)] and knob.state is False
    move(knob, 0, 60)  # no button held: nothing turns
    assert knob.v == pytest.approx(50.0169, abs=1e-4)


def test_every_drag_turns_the_knob_with_any_button_and_a_double_click_does_no_harm(knob):
    drag(knob, (60, 60), (60, 0))
    drag(knob, (60, 60), (0, 60), button=Qt.RightButton)
    drag(knob, (60, 60), (120, 60), button=Qt.MiddleButton)
    assert knob.sent == pytest.approx([50.0169, 16.6667, 83.3671], abs=1e-4)
    # a person's double click: a click, then the double-click press and its
    # release; the base widget hands the double-click event to the press
    # handler
    QTest.mouseClick(knob, Qt.LeftButton, Qt.NoModifier, QPoint(60, 60))
    QTest.mouseDClick(knob, Qt.LeftButton, Qt.NoModifier, QPoint(60, 60))
    QTest.mouseRelease(knob, Qt.LeftButton, Qt.NoModifier, QPoint(60, 60))
    assert knob.state is False and knob.v == pytest.approx(83.3671, abs=1e-4)
    assert knob.sent[3:] == [knob.v, knob.v]
    drag(knob, (60, 60), (60, 0))
    assert knob.v == pytest.approx(50.0169, abs=1e-4) and knob.sent[-1] == knob.v


def test_consumers_get_the_value_read_for_each_and_a_raising_one_leaves_the_knob_working(knob, hook_errors):
    seen = []
    knob.addCallBackSingle(lambda v: (seen.append(v), knob.setValueSingle(75)))
    knob.addCallBackSingle(seen.append)

    def bad(v):
        raise ValueError("consumer")
    knob.addCallBackSingle(bad)
    knob.addCallBackSingle(seen.append)
    drag(knob, (60, 60), (0, 60))
    assert [str(e) for e in hook_errors] == ["consumer"]
    assert knob.sent == [pytest.approx(16.6667, abs=1e-4)] and seen == [knob.sent[0], 75]
    assert knob.state is False and blob(knob, "#ee0000") == (90, 39, 101, 50)
    knob.mousePressEvent(None)
    assert str(hook_errors[1]) == "ZuGKnob.mousePressEvent: event must be a QMouseEvent, got None"


def test_the_drawing_and_the_mouse_keep_the_construction_size(knob):
    knob.resize(2, 1)
    assert knob.geometry().getRect() == (20, 20, 240, 240)
    knob.setValueSingle(50)
    assert blob(knob, DOT) == (54, 15, 65, 26)
    drag(knob, (60, 60), (0, 60))
    assert knob.v == pytest.approx(16.6667, abs=1e-4)


@pytest.mark.parametrize("args, kind, text", [
    ((0, 0), ZeroDivisionError, "mlow and mhigh must differ, got 0 for both"),
    ((5, 5.0), ZeroDivisionError, "mlow and mhigh must differ, got 5 for both"),
    (("0", 100), TypeError, "mlow must be a real number, got '0'"),
    ((0, float("inf")), ValueError, "mhigh must be a finite number, got inf"),
])
def test_bounds_that_cannot_be_drawn_are_refused_before_a_widget_exists(win, args, kind, text):
    children = len(win.children())
    with pytest.raises(kind, match=f"^ZuGKnob.__init__: {text}$"):
        zu.ZuGKnob(win, 0, 0, 120, 120, mlow=args[0], mhigh=args[1])
    assert len(win.children()) == children


def test_a_bad_value_is_refused_and_bad_attributes_never_break_a_paint(knob, hook_errors):
    with pytest.raises(TypeError, match=r"^ZuGKnob.setValueSingle: v must be a real number, got '5'$"):
        knob.setValueSingle("5")
    assert knob.v == 20
    knob.vmax = knob.vmin  # set by a script: the dot is left out, the rest drawn
    assert blob(knob, DOT) is None and blob(knob, "#004466", 60) is not None
    knob.vmax = 100
    knob.v = float("nan")
    assert blob(knob, DOT) is None
    knob.setValueSingle(0)
    assert blob(knob, DOT) == (26, 81, 37, 92) and hook_errors == []


@pytest.mark.parametrize("v", [1e16, -1e300, 1.7e308])
def test_any_finite_value_has_a_place_on_the_circle(win, knob, v):
    knob.setValueSingle(v)
    x0, y0, x1, y1 = blob(knob, DOT)
    assert abs(((x0 + x1) / 2 - 60) ** 2 + ((y0 + y1) / 2 - 60) ** 2 - 39 ** 2) < 200 and knob.v == v
    far = zu.ZuGKnob(win, 0, 0, 120, 120, mlow=-1e308, mhigh=7e307, val=1e308)  # v - mlow beyond a double
    far.show()
    knob.setValueSingle(100 * 20 / 17)  # the same share of the plain range
    assert blob(far, DOT) == blob(knob, DOT)


@pytest.mark.parametrize("v", [float("nan"), float("inf"), -float("inf")])
def test_values_with_no_place_are_refused(win, knob, v):
    with pytest.raises(ValueError, match=f"^ZuGKnob.setValueSingle: v must be a finite number, got {v}$"):
        knob.setValueSingle(v)
    assert knob.v == 20
    with pytest.raises(ValueError, match=f"^ZuGKnob.__init__: val must be a finite number, got {v}$"):
        zu.ZuGKnob(win, 0, 0, 120, 120, val=v)


def test_a_side_set_beyond_the_screen_is_reported_not_drawn(knob, hook_errors):
    knob.w = 10 ** 12
    knob.grab()
    QTest.mousePress(knob, Qt.LeftButton, Qt.NoModifier, QPoint(60, 60))
    move(knob, 60, 0)
    QTest.mouseRelease(knob, Qt.LeftButton, Qt.NoModifier, QPoint(60, 0))
    assert [str(e) for e in hook_errors] == [f"ZuGKnob.{handler}: w must be at most 32767, got 1000000000000"
                                             for handler in ("paintEvent", "mouseMoveEvent")]
    assert knob.v == 20 and knob.sent == [20]
    knob.w = 120
    knob.setValueSingle(50)
    assert blob(knob, DOT) == (54, 15, 65, 26)
