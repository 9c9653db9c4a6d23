"""Correlation and filter blocks: small exact cases, and SciPy's own FIR and
IIR designs with lfilter as the reference."""
import numpy as np
import pytest
from scipy import signal

from zuvo import zuvoDSP as dsp

from .other_numbers import D, Idx, assert_same


def wired(block, *ports):
    got = {p: [] for p in ports}
    for p in ports:
        getattr(block, "addCallBack" + p)(lambda *payload, p=p: got[p].append(payload))
    return got


def test_autocorrelation_prints_its_trace_and_centres_lag_zero(capsys):
    corr = dsp.ZuCorr()
    got = wired(corr, "2D", "2DCorrect")
    corr.setValue2DX_XX(0.5, np.array([1.0, 2, 3]))
    assert capsys.readouterr().out == "1\n"
    (t, y), = got["2D"]
    (t1, y1), = got["2DCorrect"]
    assert t1 is t
    np.testing.assert_allclose(t, [-1, -0.5, 0, 0.5, 1])
    np.testing.assert_allclose(y, [3 / 14, 4 / 7, 1, 4 / 7, 3 / 14])
    np.testing.assert_allclose(y1, [3 / 14, 2 / 7, 1 / 3, 2 / 7, 3 / 14])


@pytest.mark.parametrize("a, b, y, y1", [
    ([1, 2, 3], [0, 1, 0.5], [1 / 7, 4 / 7, 1, 6 / 7, 0], [1 / 7, 2 / 7, 1 / 3, 3 / 7, 0]),
    ([0, 1, 0.5], [1, 2, 3], [0, 6 / 7, 1, 4 / 7, 1 / 7], [0, 3 / 7, 1 / 3, 2 / 7, 1 / 7]),
])
def test_cross_correlation_of_small_arrays(a, b, y, y1):
    corr = dsp.ZuCorr()
    got = wired(corr, "2D", "2DCorrect")
    corr.setValue3D_XY(1.0, np.array(a, float), np.array(b, float))
    np.testing.assert_allclose(got["2D"][0][1], y)
    np.testing.assert_allclose(got["2DCorrect"][0][1], y1)
    np.testing.assert_allclose(got["2D"][0][0], [-2, -1, 0, 1, 2])


def test_two_channels_from_a_generator_and_a_delayed_copy():
    rng = np.random.default_rng(4)
    x = rng.normal(size=400)
    delayed = np.roll(x, 7)
    corr = dsp.ZuCorr(300.0)
    got = wired(corr, "2D")
    corr.setValue2DX_X(0.001, np.column_stack([x, x]))
    assert got["2D"] == [] and (corr.stX, corr.stY) == (1, 0)
    corr.setValue2DX_Y(0.001, delayed)
    (t, y), = got["2D"]
    ref = np.correlate(x[:300], delayed[:300], "full")
    np.testing.assert_allclose(y, ref / ref.max())
    assert t[np.argmax(y)] == pytest.approx(-0.007)  # y lags x by 7 samples
    corr.setValue2DX_X(0.002, x)
    assert len(got["2D"]) == 2 and got["2D"][1][0][-1] == pytest.approx(299 * 0.002)


@pytest.mark.parametrize("N, x, y", [
    (20, np.ones(10), np.ones(10)),  # cap longer than the signals
    (0, np.ones(10), np.ones(6)),  # second signal shorter than the first
    (0, np.array([]), np.array([])),
])
def test_signals_too_short_are_refused_and_nothing_changes(N, x, y):
    corr = dsp.ZuCorr(N)
    corr.setValue3D_XY(1, np.arange(1.0, 30), np.arange(1.0, 30))
    before = dict(vars(corr))
    with pytest.raises(ValueError, match=r"ZuCorr\.setValue3D_XY: both signals must hold at least"):
        corr.setValue3D_XY(0.5, x, y)
    assert all(vars(corr)[k] is before[k] for k in before)


