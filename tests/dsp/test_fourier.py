"""Direct Fourier sums against numpy's FFT and the documented examples."""
import os
import pickle
import subprocess
import sys

import numpy as np
import pytest

import zuvo.zuvoDSP as dsp

from .other_numbers import D, Idx, assert_same

rng = np.random.default_rng(11)


@pytest.mark.parametrize("n", [1, 2, 7, 8, 63, 64, 65, 1000, 3001])
def test_dft_is_the_scaled_fft(n):
    x = rng.standard_normal(n)
    a, b = dsp.DFT(n, x)
    X = np.fft.fft(x)
    # cosine sums are the real part, sine sums minus the imaginary part
    np.testing.assert_allclose(a, 2 * X.real / n, atol=1e-13 * max(1, np.sqrt(n)))
    np.testing.assert_allclose(b, -2 * X.imag / n, atol=1e-13 * max(1, np.sqrt(n)))


def test_dft_examples():
    a, b = dsp.DFT(8, np.ones(8))
    np.testing.assert_allclose(a, [2, 0, 0, 0, 0, 0, 0, 0], atol=1e-15)
    np.testing.assert_allclose(b, 0, atol=1e-15)
    n, k = 32, 3
    t = np.arange(n)
    a, _ = dsp.DFT(n, np.cos(2 * np.pi * k * t / n))
    np.testing.assert_allclose(a, np.where((t == k) | (t == n - k), 1.0, 0.0), atol=1e-14)
    _, b = dsp.DFT(n, np.sin(2 * np.pi * k * t / n))
    np.testing.assert_allclose(b, np.select([t == k, t == n - k], [1.0, -1.0], 0.0), atol=1e-14)
    empty = dsp.DFT(0, "not looked at")
    assert [e.size for e in empty] == [0, 0]


def test_cft_on_bin_frequencies_is_the_conjugate_scaled_fft():
    n, fs = 512, 512.0
    x = rng.standard_normal(n)
    f, c = dsp.CFT(fs, n, 0, fs, n, np.r_[x, 1.0, 2.0])  # samples past N are ignored
    np.testing.assert_allclose(f, np.arange(n))
    np.testing.assert_allclose(c, np.conj(np.fft.fft(x)) * 2 / n, atol=1e-12)
    assert c.dtype == np.complex128


def test_cft_between_bins_matches_the_explicit_sum():
    n, fs = 4096, 1000.0
    x = rng.standard_normal(n)
    f, c = dsp.CFT(fs, 7, 10.3, 400.9, n, x)
    expected = [np.sum(x * np.exp(2j * np.pi * fk * np.arange(n) / fs)) * 2 / n for fk in f]
    np.testing.assert_allclose(c, expected, atol=1e-12)


@pytest.mark.parametrize("n", [1, 31, 32, 33, 100, 1031])
def test_cft_and_cftpoint_at_lengths_around_whole_blocks(n):
    # the samples past the last whole block and an odd count of frequencies
    # take their own paths: both must agree with the explicit sums
    fs = 1000.0
    x = rng.standard_normal(n)
    f, c = dsp.CFT(fs, 5, 3.3, 480.1, n, x)
    t = np.arange(n) / fs
    expected = np.array([np.sum(x * np.exp(2j * np.pi * fk * t)) for fk in f])
    np.testing.assert_allclose(c, expected * 2 / n, atol=1e-12)
    assert dsp.CFTPoint(fs, n, x, f[-1]) == pytest.approx((expected[-1].real, expected[-1].imag), abs=1e-11)


@pytest.mark.parametrize("f1, f2, m, grid", [(0, 100, 10, np.arange(0, 100, 10)), (0, 1, 4, [0, 0.25, 0.5, 0.75])])
def test_cft_grid_excludes_f2(f1, f2, m, grid):
    f, c = dsp.CFT(8, m, f1, f2, 8, np.ones(8))
    np.testing.assert_array_equal(f, grid)
    assert c.shape == (m,)


