"""Tab pages and the notebook: real releases on the tab buttons and clicks
on the notebook's tabs, the pages shown, the tab rows, theme and colours,
refused page indices, and the window rescaler."""
import tkinter as tk
from tkinter import ttk

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump
from tests.tk_controls.widgets import placed


def tab_row(page):
    return [w for w in page.winfo_children() if isinstance(w, tk.Button)]


def shown_pages(tabs):
    return [i for i, page in enumerate(tabs.win) if placed(page)[2:] != (1, 2)]


def release(button):
    button.event_generate("<ButtonPress-1>", x=5, y=5)
    button.event_generate("<ButtonRelease-1>", x=5, y=5)
    pump(button)


def make_tabs(win, x0=10, y0=20, w=600, h=400, text="'#dddddd','#888888','#000000',4,0"):
    # the designer's parameter text (type code 37)
    return eval(f"zu.ZuTab(win, {x0}, {y0}, {w}, {h}, {text})", {"zu": zu, "win": win})


def test_designer_text_shows_page_0_with_every_tab_row(tk_win):
    t = make_tabs(tk_win)
    log = []
    t.addCallBackSingle(log.append)
    pump(tk_win)
    assert [placed(p) for p in t.win] == [(10, 20, 600, 400)] + [(10, 20, 1, 2)] * 3
    for k, page in enumerate(t.win):
        assert (page.cget("bg"), page.cget("highlightbackground"), str(page.cget("highlightthickness"))) == \
            ("#dddddd", "#000000", "1")
        row = tab_row(page)
        assert [(b.cget("text"), placed(b)) for b in row] == [(str(j), (1 + 28 * j, 1, 28, 22)) for j in range(4)]
        assert [(b.cget("bg"), b.cget("fg")) for b in row] == \
            [("#000000", "#dddddd") if j == k else ("#dddddd", "#888888") for j in range(4)]
        assert {(b.cget("activebackground"), b.cget("activeforeground"), b.cget("relief"), b.cget("font"))
                for b in row} == {("#dddddd", "#dddddd", "sunken", "bold")}
    assert (t.N, t.x0, t.y0, t.w, t.h, log) == (4, 10, 20, 600, 400, [])


@pytest.mark.parametrize("p, w, h, xs, y", [
    (0, 600, 400, [1, 29, 57, 85], 1),
    (1, 600, 400, [485, 513, 541, 569], 1),       # the row ends at w - 3 = 597
    (2, 600, 400, [1, 29, 57, 85], 375),
    (3, 100, 400, [-15, 13, 41, 69], 375),        # partly clipped by a narrow page
    (7, 600, 400, [1, 29, 57, 85], 1),            # any other corner: top left
])
def test_tab_row_corners(tk_win, p, w, h, xs, y):
    t = make_tabs(tk_win, w=w, h=h, text=f"'#dddddd','#888888','#000000',4,{p}")
    for page in t.win:
        assert [placed(b)[:2] for b in tab_row(page)] == [(x, y) for x in xs]


def test_release_on_a_tab_shows_its_page_then_reports(tk_win):
    t = make_tabs(tk_win)
    log = []
    t.addCallBackSingle(lambda v: log.append(("first", v, shown_pages(t))))
    t.addCallBackSingle(lambda v: log.append(("second", v)))
    pump(tk_win)
    release(tab_row(t.win[0])[2])
    assert log == [("first", 2, [2]), ("second", 2)]
    assert placed(t.win[2]) == (10, 20, 600, 400) and placed(t.win[0]) == (10, 20, 1, 2)
    release(tab_row(t.win[2])[2])  # the page already shown: reported again
    release(tab_row(t.win[2])[3])
    assert [entry[1] for entry in log[2:]] == [2, 2, 3, 3] and shown_pages(t) == [3]


