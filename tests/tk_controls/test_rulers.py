"""Ruler meters: the scale and the moving item read back from the canvas, value updates, refusals."""
import fractions
import math

import numpy as np
import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump

# The attributes holding the scale, in stacking order.
VERTICAL_FACE = ["axx1", "axx2", "axx3", "axx4", "axx5", "p61", "p62", "p21", "p22", "axx6", "axx7", "p71", "p72"]
HORIZONTAL_FACE = ["axx1", "axx2", "axx3", "axx4", "axx5", "p6", "p2", "axx6", "axx7", "p5"]


def stacking(m):
    """Item ids in the order the meter is meant to stack them (the moving item last)."""
    ids = []
    if isinstance(m, zu.ZuRuler):
        ids += [m.axx1, m.axx2, m.axx3, m.axx4, m.axx5]
        for left, right in [(m.p61, m.p62), (m.p21, m.p22)]:
            for a, b in zip(left, right):
                ids += [a, b]
        ids += [m.axx6, m.axx7]
        for a, b in zip(m.p71, m.p72):
            ids += [a, b]
    else:
        ids += [m.axx1, m.axx2, m.axx3, m.axx4, m.axx5, *m.p6, *m.p2, m.axx6, m.axx7, *m.p5[1:]]
    return ids + [m.L]


def picture(m):
    """Every item with its coordinates, for comparing before and after a refused call."""
    return [(i, m.ax.coords(i)) for i in m.ax.find_all()]


def close(a, b):
    return len(a) == len(b) and all(math.isclose(x, y, abs_tol=1e-9) for x, y in zip(a, b))


@pytest.mark.parametrize(
    "w, h, kw, value, bar",
    [
        (110, 200, {}, 20, (45, 151, 65, 185)),
        (110, 200, {}, 100, (45, 15, 65, 185)),  # the whole column
        (110, 200, {}, 150, (45, -70, 65, 185)),  # above the scale, cut by the canvas edge
        (110, 200, {}, -10, (45, 185, 65, 202)),  # below the range: hangs under the scale
        (110, 200, {}, 33, (45, 129, 65, 185)),  # 56.1 pixels: truncated
        (110, 200, {}, -1, (45, 185, 65, 186)),  # -1.7 pixels: toward zero, not down
        (111, 200, {}, 20, (45.5, 151, 65.5, 185)),  # odd width: centre on a half pixel
        (110, 30, {}, 80, (45, 15, 65, 15)),  # dw = 0: no height whatever the value
        (110, 20, {}, 20, (45, 5, 65, 7)),  # dw = -2: the scale runs upward from 15
        (110, 200, {"mlow": -50, "mhigh": 50}, 0, (45, 100, 65, 185)),
        (110, 200, {"mlow": 100, "mhigh": 0}, 20, (45, 49, 65, 185)),
    ],
)
def test_vertical_bar(tk_win, w, h, kw, value, bar):
    r = zu.ZuRuler(tk_win, 0, 0, w, h, val=value, **kw)
    assert close(r.ax.coords(r.L), bar)
    r2 = zu.ZuRuler(tk_win, 0, 0, w, h, **kw)
    r2.setValueSingle(value)
    assert close(r2.ax.coords(r2.L), bar)


def test_vertical_scale_at_default_size(tk_win):
    tk_win.configure(bg="#123456")
    r = zu.ZuRuler(tk_win, 10, 20, 110, 200)
    pump(tk_win)
    assert (r.x0, r.y0, r.w0, r.h0, r.w, r.h) == (10, 20, 110, 200, 110, 200)
    assert (r.ax.winfo_x(), r.ax.winfo_y(), r.ax.winfo_width(), r.ax.winfo_height()) == (10, 20, 110, 200)
    assert (r.ax.cget("bg"), r.ax.cget("cursor"), int(r.ax.cget("highlightthickness"))) == ("#ffffff", "hand2", 0)
    assert (r.bg, r.fg, r.fg1, r.fg2, r.fg3, r.fsize, r.vmin, r.vmax, r.v) == (
        "#ffffff", "#000088", "#000000", "#aa0000", "#aaaaaa", 10, 0, 100, 20)
    assert r.t1 == ["100", "80", "60", "40", "20", "0"]
    assert list(r.ax.find_all()) == stacking(r)
    assert [len(getattr(r, a)) for a in ("p61", "p62", "p21", "p22", "p71", "p72")] == [6, 6, 20, 20, 6, 6]
    ax = r.ax
    for item, coords, colour in [
        (r.axx1, (1, 1, 110, 1), "#aaaaaa"),
        (r.axx2, (1, 1, 1, 200), "#aaaaaa"),
        (r.axx3, (1, 199, 110, 199), "#aaaaaa"),
        (r.axx4, (109, 1, 109, 200), "#aaaaaa"),
        (r.axx5, (45, 15, 65, 185), "#000088"),
        (r.p61[5], (40, 185, 30, 185), "#000000"),
        (r.p62[1], (70, 49, 80, 49), "#000000"),
        (r.p21[1], (40, 23.5, 34, 23.5), "#000000"),
        (r.p22[19], (70, 176.5, 76, 176.5), "#000000"),  # no minor tick on the bottom
        (r.axx6, (40, 15, 40, 185), "#000000"),
        (r.axx7, (70, 15, 70, 185), "#000000"),
        (r.p71[0], (30, 15), "#000000"),
        (r.p72[5], (80, 185), "#000000"),
        (r.L, (45, 151, 65, 185), "#aa0000"),
    ]:
        assert close(ax.coords(item), coords) and ax.itemcget(item, "fill") == colour
    assert ax.itemcget(r.axx5, "outline") == "#000088" and ax.itemcget(r.L, "outline") == "#000088"
    assert [ax.itemcget(i, "text") for i in r.p71] == r.t1 == [ax.itemcget(i, "text") for i in r.p72]
    assert {ax.itemcget(i, "anchor") for i in r.p71} == {"e"} and {ax.itemcget(i, "anchor") for i in r.p72} == {"w"}
    assert ax.itemcget(r.p71[0], "font") == "{times new roman} 10"
    assert ax.bind() == () and not hasattr(r, "callBack")


