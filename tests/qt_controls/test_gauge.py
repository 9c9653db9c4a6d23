"""The dial gauge: where the needle ends, the zones, staying square, and
the input it refuses."""
import math

import pytest

import zuvo.zuvoQTControlls as zu

from .test_painted import pixel

NEEDLE = "#aa0000"
K = 3.14 / 180


def needle_end(gauge, colour=NEEDLE):
    """The needle's pixel farthest from the centre."""
    img = gauge.grab().toImage()
    c = gauge.width() / 2
    ref = (0xaa, 0, 0)
    far, best = None, -1
    for y in range(img.height()):
        for x in range(img.width()):
            p = img.pixelColor(x, y)
            if sum(abs(a - b) for a, b in zip(p.getRgb()[:3], ref)) < 40:
                d = (x - c) ** 2 + (y - c) ** 2
                if d > best:
                    far, best = (x, y), d
    return far


def expected_end(w, fraction):
    """The point at radius (w - 50) / 2 and dial angle 150 - 300 fraction."""
    theta = (300 - 300 * fraction - 150) * K
    c, r = w / 2, (w - 50) / 2
    return int(c - r * math.sin(theta)), int(c - r * math.cos(theta))


@pytest.mark.parametrize("v, fraction", [(0, 0), (50, 0.5), (100, 1), (40, 0.4), (-10, -0.1)])
def test_the_needle_ends_where_the_value_points(win, v, fraction):
    g = zu.ZuGauge(win, 0, 0, 160, 160, val=v)
    x, y = needle_end(g)
    ex, ey = expected_end(160, fraction)
    # the pen is 4 pixels wide with square ends
    assert abs(x - ex) <= 2 and abs(y - ey) <= 2, ((x, y), (ex, ey))


def test_face_zones_and_a_bounds_swap(win):
    g = zu.ZuGauge(win, 0, 0, 160, 160)
    # the zone arcs at radius 68: green lower left, yellow upper right, red lower right
    assert [pixel(g, *p).name() for p in [(32, 128), (128, 32), (128, 128), (80, 80)]] == \
        ["#00aa00", "#cccc00", "#ff0000", "#444444"]
    assert pixel(g, 0, 0).alpha() == 0 and pixel(g, 80, 40).name() == "#ffffff"
    swapped = zu.ZuGauge(win, 0, 0, 160, 160, mlow=100, mhigh=0, val=100)
    x, y = needle_end(swapped)
    assert abs(x - expected_end(160, 0)[0]) <= 2


def test_resize_keeps_the_gauge_square_and_restores(win):
    g = zu.ZuGauge(win, 20, 30, 160, 50, '#ffffff', '#444444', '#ffffff', '#aa0000', '100,80,60,40,20,0', 0, 100, 20,
                   1, 11)
    assert g.geometry().getRect() == (20, 30, 160, 160) and g.h == 160
    g.resize(1.5, 1)
    assert g.geometry().getRect() == (30, 30, 240, 240)
    x, y = needle_end(g)
    ex, ey = expected_end(240, 0.2)
    assert abs(x - ex) <= 2 and abs(y - ey) <= 2
    g.resize(2, 0.5)
    assert g.geometry().getRect() == (40, 15, 320, 320)
    g.resize(1, 1)
    assert g.geometry().getRect() == (20, 30, 160, 160) and (g.x0, g.y0, g.w, g.h) == (20, 30, 160, 160)


@pytest.mark.parametrize("mlow, mhigh, v, fraction", [
    (0, 100, 1e16, None),  # far outside the range
    (-1e308, 7e307, 1e308, 20 / 17),  # v - mlow beyond a double
    (0, 1e-300, 1e300, None),  # a share beyond a double: somewhere on the circle
])
def test_any_finite_value_has_a_place_on_the_circle(win, mlow, mhigh, v, fraction):
    g = zu.ZuGauge(win, 0, 0, 160, 160, mlow=mlow, mhigh=mhigh, val=40)
    g.setValueSingle(v)
    x, y = needle_end(g)
    assert abs(math.hypot(x - 80, y - 80) - 55) <= 3 and g.v == v
    if fraction is not None:
        ex, ey = expected_end(160, fraction)
        assert abs(x - ex) <= 2 and abs(y - ey) <= 2


@pytest.mark.parametrize("v", [float("nan"), float("inf")])
def test_values_with_no_place_are_refused(win, v):
    g = zu.ZuGauge(win, 0, 0, 160, 160, val=50)
    with pytest.raises(ValueError, match=f"^ZuGauge.setValueSingle: v must be a finite number, got {v}$"):
        g.setValueSingle(v)
    with pytest.raises(ValueError, match=f"^ZuGauge.__init__: val must be a finite number, got {v}$"):
        zu.ZuGauge(win, 0, 0, 160, 160, val=v)
    assert g.v == 50


@pytest.mark.parametrize("kw, kind, text", [
    ({"mlow": 3, "mhigh": 3.0}, ZeroDivisionError, "mlow and mhigh must differ, got 3 for both"),
    ({"txt": "a,b,c"}, IndexError, "txt must hold six label texts separated by ',', got 'a,b,c'"),
    ({"mhigh": None}, TypeError, "mhigh must be a real number, got None"),
])
def test_bad_bounds_and_labels_are_refused_before_a_widget_exists(win, kw, kind, text):
    children = len(win.children())
    with pytest.raises(kind, match=f"^ZuGauge.__init__: {text}$"):
        zu.ZuGauge(win, 0, 0, 160, 160, **kw)
    assert len(win.children()) == children


def test_a_refused_value_keeps_the_needle_and_bad_settings_never_fail_a_paint(win, hook_errors):
    g = zu.ZuGauge(win, 0, 0, 160, 160, val=50)
    with pytest.raises(TypeError, match=r"^ZuGauge.setValueSingle: v must be a real number, got \[1\]$"):
        g.setValueSingle([1])
    assert g.v == 50 and needle_end(g) is not None
    g.vmin = g.vmax
    g.t1 = ["only"]
    assert needle_end(g) is not None  # the hub's ring stays, the needle goes
    assert abs(needle_end(g)[1] - 80) <= 8
    assert pixel(g, 32, 128).name() == "#00aa00" and hook_errors == []
