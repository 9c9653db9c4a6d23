"""Every data port of the Tk matplotlib plots refuses a bad argument with the
house message before it stores anything: the instance's attributes and
what the axes hold are those of before the call."""
import re

import numpy as np
import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import delivered, from_worker
from tests.refused_cases import (CHART_ROWS, CURVE, INF, LIMITS, NAN, SAMPLED, SPOILT_COLOUR, T, X, cases,
                                 refused_changes_nothing, same, spoilt_colour_changes_nothing, state)

STYLED = [(T, X, "notaformat"), (T, X, 5), (T, X, None, INF), (T, X, None, "2"), (T, X, "r", NAN),
          (T, X, None, 1e308)]
LINE_PORTS = {
    "setValue2D": CURVE + STYLED,
    "addValue2D": CURVE[:3] + STYLED,
    "setValue2DX": SAMPLED + [(0.5, X, None, INF), (0.5, X, "zz")],
    "addValue2DX": SAMPLED + [(0.5, X, None, INF)],
    "addValue2D1": [(T, X, "zz"), (T, X[:3], "r"), (T, "abc", "r")],
    "addValue2DX1": [("0.1", X, "r"), (0.5, X, "zz")],
    "setValue2DFast": CURVE,
    "setValue2DXFast": SAMPLED,
    "setValue2D_old": CURVE[:3],
    "setXlim": LIMITS,
    "setYlim": LIMITS,
}
BASIC_PORTS = {
    "setValue2D": CURVE,
    "addValue2D": CURVE[:3],
    "setValue2DX": SAMPLED,
    "addValue2DX": SAMPLED,
    "setValue2DFast": CURVE,
    "setValue2DXFast": SAMPLED,
    "setXlim": LIMITS,
    "setYlim": LIMITS,
}

TABLE = [
    ("ZuPlot", {}, (T, X), LINE_PORTS),
    # Empty data on fixed axes draw nothing, as matplotlib draws them.
    ("ZuPlot", dict(xlow=1, xhigh=5, ylow=-1, yhigh=50), (T, X),
     {port: [a for a in bad if not (len(a) == 2 and np.size(a[0]) == 0)] for port, bad in LINE_PORTS.items()}),
    ("ZuStem", {}, (T, X), BASIC_PORTS),
    ("ZuSemilogX", dict(xlow=1, xhigh=10000), (T, X), BASIC_PORTS),
    ("ZuSemilogY", {}, (T, X), BASIC_PORTS),
    ("ZuLoglog", {}, (T, X), BASIC_PORTS),
    *CHART_ROWS,
]
CASES = cases(TABLE)


@pytest.mark.parametrize("cls, kwargs, good, port, args", CASES)
def test_a_refused_argument_changes_nothing(tk_win, cls, kwargs, good, port, args):
    refused_changes_nothing(getattr(zu, cls)(tk_win, 0, 0, 500, 300, **kwargs), cls, good, port, args)


@pytest.mark.parametrize("cls", SPOILT_COLOUR)
def test_a_colour_a_script_spoilt_is_refused_before_the_data_are_stored(tk_win, cls):
    spoilt_colour_changes_nothing(getattr(zu, cls)(tk_win, 0, 0, 500, 300), cls)


def test_the_line_width_is_refused_before_the_data_are_stored(tk_win):
    p = zu.ZuPlot(tk_win, 0, 0, 500, 300)
    p.setValue2D(T, X)
    line = p.ccc
    with pytest.raises(ValueError, match=re.escape("ZuPlot.setValue2D: lw must be a line width of at most 32767 "
                                                   "points, got inf")):
        p.setValue2D(2 * T, 2 * X, lw=INF)
    assert p.t is T and p.x is X and p.ccc is line and list(p.ax.lines) == [line]


