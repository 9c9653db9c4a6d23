"""Entry, label and progress bar: typed commits, number texts, display-only
setters, the vertical label and the themed progress bar."""
import math
import tkinter as tk
from tkinter import ttk

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump

KEYSYMS = {".": "period", " ": "space", "-": "minus", "+": "plus", "(": "parenleft", ")": "parenright",
           "_": "underscore", ",": "comma"}


def type_and_commit(entry, text, commit=True):
    """Empty the field, type `text` key by key, then press Return."""
    entry.focus_force()
    entry.delete(0, "end")
    entry.update()
    for ch in text:
        entry.event_generate("<KeyPress>", keysym=KEYSYMS.get(ch, ch))
    if commit:
        entry.event_generate("<KeyPress>", keysym="Return")
    entry.update()


@pytest.fixture
def entry(tk_win):
    e = zu.ZuEntry(tk_win, 20, 20, 150, 30)
    pump(tk_win)
    log = []
    e.addCallBackSingle(lambda v: log.append(("n", v)))
    e.addCallBackString(lambda s: log.append(("s", s)))
    e.addCallBackString(lambda s: log.append(("s2", s)))
    e.log = log
    return e


def placed(widget):
    info = widget.place_info()
    return tuple(int(info[k]) for k in ("x", "y", "width", "height"))


# ---------------------------------------------------------------- entry

@pytest.mark.parametrize("typed, number", [
    ("12.5", 12.5), (" 7 ", 7.0), ("-3.5e2", -350.0), ("1_000", 1000.0), ("inf", math.inf),
    ("abc", None), ("", None), ("1,5", None), ("2j", None), ("1+2j", None), ("(3)", None),
])
def test_entry_commit_texts_first_then_number(entry, typed, number):
    type_and_commit(entry.ax, typed)
    expected = [("s", typed), ("s2", typed)] + ([("n", number)] if number is not None else [])
    assert entry.log == expected and entry.data == typed
    assert entry.ax.get() == typed  # the commit does not reformat the field
    if number is None and typed in ("2j", "1+2j", "(3)"):
        assert entry.isNumber(typed) is True and entry.getValueSingle() is False


def test_entry_commit_nan(entry):
    type_and_commit(entry.ax, "nan")
    assert [k for k, _ in entry.log] == ["s", "s2", "n"] and math.isnan(entry.log[-1][1])


def test_entry_text_consumer_changing_data_reaches_later_text_consumers(tk_win):
    e = zu.ZuEntry(tk_win, 0, 0, 100, 30)
    log = []
    e.addCallBackString(lambda s: (log.append(s), e.setValueString("changed")))
    e.addCallBackString(log.append)
    e.addCallBackSingle(log.append)
    type_and_commit(e.ax, "5")
    assert log == ["5", "changed", 5.0]


def test_entry_typing_without_return_and_getters(entry):
    assert entry.ax.get() == "0" and entry.getValueSingle() == 0.0 and entry.getValueString() == "0"
    type_and_commit(entry.ax, "42", commit=False)
    assert entry.log == [] and entry.data == "0"
    assert entry.getValueString() == "42" and entry.data == "42"
    entry.ax.delete(0, "end")
    assert entry.getValueSingle() is False and entry.data == ""


def test_entry_setters_write_only(entry):
    entry.setValueSingle(1234567)
    assert entry.ax.get() == "1.23457e+06" and entry.data == "1.23457e+06"
    assert entry.getValueSingle() == 1234570.0
    for value, shown in [(0.00001, "1e-05"), (0.1 + 0.2, "0.3"), (5, "5"), (True, "1")]:
        entry.setValueSingle(value)
        assert entry.ax.get() == shown
    entry.setValueString("12")
    assert entry.ax.get() == "12" and entry.data == "12"
    entry.setValueString(3.5)
    assert entry.ax.get() == "3.5"
    assert entry.log == []
    for bad, err in [("abc", ValueError), ("12", ValueError), (None, TypeError)]:
        with pytest.raises(err, match="v must be a number"):
            entry.setValueSingle(bad)
    assert entry.ax.get() == "3.5" and entry.data == 3.5


def test_entry_options_and_numeric_txt(tk_win):
    e = zu.ZuEntry(tk_win, 0, 0, 100, 30, "#ffffff", "#000000", 100, 14)
    assert e.data == 100 and e.ax.get() == "100"
    assert (e.ax.cget("justify"), e.ax.cget("font"), e.ax.cget("bg")) == ("center", "Arial 14", "#ffffff")
    assert e.getValueSingle() == 100.0 and e.data == "100"
    with pytest.raises(TypeError):
        e.isNumber(None)


# ---------------------------------------------------------------- label

@pytest.mark.parametrize("value, shown, data, number", [
    (42, "42", "42", 42.0),
    (2.5, "2.5", "2.5", 2.5),
    (-3, "-3", "-3", -3.0),
    (1234567, "1.23457e+06", "1234567", 1234567.0),
    (0.1 + 0.2, "0.3", "0.30000000000000004", 0.30000000000000004),
])
def test_label_set_number(tk_win, value, shown, data, number):
    lab = zu.ZuLabel(tk_win, 10, 10, 100, 30)
    lab.setValueSingle(value)
    assert lab.ax.cget("text") == shown and lab.data == data and lab.getValueString() == data
    assert lab.getValueSingle() == number and lab.v == value


