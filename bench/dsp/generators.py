"""Integration, differentiation, generators, envelope and the Lorenz
trajectory: zuvoDSP against the same computation written with numpy (or,
for the Lorenz steps, the plain Python loop numpy leaves a user with)."""
import numpy as np
from scipy import signal

import zuvo.zuvoDSP as dsp
from bench.dsp import Case
from bench.timing import placed

TITLE = "integration, differentiation, generators"
FS = 44100.0


def np_time(n):
    return np.arange(n) * (1.0 / FS)


def np_adsr(n, a=20, d=5, s=40):
    n1, n2, n3 = int(n * a / 100.0), int(n * d / 100.0), int(n * s / 100.0)
    n4 = n - n1 - n2 - n3
    return np.concatenate((0.9 * np.arange(n1) / n1, 0.9 - 0.1 * np.arange(n2) / n2, 0.8 * np.ones(n3),
                           0.8 - 0.8 * np.arange(n4) / n4))


def np_lorenz():
    xs, ys, zs = np.empty(10001), np.empty(10001), np.empty(10001)
    xs[0], ys[0], zs[0] = 0.0, 1.0, 1.05
    for i in range(10000):
        x, y, z = xs[i], ys[i], zs[i]
        xs[i + 1] = x + 10 * (y - x) * 0.01
        ys[i + 1] = y + (28 * x - y - x * z) * 0.01
        zs[i + 1] = z + (x * y - 2.667 * z) * 0.01
    return xs, ys, zs


def cases(n):
    dt = 1.0 / FS
    x = placed(np.random.default_rng(n).normal(size=n))
    # Linear kernels: each reads x once.
    yield Case("integral", lambda: dsp.integral(1, FS, x), lambda: dt * np.cumsum(x), read=8 * n)
    yield Case("integral, mean removed", lambda: dsp.integral(0, FS, x),
               lambda: (lambda y: y - np.mean(y))(dt * np.cumsum(x)), read=8 * n)
    yield Case("differential", lambda: dsp.differential(FS, x),
               lambda: (lambda y: np.append(y, y[-1]))(np.diff(x) / dt), read=8 * n)
    yield Case("sinGenerator", lambda: dsp.sinGenerator(FS, n, 0.6, 1000, 30),
               lambda: (lambda t: (t, 0.6 * np.sin(2 * np.pi * 1000 * t + 30 * np.pi / 180)))(np_time(n)))
    yield Case("squareGenerator vs scipy.signal.square", lambda: dsp.squareGenerator(FS, n, 0.6, 1000, 30, 0.3),
               lambda: (lambda t: (t, 0.6 * signal.square(2 * np.pi * 1000 * t + 30 * np.pi / 180, 0.3)))(np_time(n)))
    yield Case("noiseGenerator", lambda: dsp.noiseGenerator(FS, n, 0.6),
               lambda: (np_time(n), 0.6 * 0.333333 * np.random.randn(n)), same="random: not compared")
    yield Case("ADSREnvelop", lambda: dsp.ADSREnvelop(n), lambda: np_adsr(n))


def extra():
    yield 10001, Case("lorenzAttractor vs a Python loop", dsp.lorenzAttractor, np_lorenz)


if __name__ == "__main__":
    from bench.dsp import run

    run()
