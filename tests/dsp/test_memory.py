"""Memory running short is a MemoryError, never a crash: every array
parameter of the signal functions and blocks is given a signal too big to
copy, in a child process whose address space is capped 1 GiB above what it
uses. Two signals: a real 256 MiB uint8 array (its float64 copy needs 2 GiB),
and a broadcast view of 2**32 + 1 float64 samples that costs no memory but
whose copy needs 32 GiB, so a length cut to 32 bits anywhere on the way
shows as a wrong result or a crash instead of the MemoryError. Sizes past
32 bits given as numbers get the same cap.

The calls of a group share one child (faulthandler names the call that
ends it; the rest of the group then runs in a new child), and the groups'
children run side by side."""
import concurrent.futures
import json
import os
import subprocess
import sys

import pytest

_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

_CHILD = r"""
import faulthandler, json, os, resource, sys
faulthandler.enable()
import numpy as np
import matplotlib.pyplot as plt
import matplotlib.colors, scipy.signal.windows
from zuvo import zuvoDSP as dsp

# outcomes on a stream of their own: the calls may print
out = os.fdopen(os.dup(1), "w")
os.dup2(2, 1)


class Silent:
    def play(self, *a, **k): pass
    def wait(self): pass


dsp.sd = Silent()
small = np.sin(np.linspace(0, 20, 64))
signals = {
    "uint8": (np.ones(256 << 20, np.uint8), np.ones((16384, 16384), np.uint8)),
    "view": (np.broadcast_to(np.float64(0.5), (2**32 + 1,)), np.broadcast_to(np.float64(0.5), (65537, 65537))),
}


def fed(block, *ports):
    for port in ports:
        getattr(block, port)(lambda *payload: None)
    return block


def wt(band):
    w = np.empty(64, dtype=object)
    w[:] = [small] * 64
    w[0] = band
    return w


model = dsp.VibeSystem(np.eye(2), 5 * np.eye(2), 1000 * np.eye(2))
tester = fed(dsp.ZuTester(), "addCallBack2DXR")
tester.setVIB2()
plt.figure()

used = int(open("/proc/self/statm").read().split()[0]) * resource.getpagesize()
hard = resource.getrlimit(resource.RLIMIT_AS)[1]
cap = used + (1 << 30) if hard == resource.RLIM_INFINITY else min(used + (1 << 30), hard)
resource.setrlimit(resource.RLIMIT_AS, (cap, hard))

for kind, label, src in json.loads(sys.argv[1]):
    S, S2 = signals[kind]
    n = len(S)
    F = np.broadcast_to(np.float64(0.5), S.shape)
    try:
        eval(compile(src, f"{kind}: {label}", "eval"))  # the name faulthandler shows
        said = "returned"
    except Exception as e:
        said = type(e).__name__ if isinstance(e, MemoryError) else f"{type(e).__name__}: {e}"[:300]
    out.write(json.dumps([kind, label, said]) + "\n")
    out.flush()
"""

