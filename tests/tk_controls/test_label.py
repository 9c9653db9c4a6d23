"""The label: number and text setters, the vertical form on its canvas."""
import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump
from tests.tk_controls.widgets import placed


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
        with pytest.raises(err, match=f"^ZuLabel.setValueSingle: v must be a number, got {bad!r}$"):
            lab.setValueSingle(bad)
    assert lab.v == 5 and lab.data == "5" and lab.ax.cget("text") == "5"
    lab.setValueString(7)
    # A number has no text method to read digits with: the missing-attribute
    # error, and a TypeError as the vocabulary's kinds are.
    with pytest.raises(AttributeError, match="^ZuLabel.getValueSingle: the label's data must be a text, got 7$") as e:
        lab.getValueSingle()
    assert isinstance(e.value, TypeError)
    lab.resize(2, 3)
    assert placed(lab.ax) == (20, 30, 200, 90) and lab.ax.cget("font") == "微软雅黑 12"
    with pytest.raises(ValueError, match="^ZuLabel.__init__: d must be 0 or 1, got 2$"):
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