def test_cft_and_cftpoint_examples():
    t = np.arange(8)
    cos, sin = np.cos(2 * np.pi * t / 8), np.sin(2 * np.pi * t / 8)
    assert dsp.CFTPoint(8, 8, cos, 1) == pytest.approx((4, 0), abs=1e-14)
    assert dsp.CFTPoint(8, 8, sin, 1) == pytest.approx((0, 4), abs=1e-14)
    assert dsp.CFTPoint(8, 8, cos + 3, 0) == pytest.approx((24, 0), abs=1e-14)
    f, c = dsp.CFT(8, 4, 0, 4, 8, 2.5 * cos)
    assert c[1] == pytest.approx(2.5) and f[1] == 1
    f, c = dsp.CFT(8, 4, 0, 4, 8, 2.5 * sin)
    assert c[1] == pytest.approx(2.5j)


def test_cftpoint_matches_numpy_at_any_frequency():
    n, fs = 10000, 48000
    x = rng.standard_normal(n)
    for f in (0.0, 13.7, 997.3, 23999.9):
        ff = np.arange(n) * 2 * np.pi * f * (1.0 / fs)
        am, bm = dsp.CFTPoint(fs, n, x, f)
        assert (am, bm) == pytest.approx((np.sum(x * np.cos(ff)), np.sum(x * np.sin(ff))), abs=1e-9)


@pytest.mark.parametrize(
    "call, exc, message",
    [
        (lambda: dsp.CFTPoint(0, 2, [1.0, 2.0], 1), ZeroDivisionError, "float division by zero"),
        (lambda: dsp.CFTPoint("8", 2, [1.0, 2.0], 1), TypeError, "CFTPoint: Fs must be a real number"),
        (lambda: dsp.CFTPoint(8, 3, [1.0, 2.0], 1), ValueError, "CFTPoint: x must hold N = 3 samples, got 2"),
        (lambda: dsp.CFTPoint(8, 2, [1.0, 2.0], "1"), TypeError, "CFTPoint: f must be a real number"),
        (lambda: dsp.CFT(8, 0, 0, 1, 2, [1.0, 2.0]), ZeroDivisionError, "CFT: M must not be 0, got 0"),
        (lambda: dsp.CFT(8, 2, 0, 1, 0, [1.0, 2.0]), ZeroDivisionError, "CFT: N must not be 0, got 0"),
        (lambda: dsp.CFT(8, "x", 0, 1, 2, [1.0, 2.0]), TypeError, "CFT: M must be an integer"),
        (lambda: dsp.CFT(8, 2.0, 0, 1, 2, [1.0, 2.0]), TypeError, "CFT: M must be an integer"),
        (lambda: dsp.CFT(8, 2, 0, 1, 3, [1.0, 2.0]), ValueError, "CFT: data must hold at least N = 3 samples, got 2"),
        (lambda: dsp.CFT(8, 2, 0, 1, 2, 7), TypeError, "CFT: data must be an array"),
        (lambda: dsp.DFT(4.0, [1.0] * 4), TypeError, "DFT: N must be an integer"),
        (lambda: dsp.DFT(-1, []), ValueError, "DFT: N must be at least 0"),
        (lambda: dsp.DFT(4, [1.0, 2.0]), ValueError, "DFT: x must hold N = 4 samples, got 2"),
        (lambda: dsp.DFT(1, [1.0]), None, None),
        (lambda: dsp.DFT(2, ["a", "b"]), TypeError, "DFT: x must hold real numbers"),
        (lambda: dsp.DFT(2, [1 + 1j, 2]), TypeError, "DFT: x must hold real numbers"),
    ],
)
def test_bad_input(call, exc, message):
    if exc is None:
        call()
        return
    with pytest.raises(exc, match="^" + message):
        call()


X64 = np.sin(np.arange(64) / 3.0)


# M counts the grid's points: a float is the wrong kind whatever its value,
# and a float 0 is also the division of the grid step by zero.
@pytest.mark.parametrize("m", [0.0, -0.0, np.float64(0), np.float32(0)], ids=repr)
def test_cft_refuses_a_float_m_of_0_as_the_wrong_kind_too(m):
    with pytest.raises(TypeError) as info:
        dsp.CFT(1000, m, 0, 100, 64, X64)
    assert str(info.value) == f"CFT: M must be an integer, got {m!r}"
    assert isinstance(info.value, ZeroDivisionError) and isinstance(info.value, ValueError)


