"""The option menu: its items and menu entries, a choice by triggering an
entry, and what reaches the consumers."""
import pytest

import zuvo.zuvoQTControlls as zu


def geometry(widget):
    r = widget.geometry()
    return r.x(), r.y(), r.width(), r.height()


def entries(m):
    return [a.text() for a in m.menu.actions()]


def test_from_its_designer_text_and_the_defaults(win):
    m = eval("zu.ZuOptionMenu(win,10,20,100,40,'#00aacc','#eeee00','A,B,C,D',12,0)", {"zu": zu, "win": win})
    assert geometry(m.ax) == (10, 20, 100, 40) and m.ax.font().pointSize() == 12
    assert m.ax.styleSheet() == "background-color : #00aacc; color: #eeee00;  padding: 5px; "
    d = zu.ZuOptionMenu(win, 0, 0, 100, 40)
    assert (d.LL, d.M, entries(d), d.ax.text()) == (["A", "B", "C", "D"], 4, ["A", "B", "C", "D"], "A")
    assert (d.getValueSingle(), d.getValueString(), d.bg, d.fg) == (0, "A", "#006644", "#ffffff")
    assert d.ax.menu() is d.menu and d.ax.popupMode() == d.ax.MenuButtonPopup


@pytest.mark.parametrize("txt, val, items, menu, shown", [
    (",".join("abcdefghijkl"), 11, list("abcdefghijkl"), list("abcdefghij"), "l"),
    (",".join("abcdefghij"), -1, list("abcdefghij"), list("abcdefghij"), "j"),
    ("", 0, [""], [""], ""),
    ("A, B", 1, ["A", " B"], ["A", " B"], " B"),
])
def test_items_and_entries(win, txt, val, items, menu, shown):
    m = zu.ZuOptionMenu(win, 0, 0, 100, 40, txt=txt, val=val)
    assert (m.LL, entries(m), m.M, m.ax.text(), m.getValueString()) == (items, menu, len(menu), shown, shown)


def test_a_triggered_entry_reports_index_then_text_to_every_consumer(win):
    m = zu.ZuOptionMenu(win, 0, 0, 100, 40)
    got = []
    m.addCallBackSingle(lambda v: got.append(("single", v)))
    m.addCallBackString(lambda t: got.append(("string", t)))
    # A consumer added during a choice hears only the next one.
    m.addCallBackSingle(lambda v: m.addCallBackSingle(lambda v: got.append(("late", v))) if not got[2:] else None)
    m.menu.actions()[2].trigger()
    assert (m.v, m.ax.text(), got) == (2, "C", [("single", 2), ("string", "C")])
    got.clear()
    m.menu.actions()[2].trigger()
    assert got == [("single", 2), ("late", 2), ("string", "C")]


@pytest.mark.parametrize("kw, error", [
    (dict(val=4), IndexError), (dict(val=-5), IndexError), (dict(val=1.5), TypeError),
    (dict(txt=5), TypeError), (dict(fSize=0), ValueError),
])
def test_bad_arguments_are_refused_before_the_button_is_made(win, kw, error):
    before = len(win.children())
    with pytest.raises(error) as e:
        zu.ZuOptionMenu(win, 0, 0, 100, 40, **kw)
    assert error is not IndexError or isinstance(e.value, ValueError)
    assert len(win.children()) == before


def test_a_bad_choice_changes_nothing_and_a_raising_consumer_reaches_the_hook(win, hook_errors):
    m = zu.ZuOptionMenu(win, 0, 0, 100, 40, val=1)
    with pytest.raises(IndexError):
        m.myAction(7)
    assert (m.v, m.ax.text()) == (1, "B")
    got = []
    m.addCallBackSingle(lambda v: 1 / 0)
    m.addCallBackString(got.append)
    m.menu.actions()[3].trigger()
    assert (m.v, m.ax.text(), got) == (3, "D", [])
    assert [type(e) for e in hook_errors] == [ZeroDivisionError]


def test_resize_scales_from_the_constructed_geometry(win):
    m = zu.ZuOptionMenu(win, 101, 20, 100, 40, rx=0.5)
    assert geometry(m.ax) == (50, 20, 50, 40)
    m.resize(1.5, 1.5)
    m.resize(2, 2)
    assert geometry(m.ax) == (100, 40, 100, 80)
