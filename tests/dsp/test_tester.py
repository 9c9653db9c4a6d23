"""System tester: set-ups and resonance range against find_peaks, default
excitations against SciPy, responses against lsim and python-control, the
ports and their order, transfer functions written in s, and bad input that
must leave the tester as it was."""
import inspect

import control as ct
import numpy as np
import pytest
from scipy import signal

from zuvo import zuvoDSP as dsp

from .other_numbers import D, Idx, assert_same

K3 = np.array([[3200.0, -1600, 0], [-1600, 3200, -1600], [0, -1600, 1600]])


def snapshot(t):
    return dict(vars(t))


def assert_unchanged(t, before):
    after = vars(t)
    assert after.keys() == before.keys()
    assert all(after[k] is before[k] for k in before), [k for k in before if after[k] is not before[k]]


def recorder(tester):
    log = []
    tester.addCallBack2DXF(lambda dx, x: log.append(("F", dx, x)))
    tester.addCallBack2DXR(lambda dx, y: log.append(("R", dx, y)))
    return log


def test_signature_members_and_attributes():
    assert str(inspect.signature(dsp.ZuTester)) == "(msys=2, N=4096, mt=2, P=0)"
    assert [k for k in vars(dsp.ZuTester) if k == "__init__" or not k.startswith("__")] == [
        "__init__", "setVIB3", "setVIB2", "setMCK", "setHS", "getH", "getMaxF", "getMinF", "getFs", "getSYS",
        "setVSType", "defaultData", "setValue2D", "setValue2DX", "getValue2DXF", "getValue2DF", "getValue2DXR",
        "getValue2DR", "addCallBack2DXR", "addCallBack2DXF", "sendData"]
    sigs = {name: str(inspect.signature(getattr(dsp.ZuTester, name))) for name in ("setVIB3", "setVIB2", "setHS")}
    assert sigs == {
        "setVIB3": "(self, m0=1, m1=1, m2=1, c0=15, c1=15, c2=15, k0=1600, k1=1600, k2=1600)",
        "setVIB2": "(self, m0=1, m1=1, c0=5, c1=5, c2=5, k0=1000.0, k1=1000.0, k2=1000.0)",
        "setHS": "(self, txt=None)",
    }
    t = dsp.ZuTester()  # as generated scripts write it
    assert list(vars(t))[:12] == ["s", "msys", "mt", "N", "forceP", "deg", "sys", "F", "tout", "yout", "callBack",
                                  "callBack1"]
    assert (t.msys, t.mt, t.N, t.forceP, t.deg) == (2, 2, 4096, 0, 3)
    assert (t.getMaxF(), t.getMinF(), t.getFs()) == (t.maxF, t.minF, t.Fs)
    assert isinstance(t.getSYS(), dsp.VibeSystem)


def test_default_three_masses_resonance_range_is_find_peaks():
    t = dsp.ZuTester()
    m = t.getSYS()
    np.testing.assert_array_equal(m._K, K3)
    np.testing.assert_array_equal(m._C, K3 / 1600 * 15)
    f, mag, _ = m.getFreqResponse(0, 0)
    peaks, _ = signal.find_peaks(mag)
    assert len(peaks) >= 2
    assert t.maxF == (f / 2)[peaks].max() and t.minF == (f / 2)[peaks].min() and t.Fs == 10 * t.maxF
    # and the grid is the independent one: ω from 0 to 1.5 × the highest damped frequency, in hertz
    wd = np.linalg.eigvals(m.A()).imag.max()
    np.testing.assert_allclose(f / 2, np.linspace(0, 1.5 * wd, 1000) / (2 * np.pi), rtol=1e-12)


def test_default_chirp_is_scipy_chirp_over_the_range():
    t = dsp.ZuTester()
    n, fs = 4096, t.Fs
    tt = np.arange(n) * (1.0 / fs)
    np.testing.assert_allclose(t.F, 0.6 * signal.chirp(tt, 0.1 * t.minF, n / fs, 1.5 * t.maxF), atol=1e-12)
    np.testing.assert_allclose(t.tout, tt, rtol=1e-15)
    # the response is lsim's, force at mass 0
    forces = np.zeros((n, 3))
    forces[:, 0] = t.F
    ref = signal.lsim(t.sys.lti, forces, t.tout)[1]
    np.testing.assert_allclose(t.yout, ref, rtol=1e-9, atol=1e-15)


