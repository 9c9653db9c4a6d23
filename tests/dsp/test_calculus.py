"""Running-sum integration and first differences, against numpy computing
the same thing."""
import numpy as np
import pytest

from zuvo import zuvoDSP as dsp

from .other_numbers import D, Idx, assert_same

RNG = np.random.default_rng(3)


@pytest.mark.parametrize("st, fs, x, want", [
    (1, 10, [1, 1, 1, 1], [0.1, 0.2, 0.3, 0.4]),
    (0, 10, [1, 1, 1, 1], [-0.15, -0.05, 0.05, 0.15]),
    (0.5, 4, np.array([2, -1, 3]), np.array([0.5, 0.25, 1.0]) - 1.75 / 3),
])
def test_integral_examples(st, fs, x, want):
    np.testing.assert_allclose(dsp.integral(st, fs, x), want, atol=1e-15)


def test_integral_and_differential_match_numpy():
    x = RNG.normal(size=10000)
    np.testing.assert_array_equal(dsp.integral(1, 250, x), (1.0 / 250) * np.cumsum(x))
    y = (1.0 / 250) * np.cumsum(x)
    np.testing.assert_allclose(dsp.integral(0, 250, x), y - np.mean(y), atol=1e-12)
    d = np.diff(x) / (1.0 / 250)
    np.testing.assert_array_equal(dsp.differential(250, x), np.append(d, d[-1]))
    np.testing.assert_array_equal(dsp.differential(10, [0, 1, 3, 6]), [10, 20, 30, 30])


@pytest.mark.parametrize("call, error, words", [
    (lambda: dsp.integral(1, 0, [1.0]), ZeroDivisionError, "float division by zero"),
    (lambda: dsp.differential(0.0, [1.0, 2.0]), ZeroDivisionError, "float division by zero"),
    (lambda: dsp.differential(10, [5]), IndexError, "differential: x must hold at least 2 samples, got 1"),
    (lambda: dsp.differential(10, []), IndexError, "got 0"),
    (lambda: dsp.integral("low", 10, [1.0]), TypeError, "^integral: st must be a real number, got 'low'$"),
    (lambda: dsp.integral(np.zeros(3), 10, [1.0]), TypeError,
     r"^integral: st must be a real number, got array\(\[0., 0., 0.\]\)$"),
    (lambda: dsp.integral(1, 10, ["1", "2"]), TypeError, "integral: x"),
    (lambda: dsp.differential(10, np.ones((3, 2))), ValueError, "differential: x must be one-dimensional"),
])
def test_calculus_refuses_bad_input(call, error, words):
    with pytest.raises(error, match=words):
        call()


SAMPLES = RNG.normal(size=64)

OTHER_NUMBERS = [
    ("integral-Fs-Idx", lambda: dsp.integral(0, Idx(1000), SAMPLES), lambda: dsp.integral(0, 1000, SAMPLES)),
    ("differential-Fs-Decimal", lambda: dsp.differential(D(1000), SAMPLES), lambda: dsp.differential(1000, SAMPLES)),
]


@pytest.mark.parametrize("call, plain", [c[1:] for c in OTHER_NUMBERS], ids=[c[0] for c in OTHER_NUMBERS])
def test_numbers_of_other_types_are_taken_as_python_takes_them(call, plain):
    assert_same(call(), plain())
