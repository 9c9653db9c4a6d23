"""ZuButton, ZuGButton and ZuIcon: every click sends the fixed value `v` to
the consumers in registration order; styles are built byte for byte;
resize scales from the construction geometry."""
import numpy as np
import pytest
from PyQt5.QtCore import Qt
from PyQt5.QtTest import QTest
from PyQt5.QtWidgets import QPushButton

import zuvo.zuvoQTControlls as zu

PLAIN = "background-color : #xx; color: #yy;  padding: 5px; "
DOWN = ("color: rgb(255, 255, 255);background-color: qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
        "stop:0 #00aacc, stop:1 #eeee00); color: #000000;border-radius: 12px; border: 1px groove gray;"
        "border-style: outset;")
ACROSS = DOWN.replace("x2:0, y2:1", "x2:1, y2:0")


def generated(win, line):
    """A control made as a generated Qt script makes it."""
    import zuvo.zuvoAppendPath as mPath
    return eval(line, {"zu": zu, "win": win, "mPath": mPath})


def click(button, times=1):
    button.ax.show()
    for _ in range(times):
        QTest.mouseClick(button.ax, Qt.LeftButton)


def test_designer_texts_build_the_documented_buttons(win):
    b = generated(win, "zu.ZuButton(win,20,50,100,40,'#00aacc','#eeee00','Button',12,101)")
    assert list(vars(b)) == ["x0", "y0", "w", "h", "bg", "fg", "v", "data", "callBack", "ax"]
    assert b.ax.styleSheet() == PLAIN.replace("#xx", "#00aacc").replace("#yy", "#eeee00")
    assert (b.ax.text(), b.ax.font().pointSize(), b.v, b.ax.geometry().getRect()) == ("Button", 12, 101,
                                                                                      (20, 50, 100, 40))
    g = generated(win, "zu.ZuGButton(win,20,50,100,40,'#00aacc','#eeee00','#000000',12,'GButton1',12,101)")
    assert list(vars(g)) == ["x0", "y0", "w", "h", "bg", "bg1", "fg", "v", "data", "callBack", "ax"]
    assert (g.ax.styleSheet(), g.ax.text(), g.ax.font().pointSize()) == (DOWN, "GButton1", 12)
    i = generated(win, "zu.ZuIcon(win,20,50,60,60,mPath.getZUVOPath()+'/imgs/a1.png',400)")
    assert list(vars(i)) == ["x0", "y0", "w", "h", "v", "callBack", "ax"]
    assert not i.ax.icon().isNull() and i.ax.iconSize().width() == 60 and i.v == 400
    assert (i.ax.text(), i.ax.styleSheet(), i.ax.font().pointSize()) == ("", "", 11)
    got = []
    for control in (b, g, i):
        control.addCallBackSingle(got.append)
        click(control)
    assert got == [101, 101, 400]


def test_defaults_and_gradient_directions(win):
    b = zu.ZuButton(win, 0, 0, 100, 40)
    assert b.ax.styleSheet() == PLAIN.replace("#xx", "#006644").replace("#yy", "#ffffff")
    assert (b.ax.text(), b.ax.font().pointSize(), b.v) == ("Button", 11, 101)
    base = dict(cb1="#00aacc", cb2="#eeee00", cf="#000000", R=12)
    for st, style in [(0, DOWN), (1, ACROSS), (1.0, ACROSS), (0.0, DOWN), (True, ACROSS)]:
        assert zu.ZuGButton(win, 0, 0, 100, 40, st=st, **base).ax.styleSheet() == style
    d = zu.ZuGButton(win, 0, 0, 100, 40, R=2.5)
    assert d.ax.styleSheet().endswith("border-radius: 2.5px; border: 1px groove gray;border-style: outset;")
    assert "stop:0 #00aacc, stop:1 #eeee00); color: #000000;" in d.ax.styleSheet()
    # An empty file name: an empty button that still sends its value.
    i = zu.ZuIcon(win, 0, 0, 60, 60)
    got = []
    i.addCallBackSingle(got.append)
    click(i)
    assert i.ax.icon().isNull() and got == [101]


@pytest.mark.parametrize("make", [
    lambda win: zu.ZuButton(win, 0, 0, 100, 40),
    lambda win: zu.ZuGButton(win, 0, 0, 100, 40),
    lambda win: zu.ZuIcon(win, 0, 0, 60, 60)])
