"""Payloads that a port called from a worker once handed to the GUI thread,
which then refused them or failed on them in another library's words. Each
is now taken as Python code takes it (a number of a script's own type
converted once) or refused in the worker that sends it, in the port's
words. The cases here are both toolkits'; each toolkit's test module
supplies how a control's picture is read."""
import gc
import io
from decimal import Decimal
from fractions import Fraction

import numpy as np
import pytest
from PIL import Image

from tests.helpers import from_worker

T = np.arange(1.0, 9.0)
X = T ** 2
# A picture with something to see in every cell it is shown in.
PIXELS = np.arange(4 * 6 * 3, dtype=np.uint8).reshape(4, 6, 3) * 2
# Pillow has no conversion of this mode into any other.
LA = Image.new("La", (4, 4))


class Idx:
    """A whole number of a script's own: operator.index only."""

    def __init__(self, v):
        self.v = v

    def __index__(self):
        return self.v


class Flt:
    """A real number of a script's own: float() only."""

    def __init__(self, v):
        self.v = v

    def __float__(self):
        return float(self.v)


def sub_plot(zu, win):
    g = zu.ZuSubPlot(win, 0, 0, 500, 300)  # two axes
    g.setValue2DX(2, T, X)
    return g


def sub_images(zu, win):
    g = zu.ZuSubImages(win, 0, 0, 300, 200, "#dddddd", 1, 2)  # two cells
    g.setValueImageK(1, PIXELS)
    return g


def image(zu, win):
    d = zu.ZuImage(win, 0, 0, 200, 100)
    d.setValueImage(PIXELS)
    return d


def monitor(zu, win):
    m = zu.ZuMonitor(win, 0, 0, 700, 300)
    m.setValue2D1(T, X)
    return m


def made(cls, *shown, w=500, h=300):
    """A `cls` of w x h showing what the port and payload `shown` (if any)
    give it first."""
    def make(zu, win):
        d = getattr(zu, cls)(win, 0, 0, w, h)
        if shown:
            getattr(d, shown[0])(*shown[1:])
        return d
    return make


