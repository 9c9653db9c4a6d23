"""The entry table: its layout from the font size and the width, cells
written and read by scripts and typed by the user."""
import pytest
from PyQt5.QtCore import Qt
from PyQt5.QtTest import QTest

import zuvo.zuvoQTControlls as zu


def geometry(widget):
    r = widget.geometry()
    return r.x(), r.y(), r.width(), r.height()


def test_from_its_designer_text_and_the_defaults(win):
    t = eval("zu.ZuList(win,20,30,300,90,'#eeeeff','#000000',3,4,12)", {"zu": zu, "win": win})
    assert geometry(t.ax) == (20, 30, 300, 90) 
    d = zu.ZuList(win, 0, 0, 300, 90)
    assert (d.ax.rowCount(), d.ax.columnCount()) == (3, 4)
    assert [d.ax.columnWidth(j) for j in range(4)] == [75] * 4
    # Rows as high as the font asks, above the least the style allows.
    assert zu.ZuList(win, 0, 0, 300, 90, fsize=30).ax.verticalHeader().defaultSectionSize() == 36
    assert (d.ax.font().family(), d.ax.font().pointSize()) == ("Arial", 10)
    assert d.ax.styleSheet() == d.Css() == "QTableWidget::item {color:#000000; background-color:#ffffff;}"


@pytest.mark.parametrize("w, width", [(301, 75), (299, 74)])
def test_column_width_is_the_width_shared_out(win, w, width):
    assert zu.ZuList(win, 0, 0, w, 90).ax.columnWidth(3) == width


def test_cells_written_typed_and_never_written(win):
    t = zu.ZuList(win, 0, 0, 300, 200)
    t.ax.show()
    assert t.getItems(1, 1) == ""
    t.setItems(0, 1, "abc")
    assert t.getItems(0, 1) == "abc"
    t.setItems(0, 1, "1.5")
    assert t.getItems(0, 1) == "1.5"
    def click(i, j):
        QTest.mouseClick(t.ax.viewport(), Qt.LeftButton, pos=t.ax.visualRect(t.ax.model().index(i, j)).center())

    click(2, 3)
    QTest.keyClicks(t.ax, "5")  # typing on a cell opens its editor
    click(0, 0)  # and leaving it keeps what was typed
    assert t.getItems(2, 3) == "5"


@pytest.mark.parametrize("call, error", [
    (lambda t: t.setItems(3, 0, "x"), IndexError),
    (lambda t: t.setItems(0, -1, "x"), IndexError),
    (lambda t: t.getItems(0, 4), IndexError),
    (lambda t: t.setItems(0, 0, 5), TypeError),
    (lambda t: t.getItems(0.5, 0), TypeError),
])
def test_cells_outside_the_table_and_non_texts_are_refused(win, call, error):
    t = zu.ZuList(win, 0, 0, 300, 90)
    t.setItems(0, 0, "kept")
    with pytest.raises(error):
        call(t)
    assert t.getItems(0, 0) == "kept"


@pytest.mark.parametrize("kw, error", [(dict(M=0), ValueError), (dict(N=-1), ValueError),
                                       (dict(M="4"), TypeError), (dict(fsize=0), ValueError)])
def test_tables_without_columns_are_refused(win, kw, error):
    before = len(win.children())
    with pytest.raises(error):
        zu.ZuList(win, 0, 0, 300, 90, **kw)
    assert len(win.children()) == before


def test_recolour_and_resize(win):
    t = zu.ZuList(win, 101, 0, 300, 90, rx=0.5)
    assert geometry(t.ax)[0] == 50
    t.bg = "#eeeeff"
    t.setStyleSheet(t.Css())
    assert t.ax.styleSheet() == "QTableWidget::item {color:#000000; background-color:#eeeeff;}"
    t.resize(2, 2)
    assert geometry(t.ax) == (100, 0, 300, 180) and t.ax.columnWidth(0) == 37


@pytest.mark.parametrize("kw, text", [
    # Qt's headers lay out in int pixels: more rows loop for minutes in Qt.
    (dict(N=10**8), r"N must be at most \d+, the rows of \d+ pixels a table can lay out, got 100000000"),
    (dict(M=10**8), r"M must be at most \d+, the columns of \d+ pixels a table can lay out, got 100000000"),
    # More cells than Qt's item array holds crash in Qt.
    (dict(N=2**15, M=2**14), r"N \* M must be at most 268435447, the cells a table can hold, got 32768 \* 16384"),
])
def test_sizes_qt_cannot_hold_are_refused_before_a_widget_exists(win, kw, text):
    before = len(win.children())
    with pytest.raises(ValueError, match=f"^ZuList.__init__: {text}$"):
        zu.ZuList(win, 0, 0, 300, 90, **kw)
    assert len(win.children()) == before


def test_a_wide_table_is_made_at_once(win):
    t = zu.ZuList(win, 0, 0, 300, 90, N=2, M=200_000)  # each width repainting the header took half a minute
    assert t.ax.columnCount() == 200_000 and t.ax.columnWidth(199_999) == 0 and t.ax.updatesEnabled()
