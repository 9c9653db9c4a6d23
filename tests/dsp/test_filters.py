"""Band filters: the spectrum masks bin by bin against numpy's transforms,
the FIR and IIR forms against SciPy's own designs."""
from decimal import Decimal, InvalidOperation

import numpy as np
import pytest
from scipy import signal

from zuvo import zuvoDSP as dsp

from .other_numbers import D, Idx, assert_same

RNG = np.random.default_rng(5)


def passed_bins(x, y):
    """Indices of the real-spectrum bins that y keeps of x (others must be 0)."""
    X, Y = np.fft.rfft(x), np.fft.rfft(y, len(x))
    kept = np.abs(Y) > 1e-9 * np.abs(X).max()
    np.testing.assert_allclose(Y[kept], X[kept], rtol=1e-9)
    return list(np.flatnonzero(kept))


@pytest.mark.parametrize("fs, n, f1, f2, bins", [
    (1000, 100, 100, 200, range(10, 20)),
    (1000, 100, 0, 200, range(0, 20)),
    (1000, 100, -30, 200, range(0, 20)),  # a negative lower edge counts as 0
    (1000, 100, 300, 500, range(30, 51)),  # up to Fs/2: the top bin passes too
    (1000, 100, 300, 4000, range(30, 51)),
    (1000, 101, 100, 200, range(10, 20)),
    (1000, 101, 300, 500, range(30, 51)),
    (1000, 100, 0, 1e9, range(0, 51)),
])
def test_rfft_filter_passes_the_band(fs, n, f1, f2, bins):
    x = RNG.normal(size=n)
    y = dsp.rfftBandFilter(fs, f1, f2, x)
    assert len(y) == n and y.dtype == np.float64
    assert passed_bins(x, y) == list(bins)


@pytest.mark.parametrize("f2", [200, 300, 500])
def test_fft_filter_passes_the_band_and_its_mirror(f2):
    x = RNG.normal(size=100)
    y = dsp.fftBandFilter(1000, 100, f2, x)
    X = np.fft.fft(x)
    H = np.zeros(100)
    kh = f2 // 10
    H[10:kh] = 1
    H[100 - kh + 1 : 91] = 1
    if 2 * kh > 100:  # the upper range is empty: a high-pass from bin 10 to its mirror
        H[10:91] = 1
    np.testing.assert_allclose(y, np.real(np.fft.ifft(X * H)), atol=1e-12)
    assert len(y) == 100


@pytest.mark.parametrize("filt", [dsp.rfftBandFilter, dsp.fftBandFilter])
@pytest.mark.parametrize("f1, f2", [(200, 100), (150, 155), (500, 500), (600, 500)])  # 500 / 10 is Fs/2
def test_spectrum_forms_return_x_itself_for_an_empty_band(filt, f1, f2):
    x = [1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0]
    assert filt(100, f1 / 10, f2 / 10, x) is x
    spacing = r"Filter: x must hold at least one sample for the bin spacing Fs/len\(x\), got \[\]$"
    with pytest.raises(ZeroDivisionError, match=spacing):
        filt(100, 10, 20, [])


def test_fft_filter_refuses_a_band_outside_the_spectrum():
    band = "^fftBandFilter: f1 and f2 must mark a band within the spectrum of 100 bins, got -50 to -10 Hz$"
    with pytest.raises(IndexError, match=band):
        dsp.fftBandFilter(1000, -50, -10, RNG.normal(size=100))


TONES = np.sin(2 * np.pi * 950 * np.arange(44100) / 44100) + np.sin(2 * np.pi * 5000 * np.arange(44100) / 44100)


@pytest.mark.parametrize("mt, design", [
    (0, lambda **kw: signal.butter(8, **kw)),
    (1, lambda **kw: signal.cheby1(8, 1, **kw)),
    (2.0, lambda **kw: signal.cheby2(8, 40, **kw)),
    (3, lambda **kw: signal.ellip(8, 1, 40, **kw)),
])
@pytest.mark.parametrize("f1, f2, wn, btype", [
    (0, 2000, 2000, "lowpass"),
    (-5, 2000, 2000, "lowpass"),
    (3000, 22050, 3000, "highpass"),
    (3000, 30000, 3000, "highpass"),
    (900, 1000, [900, 1000], "bandpass"),
    (1000, 1000, [900, 1000], "bandpass"),  # f1 >= f2: the band below f2 by a tenth
])
def test_iir_filter_is_scipys_design(mt, design, f1, f2, wn, btype):
    x = TONES[:8192]
    sos = design(Wn=wn, btype=btype, fs=44100, output="sos")
    y = dsp.iirBandFilter(44100, f1, f2, x, mt)
    np.testing.assert_allclose(y, signal.sosfilt(sos, x), atol=1e-12)


