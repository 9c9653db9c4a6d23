"""Rows and columns of buttons made from an item list text."""
import tkinter as tk

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import click, pump
from tests.tk_controls.widgets import placed


def test_row_group_default_cells_and_delivery(tk_win):
    g = zu.ZuHButtonGroup(tk_win, 10, 20, 240, 36)
    pump(tk_win)
    assert [b.cget("text") for b in g.ax] == ["Start", "Stop", "File"] and g.M == 3
    assert [placed(b) for b in g.ax] == [(10, 20, 80, 36), (90, 20, 80, 36), (170, 20, 80, 36)]
    b = g.ax[1]
    assert (b.cget("activebackground"), b.cget("activeforeground"), b.cget("font")) == \
        ("#00aacc", "#eeee00", "Arial 12")
    assert g.getValueSingle() == 0
    var = tk.IntVar(tk_win, value=-1)
    g.var = var
    log = []
    g.addCallBackSingle(lambda v: log.append((v, var.get())))
    g.addCallBackSingle(log.append)
    click(g.ax[1])
    assert log == [(1, 1), 1] and g.vv == 1 and g.getValueSingle() == 1
    g.resize(2, 0.5)
    pump(tk_win)
    assert [placed(b) for b in g.ax] == [(20, 10, 160, 18), (180, 10, 160, 18), (340, 10, 160, 18)]
    assert [b.cget("font") for b in g.ax] == ["Arial 12"] * 3
    g.resize(1, 1)
    assert placed(g.ax[2]) == (170, 20, 80, 36)


def test_column_group_fractional_cells(tk_win):
    g = zu.ZuVButtonGroup(tk_win, 10, 20, 100, 100)
    pump(tk_win)
    assert [placed(b) for b in g.ax] == [(10, 20, 100, 33), (10, 53, 100, 33), (10, 87, 100, 33)]
    # the cells tile the column with their fractions
    assert [b.winfo_y() for b in g.ax] == [20, 53, 87]


@pytest.mark.parametrize("txt, val, press, items, expected", [
    ("A,B,A", 0, 0, ["A", "B", "A"], 2),        # equal items: the last one wins
    ("A,B,A", 0, 2, ["A", "B", "A"], 2),
    ("A,,B", 5, 1, ["A", "", "B"], 6),           # empty item: a blank button
    ("", 3, 0, [""], 3),                         # no item text: one button
    ("one", 0, 0, ["one"], 0),
    ("x, y", 0, 1, ["x", " y"], 1),              # items are not stripped
    ("a,b,c", 0.5, 2, ["a", "b", "c"], 2.5),
])
def test_group_items(tk_win, txt, val, press, items, expected):
    g = zu.ZuHButtonGroup(tk_win, 0, 0, 300, 40, txt=txt, val=val)
    pump(tk_win)
    assert g.l1 == items and len(g.ax) == len(items) and g.data == txt
    log = []
    g.addCallBackSingle(log.append)
    click(g.ax[press])
    assert log == [expected] and g.getValueSingle() == expected
    if len(items) == 1:
        assert placed(g.ax[0]) == (0, 0, 300, 40)


def test_group_without_consumers_and_bad_items(tk_win):
    g = zu.ZuVButtonGroup(tk_win, 0, 0, 100, 90, txt="a,b,c", val=10)
    pump(tk_win)
    click(g.ax[2])
    assert g.vv == 2 and g.var == 0 and g.getValueSingle() == 12
    # a text the items do not contain (changed from elsewhere) reports index 0
    g.ax[1].configure(text="zzz")
    log = []
    g.addCallBackSingle(log.append)
    click(g.ax[1])
    assert log == [10] and g.vv == 0
    with pytest.raises(TypeError, match="ZuHButtonGroup.__init__: txt must be a comma-separated text, got None"):
        zu.ZuHButtonGroup(tk_win, 0, 0, 100, 30, txt=None)


@pytest.mark.parametrize("cls", ["ZuHButtonGroup", "ZuVButtonGroup"])
@pytest.mark.parametrize("colours, message", [
    ({"cb": None}, "cb must be a colour that Tk knows, got 'None'"),
    ({"cf": "nocolour"}, "cf must be a colour that Tk knows, got 'nocolour'"),
])
def test_a_colour_tk_refuses_makes_no_button(tk_win, cls, colours, message):
    before = tk_win.winfo_children()
    with pytest.raises(ValueError) as info:
        getattr(zu, cls)(tk_win, 0, 0, 300, 40, **colours)
    assert str(info.value) == f"{cls}.__init__: {message}"
    assert tk_win.winfo_children() == before