def cut_picture():
    """A PNG file cut in half, opened: Pillow reads its pixels when they are
    first asked for, and finds the file truncated then."""
    whole = io.BytesIO()
    Image.fromarray(np.arange(40 * 60 * 3, dtype=np.uint8).reshape(40, 60, 3)).save(whole, "PNG")
    return Image.open(io.BytesIO(whole.getvalue()[:len(whole.getvalue()) // 2]))


# Samples near the largest float: a span beyond it, and values from 1e300
# up to it. matplotlib drew them only to fail on the range it gave them.
H = 1.7e308
SPAN = np.array([1.0, 2.0, H, 3.0, -H, 4.0, 5.0, 6.0])
HIGH = np.linspace(1e300, H, 8)
UP = np.linspace(0, H, 8)
TT, FF, Z = np.arange(30.0), np.linspace(0, 15, 30), np.outer(np.linspace(0, 1, 30), np.ones(30))


def unlabelled(cls, port, name, axis="y"):
    return f"OverflowValueError: {cls}.{port}: {name} must be values whose range the {axis} axis can label, got "


def late_refused(kit):
    """Payloads that passed every check, and failed when matplotlib drew
    them or Tk or Qt was given the picture, after the worker's call had
    returned: (id, make, port, args, refusal by toolkit)."""
    rows = [
        ("ZuPlot-setValue2D-span", made("ZuPlot", "setValue2D", T, X), "setValue2D", (T, SPAN),
         unlabelled("ZuPlot", "setValue2D", "x")),
        ("ZuPlot-setValue2D-high", made("ZuPlot", "setValue2D", T, X), "setValue2D", (T, HIGH),
         unlabelled("ZuPlot", "setValue2D", "x")),
        ("ZuPlot-setValue2D-t", made("ZuPlot", "setValue2D", T, X), "setValue2D", (SPAN, X),
         unlabelled("ZuPlot", "setValue2D", "t", "x")),
        ("ZuPlot-setValue2DX", made("ZuPlot", "setValue2D", T, X), "setValue2DX", (1.0, SPAN),
         unlabelled("ZuPlot", "setValue2DX", "x")),
        ("ZuPlot-setValue2DXFast", made("ZuPlot", "setValue2D", T, X), "setValue2DXFast", (1.0, HIGH),
         unlabelled("ZuPlot", "setValue2DXFast", "x")),
        # Before its first curve a plot fits its axes to the overlays too.
        ("ZuPlot-addValue2D", made("ZuPlot"), "addValue2D", (T, SPAN), unlabelled("ZuPlot", "addValue2D", "x")),
        ("ZuPlot-addValue2DX", made("ZuPlot"), "addValue2DX", (1.0, HIGH), unlabelled("ZuPlot", "addValue2DX", "x")),
        ("ZuStem-setValue2D", made("ZuStem", "setValue2D", T, X), "setValue2D", (T, SPAN),
         unlabelled("ZuStem", "setValue2D", "x")),
        ("ZuStem-setValue2DX", made("ZuStem", "setValue2D", T, X), "setValue2DX", (1.0, HIGH),
         unlabelled("ZuStem", "setValue2DX", "x")),
        ("ZuScatter-setValue2D", made("ZuScatter", "setValue2D", T, X), "setValue2D", (T, SPAN),
         unlabelled("ZuScatter", "setValue2D", "x")),
        ("ZuScatter-setValue3DC", made("ZuScatter", "setValue2D", T, X), "setValue3DC", (HIGH, X, T),
         unlabelled("ZuScatter", "setValue3DC", "tt", "x")),
        ("ZuScatter-addValue2D", made("ZuScatter", "setValue2D", T, X), "addValue2D", (T, SPAN),
         unlabelled("ZuScatter", "addValue2D", "x")),
        ("ZuSubPlot-setValue2DX", sub_plot, "setValue2DX", (1, T, SPAN), unlabelled("ZuSubPlot", "setValue2DX", "x")),
        ("ZuSubPlot-setValue2D2", sub_plot, "setValue2D2", (T, HIGH), unlabelled("ZuSubPlot", "setValue2D2", "x")),
        ("ZuPlotBar-t", made("ZuPlotBar", "setValue2D", T, X), "setValue2D", (UP, X),
         unlabelled("ZuPlotBar", "setValue2D", "t", "x")),
        ("ZuPlotPolar-setValue2D", made("ZuPlotPolar", "setValue2D", T, X, w=400, h=400), "setValue2D",
         (T, np.full(8, H)), unlabelled("ZuPlotPolar", "setValue2D", "x", "radial")),
        ("ZuPlotPolar-addValue2D", made("ZuPlotPolar", "setValue2D", T, X, w=400, h=400), "addValue2D", (T, UP),
         unlabelled("ZuPlotPolar", "addValue2D", "x", "radial")),
        ("ZuwaterFall-setValue3D", made("ZuwaterFall", "setValue3D", TT, FF, Z), "setValue3D",
         (TT, np.linspace(0, H, 30), Z), unlabelled("ZuwaterFall", "setValue3D", "ff", "x")),
        ("ZuwaterFall-addFrame", made("ZuwaterFall", "setValue3D", TT, FF, Z), "addFrame",
         (30, np.linspace(0, H, 30), Z[:, 0], 0), unlabelled("ZuwaterFall", "addFrame", "ff", "x")),
        ("ZuColormesh-setValue3D", made("ZuColormesh", "setValue3D", TT, FF, Z), "setValue3D",
         (TT, np.linspace(0, H, 30), Z), unlabelled("ZuColormesh", "setValue3D", "ff")),
        ("ZuPlot3D-setValue3D", made("ZuPlot3D", "setValue3D", T, X, T), "setValue3D", (T, X, SPAN),
         "LinAlgOverflowValueError: ZuPlot3D.setValue3D: z must be values whose range the 3-D axes can show, got "),
        ("ZuPlot3D-addValue3D", made("ZuPlot3D", "setValue3D", T, X, T), "addValue3D", (T, X, UP),
         "LinAlgOverflowValueError: ZuPlot3D.addValue3D: z must be values whose range the 3-D axes can show, got "),
        *[(f"ZuPlotPie-{port}", made("ZuPlotPie", "setValue2D", ["a", "b"], [1, 2]), port,
           (["a", "$\\frac{a$", "c"], [1, 2, 3]),
           f"ValueError: ZuPlotPie.{port}: t must hold labels matplotlib can typeset, got '$\\\\frac{{a$'")
          for port in ("setValue2D", "setValue2DStringSingle")],
        *[(f"{cls}-{port}-cut", make, port, (*cell, cut_picture()),
           f"OSValueError: {cls}.{port}: data must be a picture Pillow can read whole (image file is truncated")
          for cls, make, port, cell in [("ZuImage", image, "setValueImage", ()),
                                        ("ZuSubImages", sub_images, "setValueImage1", ()),
                                        ("ZuSubImages", sub_images, "setValueImageK", (0,))]],
    ]
    if kit == "tk":
        # The Tk stem plot keeps fitting its axes to what it shows.
        rows.append(("ZuStem-addValue2D", made("ZuStem", "setValue2D", T, X), "addValue2D", (T, SPAN),
                     unlabelled("ZuStem", "addValue2D", "x")))
    else:
        # The Qt array ports take a Pillow picture too (Tk's refuse it).
        rows += [(f"{cls}-{port}-cut", make, port, (*cell, cut_picture()),
                  f"OSValueError: {cls}.{port}: data must be a picture Pillow can read whole (image file is truncated")
                 for cls, make, port, cell in [("ZuImage", image, "setValueImgArray", ()),
                                               ("ZuSubImages", sub_images, "setValueImgArrayK", (0,))]]
    return [pytest.param(make, port, args, refused, id=name) for name, make, port, args, refused in rows]


def la_refused(cls, port, kit):
    return (f"ValueError: {cls}.{port}: data must be a picture in a mode {kit} can show, "
            "got <PIL.Image.Image image mode=La size=4x4")


def cell_refused(port, k, cells=2):
    return f"IndexError: ZuSubImages.{port}: k must be a cell from {-cells} to {cells - 1}, got {k}"


def axes_refused(port, k):
    return f"IndexError: ZuSubPlot.{port}: k must be a sub-plot number from 1 to 2, got {k}"


# (id, make, port, args, refusal by toolkit: the start of "Class: message").
REFUSED = [
    *[(f"ZuSubPlot-{port}-{k}", sub_plot, port, args, {kit: axes_refused(port, k) for kit in ("tk", "qt")})
      for port, k, args in [("setValue2DX", 99, (99, T, X)), ("setValue2DX", 2 ** 31, (2 ** 31, T, X)),
                            ("setValue2DX", 3, (3, T, X)), ("setValue2D3", 3, (T, X)),
                            ("setValue2D4", 4, (T, "bad data too"))]],
    *[(f"ZuSubImages-{port}-{k}", sub_images, port, args, {kit: cell_refused(port, k) for kit in ("tk", "qt")})
      for port, k, args in [("setValueImageK", 99, (99, PIXELS)), ("setValueImageK", 2 ** 31, (2 ** 31, PIXELS)),
                            ("setValueImageK", -3, (-3, PIXELS)), ("setValueImgArrayK", 99, (99, PIXELS)),
                            ("setValueImage2", 2, (PIXELS,)), ("setValueImage3", 3, (LA,))]],
    *[(f"ZuSubImages-{port}-La", sub_images, port, args, {kit: la_refused("ZuSubImages", port, kit.capitalize())
                                                          for kit in ("tk", "qt")})
      for port, args in [("setValueImage", (LA,)), ("setValueImage1", (LA,)), ("setValueImageK", (0, LA))]],
    *[(f"ZuImage-{port}-La", image, port, (LA,), {kit: la_refused("ZuImage", port, kit.capitalize())
                                                  for kit in ("tk", "qt")})
      for port in ("setValueImage",)],
    # The array ports take what offers numpy's array interface: La does not
    # offer one Pillow makes a picture of again, and Qt cannot convert it.
    *[(f"{cls}-{port}-La", make, port, args,
       {"tk": f"TypeError: {cls}.{port}: data must be a pixel array that Pillow makes a picture of, "
              "got <PIL.Image.Image image mode=La size=4x4",
        "qt": la_refused(cls, port, "Qt")})
      for cls, make, port, args in [("ZuImage", image, "setValueImArray", (LA,)),
                                    ("ZuImage", image, "setValueImgArray", (LA,)),
                                    ("ZuSubImages", sub_images, "setValueImgArrayK", (0, LA))]],
]


def refused_params(kit):
    return [pytest.param(make, port, args, refusal[kit], id=name)
            for name, make, port, args, refusal in REFUSED if kit in refusal] + late_refused(kit)


# Where matplotlib's range of huge samples stops being one it can label,
# and where it labels again (a margin that would run past the largest float
# is given up): the adjacent floats on either side, for displays made as
# `made` makes them without data. (id, make, port, payload of v, refusal,
# by toolkit: the values drawn, the values refused.) Each refused value
# failed in drawing before it was refused; each drawn one draws.
def around(*edges):
    """The floats either side of each edge: (drawn below, refused above) for
    an edge where failing starts, the reverse where it ends."""
    drawn, refused = [], []
    for i, edge in enumerate(edges):
        below, above = float(np.nextafter(edge, 0)), edge
        (drawn if i % 2 == 0 else refused).append(below)
        (refused if i % 2 == 0 else drawn).append(above)
    return drawn, refused


# The edges: the first float where drawing fails, then the first where it
# draws again.
MARGINS = (1.3333333333523812e308, 1.7120886998688722e308)
EDGES = [
    ("ZuPlot-symmetric", made("ZuPlot"), "setValue2D", lambda v: ([0.0, 1.0], [-v, v]),
     unlabelled("ZuPlot", "setValue2D", "x"),
     # Tk's line plot gives an automatic axis the data's own range; Qt's
     # leaves it to matplotlib, which adds margins.
     {"tk": around(8.000000000000001e307), "qt": around(7.272727272727273e307)}),
    ("ZuPlot-upward", made("ZuPlot"), "setValue2D", lambda v: ([0.0, 1.0], [0.0, v]),
     unlabelled("ZuPlot", "setValue2D", "x"), {"tk": around(1.60000000002e308), "qt": around(*MARGINS)}),
    ("ZuStem", made("ZuStem"), "setValue2D", lambda v: ([0.0, 1.0], [v, v]), unlabelled("ZuStem", "setValue2D", "x"),
     {"tk": around(*MARGINS), "qt": around(*MARGINS)}),
    ("ZuScatter", made("ZuScatter"), "setValue2D", lambda v: ([0.0, 1.0], [0.0, v]),
     unlabelled("ZuScatter", "setValue2D", "x"), {"tk": around(*MARGINS), "qt": around(*MARGINS)}),
    ("ZuPlotBar", made("ZuPlotBar"), "setValue2D", lambda v: ([0.0, v], [0.0, 1.0]),
     unlabelled("ZuPlotBar", "setValue2D", "t", "x"), {"tk": around(*MARGINS), "qt": around(*MARGINS)}),
    # Thousands of bars, which the check fits without making each.
    ("ZuPlotBar-2048", made("ZuPlotBar"), "setValue2D", lambda v: (np.linspace(0.0, v, 2048), np.ones(2048)),
     unlabelled("ZuPlotBar", "setValue2D", "t", "x"), {"tk": around(*MARGINS), "qt": around(*MARGINS)}),
    ("ZuPlotPolar", made("ZuPlotPolar", w=400, h=400), "setValue2D", lambda v: ([0.0, 1.0], [0.0, v]),
     unlabelled("ZuPlotPolar", "setValue2D", "x", "radial"),
     {kit: around(1.5238095238285716e308, MARGINS[1]) for kit in ("tk", "qt")}),
    ("ZuSubPlot", made("ZuSubPlot"), "setValue2D1", lambda v: ([0.0, 1.0], [0.0, v]),
     unlabelled("ZuSubPlot", "setValue2D1", "x"),
     {kit: around(9.523809524285717e307, MARGINS[1]) for kit in ("tk", "qt")}),
    ("ZuwaterFall", made("ZuwaterFall"), "setValue3D", lambda v: (np.arange(3.0), [0.0, v / 2, v], np.ones((3, 3))),
     unlabelled("ZuwaterFall", "setValue3D", "ff", "x"), {kit: around(1.60000000002e308) for kit in ("tk", "qt")}),
    ("ZuColormesh", made("ZuColormesh"), "setValue3D", lambda v: (np.arange(3.0), [0.0, v / 2, v], np.ones((3, 3))),
     unlabelled("ZuColormesh", "setValue3D", "ff"), {kit: around(9.600000000160001e307) for kit in ("tk", "qt")}),
    ("ZuPlot3D", made("ZuPlot3D"), "setValue3D", lambda v: (np.arange(3.0), np.arange(3.0), [0.0, v / 2, v]),
     "LinAlgOverflowValueError: ZuPlot3D.setValue3D: z must be values whose range the 3-D axes can show, got ",
     {kit: around(8.639999999999435e307) for kit in ("tk", "qt")}),
]


def edge_params(kit):
    return [pytest.param(make, port, payload, v, refusal if refused else None, id=f"{name}-{v!r}")
            for name, make, port, payload, refusal, by_kit in EDGES
            for refused, values in zip((False, True), by_kit[kit]) for v in values]


# Refusals whose check draws the payload (or tries the limits) on a figure
# that no window shows, which ties what it draws in reference cycles: the
# huge payloads of late_refused, 2048 bars of them, and limits a
# logarithmic axis cannot label. (id, make, port, args.)
def trial_params(kit):
    rows = [p for p in late_refused(kit) if "range the" in p.values[3]]
    bars = (np.linspace(0, H, 2048), np.random.default_rng(1).random(2048))
    limits = (1e308, 1) if kit == "qt" else (1e300, 1e308)
    rows += [pytest.param(made("ZuPlotBar", "setValue2D", T, X), "setValue2D", bars, None, id="ZuPlotBar-2048"),
             pytest.param(made("ZuLoglog", "setValue2D", T, X), "setYlim", limits, None, id="ZuLoglog-setYlim")]
    return [pytest.param(*p.values[:3], id=p.id) for p in rows]


def left_in_cycles(c, port, args, times=3):
    """What `times` calls of c.<port>(*args), each refused, leave in
    reference cycles, which only the cycle collector frees: the objects a
    collection finds once the calls are made with the collector off."""
    gc.collect()
    gc.disable()
    try:
        for _ in range(times):
            with pytest.raises(ValueError):
                getattr(c, port)(*args)
        return gc.collect()
    finally:
        gc.enable()


# Numbers of other types where the ports take numbers: (id, make, port,
# args, kwargs, then make, args and kwargs in plain numbers). The control
# shows what a twin given the plain payload shows.
def plotter(cls):
    return lambda zu, win: getattr(zu, cls)(win, 0, 0, 500, 300)


TAKEN = [
    ("ZuMonitor-Decimal-bounds", monitor, "setValue2D2", (T, X),
     dict(x0=Decimal("0.5"), ylow=Decimal("-1"), yhigh=Decimal("70")),
     monitor, (T, X), dict(x0=0.5, ylow=-1.0, yhigh=70.0)),
    ("ZuMonitor-own-types", monitor, "setValue2DM", (Idx(3), T, X),
     dict(x0=Flt(0.25), ylow=Idx(0), yhigh=Fraction(129, 2)), monitor, (3, T, X), dict(x0=0.25, ylow=0, yhigh=64.5)),
    ("ZuMonitor-2DX-Decimal", monitor, "setValue2DX3", (Decimal("0.5"), X), dict(ylow=Flt(-2), yhigh=Decimal(80)),
     monitor, (0.5, X), dict(ylow=-2.0, yhigh=80.0)),
    ("ZuMonitor-2DXM-own-types", monitor, "setValue2DXM", (Idx(2), Idx(3), X), dict(x0=Flt(1)),
     monitor, (2, 3, X), dict(x0=1.0)),
    ("ZuMonitor-2DX-own-type", monitor, "setValue2DX4", (Flt(0.1), X), {}, monitor, (0.1, X), {}),
    ("ZuMonitor-Decimal-span", lambda zu, win: zu.ZuMonitor(win, 0, 0, 700, 300, T=Decimal("12.5")), "setValue2D1",
     (T, X), {}, lambda zu, win: zu.ZuMonitor(win, 0, 0, 700, 300, T=12.5), (T, X), {}),
    *[(f"{cls}-{port}-{kind.__name__}", plotter(cls), port, (kind(dx), X), {}, plotter(cls), (dx, X), {})
      for cls, port, kind, dx in [("ZuPlot", "setValue2DX", Idx, 2), ("ZuPlot", "addValue2DX", Flt, 0.5),
                                  ("ZuLoglog", "setValue2DX", Decimal, 0.5), ("ZuLoglog", "addValue2DX", Idx, 3),
                                  ("ZuSemilogY", "setValue2DX", Fraction, 0.25),
                                  ("ZuSemilogY", "addValue2DX", Flt, 0.125)]],
]


# The Qt log plots draw one curve: they have no overlay port.
QT_ABSENT = ("ZuLoglog-addValue2DX", "ZuSemilogY-addValue2DX")


def taken_params(kit):
    return [pytest.param(*row[1:], id=row[0]) for row in TAKEN if kit == "tk" or not row[0].startswith(QT_ABSENT)]


def curves(c):
    """Every line of the control's axes, with the axes' limits."""
    return [(ax.get_xlim(), ax.get_ylim(), [line.get_xydata().tolist() for line in ax.get_lines()])
            for ax in c.fig.axes]


def held(c):
    """The control's attributes: the objects, and a list's items."""
    return {k: (v, list(v) if isinstance(v, list) else None) for k, v in vars(c).items()}


def same_held(a, b):
    assert a.keys() == b.keys()
    for k in a:
        assert a[k][0] is b[k][0], k
        assert a[k][1] is None or (len(a[k][1]) == len(b[k][1]) and all(x is y for x, y in zip(a[k][1], b[k][1]))), k


def refused_in_either_thread(c, port, args, refused):
    """The port called from a worker, then on the GUI thread: both raise the
    same refusal, which starts with `refused`."""
    there = from_worker(lambda: getattr(c, port)(*args))
    with pytest.raises(Exception) as here:
        getattr(c, port)(*args)
    assert f"{type(here.value).__name__}: {here.value}".startswith(refused), here.value
    assert type(there) is type(here.value) and str(there) == str(here.value)


def taken_as_plain(c, twin, call, plain, run_until):
    """`call(c)` from a worker, once the GUI (`run_until(done)`) has drawn
    it, and then on the GUI thread shows what `plain(twin)` shows."""
    plain(twin)
    before = curves(c)
    assert from_worker(lambda: call(c)) is None
    assert run_until(lambda: curves(c) != before)
    assert curves(c) == curves(twin)
    call(c)
    plain(twin)
    assert curves(c) == curves(twin)
