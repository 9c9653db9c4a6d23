"""Signal generator block: waveforms against numpy/SciPy, delivery order,
parameter ports, and bad values that must leave the block as it was."""
import inspect
import threading

import numpy as np
import pytest
from scipy import signal

from zuvo import zuvoDSP as dsp

from .other_numbers import D, Idx, assert_same


def snapshot(block):
    return dict(vars(block))


def assert_unchanged(block, before):
    after = vars(block)
    assert after.keys() == before.keys()
    assert all(after[k] is before[k] for k in before)


def test_defaults_and_first_block():
    g = dsp.ZuGenerator()
    assert str(inspect.signature(dsp.ZuGenerator)) == "(stype=0, Fs=44100, N=4096, A=0.6, F=100, P=0, T=250)"
    assert (g.mtype, g.Fs, g.N, g.A, g.F, g.P, g.dP, g.st, g.msec) == (0, 44100, 4096, 0.6, 100, 0, 0, 0, 250)
    np.testing.assert_array_equal(g.t, np.arange(4096) / 44100)
    np.testing.assert_allclose(g.data, 0.6 * np.sin(2 * np.pi * 100 * g.t), atol=1e-15)
    dx, data = g.getArrayTwoX()
    assert dx == 1 / 44100 and data is g.data
    t, data = g.getValue2D()
    assert t is g.t and data is g.data


@pytest.mark.parametrize("stype, expected", [
    (0, lambda x: 0.6 * np.sin(x)),
    (1, lambda x: 0.6 * signal.square(x)),
    (1.0, lambda x: 0.6 * signal.square(x)),
    (2, lambda x: 0.6 * signal.sawtooth(x, 0.5)),
])
def test_periodic_types_match_scipy(stype, expected):
    g = dsp.ZuGenerator(stype, 8000, 1000, 0.6, 50, 30)
    x = 2 * np.pi * 50 * (np.arange(1000) / 8000) + 30 * np.pi / 180
    np.testing.assert_allclose(g.data, expected(x), atol=1e-12)


def test_noise_and_unknown_types():
    g = dsp.ZuGenerator(3)
    first = g.data
    assert first.shape == (4096,) and 0.18 < first.std() < 0.22
    g.genData()
    assert not np.array_equal(first, g.data)
    for stype in (4, 2.5):
        g = dsp.ZuGenerator(stype)
        seen = []
        g.addCallBack2D(lambda t, x: seen.append(x))
        g.genData()
        assert g.data == 0 and seen == [0]


def test_delivery_order_and_tick_phase():
    g = dsp.ZuGenerator()
    order = []
    g.addCallBack2DX(lambda dx, x: order.append(("a", dx)))
    g.addCallBack2D(lambda t, x: order.append(("b", t is g.t)))
    g.addCallBack2D(lambda t, x: order.append(("c", x is g.data)))
    g.timeIntervalEvent()  # one tick, run here instead of on a worker
    assert order == [("b", True), ("c", True), ("a", 1 / 44100)]
    assert g.dP == 10 and g.data[0] == pytest.approx(0.6 * np.sin(np.pi / 18))
    g.setVSPha(90)
    assert g.data[0] == pytest.approx(0.6 * np.sin(np.pi / 2 + np.pi / 18))


@pytest.mark.parametrize("stype", [0, 3])
def test_new_length_and_rate_keep_time_axis_and_samples_together(stype):
    g = dsp.ZuGenerator(stype)
    got = []
    g.addCallBack2D(lambda t, x: got.append((t, x)))
    g.addCallBack2DX(lambda dx, x: got.append((dx, x)))
    g.setVSLen(1024.0)  # a knob's float
    assert g.N == 1024 and type(g.N) is int
    t, x = got[0]
    assert t is g.t and len(t) == len(x) == 1024
    g.setVSFs(8000)
    np.testing.assert_array_equal(g.t, np.arange(1024) / 8000)
    assert got[-1][0] == 1 / 8000 and len(got[-1][1]) == 1024
    if stype == 0:
        np.testing.assert_allclose(g.data, 0.6 * np.sin(2 * np.pi * 100 * g.t), atol=1e-12)