def test_transfer_functions_and_their_peaks():
    t = dsp.ZuTester(0)
    assert (t.maxF, t.minF, t.Fs, t.deg) == (1, 0, 10, 0)
    np.testing.assert_allclose(t.sys.num[0][0], [1]) and np.testing.assert_allclose(t.sys.den[0][0], [20, 1])
    t.setHS("1 / (s**2 + 2*0.1*s + 1)")
    w = np.logspace(-3, 4, 2048)
    peaks, _ = signal.find_peaks(np.abs(1 / ((1j * w) ** 2 + 0.2j * w + 1)))
    assert len(peaks) == 1
    assert t.maxF == pytest.approx(w[peaks[0]] / (2 * np.pi), rel=1e-12) and t.maxF == pytest.approx(0.16, abs=0.01)
    assert t.minF == 0 and t.Fs == 10 * t.maxF
    # the response is python-control's
    x = t.F
    tout, y = ct.forced_response(ct.tf([1], [1, 0.2, 1]), np.arange(4096) / t.Fs, x)
    np.testing.assert_allclose(t.yout, y, rtol=1e-9, atol=1e-12)
    # one response, whatever the channel
    assert t.getValue2DXR(3)[1] is t.yout and t.getValue2DR()[1] is t.yout


@pytest.mark.parametrize("txt, num, den", [
    ("1/(20*s+1)", [1], [20, 1]),
    ("(s + 2) / (s**2 + 3*s + 2)", [1, 2], [1, 3, 2]),
    ("-s**2/(s**3+2*s**2+2*s+1)", [-1, 0, 0], [1, 2, 2, 1]),
    ("s**-1 * s / (s + 1)", [1], [1, 1]),  # s**-1 * s is 1/1 * s/... as written: (1/s)*s
    ("2.5e1 / (  .5 * s + 1 )", [25], [0.5, 1]),
    ("1/(s+1) + 1/(s+2)", [2, 3], [1, 3, 2]),
    ("((1))/((s)+(-(-1)))", [1], [1, 1]),
    ("7 / (2*s + 1)", [7], [2, 1]),
])
def test_texts_in_s(txt, num, den):
    t = dsp.ZuTester(0)
    t.setHS(txt)
    got = t.sys
    ref = ct.tf(num, den)
    w = np.array([0.1, 1.0, 3.0])
    np.testing.assert_allclose(got(1j * w), ref(1j * w), rtol=1e-12)


@pytest.mark.parametrize("txt, why", [
    ("np.sqrt(s)", "the name 'np'"),
    ("__import__('os').system('true')", "the name '__import__'"),
    ("s(1)", "unexpected '\\('"),
    ("1/(s-s)", "division by zero"),
    ("1/0", "division by zero"),
    ("s**0.5", "a power needs a whole exponent"),
    ("s**x", "a power needs a whole exponent"),
    ("s**1000", "an exponent above 200"),
    ("2s", "unexpected 's'"),
    ("s^2", "unexpected '\\^'"),
    ("1//s", "a number, s or '\\(' expected"),
    ("(s+1", "'\\)' expected"),
    ("", "found end of text"),
    ("1e999", "a number a float cannot hold"),
    ("(" * 300 + "s" + ")" * 300, "nesting deeper than 200"),
    ("s·2", "unexpected non-ASCII text at position 1"),
])
def test_other_texts_are_refused_and_the_system_stays(txt, why):
    t = dsp.ZuTester()
    before = snapshot(t)
    with pytest.raises(ValueError, match=r"^ZuTester\.setHS: txt must be a rational expression in s .*" + why):
        t.setHS(txt)
    assert_unchanged(t, before)


