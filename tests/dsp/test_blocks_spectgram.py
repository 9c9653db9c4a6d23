"""Spectrogram and distribution blocks against scipy.signal.spectrogram and
np.histogram."""
import numpy as np
import pytest
from scipy import signal

from zuvo import zuvoDSP as dsp

from .other_numbers import D, Idx, assert_same

FACTOR = 1.2061


@pytest.fixture
def chirp():
    t = np.arange(8000) / 8000
    return signal.chirp(t, 100, 1, 2000) + 0.01 * np.random.default_rng(2).normal(size=t.size)


def reference(x, fs, nfft=1024, olap=128, mt=0, mclip=140):
    f, t, s = signal.spectrogram(x, fs, nperseg=nfft, noverlap=olap, scaling="spectrum")
    s = s * FACTOR
    if mt == 1:
        s = np.sqrt(s)
    if mt == 2:
        s = 20 * np.log10(s)
        s = np.clip(s, s.max() - mclip, s.max())
    return t, f, s


def test_defaults():
    sg = dsp.ZuSpectgram()
    assert (sg.nfft, sg.olap, sg.mt, sg.mclip, sg.pre, sg.callBack) == (1024, 128, 0, 140, 0, [])
    with pytest.raises(AttributeError):
        sg.getArray3D()


@pytest.mark.parametrize("mt", [0, 1, 2, 3])
def test_generator_chain_matches_scipy(chirp, mt):
    gen = dsp.ZuGenerator(0, 8000, 8000, 1.0, 300)
    sg = dsp.ZuSpectgram(512, 256, mt, 60)
    got = []
    sg.addCallBack3D(lambda *p: got.append(p))
    gen.addCallBack2DX(sg.setValue2DX)
    gen.genData()
    sg.setValue2DX(1 / 8000, np.column_stack([chirp, chirp * 0]))  # first column only
    for (tt, ff, s), x in zip(got, [gen.data, chirp]):
        t_ref, f_ref, s_ref = reference(x, 8000, 512, 256, mt, 60)
        np.testing.assert_allclose(tt, t_ref)
        np.testing.assert_allclose(ff, f_ref)
        np.testing.assert_allclose(s, s_ref, rtol=1e-10, atol=1e-12)
    assert all(a is b for a, b in zip(sg.getArray3D(), got[-1]))


def test_setters_recompute_the_held_input(chirp):
    sg = dsp.ZuSpectgram()
    got = []
    sg.addCallBack3D(lambda *p: got.append(p))
    sg.setVSType(2)  # before any input: kept for the first one, nothing delivered
    assert sg.mt == 2 and got == []
    sg.setValue2DX(1 / 8000, chirp)
    sg.setVSPre(True)
    emphasised = chirp[1:] - 0.97 * chirp[:-1]
    np.testing.assert_allclose(got[-1][2], reference(emphasised, 8000, mt=2)[2], rtol=1e-10)
    sg.setPar(256, 64)
    assert len(got) == 2  # setPar only stores
    sg.setVSType(1)
    np.testing.assert_allclose(got[-1][2], reference(emphasised, 8000, 256, 64, mt=1)[2], rtol=1e-10)


@pytest.mark.filterwarnings("ignore:nperseg")
def test_refused_values_leave_spectrogram_as_it_was(chirp):
    sg = dsp.ZuSpectgram()
    sg.setValue2DX(1 / 8000, chirp)
    before = dict(vars(sg))
    with pytest.raises(ValueError):
        sg.setValue2DX(1 / 8000, chirp[:100])  # shorter than a segment with this overlap
    with pytest.raises(ZeroDivisionError):
        sg.setValue2DX(0, chirp)
    with pytest.raises(ValueError, match="ZuSpectgram.setPar: nfft"):
        sg.setPar(100.5, 10)
    assert all(vars(sg)[k] is before[k] for k in before) and vars(sg).keys() == before.keys()


