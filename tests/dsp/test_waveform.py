"""Period from rising zero crossings, waveform measures and kurtosis."""
from fractions import Fraction

import numpy as np
import pytest
from scipy.stats import kurtosis

import zuvo.zuvoDSP as dsp

from .other_numbers import D, Idx, assert_same

rng = np.random.default_rng(3)


@pytest.mark.parametrize(
    "fs, n, x, expected",
    [
        (1000, 10, [-1, 1, 1, -1, 1, 1, -1, 1, 1, -1], 0.003),
        (1000, 4, [-1, 1, -1, 1], 0),  # one crossing: positions 0 and 1 only
        (1000, 5, [-1, 1, -1, 1], 0.002),  # N = len + 1 examines every pair
        (1000, 6, [-1, 1, -1, 1], 0.002),  # len + 2: last sample positive, never read past
        (100, 7, [0, 1, -1, 0, 0, 1], 0.04),  # 0 then positive counts; negative then 0 does not
        (1000, 2, [-1, 1], 0),
        (1000, -5, [], 0),
        (1000, -5, [-1, 1, -1, 1], 0),  # a negative N examines nothing
        (-1000, 5, [-1, 1, -1, 1], -0.002),
        (0, 5, [1, 1, 1, 1], 0),  # no crossings: no division by Fs
        (1000, 7, [-1, np.nan, 1, -1, 1, np.nan], 0),  # NaN is neither <= 0 nor > 0
    ],
)
def test_find_period_examples(fs, n, x, expected):
    t = dsp.findPeriod(fs, n, np.array(x, dtype=float))
    assert t == pytest.approx(expected)
    assert type(t) is (int if expected == 0 else float)


def test_find_period_of_sampled_sines():
    fs = 44100
    for f in (50.0, 441.0, 1234.5):
        x = np.sin(2 * np.pi * f * np.arange(44100) / fs - 0.3)
        idx = np.flatnonzero((x[:-1] <= 0) & (x[1:] > 0))
        assert dsp.findPeriod(fs, len(x) + 1, x) == pytest.approx((idx[-1] - idx[0]) / (len(idx) - 1) / fs)
        assert dsp.findPeriod(fs, len(x) + 1, list(x)) == dsp.findPeriod(fs, len(x) + 1, x)


def test_find_period_failures():
    with pytest.raises(ZeroDivisionError):
        dsp.findPeriod(0, 5, [-1, 1, -1, 1])
    with np.errstate(divide="ignore"):
        assert dsp.findPeriod(np.float64(0), 5, [-1, 1, -1, 1]) == np.inf
    with pytest.raises(IndexError, match=r"^findPeriod: N must not read past the end of x \(4 samples\), got 7$"):
        dsp.findPeriod(1000, 7, [-1, 1, -1, 1])
    with pytest.raises(IndexError, match="got 6$"):  # len + 2 with a last sample <= 0 reads x[len]
        dsp.findPeriod(1000, 6, [-1, 1, -1, 0])
    with pytest.raises(TypeError, match="^findPeriod: N must be an integer, got 5.0"):
        dsp.findPeriod(1000, 5.0, [-1, 1, -1, 1])
    with pytest.raises(TypeError, match="^findPeriod: Fs must be a real number, got 'x'"):
        dsp.findPeriod("x", 5, [-1, 1, -1, 1])
    with pytest.raises(TypeError, match="^findPeriod: x must be an array"):
        dsp.findPeriod(1000, 5, "-1,1")


# Fs is used only to scale a period found: with fewer than two rising
# crossings both functions give the integer 0 whatever number Fs is, and
# one past the floats is refused only where it would scale a period.
@pytest.mark.parametrize("fs", [10**400, -10**400, Fraction(10**400, 3)], ids=["int", "negative-int", "Fraction"])
@pytest.mark.parametrize("n, x", [(3, [1.0] * 10), (10, [-1.0] * 10), (4, [-1, 1, -1, 1])])
def test_a_rate_past_the_floats_is_refused_only_where_it_scales_a_period(fs, n, x):
    assert (t := dsp.findPeriod(fs, n, x)) == 0 and type(t) is int
    T, F, *_ = dsp.getWavPar(fs, n, x)
    assert (T, F) == (0, 0) and type(T) is int
    for f in (dsp.findPeriod, dsp.getWavPar):
        with pytest.raises(OverflowError) as info:
            f(fs, 5, [-1, 1, -1, 1])
        assert isinstance(info.value, ValueError)
        assert str(info.value).startswith(f"{f.__name__}: Fs must be a number a float can hold, got ")


def numpy_wav_par(fs, n, data):
    d = np.asarray(data, dtype=float)[:n]
    r = np.sqrt(np.sum(d**2) / n)
    return np.max(d) - np.min(d), r, np.std(d), np.mean(d), np.sum(d**4) / n / r**4