# (label, call[, outcome by kind]): S is the big signal, S2 a big matrix of
# the same kind, n = len(S), F a float64 view of n samples (a partner that
# costs no memory, where a computation would otherwise stay in the uint8
# samples' own type); small is 64 samples of a sine. Each call hands the
# big array to the parameter its label names, with other arguments that pass
# their checks. The outcome is a MemoryError unless the third item says
# otherwise (None: not called).
_ONCE = {"uint8": "MemoryError", "view": None}  # a size, whatever the signal
_GROUPS = {
    "wavelets": [
        ("LTHaar x", "dsp.LTHaar(S)"),
        ("LT53 x", "dsp.LT53(S)"),
        ("LT97 x", "dsp.LT97(S)"),
        ("ILTHaar d", "dsp.ILTHaar(S, S)"),
        ("ILTHaar a", "dsp.ILTHaar(small, S)"),
        ("ILT53 c", "dsp.ILT53(S, small)"),
        ("ILT53 d", "dsp.ILT53(S, S)"),
        ("ILT97 d1", "dsp.ILT97(S, S)"),
        ("ILT97 s1", "dsp.ILT97(small, S)"),
        ("LWT x", "dsp.LWT(0, S)"),
        ("ILWT d", "dsp.ILWT(0, S, S)"),
        ("ILWT a", "dsp.ILWT(1, small, S)"),
        ("decLWT x", "dsp.decLWT(0, S, 2)"),
        ("recLWT wt", "dsp.recLWT(0, wt(S), 2)"),
        ("LWTPacket x", "dsp.LWTPacket(0, S, 2)"),
        ("ILWTPacket wt", "dsp.ILWTPacket(0, wt(S), 2)"),
        ("findIMF x", "dsp.findIMF(S)"),
    ],
    "spectra": [
        ("AmplitudeSpetrum data", "dsp.AmplitudeSpetrum(n, 1000, S)"),
        ("AmplitudePhaseSpetrum data", "dsp.AmplitudePhaseSpetrum(n, 1000, S)"),
        ("AmpSpetrum x", "dsp.AmpSpetrum(n, 1000, S)"),
        ("AmpSpetrumX x", "dsp.AmpSpetrumX(n, 1000, S)"),
        ("CFTPoint x", "dsp.CFTPoint(1000, n, S, 50)"),
        ("CFT data", "dsp.CFT(1000, 4, 0, 100, n, S)"),
        # two million frequencies over several threads: phase tables made
        # for all of a thread's frequencies at once took 1.7 GiB, and an
        # allocation that failed in a thread ended the process
        ("CFT M", "dsp.CFT(1000, 2**21, 0, 100, 64, small)", {"uint8": "returned", "view": None}),
        ("DFT x", "dsp.DFT(n, S)"),
        ("ceps y", "dsp.ceps(n, S)"),
        ("tfEstimate x", "dsp.tfEstimate(1000, S, S, 256)"),
        ("tfEstimate y", "dsp.tfEstimate(1000, np.resize(small, 1024), S, 256)"),
        ("spectgram y", "dsp.spectgram(S, 1000)"),
        ("doCorr x1", "dsp.doCorr(1000, n, S, S)"),
        ("doCorr y1", "dsp.doCorr(1000, n, small, S)"),
    ],
    "functions": [
        ("iirBandFilter x", "dsp.iirBandFilter(1000, 10, 100, S)"),
        ("firBandFilter x", "dsp.firBandFilter(1000, 10, 100, S)"),
        ("rfftBandFilter x", "dsp.rfftBandFilter(1000, 10, 100, S)"),
        ("fftBandFilter x", "dsp.fftBandFilter(1000, 10, 100, S)"),
        ("integral x", "dsp.integral(0, 1000, S)"),
        ("differential x", "dsp.differential(1000, S)"),
        ("getWavPar data", "dsp.getWavPar(1000, n, S)"),
        ("findPeriod x", "dsp.findPeriod(1000, n, S)"),
        ("Kurtosis x", "dsp.Kurtosis(S)"),
        ("playSound x", "dsp.playSound(1, 1000, S, 0)"),
        ("squareGenerator duty", "dsp.squareGenerator(1000, n, 1, 10, 0, S)"),
        ("sawtoothGenerator d", "dsp.sawtoothGenerator(1000, n, 1, 10, 0, S)"),
        ("plotWaterfall f, Amp", "dsp.plotWaterfall(S, [0.0], S[:, None])"),
    ],
    "blocks": [
        ("ZuSpectrum.setValue2D x", "fed(dsp.ZuSpectrum(), 'addCallBack2DAmp').setValue2D([0, 1, 2], S)"),
        ("ZuSpectrum.setValue2DX x", "fed(dsp.ZuSpectrum(), 'addCallBack2DAmpA').setValue2DX(0.001, S)"),
        ("ZuWavePar.setValue2D x", "fed(dsp.ZuWavePar(), 'addCallBackVSFre').setValue2D([0, 1, 2], S)"),
        ("ZuWavePar.setValue2DX x", "fed(dsp.ZuWavePar(), 'addCallBackVSRMS').setValue2DX(0.001, S)"),
        ("ZuSpectgram.setValue2DX x", "fed(dsp.ZuSpectgram(), 'addCallBack3D').setValue2DX(0.001, S)"),
        # numpy's histogram counts the samples a slice at a time, with no
        # copy of them: it is done (and would count for a minute on the view)
        ("ZuPdfCdf.setValue2DX x", "fed(dsp.ZuPdfCdf(), 'addCallBack2Dpdf').setValue2DX(0.001, S)",
         {"uint8": "returned", "view": None}),
        ("ZuCorr.setValue2DX_XX x", "fed(dsp.ZuCorr(), 'addCallBack2D').setValue2DX_XX(0.001, S)",
         {"uint8": None, "view": "MemoryError"}),  # uint8's correlation in uint8: quadratic time, no copy
        ("ZuCorr.setValue3D_XY x", "fed(dsp.ZuCorr(), 'addCallBack2D').setValue3D_XY(0.001, S, F)"),
        ("ZuCorr.setValue3D_XY y", "fed(dsp.ZuCorr(), 'addCallBack2D').setValue3D_XY(0.001, F, S)"),
        ("ZuCorr.setValue2DX_X x", "((b := fed(dsp.ZuCorr(), 'addCallBack2D')), b.setValue2DX_Y(0.001, F), b.setValue2DX_X(0.001, S))"),
        ("ZuCorr.setValue2DX_Y x", "((b := fed(dsp.ZuCorr(), 'addCallBack2D')), b.setValue2DX_X(0.001, F), b.setValue2DX_Y(0.001, S))"),
        ("ZuFilter.setValue2DX x", "fed(dsp.ZuFilter(), 'addCallBack2DX').setValue2DX(0.001, S)"),
        ("ZuFilter kind 1 x", "fed(dsp.ZuFilter(1, 1000, 10, 100), 'addCallBack2DX').setValue2DX(0.001, S)"),
        ("ZuFilter kind 2 x", "fed(dsp.ZuFilter(2, 1000, 10, 100), 'addCallBack2DX').setValue2DX(0.001, S)"),
    ],
    "models": [
        ("ZuTester.setValue2D t", "tester.setValue2D(S, S)"),
        ("ZuTester.setValue2D F", "tester.setValue2D(np.arange(64) / 1000, S)"),
        ("ZuTester.setValue2DX F", "tester.setValue2DX(0.001, S)"),
        ("ZuTester.setMCK M", "tester.setMCK(2, S2, np.eye(2), np.eye(2))"),
        ("VibeSystem M", "dsp.VibeSystem(S2, np.eye(2), np.eye(2))"),
        ("VibeSystem C", "dsp.VibeSystem(np.eye(2), S2, np.eye(2))"),
        ("VibeSystem K", "dsp.VibeSystem(np.eye(2), np.eye(2), S2)"),
        ("VibeSystem.time_response F", "model.time_response(S[: n // 2 * 2].reshape(-1, 2), S[: n // 2])"),
        ("VibeSystem.freq_response omega", "model.freq_response(omega=S)"),
        ("VibeSystem.freq_response F", "model.freq_response(F=S[: n // 2 * 2].reshape(-1, 2))"),
        ("VibeSystem.getTimeResponse t", "model.getTimeResponse(2, 0, S, S)"),
        ("VibeSystem.getTimeResponse F", "model.getTimeResponse(2, 0, np.arange(64) / 1000, S)"),
    ],
    # sizes past 32 bits: cut to fewer bits anywhere, they would give a
    # short result instead of asking for the memory they need
    "sizes": [
        (label, src, _ONCE)
        for label, src in [
            ("AmpSpetrum N", "dsp.AmpSpetrum(2**32 + 2, 1000, small)"),
            ("AmpSpetrumX N", "dsp.AmpSpetrumX(2**32 + 2, 1000, small)"),
            ("ceps N", "dsp.ceps(2**32 + 2, small)"),
            ("CFT M", "dsp.CFT(1000, 2**32 + 1, 0, 100, 64, small)"),
            ("ADSREnvelop N", "dsp.ADSREnvelop(2**32 + 1)"),
            ("winFunction N", "dsp.winFunction(2, 2**32 + 1)"),
            ("sinWave N", "dsp.sinWave(2**32 + 1, 1000, 10, 1, 0)"),
            ("signalGenerator N", "dsp.signalGenerator(2, 1000, 2**32 + 1, 1, 10, 0)"),
            ("noiseGenerator N", "dsp.noiseGenerator(1000, 2**32 + 1, 1)"),
            ("chirpGenerator N", "dsp.chirpGenerator(1000, 2**32 + 1, 1, 10, 100, 0)"),
            ("squareGenerator N", "dsp.squareGenerator(1000, 2**32 + 1, 1, 10, 0, 0.5)"),
            ("ZuGenerator.setVSLen v", "fed(dsp.ZuGenerator(), 'addCallBack2DX').setVSLen(2**32 + 1)"),
            ("ZuPdfCdf M", "dsp.ZuPdfCdf(2**32 + 1)"),
            ("ZuFilter.setFIR firM", "dsp.ZuFilter(1).setFIR(2**32 + 1, 'hamming')"),
        ]
    ],
}