@pytest.mark.parametrize("txt, error, message", [
    (None, TypeError, "txt must be a rational expression in s"),
    (b"1/s", TypeError, "txt must be a rational expression in s"),
    ("s+1", ValueError, "txt must be a proper transfer function"),
])
def test_setHS_refusals(txt, error, message):
    t = dsp.ZuTester()
    before = snapshot(t)
    with pytest.raises(error, match=r"^ZuTester\.setHS: " + message):
        t.setHS(txt)
    assert_unchanged(t, before)


def test_two_mass_set_ups():
    t = dsp.ZuTester(1)
    np.testing.assert_array_equal(t.sys._C, [[10, -5], [-5, 10]])
    np.testing.assert_array_equal(t.sys._K, [[2000.0, -1000.0], [-1000.0, 2000.0]])
    assert t.deg == 2 and t.yout.shape == (4096, 2)
    t.setVIB2(1, 1, 5, 5, 5, 1000, 2000, 3000)
    np.testing.assert_array_equal(t.sys._K, [[3000, -2000], [-2000, 5000]])
    t.setVIB2()
    got = (t.maxF, t.minF, t.Fs)
    t.setMCK(2, np.eye(2), np.array([[10.0, -5], [-5, 10]]), np.array([[2000.0, -1000], [-1000, 2000]]))
    assert (t.maxF, t.minF, t.Fs) == got


def test_set_up_delivers_to_the_consumers_registered_then():
    t = dsp.ZuTester(mt=0)
    log = recorder(t)
    t.setVIB3(k0=2000)
    assert [e[0] for e in log] == ["F", "R"] and t.sys._K[0, 0] == 3600


def test_impulse_then_response_in_order():
    t = dsp.ZuTester()
    log = recorder(t)
    t.setVSType(0)
    assert [e[0] for e in log] == ["F", "R"]
    _, dx, x = log[0]
    assert dx == 1 / t.Fs and x.shape == (4096,) and x[0] == 1 and not x[1:].any()
    _, dx, y = log[1]
    assert dx == 1 / t.Fs and y.shape == (4096,)
    np.testing.assert_array_equal(y, t.yout[:, 0])
    t.setVSType(1.0)
    assert t.mt == 1 and (log[-2][2] == 1).all()
    t.setVSType(3)
    assert 0.15 < log[-2][2].std() < 0.25


@pytest.mark.parametrize("v", [4, 7, 3.5, np.int64(9), float("inf")])
def test_a_type_above_3_keeps_the_type_and_runs_the_test_again(v):
    # A button group with more buttons than types wired to the type input.
    t = dsp.ZuTester(mt=1)
    log = recorder(t)
    t.setVSType(v)
    assert t.mt == 1 and [e[0] for e in log] == ["F", "R"] and (log[0][2] == 1).all()


def test_input_sets_rate_and_length_and_force_position():
    t = dsp.ZuTester()
    log = recorder(t)
    x = np.sin(np.arange(1000) / 10)
    t.setValue2DX(0.001, x)
    assert (t.Fs, t.N) == (1000, 1000)
    assert log[0][1] == 0.001 and log[0][2] is x and log[1][1] == 0.001
    at0 = t.yout
    t.setValue2DX(0.001, x, 1)
    forces = np.zeros((1000, 3))
    forces[:, 1] = x
    np.testing.assert_allclose(t.yout, signal.lsim(t.sys.lti, forces, np.arange(1000) * 0.001)[1], rtol=1e-9,
                               atol=1e-15)
    assert not np.allclose(at0, t.yout)
    t.setVSType(2)
    assert len(t.F) == 1000 and t.Fs == 1000
    # the rate comes from the time step, not from the second time alone
    t.setValue2D(np.arange(5, 505) * 0.01, np.ones(500))
    assert t.Fs == pytest.approx(100, rel=1e-12)


def test_channel_table():
    t = dsp.ZuTester()
    y = t.yout
    for ch, col in [(1, 0), (0, 0), (3, 2), (2, 1), (-1, 2)]:
        dx, r = t.getValue2DXR(ch)
        assert dx == 1 / t.Fs
        np.testing.assert_array_equal(r, y[:, col])
        np.testing.assert_array_equal(t.getValue2DR(ch)[1], y[:, col])
    np.testing.assert_array_equal(t.getValue2DXR()[1], y[:, 0])
    with pytest.raises(IndexError):
        t.getValue2DXR(4)
    assert t.getValue2DXF() == (1 / t.Fs, t.F) and t.getValue2DF() == (t.tout, t.F)