def test_set_page_refuses_an_index_before_anything_moves(tk_win):
    t = make_tabs(tk_win)
    log = []
    t.addCallBackSingle(log.append)
    t.setPage(-1)
    assert shown_pages(t) == [3]
    t.setPage(1)
    for bad, err, message in [
        (4, IndexError, "v must be the index of one of the 4 pages (-4 to 3), got 4"),
        (-5, IndexError, "v must be the index of one of the 4 pages (-4 to 3), got -5"),
        (2**70, IndexError, "v must be the index of one of the 4 pages (-4 to 3), got 1180591620717411303424"),
        (1.0, TypeError, "v must be an integer, got 1.0"),
        ("1", TypeError, "v must be an integer, got '1'"),
    ]:
        with pytest.raises(err) as e:
            t.setPage(bad)
        assert str(e.value) == f"ZuTab.setPage: {message}"
    pump(tk_win)
    assert shown_pages(t) == [1] and placed(t.win[1]) == (10, 20, 600, 400) and log == []


def test_one_page(tk_win):
    t = zu.ZuTab(tk_win, 0, 0, 200, 100, N=1)
    log = []
    t.addCallBackSingle(log.append)
    pump(tk_win)
    (tab,) = tab_row(t.win[0])
    assert (tab.cget("bg"), tab.cget("fg")) == ("#000000", "#dddddd")
    release(tab)
    assert log == [0] and shown_pages(t) == [0]


@pytest.mark.parametrize("kw, err, message", [
    ({"N": 0}, IndexError, "N must be a page count from 1 to 1170"),
    ({"N": -3}, IndexError, "N must be a page count from 1 to 1170"),
    ({"N": 1171}, ValueError, "N must be a page count from 1 to 1170"),
    ({"N": 2.0}, TypeError, "N must be an integer, got 2.0"),
    ({"cb1": "black-ish"}, ValueError, "cb1 must be a colour that Tk knows, got 'black-ish'"),
])
def test_bad_tab_arguments_make_no_page(tk_win, kw, err, message):
    before = tk_win.winfo_children()
    with pytest.raises(err) as e:
        zu.ZuTab(tk_win, 0, 0, 200, 100, **kw)
    assert str(e.value).startswith(f"ZuTab.__init__: {message}")
    assert err is not IndexError or isinstance(e.value, ValueError)
    assert tk_win.winfo_children() == before


def test_window_rescaler_moves_the_tabs_and_reaches_later_controls(tk_win):
    t = make_tabs(tk_win, text="'#dddddd','#888888','#000000',4,1")
    label = zu.ZuLabel(t.win[2], 50, 60, 120, 30)
    after = zu.ZuLabel(tk_win, 700, 20, 100, 30)
    resizer = zu.ZuResize(1000, 700)
    for control in (t, label, after):
        resizer.addZuWidget(control)
    t.setPage(2)
    pump(tk_win)
    resizer.resize(1500, 1050)
    pump(tk_win)
    assert [placed(p) for p in t.win] == [(15, 30, 1, 2)] * 2 + [(15, 30, 900, 600), (15, 30, 1, 2)]
    # the rows follow the top right corner of the scaled page: 900 - 4 - 4 * 28
    for page in t.win:
        assert [placed(b) for b in tab_row(page)] == [(785 + 28 * j, 1, 28, 22) for j in range(4)]
    assert placed(label.ax) == (75, 90, 180, 45) and placed(after.ax) == (1050, 30, 150, 45)
    release(tab_row(t.win[2])[0])  # a page shown later takes the scaled size too
    assert shown_pages(t) == [0] and placed(t.win[0]) == (15, 30, 900, 600)
    resizer.resize(1000, 700)
    pump(tk_win)
    assert placed(t.win[0]) == (10, 20, 600, 400) and placed(tab_row(t.win[3])[0]) == (485, 1, 28, 22)
    assert (t.x0, t.y0, t.w, t.h) == (10, 20, 600, 400)


# --- notebook ---------------------------------------------------------------

def make_notebook(win, x0=10, y0=20, w=600, h=400, text="'#dddddd','#888888','#000000','A,B,C,D'"):
    # the designer's parameter text (type code 84)
    return eval(f"zu.ZuNoteBook(win, {x0}, {y0}, {w}, {h}, {text})", {"zu": zu, "win": win})


def click_tab(note, index):
    """A real press on the tab `index` of a themed notebook."""
    note.update()
    for x in range(2, note.winfo_width(), 3):
        for y in (4, 10):
            if note.index(f"@{x},{y}") == index:
                note.event_generate("<ButtonPress-1>", x=x, y=y)
                note.event_generate("<ButtonRelease-1>", x=x, y=y)
                pump(note)
                return
    raise AssertionError(f"no tab {index}")