@pytest.mark.parametrize("N, error", [(3.5, ValueError), ("3", TypeError), (None, TypeError)])
def test_cap_assigned_later_is_checked_like_the_constructor_argument(N, error):
    corr = dsp.ZuCorr()
    corr.setValue3D_XY(1, np.arange(1.0, 30), np.arange(1.0, 30))
    corr.N = N
    before = dict(vars(corr))
    with pytest.raises(error, match=r"ZuCorr\.setValue3D_XY: N must be"):
        corr.setValue3D_XY(0.5, np.ones(10), np.ones(10))
    assert all(vars(corr)[k] is before[k] for k in before)


def test_filter_defaults():
    f = dsp.ZuFilter()
    assert (f.mt, f.Fs, f.f1, f.f2, f.firM, f.firWin, f.iirMT, f.iirP, f.iirrp, f.iirrs, f.x, f.x1) == (
        0, 44100, 0, 8000, 201, "hamming", 0, 8, 1, 40, 0, 0)
    assert f.getValue2DX() == (1 / 44100, 0)


@pytest.fixture
def tone_mix():
    t = np.arange(4096) / 44100
    return np.sin(2 * np.pi * 1000 * t) + np.sin(2 * np.pi * 12000 * t)


def run_filter(setup, x, dt=1 / 44100):
    f = dsp.ZuFilter()
    setup(f)
    got = wired(f, "2DX")
    f.setValue2DX(dt, x)
    (dx, y), = got["2DX"]
    assert dx == pytest.approx(dt) and f.getValue2DX()[1] is y
    return y


def test_fir_low_and_band_pass_match_scipy(tone_mix, capsys):
    y = run_filter(lambda f: f.setType(1), tone_mix)
    np.testing.assert_allclose(y, signal.lfilter(signal.firwin(201, 8000 / 22050, window="hamming"), 1, tone_mix),
                               atol=1e-12)
    y = run_filter(lambda f: (f.setType(1), f.setBand(500, 3000), f.setFIR(101.0, "hann")), tone_mix)
    taps = signal.firwin(101, [500 / 22050, 3000 / 22050], pass_zero=False, window="hann")
    np.testing.assert_allclose(y, signal.lfilter(taps, 1, tone_mix), atol=1e-12)
    assert capsys.readouterr().out == "1\n1\n"


@pytest.mark.parametrize("family, design", [
    (0, lambda: signal.butter(4, 8000, btype="lowpass", fs=44100)),
    (1, lambda: signal.cheby1(4, 1, 8000, btype="lowpass", fs=44100)),
    (2, lambda: signal.cheby2(4, 40, 8000, btype="lowpass", fs=44100)),
    (3, lambda: signal.ellip(4, 1, 40, 8000, btype="lowpass", fs=44100)),
])
def test_iir_families_match_scipy(tone_mix, family, design):
    y = run_filter(lambda f: (f.setType(2), f.setIIR(family, 4, 1, 40)), tone_mix)
    b, a = design()
    np.testing.assert_allclose(y, signal.lfilter(b, a, tone_mix), atol=1e-8)


def test_rfft_bin_filter_and_no_filter_kind(tone_mix):
    y = run_filter(lambda f: f.setBand(500, 3000), tone_mix)
    df = 44100 / 4096
    spectrum = np.fft.rfft(tone_mix)
    keep = np.zeros(spectrum.size)
    keep[int(500 / df):int(3000 / df)] = 1
    np.testing.assert_allclose(y, np.fft.irfft(spectrum * keep), atol=1e-12)
    assert np.abs(np.fft.rfft(y))[int(12000 / df)] < 1e-9
    assert run_filter(lambda f: f.setBand(1000, 500), tone_mix) is tone_mix
    assert run_filter(lambda f: f.setType(3), tone_mix) == 0


