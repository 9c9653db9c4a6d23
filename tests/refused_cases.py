"""The cases both toolkits' tables of refused data-port arguments share, and
the check that a refused call leaves a plot as it was: its attributes (by
identity, lists by their items) and its axes' contents and limits."""
import numpy as np
import pytest

T = np.arange(1.0, 9.0)
X = T ** 2
INF, NAN = float("inf"), float("nan")
LABELS = list("abcdefgh")
MESH = np.meshgrid(np.arange(4.0), np.arange(3.0))
Z = MESH[0] + MESH[1]

# Bad arguments of the curve ports; each refused with the port's own message.
CURVE = [(T, X[:3]), (T, "abc"), ("ab", X), (np.array([]), np.array([])), (T, np.ones((8, 2, 2))),
         (T, np.array([1.0, "a"] * 4, dtype=object))]  # texts among numbers: categories matplotlib then refuses
SAMPLED = [("0.1", X), (None, X), (0.1, "abc"), (0.1, 3), (0.1, np.array([1.0, [1, 2]] * 4, dtype=object))]
LIMITS = [("1", 2), (1, NAN), (None, 1), (-INF, 1)]
POINTS = [(T, T, T[:3]), (T, "abc", T), (T, T, T, "notacolour"), (T, T, T, "zz", 1), (T, T, np.ones((8, 2)))]
MESHES = [(MESH[0], MESH[1], Z[:2]), (MESH[0], MESH[1], np.arange(4.0)), ("ab", MESH[1], Z),
          (MESH[0], np.arange(3.0), Z)]  # y one per row but x of z's shape: matplotlib wants them alike


# Kinds numpy makes arrays of that no chart draws: fields, None among
# numbers, a list numpy cannot shape, and an array whose len() fails (the
# drawing asks it).
FIELDS = np.zeros(8, dtype=[("a", "f8"), ("b", "f8")])
WITH_NONE = [None, *T[1:]]
RAGGED = [[1.0], [1.0, 2.0]] * 4


class Unmeasured(np.ndarray):
    def __len__(self):
        raise RuntimeError("no length")


UNMEASURED = T.view(Unmeasured)


def unreal(good, at):
    """`good` with the array at each position in `at` replaced by one of its
    shape holding no real numbers: numbers written as texts (numpy reads
    them as numbers), Python floats in an object array (which the charts'
    drawing refuses only once it has cleared the picture) and complex
    numbers (drawn by their real part alone)."""
    return [good[:i] + (f(good[i]),) + good[i + 1:] for i in at
            for f in (lambda a: a.astype(str), lambda a: a.astype(object), lambda a: a + 1j)]


# The charts' rows, the same on both toolkits.
CHART_ROWS = [
    ("ZuPlotBar", {}, (T, X), {"setValue2D": [(T, X[:3]), (T, "abc"), (np.ones((2, 2)), np.ones((2, 2))),
                                              (T, X + 1j), (FIELDS, X), (T, FIELDS), (WITH_NONE, X), (T, WITH_NONE)],
                               "setXlim": LIMITS, "setYlim": LIMITS}),
    ("ZuPlotPie", {}, (LABELS, X), {"setValue2D": [(LABELS, -X), (LABELS[:3], X), (LABELS, [1, NAN] * 4),
                                                   ("abcdefgh", X), (LABELS, "abc"), *unreal((LABELS, X), [1])],
                                    "setValue2DStringSingle": [(LABELS, -X), *unreal((LABELS, X), [1])]}),
    ("ZuPlotPolar", {}, (T, X), {"setValue2D": CURVE[:3] + unreal((T, X), [0, 1]) + [
        (T, FIELDS), (T, WITH_NONE), (T, RAGGED), (UNMEASURED, X)],
                                 "addValue2D": CURVE[:3] + unreal((T, X), [0, 1])}),
    ("ZuPlot3D", {}, (T, T, X), {"setValue3D": POINTS + unreal((T, T, X), [0, 1, 2]),
                                 "addValue3D": POINTS + unreal((T, T, X), [0, 1, 2])}),
    ("ZuPlotSurface", {}, (*MESH, Z), {"setValue3D": MESHES + unreal((*MESH, Z), [0, 1, 2])}),
    ("ZuPlotContour", {}, (*MESH, Z), {"setValue3D": MESHES + unreal((*MESH, Z), [0, 1, 2])}),
    ("ZuScatter", {}, (T, X), {port: unreal(good, range(len(good))) + extra for port, good, extra in (
        ("setValue2D", (T, X), []), ("addValue2D", (T, X), []),
        ("setValue3DC", (T, X, T), [(T, X, UNMEASURED), (T, X, FIELDS)]),
        ("addValue3DC", (T, X, T), []))}),
]
SPOILT_COLOUR = ["ZuPlot", "ZuStem", "ZuSemilogX", "ZuLoglog", "ZuPlotBar", "ZuPlotPolar"]


