"""Rotary and gradient knobs: the drawing, a real drag, the ports, refused input."""
import math
from fractions import Fraction
import tkinter as tk
from types import SimpleNamespace

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump
from tests.tk_controls.widgets import placed

K = 3.14 / 180  # the knobs' degree


def dot(knob):
    x0, y0, x1, y1 = knob.ax.coords(knob.L)
    return (x0 + x1) / 2, (y0 + y1) / 2


def dot_at(knob, angle, abs=1e-6):
    """Where the pointer dot of a knob belongs for a pointer angle."""
    c, r = knob.w / 2, (knob.w - 70) / 2
    return pytest.approx((c - r * math.sin((135 - angle) * K), c - r * math.cos((135 - angle) * K)), abs=abs)


def drag(knob, *points):
    ax = knob.ax
    ax.event_generate("<ButtonPress-1>", x=points[0][0], y=points[0][1])
    for x, y in points[1:]:
        ax.event_generate("<Motion>", x=x, y=y)
    ax.event_generate("<ButtonRelease-1>", x=points[-1][0], y=points[-1][1])
    ax.update()


@pytest.mark.parametrize("cls", ["ZuKnob", "ZuGKnob"])
def test_geometry_is_square_at_scaled_corner(tk_win, cls):
    k = getattr(zu, cls)(tk_win, 10, 10, 200, 120)
    k2 = getattr(zu, cls)(tk_win, 10, 10, 200, 120, rx=2)
    pump(tk_win)
    assert placed(k.ax) == (10, 10, 120, 120) and placed(k2.ax) == (20, 10, 120, 120)
    assert (k2.x00, k2.y00, k2.w0, k2.h0) == (20, 10, 120, 120)
    assert dot(k) == dot_at(k, 27)  # val 10 of 0..100
    k.resize(2, 1)
    assert placed(k.ax) == (20, 10, 120, 120) and (k.w, k.h) == (120, 120)


def test_knob_drawing(tk_win):
    k = zu.ZuKnob(tk_win, 0, 0, 120, 120, txt="lo,hi,ignored")
    ax = k.ax
    assert len(k.p7) == 7 and len(k.p19) == 19
    # Major tick 3 points straight up with radius (w - 20) / 2; minor tick 0 to the lower right.
    assert ax.coords(k.p7[3]) == pytest.approx([60, 60, 60, 10])
    x, y = 60 - 47 * math.sin(-135 * K), 60 - 47 * math.cos(-135 * K)
    assert ax.coords(k.p19[0]) == pytest.approx([60, 60, x, y])
    assert ax.coords(k.xx1) == [20, 20, 100, 100] and ax.itemcget(k.xx1, "fill") == "#004466"
    assert (ax.itemcget(k.xx2, "text"), ax.itemcget(k.xx3, "text")) == ("lo", "hi")
    assert ax.coords(k.xx2) == [15, 105] and ax.itemcget(k.xx3, "anchor") == "e"
    # Stacking: ticks, face, labels, pointer.
    assert list(ax.find_all()) == k.p7 + k.p19 + [k.xx1, k.xx2, k.xx3, k.L]


def test_gradient_face_shades_top_to_bottom(tk_win):
    g = zu.ZuGKnob(tk_win, 0, 0, 150, 120)
    ramp = zu.getGradientColor("#00aadd", "#004466", 80)
    assert (g.w, len(g.axx)) == (120, 78)
    ax = g.ax
    top = min(g.axx, key=lambda i: ax.coords(i)[1])
    bottom = max(g.axx, key=lambda i: ax.coords(i)[1])
    assert ax.itemcget(top, "fill") == ramp[1] and ax.itemcget(bottom, "fill") == ramp[77]
    assert list(ax.find_all()) == g.p7 + g.p19 + g.axx + [g.b1, g.b2, g.L]
    assert not hasattr(g, "xx1")


@pytest.mark.parametrize("side, lines", [(40, 0), (43, 0), (44, 2)])
def test_small_gradient_knob_has_few_or_no_face_lines(tk_win, side, lines):
    g = zu.ZuGKnob(tk_win, 0, 0, side, side)
    assert len(g.axx) == lines
    g.resize(1, 1)
    assert len(g.axx) == lines


@pytest.mark.parametrize("cls", ["ZuKnob", "ZuGKnob"])
def test_drag_reports_on_release_after_linked_variable(tk_win, tk_errors, cls):
    k = getattr(zu, cls)(tk_win, 0, 0, 120, 120)
    pump(tk_win)
    var = tk.DoubleVar(tk_win)
    k.var = var
    log = []
    k.addCallBackSingle(lambda v: log.append(("first", v, var.get())))
    k.addCallBackSingle(lambda v: log.append(("second", v)))
    k.addCallBackSingle(lambda v: log.append(("second", v)))
    # Press anywhere (here outside the face), then straight above the centre.
    drag(k, (2, 2), (60, 5))
    expected = 135.046 / 270 * 100
    assert log[0][0] == "first" and log[0][1] == pytest.approx(expected, abs=1e-3) and log[0][2] == log[0][1]
    assert [e[0] for e in log] == ["first", "second", "second"] and k.st == 0
    assert dot(k) == dot_at(k, 135.046, abs=1e-3) and dot(k)[0] == pytest.approx(60, abs=0.05)
    assert len(k.ax.find_withtag(k.L)) == 1 and not tk_errors


