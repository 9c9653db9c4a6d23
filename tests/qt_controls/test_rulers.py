"""The bar meters: where the value part and the pointer are drawn, how the
scale follows the widget's size, and the input they refuse."""
import pytest

import zuvo.zuvoQTControlls as zu

from .test_painted import blob, pixel

PART = "#aa0000"


def column(rect):
    """The inside of a rectangle drawn with a 1-pixel outline: the outline
    covers its first row and column and the last two."""
    x, y, w, h = rect
    return (x + 1, y + 1, x + w - 2, y + h - 2)


@pytest.mark.parametrize("v, rect", [(20, (45, 151, 20, 34)), (100, (45, 15, 20, 170)), (55, (45, 92, 20, 93))])
def test_the_value_part_rises_from_the_bottom_row(win, v, rect):
    r = zu.ZuRuler(win, 0, 0, 110, 200, val=v)
    assert blob(r, PART) == column(rect)
    r.setValueSingle(110)  # not clamped: (45, -2, 20, 187), cut at the top edge
    assert blob(r, PART) == (46, 0, 63, 183)


def test_default_ruler_draws_its_scale_and_an_empty_column_at_mlow(win):
    r = zu.ZuRuler(win, 0, 0, 110, 200)
    assert blob(r, PART) == (46, 152, 63, 183)
    # the empty column (45, 15, 20, 170) in cf, scale lines at x 40 and 70
    assert blob(r, "#000088") == (46, 16, 63, 149)
    # (each line antialiased across the two columns it straddles)
    assert [pixel(r, x, 104).name() for x in (38, 39, 40, 41, 68, 69, 70, 71)] == \
        ["#ffffff", "#808080", "#7f7f7f", "#ffffff", "#ffffff", "#808080", "#7f7f7f", "#ffffff"]
    assert pixel(r, 5, 5).name() == "#ffffff" and pixel(r, 0, 100).name() == "#aaaaaa"
    r.setValueSingle(0)
    assert blob(r, PART) is None and r.v == 0 and blob(r, "#000088") == (46, 16, 63, 183)


def test_resize_redraws_the_scale_to_the_new_height(win):
    r = zu.ZuRuler(win, 10, 10, 110, 200)
    r.resize(2, 0.5)
    assert r.geometry().getRect() == (20, 5, 220, 100)
    # dw 14: the value part (100, 71, 20, 14)
    assert blob(r, PART) == column((100, 71, 20, 14))
    r.resize(1, 1)
    assert r.geometry().getRect() == (10, 10, 110, 200) and blob(r, PART) == (46, 152, 63, 183)


@pytest.mark.parametrize("v, tip", [(20, 49), (0, 15), (100, 185), (50, 100)])
def test_the_pointer_tip_marks_the_value(win, v, tip):
    h = zu.ZuHRuler(win, 0, 0, 200, 80, '#eeeeee', '#000088', '#000000', '#aa0000', '#aaaaaa', '100,80,60,40,20,0',
                    0, 100, v, 10)
    # the inside of the triangle (tip - 10, 4), (tip + 10, 4), (tip, 29)
    assert blob(h, PART) == (tip - 9, 5, tip + 8, 25)
    assert pixel(h, tip, 19).name() == PART  # drawn over the baseline
    assert pixel(h, tip - 30 if tip > 40 else tip + 30, 19).name() == "#000000"
    assert pixel(h, 2, 70).name() == "#eeeeee"


def test_mlow_above_mhigh_still_maps_mlow_to_the_left(win):
    h = zu.ZuHRuler(win, 0, 0, 200, 80, mlow=100, mhigh=0, val=20)
    assert blob(h, PART) == (151 - 9, 5, 151 + 8, 25)


@pytest.mark.parametrize("name", ["ZuRuler", "ZuHRuler"])
@pytest.mark.parametrize("kw, kind, text", [
    ({"mlow": 50, "mhigh": 50}, ZeroDivisionError, "mlow and mhigh must differ, got 50 for both"),
    ({"txt": "100,80,60,40,20"}, IndexError, "txt must hold six label texts separated by ',', got '100,80,60,40,20'"),
    ({"txt": None}, TypeError, "txt must be a comma-separated text, got None"),
    ({"fsize": 0}, ValueError, "fsize must be a point size from 1 to 1000, got 0"),
    ({"val": "20"}, TypeError, "val must be a real number, got '20'"),
])
def test_bad_bounds_labels_and_sizes_are_refused_before_a_widget_exists(win, name, kw, kind, text):
    children = len(win.children())
    with pytest.raises(kind, match=f"^{name}.__init__: {text}$".replace("(", r"\(").replace(")", r"\)")):
        getattr(zu, name)(win, 0, 0, 200, 200, **kw)
    assert len(win.children()) == children


@pytest.mark.parametrize("name", ["ZuRuler", "ZuHRuler"])
def test_a_meter_keeps_its_value_after_a_refused_one_and_never_fails_a_paint(win, hook_errors, name):
    m = getattr(zu, name)(win, 0, 0, 200, 200, val=40)
    with pytest.raises(TypeError, match=f"^{name}.setValueSingle: v must be a real number, got None$"):
        m.setValueSingle(None)
    assert m.v == 40 and blob(m, PART) is not None
    # a script's own settings that cannot be drawn: the indicator is left
    # out and missing labels stay blank
    m.vmax = m.vmin
    m.t1 = ["a", "b"]
    assert blob(m, PART) is None
    m.vmax, m.v = 100, 1e300
    assert blob(m, PART) is None
    m.setValueSingle(40)
    assert blob(m, PART) is not None and hook_errors == []