# SciPy cuts a segment to a shorter signal's length, and the overlap must
# then be shorter still: the signal is at fault, refused by its name before
# anything is kept. One sample more than the overlap needs works.
@pytest.mark.filterwarnings("ignore:nperseg")
@pytest.mark.parametrize("pre, n", [(0, 128), (0, 0), (1, 129)])
def test_an_input_no_longer_than_the_overlap_is_refused_by_name(pre, n):
    sg = dsp.ZuSpectgram(pre=pre)
    sg.setValue2DX(0.001, np.ones(200))
    before = dict(vars(sg))
    with pytest.raises(ValueError) as info:
        sg.setValue2DX(0.001, np.ones(n))
    took = ", and one that the pre-emphasis takes" if pre else ""
    assert str(info.value) == (f"ZuSpectgram.setValue2DX: x must hold more than {128 + pre} samples (the overlap olap{took}; "
                               f"a signal shorter than nfft = 1024 is one segment of its own length), got {n}")
    assert vars(sg).keys() == before.keys() and all(vars(sg)[k] is before[k] for k in before)
    sg.setValue2DX(0.001, np.ones(129 + pre))
    assert sg.Sxx.shape == (65, 1)


@pytest.mark.filterwarnings("ignore:nperseg")
def test_pre_emphasis_that_leaves_the_held_input_too_short_is_refused():
    sg = dsp.ZuSpectgram()
    sg.setValue2DX(0.001, np.ones(129))
    before = dict(vars(sg))
    with pytest.raises(ValueError, match=r"^ZuSpectgram\.setVSPre: data must hold more than 129 samples .*, got 129$"):
        sg.setVSPre(1)
    assert vars(sg).keys() == before.keys() and all(vars(sg)[k] is before[k] for k in before)


@pytest.mark.parametrize("M, ylow, yhigh", [(100, 0, 0), (20.0, -0.5, 0.5), (2, 0, 0)])
def test_distribution_matches_numpy_histogram(M, ylow, yhigh):
    x = np.random.default_rng(3).normal(scale=0.4, size=5000)
    gen_like = np.column_stack([x, x])
    block = dsp.ZuPdfCdf(M, ylow, yhigh)
    order = []
    block.addCallBack2Dcdf(lambda b, c: order.append(("cdf", b, c)))
    block.addCallBack2Dpdf(lambda b, p: order.append(("pdf", b, p)))
    block.setValue2DX(0.5, gen_like)
    edges = np.linspace(ylow, yhigh, int(M)) if ylow != yhigh else np.linspace(x.min(), x.max(), int(M))
    counts, _ = np.histogram(x, bins=edges)
    assert [o[0] for o in order] == ["pdf", "cdf"]
    _, abin, pdf = order[0]
    np.testing.assert_allclose(abin, edges[:-1])
    np.testing.assert_allclose(pdf, counts / 5000)
    np.testing.assert_allclose(order[1][2], np.cumsum(counts / 5000))
    assert block.N == 5000 and all(a is b for a, b in zip(block.getPdfCdf(), (abin, pdf, order[1][2])))
    if ylow == yhigh:
        assert order[1][2][-1] == pytest.approx(1)


def test_distribution_refusals_keep_state():
    block = dsp.ZuPdfCdf()
    block.setValue2DX(1, np.arange(10.0))
    before = dict(vars(block))
    with pytest.raises(ValueError):
        block.setValue2DX(1, np.array([]))  # the range follows the data: no data, no range
    with pytest.raises(TypeError, match="ZuPdfCdf.setPar: ylow"):
        block.setPar(10, "low", 1)
    with pytest.raises(ValueError, match="ZuPdfCdf.setPar: M"):
        block.setPar(1, 0, 1)
    block.setPar(10.0, 1, -1)  # decreasing edges: refused by the histogram at the next input
    assert block.M == 10
    with pytest.raises(ValueError):
        block.setValue2DX(1, np.arange(5.0))
    assert all(vars(block)[k] is before[k] for k in before if k not in ("M", "ylow", "yhigh"))


# Before the first input a scale or pre-emphasis change is only kept: a value
# no later input can use must be refused there as well.
@pytest.mark.parametrize("method, args, error, message", [
    ("setPar", (256, 256), ValueError, "overlap must be less than nfft = 256, got 256"),
    ("setPar", (64, 4096.0), ValueError, "overlap must be less than nfft = 64, got 4096.0"),
    ("setVSType", (np.ones(3),), TypeError, "mt must be one value to compare with 1 and 2, got array([1., 1., 1.])"),
    ("setVSPre", (np.zeros(2),), TypeError, "v must be one value to compare with 1, got array([0., 0.])"),
])
def test_refused_spectrogram_setting_keeps_the_block_and_the_next_input_works(chirp, method, args, error, message):
    sg = dsp.ZuSpectgram(256, 64)
    got = []
    sg.addCallBack3D(lambda *p: got.append(p))
    before = dict(vars(sg))
    with pytest.raises(error) as info:
        getattr(sg, method)(*args)
    assert str(info.value) == f"ZuSpectgram.{method}: {message}"
    assert vars(sg).keys() == before.keys() and all(vars(sg)[k] is before[k] for k in before)
    sg.setValue2DX(1 / 8000, chirp)
    np.testing.assert_allclose(got[-1][2], reference(chirp, 8000, 256, 64)[2], rtol=1e-10)