def test_notebook_designer_text_theme_and_colours(tk_win):
    n = make_notebook(tk_win)
    pump(tk_win)
    style = ttk.Style(tk_win)
    assert style.theme_use() == "default"
    assert (style.lookup("TNotebook.Tab", "background"), style.lookup("TNotebook.Tab", "foreground"),
            style.lookup("TNotebook", "background")) == ("#888888", "#000000", "#888888")
    assert style.map("TNotebook.Tab", "background") == [("selected", "#dddddd")]
    assert [n.note.tab(i, "text") for i in range(4)] == ["A", "B", "C", "D"] and n.N == 4
    assert {(p.cget("bg"), p.cget("highlightbackground"), str(p.cget("highlightthickness"))) for p in n.win} == \
        {("#dddddd", "#888888", "1")}
    assert placed(n.note) == (10, 20, 600, 400) and n.note.index("current") == 0
    # the notebook made last sets the colours of all
    make_notebook(tk_win, text="'#ffeedd','#112233','#ffffff','X'")
    assert style.lookup("TNotebook.Tab", "background") == "#112233"


def test_the_tab_change_of_construction_reaches_no_consumer(tk_win):
    n = make_notebook(tk_win)
    log, seen = [], []
    n.addCallBackString(log.append)
    # Tk queues the tab change of the first page's selection ...
    n.note.bind("<<NotebookTabChanged>>", lambda e: seen.append(n.note.index("current")), add="+")
    pump(tk_win)
    # ... and it reaches this binding, but no consumer
    assert seen == [0] and log == []
    n.setPage(2)
    pump(tk_win)
    assert seen == [0, 2] and log == ["C"]


def test_set_page_before_the_main_loop_is_reported_once_it_runs(tk_win):
    n = make_notebook(tk_win)
    log = []
    n.addCallBackString(log.append)
    assert n.setPage(3) == 1
    pump(tk_win)
    assert log == ["D"]


def test_clicks_on_the_tabs_report_their_labels(tk_win):
    n = make_notebook(tk_win, text="'#dddddd','#888888','#000000','A,, b,A'")
    log = []
    n.addCallBackString(lambda v: log.append(("first", v)))
    n.addCallBackString(lambda v: log.append(("second", v)))
    pump(tk_win)
    for index in (2, 1, 3, 0):
        click_tab(n.note, index)
    assert log == [(k, v) for v in (" b", "", "A", "A") for k in ("first", "second")]
    click_tab(n.note, 0)  # no change of tab: nothing to report
    assert len(log) == 8


def test_notebook_set_page_refuses_a_bad_index(tk_win):
    n = make_notebook(tk_win)
    log = []
    n.addCallBackString(log.append)
    n.setPage(-1)
    pump(tk_win)
    for bad, err in [(4, IndexError), (-5, IndexError), (0.0, TypeError), (None, TypeError)]:
        with pytest.raises(err, match="^ZuNoteBook.setPage: v must be"):
            n.setPage(bad)
    pump(tk_win)
    assert n.note.index("current") == 3 and log == ["D"]


def test_notebook_resize_and_bad_arguments(tk_win):
    n = make_notebook(tk_win)
    n.resize(1.5, 1.5)
    pump(tk_win)
    assert placed(n.note) == (15, 30, 900, 600)
    n.resize(1, 1)
    assert placed(n.note) == (10, 20, 600, 400)
    style = ttk.Style(tk_win)
    style.theme_use("alt")
    before = tk_win.winfo_children()
    for kw, err in [({"cb": "#ggg"}, ValueError), ({"txt": 5}, TypeError), ({"cf": None}, TypeError)]:
        with pytest.raises(err, match="^ZuNoteBook.__init__: "):
            zu.ZuNoteBook(tk_win, 0, 0, 300, 200, **kw)
    assert tk_win.winfo_children() == before and style.theme_use() == "alt"
    assert len(make_notebook(tk_win, text="'#dddddd','#888888','#000000',''").win) == 1
