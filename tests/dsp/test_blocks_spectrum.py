"""Spectrum and waveform parameter blocks, wired as a script wires them and
checked against numpy computing the same thing."""
import numpy as np
import pytest

from zuvo import zuvoDSP as dsp

from .other_numbers import D, assert_same


def amplitude(x, n, fs):
    a = 2 * np.abs(np.fft.rfft(x, n=n))[: n // 2] / n
    return np.arange(n // 2) * fs / n, a


class Log:
    """Consumers that write one shared log, to see the delivery order."""

    def __init__(self):
        self.entries = []

    def port(self, name):
        return lambda *payload: self.entries.append((name, payload))

    def __getitem__(self, name):
        return [p for n, p in self.entries if n == name]


def test_generator_chain_gives_the_line_at_100_hz():
    gen, spec, log = dsp.ZuGenerator(), dsp.ZuSpectrum(), Log()
    gen.addCallBack2DX(spec.setValue2DX)
    spec.addCallBack2DPower(log.port("power"))
    spec.addCallBack2DAmp(log.port("amp"))
    spec.addCallBack2DAmpA(log.port("ampA"))
    gen.genData()
    assert [n for n, _ in log.entries] == ["ampA", "amp", "power"]
    (fx, ax), = log["ampA"]
    k = int(np.argmax(ax))
    assert fx[k] == pytest.approx(100.006, abs=0.01) and ax[k] == pytest.approx(0.6, rel=0.02)
    (f, a), = log["amp"]
    f_ref, a_ref = amplitude(gen.data, 4096, 44100)
    np.testing.assert_allclose(f, f_ref)
    np.testing.assert_allclose(a, a_ref, atol=1e-12)
    assert np.argmax(a) == 9 and a[9] == pytest.approx(0.52, abs=0.01)
    (fp, p), = log["power"]
    assert fp is f and np.array_equal(p, a ** 2)
    assert spec.N == 4096 and spec.Fs == 44100 and spec.data is gen.data


@pytest.mark.parametrize("cap, n_used", [(0, 1000), (512, 512), (2000, 1000), (-3, 1000), (512.0, 512)])
def test_cap_limits_the_transform_not_the_stored_data(cap, n_used):
    x = np.random.default_rng(1).normal(size=1000)
    spec = dsp.ZuSpectrum(cap)
    got = []
    spec.addCallBack2DAmp(lambda f, a: got.append((f, a)))
    spec.setValue2D(np.arange(1000) / 1000, np.column_stack([x, -x]))
    (f, a), = got
    f_ref, a_ref = amplitude(x[:n_used], n_used, 1000)
    np.testing.assert_allclose(a, a_ref, atol=1e-12)
    np.testing.assert_allclose(f, f_ref)
    assert spec.N == n_used and len(spec.data) == 1000
    f2, a2 = spec.getArrayTwoPower()
    np.testing.assert_allclose(a2, a_ref ** 2, atol=1e-12)


@pytest.mark.parametrize("call, error", [
    (lambda s: s.setValue2D(np.array([0.0, 0.001]), np.ones(8)), IndexError),
    (lambda s: s.setValue2DX(0, np.ones(8)), ZeroDivisionError),
    (lambda s: s.setValue2DX(0.001, [1.0, 2.0]), AttributeError),
    (lambda s: s.setValue2DX(0.001, np.array([])), ValueError),
])
def test_refused_input_leaves_spectrum_block_as_it_was(call, error):
    spec = dsp.ZuSpectrum()
    spec.addCallBack2DAmpA(lambda f, a: None)
    spec.setValue2DX(0.01, np.sin(np.arange(64)))
    before = dict(vars(spec))
    with pytest.raises(error):
        call(spec)
    assert all(vars(spec)[k] is before[k] for k in before)


def test_spectrum_before_any_input():
    spec = dsp.ZuSpectrum()
    spec.working()  # no consumers: nothing to do
    with pytest.raises(AttributeError):
        spec.getArrayTwoAmp()
    with pytest.raises(TypeError, match=r"ZuSpectrum\.__init__: N must be an integer"):
        dsp.ZuSpectrum("4096")


def wave_measures(x, fs):
    """The seven measures of the N samples, computed directly."""
    rising = np.flatnonzero((x[:-1] <= 0) & (x[1:] > 0))
    T = (rising[-1] - rising[0]) / (len(rising) - 1) / fs if len(rising) > 1 else 0
    rms = np.sqrt(np.mean(x ** 2))
    return [1 / T if T > 0 else 0, T, np.ptp(x), rms, np.std(x), np.mean(x), np.mean(x ** 4) / rms ** 4]


def test_wave_parameters_of_a_square_pattern():
    wp, log = dsp.ZuWavePar(), Log()
    for port in ["VSKurtosis", "VSMean", "VSStd", "VSRMS", "VSPP", "VST", "VSFre"]:
        getattr(wp, "addCallBack" + port)(log.port(port))
    x = np.tile([-1.0, 1, 1, 1], 25)
    wp.setValue2D(np.arange(100) / 1000, x)
    assert [n for n, _ in log.entries] == ["VSFre", "VST", "VSPP", "VSRMS", "VSStd", "VSMean", "VSKurtosis"]
    values = [p[0] for _, p in log.entries]
    expected = [250, 0.004, 2, 1, np.sqrt(0.75), 0.5, 1]
    assert values == pytest.approx(expected)
    assert wp.getArrayWavePar() == pytest.approx(expected + [0]) and wp.N == 100 and len(wp.data) == 100


@pytest.mark.parametrize("cap", [0, 1500, 3000.0])
def test_wave_parameters_of_the_generator_match_numpy(cap):
    gen, wp = dsp.ZuGenerator(0, 44100, 4096, 0.8, 440, 20), dsp.ZuWavePar(cap)
    gen.addCallBack2DX(wp.setValue2DX)
    gen.genData()
    n = cap or 4096
    assert wp.getArrayWavePar()[:7] == pytest.approx(wave_measures(gen.data[: int(n)], 44100), rel=1e-9)
    assert wp.getArrayWavePar()[0] == pytest.approx(440, rel=0.01)


def test_consumer_sees_previous_measures_and_failures_keep_them():
    wp = dsp.ZuWavePar()
    seen = []
    wp.addCallBackVSFre(lambda v: seen.append(list(wp.getArrayWavePar())))
    wp.setValue2DX(0.001, np.tile([-1.0, 1], 10))
    assert seen == [[0] * 8]
    before = list(wp.wavepar)
    state = dict(vars(wp))
    with pytest.raises(ValueError):
        wp.setValue2DX(0.001, np.array([]))  # no samples to measure
    assert wp.wavepar == before and all(vars(wp)[k] is state[k] for k in state)


SAMPLES = np.sin(2 * np.pi * 50 * np.arange(1024) / 1000) + 0.1


def delivered(block, ports, dx):
    log = Log()
    for port in ports:
        getattr(block, "addCallBack" + port)(log.port(port))
    block.setValue2DX(dx, SAMPLES)
    return log.entries


def test_an_interval_of_another_number_type_is_taken_as_python_takes_it():
    ports = ("VSFre", "VST", "VSRMS")
    assert_same(delivered(dsp.ZuWavePar(), ports, D("0.001")), delivered(dsp.ZuWavePar(), ports, 0.001))