def test_float_length_from_a_knob_works_for_noise():
    g = dsp.ZuGenerator(3, 44100, 4096.0)
    assert g.N == 4096 and g.data.shape == (4096,)


@pytest.mark.parametrize("port, value, error", [
    ("setVSLen", 100.5, ValueError),
    ("setVSLen", -1, ValueError),
    ("setVSLen", "4096", TypeError),
    ("setVSFs", 0, ValueError),
    ("setVSFs", "8000", TypeError),
    ("setVSAmp", "0.5", TypeError),
    ("setVSFre", None, TypeError),
    ("setVSPha", [1], TypeError),
])
def test_bad_parameter_leaves_block_unchanged(port, value, error):
    g = dsp.ZuGenerator()
    seen = []
    g.addCallBack2D(lambda t, x: seen.append(x))
    before = snapshot(g)
    with pytest.raises(error, match=r"ZuGenerator\.%s: v must " % port):
        getattr(g, port)(value)
    assert_unchanged(g, before)
    assert seen == []


# An array where one number or one waveform type belongs would be compared
# or broadcast at every later change: refused in the one form, and the next
# change works.
@pytest.mark.parametrize("port, value, error, message", [
    ("setVSType", np.ones(3), TypeError, "v must be one value to compare with 0, 1, 2 and 3, got array([1., 1., 1.])"),
    ("setVSAmp", np.ones(4), TypeError, "v must be a real number, got array([1., 1., 1., 1.])"),
    ("setVSFre", np.array([50.0]), TypeError, "v must be a real number, got array([50.])"),
    ("setVSPha", 10**400, ValueError, "v must be a number a float can hold, got 1" + "0" * 56 + "..."),
])
def test_array_for_one_value_is_refused_and_the_next_change_works(port, value, error, message):
    g = dsp.ZuGenerator(N=4)  # an array of 4 samples broadcasts until the length changes
    before = snapshot(g)
    with pytest.raises(error) as info:
        getattr(g, port)(value)
    assert str(info.value) == f"ZuGenerator.{port}: {message}"
    assert_unchanged(g, before)
    g.setVSLen(100)
    np.testing.assert_allclose(g.data, 0.6 * np.sin(2 * np.pi * 100 * np.arange(100) / 44100), atol=1e-15)


@pytest.mark.parametrize("kw, error, message", [
    ({"N": 10.5}, ValueError, "N must be a whole number, got 10.5"),
    ({"Fs": 0}, ValueError, "Fs must not be 0, got 0"),
    ({"A": "x"}, TypeError, "A must be a real number, got 'x'"),
    ({"stype": np.zeros(2)}, TypeError, "stype must be one value to compare with 0, 1, 2 and 3, got array([0., 0.])"),
    ({"F": np.ones(2)}, TypeError, "F must be a real number, got array([1., 1.])"),
])
def test_constructor_refuses_bad_values(kw, error, message):
    with pytest.raises(error) as info:
        dsp.ZuGenerator(**kw)
    assert str(info.value) == "ZuGenerator.__init__: " + message


def test_parameter_stays_when_a_consumer_fails():
    g = dsp.ZuGenerator()

    def bad(t, x):
        raise RuntimeError("plot closed")

    g.addCallBack2D(bad)
    with pytest.raises(RuntimeError):
        g.setVSAmp(1.0)
    assert g.A == 1.0 and g.data.max() == pytest.approx(1.0, abs=1e-3)


