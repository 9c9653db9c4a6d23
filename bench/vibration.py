"""Vibration model and system tester against what a user would call instead,
in one run:

- freq_response (every force-to-displacement path, 1000 frequencies, in dB
  and degrees) of a chain of n masses, n = 3 and n = 30: against numpy's
  vectorised direct solve C (jwI - A)^-1 B over all frequencies at once, and
  against scipy.signal.freqresp of the state-space system, one path at a
  time (it takes single-input, single-output systems only); first both
  sides on one core, then zuvo on every core of the affinity, rows that
  move with the host's other load and are headed so;
- the tester's default test (a linear chirp of 4096 samples through the
  three-mass model, no consumers) against making the same chirp and calling
  scipy.signal.lsim directly: what the tester adds is its overhead.

Run: .venv/bin/python -m bench.vibration"""
import numpy as np
from scipy import signal

import warnings

from bench.timing import compare, header, in_processes, line, single_threaded
from zuvo import zuvoDSP as dsp

L = 1000


def chain(n, m=1.0, c=15.0, k=1600.0):
    """n masses in a row, the first held to the ground: the tester's
    three-mass model continued."""
    K = np.zeros((n, n))
    for i in range(n):
        K[i, i] = 2 * k if i < n - 1 else k
        if i + 1 < n:
            K[i, i + 1] = K[i + 1, i] = -k
    return m * np.eye(n), K * (c / k), K


def numpy_direct(model, omega):
    lti = model.lti
    A, B, C = lti.A, lti.B, lti.C
    I = np.eye(len(A))

    def peer():
        H = C @ np.linalg.solve(1j * omega[:, None, None] * I - A, B)  # L x n x n
        H = np.moveaxis(H, 0, -1)
        return omega, 20 * np.log10(np.abs(H)), np.rad2deg(np.angle(H))

    return peer


def scipy_freqresp(model, omega):
    lti = model.lti
    n = model.n
    paths = [signal.lti(lti.A, lti.B[:, j:j + 1], lti.C[i:i + 1, :], lti.D[i:i + 1, j:j + 1])
             for i in range(n) for j in range(n)]

    def peer():
        mag = np.empty((n, n, len(omega)))
        ph = np.empty((n, n, len(omega)))
        for p, sys in enumerate(paths):
            _, H = signal.freqresp(sys, omega)
            mag[p // n, p % n] = 20 * np.log10(np.abs(H))
            ph[p // n, p % n] = np.rad2deg(np.angle(H))
        return omega, mag, ph

    return peer


def within(db):
    """The largest difference in dB and in degrees over the entries within
    `db` of the peer's peak: the modal sum's rounding (about 1e-16 of the
    largest modal term) and the peers' own set the floor below which two
    correct results part."""
    def deviation(ours, peer):
        _, ma, pa = ours
        _, mb, pb = peer
        keep = mb > mb.max() - db
        dphase = np.abs((pa - pb + 180) % 360 - 180)
        return max(float(np.max(np.abs(ma - mb)[keep])), float(np.max(dphase[keep])))
    return deviation


def tester_rows():
    tester = dsp.ZuTester()  # three masses, chirp of 4096 samples
    lti, n = tester.sys.lti, tester.N

    def direct():
        fs = tester.Fs
        t, x = dsp.chirpGenerator(fs, n, 0.6, 0.1 * tester.minF, 1.5 * tester.maxF, 0)
        forces = np.zeros((n, 3))
        forces[:, 0] = x
        return signal.lsim(lti, forces, t)[1]

    def ours():
        tester.defaultData()
        return tester.yout

    return compare(ours, direct, tol=1e-12, budget=2.0)


def run():
    # The three-mass model's zuvo side took 225 or 260 us by the process:
    # each ratio pools two.
    if in_processes(__name__):
        return
    # freqresp warns about its own badly conditioned coefficients
    warnings.simplefilter("ignore", signal.BadCoefficients)
    models = {}
    for n in (3, 30):
        model = dsp.VibeSystem(*chain(n))
        models[n] = model, np.linspace(0, 1.5 * model.evalues.imag.max(), L)
    header(f"vibration model: freq_response, all paths, {L} frequencies, one core for both sides "
           "(ratio above 1: zuvo faster)")
    with single_threaded():
        for n, (model, omega) in models.items():
            line("freq_response vs numpy direct solve", n,
                 compare(lambda: model.freq_response(omega=omega), numpy_direct(model, omega), same=within(150),
                         tol=1e-6))
    # zuvo's threads on every core, the peers as they come: these ratios move
    # with whatever else the host runs, and the header says so, as bench/dsp's
    # threaded rows do.
    header(f"vibration model: freq_response, all paths, {L} frequencies, every core of the affinity for zuvo "
           "(depends on the machine's other load)")
    for n, (model, omega) in models.items():
        ours = lambda: model.freq_response(omega=omega)
        line("freq_response vs numpy direct solve", n,
             compare(ours, numpy_direct(model, omega), same=within(150), tol=1e-6))
        peer = scipy_freqresp(model, omega)
        off = within(50)(ours(), peer())
        # freqresp goes through the pole-zero form, which loses the digits of
        # a large model: then the two compute different things
        same = within(50) if off < 1e-3 else f"peer {off:.0f} dB off (pole-zero form)"
        line("freq_response vs scipy freqresp", n, compare(ours, peer, same=same, tol=1e-3, min_rounds=5))
    header("system tester: default chirp test, 3 masses, 4096 samples")
    res = tester_rows()
    line("ZuTester.defaultData vs chirp + lsim", 4096, res, f"tester overhead {(1 / res.ratio - 1) * 100:+.1f}%")


if __name__ == "__main__":
    run()
