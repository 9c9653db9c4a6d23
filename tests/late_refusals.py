"""Payloads that a port called from a worker once handed to the GUI thread,
which then refused them or failed on them in another library's words. Each
is now taken as Python code takes it (a number of a script's own type
converted once) or refused in the worker that sends it, in the port's
words. The cases here are both toolkits'; each toolkit's test module
supplies how a control's picture is read."""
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
            for name, make, port, args, refusal in REFUSED if kit in refusal]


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
