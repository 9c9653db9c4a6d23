"""The dial gauge: the face read back from its canvas, the needle for values in
and outside the range, resize, and refused arguments that change nothing."""
import math
from fractions import Fraction

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump
from tests.tk_controls.widgets import placed

K = 3.14 / 180  # the dial's degree, on purpose not pi / 180


def dial(c, r, theta):
    return (c - r * math.sin(theta * K), c - r * math.cos(theta * K))


def approx(points, abs=1e-6):
    return pytest.approx([v for p in points for v in p], abs=abs)


def stacking(g):
    """The items in the order they must stack: face, then needle and hub."""
    arcs = [g.axx2, g.axx3, g.axx4, g.axx5] if g.st == 1 else [g.axx2]
    ticks = [item for i in range(7) for item in (g.p71[i], g.p72[i]) if item]
    return (g.axx1, *arcs, *ticks, *g.p2, g.L1, g.L)


def picture(g):
    """What is drawn, in stacking order, without the item numbers."""
    ax = g.ax
    keys = ("fill", "outline", "width", "start", "extent", "text", "anchor", "font")
    return [
        (ax.type(i), tuple(round(v, 6) for v in ax.coords(i)),
         tuple(ax.itemcget(i, k) for k in keys if k in ax.itemconfigure(i)))
        for i in ax.find_all()
    ]


@pytest.fixture
def gauge(tk_win):
    g = zu.ZuGauge(tk_win, 10, 20, 160, 160)
    pump(tk_win)
    return g


def test_gauge_defaults_and_construction(tk_win):
    tk_win.configure(bg="#123456")
    g = zu.ZuGauge(tk_win, 10, 20, 200, 160)
    tk_win.configure(bg="#654321")
    pump(tk_win)
    ax = g.ax
    assert placed(ax) == (10, 20, 160, 160)
    assert (g.x0, g.y0, g.w0, g.h0, g.w, g.h) == (10, 20, 160, 160, 160, 160)
    assert ax.cget("bg") == "#123456" and ax.cget("cursor") == "hand2" and int(ax.cget("highlightthickness")) == 0
    assert (g.bg, g.fg, g.fg1, g.fg2) == ("#ffffff", "#444444", "#ffffff", "#aa0000")
    assert (g.vmin, g.vmax, g.v, g.fsize, g.st) == (0, 100, 20, 11, 1)
    assert g.tt == ["100", "80", "60", "40", "20", "0"]
    assert not hasattr(g, "callBack") and not hasattr(g, "var")
    assert list(vars(g))[:16] == ["x0", "y0", "w0", "h0", "w", "h", "bg", "fg", "fg1", "fg2", "vmin", "vmax", "v",
                                  "fsize", "L", "L1"]

    # Scaled, truncated, then square on the smaller side.
    s = zu.ZuGauge(tk_win, 11, 21, 201, 161, rx=1.5, ry=0.5)
    pump(tk_win)
    assert placed(s.ax) == (16, 10, 80, 80) and (s.x0, s.y0, s.w0, s.h0) == (16, 10, 80, 80)


def test_gauge_worked_needle_and_hub(gauge):
    ax = gauge.ax
    assert ax.coords(gauge.L1) == approx([(80, 80), (25.0, 79.96)], abs=0.005)
    assert ax.coords(gauge.L) == [75, 75, 85, 85]
    assert (ax.itemcget(gauge.L1, "fill"), float(ax.itemcget(gauge.L1, "width"))) == ("#aa0000", 3)
    assert (ax.itemcget(gauge.L, "fill"), ax.itemcget(gauge.L, "outline")) == ("#ffffff", "#ffffff")
    assert ax.find_all()[-2:] == (gauge.L1, gauge.L)


