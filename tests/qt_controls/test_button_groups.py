"""Columns and rows of push buttons: their rectangles, styles and clicks."""
import pytest
from PyQt5.QtCore import Qt
from PyQt5.QtTest import QTest

import zuvo.zuvoQTControlls as zu


def rects(group):
    return [b.geometry().getRect() for b in group.ax]


def click(button):
    QTest.mouseClick(button, Qt.LeftButton)


def test_column_defaults(win):
    g = zu.ZuVButtonGroup(win, 0, 0, 100, 100)
    assert [b.text() for b in g.ax] == g.l1 == ["A", "B", "C", "D"] and g.M == 4 and g.data == "A,B,C,D"
    assert rects(g) == [(0, 0, 100, 24), (0, 25, 100, 24), (0, 50, 100, 24), (0, 75, 100, 24)]
    assert {b.font().pointSize() for b in g.ax} == {11}
    assert {b.styleSheet() for b in g.ax} == {"background-color : #003355; color: #ffffff; padding: 5px; "}
    assert list(vars(g)) == ["x0", "y0", "w", "h", "bg", "fg", "data", "val", "callBack", "l1", "M", "ax"]
    assert not any(b.isVisible() or b.isCheckable() for b in g.ax)


@pytest.mark.parametrize("cls, params, at, cells", [
    (zu.ZuVButtonGroup, ('#008800', '#ffffff', 'start,stop,file', 12, 0), (10, 20, 100, 100),
     [(10, 20, 100, 32), (10, 53, 100, 32), (10, 86, 100, 32)]),
    (zu.ZuHButtonGroup, ('#003355', '#ffffff', 'start,stop,file', 12, 0), (0, 0, 240, 36),
     [(2, 2, 78, 32), (82, 2, 78, 32), (162, 2, 78, 32)]),
])
def test_designer_texts(win, cls, params, at, cells):
    g = cls(win, *at, *params)
    assert [b.text() for b in g.ax] == ["start", "stop", "file"] and rects(g) == cells
    assert {b.font().pointSize() for b in g.ax} == {12} and g.bg == params[0]
    sent = []
    g.addCallBackSingle(sent.append)
    for b in g.ax:
        click(b)
    assert sent == [0, 1, 2]


def test_row_style_order_clicks_and_resize(win):
    g = zu.ZuHButtonGroup(win, 0, 0, 240, 36, '#003355', '#ffffff', 'start,stop,file', 12, 100)
    assert {b.styleSheet() for b in g.ax} == {"background-color : #003355; color: #ffffff; padding: 5px;"}
    assert list(vars(g))[4:8] == ["bg", "fg", "val", "data"]
    seen = []
    g.addCallBackSingle(lambda v: seen.append(("a", v)))
    g.addCallBackSingle(lambda v: seen.append(("b", v)))
    g.addCallBackSingle(lambda v: seen.append(("b", v)))
    click(g.ax[1])
    assert seen == [("a", 101), ("b", 101), ("b", 101)]
    g.resize(0.5, 1)
    assert rects(g) == [(2, 2, 38, 32), (42, 2, 38, 32), (82, 2, 38, 32)] and g.w == 240
    g.setStyleSheet("")
    g.resize(2, 2)
    g.resize(2, 2)
    assert rects(g) == [(2, 2, 158, 68), (162, 2, 158, 68), (322, 2, 158, 68)]
    assert {b.styleSheet() for b in g.ax} == {""} and {b.font().pointSize() for b in g.ax} == {12}
    g.resize(1, 1)
    assert rects(g) == [(2, 2, 78, 32), (82, 2, 78, 32), (162, 2, 78, 32)]


def test_scaled_construction(win):
    g = zu.ZuVButtonGroup(win, 10, 21, 100, 100, rx=2, ry=0.5)
    assert (g.x0, g.y0, g.w, g.h) == (20, 10, 200, 50) and rects(g)[1] == (20, 22, 200, 11)


@pytest.mark.parametrize("txt, labels", [
    ("", [""]), ("A,,B", ["A", "", "B"]), ("x, y", ["x", " y"]), ("one", ["one"]),
])
def test_item_texts(win, txt, labels):
    g = zu.ZuHButtonGroup(win, 0, 0, 300, 40, txt=txt, val=5)
    assert g.l1 == labels == [b.text() for b in g.ax] and g.M == len(labels)
    sent = []
    g.addCallBackSingle(sent.append)
    click(g.ax[-1])
    assert sent == [5 + len(labels) - 1]


def test_every_button_of_a_long_list_reports(win):
    g = zu.ZuVButtonGroup(win, 0, 0, 100, 600, txt=",".join(str(i) for i in range(15)), val=0.5)
    sent = []
    g.addCallBackSingle(sent.append)
    for k in (0, 12, 13, 14):
        click(g.ax[k])
    g.onChanged(20)
    assert sent == [0.5, 12.5, 13.5, 14.5, 20.5]


def test_no_consumers_and_a_raising_one(win, hook_errors):
    g = zu.ZuHButtonGroup(win, 0, 0, 240, 36)
    click(g.ax[0])
    sent = []

    def bad(v):
        raise RuntimeError(f"consumer {v}")
    g.addCallBackSingle(bad)
    g.addCallBackSingle(sent.append)
    click(g.ax[2])
    # the consumers after the raising one miss that click only
    assert [str(e) for e in hook_errors] == ["consumer 2"] and sent == []
    g.callBack.remove(bad)
    click(g.ax[3])
    assert sent == [3] and len(hook_errors) == 1


@pytest.mark.parametrize("kw, kind, message", [
    ({"txt": None}, TypeError, "txt must be a comma-separated text, got None"),
    ({"fSize": 11.5}, TypeError, "fSize must be an integer, got 11.5"),
    ({"fSize": 0}, ValueError, "fSize must be a font size from 1 to 1000 points, got 0"),
    ({"fSize": 10 ** 6}, ValueError, "fSize must be a font size from 1 to 1000 points, got 1000000"),
    ({"val": "0"}, TypeError, "val must be a real number, got '0'"),
    ({"w": 70000}, ValueError, "the scaled geometry must lie within"),
    # PyQt5 would take a text for a button's label and make it a window
    ({"win": "abc"}, TypeError, "win must be a Qt widget or None, got 'abc'"),
])
def test_refused_arguments_make_no_buttons(win, kw, kind, message):
    children = len(win.children())
    args = {"win": win, "x0": 0, "y0": 0, "w": 240, "h": 36, **kw}
    for cls in (zu.ZuVButtonGroup, zu.ZuHButtonGroup):
        with pytest.raises(kind, match=f"^{cls.__name__}.__init__: {message}"):
            cls(**args)
    assert len(win.children()) == children