OTHER_NUMBERS = [
    ("CFT-Fs-Idx", lambda: dsp.CFT(Idx(1000), 10, 0, 100, 64, X64), lambda: dsp.CFT(1000, 10, 0, 100, 64, X64)),
    ("CFT-Fs-Decimal", lambda: dsp.CFT(D(1000), 10, 0, 100, 64, X64), lambda: dsp.CFT(1000.0, 10, 0, 100, 64, X64)),
    ("CFT-M-F1-F2-Idx", lambda: dsp.CFT(1000, Idx(10), Idx(0), Idx(100), 64, X64),
     lambda: dsp.CFT(1000, 10, 0, 100, 64, X64)),
    ("CFT-N-Idx", lambda: dsp.CFT(1000, 10, 0, 100, Idx(64), X64), lambda: dsp.CFT(1000, 10, 0, 100, 64, X64)),
    ("CFTPoint-Fs-Idx", lambda: dsp.CFTPoint(Idx(1000), 64, X64, 50), lambda: dsp.CFTPoint(1000, 64, X64, 50)),
    ("CFTPoint-Fs-Decimal", lambda: dsp.CFTPoint(D(1000), 64, X64, 50), lambda: dsp.CFTPoint(1000.0, 64, X64, 50)),
]


@pytest.mark.parametrize("call, plain", [c[1:] for c in OTHER_NUMBERS], ids=[c[0] for c in OTHER_NUMBERS])
def test_numbers_of_other_types_are_taken_as_python_takes_them(call, plain):
    assert_same(call(), plain())


def test_concurrent_calls_agree_with_sequential_ones():
    from concurrent.futures import ThreadPoolExecutor

    xs = [rng.standard_normal(2048) for _ in range(6)]
    expected = [dsp.DFT(2048, x) for x in xs]
    with ThreadPoolExecutor(6) as pool:
        got = list(pool.map(lambda x: dsp.DFT(2048, x), xs))
    for (a, b), (ea, eb) in zip(got, expected):
        assert np.array_equal(a, ea) and np.array_equal(b, eb)


def test_split_over_threads_gives_the_one_thread_results():
    if len(os.sched_getaffinity(0)) < 2:
        pytest.skip("one processor: nothing is split")
    x = rng.standard_normal(8192)
    # enough frequencies that the work is split over every processor here
    many = dsp.CFT(1000.0, 1024, 3.1, 497.3, 8192, x), dsp.DFT(4096, x[:4096])
    child = (
        "import os, sys, pickle, numpy as np, zuvo.zuvoDSP as dsp\n"
        "os.sched_setaffinity(0, {min(os.sched_getaffinity(0))})\n"
        "x = pickle.loads(sys.stdin.buffer.read())\n"
        "sys.stdout.buffer.write(pickle.dumps((dsp.CFT(1000.0, 1024, 3.1, 497.3, 8192, x), dsp.DFT(4096, x[:4096]))))\n"
    )
    out = subprocess.run([sys.executable, "-c", child], input=pickle.dumps(x), capture_output=True, check=True)
    one = pickle.loads(out.stdout)
    for got, alone in zip(many, one):
        for g, a in zip(got, alone):
            assert np.array_equal(g, a)


@pytest.mark.parametrize("f", [0.4, 1.0e3, 2.6e5, 1.0e6])
def test_cftpoint_at_large_phases(f):
    # phases up to 2 pi f n reach 10^10 rad: past the fast sine's reduction
    # (6.6e6 rad) the sums go on with libm, and neither side may go astray
    n, fs = 1500, 1.0
    x = rng.standard_normal(n)
    w = np.longdouble(2 * np.pi * f * (1.0 / fs))
    ph = w * np.arange(n, dtype=np.longdouble)
    ref = (np.sum(x * np.cos(ph)), np.sum(x * np.sin(ph)))
    # every phase is a double: its rounding, not the sine, bounds the error
    tol = 8 * np.spacing(float(ph[-1])) * np.sum(np.abs(x)) + 1e-12
    assert dsp.CFTPoint(fs, n, x, f) == pytest.approx(tuple(map(float, ref)), abs=tol)