@pytest.mark.parametrize("cls, members", [
    ("timeIntervalThread", "__init__ run"),
    ("ZUVOTimer", "__init__ setValueSingle timeIntervalEvent addCallBackSingle"),
    ("ZuGenerator", "__init__ addCallBack2D addCallBack2DX getValue2D genData setVSType setVSFs setVSLen setVSAmp "
                    "setVSFre setVSPha setVSOnOff setValueSingle getArrayTwoX timeIntervalEvent"),
    ("ZuSpectrum", "__init__ setValue2D setValue2DX addCallBack2DAmpA addCallBack2DAmp addCallBack2DPower "
                   "getArrayTwoAmp getArrayTwoPower getArrayTwoAmpA working"),
    ("ZuWavePar", "__init__ setValue2D setValue2DX working getArrayWavePar addCallBackVSFre addCallBackVST "
                  "addCallBackVSPP addCallBackVSRMS addCallBackVSStd addCallBackVSMean addCallBackVSKurtosis"),
    ("ZuSpectgram", "__init__ setPar setVSType setVSPre setValue2DX addCallBack3D getArray3D working"),
    ("ZuPdfCdf", "__init__ setPar setValue2DX addCallBack2Dpdf addCallBack2Dcdf getPdfCdf working"),
    ("ZuCorr", "__init__ setValue2DX_XX setValue3D_XY setValue2DX_X setValue2DX_Y addCallBack2D "
               "addCallBack2DCorrect getArrayTwo getArrayTwoCorrect working"),
    ("ZuFilter", "__init__ setType setBand setValue2DX setFIR setIIR addCallBack2DX getValue2DX working"),
])
def test_block_classes_hold_their_members_in_order(cls, members):
    ns = [k for k in vars(getattr(dsp, cls)) if not k.startswith("__") or k == "__init__"]
    assert ns == members.split()


def test_block_signatures():
    names = list(vars(dsp))
    assert names.index("playSound") < names.index("timeIntervalThread") < names.index("ZUVOTimer") \
        < names.index("ZuGenerator") < names.index("Kurtosis")
    assert names.index("findPeriod") < names.index("ZuSpectrum") < names.index("ZuFilter")
    assert str(inspect.signature(dsp.ZuFilter)) == (
        "(mt=0, Fs=44100, f1=0, f2=8000, firM=201, firWin='hamming', iirMT=0, iirP=8, iirrp=1, iirrs=40)")
    assert str(inspect.signature(dsp.ZuSpectgram)) == "(nfft=1024, overlap=128, mt=0, mclip=140, pre=0)"
    assert str(inspect.signature(dsp.ZuPdfCdf)) == "(M=100, ylow=0, yhigh=0)"
    assert str(inspect.signature(dsp.timeIntervalThread)) == "(msec, fun)"
    assert dsp.timeIntervalThread.__bases__ == (threading.Thread,)


def generated(g, *settings):
    for method, v in settings:
        getattr(g, method)(v)
    return g.t, g.data, g.getArrayTwoX()[0]


def ticked(msec):
    timer = dsp.ZUVOTimer(msec)
    seen = []
    timer.addCallBackSingle(seen.append)
    timer.timeIntervalEvent()  # one tick, run here instead of on a worker
    timer.timeIntervalEvent()
    return seen


OTHER_NUMBERS = [
    ("ZuGenerator-Idx-Decimal", lambda: generated(dsp.ZuGenerator(0, Idx(1000), 64, D("0.5"), Idx(10), D(30))),
     lambda: generated(dsp.ZuGenerator(0, 1000, 64, 0.5, 10, 30.0))),
    *[(f"ZuGenerator-{stype}-setters", lambda stype=stype: generated(
        dsp.ZuGenerator(stype, N=64), ("setVSFs", Idx(1000)), ("setVSAmp", D("0.5")), ("setVSFre", Idx(10)),
        ("setVSPha", D(30))),
       lambda stype=stype: generated(
        dsp.ZuGenerator(stype, N=64), ("setVSFs", 1000), ("setVSAmp", 0.5), ("setVSFre", 10), ("setVSPha", 30.0)))
      for stype in (0, 2)],
    ("ZUVOTimer-msec-Idx", lambda: ticked(Idx(20)), lambda: ticked(20)),
    ("ZUVOTimer-msec-Decimal", lambda: ticked(D(20)), lambda: ticked(20.0)),
]


@pytest.mark.parametrize("call, plain", [c[1:] for c in OTHER_NUMBERS], ids=[c[0] for c in OTHER_NUMBERS])
def test_numbers_of_other_types_are_taken_as_python_takes_them(call, plain):
    assert_same(call(), plain())