def test_one_mass_model_delivers_its_column():
    t = dsp.ZuTester(mt=1)
    log = recorder(t)
    t.setMCK(1, np.array([[1.0]]), np.array([[2.0]]), np.array([[101.0]]))
    assert [e[0] for e in log] == ["F", "R"] and log[1][2].shape == (4096,)
    np.testing.assert_array_equal(t.getValue2DXR()[1], t.yout[:, 0])


def test_overdamped_model_has_a_usable_grid():
    t = dsp.ZuTester()
    t.setMCK(1, np.array([[1.0]]), np.array([[101.0]]), np.array([[100.0]]))
    f, mag, _ = t.sys.getFreqResponse(0, 0)
    assert f[-1] * np.pi == pytest.approx(150) and np.all(np.diff(mag) < 0)
    assert (t.maxF, t.minF, t.Fs) == (1, 0, 10)


def test_no_system_and_send_without_consumers():
    t = dsp.ZuTester(5)
    assert t.getSYS() == 0 and t.getValue2DF() == (0, 0)
    with pytest.raises(AttributeError):
        t.getMaxF()
    with pytest.raises(ValueError, match=r"^ZuTester\.setValue2DX: no system under test"):
        t.setValue2DX(0.1, np.ones(4))
    t.sendData()
    t.setVIB2()
    assert t.deg == 2


def test_a_consumer_error_ends_the_delivery():
    t = dsp.ZuTester()
    seen = []

    def boom(dx, x):
        raise KeyError("consumer")

    t.addCallBack2DXF(boom)
    t.addCallBack2DXR(lambda dx, y: seen.append(y))
    with pytest.raises(KeyError):
        t.setVSType(0)
    assert seen == [] and t.mt == 0


@pytest.mark.parametrize("call, error, message", [
    (lambda t: t.setVSType(-1), ValueError, r"setVSType: v must be 0 \(impulse\), 1 \(step\), 2 \(chirp\) or 3"),
    (lambda t: t.setVSType(0.5), ValueError, r"setVSType: v must be 0 \(impulse\)"),
    (lambda t: t.setVSType(float("nan")), ValueError, r"setVSType: v must be 0 \(impulse\)"),
    (lambda t: t.setVSType(np.ones(3)), TypeError, r"setVSType: v must be one value to compare"),
    (lambda t: t.setVSType("2"), ValueError, r"setVSType: v must be 0"),
    (lambda t: t.setValue2DX(0, np.ones(8)), ValueError, r"setValue2DX: dt must be a sample interval above 0"),
    (lambda t: t.setValue2DX(-0.1, np.ones(8)), ValueError, r"setValue2DX: dt must be a sample interval above 0"),
    (lambda t: t.setValue2DX(0.1, np.ones((8, 2))), ValueError, r"setValue2DX: F must be one-dimensional"),
    (lambda t: t.setValue2DX(0.1, np.ones(1)), ValueError, r"setValue2DX: F must hold at least 2"),
    (lambda t: t.setValue2DX(0.1, np.ones(8), 3), ValueError, r"setValue2DX: P must be a mass from 0 to 2, got 3"),
    (lambda t: t.setValue2D(np.arange(8.0), np.ones(7)), ValueError, r"setValue2D: F must hold len\(t\) = 8"),
    (lambda t: t.setValue2D(np.zeros(8), np.ones(8)), ValueError, r"setValue2D: t must rise in equal steps"),
    (lambda t: t.setValue2D(np.array([0.0, 1, 3]), np.ones(3)), ValueError, r"Time steps are not equally spaced"),
    (lambda t: t.setMCK(2, np.eye(3), np.eye(3), np.eye(3)), ValueError,
     r"setMCK: deg must be the number of masses of M, C and K, 3, got 2"),
    (lambda t: t.setMCK(2, np.eye(2), np.eye(3), np.eye(2)), ValueError, r"ZuTester.setMCK: M, C and K must"),
    (lambda t: t.setMCK(2, 1.5, np.eye(2), np.eye(2)), ValueError,
     r"ZuTester.setMCK: M must be a square matrix, got an array of shape \(\)"),
    (lambda t: t.setMCK(2, np.eye(2), "x", np.eye(2)), TypeError,
     r"ZuTester.setMCK: C must be a square matrix of real numbers, got 'x'"),
    (lambda t: t.setMCK(2, np.zeros((2, 2)), np.eye(2), np.eye(2)), ValueError, r"M must be non-singular"),
    (lambda t: t.setVIB3(m0=0), ValueError, r"ZuTester.setVIB3: m0 must not be 0: every degree of freedom needs a mass"),
    (lambda t: t.setVIB2(m1=-0.0), ValueError, r"ZuTester.setVIB2: m1 must not be 0"),
    (lambda t: t.setVIB2(k1="1"), TypeError, r"setVIB2: k1 must be a real number"),
    (lambda t: t.getValue2DXR(1.5), TypeError, r"getValue2DXR: ch must be an integer"),
])
def test_bad_input_keeps_system_type_and_rate(call, error, message):
    t = dsp.ZuTester()
    log = recorder(t)
    before = snapshot(t)
    with pytest.raises(error, match=message):
        call(t)
    assert_unchanged(t, before)
    assert log == []