def test_clicks_send_v_to_every_consumer_in_order(win, make):
    button = make(win)
    click(button)  # no consumer: nothing happens
    got = []
    first, second = (lambda v: got.append(("a", v))), (lambda v: got.append(("b", v)))
    for consumer in (first, second, first):
        button.addCallBackSingle(consumer)
    click(button)
    assert got == [("a", 101), ("b", 101), ("a", 101)]
    token = ["start"]
    button.v = token
    click(button)
    button.setInner()
    assert [v for _, v in got[3:]] == [token] * 6 and got[3][1] is token


def test_a_consumer_added_or_raising_during_a_click(win, hook_errors):
    b = zu.ZuButton(win, 0, 0, 100, 40)
    got = []
    b.addCallBackSingle(lambda v: b.addCallBackSingle(got.append))
    click(b)
    assert got == []  # first called at the next click
    click(b)
    assert got == [101]
    b.callBack.insert(0, lambda v: 1 / 0)
    click(b)
    assert [type(e) for e in hook_errors] == [ZeroDivisionError] and got == [101]
    b.callBack.pop(0)
    click(b)
    assert got == [101] * 3  # the two consumers added so far


def test_refused_arguments_leave_no_button(win):
    before = len(win.findChildren(QPushButton))
    for make, kind, message in [
            (lambda: zu.ZuGButton(win, 0, 0, 100, 40, st=2), ValueError,
             r"^ZuGButton\.__init__: st must be 0 \(vertical\) or 1 \(horizontal\), got 2$"),
            (lambda: zu.ZuGButton(win, 0, 0, 100, 40, st="1"), ValueError, "st must be"),
            # an array is equal to 0 in no single way
            (lambda: zu.ZuGButton(win, 0, 0, 100, 40, st=np.zeros(2)), ValueError,
             r"^ZuGButton\.__init__: st must be 0 \(vertical\) or 1 \(horizontal\), got array\(\[0\., 0\.\]\)$"),
            (lambda: zu.ZuButton(win, 0, 0, 100, 40, txt=5), TypeError, "txt must be a text"),
            (lambda: zu.ZuButton(win, 0, 0, 100, 40, fSize=12.5), TypeError, "fSize must be an integer"),
            (lambda: zu.ZuGButton(win, 0, 0, 100, 40, fSize=-3), ValueError, "fSize must be a font size"),
            (lambda: zu.ZuIcon(win, 0, 0, 60, 60, None), TypeError, "filename must be a text"),
            (lambda: zu.ZuButton("win", 0, 0, 100, 40), TypeError, "win must be a Qt widget")]:
        with pytest.raises(kind, match=message):
            make()
    assert len(win.findChildren(QPushButton)) == before


@pytest.mark.parametrize("make", [
    lambda win, **kw: zu.ZuButton(win, 15, 20, 100, 40, **kw),
    lambda win, **kw: zu.ZuGButton(win, 15, 20, 100, 40, **kw),
    lambda win, **kw: zu.ZuIcon(win, 15, 20, 100, 40, **kw)])
def test_resize_scales_from_the_construction_geometry(win, make):
    button = make(win)
    style, font, icon = button.ax.styleSheet(), button.ax.font().pointSize(), button.ax.iconSize()
    button.resize(2, 0.5)
    assert button.ax.geometry().getRect() == (30, 10, 200, 20)
    button.resize(2, 0.5)
    assert button.ax.geometry().getRect() == (30, 10, 200, 20)
    button.resize(1, 1)
    assert button.ax.geometry().getRect() == (15, 20, 100, 40)
    assert (button.ax.styleSheet(), button.ax.font().pointSize(), button.ax.iconSize()) == (style, font, icon)
    scaled = make(win, rx=1.5)
    assert scaled.x0 == 22
    scaled.resize(2, 2)
    assert scaled.ax.geometry().x() == 44


def test_setStyleSheet_replaces_the_whole_style(win):
    g = zu.ZuGButton(win, 0, 0, 100, 40, fSize=14)
    g.setStyleSheet("background-color: #123456;")
    assert g.ax.styleSheet() == "background-color: #123456;"
    assert (g.bg, g.bg1, g.ax.font().pointSize()) == ("#00aacc", "#eeee00", 14)
