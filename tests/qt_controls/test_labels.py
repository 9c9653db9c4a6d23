"""ZuLabel and ZuText: what other objects send is shown (as plain text),
read back by the getters, and refused with the control as it was when it
is no text."""
import threading

import pytest
from PyQt5.QtCore import Qt
from PyQt5.QtGui import QFont
from PyQt5.QtTest import QTest
from PyQt5.QtWidgets import QApplication, QLabel, QPlainTextEdit

import zuvo.zuvoQTControlls as zu
from tests.helpers import delivered

TEXT_STYLE = "QPlainTextEdit{border : 1px solid ; border-color : #xx; background-color : #xx; color: #yy; }"


@pytest.fixture
def label(win):
    return eval("zu.ZuLabel(win,10,40,100,30,'#bbeeff','#000000','Label',12)", {"zu": zu, "win": win})


@pytest.fixture
def box(win):
    t = eval("zu.ZuText(win,10,40,120,100,'#ffffff','#000000','AAAAAA',11)", {"zu": zu, "win": win})
    t.ax.show()
    return t


def test_designer_text_builds_the_bold_centred_label(win, label):
    assert list(vars(label)) == ["x0", "y0", "w", "h", "bg", "fg", "data", "ax"]
    assert label.ax.styleSheet() == "background-color : #bbeeff; color: #000000;"
    font = label.ax.font()
    assert (font.pointSize(), font.weight(), label.ax.alignment()) == (12, QFont.Bold, Qt.AlignCenter)
    assert (label.ax.text(), label.getValueString(), label.getValueSingle()) == ("Label", "Label", -1)
    d = zu.ZuLabel(win, 7, 40, 101, 31, "#bbeeff", "#000000", "Label", 11, 1.5, 0.5)  # rx, ry 10th and 11th
    assert (d.x0, d.y0, d.w, d.h, d.ax.geometry().getRect()) == (10, 20, 151, 15, (10, 20, 151, 15))
    assert zu.ZuLabel(win, 0, -5, 100, 30, ry=1.5).y0 == -7
    assert d.ax.font().pointSize() == 11 and d.ax.styleSheet() == "background-color : #bbeeff; color: #000000;"


def test_outside_text_is_shown_as_plain_text(win, label):
    label.setValueString("<b>x</b>")
    assert (label.ax.text(), label.ax.textFormat()) == ("<b>x</b>", Qt.PlainText)
    # Laid out literally: as wide as the same characters in a plain label.
    literal = QLabel(win)
    literal.setTextFormat(Qt.PlainText)
    literal.setFont(label.ax.font())
    literal.setText("<b>x</b>")
    rich = QLabel(win)
    rich.setFont(label.ax.font())
    rich.setText("<b>x</b>")
    assert label.ax.sizeHint().width() == literal.sizeHint().width() > rich.sizeHint().width()
    assert zu.ZuLabel(win, 0, 0, 100, 30, txt="<img src='a1.png'>").ax.textFormat() == Qt.PlainText


@pytest.mark.parametrize("send, shown, number", [
    (("setValueSingle", 7), "7", 7.0), (("setValueSingle", 2.5), "2.5", 2.5), (("setValueSingle", -3), "-3", -3.0),
    (("setValueSingle", 3.0), "3.0", 3.0), (("setValueString", "0042"), "0042", 42.0),
    (("setValueString", " 1e3 "), " 1e3 ", 1000.0), (("setValueString", ""), "", -1),
    (("setValueString", "abc"), "abc", -1), (("setValueString", "1,5"), "1,5", -1)])
def test_setters_show_and_getters_read_back(label, send, shown, number):
    method, value = send
    getattr(label, method)(value)
    assert (label.ax.text(), label.getValueString(), label.getValueSingle()) == (shown, shown, number)
    assert type(label.getValueSingle()) is type(number)


