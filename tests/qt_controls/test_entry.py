"""ZuEntry: finishing an edit (Return or the focus leaving) sends the text
to the String consumers, then its number to the Single consumers; the
setters only show; bad input is refused with the entry as it was."""
import math
import threading

import pytest
from PyQt5.QtCore import Qt
from PyQt5.QtTest import QTest
from PyQt5.QtWidgets import QApplication, QLineEdit

import zuvo.zuvoQTControlls as zu
from tests.helpers import delivered

STYLE = "QLineEdit{border : 1px solid ; border-color : #xx; background-color : #xx; color: #yy; }"


@pytest.fixture
def entry(win):
    # The designer's text, as a generated script passes it.
    e = eval("zu.ZuEntry(win,10,20,100,30,'#ffffff','#000000','100',12)", {"zu": zu, "win": win})
    got = []
    e.addCallBackString(lambda t: got.append(("s", t)))
    e.addCallBackSingle(lambda v: got.append(("n", v)))
    e.got = got
    e.ax.show()
    QApplication.setActiveWindow(win)
    e.ax.setFocus()
    return e


def type_text(entry, text, key=Qt.Key_Return):
    entry.ax.selectAll()
    QTest.keyClick(entry.ax, Qt.Key_Delete)
    QTest.keyClicks(entry.ax, text)
    if key is not None:
        QTest.keyClick(entry.ax, key)


def test_designer_text_builds_the_styled_entry_quietly(win, entry):
    assert entry.ax.geometry().getRect() == (10, 20, 100, 30)
    assert list(vars(entry))[:10] == ["x0", "y0", "w", "h", "bg", "fg", "data", "callBack1", "callBack", "ax"]
    assert (entry.bg, entry.fg, entry.data, entry.ax.text()) == ("#ffffff", "#000000", "100", "100")
    assert entry.ax.styleSheet() == STYLE.replace("#xx", "#ffffff").replace("#yy", "#000000")
    assert entry.ax.font().pointSize() == 12 and entry.ax.alignment() == Qt.AlignCenter
    assert entry.got == []
    d = zu.ZuEntry(win, 3, 0, 100, 30, rx=1.5)
    assert (d.x0, d.data, d.ax.font().pointSize()) == (4, "100", 11)
    assert d.ax.styleSheet() == STYLE.replace("#xx", "#000000").replace("#yy", "#ffffff")


@pytest.mark.parametrize("typed, number", [
    ("12.5", 12.5), (" 7 ", 7.0), ("1e3", 1000.0), ("inf", math.inf), ("nan", math.nan),
    ("abc", None), ("", None), ("1,5", None), ("2j", None), ("1+2j", None)])
def test_return_sends_the_text_then_its_number(entry, typed, number):
    type_text(entry, typed)
    assert entry.got[0] == ("s", typed)
    if number is None:
        assert len(entry.got) == 1 and entry.getValueSingle() is False
    else:
        assert entry.got[1][0] == "n" and len(entry.got) == 2
        assert entry.got[1][1] == number or math.isnan(number) and math.isnan(entry.got[1][1])
    assert entry.getValueString() == typed
    assert entry.isNumber("2j") is True  # the number test alone accepts it


def test_typing_notifies_no_one_until_the_edit_is_finished(win, entry):
    assert entry.ax.hasFocus()
    type_text(entry, "4", key=None)
    assert (entry.getValueString(), entry.got) == ("4", [])
    QTest.keyClicks(entry.ax, "2")
    assert (entry.getValueString(), entry.got) == ("42", [])
    QTest.keyClick(entry.ax, Qt.Key_Enter)
    QTest.keyClick(entry.ax, Qt.Key_Return)
    assert entry.got == [("s", "42"), ("n", 42.0)] * 2
    # The focus leaving finishes an edit too.
    type_text(entry, "43", key=None)
    other = QLineEdit(win)
    other.show()
    other.setFocus()
    assert not entry.ax.hasFocus()
    assert entry.got[4:] == [("s", "43"), ("n", 43.0)]


