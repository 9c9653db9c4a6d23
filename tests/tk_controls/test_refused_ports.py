"""Every data port of the Tk matplotlib plots refuses a bad argument with the
house message before it stores anything: the instance's attributes and
what the axes hold are those of before the call."""
import re

import numpy as np
import pytest

import zuvo.zuvoControlls as zu
from tests.refused_cases import (CHART_ROWS, CURVE, INF, LIMITS, NAN, SAMPLED, SPOILT_COLOUR, T, X, cases,
                                 refused_changes_nothing, spoilt_colour_changes_nothing)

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