@pytest.mark.parametrize(
    "w, h, value, pointer",
    [
        (200, 80, 20, (39, 10, 59, 10, 49, 35)),  # raised to 90
        (200, 80, 21, (40.7, 10, 60.7, 10, 50.7, 35)),  # not rounded
        (200, 80, 100, (175, 10, 195, 10, 185, 35)),
        (200, 80, -50, (-80, 10, -60, 10, -70, 35)),
        (200, 120, 20, (39, 25, 59, 25, 49, 50)),  # 120 stays 120
        (30, 90, 77, (5, 10, 25, 10, 15, 35)),  # dw = 0: the pointer stays at 15
    ],
)
def test_horizontal_pointer(tk_win, w, h, value, pointer):
    r = zu.ZuHRuler(tk_win, 0, 0, w, h, val=value)
    assert close(r.ax.coords(r.L), pointer)
    r2 = zu.ZuHRuler(tk_win, 0, 0, w, h)
    r2.setValueSingle(value)
    assert close(r2.ax.coords(r2.L), pointer)


def test_horizontal_scale_at_default_size(tk_win):
    tk_win.configure(bg="#123456")
    r = zu.ZuHRuler(tk_win, 10, 20, 200, 80)
    pump(tk_win)
    assert (r.x0, r.y0, r.w, r.h, r.h0, r.w0) == (10, 20, 200, 90, 90, 200)
    assert (r.ax.winfo_width(), r.ax.winfo_height()) == (200, 90)
    assert (r.ax.cget("bg"), r.ax.cget("cursor"), int(r.ax.cget("highlightthickness"))) == ("#eeeeee", "hand2", 0)
    assert (r.cb, r.cf, r.cf1, r.cf2, r.cf3, r.fsize, r.vmin, r.vmax, r.v) == (
        "#eeeeee", "#000088", "#000000", "#aa0000", "#aaaaaa", 10, 0, 100, 20)
    assert r.tt == ["100", "80", "60", "40", "20", "0"] and r.p5[0] == 0
    assert list(r.ax.find_all()) == stacking(r)
    ax = r.ax
    assert [ax.coords(i) for i in r.p6] == [[x, 39, x, 59] for x in (15, 49, 83, 117, 151, 185)]
    assert close(ax.coords(r.p2[1]), (23.5, 39, 23.5, 49)) and close(ax.coords(r.p2[19]), (176.5, 39, 176.5, 49))
    assert ax.coords(r.axx5) == [13, 24, 187, 24] and float(ax.itemcget(r.axx5, "width")) == 6
    assert ax.itemcget(r.axx5, "fill") == "#000000" and ax.itemcget(r.axx1, "fill") == "#aaaaaa"
    assert {ax.itemcget(i, "fill") for i in [*r.p6, *r.p2, r.axx6, r.axx7, *r.p5[1:]]} == {"#000088"}
    labels = [(ax.itemcget(i, "text"), ax.coords(i), ax.itemcget(i, "anchor")) for i in [r.axx6, *r.p5[1:], r.axx7]]
    assert labels == [
        ("0", [10, 69], "w"),
        ("20", [49, 69], "center"),
        ("40", [83, 69], "center"),
        ("60", [117, 69], "center"),
        ("80", [151, 69], "center"),
        ("100", [190, 69], "e"),
    ]
    assert ax.itemcget(r.L, "fill") == ax.itemcget(r.L, "outline") == "#aa0000"
    assert ax.itemcget(r.axx6, "font") == "{times new roman} 10"
    assert ax.bind() == () and not hasattr(r, "callBack")


