"""ZuNoteBook: one empty page per label, the current tab reported by index
whenever it changes, by a click or by a setter."""
import pytest
from PyQt5.QtCore import Qt
from PyQt5.QtGui import QColor
from PyQt5.QtTest import QTest
from PyQt5.QtWidgets import QTabWidget

import zuvo.zuvoQTControlls as zu


@pytest.fixture
def book(win):
    b = zu.ZuNoteBook(win, 10, 20, 600, 400)
    b.got = []
    b.addCallBackSingle(b.got.append)
    return b


def click_tab(book, k):
    bar = book.axx.tabBar()
    QTest.mouseClick(bar, Qt.LeftButton, pos=bar.tabRect(k).center())


def test_defaults_give_four_coloured_pages_with_tab_0_current(book):
    assert book.axx.geometry().getRect() == (10, 20, 600, 400)
    assert [book.axx.tabText(i) for i in range(book.axx.count())] == ["A", "B", "C", "D"]
    assert [book.axx.widget(i) for i in range(4)] == book.win
    assert (book.axx.currentIndex(), book.axx.tabPosition(), book.M, book.got) == (0, 0, 4, [])
    assert book.axx.styleSheet() == book.Css()
    assert book.Css() == ("QTabBar::tab{background:#dddddd; color: #ffffff;}            QTabBar::tab::selected"
                   "{background:#007799; color: #ffffff;}            QTabWidget::pane{border:1px;}")
    assert all(page.styleSheet() == "background-color: #dddddd;" for page in book.win)
    page = book.win[0]
    assert page.grab().toImage().pixelColor(page.width() // 2, page.height() // 2) == QColor("#dddddd")


def test_designer_text_shifts_the_colours(win):
    b = zu.ZuNoteBook(win, 0, 0, 600, 400, '#dddddd', '#888888', '#000000', 'A,B,C,D')
    assert (b.cb, b.cb1, b.cb2, b.cf) == ('#dddddd', '#dddddd', '#888888', '#000000')
    assert "::selected{background:#888888; color: #000000;}" in b.Css()
    template = zu.ZuNoteBook(win, 0, 0, 600, 400, '#xx', '#yy', '#zz').Css()
    assert len(template) == 145 and template.count("#zz") == 2
    assert list(vars(b))[4:] == ["cb", "cb1", "cb2", "cf", "callBack1", "l1", "M", "axx", "win"]


@pytest.mark.parametrize("txt, labels", [("", [""]), ("a,,b", ["a", "", "b"]), (" x ", [" x "])])
def test_labels_are_split_untrimmed(win, txt, labels):
    b = zu.ZuNoteBook(win, 0, 0, 300, 200, txt=txt)
    assert [b.axx.tabText(i) for i in range(b.axx.count())] == labels == b.l1


@pytest.mark.parametrize("val, current", [(2, 2), (7, 0), (-1, 0), (2**40, 0)])
def test_val_chooses_the_first_tab_quietly(win, val, current):
    b = zu.ZuNoteBook(win, 0, 0, 300, 200, val=val, p=2)
    assert (b.axx.currentIndex(), b.axx.tabPosition(), b.callBack1) == (current, 2, [])


def test_clicks_and_setters_report_each_change_of_tab_once(book):
    book.addCallBackSingle(book.got.append)
    click_tab(book, 3)
    assert book.got == [3, 3]
    book.setValueSingle(2)
    assert book.got[2:] == [2, 2]
    for k in (2, 4, -1, 2**40):
        book.setPage(k)
    assert (book.got[4:], book.axx.currentIndex()) == ([], 2)


def test_restyling_tabs_and_pages(book):
    book.setStyleSheetTab("")
    assert book.axx.styleSheet() == ""
    book.cb2 = "#ff0000"
    book.setStyleSheetTab(book.Css())
    assert "selected{background:#ff0000;" in book.axx.styleSheet()
    book.setStyleSheetPage(-1, "background-color: #00ff00;")
    assert [p.styleSheet() for p in book.win] == ["background-color: #dddddd;"] * 3 + ["background-color: #00ff00;"]
    with pytest.raises(IndexError):
        book.setStyleSheetPage(4, "")


def test_refused_arguments_leave_no_tab_widget(win, book):
    with pytest.raises(TypeError, match=r"ZuNoteBook.setValueSingle: k must be an integer, got 1.0"):
        book.setValueSingle(1.0)
    before = len(win.findChildren(QTabWidget))
    for kw, kind in [({"txt": None}, TypeError), ({"val": "1"}, TypeError), ({"p": 1.0}, TypeError),
                     ({"p": 2**40}, ValueError)]:
        with pytest.raises(kind, match=r"ZuNoteBook.__init__: "):
            zu.ZuNoteBook(win, 0, 0, 300, 200, **kw)
    assert len(win.findChildren(QTabWidget)) == before


def test_resize_moves_the_tab_widget_and_the_pages_follow(qapp, book):
    book.axx.show()  # made after its window was shown, it stays hidden until shown
    book.resize(0.5, 0.5)
    qapp.processEvents()
    assert book.axx.geometry().getRect() == (5, 10, 300, 200)
    assert 0 < book.win[0].width() <= 300
    book.resize(1, 1)
    qapp.processEvents()
    assert book.win[0].width() > 300
    assert book.axx.geometry().getRect() == (10, 20, 600, 400)
    assert (book.x0, book.y0, book.w, book.h) == (10, 20, 600, 400)


def test_a_raising_consumer_is_reported_and_the_tab_stays_changed(book, hook_errors):
    book.callBack1.insert(0, lambda v: {}[v])
    click_tab(book, 1)
    assert [type(e) for e in hook_errors] == [KeyError]
    assert (book.axx.currentIndex(), book.got) == (1, [])
