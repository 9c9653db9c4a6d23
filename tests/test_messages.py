"""Every refused argument reads the same, whatever refuses it: a signal
function, a block's setter or a Tk control, for each kind of argument:
`Owner.method: name must be ..., got ...`."""
import numpy as np
import pytest

import zuvo.zuvoCodeGenerator as mCode
import zuvo.zuvoControlls as zu
import zuvo.zuvoDSP as dsp

CASES = [
    # kind, call, error type, message
    ("number", lambda w: dsp.CFTPoint(100, 4, [1, 2, 3, 4], "a"), TypeError,
     "CFTPoint: f must be a real number, got 'a'"),
    ("number", lambda w: dsp.ZuGenerator().setVSAmp("a"), TypeError,
     "ZuGenerator.setVSAmp: v must be a real number, got 'a'"),
    ("number", lambda w: zu.ZuHScale(w, 0, 0, 100, 40).setValueSingle("x"), ValueError,
     "ZuHScale.setValueSingle: v must be a number, got 'x'"),
    ("integer", lambda w: zu.rgb(1.5, 2, 3), TypeError, "rgb: r must be an integer, got 1.5"),
    ("integer", lambda w: dsp.ZuSpectrum(N="x"), TypeError, "ZuSpectrum.__init__: N must be an integer, got 'x'"),
    ("integer", lambda w: zu.getGradientColor("#000000", "#ffffff", 2.5), TypeError,
     "getGradientColor: N must be an integer, got 2.5"),
    ("whole count", lambda w: dsp.ZuGenerator().setVSLen(4.5), ValueError,
     "ZuGenerator.setVSLen: v must be a whole number, got 4.5"),
    ("whole count", lambda w: dsp.noiseGenerator(44100, 10.5, 1), ValueError,
     "noiseGenerator: N must be a whole number, got 10.5"),
    ("samples", lambda w: dsp.DFT(2, "ab"), TypeError, "DFT: x must be an array of real samples, got 'ab'"),
    ("samples", lambda w: dsp.ZuCorr(3).setValue3D_XY(1, np.ones(3), np.ones(2)), ValueError,
     "ZuCorr.setValue3D_XY: both signals must hold at least 3 samples, got 3 and 2"),
    ("samples", lambda w: zu.ZuPlot(w, 0, 0, 400, 300).setValue2D([1, 2], [1]), ValueError,
     "ZuPlot.setValue2D: t and x must be of equal length, got 2 and 1"),
    # The wavelet drivers check the bands under their own names.
    ("samples", lambda w: dsp.ILWT(1, float("nan"), 2), TypeError, "ILWT: d must be an array of real samples, got nan"),
    ("samples", lambda w: dsp.ILWT(2, np.ones(4), np.ones(2)), IndexError,
     "ILWT: a must hold at least 3 samples, got 2"),
    ("samples", lambda w: dsp.LWT(1, [1.0, 2.0]), IndexError, "LWT: x must hold at least 4 samples, got 2"),
    ("overlap", lambda w: dsp.spectgram(np.ones(2048), 1000, 64), ValueError,
     "spectgram: ovl must be less than nft = 64, got 128"),
    ("overlap", lambda w: dsp.spectgram(np.ones(100), 1000), ValueError,
     "spectgram: ovl must be less than the segment length, nft cut to the 100 samples of y, got 128"),
    ("colour map", lambda w: zu.ZuColorBar(w, 0, 0, 20, 100, "#336699"), KeyError,
     "ZuColorBar.__init__: cc must be the name of a matplotlib colour map such as 'viridis', got '#336699'"),
    ("rate", lambda w: dsp.iirBandFilter(-1, 10, 20, np.ones(64)), ValueError,
     "iirBandFilter: Fs must be above 0, got -1"),
    ("rate", lambda w: dsp.ZuGenerator().setVSFs(0), ValueError, "ZuGenerator.setVSFs: v must not be 0, got 0"),
    ("interval", lambda w: dsp.ZUVOTimer(-5).setValueSingle(0), ValueError,
     "ZUVOTimer.setValueSingle: msec must not be negative, got -5"),
    ("colour", lambda w: zu.hex2rgb("#12"), ValueError,
     "hex2rgb: rgb must be a colour text like '#003355', got '#12'"),
    ("colour", lambda w: zu.ZuPlot(w, 0, 0, 400, 300, cb1="nocolour"), ValueError,
     "ZuPlot.__init__: cb1 must be a colour text like '#003355', got 'nocolour'"),
    ("item text", lambda w: zu.ZuComboBox(w, 0, 0, 100, 30).updateItems(5), TypeError,
     "ZuComboBox.updateItems: txt must be a comma-separated text, got 5"),
    ("item index", lambda w: zu.ZuComboBox(w, 0, 0, 100, 30).setValueSingle(9), ValueError,
     "ZuComboBox.setValueSingle: v must be the index of one of the 4 items (0 to 3), got 9"),
    ("text", lambda w: mCode.getTkMain(1, 120, 40, "#ddeeee"), TypeError, "getTkMain: title must be a text, got 1"),
    ("text or number", lambda w: zu.isNumber(np.zeros(2)), TypeError,
     "isNumber: txt must be a text or a number, got array([0., 0.])"),
    ("text or number", lambda w: dsp.isNumber(None), TypeError, "isNumber: txt must be a text or a number, got None"),
    ("number", lambda w: zu.ZuStem(w, 0, 0, 400, 300).setBorder([1, 2], 40), TypeError,
     "ZuStem.setBorder: w must be a real number, got [1, 2]"),
]