@pytest.mark.parametrize(
    "st, arcs",
    [
        (0, [(15, "2.0", "#444444", -60, 300)]),
        (0.0, [(15, "2.0", "#444444", -60, 300)]),
        (1, [(15, "10.0", "#aa0000", -60, 60), (15, "10.0", "#cccc00", 0, 90), (15, "10.0", "#00aa00", 90, 150),
             (23, "1.0", "#444444", -60, 300)]),
    ],
)
def test_gauge_face(tk_win, st, arcs):
    g = zu.ZuGauge(tk_win, 0, 0, 160, 160, cb="#102030", st=st)
    pump(tk_win)
    ax = g.ax
    assert len(ax.find_all()) == (35 if len(arcs) == 1 else 38) + 2
    assert ax.find_all() == stacking(g)
    assert ax.coords(g.axx1) == [5, 5, 155, 155]
    assert (ax.itemcget(g.axx1, "fill"), ax.itemcget(g.axx1, "outline")) == ("#102030", "#444444")
    names = ["axx2", "axx3", "axx4", "axx5"]
    for name, (inset, width, colour, start, extent) in zip(names, arcs):
        item = getattr(g, name)
        assert ax.coords(item) == [inset, inset, 160 - inset, 160 - inset]
        assert ax.itemcget(item, "style") == "arc" and ax.itemcget(item, "width") == width
        assert ax.itemcget(item, "outline") == colour
        # Tk keeps the start within 0 to 360.
        assert (float(ax.itemcget(item, "start")), float(ax.itemcget(item, "extent"))) == (start % 360, extent)
    assert all(not hasattr(g, name) for name in names[len(arcs):])

    # Major ticks from R2 = 52 to R1 = 65, minor ones from R3 = 60 to R1.
    for i, item in enumerate(g.p71):
        theta = 60 * i - 150
        assert ax.coords(item) == approx([dial(80, 52, theta), dial(80, 65, theta)])
        assert float(ax.itemcget(item, "width")) == 2
    assert len(g.p2) == 20
    for j, item in enumerate(g.p2):
        theta = 15 * j - 150
        assert ax.coords(item) == approx([dial(80, 60, theta), dial(80, 65, theta)])
        assert float(ax.itemcget(item, "width")) == 1

    # Labels at the inner end of their tick, nudged sideways.
    offsets, anchors = [0, -4, -4, 4, 4, 0], ["s", "e", "n", "n", "w", "s"]
    assert g.p72[6] == 0
    for i in range(6):
        item, (x, y) = g.p72[i], dial(80, 52, 60 * i - 150)
        assert ax.coords(item) == approx([(x + offsets[i], y)])
        assert ax.itemcget(item, "anchor") == anchors[i] and ax.itemcget(item, "text") == g.tt[i]
        assert ax.itemcget(item, "font") == "{times new roman} 11 bold" and ax.itemcget(item, "fill") == "#444444"


@pytest.mark.parametrize(
    "v, theta",
    [
        (-50, 150),  # vmin: 7 o'clock
        (150, -150),  # vmax: 5 o'clock
        (50, 0),  # the middle: straight up
        (-70, 180),  # a tenth of the range below vmin: straight down, not clamped
        (190, -210),  # a fifth above vmax: where vmin points
        (-50.0, 150),
    ],
)
def test_gauge_needle_for_values_in_and_outside_the_range(tk_win, v, theta):
    g = zu.ZuGauge(tk_win, 0, 0, 120, 120, mlow=-50, mhigh=150, val=v)
    tip = dial(60, 35, theta)
    assert g.ax.coords(g.L1) == approx([(60, 60), tip])
    g.setValueSingle(0)
    g.setValueSingle(v)
    assert g.ax.coords(g.L1) == approx([(60, 60), tip])
    assert g.getValueSingle() is v and g.v is v


@pytest.mark.parametrize("mlow, mhigh, v", [
    (0, 100, 1e16),  # far outside the range
    (-1e308, 7e307, 1e308),  # v - mlow beyond a double
    (0, 1e-300, 1e300),  # a share beyond a double: somewhere on the circle
])
def test_gauge_any_finite_value_has_a_place_on_the_circle(tk_win, mlow, mhigh, v):
    g = zu.ZuGauge(tk_win, 0, 0, 120, 120, mlow=mlow, mhigh=mhigh, val=v)
    g.setValueSingle(0)
    g.setValueSingle(v)
    x, y = g.ax.coords(g.L1)[2:]
    assert math.hypot(x - 60, y - 60) == pytest.approx(35) and g.v == v
    share = 300 * (Fraction(v) - Fraction(mlow)) / (Fraction(mhigh) - Fraction(mlow))
    if share < 360:
        assert (x, y) == pytest.approx(dial(60, 35, 300 - float(share) - 150))
    elif v == 1e16:
        assert (x, y) == pytest.approx(dial(60, 35, 300 - 300 * (v - mlow) / (mhigh - mlow) - 150))


def test_gauge_updates_replace_only_needle_and_hub(gauge):
    ax = gauge.ax
    face = ax.find_all()[:-2]
    for v in range(-30, 130, 3):
        gauge.setValueSingle(v)
    assert ax.find_all()[:-2] == face and ax.find_all()[-2:] == (gauge.L1, gauge.L)
    assert gauge.getValueSingle() == 129
    assert ax.coords(gauge.L1) == approx([(80, 80), dial(80, 55, 150 - 300 * 1.29)])

    # drawPin draws a value without storing it.
    gauge.drawPin(50)
    assert ax.coords(gauge.L1) == approx([(80, 80), dial(80, 55, 0)])
    assert gauge.v == 129 and len(ax.find_all()) == 40


