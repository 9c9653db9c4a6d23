"""The spin box and the dial: construction, style texts, what keys, typing,
arrow clicks and dial drags report, and numbers Qt's int setters refuse."""
import math

import pytest
from PyQt5.QtCore import QEvent, QPoint, Qt
from PyQt5.QtGui import QMouseEvent
from PyQt5.QtTest import QTest
from PyQt5.QtWidgets import QApplication

import zuvo.zuvoQTControlls as zu

SPIN = "'#ccffcc','#000000',20,5,0,100,12"
KNOB = "'#004466','#222222','#888888','0,100',0,100,20,12"


def args(text):
    return eval("(" + text + ",)")


def recorder(control):
    seen = []
    control.addCallBackSingle(seen.append)
    return seen


def dial_point(dial, value):
    """Where a dial without wrapping shows `value`: 300 degrees from the
    lower left (the minimum) clockwise to the lower right."""
    a = math.radians(240 - 300 * (value - dial.minimum()) / (dial.maximum() - dial.minimum()))
    r = min(dial.width(), dial.height()) / 2 - 10
    c = dial.rect().center()
    return QPoint(round(c.x() + r * math.cos(a)), round(c.y() - r * math.sin(a)))


def mouse(widget, kind, pos, buttons):
    QApplication.sendEvent(widget, QMouseEvent(kind, pos, Qt.LeftButton, buttons, Qt.NoModifier))


def test_spin_box_designer_text_defaults_and_resize(win):
    s = zu.ZuSpinBox(win, 10, 50, 120, 32, *args(SPIN))
    assert list(vars(s)) == ["x0", "y0", "w", "h", "bg", "callBack1", "ax"]
    assert s.ax.geometry().getRect() == (10, 50, 120, 32) and s.getValueSingle() == 20
    assert (s.ax.minimum(), s.ax.maximum(), s.ax.singleStep()) == (0, 100, 5)
    assert s.ax.alignment() == Qt.AlignCenter and s.ax.font().pointSize() == 12
    assert s.ax.styleSheet() == "QSpinBox{ background-color : #ccffcc; color: #000000; }"
    d = zu.ZuSpinBox(win, 10, 20, 120, 32, rx=1.5, ry=0.5)
    assert d.ax.geometry().getRect() == (15, 10, 180, 16) and (d.x0, d.y0, d.w, d.h) == (15, 10, 180, 16)
    assert (d.getValueSingle(), d.ax.singleStep(), d.ax.maximum(), d.ax.font().pointSize()) == (2, 1, 10, 11)
    assert not hasattr(d, "value")
    d.resize(2, 0.5)
    d.setStyleSheet("")
    d.resize(1, 1)
    assert d.ax.geometry().getRect() == (15, 10, 180, 16) and d.ax.font().pointSize() == 11
    assert d.ax.styleSheet() == "" and d.getValueSingle() == 2


def test_knob_designer_text_defaults_and_resize(win):
    k = zu.ZuKnob(win, 0, 0, 120, 120, *args(KNOB))
    assert list(vars(k)) == ["x0", "y0", "w", "h", "bg", "callBack1", "ax"]
    assert k.ax.geometry().getRect() == (0, 0, 120, 120) and k.ax.notchesVisible()
    assert (k.ax.minimum(), k.ax.maximum(), k.getValueSingle()) == (0, 100, 20)
    assert k.ax.styleSheet() == "QDial{background-color: #004466;}" and k.bg == "#004466"
    over = zu.ZuKnob(win, 10, 20, 120, 32, val=150, rx=1.5, ry=0.5)
    assert over.getValueSingle() == 100 and over.ax.geometry().getRect() == (15, 10, 180, 16)
    over.resize(0.5, 0.5)
    assert over.ax.geometry().getRect() == (7, 5, 90, 8)
    over.resize(1, 1)
    assert over.ax.geometry().getRect() == (15, 10, 180, 16) and over.ax.styleSheet() == "QDial{background-color: #004466;}"


def test_spin_box_keys_arrows_and_typing(win):
    s = zu.ZuSpinBox(win, 0, 0, 120, 32, *args(SPIN))
    s.ax.show()
    seen = recorder(s)
    QTest.keyClick(s.ax, Qt.Key_Up)
    QTest.keyClick(s.ax, Qt.Key_Up)
    QTest.keyClick(s.ax, Qt.Key_Down)
    assert seen == [25, 30, 25]
    # The up arrow button, at the right end's upper half.
    QTest.mouseClick(s.ax, Qt.LeftButton, pos=QPoint(s.ax.width() - 6, 6))
    assert seen[-1] == 30 and s.getValueSingle() == 30
    seen.clear()
    s.ax.selectAll()
    QTest.keyClicks(s.ax, "47")
    assert seen == [4, 47] and s.value == 47
    QTest.keyClick(s.ax, Qt.Key_PageUp)
    assert seen[-1] == 97