@pytest.mark.parametrize("bad", [5, None, ["a"], b"x"])
def test_a_non_text_is_refused_with_label_and_box_as_they_were(label, box, bad):
    label.setValueString("12")
    box.setValueString("ab")
    for control, name in [(label, "ZuLabel"), (box, "ZuText")]:
        with pytest.raises(TypeError, match=rf"^{name}\.setValueString: v must be a text, got "):
            control.setValueString(bad)
    assert (label.data, label.ax.text(), label.getValueSingle()) == ("12", "12", 12.0)
    assert (box.data, box.ax.toPlainText()) == ("ab", "ab")
    label.setValueSingle(4)
    box.setValueString("cd")
    assert (label.getValueSingle(), box.getValueString()) == (4.0, "cd")


def test_a_label_data_replaced_by_a_number_is_refused_by_the_reader(label):
    label.data = 5
    with pytest.raises(AttributeError, match=r"^ZuLabel\.getValueSingle: the label's data must be a text, got 5$") as e:
        label.getValueSingle()
    assert isinstance(e.value, TypeError)


def test_the_text_box_follows_typing_and_setValueString(win, box):
    assert list(vars(box)) == ["x0", "y0", "w", "h", "bg", "fg", "data", "ax"]
    assert box.ax.styleSheet() == TEXT_STYLE.replace("#xx", "#ffffff").replace("#yy", "#000000")
    assert (box.ax.toPlainText(), box.data, box.ax.font().pointSize()) == ("AAAAAA", "AAAAAA", 11)
    QApplication.setActiveWindow(win)
    box.ax.setFocus()
    box.ax.moveCursor(box.ax.textCursor().End)
    seen = []
    for key in "xy":
        QTest.keyClicks(box.ax, key)
        seen.append(box.getValueString())
    QTest.keyClick(box.ax, Qt.Key_Return)
    assert seen == ["AAAAAAx", "AAAAAAxy"] and box.getValueString() == "AAAAAAxy\n"
    box.setValueString("line 1\r\nline 2")
    # The box's own text, read back: the line break as the document keeps it.
    assert box.getValueString() == box.ax.toPlainText() == "line 1\nline 2"
    d = zu.ZuText(win, 0, 0, 120, 100)
    assert (d.data, d.ax.toPlainText()) == ("ABCD\n1234", "ABCD\n1234")
    assert d.ax.styleSheet() == TEXT_STYLE.replace("#xx", "#bbbbbb").replace("#yy", "#000000")


def test_a_refused_construction_leaves_no_widget(win):
    counts = lambda: (len(win.findChildren(QLabel)), len(win.findChildren(QPlainTextEdit)))  # noqa: E731
    before = counts()
    for cls in (zu.ZuLabel, zu.ZuText):
        for kw, kind in [({"txt": 12}, TypeError), ({"fSize": 0}, ValueError), ({"fSize": "9"}, TypeError)]:
            with pytest.raises(kind, match=rf"^{cls.__name__}\.__init__: "):
                cls(win, 0, 0, 100, 30, **kw)
    assert counts() == before


@pytest.mark.parametrize("make", [
    lambda win: zu.ZuLabel(win, 10, 40, 100, 30, fSize=13), lambda win: zu.ZuText(win, 10, 40, 100, 30, fSize=13)])
def test_resize_restores_and_restyle_keeps_the_colours(win, make):
    control = make(win)
    control.resize(2, 2)
    control.resize(2, 2)
    assert control.ax.geometry().getRect() == (20, 80, 200, 60)
    control.resize(2, 0.5)
    control.resize(1, 1)
    assert control.ax.geometry().getRect() == (10, 40, 100, 30) and control.ax.font().pointSize() == 13
    control.setStyleSheet("color: #ff0000;")
    assert control.ax.styleSheet() == "color: #ff0000;" and control.fg == "#000000"


def test_a_worker_hands_its_texts_to_the_gui_thread(qapp, label, box):
    def feed():
        for i in range(1000):
            label.setValueString(f"t{i}")
            box.setValueString(f"b{i}")
    worker = threading.Thread(target=feed)
    worker.start()
    worker.join(timeout=30)
    assert (label.ax.text(), box.ax.toPlainText()) == ("Label", "AAAAAA")
    assert delivered(label)
    assert (label.getValueString(), box.getValueString()) == ("t999", "b999")
