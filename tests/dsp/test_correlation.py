"""Correlation with its shift axis, raw and corrected, against numpy
computing the same thing."""
import numpy as np
import pytest

from zuvo import zuvoDSP as dsp

from .other_numbers import D, Idx, assert_same

RNG = np.random.default_rng(3)


def overlap_counts(n):
    return np.minimum(np.arange(1, 2 * n), np.arange(2 * n - 1, 0, -1))


def test_worked_example_raw_and_corrected():
    tt, cc = dsp.doCorr(1, 3, [1, 2, 3], [1, 2, 3], 0)
    np.testing.assert_array_equal(cc, [3, 8, 14, 8, 3])
    np.testing.assert_array_equal(tt, [-2, -1, 0, 1, 2])  # zero shift at time 0
    tt1, cc1 = dsp.doCorr(1, 3, [1, 2, 3], [1, 2, 3])
    np.testing.assert_array_equal(tt1, tt)
    # counts 1, 2, 3, 2, 1: cc / W = [3, 4, 14/3, 4, 3], then over its largest value
    np.testing.assert_allclose(cc1, [9 / 14, 6 / 7, 1, 6 / 7, 9 / 14])


@pytest.mark.parametrize("fs, n, nx, ny", [(8000, 256, 256, 256), (100, 10, 40, 25), (50, 30, 12, 20), (1, 5, 5, 9)])
def test_raw_correlation_and_axis_match_numpy(fs, n, nx, ny):
    x, y = RNG.normal(size=nx), RNG.normal(size=ny)
    tt, cc = dsp.doCorr(fs, n, x, y, 0.0)
    xs, ys = x[:n], y[:n]
    np.testing.assert_allclose(cc, np.correlate(xs, ys, "full"), atol=1e-12)
    lags = np.arange(len(cc)) - (len(ys) - 1)
    np.testing.assert_allclose(tt, lags / fs, atol=1e-12)
    # the largest product sum of a signal with a delayed copy of itself sits at the delay
    if nx == ny:
        delayed = np.roll(x, 7)
        tt, cc = dsp.doCorr(fs, n, delayed, x, 0)
        assert tt[np.argmax(cc)] == pytest.approx(7 / fs)


def test_corrected_correlation_divides_by_overlap_and_normalises():
    x = RNG.normal(size=300)
    tt, cc1 = dsp.doCorr(1000, 300, x, x)
    raw = np.correlate(x, x, "full") / overlap_counts(300)
    np.testing.assert_allclose(cc1, raw / raw.max(), atol=1e-12)
    np.testing.assert_allclose(cc1, cc1[::-1], atol=1e-12)  # an autocorrelation is symmetric
    assert tt[299] == 0


@pytest.mark.parametrize("call, error, words", [
    (lambda: dsp.doCorr(0, 3, [1, 2], [1, 2]), ZeroDivisionError, "float division by zero"),
    (lambda: dsp.doCorr(1, 0, [1, 2], [1, 2]), ValueError, "doCorr: N must be at least 1"),
    (lambda: dsp.doCorr(1, -1, [1, 2], [1, 2]), ValueError, "doCorr: N"),
    (lambda: dsp.doCorr(1, 2.5, [1, 2], [1, 2]), TypeError, "doCorr: N must be an integer"),
    (lambda: dsp.doCorr(1, 3, [], [1, 2]), ValueError, "doCorr: x1 must hold at least one sample, got \\[\\]"),
    (lambda: dsp.doCorr(1, 3, [1, 2], "ab"), TypeError, "doCorr: y1"),
    (lambda: dsp.doCorr(1, 3, 5, [1, 2]), TypeError, "doCorr: x1"),
    (lambda: dsp.doCorr("1k", 3, [1, 2], [1, 2]), TypeError, "doCorr: Fs"),
    (lambda: dsp.doCorr(1, 5, [1, 2, 3], [1, 2]), ValueError, "equal length"),
    (lambda: dsp.doCorr(1, 2, [1, 2], [1, 2], np.zeros(3)), ValueError,
     r"^doCorr: st must be a single value, not an array of them, got array\(\[0., 0., 0.\]\)$"),
])
def test_doCorr_refuses_bad_input(call, error, words):
    with pytest.raises(error, match=words):
        call()


A, B = RNG.normal(size=64), RNG.normal(size=64)

OTHER_NUMBERS = [
    ("doCorr-Fs-Idx", lambda: dsp.doCorr(Idx(1000), 64, A, B), lambda: dsp.doCorr(1000, 64, A, B)),
    ("doCorr-Fs-Decimal", lambda: dsp.doCorr(D(1000), 64, A, B, 0), lambda: dsp.doCorr(1000, 64, A, B, 0)),
]


@pytest.mark.parametrize("call, plain", [c[1:] for c in OTHER_NUMBERS], ids=[c[0] for c in OTHER_NUMBERS])
def test_numbers_of_other_types_are_taken_as_python_takes_them(call, plain):
    assert_same(call(), plain())