def test_iir_narrow_band_stays_stable_and_selects_the_tone():
    # The order-8 transfer-function form of this band has poles outside the
    # unit circle and diverges; the same filter in sections does not.
    b, a = signal.butter(8, [900, 1000], btype="bandpass", fs=44100)
    assert np.abs(np.roots(a)).max() > 1
    y = dsp.iirBandFilter(44100, 900, 1000, TONES)
    assert np.all(np.isfinite(y))
    tail = y[22050:]
    spectrum = np.abs(np.fft.rfft(tail)) / len(tail) * 2
    freqs = np.fft.rfftfreq(len(tail), 1 / 44100)
    assert spectrum[np.argmin(abs(freqs - 950))] == pytest.approx(1, abs=0.1)
    assert spectrum[np.argmin(abs(freqs - 5000))] < 1e-4


def test_iir_filter_matches_the_transfer_function_form_where_that_is_sound():
    x = TONES[:4096]
    b, a = signal.cheby1(4, 1, 8000, btype="lowpass", fs=44100)
    np.testing.assert_allclose(dsp.iirBandFilter(44100, 0, 8000, list(x), 1, 4, 1, 40), signal.lfilter(b, a, x),
                               atol=1e-9)
    # Butterworth ignores the ripple and the attenuation
    np.testing.assert_array_equal(dsp.iirBandFilter(44100, 0, 8000, x, 0, 4, 3, 80),
                                  dsp.iirBandFilter(44100, 0, 8000, x, 0, 4))


@pytest.mark.parametrize("f1, f2, taps", [
    (0, 2000, lambda M: signal.firwin(M, 2000 / 22050, window="hamming")),
    (3000, 22050, lambda M: signal.firwin(M, 3000 / 22050, pass_zero=False, window="hamming")),
    (900, 1000, lambda M: signal.firwin(M, [900 / 22050, 1000 / 22050], pass_zero=False, window="hamming")),
    (1000, 1000, lambda M: signal.firwin(M, [900 / 22050, 1000 / 22050], pass_zero=False, window="hamming")),
])
def test_fir_filter_is_scipys_design_and_prints_its_trace(capsys, f1, f2, taps):
    x = TONES[:4096]
    y = dsp.firBandFilter(44100, f1, f2, x)
    np.testing.assert_allclose(y, signal.lfilter(taps(101), 1, x), atol=1e-12)
    assert capsys.readouterr().out == "1\n"


@pytest.mark.parametrize("filt", [
    lambda x: dsp.firBandFilter(8000, 0, 4000, x),
    lambda x: dsp.firBandFilter(8000, -10, 9000, x, 100),
    lambda x: dsp.iirBandFilter(8000, 0, 4000, x),
    lambda x: dsp.iirBandFilter(8000, -1, 8000, x, 3),
])
def test_a_band_over_the_whole_spectrum_passes_the_signal(filt):
    x = list(RNG.normal(size=50))
    y = filt(x)
    assert isinstance(y, np.ndarray)
    np.testing.assert_array_equal(y, x)


