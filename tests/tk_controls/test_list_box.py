"""The list box: a clicked row reported as index and text."""
import re
import tkinter as tk

import pytest

import zuvo.zuvoControlls as zu


def click_row(listbox, row):
    listbox.update()
    y = listbox.bbox(row)[1] + 2
    listbox.event_generate("<Button-1>", x=5, y=y)
    listbox.event_generate("<ButtonRelease-1>", x=5, y=y)
    listbox.update()


def test_list_box_reports_every_click(tk_win, tk_errors):
    lb = zu.ZuListBox(tk_win, 10, 10, 140, 100, "#ddffdd", "#000000", "1.Sin,2.Square,3.SawTooth,4.Random", 12, 0)
    log = []
    lb.varx = tk.IntVar(value=-1)
    lb.addCallBackString(lambda t: log.append(("text", t)))
    lb.addCallBackSingle(lambda i: log.append(("a", i, lb.varx.get())))
    lb.addCallBackSingle(lambda i: log.append(("b", i)))
    assert lb.ax.get(0, "end") == ("1.Sin", "2.Square", "3.SawTooth", "4.Random")
    assert lb.ax.curselection() == (0,) and lb.getValueString() == "1.Sin"
    # The very first click counts like every other one.
    click_row(lb.ax, 3)
    click_row(lb.ax, 1)
    assert log == [("a", 3, 3), ("b", 3), ("text", "4.Random"), ("a", 1, 1), ("b", 1), ("text", "2.Square")]
    assert lb.sum == 2 and lb.getValueSingle() == 1
    assert tk_errors == []


def test_list_box_losing_its_selection_reports_nothing(tk_win, tk_errors):
    first = zu.ZuListBox(tk_win, 10, 10, 140, 100)
    other = zu.ZuListBox(tk_win, 200, 10, 140, 100, txt="x,y")
    log = []
    first.addCallBackSingle(log.append)
    click_row(first.ax, 2)
    click_row(other.ax, 1)            # takes the selection away from `first`
    other.setValueSingle(0)
    click_row(first.ax, 3)
    assert log == [2, 3] and first.v == 3 and tk_errors == []


def test_list_box_items_and_setters(tk_win):
    lb = zu.ZuListBox(tk_win, 10, 10, 140, 100, txt="A,B,A")
    log = []
    lb.varx = tk.IntVar(value=-1)
    lb.addCallBackSingle(log.append)
    lb.addCallBackString(log.append)
    lb.setValueSingle(2)
    assert lb.ax.curselection() == (2,) and lb.getValueSingle() == 2 and log == [] and lb.varx.get() == -1
    click_row(lb.ax, 0)
    assert log == [2, "A"]
    lb.updateItems("one two, three")
    assert lb.ax.get(0, "end") == ("one two", " three") and lb.ax.curselection() == ()
    assert (lb.M, lb.v, tk_win.getvar(str(lb.var))) == (2, 2, ("one two", " three"))
    with pytest.raises(IndexError, match=re.escape(
            "ZuListBox.getValueString: the current index v must be the index of one of the 2 items (0 to 1), got 2")):
        lb.getValueString()
    click_row(lb.ax, 1)
    assert log[-2:] == [1, " three"]
    empty = zu.ZuListBox(tk_win, 200, 10, 140, 100, txt="")
    assert (empty.l1, empty.M, empty.ax.size()) == ([""], 1, 1)


@pytest.mark.parametrize("bad, error", [(4, ValueError), (-1, ValueError), (1.5, TypeError), ("end", TypeError)])
def test_list_box_rejects_bad_index(tk_win, bad, error):
    lb = zu.ZuListBox(tk_win, 10, 10, 140, 100, val=1)
    with pytest.raises(error, match=f"^ZuListBox.setValueSingle: v must be .*, got {re.escape(repr(bad))}$"):
        lb.setValueSingle(bad)
    assert lb.v == 1 and lb.ax.curselection() == (1,)
    with pytest.raises(error, match=f"^ZuListBox.__init__: val must be .*, got {re.escape(repr(bad))}$"):
        zu.ZuListBox(tk_win, 10, 10, 140, 100, val=bad)
