"""Vibration model: eigen-analysis, modal quantities and responses against
independent numpy/SciPy computations, overdamped modes, mode truncation,
and the matrices it refuses."""
import inspect

import numpy as np
import pytest
import scipy.linalg as la
from scipy import signal

from zuvo import zuvoDSP as dsp

from .other_numbers import D

ONE = (np.array([[1.0]]), np.array([[2.0]]), np.array([[101.0]]))
TWO = (np.eye(2), np.zeros((2, 2)), np.array([[2.0, -1.0], [-1.0, 2.0]]))
K3 = np.array([[3200.0, -1600, 0], [-1600, 3200, -1600], [0, -1600, 1600]])
THREE = (np.eye(3), K3 / 1600 * 15, K3)


def state_space(M, C, K):
    n = len(M)
    Mi = np.linalg.inv(M)
    A = np.block([[np.zeros((n, n)), np.eye(n)], [-Mi @ K, -Mi @ C]])
    B = np.vstack([np.zeros((n, n)), Mi])
    Cout = np.hstack([np.eye(n), np.zeros((n, n))])
    return A, B, Cout


def direct_db(M, C, K, omega):
    """20 log10 |C (jwI - A)^-1 B| by one linear solve per frequency."""
    A, B, Cout = state_space(M, C, K)
    I = np.eye(len(A))
    H = np.array([Cout @ np.linalg.solve(1j * w * I - A, B) for w in omega])  # L x n x n
    return np.moveaxis(20 * np.log10(np.abs(H)), 0, -1), np.moveaxis(np.angle(H, deg=True), 0, -1)


def test_signature_and_members_in_order():
    assert str(inspect.signature(dsp.VibeSystem)) == "(M, C, K, name='')"
    assert dsp.VibeSystem.__bases__ == (object,)
    assert [k for k in vars(dsp.VibeSystem) if k == "__init__" or not k.startswith("__")] == [
        "__init__", "_calc_system", "A", "_index", "_eigen", "_lti", "time_response", "freq_response",
        "getFreqResponse", "getTimeResponse"]
    assert str(inspect.signature(dsp.VibeSystem.getFreqResponse)) == \
        "(self, out, inp, modes=None, ax0=None, ax1=None, **kwargs)"
    assert str(inspect.signature(dsp.VibeSystem.freq_response)) == "(self, F=None, omega=None, modes=None)"
    assert str(inspect.signature(dsp.VibeSystem._index)) == "(eigenvalues)"  # static: no self


def test_one_mass():
    v = dsp.VibeSystem(*ONE, "label")
    assert list(vars(v)) == ["_M", "_C", "_K", "evalues", "evectors", "wn", "wd", "lti", "n", "damping_ratio"]
    assert v._M is ONE[0] and v.n == 1
    np.testing.assert_array_equal(v.A(), [[0, 1], [-101, -2]])
    assert v.A() is not v.A()
    np.testing.assert_allclose(v.evalues, [-1 + 10j, -1 - 10j], rtol=1e-12)
    np.testing.assert_allclose(v.wn, [np.sqrt(101)], rtol=1e-12)
    np.testing.assert_allclose(v.wd, [10], rtol=1e-12)
    np.testing.assert_allclose(v.damping_ratio, [1 / np.sqrt(101)], rtol=1e-12)

    f, mag, ph = v.getFreqResponse(0, 0, ax0="x", ax1=1, anything=2)
    assert f.shape == mag.shape == ph.shape == (1000,)
    assert f[0] == 0 and f[-1] == pytest.approx(15 / np.pi)
    H15 = 1 / (-124 + 30j)
    assert mag[-1] == pytest.approx(20 * np.log10(abs(H15)), abs=1e-9) and mag[-1] == pytest.approx(-42.12, abs=5e-3)
    assert ph[-1] == pytest.approx(np.angle(H15, deg=True), abs=1e-9) and ph[-1] == pytest.approx(-166.40, abs=5e-3)
    assert mag[0] == pytest.approx(20 * np.log10(1 / 101), abs=1e-12) and ph[0] == pytest.approx(0, abs=1e-9)

    # a unit step force settles at 1/k, with a mass axis even for one mass
    t = np.linspace(0, 30, 6001)
    tout, y = v.getTimeResponse(1, 0, t, np.ones_like(t))
    assert y.shape == (6001, 1)
    np.testing.assert_array_equal(tout, t)
    assert y[-1, 0] == pytest.approx(1 / 101, rel=1e-6)


