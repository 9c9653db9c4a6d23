"""The system tester example (examples/tester.py), used the way a person
would: press each excitation button and watch the three plots follow."""
import importlib.util
from pathlib import Path

import numpy as np
import pytest

from tests.helpers import click, pump

EXAMPLE = Path(__file__).resolve().parent.parent / "examples" / "tester.py"


@pytest.fixture(scope="module")
def example():
    spec = importlib.util.spec_from_file_location("tester_example", EXAMPLE)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


@pytest.fixture
def app(example, tk_win):
    app = example.build(tk_win)
    pump(tk_win, 50)
    return app


def shown(plot):
    return plot.ccc.get_data()


def test_first_test_is_shown_before_anything_is_touched(app):
    tester = app.tester
    assert [b.cget("text") for b in app.buttons.ax] == ["Impulse", "Step", "Chirp", "Noise"]
    t, x = shown(app.excitation)
    np.testing.assert_allclose(t, np.arange(4096) / tester.Fs)
    np.testing.assert_array_equal(x, tester.F)
    np.testing.assert_array_equal(shown(app.response)[1], tester.yout[:, 0])


@pytest.mark.parametrize("index", [0, 1, 3, 2])
def test_each_button_runs_its_excitation(app, index, monkeypatch):
    tester = app.tester
    # New data may move the same line (and a button may show the data shown
    # before): each plot must have drawn.
    plots, drawn = (app.excitation, app.response, app.spectrum), []
    for plot in plots:
        monkeypatch.setattr(plot.chart, "draw", lambda plot=plot, real=plot.chart.draw: (drawn.append(plot), real()))
    click(app.buttons.ax[index])
    pump(app.win)
    assert tester.mt == index
    assert all(plot in drawn for plot in plots)
    _, x = shown(app.excitation)
    np.testing.assert_array_equal(x, tester.F)
    if index == 0:
        assert x[0] == 1 and not x[1:].any()
    elif index == 1:
        assert (x == 1).all()
    _, y = shown(app.response)
    np.testing.assert_array_equal(y, tester.yout[:, 0])
    # the spectrum is the one of the response just shown
    f, amp = shown(app.spectrum)
    want_f, want_amp = app.spectrumBlock.getArrayTwoAmp()
    np.testing.assert_array_equal(amp, want_amp)
    if index == 0:
        # an impulse response's spectrum peaks at one of the model's resonances
        peak = f[np.argmax(amp)]
        assert tester.minF <= peak + f[1] and peak <= tester.maxF + f[1]


def test_resizing_moves_the_buttons(app):
    app.resizer.resize(2 * app.resizer.wOld, app.resizer.hOld)
    pump(app.win)
    assert app.buttons.ax[1].winfo_x() == 2 * (140 + 140)
