"""Direct Fourier sums, period, waveform measures and the peak-corrected
spectrum: zuvoDSP against the same computation written with numpy."""
import numpy as np

import zuvo.zuvoDSP as dsp
from bench.dsp import SIZES, best_time, header, row

FS = 1024.0
M_GRID = 100  # grid frequencies of CFT
DFT_ROWS = 256  # bins timed for the numpy DFT where the full matrix does not fit


def signal(n):
    t = np.arange(n) / FS
    rng = np.random.default_rng(1)
    return np.sin(2 * np.pi * 100.3 * t) + 0.5 * np.sin(2 * np.pi * 37.7 * t) + 0.1 * rng.standard_normal(n)


def np_cftpoint(fs, n, x, f):
    ff = np.arange(n) * 2 * np.pi * f / fs
    return np.sum(x * np.cos(ff)), np.sum(x * np.sin(ff))


def np_cft(fs, m, f1, f2, n, x):
    f = f1 + np.arange(m) * (f2 - f1) / m
    w = 2 * np.pi * np.outer(f, np.arange(n)) / fs
    return f, (np.cos(w) @ x[:n] + 1j * (np.sin(w) @ x[:n])) * (2 / n)


def np_dft_rows(n, x, rows):
    k = np.arange(rows)
    w = 2 * np.pi * np.outer(k, np.arange(n)) / n
    return 2 * (np.cos(w) @ x) / n, 2 * (np.sin(w) @ x) / n


def np_find_period(fs, n, x):
    idx = np.flatnonzero((x[: n - 2] <= 0) & (x[1 : n - 1] > 0))
    return (idx[-1] - idx[0]) / (len(idx) - 1) / fs if len(idx) >= 2 else 0


def np_wav_par(fs, n, x):
    t = np_find_period(fs, n, x)
    d = x[:n]
    r = np.sqrt(np.sum(d**2) / n)
    return t, 1 / t if t > 0 else 0, np.max(d) - np.min(d), r, np.std(d), np.mean(d), np.sum(d**4) / n / r**4


def np_amp_spectrum_x(n, fs, x):
    y = np.abs(np.fft.rfft(x, n=n))
    a = 2 * y[: n // 2] / n
    f = np.arange(n // 2) * fs / n
    e = int(n / 4 - 3)
    if e > 3:
        c = a[3:e]
        m = (c > a[2 : e - 1]) & (c > a[1 : e - 2]) & (c > a[4 : e + 1]) & (c > a[5 : e + 2]) & (c > 0.4 * a.max())
        k = np.arange(3, e)[m]
        left, peak, right = a[k - 1], a[k], a[k + 1]
        ge = left >= right
        d = np.where(ge, (right + left) / (2 * peak - right + left), (right + left) / (2 * peak - left + right))
        df = np.where(ge, d, -d) * (fs / n)
        ok = d > 0.05
        a[k[ok]] = peak[ok] * np.pi * d[ok] / np.sin(np.pi * d[ok])
        f[k[ok]] -= df[ok]
    return f, a


def run():
    header("direct Fourier sums, period, waveform, peak correction")
    for n in SIZES:
        x = signal(n)
        row("CFTPoint (one frequency)", n, best_time(lambda: dsp.CFTPoint(FS, n, x, 100.3)),
            best_time(lambda: np_cftpoint(FS, n, x, 100.3)))
        row(f"CFT ({M_GRID} grid frequencies)", n, best_time(lambda: dsp.CFT(FS, M_GRID, 90, 110, n, x)),
            best_time(lambda: np_cft(FS, M_GRID, 90, 110, n, x)))
        ours = best_time(lambda: dsp.DFT(n, x), min_total=0.5)
        if n <= 4096:
            row("DFT (all N bins)", n, ours, best_time(lambda: np_dft_rows(n, x, n), min_total=0.5))
        else:
            # the N x N matrix does not fit in memory: time DFT_ROWS rows, scale to N
            peer = best_time(lambda: np_dft_rows(n, x, DFT_ROWS), min_total=0.5) * n / DFT_ROWS
            row("DFT (all N bins)", n, ours, peer, f"(numpy: {DFT_ROWS} bins timed, scaled)")
        row("findPeriod", n, best_time(lambda: dsp.findPeriod(FS, n, x)), best_time(lambda: np_find_period(FS, n, x)))
        row("getWavPar", n, best_time(lambda: dsp.getWavPar(FS, n, x)), best_time(lambda: np_wav_par(FS, n, x)))
        row("AmpSpetrumX (FFT + peaks)", n, best_time(lambda: dsp.AmpSpetrumX(n, FS, x)),
            best_time(lambda: np_amp_spectrum_x(n, FS, x)))


if __name__ == "__main__":
    run()
