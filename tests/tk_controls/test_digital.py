"""The digital read-out: the text for each count of decimals, values it
cannot show, resize, and values sent from a worker thread."""
from decimal import Decimal

import numpy as np
import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import delivered, from_worker, pump
from tests.tk_controls.widgets import placed


def test_designer_text_shows_zero_with_two_decimals(tk_win):
    d = eval("zu.ZuDigital(win, 10, 20, 100, 36, '#000000','#00ffaa',0,2,22)", {"zu": zu, "win": tk_win})
    pump(tk_win)
    ax = d.ax
    assert (ax.cget("text"), ax.cget("font"), ax.cget("bg"), ax.cget("fg"), ax.cget("justify")) == \
        ("0.00", "Arial 22 bold", "#000000", "#00ffaa", "center")
    assert placed(ax) == (10, 20, 100, 36) and (d.v, d.dec, d.bg, d.fg) == (0, 2, "#000000", "#00ffaa")


@pytest.mark.parametrize("dec, value, text", [
    (2, 3.14, "3.14"),
    (2, 1.5, "1.50"),
    (2, 5, "5.00"),
    (1, 3.14, "3.1"),
    (9, 0, "0.000000000"),
    (1, -0.04, "-0.0"),   # the sign stays when the digits are all zero
    (0, -0.4, "0"),       # the integer part: truncated toward zero
    (0, 2.7, "2"),
    (0, -2.7, "-2"),
    (0, "12", "12"),
    (10, 3.14, ""),
    (-1, 3.14, ""),
    (2.0, 1, "1.00"),
    (3, np.float32(0.5), "0.500"),
    (2, Decimal("2.675"), "2.68"),  # exact decimals, no binary rounding
    (1, float("nan"), "nan"),
])
def test_texts(tk_win, dec, value, text):
    d = zu.ZuDigital(tk_win, 0, 0, 100, 36, dec=dec, val=7)
    d.setValueSingle(value)
    assert d.ax.cget("text") == text == d.getStr(value)
    assert d.getValueSingle() is value


@pytest.mark.parametrize("dec, value, err, message", [
    (2, "abc", TypeError, "v must be a number that \".2f\" formats, got 'abc'"),
    (2, [1.5], TypeError, "v must be a number that \".2f\" formats, got [1.5]"),
    (5, np.arange(3.0), TypeError, "v must be a number that \".5f\" formats"),
    (0, None, TypeError, "v must be a number, got None"),
    (0, float("nan"), ValueError, "v must be a number with a finite integer part, got nan"),
    (0, float("-inf"), ValueError, "v must be a number with a finite integer part, got -inf"),
    (0, "1.5", ValueError, "v must be a number with a finite integer part, got '1.5'"),
])
def test_a_value_it_cannot_show_changes_nothing(tk_win, dec, value, err, message):
    d = zu.ZuDigital(tk_win, 0, 0, 100, 36, dec=dec, val=3)
    with pytest.raises(err) as e:
        d.setValueSingle(value)
    assert str(e.value).startswith(f"ZuDigital.setValueSingle: {message}")
    assert d.getValueSingle() == 3 and d.ax.cget("text") == d.getStr(3)
    before = tk_win.winfo_children()
    with pytest.raises(err):
        zu.ZuDigital(tk_win, 0, 0, 100, 36, dec=dec, val=value)
    assert tk_win.winfo_children() == before


def test_resize_keeps_font_and_text(tk_win):
    d = zu.ZuDigital(tk_win, 10, 20, 100, 36, val=1.25)
    d.resize(2, 2)
    pump(tk_win)
    assert placed(d.ax) == (20, 40, 200, 72) and d.ax.cget("font") == "Arial 22 bold" and d.ax.cget("text") == "1.25"
    d.resize(1, 1)
    assert placed(d.ax) == (10, 20, 100, 36)
    assert zu.ZuDigital(tk_win, 10, 20, 101, 36, rx=0.5).w == 50


def test_changing_dec_shows_at_the_next_value(tk_win):
    d = zu.ZuDigital(tk_win, 0, 0, 100, 36, val=2.5)
    d.dec = 0
    assert d.ax.cget("text") == "2.50"
    d.setValueSingle(2.5)
    assert d.ax.cget("text") == "2"


def in_worker(call):
    """What `call` raised in a worker thread, as 'Class: message', or None."""
    raised = from_worker(call)
    return raised and f"{type(raised).__name__}: {raised}"


def test_worker_values_are_shown_on_the_tk_thread(tk_win, tk_errors):
    d = zu.ZuDigital(tk_win, 0, 0, 100, 36)
    pump(tk_win)
    # the text the decimals cannot format is refused in the worker that sent it
    assert in_worker(lambda: [d.setValueSingle(v / 10) for v in range(1000)] + [d.setValueSingle("x")]) == \
        "TypeError: ZuDigital.setValueSingle: v must be a number that \".2f\" formats, got 'x'"
    assert d.ax.cget("text") == "0.00"  # nothing shown before the Tk thread looks
    assert delivered(tk_win)
    assert d.ax.cget("text") == "99.90" and d.getValueSingle() == 99.9
    d.dec = 0  # judged by the decimals the read-out has when the worker calls
    assert in_worker(lambda: d.setValueSingle(float("inf"))) == \
        "ValueError: ZuDigital.setValueSingle: v must be a number with a finite integer part, got inf"
    assert in_worker(lambda: d.setValueSingle(7.9)) is None
    assert delivered(tk_win)
    assert d.ax.cget("text") == "7" and tk_errors == []