@pytest.mark.parametrize("setup, call, error", [
    (lambda f: (f.setType(2), f.setIIR(4, 4, 1, 40)), lambda f, x: f.setValue2DX(1 / 44100, x), UnboundLocalError),
    (lambda f: (f.setType(1), f.setFIR(101, "nosuchwindow")), lambda f, x: f.setValue2DX(1 / 44100, x), ValueError),
    (lambda f: None, lambda f, x: f.setValue2DX(0, x), ZeroDivisionError),
    (lambda f: None, lambda f, x: f.setIIR(0, 4.5, 1, 40), ValueError),
    (lambda f: None, lambda f, x: f.setBand("low", 100), TypeError),
    (lambda f: None, lambda f, x: f.setFIR(None, "hamming"), TypeError),
    (lambda f: f.setType(1), lambda f, x: f.setValue2DX(1 / 44100, x.astype(str)), NotImplementedError),
    (lambda f: f.setType(2), lambda f, x: f.setValue2DX(1 / 44100, x.astype(str)), NotImplementedError),
    (lambda f: None, lambda f, x: f.setValue2DX(1 / 44100, x.astype(str)), TypeError),
])
def test_refused_filter_input_or_setting_changes_nothing(tone_mix, setup, call, error):
    f = dsp.ZuFilter()
    f.setValue2DX(1 / 44100, tone_mix[:512])
    setup(f)
    before = dict(vars(f))
    with pytest.raises(error):
        call(f, tone_mix)
    assert all(vars(f)[k] is before[k] for k in before)


@pytest.mark.parametrize("call, error, message", [
    (lambda: dsp.ZuFilter(Fs=0), ValueError, "ZuFilter.__init__: Fs must not be 0, got 0"),
    (lambda: dsp.ZuFilter().setBand("low", 100), TypeError, "ZuFilter.setBand: v1 must be a real number, got 'low'"),
    (lambda: dsp.ZuFilter().setIIR(0, 4.5, 1, 40), ValueError, "ZuFilter.setIIR: iirP must be a whole number, got 4.5"),
    (lambda: dsp.ZuCorr(-1), ValueError, "ZuCorr.__init__: N must be at least 0, got -1"),
    (lambda: dsp.ZuFilter(mt=2).setValue2DX(0.1, "abc"), ValueError,
     "ZuFilter.setValue2DX: x must be an array of numbers, got 'abc'"),
])
def test_refusals_name_the_method_and_its_parameter(call, error, message):
    with pytest.raises(error) as info:
        call()
    assert str(info.value) == message


@pytest.mark.parametrize("N, message", [
    (2**63, "N must be an integer a C long long can hold, got 9223372036854775808"),
    (1e20, "N must be a count a C long long can hold, got 1e+20"),
])
def test_correlation_cap_beyond_a_c_long_long_is_refused(N, message):
    with pytest.raises(ValueError) as info:
        dsp.ZuCorr(N)
    assert str(info.value) == "ZuCorr.__init__: " + message


# (kind the setting matters for, setter, arguments, error, message after "ZuFilter.<setter>: ";
# None where numpy words its MemoryError itself)
@pytest.mark.parametrize("kind, method, args, error, message", [
    (1, "setFIR", (101, np.ones(3)), TypeError,
     "firWin must be a window name, a (name, parameters...) tuple or a Kaiser beta, got array([1., 1., 1.])"),
    (1, "setFIR", (101, (0.5, "hann")), TypeError,
     "firWin must be a window name, a (name, parameters...) tuple or a Kaiser beta, got (0.5, 'hann')"),
    (1, "setFIR", (2**62, "hamming"), ValueError, "firM must be a length an array can have, got 4611686018427387904"),
    (1, "setFIR", (10**15, "hamming"), MemoryError, None),
    (0, "setType", (np.ones(3),), TypeError, "mt must be one value to compare with 0, 1 and 2, got array([1., 1., 1.])"),
    (0, "setBand", (np.arange(3.0), 100), TypeError, "v1 must be a real number, got array([0., 1., 2.])"),
    (0, "setBand", (100, float("nan")), ValueError, "v2 must not be NaN, got nan"),
    (1, "setBand", (10**400, 1), ValueError, "v1 must be a number a float can hold, got 1" + "0" * 56 + "..."),
    (2, "setIIR", (np.ones(2), 4, 1, 40), TypeError,
     "iirMT must be one value to compare with 0, 1, 2 and 3, got array([1., 1.])"),
    (2, "setIIR", (1, 4, np.ones(2), 40), TypeError, "iirrp must be a real number, got array([1., 1.])"),
])
def test_refused_filter_setting_keeps_the_block_and_the_next_input_works(tone_mix, kind, method, args, error,
                                                                         message):
    f = dsp.ZuFilter(kind)
    f.setValue2DX(1 / 44100, tone_mix[:512])
    before = dict(vars(f))
    with pytest.raises(error) as info:
        getattr(f, method)(*args)
    if message is not None:
        assert str(info.value) == f"ZuFilter.{method}: {message}"
    assert vars(f).keys() == before.keys() and all(vars(f)[k] is before[k] for k in before)
    f.setValue2DX(1 / 44100, tone_mix)
    assert f.x1.shape == tone_mix.shape and f.x1 is not before["x1"]


