"""Lifting wavelet steps and their drivers: the steps against the lifting
formulas written with numpy slices, Haar also against PyWavelets, and every
forward/inverse pair rebuilding its input."""
import numpy as np
import pytest
import pywt

from zuvo import zuvoDSP as dsp


def zext(v, shift):
    """v[i + shift] for every i, 0 outside the array."""
    out = np.zeros_like(v)
    if shift >= 0:
        out[: len(v) - shift] = v[shift:]
    else:
        out[-shift:] = v[: len(v) + shift]
    return out


def ref_haar(x):
    n = len(x) // 2
    ev, od = x[0 : 2 * n : 2], x[1 : 2 * n : 2]
    diff = ev - od
    return diff, 0.5 * diff + od


def ref_53(x):
    n = len(x) // 2
    ev, od = x[0 : 2 * n : 2], x[1 : 2 * n : 2]
    c = od - (ev + zext(ev, 1)) / 2
    return c, ev + (zext(c, -1) + zext(c, 1)) / 4


def ref_97(x):
    n = len(x) // 2
    s, d = x[0 : 2 * n : 2], x[1 : 2 * n : 2]
    d1 = d - ((-(zext(s, -1) + zext(s, 2))) / 16 + (9 * (s + zext(s, 1))) / 16)
    return d1, s - (-(zext(d1, -1) + d1)) / 4


STEPS = [(dsp.LTHaar, dsp.ILTHaar, ref_haar), (dsp.LT53, dsp.ILT53, ref_53), (dsp.LT97, dsp.ILT97, ref_97)]


@pytest.mark.parametrize("step, x, detail, approx", [
    (dsp.LTHaar, [1, 2, 3], [-1], [1.5]),
    (dsp.LTHaar, [3, 1, 4, 1, 5, 9, 2, 6], [2, 3, -4, -4], [2, 2.5, 7, 4]),
    (dsp.LTHaar, [5], [], []),
    (dsp.LT53, np.ones(8), [0, 0, 0, 0.5], [1, 1, 9 / 8, 1]),
    (dsp.LT53, np.ones(5), [0, 0.5], [9 / 8, 1]),
    (dsp.LT97, np.ones(8), [-1 / 16, 0, -1 / 16, 1 / 2], [63 / 64, 63 / 64, 63 / 64, 71 / 64]),
])
def test_worked_examples(step, x, detail, approx):
    d, a = step(x)
    assert d.dtype == a.dtype == np.float64
    np.testing.assert_array_equal(d, detail)
    np.testing.assert_array_equal(a, approx)