def test_two_undamped_masses_order_and_conjugates():
    v = dsp.VibeSystem(*TWO)
    np.testing.assert_allclose(v.evalues, [1j, 1j * np.sqrt(3), -1j * np.sqrt(3), -1j], atol=1e-12)
    np.testing.assert_allclose(v.wn, [1, np.sqrt(3)], rtol=1e-12)
    np.testing.assert_allclose(v.wd, [1, np.sqrt(3)], rtol=1e-12)
    assert np.all(np.abs(v.damping_ratio) < 1e-12)
    # the eigenvectors follow their eigenvalues
    A = v.A()
    np.testing.assert_allclose(A @ v.evectors, v.evectors * v.evalues, atol=1e-12)
    w, vec = v._eigen(sorted_=False)
    np.testing.assert_array_equal(w, la.eig(A)[0])
    for flag in (0, None, True):
        np.testing.assert_array_equal(v._eigen(flag)[0], v.evalues)


def test_index_rounds_keys_and_splits_halves():
    ev = np.array([2j, -2j, 1j + 1e-12, -1j, -3.0, -0.5])
    # reals sort between the halves by modulus: -0.5 joins the lower half, -3 the upper
    assert list(dsp.VibeSystem._index(ev)) == [4, 2, 0, 1, 3, 5]
    with pytest.raises(ValueError, match=r"^VibeSystem\._index: eigenvalues must be a one-dimensional array of even length"):
        dsp.VibeSystem._index(np.ones(3))


def test_three_masses_against_a_direct_solve_and_lsim():
    v = dsp.VibeSystem(*THREE)
    omega, mag, ph = v.freq_response()
    top = 1.5 * v.evalues.imag.max()
    np.testing.assert_array_equal(omega, np.linspace(0, top, 1000))
    ref_mag, ref_ph = direct_db(*THREE, omega)
    assert mag.shape == (3, 3, 1000)
    np.testing.assert_allclose(mag, ref_mag, rtol=0, atol=1e-9)
    np.testing.assert_allclose(ph, ref_ph, rtol=0, atol=1e-7)
    np.testing.assert_allclose(mag[:, :, 0], 20 * np.log10(np.abs(np.linalg.inv(K3))), atol=1e-9)

    w = np.array([0.5, 3.0, 40.0])
    got = v.freq_response(omega=w)
    assert got[0] is w

    # each input row of F weighted per frequency: output j in every row i
    F = np.array([[1.0, 0.0, 0.0], [0.0, 2.0, 0.0], [1.0, 1.0, 1j]])
    _, fm, fp = v.freq_response(F=F, omega=w)
    A, B, Cout = state_space(*THREE)
    for k, wk in enumerate(w):
        y = Cout @ np.linalg.solve(1j * wk * np.eye(6) - A, B) @ F[k]
        for i in range(3):
            np.testing.assert_allclose(fm[i, :, k], 20 * np.log10(np.abs(y)), atol=1e-9)
            np.testing.assert_allclose(fp[i, :, k], np.angle(y, deg=True), atol=1e-7)

    t = np.arange(2048) / 500
    u = np.sin(2 * np.pi * 5 * t)
    tout, y = v.getTimeResponse(3, 1, t, u)
    forces = np.zeros((2048, 3))
    forces[:, 1] = u
    ref = signal.lsim(signal.lti(*state_space(*THREE), np.zeros((3, 3))), forces, t)
    np.testing.assert_allclose(y, ref[1], rtol=1e-9, atol=1e-15)
    np.testing.assert_array_equal(tout, ref[0])
    for got, want in zip(v.time_response(forces, t), ref):
        np.testing.assert_allclose(got, want, rtol=1e-9, atol=1e-15)


