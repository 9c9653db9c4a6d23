"""Direct Fourier sums, period, waveform measures and the peak-corrected
spectrum against what a user would call instead:

- DFT (all N bins): the FFT, the reference the explicit sum is slower than,
  and the best direct sum in numpy: cosine and sine matrices prepared once,
  two matrix-vector products per call;
- CFT (M grid frequencies F1 + k (F2 - F1) / M, F2 excluded): SciPy's
  zoom_fft on the same grid and a prepared scipy.signal.CZT, both
  conjugated and scaled to CFT's 2 / N form;
- CFTPoint: numpy's cosine and sine sums, and one read of x from cache (the
  floor for any kernel that has to read x);
- getWavPar: products and np.dot, no pow; findPeriod and AmpSpetrumX:
  their numpy forms."""
import numpy as np
import scipy.fft
from scipy import signal as sps

import zuvo.zuvoDSP as dsp
from bench.dsp import Case
from bench.timing import placed

TITLE = "direct Fourier sums, period, waveform, peak correction"
FS = 1024.0
M, F1, F2 = 100, 90.0, 110.0  # CFT's grid: 100 frequencies from 90 Hz towards 110 Hz
DFT_ROWS = 256  # bins of the numpy direct sum where the N x N matrices do not fit


def signal(n):
    t = np.arange(n) / FS
    rng = np.random.default_rng(1)
    return np.sin(2 * np.pi * 100.3 * t) + 0.5 * np.sin(2 * np.pi * 37.7 * t) + 0.1 * rng.standard_normal(n)


def np_cftpoint(fs, n, x, f):
    ff = np.arange(n) * 2 * np.pi * f / fs
    return np.sum(x * np.cos(ff)), np.sum(x * np.sin(ff))


def grid():
    return F1 + np.arange(M) * ((F2 - F1) / M)


def cft_form(n, X):
    """SciPy's e^{-i...} sums as CFT gives them: the e^{+i...} sums times 2 / N."""
    return grid(), np.conj(X) * (2 / n)


def prepared_czt(n):
    czt = sps.CZT(n, M, np.exp(-2j * np.pi * (F2 - F1) / (M * FS)), np.exp(2j * np.pi * F1 / FS))
    return lambda x: cft_form(n, czt(x))


def np_cft(n, x):
    w = 2 * np.pi * np.outer(grid(), np.arange(n)) / FS
    return grid(), (np.cos(w) @ x + 1j * (np.sin(w) @ x)) * (2 / n)


def fft_bins(n, x):
    X = scipy.fft.fft(x)
    return 2 * X.real / n, -2 * X.imag / n


def direct_dft(n, rows):
    """The direct sum over the first `rows` bins, matrices made at the first call."""
    mats = []

    def peer(x):
        if not mats:
            w = 2 * np.pi * np.outer(np.arange(rows), np.arange(n)) / n
            mats.extend((np.cos(w), np.sin(w)))
        return 2 * (mats[0] @ x) / n, 2 * (mats[1] @ x) / n

    return peer


def np_find_period(fs, n, x):
    idx = np.flatnonzero((x[: n - 2] <= 0) & (x[1 : n - 1] > 0))
    return (idx[-1] - idx[0]) / (len(idx) - 1) / fs if len(idx) >= 2 else 0


def np_wav_par(fs, n, x):
    t = np_find_period(fs, n, x)
    d = x[:n]
    sq = d * d
    s2, s4, mean = np.dot(d, d) / n, np.dot(sq, sq) / n, np.sum(d) / n
    r = np.sqrt(s2)
    return t, 1 / t if t > 0 else 0, d.max() - d.min(), r, np.sqrt(s2 - mean * mean), mean, s4 / (s2 * s2)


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


def dft_cases(n, x, label=""):
    ours = lambda: dsp.DFT(n, x)
    yield Case(f"DFT{label} vs FFT (scipy.fft.fft)", ours, lambda: fft_bins(n, x), tol=1e-10, fmas=2 * n * n)
    rows = min(n, DFT_ROWS) if n > 8192 else n
    direct = direct_dft(n, rows)
    note = "" if rows == n else f", {rows} bins x{n // rows}"  # the rest scaled from these
    yield Case(f"DFT{label} vs numpy sum{note}", ours, lambda: direct(x), tol=1e-10, peer_scale=n / rows,
               same=lambda a, b: max(abs(a[0][:rows] - b[0]).max(), abs(a[1][:rows] - b[1]).max()) / abs(b[0]).max(),
               fmas=2 * n * n)


def cft_cases(n, x, label=""):
    ours = lambda: dsp.CFT(FS, M, F1, F2, n, x)
    czt = prepared_czt(n)
    yield Case(f"CFT{label} vs zoom_fft", ours, lambda: cft_form(n, sps.zoom_fft(x, [F1, F2], M, fs=FS)), tol=1e-8,
               fmas=2 * M * n)
    yield Case(f"CFT{label} vs prepared scipy CZT", ours, lambda: czt(x), tol=1e-8, fmas=2 * M * n)


def cases(n):
    x = placed(signal(n))
    yield Case("CFTPoint vs numpy cos/sin sums", lambda: dsp.CFTPoint(FS, n, x, 100.3),
               lambda: np_cftpoint(FS, n, x, 100.3), tol=1e-8, read=8 * n, fmas=2 * n)
    yield Case("CFTPoint vs one read of x (np.dot)", lambda: dsp.CFTPoint(FS, n, x, 100.3), lambda: np.dot(x, x),
               same="floor: reads x once", read=8 * n)
    yield from cft_cases(n, x)
    yield Case("CFT vs numpy cos/sin matrices", lambda: dsp.CFT(FS, M, F1, F2, n, x), lambda: np_cft(n, x),
               tol=1e-9, fmas=2 * M * n)
    yield from dft_cases(n, x)
    yield Case("findPeriod", lambda: dsp.findPeriod(FS, n, x), lambda: np_find_period(FS, n, x), tol=0, read=8 * n)
    yield Case("getWavPar vs products and np.dot", lambda: dsp.getWavPar(FS, n, x), lambda: np_wav_par(FS, n, x),
               read=8 * n)
    yield Case("AmpSpetrumX (FFT + peaks)", lambda: dsp.AmpSpetrumX(n, FS, x), lambda: np_amp_spectrum_x(n, FS, x))


def all_cores():
    for n in (4096, 65536):
        x = signal(n)
        for case in (*cft_cases(n, x, " threaded"), next(dft_cases(n, x, " threaded"))):
            yield n, case


if __name__ == "__main__":
    from bench.dsp import run

    run()
