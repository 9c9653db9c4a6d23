"""Every refused argument reads the same, whatever refuses it: a signal
function, a block's setter or a Tk control, for each kind of argument:
`Owner.method: name must be ..., got ...`."""
import numpy as np
import pytest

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
]


@pytest.mark.parametrize("kind, call, error, message", CASES, ids=[f"{c[0]}-{c[3].split(':')[0]}" for c in CASES])
def test_one_message_form(tk_win, kind, call, error, message):
    with pytest.raises(error) as info:
        call(tk_win)
    assert str(info.value) == message
