"""Every data port of the Qt matplotlib plots refuses a bad argument with the
house message before it stores anything: the instance's attributes and
what the axes hold are those of before the call."""
import pytest

import zuvo.zuvoQTControlls as zu
from tests.refused_cases import (CHART_ROWS, CURVE, LIMITS, SAMPLED, SPOILT_COLOUR, T, X, cases,
                                 refused_changes_nothing, spoilt_colour_changes_nothing)

# Something with a length that is no sequence: numpy makes no array of values
# of it, and matplotlib would fail on it only after the data were stored.
CURVE = CURVE + [(T[:1], {"a": 1}), ({2.0}, [1.0])]
SAMPLED = SAMPLED + [(0.001, {"a": 1})]
PORTS = {
    "setValue2D": CURVE,
    "setValue2DX": SAMPLED,
    "setValue2DFast": CURVE,
    "setValue2DXFast": SAMPLED,
    "setXlim": LIMITS,
    "setYlim": LIMITS,
}
OVERLAID = {**PORTS, "addValue2D": CURVE, "addValue2DX": SAMPLED}

TABLE = [
    ("ZuPlot", {}, (T, X), OVERLAID),
    ("ZuPlot", dict(xlow=1, xhigh=5, ylow=-1, yhigh=50), (T, X), OVERLAID),
    ("ZuStem", {}, (T, X), PORTS),
    ("ZuSemilogX", dict(xlow=1, xhigh=10000), (T, X), PORTS),
    ("ZuSemilogY", {}, (T, X), PORTS),
    ("ZuLoglog", {}, (T, X), PORTS),
    *CHART_ROWS,
]
CASES = cases(TABLE)


@pytest.mark.parametrize("cls, kwargs, good, port, args", CASES)
def test_a_refused_argument_changes_nothing(win, cls, kwargs, good, port, args):
    refused_changes_nothing(getattr(zu, cls)(win, 0, 0, 500, 300, **kwargs), cls, good, port, args)


@pytest.mark.parametrize("cls", SPOILT_COLOUR)
def test_a_colour_a_script_spoilt_is_refused_before_the_data_are_stored(win, cls):
    spoilt_colour_changes_nothing(getattr(zu, cls)(win, 0, 0, 500, 300), cls)
