"""ZuComboBox: every change of the current item, by the user or by
setValueSingle, reports its index then its text; a refused index changes
nothing."""
import pytest
from PyQt5.QtCore import Qt
from PyQt5.QtTest import QTest
from PyQt5.QtWidgets import QComboBox

import zuvo.zuvoQTControlls as zu

ITEMS = "1.Sin,2.Square,3.SawTooth,4.Random"


@pytest.fixture
def box(win):
    b = zu.ZuComboBox(win, 10, 20, 120, 30, '#0099aa', '#000000', ITEMS, 12, 0)
    got = []
    b.addCallBackSingle(lambda v: got.append(("index", v)))
    b.addCallBackString(lambda t: got.append(("text", t)))
    b.got = got
    return b


def test_designer_text_builds_the_styled_box_quietly(box):
    assert box.ax.geometry().getRect() == (10, 20, 120, 30)
    assert (box.bg, box.fg, box.value, box.l1, box.M) == ('#0099aa', '#000000', 0, ITEMS.split(","), 4)
    assert [box.ax.itemText(i) for i in range(box.ax.count())] == box.l1
    assert box.Css() == "QComboBox{color: #000000; background-color : #0099aa;}" == box.ax.styleSheet()
    assert box.ax.font().pointSize() == 12
    assert (box.getValueSingle(), box.getValueString(), box.got) == (0, "1.Sin", [])
    assert list(vars(box))[4:12] == ["bg", "fg", "value", "callBack1", "callBack", "l1", "M", "ax"]


def test_the_option_menu_rewrite_and_the_defaults_construct(win):
    # A generated Qt script builds an option menu's second line as a combo box.
    b = zu.ZuComboBox(win, 0, 0, 100, 40, '#00aacc', '#eeee00', 'A,B,C,D', 12, 0)
    assert (b.l1, b.getValueString()) == (["A", "B", "C", "D"], "A")
    d = zu.ZuComboBox(win, 0, 0, 120, 30)
    assert (d.bg, d.fg, d.ax.font().pointSize(), d.M) == ("#0099aa", "#000000", 11, 4)
    assert zu.ZuComboBox(win, 0, 0, 120, 30, txt="a,,b").l1 == ["a", "", "b"]


def test_user_choices_report_index_then_text(box):
    box.ax.setFocus()
    QTest.keyClick(box.ax, Qt.Key_Down)
    assert box.got == [("index", 1), ("text", "2.Square")]
    view = box.ax.view()
    box.ax.showPopup()
    QTest.mouseClick(view.viewport(), Qt.LeftButton, pos=view.visualRect(box.ax.model().index(3, 0)).center())
    assert box.got[2:] == [("index", 3), ("text", "4.Random")]
    assert (box.getValueSingle(), box.getValueString()) == (3, "4.Random")


def test_setValueSingle_notifies_only_a_change_before_it_returns(box):
    box.addCallBackSingle(box.callBack1[0])
    box.setValueSingle(2)
    assert box.got == [("index", 2), ("index", 2), ("text", "3.SawTooth")]
    box.setValueSingle(2)
    assert len(box.got) == 3


@pytest.mark.parametrize("index", [-1, 4, 2**40])
def test_an_index_outside_the_items_clears_the_box(win, box, index):
    box.setValueSingle(index)
    # The box had an item: it reports losing it as -1.
    assert box.got == [("index", -1), ("text", "")]
    assert (box.getValueSingle(), box.getValueString()) == (-1, "")
    b = zu.ZuComboBox(win, 0, 0, 120, 30, val=index)
    assert (b.getValueSingle(), b.getValueString()) == (index, "")
    b.setValueSingle(index)
    assert b.getValueSingle() == index


def test_a_refused_index_leaves_value_and_widget_as_they_were(win, box):
    box.setValueSingle(1)
    for bad, kind in [(1.5, TypeError), ("2", TypeError), (None, TypeError)]:
        with pytest.raises(kind, match=r"ZuComboBox.setValueSingle: v must be an integer"):
            box.setValueSingle(bad)
        assert (box.value, box.ax.currentIndex()) == (1, 1)
    before = len(win.findChildren(QComboBox))
    for kw in [{"val": 0.5}, {"fSize": 12.5}, {"txt": 7}]:
        with pytest.raises(TypeError, match=r"ZuComboBox.__init__: "):
            zu.ZuComboBox(win, 0, 0, 120, 30, **kw)
    assert len(win.findChildren(QComboBox)) == before


def test_resize_and_restyle(box):
    box.resize(2, 0.5)
    assert box.ax.geometry().getRect() == (20, 10, 240, 15)
    box.resize(1, 1)
    assert box.ax.geometry().getRect() == (10, 20, 120, 30)
    box.setStyleSheet("")
    assert box.ax.styleSheet() == ""
    box.fg = "#ffffff"
    box.setStyleSheet(box.Css())
    assert box.ax.styleSheet() == "QComboBox{color: #ffffff; background-color : #0099aa;}"


def test_a_raising_consumer_is_reported_and_value_already_holds_the_index(box, hook_errors):
    box.callBack1.insert(0, lambda v: [][1])
    box.setValueSingle(3)
    assert [type(e) for e in hook_errors] == [IndexError]
    assert (box.getValueSingle(), box.got) == (3, [])