def test_mode_truncation_keeps_each_mode_with_its_own_conjugate():
    v = dsp.VibeSystem(*THREE)
    omega = np.linspace(0.1, 90, 50)
    psi, psi_inv = v.evectors, np.linalg.inv(v.evectors)
    A, B, Cout = state_space(*THREE)
    for modes in ([0], [1], [2, 0], [0, 1, 2]):
        keep = list(modes) + [5 - m for m in modes]
        _, mag, ph = v.freq_response(omega=omega, modes=modes)
        for k, w in enumerate(omega):
            H = Cout @ psi[:, keep] @ np.diag(1 / (1j * w - v.evalues[keep])) @ psi_inv[keep] @ B
            np.testing.assert_allclose(mag[:, :, k], 20 * np.log10(np.abs(H)), atol=1e-9)
        # the kept part of a real system is real at w = 0 too: a mode and its conjugate
    full = v.freq_response(omega=omega)[1]
    np.testing.assert_allclose(v.freq_response(omega=omega, modes=[0, 1, 2])[1], full, atol=1e-9)
    # a mode alone gives the modal term of a real system: conjugate symmetric
    _, m0, _ = v.freq_response(omega=np.array([-3.0, 3.0]), modes=[0])
    np.testing.assert_allclose(m0[:, :, 0], m0[:, :, 1], atol=1e-9)


@pytest.mark.parametrize("c, k", [(101.0, 100.0), (20.0, 1.0), (2.0, 1.0)])
def test_overdamped_and_critical_natural_frequencies(c, k):
    v = dsp.VibeSystem(np.array([[1.0]]), np.array([[c]]), np.array([[k]]))
    assert v.wn[0] == pytest.approx(np.sqrt(k), rel=1e-6)
    assert v.damping_ratio[0] == pytest.approx(c / (2 * np.sqrt(k)), rel=1e-6)
    assert v.wd[0] == pytest.approx(0, abs=1e-6 * np.sqrt(k))


def test_overdamped_model_gets_a_grid_over_its_rates():
    M, C, K = np.array([[1.0]]), np.array([[101.0]]), np.array([[100.0]])  # roots -1 and -100
    v = dsp.VibeSystem(M, C, K)
    omega, mag, ph = v.freq_response()
    assert omega[-1] == pytest.approx(150) and omega[1] > 0
    np.testing.assert_allclose(mag, direct_db(M, C, K, omega)[0], atol=1e-9)

    # two overdamped modes of a chain: each mode's pair of real roots
    M, K = np.eye(2), np.array([[2.0, -1.0], [-1.0, 2.0]])
    C = 30 * np.eye(2)
    v = dsp.VibeSystem(M, C, K)
    np.testing.assert_allclose(sorted(v.wn), [1, np.sqrt(3)], rtol=1e-9)
    np.testing.assert_allclose(sorted(v.damping_ratio), sorted([15 / np.sqrt(3), 15.0]), rtol=1e-9)


def test_matrices_are_converted_and_kept():
    M = [[2, 0], [0, 1]]  # nested lists and integers are taken
    v = dsp.VibeSystem(M, [[0, 0], [0, 0]], [[4, -1], [-1, 2]])
    assert v._M.dtype == float and v.n == 2
    K = np.array([[4.0, -1.0], [-1.0, 2.0]])
    assert dsp.VibeSystem(np.eye(2), np.zeros((2, 2)), K)._K is K


