"""The painted switch: what it draws, what a press sends, how it scales."""
import pytest
from PyQt5.QtCore import QPoint, Qt
from PyQt5.QtGui import QColor
from PyQt5.QtTest import QTest

import zuvo.zuvoQTControlls as zu

ON, OFF, KNOB = "#004466", "#aaddee", "#00aa00"


@pytest.fixture
def switch(win):
    """The designer's switch, its parameter text as generated scripts pass it."""
    s = zu.ZuSwitch(win, 10, 20, 80, 36, '#004466', '#aaddee')
    sent = []
    s.addCallBackSingle(sent.append)
    s.sent = sent
    return s


def colours(widget, *points):
    img = widget.grab().toImage()
    return [img.pixelColor(x, y).name() for x, y in points]


def knob_span(widget, y, knob=KNOB):
    """The first and last columns of row y nearer the knob's colour than the
    track's (the edges are antialiased)."""
    img = widget.grab().toImage()
    track = QColor(widget.cf1 if widget.state else widget.cf2)

    def near(c, ref):
        return sum(abs(a - b) for a, b in zip(c.getRgb()[:3], ref.getRgb()[:3]))
    cols = [x for x in range(img.width())
            if near(img.pixelColor(x, y), QColor(knob)) < near(img.pixelColor(x, y), track)]
    return cols[0], cols[-1]


def test_off_then_on_then_off(switch):
    assert switch.state is False and (switch.cf1, switch.cf2, switch.cf3) == (ON, OFF, KNOB)
    assert switch.geometry().getRect() == (10, 20, 80, 36) and not switch.isVisible()
    # off: knob (3, 2, 32, 32) on the off track; the track's corners stay clear
    assert colours(switch, (2, 18), (4, 18), (19, 3), (19, 32), (33, 18), (36, 18), (60, 18), (19, 1)) == \
        [OFF, KNOB, KNOB, KNOB, KNOB, OFF, OFF, OFF]
    assert switch.grab().toImage().pixelColor(0, 0).alpha() == 0
    assert knob_span(switch, 18) == (3, 34)
    QTest.mouseClick(switch, Qt.LeftButton)
    assert switch.sent == [0] and switch.state is True
    # on: knob (44, 2, 32, 32) on the on track
    assert colours(switch, (43, 18), (45, 18), (60, 3), (74, 18), (77, 18), (19, 18)) == \
        [ON, KNOB, KNOB, KNOB, ON, ON]
    assert knob_span(switch, 18) == (44, 75)
    QTest.mouseClick(switch, Qt.LeftButton)
    assert switch.sent == [0, 1] and switch.state is False and colours(switch, (60, 18)) == [OFF]


@pytest.mark.parametrize("button, pos", [(Qt.RightButton, None), (Qt.MiddleButton, None),
                                         (Qt.LeftButton, (0, 0)), (Qt.LeftButton, (79, 35))])
def test_any_button_and_the_clear_corners_toggle(switch, button, pos):
    args = () if pos is None else (Qt.NoModifier, QPoint(*pos))
    QTest.mouseClick(switch, button, *args)
    assert switch.sent == [0] and switch.state is True


def test_double_click_toggles_twice(switch):
    # a person's double click: a click, then the double-click event, which
    # the base widget hands to the press handler
    QTest.mouseClick(switch, Qt.LeftButton)
    QTest.mouseDClick(switch, Qt.LeftButton)
    assert switch.sent == [0, 1] and switch.state is False


def test_state_and_colours_are_read_at_each_paint(switch):
    switch.state = True
    switch.cf3 = "#ff0000"
    assert colours(switch, (60, 18), (19, 18)) == ["#ff0000", ON] and switch.sent == []


def test_consumers_in_order_and_registered_twice(win):
    s = zu.ZuSwitch(win, 0, 0, 80, 36)
    seen = []
    s.addCallBackSingle(lambda v: seen.append(("a", v, s.state)))
    s.addCallBackSingle(lambda v: seen.append(("b", v)))
    s.addCallBackSingle(lambda v: seen.append(("b", v)))
    QTest.mouseClick(s, Qt.LeftButton)
    assert seen == [("a", 0, True), ("b", 0), ("b", 0)]
    assert (s.cf1, s.cf2, s.cf3) == ("#cccccc", "#aaaaaa", "#00aa00")


@pytest.mark.parametrize("size, off, on", [
    ((81, 37), (3, 35), (44, 76)),       # radii round down, knob 33 wide
    ((30, 36), (3, 29), (0, 25)),        # on-knob from x -6, cut at the left edge
])
def test_odd_and_narrow_sizes(win, size, on, off):
    s = zu.ZuSwitch(win, 0, 0, *size)
    y = size[1] // 2
    assert knob_span(s, y) == off
    s.state = True
    assert knob_span(s, y) == on


def test_resize_scales_the_construction_geometry(switch):
    switch.resize(2, 2)
    assert switch.geometry().getRect() == (20, 40, 160, 72) and (switch.x0, switch.w) == (10, 80)
    assert knob_span(switch, 36) == (3, 70)          # a 68 x 68 knob
    switch.state = True
    assert knob_span(switch, 36) == (88, 155)
    switch.resize(1, 1)
    assert switch.geometry().getRect() == (10, 20, 80, 36)
    half = zu.ZuSwitch(switch.parent(), 0, 0, 81, 36)
    half.resize(0.5, 0.5)
    assert half.width() == 40 and half.height() == 18


@pytest.mark.parametrize("args, kind", [((0, 0, "a", 36), TypeError), ((0, 0, 80, 70000), ValueError),
                                        ((0, 0, 80, None), TypeError)])
def test_refused_geometry_makes_no_widget(win, args, kind):
    children = len(win.children())
    with pytest.raises(kind):
        zu.ZuSwitch(win, *args)
    assert len(win.children()) == children
    with pytest.raises(TypeError, match="^ZuSwitch.__init__: parent must be a Qt widget or None, got 'abc'$"):
        zu.ZuSwitch("abc", 0, 0, 80, 36)


def test_a_switch_without_parent_is_its_own_window(qapp):
    s = zu.ZuSwitch(None, 0, 0, 80, 36)
    assert s.parent() is None and s.geometry().getRect() == (0, 0, 80, 36) and not s.isVisible()


def test_a_raising_consumer_and_a_bad_colour_are_reported(switch, hook_errors):
    def bad(v):
        raise ValueError("consumer")
    switch.addCallBackSingle(bad)
    switch.addCallBackSingle(switch.sent.append)
    QTest.mouseClick(switch, Qt.LeftButton)
    # the consumers after the raising one miss that press only
    assert [str(e) for e in hook_errors] == ["consumer"] and switch.sent == [0] and switch.state is True
    switch.cf1 = object()
    assert colours(switch, (60, 18)) == ["#000000"] and len(hook_errors) == 2
    assert isinstance(hook_errors[1], TypeError)
    switch.cf1 = "#123456"
    assert colours(switch, (60, 18), (19, 18)) == [KNOB, "#123456"]
    # Qt's own handlers would dereference a null event
    switch.mousePressEvent(None)
    switch.paintEvent(None)
    assert [str(e) for e in hook_errors[2:]] == ["ZuSwitch.mousePressEvent: event must be a QMouseEvent, got None",
                                                 "ZuSwitch.paintEvent: event must be a QPaintEvent, got None"]
    assert switch.state is True and switch.sent == [0]
