"""One sifting step: extrema, spline envelopes against SciPy's not-a-knot
cubic interpolation, and the mean envelope."""
import numpy as np
import pytest
from scipy.interpolate import make_interp_spline

from zuvo import zuvoDSP as dsp


def test_alternating_samples_give_flat_envelopes():
    x = np.array([0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0], dtype=float)
    ave, up, down, upP, downP = dsp.findIMF(x)
    np.testing.assert_array_equal(upP, [1, 3, 5, 7, 9])
    np.testing.assert_array_equal(downP, [2, 4, 6, 8])
    np.testing.assert_allclose(up, 1, atol=1e-12)
    np.testing.assert_allclose(down, 0, atol=1e-12)
    np.testing.assert_allclose(ave, 0.5, atol=1e-12)


def test_envelopes_interpolate_the_extrema_over_the_whole_range():
    n = np.arange(400)
    x = np.sin(2 * np.pi * n / 37) * (1 + n / 400) + 0.3 * np.sin(2 * np.pi * n / 150)
    ave, up, down, upP, downP = dsp.findIMF(x)
    assert len(up) == len(down) == len(ave) == 400
    np.testing.assert_allclose(up, make_interp_spline(upP, x[upP], k=3)(n), atol=1e-9)
    np.testing.assert_allclose(down, make_interp_spline(downP, x[downP], k=3)(n), atol=1e-9)
    np.testing.assert_allclose(ave, (up + down) / 2)


@pytest.mark.parametrize("x, words", [
    ([0, 1, 0, 1, 0, 1, 0, 1, 0],
     "^findIMF: x must hold at least 4 local maxima and 4 local minima for the cubic envelopes, got 4 maxima and 3 "
     "minima$"),
    ([0, 2, 2, 0, 1, 0, 1, 0, 1, 0, 0.5], "got 3 maxima and 4 minima"),  # a flat crest is no maximum
    (np.arange(10.0), "got 0 maxima"),
])
def test_too_few_extrema_for_a_cubic_envelope(x, words):
    with pytest.raises(TypeError, match=words):
        dsp.findIMF(np.array(x, dtype=float))
