"""ZuListBox: items from a text, a click reports the row then the text,
setValueSingle moves the row quietly."""
import pytest
from PyQt5.QtCore import Qt
from PyQt5.QtTest import QTest
from PyQt5.QtWidgets import QListWidget

import zuvo.zuvoQTControlls as zu

DESIGNER = ('#ddffdd', '#000000', '1.Sin,2.Square,3.SawTooth,4.Random', 12, 0)


@pytest.fixture
def box(win):
    b = zu.ZuListBox(win, 10, 20, 140, 100, *DESIGNER)
    got = []
    b.addCallBackSingle(lambda v: got.append(("row", v)))
    b.addCallBackString(lambda t: got.append(("text", t)))
    b.got = got
    return b


def click(box, row):
    QTest.mouseClick(box.ax.viewport(), Qt.LeftButton, pos=box.ax.visualItemRect(box.ax.item(row)).center())


def test_designer_text_builds_the_styled_list_with_row_0_current(box):
    assert (box.x0, box.y0, box.w, box.h) == (10, 20, 140, 100)
    assert box.ax.geometry().getRect() == (10, 20, 140, 100)
    assert box.l1 == ["1.Sin", "2.Square", "3.SawTooth", "4.Random"]
    assert [box.ax.item(i).text() for i in range(box.ax.count())] == box.l1
    assert box.ax.font().pointSize() == 12
    assert box.Css() == "QListWidget{color: #000000; background-color : #ddffdd;}"
    assert box.ax.styleSheet() == box.Css()
    assert (box.getValueSingle(), box.getValueString(), box.got) == (0, "1.Sin", [])
    assert list(vars(box))[:10] == ["x0", "y0", "w", "h", "cb", "cf", "callBack", "callBack1", "ax", "l1"]


def test_defaults_and_item_texts_are_split_untrimmed(win):
    assert zu.ZuListBox(win, 0, 0, 140, 100).ax.font().pointSize() == 11
    for txt, rows in [("", [""]), ("a,,b", ["a", "", "b"]), (" a , b", [" a ", " b"])]:
        b = zu.ZuListBox(win, 0, 0, 140, 100, txt=txt)
        assert b.l1 == rows and [b.ax.item(i).text() for i in range(b.ax.count())] == rows


def test_a_click_reports_row_before_text_each_time_to_every_registration(box):
    box.addCallBackSingle(box.callBack1[0])
    click(box, 2)
    click(box, 2)
    once = [("row", 2), ("row", 2), ("text", "3.SawTooth")]
    assert box.got == once + once
    assert (box.getValueSingle(), box.getValueString()) == (2, "3.SawTooth")


def test_keys_and_setValueSingle_move_the_row_without_notifying(box):
    box.ax.setFocus()
    QTest.keyClick(box.ax, Qt.Key_Down)
    assert (box.getValueSingle(), box.getValueString()) == (1, "2.Square")
    box.setValueSingle(3)
    assert (box.getValueSingle(), box.getValueString()) == (3, "4.Random")
    assert box.got == []


@pytest.mark.parametrize("row", [-1, 4, 2**40])
def test_a_row_outside_the_items_leaves_no_current_row_and_an_empty_text(win, box, row):
    box.setValueSingle(row)
    assert (box.getValueSingle(), box.getValueString()) == (-1, "")
    b = zu.ZuListBox(win, 0, 0, 140, 100, val=row)
    assert (b.getValueSingle(), b.getValueString()) == (-1, "")


def test_refused_arguments_change_nothing_and_leave_no_widget(win, box):
    box.setValueSingle(1)
    with pytest.raises(TypeError, match=r"ZuListBox.setValueSingle: v must be an integer, got 2.0"):
        box.setValueSingle(2.0)
    assert box.getValueSingle() == 1
    before = len(win.findChildren(QListWidget))
    for kw, kind in [({"val": 1.5}, TypeError), ({"fsize": "12"}, TypeError), ({"txt": None}, TypeError),
                     ({"fsize": 2**31}, ValueError)]:
        with pytest.raises(kind, match=r"ZuListBox.__init__: "):
            zu.ZuListBox(win, 0, 0, 140, 100, **kw)
    assert len(win.findChildren(QListWidget)) == before


def test_resize_scales_the_stored_geometry_afresh(box):
    box.resize(2, 0.5)
    assert box.ax.geometry().getRect() == (20, 10, 280, 50)
    box.resize(1, 1)
    assert box.ax.geometry().getRect() == (10, 20, 140, 100)
    assert (box.x0, box.y0, box.w, box.h) == (10, 20, 140, 100)


def test_setStyleSheet_replaces_the_template_and_Css_restores_it(box):
    box.setStyleSheet("")
    assert box.ax.styleSheet() == ""
    box.cb = "#123456"
    box.setStyleSheet(box.Css())
    assert box.ax.styleSheet() == "QListWidget{color: #000000; background-color : #123456;}"


def test_a_raising_consumer_is_reported_and_stops_the_later_ones(box, hook_errors):
    box.callBack1.insert(0, lambda v: 1 / 0)
    click(box, 1)
    assert [type(e) for e in hook_errors] == [ZeroDivisionError]
    assert box.got == []
