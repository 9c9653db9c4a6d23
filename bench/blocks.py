"""One generator tick feeding the spectrum, waveform parameter and filter
blocks (N = 4096), against the same work written directly, in one run:

- "direct calls": the same work through the module's functions (spectra,
  getWavPar, band filter) called in a plain loop: what the blocks add on top
  of them is the block overhead;
- "numpy/SciPy": the same results written with numpy and SciPy alone, as a
  user without the blocks would write them.

Run: .venv/bin/python -m bench.blocks"""
import numpy as np
from scipy import signal

from bench.timing import compare
from zuvo import zuvoDSP as dsp

N, FS, F, A = 4096, 44100, 100, 0.6


def sink(*payload):
    pass


def block_chain(kind):
    gen, spec, wp, flt = dsp.ZuGenerator(), dsp.ZuSpectrum(), dsp.ZuWavePar(), dsp.ZuFilter(kind)
    for port in (spec.setValue2DX, wp.setValue2DX, flt.setValue2DX):
        gen.addCallBack2DX(port)
    for port in (spec.addCallBack2DAmpA, spec.addCallBack2DAmp, spec.addCallBack2DPower, flt.addCallBack2DX,
                 wp.addCallBackVSFre, wp.addCallBackVST, wp.addCallBackVSPP, wp.addCallBackVSRMS,
                 wp.addCallBackVSStd, wp.addCallBackVSMean, wp.addCallBackVSKurtosis):
        port(sink)
    return gen.timeIntervalEvent  # one tick, without the worker's sleep


def direct_calls(kind):
    t = np.arange(N) / FS
    state = {"dP": 0}

    def tick():
        state["dP"] += 10
        x = A * np.sin(2 * np.pi * F * t + state["dP"] * np.pi / 180)
        dx = 1 / FS
        fs = 1 / dx
        sink(*dsp.AmpSpetrumX(N, fs, x))
        f, a = dsp.AmpSpetrum(N, fs, x)
        sink(f, a)
        sink(f, np.square(a))
        T, Fr, PP, R, sd, mean, kk = dsp.getWavPar(fs, N, x)
        for v in (Fr, T, PP, R, sd, mean, kk):
            sink(v)
        if kind == 0:
            sink(dx, dsp.rfftBandFilter(fs, 0, 8000, x))
        else:
            sink(dx, dsp.iirBandFilter(fs, 0, 8000, x, 0, 8, 1, 40))

    return tick


def numpy_scipy(kind):
    t = np.arange(N) / FS
    f = np.arange(N // 2) * FS / N
    state = {"dP": 0}

    def tick():
        state["dP"] += 10
        x = A * np.sin(2 * np.pi * F * t + state["dP"] * np.pi / 180)
        a = 2 * np.abs(np.fft.rfft(x))[: N // 2] / N
        # peak-corrected copy: strict local maxima over two bins each side,
        # above 0.4 of the largest bin, interpolated from their neighbours
        fx, ax = f.copy(), a.copy()
        k = np.arange(3, int(N / 4 - 3))
        peaks = k[(a[k] > a[k - 1]) & (a[k] > a[k - 2]) & (a[k] > a[k + 1]) & (a[k] > a[k + 2])
                  & (a[k] > 0.4 * a.max())]
        left, mid, right = a[peaks - 1], a[peaks], a[peaks + 1]
        d = (right + left) / (2 * mid - np.minimum(left, right) + np.maximum(left, right))
        fix = d > 0.05
        ax[peaks[fix]] = (mid * np.pi * d / np.sin(np.pi * d))[fix]
        fx[peaks[fix]] -= np.where(left >= right, d, -d)[fix] * FS / N
        sink(fx, ax)
        sink(f, a)
        sink(f, np.square(a))
        up = np.flatnonzero((x[:-1] <= 0) & (x[1:] > 0))
        T = (up[-1] - up[0]) / (len(up) - 1) / FS
        rms = np.sqrt(np.mean(x ** 2))
        for v in (1 / T, T, np.ptp(x), rms, np.std(x), np.mean(x), np.mean(x ** 4) / rms ** 4):
            sink(v)
        if kind == 0:
            spectrum = np.fft.rfft(x)
            spectrum[int(8000 / (FS / N)):] = 0
            sink(1 / FS, np.fft.irfft(spectrum, n=N))
        else:
            # designed on every tick, as the block designs it for every input
            sos = signal.butter(8, 8000, btype="lowpass", fs=FS, output="sos")
            sink(1 / FS, signal.sosfilt(sos, x))

    return tick


def run():
    print(f"one generator tick into spectrum + waveform parameters + filter, N = {N}")
    print("(the payloads go to sinks: the three variants' results are not compared)")
    print(f"{'filter':<12}{'blocks':>12}{'direct calls':>15}{'numpy/SciPy':>14}{'overhead':>11}{'+-%':>6}"
          f"{'vs numpy':>10}{'+-%':>6}")
    for kind, name in ((0, "rfft bins"), (2, "IIR order 8")):
        blocks = block_chain(kind)
        # the block overhead is direct / blocks - 1 from the interleaved ratio
        direct = compare(blocks, direct_calls(kind), same="sinks", budget=1.0)
        peer = compare(blocks, numpy_scipy(kind), same="sinks", budget=1.0)
        print(f"{name:<12}{direct.ours * 1e3:>10.3f}ms{direct.peer * 1e3:>13.3f}ms{peer.peer * 1e3:>12.3f}ms"
              f"{(1 / direct.ratio - 1) * 100:>10.1f}%{direct.spread:>5.0f}%{1 / peer.ratio:>9.2f}x{peer.spread:>5.0f}%")
    print(f"generator period: {dsp.ZuGenerator().msec} ms")


if __name__ == "__main__":
    run()