def cases(table):
    return [pytest.param(cls, kwargs, good, port, args, id=f"{cls}{'-fixed' if kwargs else ''}-{port}-{i}")
            for cls, kwargs, good, ports in table for port, bad in ports.items() for i, args in enumerate(bad)]


def state(p):
    attrs = {k: (v, list(v) if isinstance(v, list) else None) for k, v in vars(p).items()}
    axes = [(ax, list(ax.get_children()), ax.get_xlim(), ax.get_ylim()) for ax in p.fig.axes]
    return attrs, axes


def same(a, b):
    (attrs_a, axes_a), (attrs_b, axes_b) = a, b
    assert attrs_a.keys() == attrs_b.keys()
    for k in attrs_a:
        (va, la), (vb, lb) = attrs_a[k], attrs_b[k]
        assert va is vb, k
        assert (la is None and lb is None) or (len(la) == len(lb) and all(x is y for x, y in zip(la, lb))), k
    assert len(axes_a) == len(axes_b)
    for (ax_a, ch_a, xl_a, yl_a), (ax_b, ch_b, xl_b, yl_b) in zip(axes_a, axes_b):
        assert ax_a is ax_b and xl_a == xl_b and yl_a == yl_b
        assert len(ch_a) == len(ch_b) and all(x is y for x, y in zip(ch_a, ch_b))


def refused_changes_nothing(p, cls, good, port, args):
    """Shows good data (and an overlay where the plot takes one), then a
    refused call of `port` must leave the plot as it was."""
    setter = "setValue3D" if len(good) == 3 else "setValue2D"
    getattr(p, setter)(*good)
    if hasattr(p, "addValue2D") and len(good) == 2:
        p.addValue2D(*good)  # an overlay, so that a replace has lists to empty
    before = state(p)
    with pytest.raises((ValueError, TypeError), match=rf"^{cls}\.\w+: "):
        getattr(p, port)(*args)
    same(before, state(p))


def spoilt_colour_changes_nothing(p, cls):
    p.setValue2D(T, X)
    p.cf3 = "nocolour"
    before = state(p)
    with pytest.raises(ValueError, match=rf"^{cls}\.setValue2D: cf3 must be "):
        p.setValue2D(T, 2 * X)
    same(before, state(p))


# The monitor's ports, the same on both toolkits: (call, error, message).
# A numbered port shows its band as the general port does, and names itself.
MONITOR_REFUSALS = [
    (lambda m: m.setValue2DX1(None, X), TypeError, "ZuMonitor.setValue2DX1: dt must be a real number, got None"),
    (lambda m: m.setValue2DX2(NAN, X, c=5), ValueError,
     "ZuMonitor.setValue2DX2: c must be a colour text like '#003355', got 5"),
    (lambda m: m.setValue2DM(True, T, X), TypeError,
     "ZuMonitor.setValue2DM: M must be a band number, an integer, got True"),
    (lambda m: m.setValue2D1(T, X[:3]), ValueError, "ZuMonitor.setValue2D1: y must be as long as t, got 3 samples for 8"),
    (lambda m: m.setValue2D2(T, "text"), TypeError,
     "ZuMonitor.setValue2D2: y must be an array of real samples, got 'text'"),
    (lambda m: m.setValue2D1(None, X), TypeError, "ZuMonitor.setValue2D1: t must be an array of real samples, got None"),
    (lambda m: m.setValue2D1(T, X, x0="1"), TypeError, "ZuMonitor.setValue2D1: x0 must be a real number, got '1'"),
    (lambda m: m.setValue2D1(T, X, ylow=np.zeros(2)), TypeError,
     "ZuMonitor.setValue2D1: ylow must be a real number, got array([0., 0.])"),
    # cl == 0 has no truth value for an array: refused before the new line is drawn.
    (lambda m: m.setValue2DXM(0, 0.1, X, cl=np.zeros(3)), ValueError,
     "ZuMonitor.setValue2DXM: cl must be a single value, not an array of them, got array([0., 0., 0.])"),
]


def monitor_refusal_changes_nothing(m, call, error, message):
    """A refused update names its parameter and leaves band 0's trace."""
    m.setValue2D1(T, X)
    line, lines = m.ccc[0], list(m.ax.get_lines())
    with pytest.raises(error) as info:
        call(m)
    assert str(info.value) == message
    assert m.ccc[0] is line and list(m.ax.get_lines()) == lines
