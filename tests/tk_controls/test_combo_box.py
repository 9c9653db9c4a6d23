"""The combo box: a choice from its drop-down list reported as index and text."""
import re
import tkinter as tk
from tkinter import ttk

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump, update_until


def pick(combo, row):
    """Open the drop-down list and release the mouse on a row of it."""
    pump(combo.ax)
    combo.ax.focus_force()
    pump(combo.ax)
    combo.ax.event_generate("<Down>")
    popdown = combo.ax.tk.call("ttk::combobox::PopdownWindow", combo.ax) + ".f.l"
    # The list is posted and laid out when Tk gets round to it: on a busy
    # machine that takes longer than any fixed wait.
    assert update_until(combo.ax, lambda: int(combo.ax.tk.call("winfo", "viewable", popdown))
                        and combo.ax.tk.call(popdown, "bbox", row))
    # The row is put under the pointer as the list's hover binding does.
    # A generated motion is not used: Tk may send it to another window when
    # an earlier window of the session left its pointer state behind.
    for args in (("selection", "clear", 0, "end"), ("activate", row), ("selection", "set", row)):
        combo.ax.tk.call(popdown, *args)
    y = combo.ax.tk.call(popdown, "bbox", row)[1] + 2
    combo.ax.tk.call("event", "generate", popdown, "<ButtonRelease-1>", "-x", 5, "-y", y)
    combo.ax.update()


def test_combo_box_reports_index_then_text(tk_win):
    c = zu.ZuComboBox(tk_win, 10, 10, 120, 30)
    log = []
    c.var = tk.IntVar(value=-1)
    c.addCallBackString(lambda t: log.append(("text", t)))
    c.addCallBackSingle(lambda i: log.append(("a", i, c.var.get())))
    c.addCallBackSingle(lambda i: log.append(("b", i)))
    assert (c.l1, c.M, c.getValueSingle(), c.getValueString()) == (
        ["1.Sin", "2.Square", "3.SawTooth", "4.Random"], 4, 0, "1.Sin")
    pick(c, 2)
    assert log == [("a", 2, 2), ("b", 2), ("text", "3.SawTooth")]
    assert c.getValueSingle() == 2 and c.getValueString() == "3.SawTooth"
    # A consumer that selects another item changes the text sent after it,
    # not the index.
    log.clear()
    c.addCallBackSingle(lambda i: c.setValueSingle(0))
    pick(c, 3)
    assert log == [("a", 3, 3), ("b", 3), ("text", "1.Sin")]


def test_combo_box_items_split_raw_and_last_equal_wins(tk_win):
    c = zu.ZuComboBox(tk_win, 10, 10, 120, 30, txt="A,B,A")
    log = []
    c.addCallBackSingle(log.append)
    c.addCallBackString(log.append)
    pick(c, 0)
    assert log == [2, "A"]
    assert zu.ZuComboBox(tk_win, 10, 50, 120, 30, txt="a, b").l1 == ["a", " b"]
    empty = zu.ZuComboBox(tk_win, 10, 90, 120, 30, txt="")
    assert (empty.l1, empty.M, empty.ax.get()) == ([""], 1, "")


def test_combo_box_setters_call_nothing(tk_win):
    c = zu.ZuComboBox(tk_win, 10, 10, 120, 30)
    log = []
    c.var = tk.IntVar(value=-1)
    c.addCallBackSingle(log.append)
    c.addCallBackString(log.append)
    c.setValueSingle(1)
    assert c.ax.get() == "2.Square" and c.getValueSingle() == 1
    c.updateItems("X,Y,Z")
    assert c.ax.cget("values") == ("X", "Y", "Z") and c.ax.get() == "Y" and c.M == 3 and c.v == 1
    # Typed text is neither reported nor returned.
    c.ax.delete(0, "end")
    c.ax.insert(0, "typed")
    c.ax.event_generate("<Return>")
    pump(tk_win)
    assert c.getValueString() == "Y" and log == [] and c.var.get() == -1


def test_combo_box_selects_clam_and_shares_its_style(tk_win):
    ttk.Style().theme_use("default")
    zu.ZuComboBox(tk_win, 10, 10, 120, 30, cb="#112233")
    assert ttk.Style().theme_use() == "clam"
    zu.ZuComboBox(tk_win, 10, 50, 120, 30, cb="#445566", cf="#000000")
    style = ttk.Style()
    assert style.lookup("TCombobox", "fieldbackground") == "#445566"
    assert style.lookup("TCombobox", "foreground") == "#000000"


@pytest.mark.parametrize("bad, error", [(4, ValueError), (-1, ValueError), (1.0, TypeError), ("1", TypeError)])
def test_combo_box_rejects_bad_index(tk_win, bad, error):
    c = zu.ZuComboBox(tk_win, 10, 10, 120, 30, val=3)
    with pytest.raises(error, match=f"^ZuComboBox.setValueSingle: v must be .*, got {re.escape(repr(bad))}$"):
        c.setValueSingle(bad)
    assert c.v == 3 and c.ax.get() == "4.Random"
    with pytest.raises(error, match=f"^ZuComboBox.__init__: val must be .*, got {re.escape(repr(bad))}$"):
        zu.ZuComboBox(tk_win, 10, 10, 120, 30, val=bad)


def test_combo_box_refuses_items_that_lose_the_current_index(tk_win):
    c = zu.ZuComboBox(tk_win, 10, 10, 120, 30, val=3)
    with pytest.raises(ValueError, match=re.escape(
            "ZuComboBox.updateItems: the current index v must be the index of one of the 2 items (0 to 1), got 3")):
        c.updateItems("X,Y")
    with pytest.raises(TypeError, match=re.escape(
            "ZuComboBox.updateItems: txt must be a comma-separated text, got ['X', 'Y']")):
        c.updateItems(["X", "Y"])
    assert c.M == 4 and c.ax.cget("values")[3] == "4.Random" and c.getValueString() == "4.Random"
