"""The player instrument (examples/player.py), used the way a person would:
open a file, press Play and Stop. Sound output is a stand-in in the player
module's globals."""
import importlib.util
from pathlib import Path
from types import SimpleNamespace

import numpy as np
import pytest
from scipy.io import wavfile

import zuvo.zuvoSimpleAudio as ply
from tests.helpers import click, update_until

EXAMPLE = Path(__file__).resolve().parent.parent / "examples" / "player.py"


@pytest.fixture(scope="module")
def example():
    spec = importlib.util.spec_from_file_location("player_example", EXAMPLE)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


@pytest.fixture
def sound(monkeypatch):
    s = SimpleNamespace(played=[], stops=0)

    def play(ch, fs, x, v):
        s.played.append((fs, x))
        return s

    s.stop = lambda: setattr(s, "stops", s.stops + 1)
    monkeypatch.setattr(ply, "play", play)
    return s


@pytest.fixture
def app(example, tk_win, sound):
    app = example.build(tk_win)
    tk_win.update()
    yield app
    if app.player.st == 1:
        app.player.setValueSingle(1)


@pytest.fixture
def tone(tmp_path):
    rate = 8000
    # Twenty seconds: the run must still go on when a busy machine has taken
    # seconds over the first pictures.
    x = (10000 * np.sin(2 * np.pi * 1000 * np.arange(20 * rate) / rate)).astype(np.int16)
    path = tmp_path / "tone.wav"
    wavfile.write(path, rate, x)
    return str(path), x / 32768


def test_play_shows_each_block_and_its_spectrum_and_stop_ends_the_sound(app, sound, tone):
    path, signal = tone
    app.player.setValueString(path)
    # New data may move the same line: its points tell what is drawn.
    def points(plot):
        return None if plot.ccc is None else plot.ccc.get_ydata().copy()

    def redrawn(plot, before):
        return plot.ccc is not None and (before is None or not np.array_equal(plot.ccc.get_ydata(), before))

    wave, spectrum = points(app.wave), points(app.spectrum)
    click(app.play.ax)
    assert app.player.st == 1 and len(sound.played) == 1 and sound.played[0][1] is app.player.dataPlay
    assert update_until(app.win, lambda: redrawn(app.wave, wave) and redrawn(app.spectrum, spectrum), 60)

    t, x = app.wave.ccc.get_data()
    block = app.player.sum - 1  # the block the last tick delivered: 200 ms, 1600 samples
    np.testing.assert_array_equal(x, signal[block * 1600:(block + 1) * 1600])
    np.testing.assert_allclose(t, np.arange(1600) / 8000)
    f, amp = app.spectrum.ccc.get_data()
    assert f[np.argmax(amp)] == pytest.approx(1000, abs=8000 / 1600)

    click(app.stop.ax)
    assert (app.player.st, sound.stops) == (0, 1)


def test_open_loads_the_chosen_file_and_names_it(app, sound, tone, monkeypatch):
    path, signal = tone
    monkeypatch.setattr(ply, "filedialog", SimpleNamespace(askopenfilename=lambda **options: path))
    click(app.open.ax)
    assert app.player.FsPlay == 8000
    np.testing.assert_array_equal(app.player.dataPlay, signal)
    assert update_until(app.win, lambda: app.name.ax.cget("text") == path, 60)