@pytest.mark.parametrize("kind, call, error, message", CASES, ids=[f"{c[0]}-{c[3].split(':')[0]}" for c in CASES])
def test_one_message_form(tk_win, kind, call, error, message):
    with pytest.raises(error) as info:
        call(tk_win)
    assert str(info.value) == message


# Functions that hand a signal on to numpy or SciPy as it was given: text
# is refused in the class the computation raises for it, None and objects
# that are no numbers (numpy would read None as NaN) as TypeError.
SIGNAL_TAKERS = [
    ("rfftBandFilter", lambda x: dsp.rfftBandFilter(1000, 10, 100, x), "x", ValueError),
    ("fftBandFilter", lambda x: dsp.fftBandFilter(1000, 10, 100, x), "x", ValueError),
    ("iirBandFilter", lambda x: dsp.iirBandFilter(1000, 10, 100, x), "x", NotImplementedError),
    ("firBandFilter", lambda x: dsp.firBandFilter(1000, 10, 100, x), "x", NotImplementedError),
    ("Kurtosis", dsp.Kurtosis, "x", TypeError),
    ("findIMF", dsp.findIMF, "x", TypeError),
    ("spectgram", lambda x: dsp.spectgram(x, 1000, 32, 8), "y", TypeError),
    # The blocks' signal inputs, before the block keeps anything.
    ("ZuSpectrum.setValue2DX", lambda x: dsp.ZuSpectrum().setValue2DX(0.001, x), "x", TypeError),
    ("ZuWavePar.setValue2D", lambda x: dsp.ZuWavePar().setValue2D(np.arange(64.0), x), "x", TypeError),
    ("ZuPdfCdf.setValue2DX", lambda x: dsp.ZuPdfCdf().setValue2DX(0.001, x), "x", TypeError),
    ("ZuSpectgram.setValue2DX", lambda x: dsp.ZuSpectgram().setValue2DX(0.001, x), "x", TypeError),
    ("ZuCorr.setValue3D_XY", lambda x: dsp.ZuCorr(3).setValue3D_XY(0.001, np.ones(64), x), "y", TypeError),
]


@pytest.mark.parametrize("name, call, param, text_error", SIGNAL_TAKERS, ids=[c[0] for c in SIGNAL_TAKERS])
def test_a_signal_of_no_numbers_is_refused_by_name(name, call, param, text_error):
    for bad, error in ((np.array(["a"] * 64), text_error), (np.array([None] * 64), TypeError),
                       (np.array([1.0] * 63 + [None]), TypeError), (None, TypeError)):
        with pytest.raises(error) as info:
            call(bad)
        assert str(info.value).startswith(f"{name}: {param} must be an array of numbers, got {repr(bad)[:8]}")


def test_an_array_of_objects_that_are_numbers_is_a_signal():
    x = np.sin(np.arange(64.0) / 3)
    np.testing.assert_allclose(dsp.rfftBandFilter(1000, 10, 100, x.astype(object)), dsp.rfftBandFilter(1000, 10, 100, x))
