"""Refusals that stand in for an error the computation itself raised are of
both classes: the vocabulary's and the one a caller's `except` was written
for. The same fault in sibling functions raises the same classes."""
import decimal
import re
from decimal import Decimal
from fractions import Fraction

import numpy as np
import pytest
from scipy import signal

from zuvo import zuvoDSP as dsp

X = np.sin(np.arange(1000.0))
Y = np.sin(2 * np.pi * 100 * np.arange(2048) / 1000)
TWO, NONE = np.array([1.0, 2.0]), np.array([])
VT, IT, ZV = (ValueError, TypeError), (IndexError, TypeError), (ZeroDivisionError, ValueError)

# (label, block factory or None, call on the block or on nothing, classes)
CASES = [
    # an array of several numbers, or of none, where one number belongs:
    # numpy's ValueError in the plain computation, a wrong kind here
    *[(f"{f}-f{i}-{len(a)}", None, lambda f=f, i=i, a=a: getattr(dsp, f)(1000, *((a, 200) if i == 1 else (10, a)), X),
       VT)
      for f in ("iirBandFilter", "firBandFilter", "rfftBandFilter", "fftBandFilter") for i in (1, 2) for a in (TWO, NONE)],
    *[(f"fir-M-{m!r}", None, lambda m=m: dsp.firBandFilter(1000, 10, 200, X, m), VT)
      for m in (TWO, NONE, "abc", np.float32(101), 101.0, True)],
    *[(f"spectgram-nft-{n!r}", None, lambda n=n: dsp.spectgram(Y, 1000, n), VT)
      for n in (TWO, NONE, "abc", 256.0, np.float32(256), np.array(256))],
    ("spectgram-Fs", None, lambda: dsp.spectgram(Y, TWO), VT),
    ("integral-st", None, lambda: dsp.integral(TWO, 1000, X), VT),
    ("doCorr-st", None, lambda: dsp.doCorr(1000, 100, X, X, NONE), VT),
    *[(f"{b}-dx-{len(a)}", getattr(dsp, b), lambda blk, a=a: blk.setValue2DX(a, X), VT)
      for b in ("ZuSpectrum", "ZuWavePar", "ZuSpectgram", "ZuFilter") for a in (TWO, NONE)],
    ("ZuCorr-dx", dsp.ZuCorr, lambda blk: blk.setValue2DX_X(TWO, X), VT),
    # numpy's ones raises TypeError for a length of a wrong kind, SciPy's
    # windows ValueError for some
    *[(f"winFunction-{k}-{n!r}", None, lambda k=k, n=n: dsp.winFunction(k, n), VT)
      for k in (0, 1, 5) for n in (3.5, "abc", np.nan, 4.0)],
    ("square-texts", None, lambda: dsp.squareGenerator(1000, 64, 1, 10, 0, ["a", "b"]), VT),
    ("sawtooth-texts", None, lambda: dsp.sawtoothGenerator(1000, 64, 1, 10, 0, ["a", "b"]), VT),
    # a number where the designed filters want samples: SciPy's ValueError
    ("iir-x-number", None, lambda: dsp.iirBandFilter(1000, 10, 200, 3.0), VT),
    ("fir-x-number", None, lambda: dsp.firBandFilter(1000, 10, 200, 3.0), VT),
    ("ZuFilter-fir-x-number", lambda: dsp.ZuFilter(1), lambda blk: blk.setValue2DX(0.001, 3.0), VT),
    ("ZuFilter-iir-x-number", lambda: dsp.ZuFilter(2), lambda blk: blk.setValue2DX(0.001, 3.0), VT),
    # time stamps of no dimension: the IndexError of reading the third
    ("ZuSpectrum-t-0d", dsp.ZuSpectrum, lambda blk: blk.setValue2D(np.array(1.0), X), IT),
    ("ZuWavePar-t-0d", dsp.ZuWavePar, lambda blk: blk.setValue2D(np.array(1.0), X), IT),
    # the grid step divides by M
    ("CFT-M-0", None, lambda: dsp.CFT(200, 0, 0, 100, 64, X), ZV),
    ("CFT-M-0.0", None, lambda: dsp.CFT(200, 0.0, 0, 100, 64, X), ZV),
    ("ZuTester-msys", None, lambda: dsp.ZuTester(msys=np.zeros(64)), VT),
]


