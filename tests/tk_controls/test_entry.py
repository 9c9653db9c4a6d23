"""The one-line text field: typed commits, number texts, write-only setters."""
import math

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
        with pytest.raises(err, match=f"^ZuEntry.setValueSingle: v must be a number, got {bad!r}$"):
            entry.setValueSingle(bad)
    assert entry.ax.get() == "3.5" and entry.data == 3.5


def test_entry_options_and_numeric_txt(tk_win):
    e = zu.ZuEntry(tk_win, 0, 0, 100, 30, "#ffffff", "#000000", 100, 14)
    assert e.data == 100 and e.ax.get() == "100"
    assert (e.ax.cget("justify"), e.ax.cget("font"), e.ax.cget("bg")) == ("center", "Arial 14", "#ffffff")
    assert e.getValueSingle() == 100.0 and e.data == "100"
    with pytest.raises(TypeError):
        e.isNumber(None)
