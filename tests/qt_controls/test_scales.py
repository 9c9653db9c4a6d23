"""Scroll-bar scales and sliders: construction, style texts, what drags,
keys and the setter report, and numbers Qt's int setters would refuse."""
import math
import threading

import numpy as np
import pytest
from PyQt5.QtCore import QEvent, QPoint, Qt
from PyQt5.QtGui import QMouseEvent
from PyQt5.QtTest import QTest
from PyQt5.QtWidgets import QApplication, QStyle, QStyleOptionSlider

import zuvo.zuvoQTControlls as zu
from tests.helpers import delivered

SP16 = " " * 16
H_SCALE = SP16.join([
    "QScrollBar:horizontal{border:0px solid #FFFFFF;padding-left:20px;padding-right:20px;;}",
    "QScrollBar::handle:horizontal{background:#xx;min-width:15; border:1px solid #999999;}",
    "QScrollBar::sub-line:horizontal{width:20px;subcontrol-position:left;}",
    "QScrollBar::add-line:horizontal{width:20px;subcontrol-position:right;}",
    "QScrollBar::add-page:horizontal{background:#yy;}",
    "QScrollBar::sub-page:horizontal{background:#zz;}"])
V_SCALE = SP16.join([
    "QScrollBar:vertical{border:0px solid #FFFFFF;padding-top:20px;padding-bottom:20px;}",
    "QScrollBar::handle:vertical{background:#xx;min-height:15; border:1px solid #999999;}",
    "QScrollBar::sub-line:vertical{height:20px;subcontrol-position:top;}",
    "QScrollBar::add-line:vertical{height:20px;subcontrol-position:bottom;}",
    "QScrollBar::add-page:vertical{background:#yy;}",
    "QScrollBar::sub-page:vertical{background:#zz;}"])
H_SLIDER = ("QSlider::groove:horizontal{ height: 8px; background: #xx;}          QSlider::handle:horizontal{ "
            "border-radius: 10px; width: 12px; margin: -5px -1px; background: #yy; }          "
            "QSlider::sub-page:horizontal{height: 8px; background: #zz}")
V_SLIDER = ("QSlider::groove:vertical{ width: 8px; top: 5px; bottom: 5px; background: #xx;}          "
            "QSlider::handle:vertical{ border-radius: 10; height:  12; margin: -1px -5px; background: #yy; }          "
            "QSlider::sub-page:vertical{background: #zz}")


def fill(template, xx, yy, zz):
    return template.replace("#xx", xx).replace("#yy", yy).replace("#zz", zz)


def handle_centre(bar):
    """Where the handle is drawn, as the widget's style computes it."""
    opt = QStyleOptionSlider()
    opt.initFrom(bar)
    opt.orientation, opt.minimum, opt.maximum = bar.orientation(), bar.minimum(), bar.maximum()
    opt.sliderPosition = opt.sliderValue = bar.value()
    opt.singleStep, opt.pageStep = bar.singleStep(), bar.pageStep()
    opt.upsideDown = bar.orientation() == Qt.Vertical and not bar.invertedAppearance() and not bar.inherits(
        "QScrollBar")
    if bar.inherits("QScrollBar"):
        rect = bar.style().subControlRect(QStyle.CC_ScrollBar, opt, QStyle.SC_ScrollBarSlider, bar)
    else:
        rect = bar.style().subControlRect(QStyle.CC_Slider, opt, QStyle.SC_SliderHandle, bar)
    return rect.center()


def mouse(widget, kind, pos, buttons):
    QApplication.sendEvent(widget, QMouseEvent(kind, pos, Qt.LeftButton, buttons, Qt.NoModifier))


