"""Every data port of the Qt matplotlib plots refuses a bad argument with the
house message before it stores anything: the instance's attributes and
what the axes hold are those of before the call."""
import numpy as np
import pytest

import zuvo.zuvoQTControlls as zu

T = np.arange(1.0, 9.0)
X = T ** 2
INF, NAN = float("inf"), float("nan")
LABELS = list("abcdefgh")
MESH = np.meshgrid(np.arange(4.0), np.arange(3.0))
Z = MESH[0] + MESH[1]

CURVE = [(T, X[:3]), (T, "abc"), ("ab", X), (np.array([]), np.array([])), (T, np.ones((8, 2, 2)))]
SAMPLED = [("0.1", X), (None, X), (0.1, "abc"), (0.1, 3)]
LIMITS = [("1", 2), (1, NAN), (None, 1), (-INF, 1)]
PORTS = {
    "setValue2D": CURVE,
    "setValue2DX": SAMPLED,
    "setValue2DFast": CURVE,
    "setValue2DXFast": SAMPLED,
    "setXlim": LIMITS,
    "setYlim": LIMITS,
}
OVERLAID = {**PORTS, "addValue2D": CURVE, "addValue2DX": SAMPLED}
POINTS = [(T, T, T[:3]), (T, "abc", T), (T, T, T, "notacolour"), (T, T, T, "zz", 1), (T, T, np.ones((8, 2)))]
MESHES = [(MESH[0], MESH[1], Z[:2]), (MESH[0], MESH[1], np.arange(4.0)), ("ab", MESH[1], Z)]

TABLE = [
    ("ZuPlot", {}, (T, X), OVERLAID),
    ("ZuPlot", dict(xlow=1, xhigh=5, ylow=-1, yhigh=50), (T, X), OVERLAID),
    ("ZuStem", {}, (T, X), PORTS),
    ("ZuSemilogX", dict(xlow=1, xhigh=10000), (T, X), PORTS),
    ("ZuSemilogY", {}, (T, X), PORTS),
    ("ZuLoglog", {}, (T, X), PORTS),
    ("ZuPlotBar", {}, (T, X), {"setValue2D": [(T, X[:3]), (T, "abc"), (np.ones((2, 2)), np.ones((2, 2)))],
                               "setXlim": LIMITS, "setYlim": LIMITS}),
    ("ZuPlotPie", {}, (LABELS, X), {"setValue2D": [(LABELS, -X), (LABELS[:3], X), (LABELS, [1, NAN] * 4),
                                                   ("abcdefgh", X), (LABELS, "abc")],
                                    "setValue2DStringSingle": [(LABELS, -X)]}),
    ("ZuPlotPolar", {}, (T, X), {"setValue2D": CURVE[:3], "addValue2D": CURVE[:3]}),
    ("ZuPlot3D", {}, (T, T, X), {"setValue3D": POINTS, "addValue3D": POINTS}),
    ("ZuPlotSurface", {}, (*MESH, Z), {"setValue3D": MESHES}),
    ("ZuPlotContour", {}, (*MESH, Z), {"setValue3D": MESHES}),
]
CASES = [pytest.param(cls, kwargs, good, port, args, id=f"{cls}{'-fixed' if kwargs else ''}-{port}-{i}")
         for cls, kwargs, good, ports in TABLE for port, bad in ports.items() for i, args in enumerate(bad)]


def state(p):
    """The attributes (by identity, lists by their items) and the axes'
    contents and limits."""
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


@pytest.mark.parametrize("cls, kwargs, good, port, args", CASES)
def test_a_refused_argument_changes_nothing(win, cls, kwargs, good, port, args):
    p = getattr(zu, cls)(win, 0, 0, 500, 300, **kwargs)
    setter = "setValue3D" if len(good) == 3 else "setValue2D"
    getattr(p, setter)(*good)
    if hasattr(p, "addValue2D") and len(good) == 2:
        p.addValue2D(*good)  # an overlay, so that a replace has lists to empty
    before = state(p)
    with pytest.raises((ValueError, TypeError), match=rf"^{cls}\.\w+: "):
        getattr(p, port)(*args)
    same(before, state(p))




@pytest.mark.parametrize("cls", ["ZuPlot", "ZuStem", "ZuSemilogX", "ZuLoglog", "ZuPlotBar", "ZuPlotPolar"])
def test_a_colour_a_script_spoilt_is_refused_before_the_data_are_stored(win, cls):
    p = getattr(zu, cls)(win, 0, 0, 500, 300)
    p.setValue2D(T, X)
    p.cf3 = "nocolour"
    before = state(p)
    with pytest.raises(ValueError, match=rf"^{cls}\.setValue2D: cf3 must be "):
        p.setValue2D(T, 2 * X)
    same(before, state(p))