def test_dial_drag_reports_on_the_way(win):
    k = zu.ZuKnob(win, 0, 0, 200, 200, val=10)
    k.ax.show()
    shown = []
    k.addCallBackSingle(lambda v: shown.append(k.getValueSingle()))
    seen = recorder(k)
    mouse(k.ax, QEvent.MouseButtonPress, dial_point(k.ax, 10), Qt.LeftButton)
    for v in range(15, 61, 5):
        mouse(k.ax, QEvent.MouseMove, dial_point(k.ax, v), Qt.LeftButton)
    mouse(k.ax, QEvent.MouseButtonRelease, dial_point(k.ax, 60), Qt.NoButton)
    assert len(seen) >= 8 and seen == shown == sorted(seen) and 55 <= seen[-1] <= 65
    assert seen[-1] == k.getValueSingle() == k.value
    QTest.keyClick(k.ax, Qt.Key_Up)
    assert seen[-1] == k.getValueSingle() == seen[-2] + 1


@pytest.mark.parametrize("make", [lambda w: zu.ZuSpinBox(w, 0, 0, 120, 32, val=20, mhigh=100),
                                  lambda w: zu.ZuKnob(w, 0, 0, 120, 120, val=20)])
def test_setter_notifies_on_a_real_change_only(win, make):
    c = make(win)
    order = []
    c.addCallBackSingle(lambda v: order.append(("a", v)))
    c.addCallBackSingle(lambda v: order.append(("b", v)))
    c.addCallBackSingle(lambda v: order.append(("b", v)))
    c.setValueSingle(30)
    assert order == [("a", 30), ("b", 30), ("b", 30)] and c.value == 30
    c.setValueSingle(30)
    c.setValueSingle(29.7)
    assert len(order) == 3
    c.setValueSingle(500)
    assert order[3:] == [("a", 100), ("b", 100), ("b", 100)]
    c.setValueSingle(100)
    c.setValueSingle(math.inf)
    assert len(order) == 6
    c.setValueSingle(40.5)  # halves away from zero
    assert order[-1] == ("b", 41) and type(c.getValueSingle()) is int


@pytest.mark.parametrize("cls", [zu.ZuSpinBox, zu.ZuKnob])
def test_bad_input_is_refused_and_the_control_keeps_working(win, hook_errors, cls):
    c = cls(win, 0, 0, 120, 120, mlow=0, mhigh=100, val=40)
    seen = recorder(c)
    for bad, kind in (("5", TypeError), (None, TypeError), (math.nan, ValueError)):
        with pytest.raises(kind):
            c.setValueSingle(bad)
    assert c.getValueSingle() == 40 and seen == []
    before = len(win.children())
    for kw, kind in (({"val": "1"}, TypeError), ({"mlow": math.inf}, ValueError), ({"mhigh": "9"}, TypeError)):
        with pytest.raises(kind):
            cls(win, 0, 0, 120, 120, **kw)
    assert len(win.children()) == before
    # Equal bounds: one value, which every set and key lands on.
    one = cls(win, 0, 0, 120, 120, mlow=7, mhigh=7, val=0)
    got = recorder(one)
    one.setValueSingle(3)
    QTest.keyClick(one.ax, Qt.Key_Up)
    assert one.getValueSingle() == 7 and got == []
    # A consumer that raises ends that report only.
    c.callBack1.insert(0, lambda v: 1 / 0)
    c.setValueSingle(45)
    assert isinstance(hook_errors[-1], ZeroDivisionError) and seen == [] and c.getValueSingle() == 45
    c.callBack1.pop(0)
    c.setValueSingle(46)
    assert seen == [46]


def test_spin_box_step_and_font_checks(win):
    s = zu.ZuSpinBox(win, 0, 0, 120, 32, step=0.5, mlow=0, mhigh=10)
    assert s.ax.singleStep() == 1
    assert zu.ZuSpinBox(win, 0, 0, 120, 32, step=2.6).ax.singleStep() == 3
    before = len(win.children())
    for kw, kind in (({"fsize": 0}, ValueError), ({"fsize": 12.5}, TypeError), ({"step": "5"}, TypeError),
                     ({"step": math.nan}, ValueError), ({"step": math.inf}, ValueError)):
        with pytest.raises(kind, match=rf"^ZuSpinBox\.__init__: {next(iter(kw))} must be "):
            zu.ZuSpinBox(win, 0, 0, 120, 32, **kw)
    assert len(win.children()) == before