def test_label_texts_and_bad_number(tk_win):
    lab = zu.ZuLabel(tk_win, 10, 10, 100, 30, "#bbeeff", "#000000", "Label", 12)
    assert lab.ax.cget("text") == "Label" and lab.ax.cget("font") == "微软雅黑 12"
    assert not hasattr(lab, "v") and not hasattr(lab, "canvas")
    for text, number in [("Label", -1), ("123", 123.0), ("", -1), ("abc", -1), (" 7 ", 7.0)]:
        lab.setValueString(text)
        assert lab.ax.cget("text") == text and lab.getValueSingle() == number
    lab.setValueSingle(5)
    for bad, err in [("abc", ValueError), (None, TypeError)]:
        with pytest.raises(err, match="v must be a number"):
            lab.setValueSingle(bad)
    assert lab.v == 5 and lab.data == "5" and lab.ax.cget("text") == "5"
    lab.setValueString(7)
    with pytest.raises(TypeError, match="not a text"):
        lab.getValueSingle()
    lab.resize(2, 3)
    assert placed(lab.ax) == (20, 30, 200, 90) and lab.ax.cget("font") == "微软雅黑 12"
    with pytest.raises(ValueError, match="d must be 0 or 1"):
        zu.ZuLabel(tk_win, 0, 0, 30, 100, d=2)


def test_vertical_label_draws_and_redraws(tk_win):
    lab = zu.ZuLabel(tk_win, 40, 50, 30, 100, "#102030", "#ffff00", "Volts", 12, 1)
    pump(tk_win)
    c = lab.canvas
    assert not hasattr(lab, "ax") and (int(c.cget("width")), int(c.cget("height"))) == (30, 100)
    assert c.cget("highlightbackground") == "#102030" and (c.winfo_x(), c.winfo_y()) == (40, 50)

    def item():
        (i,) = c.find_all()
        return c.coords(i), c.itemcget(i, "text"), c.itemcget(i, "font"), float(c.itemcget(i, "angle")), \
            c.itemcget(i, "fill")

    assert item() == ([19.5, 50.0], "Volts", "微软雅黑 12", 90.0, "#ffff00")
    lab.setValueSingle(1234567)
    assert item()[1] == "1.23457e+06"
    lab.resize(2, 1)
    assert item() == ([39.0, 50.0], "1234567", "微软雅黑 24", 90.0, "#ffff00")
    assert placed(c) == (80, 50, 60, 100)
    lab.resize(1, 2)
    assert item()[:3] == ([19.5, 100.0], "1234567", "微软雅黑 12") and placed(c) == (40, 100, 30, 200)
    lab.setValueString("abc")
    assert item()[1] == "abc" and lab.fsize == 12 and (lab.x0, lab.y0, lab.w, lab.h) == (40, 50, 30, 100)


# ---------------------------------------------------------------- progress bar

def running(bar, ms=120):
    before = float(bar.getVSPosition())
    pump(bar.ax, ms)
    return float(bar.getVSPosition()) != before


def test_progress_theme_styles_and_orientation(tk_win):
    style = ttk.Style()
    style.theme_use("default")
    a = zu.ZuProgress(tk_win, 10, 10, 200, 40, "#00dd00")
    assert style.theme_use() == "alt"
    b = zu.ZuProgress(tk_win, 10, 60, 200, 40, "#dd0000", "#112233")
    assert style.lookup("green.Horizontal.TProgressbar", "background") == "#dd0000"
    assert a.ax.cget("style") == b.ax.cget("style") == "green.Horizontal.TProgressbar"
    v = zu.ZuProgress(tk_win, 300, 10, 40, 200, "#00dd00", "#003355", 1, 50, 0)
    pump(tk_win)
    assert str(v.ax.cget("orient")) == "vertical" and int(str(v.ax.cget("length"))) == 40
    assert placed(v.ax) == (300, 10, 40, 200) and v.ax.winfo_height() == 200
    # a themed control built later with another theme switches the bars too
    style.theme_use("default")
    assert ttk.Style().theme_use() == "default"
    with pytest.raises(ValueError, match="d must be 0 or 1"):
        zu.ZuProgress(tk_win, 0, 0, 200, 40, d=2)
    assert style.theme_use() == "default"


def test_progress_start_stop_commands(tk_win):
    bar = zu.ZuProgress(tk_win, 10, 10, 200, 40, dt=10)
    pump(tk_win)
    assert not running(bar)
    steps = [
        (lambda: bar.setVSOnOff(0.0), True), (lambda: bar.setVSOnOff(-1), True),
        (lambda: bar.Run(-1), False), (lambda: bar.setVSOnOff(False), True),
        (lambda: bar.setVSOnOff(2), False), (lambda: bar.Run(0), True), (lambda: bar.stop("x"), False),
    ]
    for command, expect in steps:
        command()
        assert running(bar) is expect
    with pytest.raises(TypeError):
        bar.setVSOnOff("x")


def test_progress_position(tk_win):
    bar = zu.ZuProgress(tk_win, 10, 10, 200, 40, dt=10, val=20)
    assert float(bar.getVSPosition()) == 20 and bar.v == 20
    bar.setVSPosition(30)
    bar.Run(0)
    pump(tk_win, 100)
    now = float(bar.getVSPosition())
    assert 30 < now < 60 and bar.v == 30
    bar.stop(0)
    bar.setVSPosition(45)
    now = float(bar.getVSPosition())
    assert now == 45
    for bad, err in [("abc", ValueError), (None, TypeError)]:
        with pytest.raises(err, match="v must be a number"):
            bar.setVSPosition(bad)
    assert bar.v == 45 and float(bar.getVSPosition()) == now
    bar.resize(2, 2)
    assert placed(bar.ax) == (20, 20, 400, 80) and float(bar.getVSPosition()) == now
    with pytest.raises(ValueError, match="val must be a number"):
        zu.ZuProgress(tk_win, 0, 0, 200, 40, val="abc")