@pytest.mark.parametrize("n", [6, 7, 10, 257, 4096])
@pytest.mark.parametrize("forward, inverse, ref", STEPS)
def test_steps_match_formulas_and_rebuild(forward, inverse, ref, n):
    x = np.random.default_rng(n).normal(size=n)
    keep = x.copy()
    d, a = forward(x)
    rd, ra = ref(x)
    np.testing.assert_allclose(d, rd, rtol=0, atol=1e-14)
    np.testing.assert_allclose(a, ra, rtol=0, atol=1e-14)
    y = inverse(d, a)
    assert len(y) == 2 * (n // 2)
    np.testing.assert_allclose(y, x[: len(y)], rtol=0, atol=1e-13)
    np.testing.assert_array_equal(x, keep)


def test_haar_is_pywavelets_haar_without_scaling():
    x = np.random.default_rng(1).normal(size=512)
    diff, ave = dsp.LTHaar(x)
    cA, cD = pywt.dwt(x, "haar")
    np.testing.assert_allclose(ave * np.sqrt(2), cA, atol=1e-13)
    np.testing.assert_allclose(diff / np.sqrt(2), cD, atol=1e-13)


def test_steps_take_lists_and_integer_arrays_and_ignore_extra_samples():
    d, a = dsp.LT53([1, 2, 3, 4, 5, 6])
    np.testing.assert_array_equal((d, a), dsp.LT53(np.arange(1, 7, dtype=np.int32)))
    np.testing.assert_array_equal(dsp.ILT53(np.append(d, 99.0), a), [1, 2, 3, 4, 5, 6])
    assert len(dsp.ILTHaar([], [])) == 0


@pytest.mark.parametrize("call, error, words", [
    (lambda: dsp.LT53([1, 2, 3]), IndexError, "^LT53: x must hold at least 4 samples, got 3$"),
    (lambda: dsp.LT97(np.ones(5)), IndexError, "x must hold at least 6"),
    (lambda: dsp.ILT97(np.ones(3), np.ones(2)), IndexError, "^ILT97: s1 must hold at least 3 samples, got 2$"),
    (lambda: dsp.ILT53(np.ones(2), np.ones(3)), IndexError, "^ILT53: c must hold at least the 3 samples of d, got 2$"),
    (lambda: dsp.ILTHaar(np.ones(3), np.ones(2)), IndexError, "a must hold at least the 3 samples of d, got 2"),
    (lambda: dsp.LTHaar("abcd"), TypeError, "LTHaar: x"),
    (lambda: dsp.LT97(["a", "b", "c", "d", "e", "f"]), TypeError, "LT97: x"),
    (lambda: dsp.LTHaar(np.ones(4) * 1j), TypeError, "LTHaar: x"),
    (lambda: dsp.ILT53(None, np.ones(4)), TypeError, "ILT53: c"),
    (lambda: dsp.LTHaar(np.ones((4, 2))), ValueError, "LTHaar: x must be one-dimensional"),
])
def test_bad_bands(call, error, words):
    with pytest.raises(error, match=words):
        call()


X = np.random.default_rng(7).normal(size=128)


@pytest.mark.parametrize("L", [1, 2, 3, 4, 2.0])
@pytest.mark.parametrize("k", [0, 1, 2, 1.0])
def test_dyadic_and_packet_transforms_rebuild(k, L):
    wt = dsp.decLWT(k, X, L)
    assert wt.shape == (64,) and wt.dtype == object
    assert all(s is None for s in wt[int(L) + 1 :])
    np.testing.assert_allclose(dsp.recLWT(k, wt, L), X, atol=1e-12)
    wp = dsp.LWTPacket(k, X, L)
    assert all(s is None for s in wp[2 ** int(L) :])
    np.testing.assert_allclose(dsp.ILWTPacket(k, wp, L), X, atol=1e-12)
    np.testing.assert_allclose(dsp.ILWTPacket(k, list(wp), L), X, atol=1e-12)


def test_slot_layouts():
    lwt = {0: dsp.LTHaar, 1: dsp.LT53, 2: dsp.LT97}
    for k, step in lwt.items():
        d, a = step(X)
        ad, aa = step(a)
        dd, da = step(d)
        aad, aaa = step(aa)
        dyadic = dsp.decLWT(k, X, 3)
        for got, want in zip(dyadic[:4], [aaa, aad, ad, d]):
            np.testing.assert_array_equal(got, want)
        packets = dsp.LWTPacket(k, X, 2)
        for got, want in zip(packets[:4], [aa, ad, da, dd]):
            np.testing.assert_array_equal(got, want)
    assert dsp.decLWT(0, X, 2)[3] is None
    one_level = dsp.decLWT(True, X, True)  # True == 1: the 5/3 wavelet, one level
    np.testing.assert_array_equal(one_level[1], dsp.LT53(X)[0])
    assert one_level[2] is None


def test_drivers_choose_by_equality_and_go_through_module_names(monkeypatch):
    np.testing.assert_array_equal(dsp.LWT(True, X)[0], dsp.LT53(X)[0])
    np.testing.assert_array_equal(dsp.LWT(False, X)[0], dsp.LTHaar(X)[0])
    assert dsp.LWT(3, X) is None and dsp.ILWT(3, X, X) is None
    calls = []
    monkeypatch.setattr(dsp, "LWT", lambda k, x: calls.append(len(x)) or dsp.LTHaar(x))
    dsp.LWTPacket(9, X, 2)
    assert calls == [128, 64, 64]


@pytest.mark.parametrize("call, error, words", [
    (lambda: dsp.decLWT(3, X, 2), TypeError, "decLWT: k must be 0"),
    (lambda: dsp.LWTPacket("haar", X, 2), TypeError, "LWTPacket: k must be 0"),
    (lambda: dsp.recLWT(3, dsp.decLWT(0, X, 2), 2), TypeError, "recLWT: k must be 0"),
    (lambda: dsp.ILWTPacket(3, dsp.LWTPacket(0, X, 2), 2), TypeError, "ILWTPacket: k must be 0"),
    (lambda: dsp.decLWT(0, X, 5), ValueError, "decLWT: L must be 1, 2, 3 or 4, got 5"),
    (lambda: dsp.LWTPacket(0, X, 0), ValueError, "LWTPacket: L must be"),
    (lambda: dsp.recLWT(0, dsp.decLWT(0, X, 4), 5), ValueError, "recLWT: L must be"),
    (lambda: dsp.ILWTPacket(0, [None] * 64, "2"), ValueError, "ILWTPacket: L must be"),
    (lambda: dsp.recLWT(0, dsp.decLWT(0, X, 2), 3), TypeError, "recLWT: wt\\[3\\] must be an array of real samples, got None"),
    (lambda: dsp.ILWTPacket(0, [X] * 3, 2), IndexError, "ILWTPacket: wt must hold at least 4 bands, got 3"),
    (lambda: dsp.ILWTPacket(0, [X] * 3, 2), ValueError, "ILWTPacket: wt must hold at least 4 bands"),
    (lambda: dsp.recLWT(0, 1.5, 1), TypeError, "recLWT: wt must be a container of bands, got 1.5"),
    (lambda: dsp.recLWT(0, "x", 1), TypeError, "recLWT: wt must be a container of bands, got 'x'"),
    (lambda: dsp.ILWTPacket(0, np.zeros(64), 1), TypeError, "ILWTPacket: wt\\[0\\] must be an array of real samples"),
    (lambda: dsp.decLWT(2, X[:40], 4), IndexError, "decLWT: x must hold at least 48"),
    (lambda: dsp.LWTPacket(0, 1.5, 2), TypeError, "LWTPacket: x must be an array of real samples, got 1.5"),
    (lambda: dsp.decLWT(np.zeros(3), X, 2), ValueError, "decLWT: k must be 0 \\(Haar\\), 1 \\(5/3\\) or 2"),
    (lambda: dsp.ILWTPacket(0, [X] * 4, np.ones(2)), ValueError, "ILWTPacket: L must be 1, 2, 3 or 4"),
])
def test_bad_kind_depth_or_container(call, error, words):
    with pytest.raises(error, match=words):
        call()