def test_gauge_labels_use_six_items_as_given(tk_win):
    g = zu.ZuGauge(tk_win, 0, 0, 160, 160, txt=" a, b ,c,d,e,f,g", fsize=9)
    assert g.tt == [" a", " b ", "c", "d", "e", "f", "g"]
    assert [g.ax.itemcget(i, "text") for i in g.p72[:6]] == [" a", " b ", "c", "d", "e", "f"]
    assert g.ax.itemcget(g.p72[0], "font") == "{times new roman} 9 bold"
    assert len(g.ax.find_all()) == 40


@pytest.mark.parametrize("st", [0, 1])
def test_gauge_resize_restores_picture_and_stacking(tk_win, st):
    g = zu.ZuGauge(tk_win, 15, 25, 161, 171, st=st, val=70)
    pump(tk_win)
    before, items = picture(g), g.ax.find_all()
    g.resize(1, 1)
    pump(tk_win)
    assert picture(g) == before and not set(g.ax.find_all()) & set(items)
    assert g.ax.find_all() == stacking(g)

    g.resize(0.5, 0.5)
    pump(tk_win)
    assert placed(g.ax) == (7, 12, 80, 80) and (g.w, g.h) == (80, 80)
    assert (g.x0, g.y0, g.w0, g.h0) == (15, 25, 161, 161)
    assert g.ax.find_all() == stacking(g) and len(g.ax.find_all()) == len(items)
    assert g.ax.coords(g.axx1) == [5, 5, 75, 75]
    assert g.ax.coords(g.L1) == approx([(40, 40), dial(40, 15, 150 - 300 * 0.7)])


def test_gauge_without_face_style_draws_needle_only(tk_win):
    g = zu.ZuGauge(tk_win, 10, 10, 100, 100, txt="", st=2)
    pump(tk_win)
    assert g.ax.find_all() == (g.L1, g.L) and g.tt == [""]
    assert all(not hasattr(g, name) for name in ("axx1", "p71", "p72", "p2"))
    g.setValueSingle(0)
    g.resize(0.5, 0.5)
    pump(tk_win)
    assert placed(g.ax) == (5, 5, 50, 50) and g.ax.find_all() == (g.L1, g.L)
    assert g.ax.coords(g.L1) == approx([(25, 25), dial(25, 0, 150)])

    # back1 and back2 draw a face on request, once they have the labels; a
    # resize then keeps the style.
    with pytest.raises(IndexError, match="^ZuGauge.back2: tt must hold the six label texts"):
        g.back2()
    assert g.ax.find_all() == (g.L1, g.L)
    g.tt = list("abcdef")
    g.back2()
    assert len(g.ax.find_all()) == 40
    g.resize(1, 1)
    assert g.ax.find_all() == (g.L1, g.L)


@pytest.mark.parametrize(
    "kwargs, err, match",
    [
        ({"mlow": 5, "mhigh": 5}, ZeroDivisionError, "mhigh must differ from mlow"),
        ({"val": "20"}, TypeError, "val must be"),
        ({"val": math.nan}, ValueError, "val must be a finite number"),
        ({"mhigh": math.inf}, ValueError, "mhigh must be a finite number"),
        ({"txt": "1,2,3,4,5"}, IndexError, "txt must hold at least 6 items"),
        ({"txt": "1,2,3,4,5", "st": 0}, IndexError, "txt"),
        ({"cf2": "nocolour"}, ValueError, "cf2 must be a colour"),
        ({"cb": 3}, TypeError, "cb must be a colour"),
        ({"fsize": 5000}, ValueError, "fsize"),
    ],
)
def test_gauge_bad_construction_makes_nothing(tk_win, kwargs, err, match):
    before = tk_win.winfo_children()
    with pytest.raises(err, match=f"^ZuGauge.__init__: {match}"):
        zu.ZuGauge(tk_win, 0, 0, 160, 160, **kwargs)
    assert tk_win.winfo_children() == before


@pytest.mark.parametrize(
    "v, err",
    [("50", TypeError), (None, TypeError), (math.inf, ValueError), (math.nan, ValueError)],
)
def test_gauge_bad_value_keeps_picture_and_value(gauge, v, err):
    before, items = picture(gauge), gauge.ax.find_all()
    for method in ("setValueSingle", "drawPin"):
        with pytest.raises(err, match=f"^ZuGauge.{method}: v "):
            getattr(gauge, method)(v)
    assert picture(gauge) == before and gauge.ax.find_all() == items and gauge.v == 20


def test_gauge_equal_stored_bounds_keep_picture(gauge):
    before, items = picture(gauge), gauge.ax.find_all()
    gauge.vmax = 0
    for call in (lambda: gauge.setValueSingle(5), lambda: gauge.resize(1, 1)):
        with pytest.raises(ZeroDivisionError):
            call()
        assert picture(gauge) == before and gauge.ax.find_all() == items and gauge.v == 20