@pytest.mark.parametrize("f1, f2, dt, passes", [
    (1e30, 2e30, 1 / 44100, True),  # a band far above the spectrum is empty
    (-1e300, 3000, 1 / 44100, False),  # as the same band from 0
    (100, 8000, 1e30, True),  # Fs = 1e-30: every edge lies far beyond the spectrum
    (-1e300, 1e300, 1e30, False),  # the whole spectrum
])
def test_bin_filter_with_edges_beyond_every_bin_number(tone_mix, f1, f2, dt, passes):
    f = dsp.ZuFilter()
    f.setBand(f1, f2)
    f.setValue2DX(dt, tone_mix)
    if passes:
        assert f.x1 is tone_mix
    else:
        np.testing.assert_allclose(f.x1, dsp.rfftBandFilter(1 / dt, max(f1, 0), f2, tone_mix), atol=1e-12)


SIGNAL = np.sin(np.arange(512) / 5.0) + np.sin(np.arange(512) * 2.5)


def correlated(dx):
    corr = dsp.ZuCorr()
    got = wired(corr, "2D", "2DCorrect")
    corr.setValue2DX_X(dx, SIGNAL)
    corr.setValue2DX_Y(dx, SIGNAL[::-1].copy())
    return got["2D"], got["2DCorrect"]


def filtered(mt, *settings, Fs=1000):
    block = dsp.ZuFilter(mt, Fs)
    first = block.getValue2DX()
    for method, *args in settings:
        getattr(block, method)(*args)
    got = wired(block, "2DX")
    block.setValue2DX(0.001, SIGNAL)
    return first, got["2DX"]


OTHER_NUMBERS = [
    ("ZuCorr-dx-Idx", lambda: correlated(Idx(2)), lambda: correlated(2)),
    ("ZuFilter-Fs-Idx", lambda: filtered(0, Fs=Idx(1000)), lambda: filtered(0, Fs=1000)),
    ("ZuFilter-bins-band-Idx", lambda: filtered(0, ("setBand", Idx(10), Idx(100))),
     lambda: filtered(0, ("setBand", 10, 100))),
    ("ZuFilter-fir-band-Decimal", lambda: filtered(1, ("setBand", D(10), D(100))),
     lambda: filtered(1, ("setBand", 10.0, 100.0))),
    ("ZuFilter-iir-band-Idx", lambda: filtered(2, ("setBand", Idx(10), Idx(100))),
     lambda: filtered(2, ("setBand", 10, 100))),
    ("ZuFilter-iir-ripple-attenuation", lambda: filtered(2, ("setBand", 10, 100), ("setIIR", 3, 4, Idx(1), D(40))),
     lambda: filtered(2, ("setBand", 10, 100), ("setIIR", 3, 4, 1, 40.0))),
]


@pytest.mark.parametrize("call, plain", [c[1:] for c in OTHER_NUMBERS], ids=[c[0] for c in OTHER_NUMBERS])
def test_numbers_of_other_types_are_taken_as_python_takes_them(call, plain):
    assert_same(call(), plain())
