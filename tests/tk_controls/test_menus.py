"""The menu button and the option menu: entries chosen through the menus'
own invoke (a posted menu cannot be clicked under a test), what each choice
reports, replacing the option menu's items, resize."""
import inspect
import threading

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import delivered, pump
from tests.tk_controls.widgets import placed


def menu_of(ctrl):
    return ctrl.ax.nametowidget(ctrl.ax.cget("menu"))


def labels(menu):
    last = menu.index("end")
    return [] if last is None else [menu.entrycget(i, "label") for i in range(last + 1)
                                    if menu.type(i) == "command"]


def logging(ctrl, log, *ports):
    for port in ports:
        for tag in "ab":
            getattr(ctrl, port)(lambda v, tag=tag, port=port: log.append((port[11:], tag, v)))


# --- menu button -------------------------------------------------------------


def test_signatures_and_methods():
    assert str(inspect.signature(zu.ZuMenuBut)) == "(win, x0, y0, w, h, cb, cf, data, items, v, rx=1, ry=1)"
    assert str(inspect.signature(zu.ZuOptionMenu)) == (
        "(win, x0, y0, w, h, cb='#00aacc', cf='#eeee00', txt='A,B,C,D', fsize=12, val=0, rx=1, ry=1)")
    assert [k for k in vars(zu.ZuMenuBut) if not k.startswith("__")] == [
        "setInner", "getValueSingle", "addCallBackSingle"]
    assert [k for k in vars(zu.ZuOptionMenu) if not k.startswith("__")] == [
        "setInner", "getValueSingle", "getValueString", "addCallBackSingle", "addCallBackString", "updateItems",
        "resize"]


def menu_button(win, items="A,B,C,D", v=7, **kw):
    return zu.ZuMenuBut(win, 10, 10, 100, 30, "#00aacc", "#ffffff", "Pick", items, v, **kw)


def choose(ctrl, k):
    """Entry k of a menu button: its menu opens with the tear-off entry."""
    menu_of(ctrl).invoke(k + 1)


def test_menu_button_entry_reports_its_position_to_every_consumer(tk_win):
    m = menu_button(tk_win)
    log = []
    logging(m, log, "addCallBackSingle")
    assert m.getValueSingle() == 7 and log == []  # the constructor's value, before any choice
    menu = menu_of(m)
    assert menu.type(0) == "tearoff" and labels(menu) == ["A", "B", "C", "D"]
    choose(m, 2)
    assert log == [("Single", "a", 2), ("Single", "b", 2)] and m.getValueSingle() == 2
    choose(m, 2)
    assert len(log) == 4 and m.ax.cget("text") == "Pick"


@pytest.mark.parametrize("items, entries, pick, reported", [
    (",".join(f"t{k}" for k in range(20)), [f"t{k}" for k in range(15)], 14, 14),  # the first fifteen only
    ("x,y,x", ["x", "y", "x"], 2, 2),  # equal texts report their own positions
    ("x,y,x", ["x", "y", "x"], 0, 0),
    ("", [""], 0, 0),
    ("a, b", ["a", " b"], 1, 1),
])
def test_menu_button_entries(tk_win, items, entries, pick, reported):
    m = menu_button(tk_win, items)
    log = []
    m.addCallBackSingle(log.append)
    assert labels(menu_of(m)) == entries
    choose(m, pick)
    assert log == [reported]


def test_menu_button_look_and_fixed_place(tk_win):
    m = zu.ZuMenuBut(tk_win, 25, 10, 31, 30, "#00aacc", "#ffffff", "Pick", "A", 0, rx=0.5)
    pump(tk_win)
    ax = m.ax
    assert placed(ax) == (12, 10, 15, 30) and (m.x0, m.w, m.bg, m.fg) == (12, 15, "#00aacc", "#ffffff")
    assert [str(ax.cget(k)) for k in ("font", "relief", "bg", "activebackground", "fg", "activeforeground")] == [
        "bold", "ridge", "#00aacc", "#00aacc", "#ffffff", "#ffffff"]
    menu = menu_of(m)
    assert (str(menu.cget("bg")), str(menu.cget("fg"))) == ("#00aacc", "#ffffff")
    assert not hasattr(m, "resize")


def test_menu_button_consumer_that_raises_stops_that_choice(tk_win, tk_errors):
    m = menu_button(tk_win)
    log = []
    m.addCallBackSingle(lambda v: 1 / 0)
    m.addCallBackSingle(log.append)
    choose(m, 1)
    assert [type(e) for e in tk_errors] == [ZeroDivisionError] and log == [] and m.getValueSingle() == 1


@pytest.mark.parametrize("bad, error", [(dict(cb="nocolour"), ValueError), (dict(items=5), TypeError)])
def test_menu_button_refuses_before_making_anything(tk_win, bad, error):
    args = dict(cb="#00aacc", cf="#ffffff", data="Pick", items="A", v=0) | bad
    before = len(tk_win.winfo_children())
    with pytest.raises(error, match="ZuMenuBut.__init__: " + next(iter(bad))):
        zu.ZuMenuBut(tk_win, 0, 0, 50, 20, **args)
    assert len(tk_win.winfo_children()) == before


# --- option menu -------------------------------------------------------------


def option_menu(win, *args, **kw):
    return zu.ZuOptionMenu(win, 10, 20, 100, 40, *args, **kw)