# Calls that once changed the picture before they failed, or failed only
# later on the GUI thread when a worker made them. Each is refused in the
# thread that makes it, with the same words there and on the GUI thread,
# naming the port called and the parameter.
RAGGED = [1, [2, 3]]
NOISE = np.random.default_rng(5).normal(size=4096)
MADE = {
    "ZuMonitor": lambda win: zu.ZuMonitor(win, 0, 0, 700, 300),
    "ZuSpecgram": lambda win: zu.ZuSpecgram(win, 0, 0, 517, 380, "#eeeeee", "#000033", "#ffffff", 1e-3, NOISE, 256,
                                            0, 60, "jet"),
}
SHOWN = {"ZuMonitor": lambda m: (m.setValue2D1(T, X), m.setValue2DM(1, T, -X)),
         "ZuSpecgram": lambda p: p.setPosition(0.5, 2.0)}
LOST_PICTURE = [
    *[(cls, "setValue2D", (np.array([0.0, 1.0]), RAGGED), {}, "x")
      for cls in ("ZuPlot", "ZuStem", "ZuSemilogX", "ZuSemilogY", "ZuLoglog")],
    ("ZuMonitor", "setValue2DM", (0, T, X), {"cl": np.zeros(3)}, "cl"),
    ("ZuMonitor", "setValue2DXM", (0, 0.1, X), {"cl": np.zeros(3)}, "cl"),
    ("ZuSpecgram", "setPosition", (1, 1e308), {}, "t"),
]


def picture(p):
    """The curves' data and each axes' limits, beside what state() holds."""
    lines = [np.array(line.get_xydata()) for ax in p.fig.axes for line in ax.get_lines()]
    return state(p), lines


@pytest.mark.parametrize("cls, port, args, kwargs, param", LOST_PICTURE,
                         ids=[f"{r[0]}-{r[1]}-{r[4]}" for r in LOST_PICTURE])
def test_a_refused_call_names_its_port_in_either_thread_and_keeps_the_picture(tk_win, cls, port, args, kwargs,
                                                                                param):
    p = MADE.get(cls, lambda win: getattr(zu, cls)(win, 0, 0, 500, 300))(tk_win)
    SHOWN.get(cls, lambda p: p.setValue2D(T, X))(p)
    (before, lines) = picture(p)
    there = from_worker(lambda: getattr(p, port)(*args, **kwargs))
    with pytest.raises((ValueError, TypeError)) as here:
        getattr(p, port)(*args, **kwargs)
    assert str(here.value).startswith(f"{cls}.{port}: {param} must "), here.value
    assert type(there) is type(here.value) and str(there) == str(here.value)
    assert delivered(tk_win)  # nothing was queued
    (after, now) = picture(p)
    same(before, after)
    assert len(lines) == len(now) and all(np.array_equal(a, b, equal_nan=True) for a, b in zip(lines, now))


# Refusals that depend on what the control holds, which a worker's check
# reads for the payloads concerned only: either thread gives the same
# outcome, a refusal (its message's start given) or none.
GAPS = np.where(T > 4, NAN, X)
BY_STATE = [
    ("automatic axes", lambda win: zu.ZuPlot(win, 0, 0, 500, 300), "setValue2DXFast", (NAN, X), {},
     "ZuPlot.setValue2DXFast: t must hold only finite samples on an automatic axis, got "),
    ("fixed axes", lambda win: zu.ZuPlot(win, 0, 0, 500, 300, xlow=0, xhigh=10, ylow=0, yhigh=70), "setValue2D",
     (T, GAPS), {}, None),
    ("automatic span", lambda win: zu.ZuMonitor(win, 0, 0, 700, 300), "setValue2D1", ([], []),
     dict(ylow=-1, yhigh=1), "ZuMonitor.setValue2D1: t must hold at least one sample while the span is automatic"),
    ("fixed span", lambda win: zu.ZuMonitor(win, 0, 0, 700, 300, T=5), "setValue2D1", ([], []),
     dict(ylow=-1, yhigh=1), None),
    ("logarithmic axis", lambda win: zu.ZuSemilogY(win, 0, 0, 500, 300, xarray=T, yarray=X), "setYlim", (1e308, 1), {},
     "ZuSemilogY.setYlim: xx1 and xx2 must be a range the axis can label, got 1e+308 and 1"),
    # Linear until the first curve: judged on the scale the curve brings.
    ("semilog x before its first curve", lambda win: zu.ZuSemilogX(win, 0, 0, 500, 300), "setXlim", (1e300, 1e308), {},
     "ZuSemilogX.setXlim: tt1 and tt2 must be a range the axis can label, got 1e+300 and 1e+308"),
    ("semilog y before its first curve", lambda win: zu.ZuSemilogY(win, 0, 0, 500, 300), "setYlim", (1e300, 1e308), {},
     "ZuSemilogY.setYlim: xx1 and xx2 must be a range the axis can label, got 1e+300 and 1e+308"),
]