@pytest.mark.parametrize("call, error, words, out", [
    (lambda: dsp.iirBandFilter(44100, 0, 1000, TONES[:100], mt=4), UnboundLocalError, "iirBandFilter: mt must be", ""),
    (lambda: dsp.iirBandFilter(44100, 0, 0, TONES[:100]), ValueError, r"^iirBandFilter: f2 must be above 0, got 0$", ""),
    (lambda: dsp.firBandFilter(44100, 0, -0.0, TONES[:100]), ValueError, r"^firBandFilter: f2 must be above 0, got -0.0$",
     "1\n"),
    (lambda: dsp.firBandFilter(44100, "x", 100, TONES[:100]), TypeError, r"^firBandFilter: f1 must be a real number, got 'x'$",
     "1\n"),
    (lambda: dsp.iirBandFilter(44100, 0, np.zeros(3), TONES[:100]), TypeError,
     r"^iirBandFilter: f2 must be a real number, got array\(\[0., 0., 0.\]\)$", ""),
    (lambda: dsp.iirBandFilter(44100, 0, 100, TONES[:100], mt=np.zeros(3)), ValueError,
     r"^iirBandFilter: mt must be 0 \(Butterworth\), 1 \(Chebyshev I\), 2 \(Chebyshev II\) or 3 \(elliptic\), got array", ""),
    (lambda: dsp.iirBandFilter(44100, 0, 100, 1.5), ValueError,
     r"^iirBandFilter: x must be an array of real samples, got 1.5$", ""),
    (lambda: dsp.firBandFilter(44100, 0, 100, TONES[:100], M=None), TypeError,
     r"^firBandFilter: M must be an integer of at least 1, got None$", "1\n"),
    (lambda: dsp.firBandFilter(44100, 0, 100, TONES[:100], M=101.0), ValueError,
     r"^firBandFilter: M must be an integer of at least 1, got 101.0$", "1\n"),
    (lambda: dsp.iirBandFilter(44100, 0, 100, TONES[:100], P="x"), ValueError,
     r"^iirBandFilter: P must be a whole number of at least 0, got 'x'$", ""),
    (lambda: dsp.iirBandFilter(44100, 0, 100, TONES[:100], P=np.zeros(3)), TypeError,
     r"^iirBandFilter: P must be a real number, got array\(\[0., 0., 0.\]\)$", ""),
    (lambda: dsp.rfftBandFilter(44100, 0, 100, 1.5), TypeError,
     r"^rfftBandFilter: x must be an array of real samples, got 1.5$", ""),
    (lambda: dsp.fftBandFilter(44100, 0, 100, -0.0), TypeError,
     r"^fftBandFilter: x must be an array of real samples, got -0.0$", ""),
    (lambda: dsp.firBandFilter(44100, 3000, 30000, TONES[:100], M=100), ValueError, "even number", "1\n"),
    (lambda: dsp.firBandFilter(44100, 0, 3000, TONES[:100], win="nope"), ValueError, "nope", "1\n"),
    # A signal of no numbers: the class SciPy's filtering raises, the message naming x.
    (lambda: dsp.iirBandFilter(1000, 10, 100, np.array(["a"] * 64)), NotImplementedError,
     r"^iirBandFilter: x must be an array of numbers, got array\(\['a', 'a'", ""),
    (lambda: dsp.firBandFilter(1000, 10, 100, np.array(["a"] * 64)), NotImplementedError,
     r"^firBandFilter: x must be an array of numbers, got array", "1\n"),
    # A text alone has no axis to filter along: SciPy's ValueError.
    (lambda: dsp.iirBandFilter(1000, 10, 100, "abc"), ValueError,
     r"^iirBandFilter: x must be an array of numbers, got 'abc'$", ""),
    (lambda: dsp.iirBandFilter(1000, 50, 100, ""), ValueError, r"^iirBandFilter: x must be an array of numbers, got ''$", ""),
    (lambda: dsp.firBandFilter(1000, 10, 100, np.array("abc")), ValueError,
     r"^firBandFilter: x must be an array of numbers, got array\('abc'", "1\n"),
    # The FIR trace is the call's first act, whatever it refuses after.
    (lambda: dsp.firBandFilter(44100, 10 ** 400, 100, TONES[:100]), OverflowError,
     r"^firBandFilter: f1 must be a number a float can hold, got 1000", "1\n"),
    (lambda: dsp.firBandFilter(44100, Decimal("sNaN"), 100, TONES[:100]), InvalidOperation,
     "^cannot convert signaling NaN to float$", "1\n"),
    (lambda: dsp.firBandFilter(44100, 0, None, TONES[:100]), TypeError,
     r"^firBandFilter: f2 must be a real number, got None$", "1\n"),
    (lambda: dsp.firBandFilter(0, 10, 100, TONES[:100]), ValueError, r"^firBandFilter: Fs must be above 0, got 0$",
     "1\n"),
])
def test_filter_design_refusals(capsys, call, error, words, out):
    with pytest.raises(error, match=words):
        call()
    assert capsys.readouterr().out == out  # the FIR trace comes first, also when the call is refused


def test_fir_filter_accepts_even_taps_for_low_and_band_pass():
    for f1, f2 in ((0, 3000), (1000, 3000)):
        assert len(dsp.firBandFilter(44100, f1, f2, TONES[:300], 100)) == 300


# Edges beyond the spectrum, however far (a huge edge or a tiny rate puts
# them beyond any integer bin), act as the edge of the spectrum they lie
# beyond; `same` is the band that gives the same result, None for x itself.
@pytest.mark.parametrize("filt, fs, f1, f2, same", [
    (dsp.rfftBandFilter, 1000, 100, 1e30, (100, 500)),
    (dsp.rfftBandFilter, 1000, -1e30, 200, (0, 200)),
    (dsp.rfftBandFilter, 1000, -2**70, 2**70, (0, 500)),
    (dsp.rfftBandFilter, 1000, 100, Decimal("1e1000"), (100, 500)),
    (dsp.rfftBandFilter, 1000, 1e30, 1e31, None),
    (dsp.rfftBandFilter, 1000, -1e31, -1e30, None),
    (dsp.rfftBandFilter, 1e-300, 10, 20, None),
    (dsp.fftBandFilter, 1000, -1e30, 200, (0, 200)),
    (dsp.fftBandFilter, 1000, 100, 1e30, (100, 1000)),
    (dsp.fftBandFilter, 1000, -float("inf"), 2**70, (0, 1000)),
    (dsp.fftBandFilter, 1000, 1e30, 1e30, None),
])
def test_spectrum_forms_clamp_edges_beyond_the_spectrum(filt, fs, f1, f2, same):
    x = RNG.normal(size=100)
    y = filt(fs, f1, f2, x)
    if same is None:
        assert y is x
    else:
        np.testing.assert_array_equal(y, filt(fs, *same, x))