def pick(ctrl, k):
    menu_of(ctrl).invoke(k)


def test_option_menu_from_designer_text_shows_and_reports_a_pick(tk_win):
    o = eval("zu.ZuOptionMenu(win, 10, 20, 100, 40, '#00aacc','#eeee00','A,B,C,D',12,0)",
             {"zu": zu, "win": tk_win})
    log = []
    logging(o, log, "addCallBackString", "addCallBackSingle")
    assert (o.variable.get(), o.getValueSingle(), o.getValueString(), log) == ("A", 0, "A", [])
    assert o.LL == ["A", "B", "C", "D"] and labels(menu_of(o)) == o.LL and not hasattr(o, "M")
    pick(o, 2)
    # Number consumers first, then text consumers, each in registration order.
    assert log == [("Single", "a", 2), ("Single", "b", 2), ("String", "a", "C"), ("String", "b", "C")]
    assert (o.ax.cget("text"), o.variable.get(), o.getValueSingle(), o.getValueString()) == ("C", "C", 2, "C")
    pick(o, 2)  # the same pick again reports again
    assert log[4:] == log[:4]


def test_option_menu_start_index_counts_from_either_end(tk_win):
    assert option_menu(tk_win, val=2).getValueString() == "C"
    last = option_menu(tk_win, val=-1)
    assert (last.variable.get(), last.getValueSingle(), last.getValueString()) == ("D", -1, "D")


def test_option_menu_equal_items_report_their_own_positions(tk_win):
    o = option_menu(tk_win, txt="x,y,x")
    log = []
    logging(o, log, "addCallBackSingle", "addCallBackString")
    pick(o, 0)
    pick(o, 2)
    assert [v for _, tag, v in log if tag == "a"] == [0, "x", 2, "x"]
    assert option_menu(tk_win, txt="a,,b").LL == ["a", "", "b"]


def test_option_menu_update_items_keeps_the_position_or_shows_the_first(tk_win):
    o = option_menu(tk_win, val=1)
    log = []
    logging(o, log, "addCallBackSingle", "addCallBackString")
    o.updateItems("p,q,r,s,t")
    assert (o.variable.get(), o.getValueSingle(), o.M, labels(menu_of(o)), log) == (
        "q", 1, 5, ["p", "q", "r", "s", "t"], [])
    pick(o, 3)
    assert (log[0], log[2]) == (("Single", "a", 3), ("String", "a", "s"))
    log.clear()
    # Shorter than the shown position: the first new item is shown.
    o.updateItems("u,v")
    assert (o.variable.get(), o.ax.cget("text"), o.getValueSingle(), o.getValueString(), log) == (
        "u", "u", 0, "u", [])
    assert labels(menu_of(o)) == ["u", "v"]
    # Equal new items still report their own positions.
    o.updateItems("w,w")
    pick(o, 0)
    assert log[0] == ("Single", "a", 0)


def test_option_menu_refused_items_change_nothing(tk_win):
    o = option_menu(tk_win, val=1)
    with pytest.raises(TypeError, match="ZuOptionMenu.updateItems: txt"):
        o.updateItems(["p", "q"])
    assert (o.LL, o.getValueSingle(), o.variable.get(), labels(menu_of(o))) == (
        ["A", "B", "C", "D"], 1, "B", ["A", "B", "C", "D"])


def test_option_menu_look_and_resize(tk_win):
    o = option_menu(tk_win, "#112233", "#ddeeff", fsize=9)
    pump(tk_win)
    ax, menu = o.ax, menu_of(o)
    for w in (ax, menu):
        assert [str(w.cget(k)) for k in ("bg", "activebackground", "fg", "activeforeground")] == [
            "#112233", "#112233", "#ddeeff", "#ddeeff"]
        assert w.tk.splitlist(w.cget("font")) == ("times new roman", "9")
    assert str(ax.cget("highlightthickness")) == "0" and (o.bg, o.fg) == ("#112233", "#ddeeff")
    assert placed(ax) == (10, 20, 100, 40)
    o.resize(2, 1)
    pump(tk_win)
    assert placed(ax) == (20, 20, 200, 40) and (o.x0, o.y0, o.w, o.h) == (10, 20, 100, 40)


@pytest.mark.parametrize("bad, error", [
    (dict(val=4), IndexError), (dict(val=-5), IndexError), (dict(val=1.0), TypeError),
    (dict(cf="nocolour"), ValueError), (dict(fsize="big"), TypeError),
])
def test_option_menu_refuses_before_making_anything(tk_win, bad, error):
    before = len(tk_win.winfo_children())
    with pytest.raises(error, match="ZuOptionMenu.__init__: " + next(iter(bad))) as e:
        option_menu(tk_win, **bad)
    assert error is not IndexError or isinstance(e.value, ValueError)
    assert len(tk_win.winfo_children()) == before


def test_option_menu_items_from_a_worker_are_shown_on_the_tk_thread(tk_win):
    o = option_menu(tk_win)
    t = threading.Thread(target=lambda: [o.updateItems(f"n{k},m{k}") for k in range(50)])
    t.start()
    t.join()
    assert delivered(tk_win)
    assert labels(menu_of(o)) == ["n49", "m49"] and o.variable.get() == "n49"