@pytest.mark.parametrize("M, C, K, error, message", [
    (np.eye(2), np.eye(3), np.eye(2), ValueError, r"M, C and K must have one size"),
    (np.ones((2, 3)), np.eye(2), np.eye(2), ValueError, r"M must be a square matrix, got an array of shape \(2, 3\)"),
    (np.eye(2), np.eye(2), np.ones(2), ValueError, r"K must be a square matrix, got an array of shape \(2,\)"),
    (np.zeros((2, 2)), np.eye(2), np.eye(2), ValueError, r"M must be non-singular"),
    (np.array([[1.0, 2.0], [2.0, 4.0]]), np.eye(2), np.eye(2), ValueError, r"M must be non-singular"),
    (np.eye(2), np.eye(2), np.full((2, 2), np.nan), ValueError, r"K must hold finite numbers"),
    (np.eye(2) * 1j, np.eye(2), np.eye(2), TypeError, r"M must be a square matrix of real numbers"),
    ("abc", np.eye(2), np.eye(2), TypeError, r"M must be a square matrix of real numbers"),
    (np.eye(2), [[1, 2], [3]], np.eye(2), TypeError, r"C must be a square matrix of real numbers"),
    (np.ones((0, 0)), np.ones((0, 0)), np.ones((0, 0)), ValueError, r"M must be a square matrix"),
])
def test_bad_matrices_are_refused(M, C, K, error, message):
    with pytest.raises(error, match=r"^VibeSystem\.__init__: " + message):
        dsp.VibeSystem(M, C, K)


def test_singular_stiffness_is_a_free_body():
    with np.errstate(invalid="ignore", divide="ignore"):
        v = dsp.VibeSystem(np.eye(1), np.zeros((1, 1)), np.zeros((1, 1)))
    assert v.wn[0] == 0


@pytest.mark.parametrize("call, error, message", [
    (lambda v: v.freq_response(modes=[3]), ValueError, r"modes must hold mode numbers from 0 to 2, got 3"),
    (lambda v: v.freq_response(modes=[-1]), ValueError, r"modes must hold mode numbers from 0 to 2, got -1"),
    (lambda v: v.freq_response(modes=[0.5]), TypeError, r"modes must be a sequence of mode numbers"),
    (lambda v: v.freq_response(omega="abc"), TypeError, r"omega must be an array of real samples"),
    (lambda v: v.freq_response(F=np.ones(1000)), ValueError, r"F must hold one row of 3 input amplitudes"),
    (lambda v: v.freq_response(F=np.ones((10, 3))), ValueError, r"F must hold one row of 3 input amplitudes"),
    (lambda v: v.getTimeResponse(2, 0, np.arange(4.0), np.ones(4)), ValueError,
     r"M must be the number of degrees of freedom, 3, got 2"),
    (lambda v: v.getTimeResponse(3, 3, np.arange(4.0), np.ones(4)), ValueError,
     r"k must be a degree of freedom from 0 to 2, got 3"),
    (lambda v: v.getTimeResponse(3, 0, np.arange(4.0), np.ones(5)), ValueError,
     r"F must hold len\(t\) = 4 samples, got 5"),
    (lambda v: v.getFreqResponse(3, 0), IndexError, r"index 3 is out of bounds"),
])
def test_bad_response_arguments(call, error, message):
    v = dsp.VibeSystem(*THREE)
    with pytest.raises(error, match=message):
        call(v)


# An output or input number that is no integer is refused in the one form,
# still the IndexError numpy's indexing raised for it.
@pytest.mark.parametrize("out, inp, shown", [
    (1.0, 0, "out must be an integer or an array of them, got 1.0"),
    (0, D(1), "inp must be an integer or an array of them, got Decimal('1')"),
    (np.array([0.0, 1.0]), 0, "out must be an integer or an array of them, got array([0., 1.])"),
])
def test_response_picks_need_integers(out, inp, shown):
    with pytest.raises(IndexError) as info:
        dsp.VibeSystem(*THREE).getFreqResponse(out, inp)
    assert isinstance(info.value, TypeError)
    assert str(info.value) == "VibeSystem.getFreqResponse: " + shown