@pytest.mark.parametrize("filt, fs, f1, f2, error, words", [
    (dsp.fftBandFilter, 1000, 1e30, 1e31, IndexError, "band within the spectrum of 100 bins, got 1e\\+30 to 1e\\+31"),
    (dsp.fftBandFilter, 1e-300, 10, 20, IndexError, "band within the spectrum of 100 bins, got 10 to 20 Hz"),
    (dsp.fftBandFilter, 1000, -1e31, -1e30, IndexError, "band within the spectrum"),
    (dsp.fftBandFilter, 1000, np.nan, 20, ValueError, "^fftBandFilter: f1 must be a frequency in hertz, got nan$"),
    (dsp.rfftBandFilter, 1000, 10, float("nan"), ValueError, "^rfftBandFilter: f2 must be a frequency in hertz"),
    (dsp.rfftBandFilter, 1000, 10 ** 400, 20, ValueError, "^rfftBandFilter: f1 must be a number a float can hold"),
    (dsp.rfftBandFilter, 1000, "10", 20, TypeError, "^rfftBandFilter: f1 must be a real number"),
])
def test_spectrum_forms_refuse_edges_without_a_bin(filt, fs, f1, f2, error, words):
    with pytest.raises(error, match=words):
        filt(fs, f1, f2, RNG.normal(size=100))


SHORT = TONES[:512]

OTHER_NUMBERS = [
    ("iir-Fs-f1-f2-Idx", lambda: dsp.iirBandFilter(Idx(44100), Idx(900), Idx(1000), SHORT),
     lambda: dsp.iirBandFilter(44100, 900, 1000, SHORT)),
    ("iir-P-Idx", lambda: dsp.iirBandFilter(44100, 900, 1000, SHORT, P=Idx(4)),
     lambda: dsp.iirBandFilter(44100, 900, 1000, SHORT, P=4)),
    ("iir-P-Decimal", lambda: dsp.iirBandFilter(44100, 900, 1000, SHORT, P=D(4)),
     lambda: dsp.iirBandFilter(44100, 900, 1000, SHORT, P=4.0)),
    ("iir-rp-Idx", lambda: dsp.iirBandFilter(44100, 900, 1000, SHORT, 1, rp=Idx(2)),
     lambda: dsp.iirBandFilter(44100, 900, 1000, SHORT, 1, rp=2)),
    ("iir-rp-rs-Decimal", lambda: dsp.iirBandFilter(44100, 900, 1000, SHORT, 3, rp=D("0.5"), rs=D(40)),
     lambda: dsp.iirBandFilter(44100, 900, 1000, SHORT, 3, rp=0.5, rs=40.0)),
    ("fir-Fs-f1-f2", lambda: dsp.firBandFilter(Idx(44100), D(900), Idx(3000), SHORT),
     lambda: dsp.firBandFilter(44100, 900.0, 3000, SHORT)),
    ("rfft-Fs-f1-f2-Idx", lambda: dsp.rfftBandFilter(Idx(44100), Idx(900), Idx(3000), SHORT),
     lambda: dsp.rfftBandFilter(44100, 900, 3000, SHORT)),
    ("fft-Fs-Idx", lambda: dsp.fftBandFilter(Idx(44100), 900, 3000, SHORT),
     lambda: dsp.fftBandFilter(44100, 900, 3000, SHORT)),
]


@pytest.mark.parametrize("call, plain", [c[1:] for c in OTHER_NUMBERS], ids=[c[0] for c in OTHER_NUMBERS])
def test_numbers_of_other_types_are_taken_as_python_takes_them(capsys, call, plain):
    assert_same(call(), plain())


# A ripple or an attenuation the design reads is one real number: SciPy's
# comparisons meet an array (ValueError for several values, TypeError for
# one) or a text (TypeError) with words of their own.
@pytest.mark.parametrize("mt, kw, classes, shown", [
    (1, {"rp": np.array([1.0, 2.0])}, (ValueError, TypeError), "rp must be a real number, got array([1., 2.])"),
    (3, {"rs": np.array([40.0])}, (ValueError, TypeError), "rs must be a real number, got array([40.])"),
    (2, {"rs": "40"}, (TypeError,), "rs must be a real number, got '40'"),
])
def test_iir_ripple_and_attenuation_are_one_number(mt, kw, classes, shown):
    with pytest.raises(classes[0]) as info:
        dsp.iirBandFilter(44100, 900, 1000, SHORT, mt, **kw)
    assert all(isinstance(info.value, c) for c in classes)
    assert str(info.value) == "iirBandFilter: " + shown