@pytest.mark.parametrize("make, call, classes", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_refusal_is_of_both_classes_and_changes_nothing(make, call, classes, capsys):
    block = make() if make else None
    before = dict(vars(block)) if block else {}
    with pytest.raises(Exception) as info:
        call(block) if block else call()
    assert all(isinstance(info.value, c) for c in classes), type(info.value).__mro__
    # in the one form, under the name of what was called
    assert re.match(r"^\w+(\.\w+)?: \w+ must ", str(info.value)), str(info.value)
    if block:
        after = vars(block)
        assert after.keys() == before.keys() and all(after[k] is before[k] for k in before)


def test_siblings_raise_one_class():
    def cls(f):
        with pytest.raises(Exception) as info:
            f()
        return type(info.value)
    assert cls(lambda: dsp.firBandFilter(1000, 10, 200, X, 101.0)) is cls(
        lambda: dsp.firBandFilter(1000, 10, 200, X, np.float32(101)))
    # a float M of 0 is the wrong kind and the division by zero, of any float type
    assert cls(lambda: dsp.CFT(200, 0.0, 0, 100, 64, X)) is cls(lambda: dsp.CFT(200, np.float32(0), 0, 100, 64, X))
    assert issubclass(cls(lambda: dsp.CFT(200, 0.0, 0, 100, 64, X)), cls(lambda: dsp.CFT(200, 0, 0, 100, 64, X)))
    assert cls(lambda: dsp.iirBandFilter(1000, 10, 200, 3.0)) is cls(lambda: dsp.ZuFilter(1).setValue2DX(0.001, 3.0))
    assert cls(lambda: dsp.integral(TWO, 1000, X)) is cls(lambda: dsp.doCorr(1000, 100, X, X, TWO))


@pytest.mark.parametrize("ovl", [128, None])
def test_spectgram_takes_no_segment_as_scipys_default(ovl):
    ff, tt, sxx = dsp.spectgram(Y, 1000, None, ovl)
    f0, t0, s0 = signal.spectrogram(Y, 1000, nperseg=None, noverlap=ovl, scaling="spectrum")
    assert sxx.shape == (129, len(t0))
    np.testing.assert_array_equal(ff, f0)
    np.testing.assert_array_equal(tt, t0)
    np.testing.assert_allclose(sxx, s0 * 1.2061, rtol=1e-12)
    # SciPy's default is 256 samples; numpy's integers are integers too
    np.testing.assert_array_equal(dsp.spectgram(Y, 1000, np.int64(256), ovl)[2], sxx)


def test_spectgram_default_segment_still_checks_the_overlap():
    with pytest.raises(ValueError, match=r"^spectgram: ovl must be less than SciPy's default segment of 256 samples"):
        dsp.spectgram(Y, 1000, None, 256)
    with pytest.raises(ValueError, match=r"^spectgram: ovl must be less than the segment length, nft cut to the 100 "):
        dsp.spectgram(Y[:100], 1000, None, 128)


class OwnFloat:
    """A number of a script's own type whose conversion fails."""

    def __float__(self):
        raise RuntimeError("no float today")


class OwnIndex:
    def __index__(self):
        raise LookupError("no index today")


class OwnInt(OwnIndex):
    """A number that reads as a float but whose int() fails."""

    def __float__(self):
        return 32.0


INF, BIG, HUGE = float("inf"), 10**400, Fraction(10**400, 3)
# The functions that take a count N, each called with N in its place.
COUNTED = {
    "ADSREnvelop": lambda n: dsp.ADSREnvelop(n),
    "chirpGenerator": lambda n: dsp.chirpGenerator(1000, n, 1, 10, 100, 0),
    "noiseGenerator": lambda n: dsp.noiseGenerator(1000, n, 1),
    "sawtoothGenerator": lambda n: dsp.sawtoothGenerator(1000, n, 1, 10, 0, 0.5),
    "squareGenerator": lambda n: dsp.squareGenerator(1000, n, 1, 10, 0, 0.5),
    "sinGenerator": lambda n: dsp.sinGenerator(1000, n, 1, 10, 0),
    "sinWave": lambda n: dsp.sinWave(n, 1000, 10, 1, 0),
    "signalGenerator": lambda n: dsp.signalGenerator(0, 1000, n, 1, 10, 0),
}
ONE_MASS = (np.array([[1.0]]), np.array([[2.0]]), np.array([[100.0]]))
OZ, OV, ZVT = (OverflowError, ValueError), (OverflowError, ValueError, ZeroDivisionError), (*ZV, TypeError)
SNAN = (ValueError, TypeError, decimal.InvalidOperation)
CAN_HOLD = "must be a number a float can hold, got "

# Refusals of numbers past the floats, of other number types and of rates
# that the computation would have met with Python's or numpy's words: the
# classes the plain computation raised (and the vocabulary's), in our words,
# in the name of what was called. (label, block factory or None, call,
# classes, message)
KEPT = [
    ("interval-Fraction", None, lambda: dsp.sinGenerator(HUGE, 64, 1, 10, 0), OZ,
     f"sinGenerator: Fs {CAN_HOLD}{repr(HUGE)[:57]}..."),
    ("interval-int", None, lambda: dsp.sinGenerator(BIG, 64, 1, 10, 0), OZ, f"sinGenerator: Fs {CAN_HOLD}{str(BIG)[:57]}..."),
    ("spectgram-Fraction", None, lambda: dsp.spectgram(Y, HUGE), OV, f"spectgram: Fs {CAN_HOLD}{repr(HUGE)[:57]}..."),
    ("spectgram-int", None, lambda: dsp.spectgram(Y, BIG), OV, f"spectgram: Fs {CAN_HOLD}{str(BIG)[:57]}..."),
    ("interval-sNaN", None, lambda: dsp.sinGenerator(Decimal("sNaN"), 64, 1, 10, 0), SNAN,
     "cannot convert signaling NaN to float"),
    ("spectgram-sNaN", None, lambda: dsp.spectgram(Y, Decimal("sNaN")), SNAN, "cannot convert signaling NaN to float"),
    ("tfEstimate-sNaN", None, lambda: dsp.tfEstimate(Decimal("sNaN"), X, X, 64), SNAN,
     "cannot convert signaling NaN to float"),
    ("own-float", None, lambda: dsp.sinGenerator(OwnFloat(), 64, 1, 10, 0), (RuntimeError, TypeError),
     "no float today"),
    ("own-index", None, lambda: dsp.AmplitudeSpetrum(8, OwnIndex(), X), (LookupError, TypeError), "no index today"),
    ("spectgram-inf", None, lambda: dsp.spectgram(Y, INF), ZV, "spectgram: Fs must be a finite number, got inf"),
    ("tfEstimate-inf", None, lambda: dsp.tfEstimate(INF, X, X, 64), ZV, "tfEstimate: Fs must be a finite number, got inf"),
    ("spectgram-Decimal-inf", None, lambda: dsp.spectgram(Y, Decimal("Infinity")), ZVT,
     "spectgram: Fs must be a finite number, got Decimal('Infinity')"),
    ("tfEstimate-Decimal-inf", None, lambda: dsp.tfEstimate(Decimal("Infinity"), X, X, 64), ZVT,
     "tfEstimate: Fs must be a finite number, got Decimal('Infinity')"),
    ("spectgram-ovl-text", None, lambda: dsp.spectgram(Y, 1000, 64, "abc"), ValueError,
     "spectgram: ovl must be an integer or a text of one, got 'abc'"),
    ("spectgram-ovl-nan", None, lambda: dsp.spectgram(Y, 1000, 64, float("nan")), ValueError,
     "spectgram: ovl must be a finite number, got nan"),
    ("spectgram-ovl-inf", None, lambda: dsp.spectgram(Y, 1000, 64, INF), OZ, "spectgram: ovl must be a finite number, got inf"),
    # SciPy takes the overlap with int()
    ("spectgram-ovl-own-int", None, lambda: dsp.spectgram(Y, 1000, 64, OwnInt()), (LookupError, TypeError),
     "no index today"),
    ("winFunction-True", None, lambda: dsp.winFunction(3, True), VT, "winFunction: N must be an integer, got True"),
    ("getFreqResponse-2**63", lambda: dsp.VibeSystem(*ONE_MASS), lambda v: v.getFreqResponse(2**63, 1.0), OZ,
     f"VibeSystem.getFreqResponse: out must be an integer a C long long can hold, got {2**63}"),
    ("getFreqResponse-below-64-bits", lambda: dsp.VibeSystem(*ONE_MASS), lambda v: v.getFreqResponse(0, -2**63 - 1),
     (IndexError, ValueError),
     f"VibeSystem.getFreqResponse: inp must be an integer a C long long can hold, got {-2**63 - 1}"),
    ("ZuCorr-dx-2**63", dsp.ZuCorr, lambda blk: blk.setValue2DX_XX(2**63, X), OZ,
     f"ZuCorr.setValue2DX_XX: dx must be a float or an integer a C long long can hold, got {2**63}"),
    ("ZuSpectgram-dx-inf", dsp.ZuSpectgram, lambda blk: blk.setValue2DX(INF, Y), ZV,
     "ZuSpectgram.setValue2DX: dx must be a finite interval other than 0, got inf"),
    ("ZuSpectgram-dx-np0", dsp.ZuSpectgram, lambda blk: blk.setValue2DX(np.float64(0), Y), ZV,
     "ZuSpectgram.setValue2DX: dx must be a finite interval other than 0, got np.float64(0.0)"),
    *[(f"{b}-dx-0", getattr(dsp, b), lambda blk: blk.setValue2DX(0.0, Y), ZV, f"{b}.setValue2DX: dx must not be 0, got 0.0")
      for b in ("ZuSpectrum", "ZuWavePar", "ZuSpectgram")],
    ("ZuWavePar-t-step-0", dsp.ZuWavePar, lambda blk: blk.setValue2D([0, 1, 1], Y), ZV,
     "ZuWavePar.setValue2D: t must hold a step t[2] - t[1] other than 0, got [0, 1, 1]"),
    ("ZuWavePar-dx-inf", dsp.ZuWavePar, lambda blk: blk.setValue2DX(INF, Y), ZV,
     "ZuWavePar.setValue2DX: dx must be a finite interval, got inf"),
    ("ZuFilter-dt-inf", lambda: dsp.ZuFilter(0), lambda blk: blk.setValue2DX(INF, Y), ValueError,
     "ZuFilter.setValue2DX: dt must be a finite interval above 0, got inf"),
    ("ZuFilter-dt-negative", lambda: dsp.ZuFilter(2), lambda blk: blk.setValue2DX(-0.001, Y), ValueError,
     "ZuFilter.setValue2DX: dt must be a finite interval above 0, got -0.001"),
    ("plotWaterfall-empty", None, lambda: dsp.plotWaterfall([], [], np.empty((0, 0))), ValueError,
     "plotWaterfall: Amp must hold at least one amplitude, got array([], shape=(0, 0), dtype=float64)"),
    ("plotWaterfall-no-times", None, lambda: dsp.plotWaterfall([1.0, 2.0], [], np.ones((2, 3))), ValueError,
     "plotWaterfall: t must hold at least one time, got []"),
    ("ZUVOTimer-tick", lambda: dsp.ZUVOTimer("20"), lambda blk: blk.timeIntervalEvent(), TypeError,
     "ZUVOTimer.timeIntervalEvent: msec must be a number of milliseconds, got '20'"),
    # an int past the floats where the function computes in floats: kept as
    # an int up to there, it overflowed in Python's words
    *[(f"{label}-int", None, call, OZ, f"{label.split('-')[0]}: {name} {CAN_HOLD}{str(BIG)[:57]}...")
      for label, name, call in [
          ("CFT-F1", "F1", lambda: dsp.CFT(200, 8, BIG, 100, 64, X)),
          ("CFT-F2", "F2", lambda: dsp.CFT(200, 8, 0, BIG, 64, X)),
          ("findPeriod", "Fs", lambda: dsp.findPeriod(BIG, 1000, X)),
          ("getWavPar", "Fs", lambda: dsp.getWavPar(BIG, 1000, X)),
          ("AmplitudeSpetrum", "Fs", lambda: dsp.AmplitudeSpetrum(8, BIG, X)),
          ("firBandFilter", "f1", lambda: dsp.firBandFilter(1000, BIG, 200, X)),
          ("iirBandFilter-rp", "rp", lambda: dsp.iirBandFilter(1000, 10, 200, X, 1, 4, BIG)),
          ("iirBandFilter-rs", "rs", lambda: dsp.iirBandFilter(1000, 10, 200, X, 2, 4, 1, BIG)),
          ("squareGenerator", "duty", lambda: dsp.squareGenerator(1000, 64, 1, 10, 0, BIG)),
          ("sawtoothGenerator", "d", lambda: dsp.sawtoothGenerator(1000, 64, 1, 10, 0, BIG)),
          ("isNumber", "txt", lambda: dsp.isNumber(BIG))]],
    ("ZuTester-setVIB2-int", dsp.ZuTester, lambda blk: blk.setVIB2(k1=BIG), OZ,
     f"ZuTester.setVIB2: k1 {CAN_HOLD}{str(BIG)[:57]}..."),
    ("isNumber-Fraction", None, lambda: dsp.isNumber(HUGE), OZ, f"isNumber: txt {CAN_HOLD}{repr(HUGE)[:57]}..."),
    ("ZUVOTimer-msec-int", None, lambda: dsp.ZUVOTimer(BIG), OZ, f"ZUVOTimer.__init__: msec {CAN_HOLD}{str(BIG)[:57]}..."),
    # a number whose own conversion fails, where one is taken as a number
    # or a count: its error and words, as a class that is also TypeError
    ("chirp-f1-own-float", None, lambda: dsp.chirpGenerator(1000, 64, 1, OwnFloat(), 100, 0),
     (RuntimeError, TypeError), "no float today"),
    ("chirp-f2-own-index", None, lambda: dsp.chirpGenerator(1000, 64, 1, 10, OwnIndex(), 0),
     (LookupError, TypeError), "no index today"),
    ("chirp-f2-sNaN", None, lambda: dsp.chirpGenerator(1000, 64, 1, 10, Decimal("sNaN"), 0), SNAN,
     "cannot convert signaling NaN to float"),
    ("isNumber-own-float", None, lambda: dsp.isNumber(OwnFloat()), (RuntimeError, TypeError), "no float today"),
    ("ZuSpectrum-N-own-index", None, lambda: dsp.ZuSpectrum(OwnIndex()), (LookupError, TypeError), "no index today"),
    ("getPYFileList-own-index", None, lambda: dsp.getPYFileList(OwnIndex()), (LookupError, TypeError),
     "no index today"),
    ("setVSLen-sNaN", dsp.ZuGenerator, lambda blk: blk.setVSLen(Decimal("sNaN")), SNAN,
     "cannot convert signaling NaN to float"),
    *[(f"{f}-N-{label}", None, lambda f=f, v=v: COUNTED[f](v()), classes, message.format(f))
      for f in COUNTED for label, v, classes, message in [
          ("Fraction", lambda: HUGE, OZ, f"{{}}: N {CAN_HOLD}{repr(HUGE)[:57]}..."),
          ("sNaN", lambda: Decimal("sNaN"), SNAN, "cannot convert signaling NaN to float"),
          ("own-float", OwnFloat, (RuntimeError, TypeError), "no float today")]],
]


@pytest.mark.filterwarnings("ignore:divide by zero")  # numpy's 1 / 0 is inf, with its warning
@pytest.mark.parametrize("make, call, classes, message", [c[1:] for c in KEPT], ids=[c[0] for c in KEPT])
def test_refusal_keeps_its_classes_in_our_words(make, call, classes, message, capsys):
    block = make() if make else None
    before = dict(vars(block)) if block else {}
    with pytest.raises(Exception) as info:
        call(block) if block else call()
    classes = classes if isinstance(classes, tuple) else (classes,)
    assert all(isinstance(info.value, c) for c in classes), type(info.value).__mro__
    assert str(info.value) == message
    # refused before the autocorrelation's trace line (the FIR filter's comes
    # first, on every call), and before anything changed
    assert capsys.readouterr().out == ("1\n" if message.startswith("firBandFilter:") else "")
    if block:
        after = vars(block)
        assert after.keys() == before.keys() and all(after[k] is before[k] for k in before)


# A Decimal's signalling NaN compares with no number (the decimal arithmetic
# raises a bare InvalidOperation): a selector refuses it in its own words,
# as that class and ValueError.
WAVELET = "must be 0 (Haar), 1 (5/3) or 2 (9/7)"
DEPTH = "must be 1, 2, 3 or 4"
SELECTORS = [
    ("LWT: k", WAVELET, lambda v: dsp.LWT(v, X[:64])),
    ("decLWT: k", WAVELET, lambda v: dsp.decLWT(v, X[:64], 2)),
    ("decLWT: L", DEPTH, lambda v: dsp.decLWT(1, X[:64], v)),
    ("LWTPacket: k", WAVELET, lambda v: dsp.LWTPacket(v, X[:64], 2)),
    ("LWTPacket: L", DEPTH, lambda v: dsp.LWTPacket(1, X[:64], v)),
    ("chirpGenerator: k", "must be 0 (linear), 1 (quadratic), 2 (logarithmic) or 3 (hyperbolic)",
     lambda v: dsp.chirpGenerator(1000, 64, 1, 10, 100, v)),
    ("doCorr: st", "must be a value that compares with 0", lambda v: dsp.doCorr(1000, 16, X, X, v)),
    ("iirBandFilter: mt", "must be 0 (Butterworth), 1 (Chebyshev I), 2 (Chebyshev II) or 3 (elliptic)",
     lambda v: dsp.iirBandFilter(1000, 10, 100, X, v)),
    ("signalGenerator: mtype", "must be 0 (sine), 1 (square), 2 (triangle) or 3 (noise)",
     lambda v: dsp.signalGenerator(v, 1000, 64, 1, 10, 0)),
    ("spectgram: m", "must be a value that compares with 0 to 2", lambda v: dsp.spectgram(Y, 1000, 64, 32, v)),
    ("ZuTester.__init__: msys", "must be 0, 1, 2 or another single value", lambda v: dsp.ZuTester(msys=v)),
]


@pytest.mark.parametrize("owner, must, call", SELECTORS, ids=[c[0] for c in SELECTORS])
def test_a_selector_refuses_a_signalling_nan_in_words(owner, must, call):
    with pytest.raises(decimal.InvalidOperation) as info:
        call(Decimal("sNaN"))
    assert isinstance(info.value, ValueError)
    assert str(info.value) == f"{owner} {must}, got Decimal('sNaN')"
