"""Lifting wavelet steps and the multi-level drivers: zuvoDSP against the
same lifting written with numpy slices, and against PyWavelets' transform of
the matching wavelet (Haar, bior2.2 for 5/3, bior4.4 for 9/7). PyWavelets
scales its coefficients and treats the borders in its own way, so those rows
compare the same amount of filtering, not the same numbers."""
import statistics
import time

import numpy as np
import pywt

import zuvo.zuvoDSP as dsp
from bench.dsp import Case
from bench.timing import placed
PYWT = "pywt: other scaling, borders"


def left(v):  # v[i - 1], 0 at the edge
    return np.concatenate(([0.0], v[:-1]))


def right(v, k=1):  # v[i + k], 0 past the end
    return np.concatenate((v[k:], np.zeros(k)))


def np_haar(x):
    d = x[0::2] - x[1::2]
    return d, 0.5 * d + x[1::2]


def np_ihaar(d, a):
    m = a - 0.5 * d
    out = np.empty(2 * len(d))
    out[1::2] = m
    out[0::2] = m + d
    return out


def np_53(x):
    ev, od = x[0::2], x[1::2]
    c = od - (ev + right(ev)) / 2
    return c, ev + (left(c) + right(c)) / 4


def np_i53(c, d):
    ev = d - (left(c) + right(c)) / 4
    out = np.empty(2 * len(d))
    out[0::2] = ev
    out[1::2] = c + (ev + right(ev)) / 2
    return out


def np_97(x):
    s, d = x[0::2], x[1::2]
    d1 = d - ((-(left(s) + right(s, 2))) / 16 + (9 * (s + right(s))) / 16)
    return d1, s - (-(left(d1) + d1)) / 4


def np_i97(d1, s1):
    s = s1 + (-(left(d1) + d1)) / 4
    out = np.empty(2 * len(s1))
    out[0::2] = s
    out[1::2] = d1 + ((-(left(s) + right(s, 2))) / 16 + (9 * (s + right(s))) / 16)
    return out


KINDS = [
    ("Haar", dsp.LTHaar, dsp.ILTHaar, np_haar, np_ihaar, "haar"),
    ("5/3", dsp.LT53, dsp.ILT53, np_53, np_i53, "bior2.2"),
    ("9/7", dsp.LT97, dsp.ILT97, np_97, np_i97, "bior4.4"),
]


MODES = ("symmetric", "periodization", "zero")
_modes = {}


def pywt_modes():
    """The fastest of PyWavelets' usual border modes for each of its calls
    the rows make (dwt, idwt, wavedec with waverec), so the peer is timed at
    its best in every row. Each call is timed on its own: a mode that is the
    fastest forward need not be backward, and choosing by one call made the
    other rows' peer change from run to run. The modes are timed in turns,
    so a drift of the machine weighs on all alike."""
    if not _modes:
        x = np.random.default_rng(0).normal(size=65536)
        coefs = {m: pywt.dwt(x, "bior4.4", mode=m) for m in MODES}
        calls = {"dwt": lambda m: pywt.dwt(x, "bior4.4", mode=m),
                 "idwt": lambda m: pywt.idwt(*coefs[m], "bior4.4", mode=m),
                 "levels": lambda m: pywt.waverec(pywt.wavedec(x, "bior4.4", mode=m, level=3), "bior4.4", mode=m)}
        for name, call in calls.items():
            times = {m: [] for m in MODES}
            for _ in range(15):
                for m in MODES:
                    t0 = time.perf_counter()
                    call(m)
                    times[m].append(time.perf_counter() - t0)
            _modes[name] = min(MODES, key=lambda m: statistics.median(times[m]))
    return _modes


TITLE = "lifting wavelets (PyWavelets at its fastest border mode)"


def kind_cases(n, x, mode, name, fwd, inv, np_fwd, np_inv, wavelet):
    # A function of its own, so that each row's calls keep their wavelet
    # when the rows are listed before they are timed.
    yield Case(f"{name} forward vs numpy", lambda: fwd(x), lambda: np_fwd(x), read=8 * n)
    yield Case(f"{name} forward vs pywt.dwt", lambda: fwd(x), lambda: pywt.dwt(x, wavelet, mode=mode["dwt"]),
               same=PYWT, read=8 * n)
    d, a = map(placed, fwd(x))
    cA, cD = map(placed, pywt.dwt(x, wavelet, mode=mode["idwt"]))
    yield Case(f"{name} inverse vs numpy", lambda: inv(d, a), lambda: np_inv(d, a), read=8 * n)
    yield Case(f"{name} inverse vs pywt.idwt", lambda: inv(d, a),
               lambda: pywt.idwt(cA, cD, wavelet, mode=mode["idwt"]), same=PYWT, read=8 * n)


def levels_case(x, mode, k, name, wavelet):
    mode = mode["levels"]
    return Case(f"{name} 3 levels there and back vs pywt", lambda: dsp.recLWT(k, dsp.decLWT(k, x, 3), 3),
                lambda: pywt.waverec(pywt.wavedec(x, wavelet, mode=mode, level=3), wavelet, mode=mode), same=PYWT)


def cases(n):
    mode = pywt_modes()
    x = placed(np.random.default_rng(n).normal(size=n))
    for kind in KINDS:
        yield from kind_cases(n, x, mode, *kind)
    for k, (name, *_, wavelet) in enumerate(KINDS):
        yield levels_case(x, mode, k, name, wavelet)

if __name__ == "__main__":
    from bench.dsp import run

    run()
