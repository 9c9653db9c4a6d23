"""Scaled spectrogram against SciPy's, and the waterfall as drawn into a
pyplot figure."""
import inspect

import matplotlib.pyplot as plt
import numpy as np
import pytest
from matplotlib.collections import PolyCollection
from scipy import signal

from zuvo import zuvoDSP as dsp

from .other_numbers import D, Idx, assert_same

Y = np.sin(2 * np.pi * 100 * np.arange(2048) / 1000) + 0.1


@pytest.mark.parametrize("m, scale", [
    (0, lambda s: s), (3, lambda s: s), (1, np.sqrt), (1.0, np.sqrt), (2, lambda s: 2 * np.log10(s)),
])
def test_spectgram_scales_scipys_spectrum(m, scale):
    ff, tt, sxx = dsp.spectgram(Y, 1000, m=m)
    f0, t0, s0 = signal.spectrogram(Y, 1000, nperseg=1024, noverlap=128, scaling="spectrum")
    assert ff.shape == (513,) and ff[-1] == 500 and sxx.shape == (513, 2)
    np.testing.assert_allclose(tt, [512 / 1000, (512 + 896) / 1000])
    np.testing.assert_allclose(sxx, scale(s0 * 1.2061), rtol=1e-12)


def test_spectgram_passes_segment_settings():
    ff, tt, sxx = dsp.spectgram(Y, 1000, 256, 64)
    assert len(ff) == 129 and len(tt) == (2048 - 64) // 192
    with pytest.raises(ValueError):
        dsp.spectgram(Y, 1000, 256, 300)


def layers():
    return [c for c in plt.gca().collections if isinstance(c, PolyCollection)]


def test_waterfall_draws_one_layer_per_column_back_to_front():
    plt.figure()
    f = np.linspace(0, 500, 51)
    t = np.array([0.5, 1.0, 2.5])
    amp = np.outer(np.linspace(0, 1.25, 51), [1, 0.5, 0.2])
    assert dsp.plotWaterfall(f, t, amp, fg="#ff0000") is None
    drawn = layers()
    assert len(drawn) == 3
    for layer in drawn:  # white fill, outline in the given colour
        np.testing.assert_array_equal(layer.get_facecolor(), [[1, 1, 1, 1]])
        np.testing.assert_array_equal(layer.get_edgecolor(), [[1, 0, 0, 1]])
    # the front layer (column 0) is drawn last, unshifted and from baseline 0
    front = drawn[-1].get_paths()[0].vertices
    assert front[:, 0].min() == pytest.approx(0) and front[:, 1].min() == pytest.approx(0)
    K = 2.5 / 1.25
    assert front[:, 1].max() == pytest.approx(K * 1.25 * 0.1)
    back = drawn[0].get_paths()[0].vertices
    assert back[:, 0].min() == pytest.approx(500 * 0.1 * 2 / 3)
    assert back[:, 1].max() == pytest.approx(K * 0.25 * 0.1 + 2.5 * 0.8 * 2 / 3)  # raised by 2/3 of 80 %
    ax = plt.gca()
    assert ax.get_xlabel() == "T: 0, 2.5     A: 0.0, 1.25"
    assert ax.get_xlim() == (0, 500) and ax.get_ylim() == (0, 2.5)
    assert ax.get_yticks().size == 0 and not any(s.get_visible() for s in ax.spines.values())


def test_waterfall_view_limits_and_default_ax():
    assert inspect.signature(dsp.plotWaterfall).parameters["ax"].default is dsp.plt is plt
    plt.figure()
    dsp.plotWaterfall(np.arange(10.0), np.array([1.0]), np.arange(10.0).reshape(10, 1), flow=100, fhigh=50)
    assert plt.gca().get_xlim() == (100, 50) and len(layers()) == 1


def test_waterfall_needs_the_pyplot_interface():
    fig, ax = plt.subplots()
    with pytest.raises(AttributeError):
        dsp.plotWaterfall(np.arange(3.0), np.arange(2.0), np.ones((3, 2)), ax)
    assert not ax.collections