@pytest.mark.parametrize(
    "cls, order",
    [
        ("ZuRuler", lambda r: [r.ax.itemcget(i, "text") for i in r.p71 + r.p72]),
        ("ZuHRuler", lambda r: [r.ax.itemcget(i, "text") for i in [r.axx6, *r.p5[1:], r.axx7]]),
    ],
)
def test_seven_labels_show_the_first_six(tk_win, cls, order):
    r = getattr(zu, cls)(tk_win, 0, 0, 200, 200, txt="a,b,c,d,e,f,g")
    shown = order(r)
    assert shown == (list("abcdef") * 2 if cls == "ZuRuler" else list("fedcba"))
    assert "g" not in [r.ax.itemcget(i, "text") for i in r.ax.find_all() if r.ax.type(i) == "text"]


@pytest.mark.parametrize("cls", ["ZuRuler", "ZuHRuler"])
def test_updates_replace_only_the_moving_item(tk_win, cls):
    r = getattr(zu, cls)(tk_win, 0, 0, 200, 200)
    face = [i for i in r.ax.find_all() if i != r.L]
    for v in range(-30, 160, 7):
        r.setValueSingle(v)
    r.drawBar(55)
    assert list(r.ax.find_all()) == face + [r.L]
    assert r.v == 159 and r.getValueSingle() == 159  # drawBar draws without storing
    if cls == "ZuHRuler":
        assert r.p5[0] == 0
    # The stored object comes back as it was given, inside the range or not.
    for v in [150, -10, 2.5, fractions.Fraction(1, 3), np.int64(7), True]:
        r.setValueSingle(v)
        assert r.getValueSingle() is v


def test_resize_scales_the_construction_geometry_with_stored_colours(tk_win):
    r = zu.ZuRuler(tk_win, 10, 20, 110, 200)
    r.resize(3, 3)
    r.fg1 = "#00ff00"
    r.fg2 = "#0000ff"
    r.resize(2, 0.5)
    pump(tk_win)
    assert (r.x0, r.y0, r.w0, r.h0, r.w, r.h) == (10, 20, 110, 200, 220, 100)
    assert (r.ax.winfo_x(), r.ax.winfo_y(), r.ax.winfo_width(), r.ax.winfo_height()) == (20, 10, 220, 100)
    assert list(r.ax.find_all()) == stacking(r)
    # dw = 14: the bar for 20 is int(14) pixels high on a 70-pixel scale.
    assert r.ax.coords(r.axx5) == [100, 15, 120, 85] and r.ax.coords(r.L) == [100, 71, 120, 85]
    assert r.ax.itemcget(r.axx6, "fill") == "#00ff00" and r.ax.itemcget(r.L, "fill") == "#0000ff"
    assert r.ax.cget("bg") == "#ffffff"

    h = zu.ZuHRuler(tk_win, 0, 0, 200, 80)
    h.resize(1, 0.5)  # the minimum of 90 is the constructor's only
    assert (h.h, h.h0) == (45, 90)
    assert h.ax.coords(h.p6[0]) == [15, 16.5, 15, 36.5]
    assert h.ax.coords(h.L) == [39, -12.5, 59, -12.5, 49, 12.5]
    assert list(h.ax.find_all()) == stacking(h) and h.p5[0] == 0


@pytest.mark.parametrize("cls", ["ZuRuler", "ZuHRuler"])
@pytest.mark.parametrize("method", ["setValueSingle", "drawBar"])
def test_refused_values_keep_picture_and_value(tk_win, cls, method):
    r = getattr(zu, cls)(tk_win, 0, 0, 200, 200, val=30)
    before = picture(r)
    call = getattr(r, method)
    for bad, err, why in [
        ("5", TypeError, "v must be a real number"),
        (None, TypeError, "v must be a real number"),
        (float("nan"), ValueError, "v must be a finite number"),
        (float("-inf"), ValueError, "v must be a finite number"),
        (1e300, ValueError, "v puts the drawing beyond any screen"),
    ]:
        with pytest.raises(err, match=f"^{cls}.{method}: {why}"):
            call(bad)
        assert picture(r) == before and r.v == 30
    r.vmax = 0  # a range made empty after construction
    with pytest.raises(ZeroDivisionError, match=f"^{cls}.{method}: vmax must differ from vmin"):
        call(5)
    assert picture(r) == before and r.v == 30


@pytest.mark.parametrize("cls", ["ZuRuler", "ZuHRuler"])
@pytest.mark.parametrize(
    "kw, err, why",
    [
        ({"mlow": 3, "mhigh": 3}, ZeroDivisionError, "mhigh must differ from mlow"),
        ({"txt": "a,b,c,d,e"}, IndexError, "txt must hold at least 6 items"),
        ({"cf2": "nocolour"}, ValueError, "cf2 must be a colour that Tk knows"),
        ({"cb": 3}, TypeError, "cb must be a colour text"),
        ({"val": "x"}, TypeError, "val must be a real number"),
        ({"val": 1e300}, ValueError, "val puts the drawing beyond any screen"),
        ({"fsize": 2.5}, TypeError, "fsize must be an integer"),
    ],
)
def test_refused_construction_makes_nothing(tk_win, cls, kw, err, why):
    with pytest.raises(err, match=f"^{cls}.__init__: {why}"):
        getattr(zu, cls)(tk_win, 0, 0, 200, 200, **kw)
    assert tk_win.winfo_children() == []
