"""Amplitude spectra (plain and peak-corrected), windows, spectra with
phase, cepstrum and transfer-function estimate, against numpy and SciPy."""
import re

import numpy as np
import pytest
from scipy import signal

import zuvo.zuvoDSP as dsp

from .other_numbers import D, Idx, assert_same

rng = np.random.default_rng(7)


def rfft_formula(n, fs, x):
    y = np.abs(np.fft.rfft(x, n=n))
    return np.arange(n // 2) * fs / n, 2 * y[: n // 2] / n


def tone(freq, n=1024, fs=1024, mean=0.0, amp=1.0):
    return mean + amp * np.sin(2 * np.pi * freq * np.arange(n) / fs)


@pytest.mark.parametrize("n, length, fs", [(1024, 1024, 44100), (1000, 1500, 8000.0), (4096, 1000, 1024),
                                           (1001, 1001, 1001), (7, 7, 7), (27, 40, 100), (8, 8, np.float32(2.5))])
def test_spectrum_matches_the_rfft_formula(n, length, fs):
    x = rng.standard_normal(length)
    keep = x.copy()
    f, a = dsp.AmpSpetrum(n, fs, x)
    ef, ea = rfft_formula(n, fs, x)
    assert len(f) == len(a) == n // 2
    np.testing.assert_allclose(f, ef, rtol=1e-14, atol=0)
    np.testing.assert_allclose(a, ea, rtol=1e-12, atol=1e-15)
    assert np.array_equal(x, keep)


def test_constant_shows_twice_its_value_in_bin_0():
    f, a = dsp.AmpSpetrum(8, 8, np.ones(8))
    np.testing.assert_allclose(f, [0, 1, 2, 3])
    np.testing.assert_allclose(a, [2, 0, 0, 0], atol=1e-15)
    assert dsp.AmpSpetrum(1, 8, [1.0])[0].size == 0


@pytest.mark.parametrize(
    "x, bin_, freq, amp_tol",
    [
        (tone(100.3), 100, 100.3, 0.001),
        (tone(100.7), 101, 100.7, 0.002),
        (tone(252.3), 252, 252.3, 0.002),  # last searched bin
        (tone(100.3, mean=0.2, amp=0.6), 100, 100.3, 0.002 * 0.6),
    ],
)
def test_peak_correction_examples(x, bin_, freq, amp_tol):
    f, a = dsp.AmpSpetrum(1024, 1024, x)
    fx, ax = dsp.AmpSpetrumX(1024, 1024, x)
    changed = np.flatnonzero((f != fx) | (a != ax))
    assert list(changed) == [bin_]
    assert round(fx[bin_], 4) == freq
    assert abs(ax[bin_] - np.ptp(x) / 2) <= amp_tol


@pytest.mark.parametrize("x", [tone(100.03), tone(300.3), tone(253.3), tone(100.3, mean=1.0, amp=0.6)],
                         ids=["offset below 0.05 bin", "above the searched bins", "just past them",
                              "below 0.4 of bin 0"])
def test_lines_left_uncorrected(x):
    f, a = dsp.AmpSpetrum(1024, 1024, x)
    fx, ax = dsp.AmpSpetrumX(1024, 1024, x)
    assert np.array_equal(f, fx) and np.array_equal(a, ax)


def test_short_transforms_search_nothing():
    for n in (2, 10, 27):
        x = tone(3.3, n=n, fs=n)
        assert all(np.array_equal(p, q) for p, q in zip(dsp.AmpSpetrum(n, n, x), dsp.AmpSpetrumX(n, n, x)))


def test_peak_search_ignores_nan():
    x = tone(100.3)
    x[5] = np.nan
    f, a = dsp.AmpSpetrumX(1024, 1024, x)
    assert np.isnan(a).all() and np.array_equal(f, np.arange(512.0))


GAINS = {0: None, 1: ("bartlett", 2), 2: ("hann", 2), 3: ("hamming", 1.852), 4: ("blackman", 2.381),
         5: ("flattop", 4.545)}


@pytest.mark.parametrize("win_t", [0, 1, 2, 3, 4, 5, 2.0])
@pytest.mark.parametrize("n", [5, 64])
def test_win_function_is_the_scipy_window_times_its_gain(win_t, n):
    spec = GAINS[int(win_t)]
    expected = np.ones(n) if spec is None else getattr(signal.windows, spec[0])(n) * spec[1]
    np.testing.assert_array_equal(dsp.winFunction(win_t, n), expected)


def test_win_function_examples_and_unknown_types():
    np.testing.assert_array_equal(dsp.winFunction(2, 5), [0, 1, 2, 1, 0])
    for bad in (6, "2", -1):
        with pytest.raises(UnboundLocalError, match="winT"):
            dsp.winFunction(bad, 5)


@pytest.mark.parametrize("n, length", [(8, 8), (7, 7), (1000, 1200)])
def test_amplitude_and_phase_spectrum_match_numpy(n, length):
    x = rng.standard_normal(length)
    y = np.fft.rfft(x[:n])[: n // 2]
    f, a = dsp.AmplitudeSpetrum(n, 50.0, x)
    a2, p = dsp.AmplitudePhaseSpetrum(n, 50.0, x)
    np.testing.assert_allclose(f, np.arange(n // 2) * (50.0 / n))
    np.testing.assert_allclose(a, np.abs(y) * (2 / n))
    np.testing.assert_array_equal(a, a2)
    np.testing.assert_allclose(p, np.angle(y))


def test_phase_of_whole_period_cosine_and_sine():
    n, k = 64, 5
    t = np.arange(n)
    a, p = dsp.AmplitudePhaseSpetrum(n, None, np.cos(2 * np.pi * k * t / n))
    assert a[k] == pytest.approx(1) and p[k] == pytest.approx(0, abs=1e-12)
    a, p = dsp.AmplitudePhaseSpetrum(n, None, np.sin(2 * np.pi * k * t / n))
    assert a[k] == pytest.approx(1) and p[k] == pytest.approx(-np.pi / 2)


def test_data_shorter_than_n_is_refused_not_mislabelled():
    for fn in (dsp.AmplitudeSpetrum, dsp.AmplitudePhaseSpetrum):
        with pytest.raises(ValueError, match=r"Spetrum: data must hold at least N = 1024 samples, got 500"):
            fn(1024, 1024, np.ones(500))


@pytest.mark.parametrize("n, length", [(64, 64), (64, 100), (64, 30)])
def test_ceps_matches_numpy(n, length):
    y = rng.standard_normal(length)
    c = dsp.ceps(n, y)
    assert c.shape == (n,)
    np.testing.assert_allclose(c, np.fft.ifft(np.log(np.abs(np.fft.fft(y, n=n)))).real, atol=1e-12)
    np.testing.assert_allclose(dsp.ceps(16, np.r_[1.0, np.zeros(15)]), np.zeros(16), atol=1e-15)


def test_tf_estimate_matches_scipy_and_known_systems():
    x = rng.standard_normal(4096)
    y = signal.lfilter([0.2, 0.3], [1, -0.5], x)
    f, A, P = dsp.tfEstimate(1000, x, y, 256)
    _, pxy = signal.csd(x, y, 1000, nperseg=256)
    ef, pxx = signal.csd(x, x, 1000, nperseg=256)
    np.testing.assert_allclose(f, ef)
    np.testing.assert_allclose(A, np.abs(pxy / pxx))
    np.testing.assert_allclose(P, np.angle(pxy / pxx) * 180 / np.pi)
    _, A, P = dsp.tfEstimate(1000, x, 2 * x, 256)
    np.testing.assert_allclose(A, 2) and np.testing.assert_allclose(P, 0, atol=1e-9)
    _, A, P = dsp.tfEstimate(1000, x, -x, 256)
    np.testing.assert_allclose(A, 1) and np.testing.assert_allclose(np.abs(P), 180)


@pytest.mark.parametrize(
    "call, exc, message",
    [
        (lambda: dsp.AmpSpetrum(0, 8, [1.0, 2.0]), ValueError, "AmpSpetrum: N must be at least 1, got 0"),
        (lambda: dsp.AmpSpetrumX(8.5, 8, [1.0]), TypeError, "AmpSpetrumX: N must be an integer, got 8.5"),
        (lambda: dsp.AmpSpetrumX(1, 8, [1.0]), ValueError,
         "AmpSpetrumX: N must be at least 2 to give bins to search, got 1"),
        (lambda: dsp.AmpSpetrum(8, "fast", [1.0]), TypeError, "AmpSpetrum: Fs must be a real number, got 'fast'"),
        (lambda: dsp.AmpSpetrum(8, 8, []), ValueError, "AmpSpetrum: x must hold at least one sample, got []"),
        (lambda: dsp.AmpSpetrum(8, 8, "abc"), TypeError, "AmpSpetrum: x must be an array of real samples"),
        (lambda: dsp.AmpSpetrumX(8, 8, ["a", "b"]), TypeError, "AmpSpetrumX: x must hold real numbers"),
        (lambda: dsp.AmpSpetrumX(8, 8, [1j, 2]), TypeError, "AmpSpetrumX: x must hold real numbers"),
        (lambda: dsp.AmpSpetrum(8, 8, [[1.0, 2.0]]), ValueError, "AmpSpetrum: x must be one-dimensional"),
        (lambda: dsp.AmpSpetrum(8, 8, [[1.0], [2.0, 3.0]]), ValueError, "AmpSpetrum: x must be an array"),
        (lambda: dsp.AmplitudeSpetrum(0, 8, [1.0]), ValueError, "AmplitudeSpetrum: N must be at least 1"),
        (lambda: dsp.AmplitudeSpetrum(-4, 8, [1.0] * 8), ValueError, "AmplitudeSpetrum: N must be at least 1"),
        (lambda: dsp.AmplitudeSpetrum(2, 8, 5), TypeError, "AmplitudeSpetrum: data must be an array"),
        (lambda: dsp.AmplitudeSpetrum(2, "x", [1.0, 2.0]), TypeError, "AmplitudeSpetrum: Fs must be a real"),
        (lambda: dsp.ceps(8, []), ValueError, "ceps: y must hold at least one sample, got []"),
        (lambda: dsp.tfEstimate(1000, [], [], 256), ValueError, "tfEstimate: x must hold at least one sample, got []"),
        (lambda: dsp.tfEstimate(1000, [1.0, 2.0], "abc", 256), TypeError, "tfEstimate: y must be an array"),
        (lambda: dsp.tfEstimate(1000, [1.0, 2.0], [1.0, 2.0], "x"), TypeError, "tfEstimate: nfft must be a real"),
        (lambda: dsp.tfEstimate(1000, [1.0, 2.0], [1.0, 2.0], -0.0), ValueError, "tfEstimate: nfft must be at least 1, got -0.0"),
        (lambda: dsp.tfEstimate(0, [1.0, 2.0], [1.0, 2.0], 2), ValueError, "tfEstimate: Fs must be above 0, got 0"),
        (lambda: dsp.ceps("8", [1.0]), TypeError, "ceps: N must be an integer"),
    ],
)
def test_bad_input_is_named(call, exc, message):
    with pytest.raises(exc, match="^" + re.escape(message)):
        call()


TONE = tone(100.0)
NOISE = np.random.default_rng(4).normal(size=1024)

OTHER_NUMBERS = [
    ("AmplitudeSpetrum-N-Fs-Idx", lambda: dsp.AmplitudeSpetrum(Idx(256), Idx(1000), TONE),
     lambda: dsp.AmplitudeSpetrum(256, 1000, TONE)),
    ("AmplitudeSpetrum-Fs-Decimal", lambda: dsp.AmplitudeSpetrum(256, D(1000), TONE),
     lambda: dsp.AmplitudeSpetrum(256, 1000.0, TONE)),
    ("AmplitudePhaseSpetrum-N-Idx", lambda: dsp.AmplitudePhaseSpetrum(Idx(256), 1000, TONE),
     lambda: dsp.AmplitudePhaseSpetrum(256, 1000, TONE)),
    ("tfEstimate-Fs-Idx", lambda: dsp.tfEstimate(Idx(1000), NOISE, TONE, 256),
     lambda: dsp.tfEstimate(1000, NOISE, TONE, 256)),
    ("tfEstimate-Fs-Decimal", lambda: dsp.tfEstimate(D(1000), NOISE, TONE, 256),
     lambda: dsp.tfEstimate(1000.0, NOISE, TONE, 256)),
    *[(f"winFunction-{k}-N-Idx", lambda k=k: dsp.winFunction(k, Idx(64)), lambda k=k: dsp.winFunction(k, 64))
      for k in (1, 3, 5)],
]


@pytest.mark.parametrize("call, plain", [c[1:] for c in OTHER_NUMBERS], ids=[c[0] for c in OTHER_NUMBERS])
def test_numbers_of_other_types_are_taken_as_python_takes_them(call, plain):
    assert_same(call(), plain())