_KINDS = ("uint8", "view")


def _expected(group):
    """{(kind, label): outcome} of the calls that run."""
    table = {}
    for label, _, *given in _GROUPS[group]:
        for kind in _KINDS:
            outcome = given[0][kind] if given else "MemoryError"
            if outcome:
                table[(kind, label)] = outcome
    return table


def _run(group):
    """{(kind, label): outcome} of a group's calls; a call that ends its
    child is reported with the fault and the stack faulthandler wrote, and
    the calls after it run in a new child."""
    sources = dict((label, src) for label, src, *_ in _GROUPS[group])
    left = [[kind, label, sources[label]] for kind, label in _expected(group)]
    found = {}
    env = dict(os.environ, OPENBLAS_NUM_THREADS="1", OMP_NUM_THREADS="1", MPLBACKEND="Agg")
    while left:
        proc = subprocess.run([sys.executable, "-c", _CHILD, json.dumps(left)], capture_output=True, text=True,
                              timeout=600, stdin=subprocess.DEVNULL, env=env, cwd=_ROOT)
        for line in proc.stdout.splitlines():
            kind, label, said = json.loads(line)
            found[(kind, label)] = said
        left = [c for c in left if (c[0], c[1]) not in found]
        if left:
            kind, label, _ = left.pop(0)
            fault = proc.stderr.partition("Fatal Python error")[2].partition("Extension modules")[0]
            found[(kind, label)] = f"ended the child ({proc.returncode}): Fatal Python error{fault}"[:1500]
    return found


@pytest.fixture(scope="module")
def outcomes():
    """Every group's child started at once."""
    with concurrent.futures.ThreadPoolExecutor(len(_GROUPS)) as pool:
        futures = {group: pool.submit(_run, group) for group in _GROUPS}
        return {group: f.result() for group, f in futures.items()}


@pytest.mark.parametrize("group", list(_GROUPS))
def test_a_signal_too_big_to_copy_is_a_memory_error(outcomes, group):
    assert outcomes[group] == _expected(group)
