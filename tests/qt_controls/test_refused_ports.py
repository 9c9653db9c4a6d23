"""Every data port of the Qt matplotlib plots refuses a bad argument with the
house message before it stores anything: the instance's attributes and
what the axes hold are those of before the call."""
import pytest

import zuvo.zuvoQTControlls as zu
from tests.helpers import from_worker, wait_until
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


# An index that nothing the control holds can make valid is refused in the
# worker, in the body's words (the items are counted for such an index
# only; a grid's axes, made with it, for every index), and the control
# shows and holds what it did.
def held(c):
    return {k: (v, list(v) if isinstance(v, list) else None) for k, v in vars(c).items()}


def grid(win):
    g = zu.ZuSubPlot(win, 0, 0, 500, 300)
    g.setValue2DX(2, T, X)
    return g


def checked(group):
    return [item.isChecked() for item in group.ax]


NO_INDEX = [
    *[(lambda win, cls=cls: getattr(zu, cls)(win, 0, 0, 100, 100, val=2), "setValueSingle", (-1,), checked,
       f"IndexError: {cls}.setValueSingle: v must be the index of one of the 4 items (0 to 3), got -1")
      for cls in ("ZuRadioBut", "ZuCheckButton")],
    *[(grid, "setValue2DX", (k, T, X), lambda g: [ax.lines[:] for ax in g.axes],
       f"IndexError: ZuSubPlot.setValue2DX: k must be a sub-plot number from 1 to 2, got {k}") for k in (0, -1)],
]


@pytest.mark.parametrize("make, port, args, shown, refused", NO_INDEX,
                         ids=["ZuRadioBut", "ZuCheckButton", "ZuSubPlot-0", "ZuSubPlot--1"])
def test_an_index_nothing_held_makes_valid_is_refused_in_the_worker(qapp, win, hook_errors, make, port, args, shown,
                                                                    refused):
    c = make(win)
    before, view = held(c), shown(c)
    there = from_worker(lambda: getattr(c, port)(*args))
    with pytest.raises(IndexError) as here:
        getattr(c, port)(*args)
    assert f"{type(here.value).__name__}: {here.value}" == refused
    assert type(there) is type(here.value) and str(there) == str(here.value)
    qapp.processEvents()  # nothing was queued
    after = held(c)
    assert after.keys() == before.keys()
    assert all(after[k][0] is before[k][0] and after[k][1] == before[k][1] for k in before)
    assert shown(c) == view and hook_errors == []


@pytest.mark.parametrize("make", [lambda win: zu.ZuAudioIn(),
                                  lambda win: zu.ZuRecorder(win, 10, 20, 100, 40)], ids=["ZuAudioIn", "ZuRecorder"])
@pytest.mark.parametrize("port", ["setValueSingle", "setVSOnOff"])
def test_a_start_without_a_microphone_is_refused_in_the_name_of_the_port_called(qapp, win, hook_errors, make, port):
    from PyQt5.QtMultimedia import QAudioDeviceInfo
    block = make(win)
    block.input_device = QAudioDeviceInfo()  # as made where there is no device
    block.addCallBack2DX(lambda dt, x: None)
    refused = f"{type(block).__name__}.{port}: there is no audio input device to record from"
    with pytest.raises(RuntimeError, match=f"^{refused}$"):
        getattr(block, port)(0)
    assert from_worker(lambda: getattr(block, port)(0)) is None
    assert wait_until(lambda: qapp.processEvents() or hook_errors)
    assert [str(e) for e in hook_errors] == [refused]
    assert block.st == 0 and not hasattr(block, "audioInput")