def test_drag_through_gap_and_motion_without_press(tk_win):
    k = zu.ZuKnob(tk_win, 0, 0, 120, 120)
    pump(tk_win)
    items = len(k.ax.find_all())
    k.ax.event_generate("<Motion>", x=5, y=60)  # no press held: nothing
    k.ax.update()
    assert k.v == 10 and dot(k) == dot_at(k, 27)
    log = []
    k.addCallBackSingle(log.append)
    # Straight below the centre is the dead gap: the value stays at the last accepted place.
    drag(k, (60, 60), (5, 60), (60, 115))
    assert log == [pytest.approx(45 / 270 * 100, abs=0.1)]
    # Across the lower-right diagonal the pointer goes to the high end.
    drag(k, (60, 60), (60, 115), (115, 114))
    assert k.v == pytest.approx(100, abs=1) and len(k.ax.find_all()) == items
    # A press and release without motion reports the unchanged value.
    drag(k, (60, 60))
    assert log[-1] == k.v and len(log) == 3


def test_set_value_draws_only_and_keeps_the_object(tk_win):
    k = zu.ZuKnob(tk_win, 0, 0, 120, 120)
    var = tk.DoubleVar(tk_win, value=-1)
    k.var = var
    log = []
    k.addCallBackSingle(log.append)
    items = set(k.ax.find_all())
    for v in range(0, 200, 7):
        k.setValueSingle(v)
    k.setValueSingle(150)
    assert k.getValueSingle() == 150 and type(k.v) is int
    assert dot(k) == dot_at(k, 405) and dot(k) == dot_at(k, 45, abs=1)
    assert log == [] and var.get() == -1
    assert len(set(k.ax.find_all()) - items) == 1  # still one pointer


@pytest.mark.parametrize("mlow, mhigh, v", [
    (0, 100, 1e16),  # far outside the range
    (-1e308, 7e307, 1e308),  # v - mlow beyond a double
    (0, 1e-300, 1e300),  # a share beyond a double: somewhere on the circle
])
@pytest.mark.parametrize("cls", ["ZuKnob", "ZuGKnob"])
def test_any_finite_value_has_a_place_on_the_circle(tk_win, cls, mlow, mhigh, v):
    k = getattr(zu, cls)(tk_win, 0, 0, 120, 120, mlow=mlow, mhigh=mhigh, val=v)
    k.setValueSingle(0)
    k.setValueSingle(v)
    x, y = dot(k)
    assert math.hypot(x - 60, y - 60) == pytest.approx(25) and k.v == v
    share = 270 * (Fraction(v) - Fraction(mlow)) / (Fraction(mhigh) - Fraction(mlow))
    if share < 360:
        assert dot(k) == dot_at(k, float(share))
    elif v == 1e16:
        assert dot(k) == dot_at(k, 270 * (v - mlow) / (mhigh - mlow))


@pytest.mark.parametrize("kwargs, error, name", [
    ({"mlow": 5, "mhigh": 5}, ZeroDivisionError, "mhigh"),
    ({"txt": "no comma"}, IndexError, "txt"),
    ({"val": "20"}, TypeError, "val"),
    ({"val": float("nan")}, ValueError, "val"),
    ({"cf": "not a colour"}, ValueError, "cf"),
    ({"txt": 5}, TypeError, "txt"),
])
@pytest.mark.parametrize("cls", ["ZuKnob", "ZuGKnob"])
def test_constructor_refuses_before_drawing(tk_win, cls, kwargs, error, name):
    before = tk_win.winfo_children()
    with pytest.raises(error, match=rf"{cls}.__init__: {name}"):
        getattr(zu, cls)(tk_win, 0, 0, 120, 120, **kwargs)
    assert tk_win.winfo_children() == before


@pytest.mark.parametrize("call, error", [
    (lambda k: k.setValueSingle("50"), TypeError),
    (lambda k: k.setValueSingle(float("inf")), ValueError),
    (lambda k: k.setValueSingle(float("nan")), ValueError),
    (lambda k: k.drawButton(None), TypeError),
    (lambda k: (setattr(k, "vmax", k.vmin), k.setValueSingle(3))[1], ZeroDivisionError),
    (lambda k: (setattr(k, "vmax", k.vmin), k.resize(2, 2))[1], ZeroDivisionError),
    (lambda k: k.resize(None, 1), TypeError),
])
def test_refused_updates_keep_picture_and_value(tk_win, call, error):
    k = zu.ZuKnob(tk_win, 0, 0, 120, 120, val=30)
    picture = [(i, k.ax.coords(i)) for i in k.ax.find_all()]
    with pytest.raises(error):
        call(k)
    assert [(i, k.ax.coords(i)) for i in k.ax.find_all()] == picture and k.v == 30
    assert k.w == 120


def test_failing_consumer_ends_release_after_variable(tk_win, tk_errors):
    k = zu.ZuKnob(tk_win, 0, 0, 120, 120)
    var = tk.DoubleVar(tk_win)
    k.var = var
    log = []
    k.addCallBackSingle(lambda v: 1 / 0)
    k.addCallBackSingle(log.append)
    pump(tk_win)
    drag(k, (60, 60), (5, 60))
    assert k.st == 0 and var.get() == pytest.approx(k.v) and log == []
    assert [type(e) for e in tk_errors] == [ZeroDivisionError]
    # A fake event leaving the canvas during a drag still turns the knob.
    k.mouseDown(SimpleNamespace(x=60, y=60))
    k.mouseMove(SimpleNamespace(x=-500, y=60))
    assert k.v == pytest.approx(45 / 270 * 100)