@pytest.mark.parametrize("make, port, args, kwargs, refusal", [r[1:] for r in BY_STATE], ids=[r[0] for r in BY_STATE])
def test_a_refusal_that_depends_on_the_control_is_the_same_from_a_worker(tk_win, tk_errors, make, port, args, kwargs,
                                                                         refusal):
    c = make(tk_win)
    there = from_worker(lambda: getattr(c, port)(*args, **kwargs))
    try:
        getattr(c, port)(*args, **kwargs)
        here = None
    except (ValueError, TypeError) as e:
        here = e
    assert delivered(tk_win)
    if refusal is None:
        assert (there, here, tk_errors) == (None, None, [])
    else:
        assert str(here).startswith(refusal), here
        assert type(there) is type(here) and str(there) == str(here) and tk_errors == []


# An index that nothing the control holds can make valid is refused in the
# worker, in the body's words (the items are counted for such an index
# only; a grid's axes, made with it, for every index), and the control
# shows and holds what it did.
def held(c):
    return {k: (v, list(v) if isinstance(v, list) else None) for k, v in vars(c).items()}


def same_held(a, b):
    assert a.keys() == b.keys()
    for k in a:
        assert a[k][0] is b[k][0] and a[k][1] == b[k][1], k


def grid(win):
    g = zu.ZuSubPlot(win, 0, 0, 500, 300)
    g.setValue2DX(2, T, X)
    return g


NO_INDEX = [
    (lambda win: zu.ZuComboBox(win, 0, 0, 120, 30, val=2), "setValueSingle", (-1,), lambda c: c.ax.current(),
     "ValueError: ZuComboBox.setValueSingle: v must be the index of one of the 4 items (0 to 3), got -1"),
    (lambda win: zu.ZuListBox(win, 0, 0, 120, 90, val=2), "setValueSingle", (-1,), lambda c: c.ax.curselection(),
     "ValueError: ZuListBox.setValueSingle: v must be the index of one of the 4 items (0 to 3), got -1"),
    *[(grid, "setValue2DX", (k, T, X), lambda g: [ax.lines[:] for ax in g.axes],
       f"IndexError: ZuSubPlot.setValue2DX: k must be a sub-plot number from 1 to 2, got {k}") for k in (0, -1)],
]


@pytest.mark.parametrize("make, port, args, shown, refused", NO_INDEX,
                         ids=["ZuComboBox", "ZuListBox", "ZuSubPlot-0", "ZuSubPlot--1"])
def test_an_index_nothing_held_makes_valid_is_refused_in_the_worker(tk_win, tk_errors, make, port, args, shown,
                                                                    refused):
    c = make(tk_win)
    tk_win.update()
    before, view = held(c), shown(c)
    there = from_worker(lambda: getattr(c, port)(*args))
    with pytest.raises((ValueError, IndexError)) as here:
        getattr(c, port)(*args)
    assert f"{type(here.value).__name__}: {here.value}" == refused
    assert type(there) is type(here.value) and str(there) == str(here.value)
    assert delivered(tk_win)  # nothing was queued
    same_held(before, held(c))
    assert shown(c) == view and tk_errors == []
