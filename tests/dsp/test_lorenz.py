"""The Lorenz trajectory against the Euler steps written in Python."""
import numpy as np
import pytest

from zuvo import zuvoDSP as dsp


def test_lorenz_trajectory_follows_euler_steps():
    xs, ys, zs = dsp.lorenzAttractor()
    assert xs.shape == ys.shape == zs.shape == (10001,)
    assert np.all(np.isfinite(xs) & np.isfinite(ys) & np.isfinite(zs))
    px, py, pz = [xs[0]], [ys[0]], [zs[0]]
    for _ in range(10000):
        x, y, z = px[-1], py[-1], pz[-1]
        px.append(x + 10 * (y - x) * 0.01)
        py.append(y + (28 * x - y - x * z) * 0.01)
        pz.append(z + (x * y - 2.667 * z) * 0.01)
    # the system is chaotic: rounding differences grow, so compare the first
    # ten time units, where they are still far below the tolerance
    for got, want in ((xs, px), (ys, py), (zs, pz)):
        np.testing.assert_allclose(got[:1001], want[:1001], rtol=0, atol=1e-8)
    again = dsp.lorenzAttractor()
    np.testing.assert_array_equal(again[2], zs)  # a defined start: every call gives the same trajectory
    with pytest.raises(TypeError):
        dsp.lorenzAttractor(1)