def drag(widget, start, dx, dy, steps=10):
    """A person's drag: press, move in steps with the button held, release."""
    widget.show()
    mouse(widget, QEvent.MouseButtonPress, start, Qt.LeftButton)
    for i in range(1, steps + 1):
        mouse(widget, QEvent.MouseMove, start + QPoint(dx * i // steps, dy * i // steps), Qt.LeftButton)
    mouse(widget, QEvent.MouseButtonRelease, start + QPoint(dx, dy), Qt.NoButton)


def recorder(control):
    seen = []
    control.addCallBackSingle(seen.append)
    return seen


def test_hscale_defaults_style_and_resize(win):
    s = zu.ZuHScale(win, 10, 20, 200, 50)
    assert list(vars(s)) == ["x0", "y0", "w", "h", "cb1", "cb2", "cb3", "callBack1", "ax"]
    assert s.ax.geometry().getRect() == (10, 20, 200, 50) and s.ax.orientation() == Qt.Horizontal
    assert (s.ax.minimum(), s.ax.maximum(), s.ax.value(), s.ax.singleStep()) == (0, 100, 10, 1)
    assert s.getValueSingle() == 10 and not hasattr(s, "value")
    css = fill(H_SCALE, "#004400", "#aaaaaa", "#008800")
    assert s.hsliderCss() == css == s.ax.styleSheet()
    s.resize(2, 0.5)
    assert s.ax.geometry().getRect() == (20, 10, 400, 25) and (s.x0, s.y0, s.w, s.h) == (10, 20, 200, 50)
    s.setStyleSheet("QScrollBar{}")
    s.resize(1, 1)
    assert s.ax.geometry().getRect() == (10, 20, 200, 50) and s.ax.styleSheet() == "QScrollBar{}"
    assert s.hsliderCss() == css and s.getValueSingle() == 10
    # Sequential filling: a handle colour that is itself a placeholder.
    assert zu.ZuHScale(win, 0, 0, 200, 50, "#zz", "#123456").ax.styleSheet() == fill(H_SCALE, "#123456", "#aaaaaa",
                                                                                      "#123456")


def test_vscale_inverts_every_value_crossing_its_ports(win):
    s = zu.ZuVScale(win, 10, 21, 201, 51, "#002266", "#000000", 0, 100, 30, 11, 1.5, 0.5)
    assert list(vars(s)) == ["x0", "y0", "w", "h", "cb1", "cb2", "cb3", "callBack1", "v2", "v1", "ax"]
    assert s.ax.geometry().getRect() == (15, 10, 301, 25) and s.ax.orientation() == Qt.Vertical
    assert s.vsliderCss() == fill(V_SCALE, "#002266", "#000000", "#aaaaaa") == s.ax.styleSheet()
    assert s.ax.value() == 70 and s.getValueSingle() == 30 and s.value == 70
    seen = recorder(s)
    s.setValueSingle(150)
    assert s.ax.value() == 0 and seen == [100]
    s.setValueSingle(100)
    assert seen == [100]
    s.ax.setValue(100)
    assert seen == [100, 0]


@pytest.mark.parametrize("cls, code_size, text, value, style", [
    (zu.ZuHScale, (200, 50), "'#002266','#000000',0,100,50,11", 50, fill(H_SCALE, "#002266", "#aaaaaa", "#000000")),
    (zu.ZuVScale, (50, 200), "'#002266','#000000',0,100,50,11", 50, fill(V_SCALE, "#002266", "#000000", "#aaaaaa")),
    (zu.ZuHSlider, (260, 30), "'#444444','#880000','#008822',8,20,0,100,20", 20,
     fill(H_SLIDER, "#444444", "#880000", "#008822")),
    (zu.ZuVSlider, (30, 260), "'#444444','#880000','#008822',8,20,0,100,20", 20,
     fill(V_SLIDER, "#008822", "#880000", "#444444")),
])
def test_designer_texts(win, cls, code_size, text, value, style):
    c = cls(win, 40, 30, *code_size, *eval("(" + text + ",)"))
    assert c.ax.geometry().getRect() == (40, 30, *code_size) and c.getValueSingle() == value
    assert c.ax.styleSheet() == style and c.ax.singleStep() == 1


def test_slider_defaults_style_and_resize(win):
    s = zu.ZuHSlider(win, 10, 5, 260, 30, rx=1.5, ry=0.5)
    assert list(vars(s)) == ["x0", "y0", "w", "h", "cb1", "cb2", "cb3", "callBack1", "ax"]
    assert s.ax.geometry().getRect() == (15, 2, 390, 15) and s.ax.orientation() == Qt.Horizontal
    assert (s.cb1, s.cb2, s.cb3) == ("#444444", "#880000", "#008800") and s.getValueSingle() == 10
    assert s.hsliderCss() == s.ax.styleSheet() == fill(H_SLIDER, "#444444", "#880000", "#008800")
    v = zu.ZuVSlider(win, 0, 0, 30, 260)
    assert v.vsliderCss() == v.ax.styleSheet() == fill(V_SLIDER, "#008800", "#880000", "#444444")
    assert v.ax.orientation() == Qt.Vertical and not hasattr(v, "value")
    s.resize(2, 2)
    assert s.ax.geometry().getRect() == (30, 4, 780, 30)
    s.setStyleSheet("")
    s.resize(1, 1)
    assert s.ax.geometry().getRect() == (15, 2, 390, 15) and s.ax.styleSheet() == ""


# Dragging the handle towards the high end: the consumers get every value
# on the way, each the value the control shows at that moment.
@pytest.mark.parametrize("cls, size, move", [
    (zu.ZuHScale, (300, 40), (150, 0)), (zu.ZuVScale, (40, 300), (0, -150)),
    (zu.ZuHSlider, (300, 30), (150, 0)), (zu.ZuVSlider, (30, 300), (0, -150)),
])
def test_a_drag_reports_every_value_on_the_way(win, cls, size, move):
    c = cls(win, 0, 0, *size)
    shown = []
    c.addCallBackSingle(lambda v: shown.append(c.getValueSingle()))
    seen = recorder(c)
    drag(c.ax, handle_centre(c.ax), *move)
    assert len(seen) >= 5 and seen == shown and seen == sorted(seen) and seen[0] > 10
    assert all(isinstance(v, int) for v in seen) and seen[-1] == c.getValueSingle()


# Qt gives every scroll bar inverted key controls (Left adds on a
# horizontal one), which the scale leaves as Qt sets them.
@pytest.mark.parametrize("cls, up, down", [
    (zu.ZuHScale, Qt.Key_Left, Qt.Key_Right), (zu.ZuVScale, Qt.Key_Up, Qt.Key_Down),
    (zu.ZuHSlider, Qt.Key_Right, Qt.Key_Left), (zu.ZuVSlider, Qt.Key_Up, Qt.Key_Down),
])
def test_keys_step_by_a_hundredth_of_the_span(win, cls, up, down):
    c = cls(win, 0, 0, 200, 200, mlow=0, mhigh=1000, val=500)
    seen = recorder(c)
    QTest.keyClick(c.ax, up)
    QTest.keyClick(c.ax, up)
    QTest.keyClick(c.ax, down)
    assert seen == [510, 520, 510] and c.getValueSingle() == 510


@pytest.mark.parametrize("cls", [zu.ZuHScale, zu.ZuVScale, zu.ZuHSlider, zu.ZuVSlider])
def test_setter_notifies_on_a_real_change_only(win, cls):
    c = cls(win, 0, 0, 200, 200)
    order = []
    c.addCallBackSingle(lambda v: order.append(("a", v)))
    c.addCallBackSingle(lambda v: order.append(("b", v)))
    c.setValueSingle(30)
    assert order == [("a", 30), ("b", 30)] and c.getValueSingle() == 30
    c.setValueSingle(30)
    c.setValueSingle(30.2)  # an entry's float: the same whole value
    assert len(order) == 2
    c.setValueSingle(150)
    c.setValueSingle(100)
    assert order[2:] == [("a", 100), ("b", 100)]
    c.setValueSingle(np.float64(41.6))  # a knob's or an entry's float, converted
    assert order[4:] == [("a", 42), ("b", 42)] and type(c.getValueSingle()) is int


@pytest.mark.parametrize("cls", [zu.ZuHScale, zu.ZuVScale, zu.ZuHSlider, zu.ZuVSlider])
def test_fractional_and_equal_bounds(win, cls):
    c = cls(win, 0, 0, 200, 200, mlow=0.4, mhigh=50.2, val=20.5)
    assert (c.ax.minimum(), c.ax.maximum(), c.ax.singleStep()) == (0, 50, 1) and c.getValueSingle() == 21
    # Equal bounds: a bar with one value, which every set lands on.
    one = cls(win, 0, 0, 200, 200, mlow=5, mhigh=5, val=3)
    seen = recorder(one)
    assert one.getValueSingle() == 5 and one.ax.singleStep() == 1
    one.setValueSingle(80)
    QTest.keyClick(one.ax, Qt.Key_Up)
    assert one.getValueSingle() == 5 and seen == []
    big = cls(win, 0, 0, 200, 200, mlow=-1000, mhigh=1000, val=0)
    assert big.ax.singleStep() == 20
    big.setValueSingle(1e300)
    assert big.getValueSingle() == 1000
    big.setValueSingle(-math.inf)
    assert big.getValueSingle() == -1000


@pytest.mark.parametrize("cls", [zu.ZuHScale, zu.ZuVScale, zu.ZuHSlider, zu.ZuVSlider])
@pytest.mark.parametrize("bad, kind", [("7", TypeError), (None, TypeError), (math.nan, ValueError),
                                       (1 + 2j, TypeError)])
def test_bad_values_are_refused_and_the_control_keeps_working(win, cls, bad, kind):
    c = cls(win, 0, 0, 200, 200, mlow=0, mhigh=100, val=40)
    seen = recorder(c)
    with pytest.raises(kind):
        c.setValueSingle(bad)
    assert c.getValueSingle() == 40 and seen == []
    c.setValueSingle(60)
    assert seen == [60]
    before = len(win.children())
    for kw in ({"val": bad}, {"mlow": bad}, {"mhigh": bad}):
        with pytest.raises(kind):
            cls(win, 0, 0, 200, 200, **kw)
    with pytest.raises(ValueError):
        cls(win, 0, 0, 200, 200, mhigh=math.inf)
    with pytest.raises(ValueError):
        cls(win, 0, 0, 200, 200, mlow=-2 ** 40)
    assert len(win.children()) == before


def test_consumer_order_errors_and_nesting(win, hook_errors):
    s = zu.ZuHSlider(win, 0, 0, 200, 30)
    seen = []
    s.addCallBackSingle(lambda v: seen.append(("a", v)) or (v == 30 and s.setValueSingle(35)))
    s.addCallBackSingle(lambda v: seen.append(("b", v)))
    s.addCallBackSingle(lambda v: s.addCallBackSingle(lambda w: seen.append(("late", w))) if v == 50 else None)
    s.setValueSingle(30)
    # The inner set is reported in full; the outer one then passes the new
    # value on to its remaining consumers.
    assert seen == [("a", 30), ("a", 35), ("b", 35), ("b", 35)] and s.value == 35
    seen.clear()
    s.setValueSingle(50)
    assert seen == [("a", 50), ("b", 50)]
    s.setValueSingle(51)
    assert seen[2:] == [("a", 51), ("b", 51), ("late", 51)]
    v = zu.ZuVScale(win, 0, 0, 40, 200)
    got = []
    v.addCallBackSingle(lambda x: 1 / 0)
    v.addCallBackSingle(got.append)
    v.setValueSingle(70)
    assert isinstance(hook_errors[-1], ZeroDivisionError) and got == [] and v.getValueSingle() == 70
    v.callBack1.pop(0)
    QTest.keyClick(v.ax, Qt.Key_Up)
    assert got == [71]


# A worker feeding the input port: it never waits, the consumers run on the
# GUI thread, and the newest value is the one that stays.
@pytest.mark.parametrize("make, last", [
    (lambda w: zu.ZuVScale(w, 0, 0, 40, 200), 99), (lambda w: zu.ZuHSlider(w, 0, 0, 200, 30), 99),
    (lambda w: zu.ZuSpinBox(w, 0, 0, 120, 32, mhigh=100), 99), (lambda w: zu.ZuKnob(w, 0, 0, 120, 120), 99),
    (lambda w: zu.ZuRadioBut(w, 0, 0, 100, 120), 3), (lambda w: zu.ZuCheckButton(w, 0, 0, 100, 120), 3),
])
def test_a_worker_hands_its_values_to_the_gui_thread(win, make, last):
    c = make(win)
    threads = []
    c.addCallBackSingle(lambda v: threads.append(threading.get_ident()))
    feeder = threading.Thread(target=lambda: [c.setValueSingle(i % (last + 1)) for i in range(1000 * (last + 1))])
    feeder.start()
    feeder.join(timeout=30)
    assert not feeder.is_alive()
    assert delivered(win)
    assert c.getValueSingle() == last and set(threads) <= {threading.get_ident()} and len(threads) <= 2
