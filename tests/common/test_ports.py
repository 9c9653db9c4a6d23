"""Delivery to consumer lists: a consumer that cannot be called is named with
its producer and port; what a consumer raises travels on unchanged."""
import numpy as np
import pytest

import zuvo.zuvoControlls as zu
import zuvo.zuvoDSP as dsp

HINT = "not a function (pass the port itself, such as gen.setVSFre, without parentheses)"


@pytest.mark.parametrize("make, port, fire, index, shown", [
    (dsp.ZuGenerator, "addCallBack2D", lambda g: g.genData(), 2, "None"),
    (dsp.ZuSpectrum, "addCallBack2DAmpA", lambda s: s.setValue2DX(1 / 1000, np.sin(np.arange(256.0))), 2, "5"),
    (dsp.ZuWavePar, "addCallBackVSFre", lambda w: w.setValue2DX(1 / 1000, np.sin(np.arange(256.0))), 2, "None"),
])
def test_a_consumer_that_cannot_be_called_names_the_wiring(make, port, fire, index, shown):
    block, got = make(), []
    getattr(block, port)(lambda *a: got.append(a))
    getattr(block, port)(None if shown == "None" else 5)
    with pytest.raises(TypeError) as err:
        fire(block)
    assert str(err.value) == f"{type(block).__name__}: consumer {index} of {port} is {shown}, {HINT}"
    assert len(got) == 1  # the consumers before it were served


def test_a_control_names_the_mis_wiring_when_it_delivers(tk_win):
    scale = zu.ZuHScale(tk_win, 10, 10, 200, 50)
    gen = dsp.ZuGenerator()
    scale.addCallBackSingle(gen.setVSFre(100))   # the call's result, None, instead of the port
    with pytest.raises(TypeError) as err:
        scale.setInner(None)
    assert str(err.value) == f"ZuHScale: consumer 1 of addCallBackSingle is None, {HINT}"


def test_what_a_consumer_raises_travels_unchanged():
    gen = dsp.ZuGenerator()

    def broken(t, x):
        raise KeyError("inside the consumer")

    gen.addCallBack2D(broken)
    with pytest.raises(KeyError, match="inside the consumer"):
        gen.genData()