def test_consumers_run_in_registration_order_each_reading_the_text_afresh(entry):
    entry.callBack1.insert(0, lambda t: entry.setValueString("7"))
    entry.addCallBackSingle(entry.callBack[0])
    type_text(entry, "5")
    # The first consumer's change reaches those after it, and the number.
    assert entry.got == [("s", "7"), ("n", 7.0), ("n", 7.0)]


def test_a_raising_consumer_ends_that_notification_and_is_reported(entry, hook_errors):
    entry.callBack1.insert(0, lambda t: [][1])
    type_text(entry, "5")
    assert [type(e) for e in hook_errors] == [IndexError] and entry.got == []
    entry.callBack1.pop(0)
    type_text(entry, "6")
    assert entry.got == [("s", "6"), ("n", 6.0)]


def test_the_setters_show_without_notifying(entry):
    entry.setValueSingle(3.14159)
    assert (entry.ax.text(), entry.getValueString(), entry.getValueSingle()) == ("3.1416", "3.1416", 3.1416)
    for v, shown in [(2, "2.0000"), (-0.5, "-0.5000"), (True, "1.0000")]:
        entry.setValueSingle(v)
        assert entry.ax.text() == shown == entry.data
    entry.setValueString("x")
    assert (entry.ax.text(), entry.getValueSingle()) == ("x", False)
    assert entry.got == []
    entry.setValueSingle(3.14159)
    QTest.keyClick(entry.ax, Qt.Key_Return)
    assert entry.got == [("s", "3.1416"), ("n", 3.1416)]


@pytest.mark.parametrize("method, bad", [
    ("setValueString", 5), ("setValueString", None), ("setValueString", b"12"),
    ("setValueSingle", "x"), ("setValueSingle", None), ("setValueSingle", 1j)])
def test_bad_setter_input_is_refused_and_the_entry_keeps_working(entry, method, bad):
    entry.setValueString("12")
    with pytest.raises(TypeError, match=rf"^ZuEntry\.{method}: v must be a "):
        getattr(entry, method)(bad)
    assert (entry.data, entry.ax.text(), entry.getValueSingle(), entry.got) == ("12", "12", 12.0, [])
    type_text(entry, "8")
    assert entry.got == [("s", "8"), ("n", 8.0)]


def test_the_change_handler_keeps_only_texts(entry, hook_errors):
    entry.onChanged(5)  # as Qt would call it, behind the guard
    assert [str(e) for e in hook_errors] == ["ZuEntry.onChanged: text must be a text, got 5"]
    assert (entry.data, entry.getValueSingle()) == ("100", 100.0)


def test_a_refused_construction_leaves_no_widget(win):
    before = len(win.findChildren(QLineEdit))
    for w, kw, kind in [(100, {"txt": 100}, TypeError), (100, {"fSize": 12.5}, TypeError),
                        (100, {"fSize": 0}, ValueError), (10**6, {}, ValueError)]:
        with pytest.raises(kind, match=r"^ZuEntry\.__init__: "):
            zu.ZuEntry(win, 0, 0, w, 30, **kw)
    assert len(win.findChildren(QLineEdit)) == before


def test_resize_restores_and_restyle_replaces(entry):
    entry.resize(2, 0.5)
    assert entry.ax.geometry().getRect() == (20, 10, 200, 15)
    entry.resize(1, 1)
    assert entry.ax.geometry().getRect() == (10, 20, 100, 30)
    assert (entry.x0, entry.ax.font().pointSize()) == (10, 12)
    entry.setStyleSheet("")
    assert entry.ax.styleSheet() == "" and (entry.bg, entry.fg) == ("#ffffff", "#000000")


def test_a_worker_hands_its_texts_to_the_gui_thread(qapp, entry):
    def feed():
        for i in range(1000):
            entry.setValueSingle(i)
            entry.setValueString(f"t{i}")
    worker = threading.Thread(target=feed)
    worker.start()
    worker.join(timeout=30)
    assert entry.ax.text() == "100"
    assert delivered(entry)
    assert entry.ax.text() in ("t999", "999.0000") and entry.got == []
