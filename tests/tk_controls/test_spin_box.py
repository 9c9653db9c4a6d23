"""The spin box: every arrow step reported as a float, setters and bounds."""
import re
import tkinter as tk
from fractions import Fraction

import numpy as np
import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import click, pump


def test_spin_box_reports_every_step(tk_win):
    s = zu.ZuSpinBox(tk_win, 10, 10, 120, 32, "#ccffcc", "#000000", 20, 5, 0, 100, 12)
    log = []
    linked = s.var = tk.DoubleVar(value=-1)
    s.addCallBackSingle(lambda v: log.append(("a", v, linked.get())))
    s.addCallBackSingle(lambda v: log.append(("b", v)))
    pump(tk_win)
    click(s.ax, x=115, y=5)          # the up arrow
    s.ax.focus_force()
    s.ax.event_generate("<Down>")
    s.ax.event_generate("<Down>")
    s.ax.invoke("buttonup")
    assert log == [("a", 25.0, 25.0), ("b", 25.0), ("a", 20.0, 20.0), ("b", 20.0),
                   ("a", 15.0, 15.0), ("b", 15.0), ("a", 20.0, 20.0), ("b", 20.0)]
    assert all(type(entry[1]) is float for entry in log)
    s.var = 0
    s.ax.invoke("buttonup")
    assert log[-2:] == [("a", 25.0, 20.0), ("b", 25.0)]


def test_spin_box_setter_and_typing_call_nothing(tk_win):
    s = zu.ZuSpinBox(tk_win, 10, 10, 120, 32, val=2, step=0.5, mlow=0, mhigh=100)
    log = []
    s.var = tk.DoubleVar(value=-1)
    s.addCallBackSingle(log.append)
    s.setValueSingle(7)
    assert s.ax.get() == "7" and s.getValueSingle() == 7.0
    s.setValueSingle(150)
    assert s.getValueSingle() == 150.0
    s.ax.delete(0, "end")
    s.ax.insert(0, "3.5")
    s.ax.event_generate("<Return>")
    pump(tk_win)
    assert s.getValueSingle() == 3.5 and log == [] and s.var.get() == -1


@pytest.mark.parametrize("val, lo, hi, field", [(2, 0, 10, "2.0"), (2.3, 0, 10, "2.3"), (150, 0, 100, "100.0"),
                                                (5, 10, 20, "10.0")])
def test_spin_box_start_value_against_bounds(tk_win, val, lo, hi, field):
    # The value is set before the widget gets its bounds: Tk keeps one inside
    # them, moves one outside to the nearer bound, and writes it with the
    # step's decimals (the default step is 0.5).
    s = zu.ZuSpinBox(tk_win, 10, 10, 120, 32, val=val, mlow=lo, mhigh=hi)
    assert s.ax.get() == field and s.v.get() == float(field)


@pytest.mark.parametrize("bad, error", [("abc", ValueError), ("", ValueError), (None, TypeError),
                                        ([1], TypeError)])
def test_spin_box_rejects_non_numbers(tk_win, bad, error):
    s = zu.ZuSpinBox(tk_win, 10, 10, 120, 32, val=4)
    with pytest.raises(error, match=f"^ZuSpinBox.setValueSingle: v must be a number, got {re.escape(repr(bad))}$"):
        s.setValueSingle(bad)
    assert s.ax.get() == "4.0" and s.getValueSingle() == 4.0


# float() takes these, but the variable holds their text ("1/3", "True"),
# which neither reader takes back: refused, and the field keeps its value.
@pytest.mark.parametrize("bad", [Fraction(1, 3), np.bool_(True), bytearray(b"12"), b"12"])
def test_spin_box_refuses_numbers_whose_text_reads_as_none(tk_win, bad):
    s = zu.ZuSpinBox(tk_win, 10, 10, 120, 32, val=4)
    with pytest.raises((ValueError, TypeError), match=f"^ZuSpinBox.setValueSingle: v must be a number"):
        s.setValueSingle(bad)
    assert s.getValueSingle() == 4.0 and s.v.get() == 4.0
    with pytest.raises((ValueError, TypeError), match=f"^ZuSpinBox.__init__: val must be a number"):
        zu.ZuSpinBox(tk_win, 10, 10, 120, 32, val=bad)
    s.setValueSingle(np.float32(2.5))
    assert s.getValueSingle() == 2.5 and s.v.get() == 2.5
