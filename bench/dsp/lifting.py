"""Lifting wavelet steps and the multi-level drivers: zuvoDSP against the
same lifting written with numpy slices, and against PyWavelets' transform of
the matching wavelet (Haar, bior2.2 for 5/3, bior4.4 for 9/7). PyWavelets
scales its coefficients and treats the borders in its own way, so those rows
compare the same amount of filtering, not the same numbers."""
import numpy as np
import pywt

import zuvo.zuvoDSP as dsp
from bench.dsp import Case
from bench.timing import compare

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


_mode = []


def pywt_mode():
    """The faster of PyWavelets' usual border modes, so the peer is timed at
    its best."""
    if not _mode:
        x = np.random.default_rng(0).normal(size=65536)
        times = {m: compare(lambda: pywt.dwt(x, "bior4.4", mode=m), lambda: pywt.dwt(x, "haar", mode=m),
                            same="", budget=0.05).ours for m in ("symmetric", "periodization", "zero")}
        _mode.append(min(times, key=times.get))
    return _mode[0]


TITLE = "lifting wavelets (PyWavelets at its fastest border mode)"


def kind_cases(n, x, mode, name, fwd, inv, np_fwd, np_inv, wavelet):
    # A function of its own, so that each row's calls keep their wavelet
    # when the rows are listed before they are timed.
    yield Case(f"{name} forward vs numpy", lambda: fwd(x), lambda: np_fwd(x), read=8 * n)
    yield Case(f"{name} forward vs pywt.dwt", lambda: fwd(x), lambda: pywt.dwt(x, wavelet, mode=mode), same=PYWT,
               read=8 * n)
    d, a = fwd(x)
    cA, cD = pywt.dwt(x, wavelet, mode=mode)
    yield Case(f"{name} inverse vs numpy", lambda: inv(d, a), lambda: np_inv(d, a), read=8 * n)
    yield Case(f"{name} inverse vs pywt.idwt", lambda: inv(d, a), lambda: pywt.idwt(cA, cD, wavelet, mode=mode),
               same=PYWT, read=8 * n)


def levels_case(x, mode, k, name, wavelet):
    return Case(f"{name} 3 levels there and back vs pywt", lambda: dsp.recLWT(k, dsp.decLWT(k, x, 3), 3),
                lambda: pywt.waverec(pywt.wavedec(x, wavelet, mode=mode, level=3), wavelet, mode=mode), same=PYWT)


def cases(n):
    mode = pywt_mode()
    x = np.random.default_rng(n).normal(size=n)
    for kind in KINDS:
        yield from kind_cases(n, x, mode, *kind)
    for k, (name, *_, wavelet) in enumerate(KINDS):
        yield levels_case(x, mode, k, name, wavelet)

if __name__ == "__main__":
    from bench.dsp import run

    run()