@pytest.mark.parametrize("call, error, message", [
    (lambda y: dsp.spectgram(1.5, 1000), AttributeError, "spectgram: y must be an array of real samples, got 1.5"),
    (lambda y: dsp.spectgram([1.0] * 512, 1000), AttributeError,
     "spectgram: y must be an array of real samples, got [1.0, 1.0, 1.0,"),
    (lambda y: dsp.spectgram(y, "x"), TypeError, "spectgram: Fs must be a real number, got 'x'"),
    (lambda y: dsp.spectgram(y, 1000, np.zeros(3)), TypeError,
     "spectgram: nft must be an integer of at least 1, got array([0., 0., 0.])"),
    (lambda y: dsp.spectgram(y, 1000, 256.0), ValueError, "spectgram: nft must be an integer of at least 1, got 256.0"),
    (lambda y: dsp.spectgram(y, 1000, 0), ValueError, "spectgram: nft must be an integer of at least 1, got 0"),
    (lambda y: dsp.spectgram(y, 1000, 256, [1, "a"]), TypeError, "spectgram: ovl must be a real number, got [1, 'a']"),
    (lambda y: dsp.spectgram(y, 1000, 256, 8, np.zeros(3)), ValueError,
     "spectgram: m must be a single value, not an array of them, got array([0., 0., 0.])"),
    (lambda y: dsp.winFunction(1, 8.0), TypeError, "winFunction: N must be an integer, got 8.0"),
    (lambda y: dsp.winFunction(0, None), TypeError, "winFunction: N must be an integer, got None"),
    (lambda y: dsp.winFunction(np.zeros(3), 8), ValueError,
     "winFunction: winT must be a window type 0 to 5, got array([0., 0., 0.])"),
])
def test_spectrogram_refusals_name_the_parameter(call, error, message):
    with pytest.raises(error) as info:
        call(np.sin(np.arange(2048.0)))
    assert str(info.value).startswith(message)
    assert len(dsp.spectgram(np.ones(512), 1000, 256, "8")) == 3  # SciPy reads a text overlap


F10, T4, AMP = np.arange(10.0), np.arange(4.0), np.ones((10, 4))


@pytest.mark.parametrize("kw, error, message", [
    (dict(Amp=1.5), TypeError, "plotWaterfall: Amp must be a two-dimensional array of amplitudes, got 1.5"),
    (dict(Amp=np.ones(10)), IndexError, "plotWaterfall: Amp must be a two-dimensional array of amplitudes, got one of "
                                        "shape (10,)"),
    (dict(t=np.arange(64.0)), IndexError, "plotWaterfall: Amp must hold a column for each of the 64 times of t, got 4"),
    (dict(t=-0.0), TypeError, "plotWaterfall: t must be an array of times, got -0.0"),
    (dict(f=np.zeros(64)), ValueError, "plotWaterfall: f must hold one frequency for each of the 10 rows of Amp, got 64"),
    (dict(f=None), TypeError, "plotWaterfall: f must be an array of numbers, got None"),
    (dict(flow=np.zeros(3)), TypeError, "plotWaterfall: flow must be a real number, got array([0., 0., 0.])"),
    (dict(yDist="x"), TypeError, "plotWaterfall: yDist must be a real number, got 'x'"),
    (dict(bg="x"), ValueError, "plotWaterfall: bg must be a colour, such as '#0077dd', got 'x'"),
    (dict(fg=-0.0), TypeError, "plotWaterfall: fg must be a colour, such as '#0077dd', got -0.0"),
])
def test_waterfall_refusals_leave_the_axes_as_they_were(kw, error, message):
    fig, ax = plt.subplots()
    args = dict(f=F10, t=T4, Amp=AMP, ax=plt) | kw
    before = ax.get_xlim(), ax.get_ylim()
    with pytest.raises(error) as info:
        dsp.plotWaterfall(**args)
    assert str(info.value) == message
    assert (ax.get_xlim(), ax.get_ylim()) == before and not ax.collections


def drawn(**kw):
    """What plotWaterfall draws into a new figure: limits, label and layers."""
    plt.figure()
    dsp.plotWaterfall(np.linspace(0, 500, 51), np.array([0.5, 1.0, 2.5]),
                      np.outer(np.linspace(0, 1.25, 51), [1, 0.5, 0.2]), **kw)
    ax = plt.gca()
    return (ax.get_xlim(), ax.get_ylim(), ax.get_xlabel(), *(c.get_paths()[0].vertices for c in layers()))


OTHER_NUMBERS = [
    ("spectgram-Fs-Idx", lambda: dsp.spectgram(Y, Idx(1000), 256, 64), lambda: dsp.spectgram(Y, 1000, 256, 64)),
    ("spectgram-Fs-Decimal", lambda: dsp.spectgram(Y, D(1000), 256, 64), lambda: dsp.spectgram(Y, 1000.0, 256, 64)),
    ("plotWaterfall-flow-fhigh-Idx", lambda: drawn(flow=Idx(100), fhigh=Idx(400)), lambda: drawn(flow=100, fhigh=400)),
    ("plotWaterfall-distances-Decimal", lambda: drawn(xDist=D("0.25"), yDist=D("0.5"), zDist=D(2)),
     lambda: drawn(xDist=0.25, yDist=0.5, zDist=2.0)),
    ("plotWaterfall-distances-Idx", lambda: drawn(xDist=Idx(1), yDist=Idx(0), zDist=Idx(2)),
     lambda: drawn(xDist=1, yDist=0, zDist=2)),
]


@pytest.mark.parametrize("call, plain", [c[1:] for c in OTHER_NUMBERS], ids=[c[0] for c in OTHER_NUMBERS])
def test_numbers_of_other_types_are_taken_as_python_takes_them(call, plain):
    assert_same(call(), plain())