@pytest.mark.parametrize("length, n", [(1000, 1000), (1000, 1001), (1000, 400), (4096, 4096), (3, 3)])
def test_get_wav_par_matches_numpy(length, n):
    fs = 8000
    x = 0.3 + np.sin(2 * np.pi * 125 * np.arange(length) / fs) + 0.05 * rng.standard_normal(length)
    T, F, *rest = dsp.getWavPar(fs, n, x)
    assert T == dsp.findPeriod(fs, n, x)
    assert F == (1 / T if T > 0 else 0)
    np.testing.assert_allclose(rest, numpy_wav_par(fs, n, x), rtol=1e-12)


@pytest.mark.parametrize("length", [1, 2, 15, 16, 17, 33, 40])
def test_get_wav_par_finds_extremes_at_every_position(length):
    # lengths below, at and past a multiple of the kernel's accumulator lanes
    base = np.linspace(-1.0, 1.0, length)
    for pos in range(length):
        x = base.copy()
        x[pos] = 7.0
        x[length - 1 - pos] = -3.0 if length - 1 - pos != pos else x[pos]
        np.testing.assert_allclose(dsp.getWavPar(1000, length, x)[2:], numpy_wav_par(1000, length, x), rtol=1e-12)


@pytest.mark.parametrize("odd", [[np.nan], [np.inf], [-np.inf], [np.inf, -np.inf], [np.inf, np.nan]])
def test_get_wav_par_nan_and_infinity_follow_numpy(odd):
    # NaN makes every measure NaN; infinities are ordinary values, so +inf and
    # -inf together give an infinite PP beside a NaN mean
    for length in (5, 16, 37):
        for pos in (0, length // 2, length - len(odd)):
            x = np.linspace(-1.0, 2.0, length)
            x[pos : pos + len(odd)] = odd
            with np.errstate(all="ignore"):
                expected = numpy_wav_par(1000, length, x)
            np.testing.assert_allclose(dsp.getWavPar(1000, length, x)[2:], expected, rtol=1e-12)


def test_get_wav_par_std_keeps_its_precision_beside_a_large_mean():
    x = 1e6 + 1e-3 * rng.standard_normal(4096)
    assert dsp.getWavPar(1000, len(x), x)[4] == pytest.approx(np.std(x), rel=1e-9)


def test_get_wav_par_examples():
    T, F, PP, R, std, M, kk = dsp.getWavPar(1000, 4, [-2.5] * 4)
    assert (T, F, PP, R, std, M, kk) == (0, 0, 0, 2.5, 0, -2.5, 1)
    square = np.tile([1.0, 1.0, -1.0, -1.0], 50)
    T, F, PP, R, std, M, kk = dsp.getWavPar(1000, 201, square)
    assert (PP, kk, T, F) == (2, pytest.approx(1 * 200 / 201 / (200 / 201) ** 2), 0.004, 250)
    T, F, *_ = dsp.getWavPar(-1000, 201, square)
    assert T < 0 and F == 0
    with np.errstate(invalid="ignore"):
        assert np.isnan(dsp.getWavPar(1000, 3, [0.0, 0.0, 0.0])[6])


def test_get_wav_par_failures():
    with pytest.raises(ValueError, match=r"^getWavPar: N and data must give samples to measure, got N=0 and 2 samples "
                                         r"in data$"):
        dsp.getWavPar(1000, 0, [1.0, 2.0])
    with pytest.raises(IndexError):
        dsp.getWavPar(1000, 5, [])
    with pytest.raises(TypeError, match="N must be an integer"):
        dsp.getWavPar(1000, "4", [1.0] * 4)


def test_kurtosis_is_scipys_and_differs_from_kk():
    x = rng.standard_normal(100000)
    assert dsp.Kurtosis(x) == kurtosis(x)
    assert abs(dsp.Kurtosis(x)) < 0.1
    assert dsp.getWavPar(1000, len(x), x)[6] == pytest.approx(3, abs=0.1)
    m = rng.standard_normal((50, 3))
    np.testing.assert_array_equal(dsp.Kurtosis(m), kurtosis(m))


SINE = np.sin(2 * np.pi * np.arange(256) / 16.0) + 0.1

OTHER_NUMBERS = [
    ("findPeriod-Fs-Idx", lambda: dsp.findPeriod(Idx(1000), 256, SINE), lambda: dsp.findPeriod(1000, 256, SINE)),
    ("findPeriod-Fs-Decimal", lambda: dsp.findPeriod(D(1000), 256, SINE), lambda: dsp.findPeriod(1000, 256, SINE)),
    ("getWavPar-Fs-Idx", lambda: dsp.getWavPar(Idx(1000), 256, SINE), lambda: dsp.getWavPar(1000, 256, SINE)),
]


@pytest.mark.parametrize("call, plain", [c[1:] for c in OTHER_NUMBERS], ids=[c[0] for c in OTHER_NUMBERS])
def test_numbers_of_other_types_are_taken_as_python_takes_them(call, plain):
    assert_same(call(), plain())