# (arguments of setPar, error, message after "ZuPdfCdf.setPar: "; None where
# numpy words its MemoryError itself)
@pytest.mark.parametrize("args, error, message", [
    ((2**62, 0, 0), ValueError, "M must be a length an array can have, got 4611686018427387904"),
    ((10**15, 0, 0), MemoryError, None),
    ((10, float("nan"), 1), ValueError, "ylow must be finite, got nan"),
    ((10, 0, float("inf")), ValueError, "yhigh must be finite, got inf"),
    ((10, -1e308, 1e308), ValueError,
     "ylow and yhigh must lie less than the largest float apart, got -1e+308 and 1e+308"),
    ((10, np.arange(3.0), 1), TypeError, "ylow must be a real number, got array([0., 1., 2.])"),
])
def test_refused_distribution_setting_keeps_the_block_and_the_next_input_works(args, error, message):
    block = dsp.ZuPdfCdf(5, -1, 1)
    block.setValue2DX(1, np.linspace(-1, 1, 9))
    before = dict(vars(block))
    with pytest.raises(error) as info:
        block.setPar(*args)
    if message is not None:
        assert str(info.value) == "ZuPdfCdf.setPar: " + message
    assert vars(block).keys() == before.keys() and all(vars(block)[k] is before[k] for k in before)
    block.setValue2DX(1, np.linspace(-1, 1, 9))
    np.testing.assert_allclose(block.mPdf, [2 / 9, 2 / 9, 2 / 9, 3 / 9])
    assert block.mPdf is not before["mPdf"]


def test_distribution_edge_beyond_numpy_integers_spaces_as_its_float():
    block = dsp.ZuPdfCdf(3, 0, 2**64)
    block.setValue2DX(1, np.array([1.0, 2.0**63 + 2.0**60]))
    np.testing.assert_array_equal(block.abin, [0, 2.0**63])
    np.testing.assert_array_equal(block.mPdf, [0.5, 0.5])


SAMPLES = np.sin(2 * np.pi * 50 * np.arange(2048) / 1000) + 0.1


def spectrogram(block, dx):
    got = []
    block.addCallBack3D(lambda *payload: got.append(payload))
    block.setValue2DX(dx, SAMPLES)
    return got


def distribution(block):
    block.setValue2DX(0.001, SAMPLES)
    return block.getPdfCdf()


OTHER_NUMBERS = [
    ("ZuSpectgram-mclip-Idx", lambda: spectrogram(dsp.ZuSpectgram(256, 64, mt=2, mclip=Idx(30)), 0.001),
     lambda: spectrogram(dsp.ZuSpectgram(256, 64, mt=2, mclip=30), 0.001)),
    ("ZuSpectgram-dx-Decimal", lambda: spectrogram(dsp.ZuSpectgram(256, 64), D("0.001")),
     lambda: spectrogram(dsp.ZuSpectgram(256, 64), 0.001)),
    ("ZuPdfCdf-edges", lambda: distribution(dsp.ZuPdfCdf(20, Idx(-1), D("1.5"))),
     lambda: distribution(dsp.ZuPdfCdf(20, -1, 1.5))),
    ("ZuPdfCdf-setPar", lambda: distribution((lambda b: (b.setPar(20, D("-1.5"), Idx(1)), b)[1])(dsp.ZuPdfCdf())),
     lambda: distribution((lambda b: (b.setPar(20, -1.5, 1), b)[1])(dsp.ZuPdfCdf()))),
]


@pytest.mark.parametrize("call, plain", [c[1:] for c in OTHER_NUMBERS], ids=[c[0] for c in OTHER_NUMBERS])
def test_numbers_of_other_types_are_taken_as_python_takes_them(call, plain):
    assert_same(call(), plain())