@pytest.mark.parametrize("kw, error, message", [
    ({"mt": 4}, ValueError, r"mt must be 0 \(impulse\)"),
    ({"N": 1}, ValueError, r"N must be at least 2"),
    ({"N": 2**31}, ValueError, r"N must be at most 1048576 samples"),
    ({"N": 100.5}, ValueError, r"N must be a whole number"),
    ({"P": -1}, ValueError, r"P must be at least 0"),
])
def test_constructor_refusals(kw, error, message):
    with pytest.raises(error, match=r"^ZuTester\.__init__: " + message):
        dsp.ZuTester(**kw)


def test_a_consumer_feeding_back_reenters():
    t = dsp.ZuTester(mt=0)
    got = []

    def back(dx, y):
        got.append(len(y))
        if len(got) == 1:
            t.setValue2DX(dx, y[:100] * 0 + 1)

    t.addCallBack2DXR(back)
    t.sendData()
    assert got == [4096, 100] and t.N == 100


def test_an_input_runs_and_delivers_on_the_callers_thread():
    import threading

    t = dsp.ZuTester(mt=1)
    where = []
    t.addCallBack2DXF(lambda dx, x: where.append(threading.get_ident()))
    t.addCallBack2DXR(lambda dx, y: where.append(threading.get_ident()))
    worker = threading.Thread(target=t.setValue2DX, args=(0.01, np.ones(64)))
    worker.start()
    worker.join()
    assert where == [worker.ident, worker.ident] and t.N == 64


def after(method, *args):
    """The tester's range and responses once `method(*args)` has set up its system."""
    t = dsp.ZuTester(msys=3, N=256)
    getattr(t, method)(*args)
    return t.getMaxF(), t.getMinF(), t.getValue2DR(1), t.getValue2DR(2)


OTHER_NUMBERS = [
    ("setVIB3-Idx", lambda: after("setVIB3", Idx(1), 1, 1, Idx(15), 15, 15, Idx(1600), 1600, Idx(1600)),
     lambda: after("setVIB3")),
    ("setVIB3-Decimal", lambda: after("setVIB3", 1, D(1), 1, 15, D(15), 15, 1600, D(1600), 1600),
     lambda: after("setVIB3", 1, 1.0, 1, 15, 15.0, 15, 1600, 1600.0, 1600)),
    ("setVIB2-Idx-Decimal", lambda: after("setVIB2", Idx(1), D(1), Idx(5), D(5), 5, Idx(1000), D(1000), 1000),
     lambda: after("setVIB2", 1, 1.0, 5, 5.0, 5, 1000, 1000.0, 1000)),
]


@pytest.mark.parametrize("call, plain", [c[1:] for c in OTHER_NUMBERS], ids=[c[0] for c in OTHER_NUMBERS])
def test_numbers_of_other_types_are_taken_as_python_takes_them(call, plain):
    assert_same(call(), plain())
