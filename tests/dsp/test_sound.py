"""Sound output through a fake sound library in the module's globals, and
WAV files written by SciPy."""
import re

import numpy as np
import pytest
from scipy.io import wavfile

from zuvo import zuvoDSP as dsp

from .isolated import outcomes


class FakeSound:
    def __init__(self):
        self.played, self.waits = [], 0

    def play(self, audio, fs):
        self.played.append((audio, fs))

    def wait(self):
        self.waits += 1


@pytest.fixture
def sd(monkeypatch):
    fake = FakeSound()
    monkeypatch.setattr(dsp, "sd", fake)
    return fake


@pytest.mark.parametrize("x, want", [
    (np.array([0.5, -1.0, 0.25]), [16383, -32767, 8191]),
    (np.array([-0.5, 1.0]), [-16383, 32767]),
    ([1, -4, 2], [8191, -32767, 16383]),
    (np.array([1000, -2000], dtype=np.int16), [16383, -32767]),  # no overflow in int16
    (np.zeros(4), [0, 0, 0, 0]),  # silence plays as silence, not as NaN
    (np.array([[0.5, -0.25], [1.0, 0.0]]), [[16383, -8191], [32767, 0]]),  # frames by channels
])
def test_plays_scaled_16_bit_samples(sd, x, want):
    with np.errstate(all="raise"):
        assert dsp.playSound(1, 8000, x, 0) == 0
    (audio, fs), = sd.played
    assert fs == 8000 and audio.dtype == np.int16
    np.testing.assert_array_equal(audio, want)
    assert sd.waits == 0


@pytest.mark.parametrize("v, waits", [(1, 1), (1.0, 1), (True, 1), (0, 0), (2, 0)])
def test_waits_only_when_asked(sd, v, waits):
    dsp.playSound(2, 44100, np.ones(3), v)
    assert sd.waits == waits


# v is compared with 1 before anything plays: an array of several values,
# or of none, cannot say whether to wait.
@pytest.mark.parametrize("v, shown", [(np.array([1.0, 2.0]), "array([1., 2.])"),
                                      (np.array([]), "array([], dtype=float64)")])
def test_an_array_for_v_is_refused_before_anything_plays(sd, v, shown):
    with pytest.raises(ValueError) as info:
        dsp.playSound(1, 8000, np.ones(3), v)
    assert isinstance(info.value, TypeError)
    assert str(info.value) == f"playSound: v must be a single value, not an array of them, got {shown}"
    assert sd.played == [] and sd.waits == 0


def test_channel_count_takes_no_part(sd):
    x = np.random.default_rng(0).normal(size=100)
    dsp.playSound(1, 8000, x, 0)
    dsp.playSound(2, 8000, x, 0)
    np.testing.assert_array_equal(sd.played[0][0], sd.played[1][0])


@pytest.mark.parametrize("x, error, words", [
    (np.array([]), ValueError, "playSound: x must hold at least one sample"),
    ("beep", TypeError, "playSound: x"),
    (np.array([1j, 2]), TypeError, "playSound: x"),
])
def test_refuses_what_it_cannot_play(sd, x, error, words):
    with pytest.raises(error, match=words):
        dsp.playSound(1, 8000, x, 0)
    assert sd.played == []


@pytest.mark.parametrize("data", [
    np.array([0, 1000, -32768, 32767], dtype=np.int16),
    np.arange(20, dtype=np.int16).reshape(10, 2),
    np.arange(40, dtype=np.int16).reshape(10, 4),
    np.linspace(-1, 1, 7).astype(np.float32),
])
def test_reads_wav_files_written_by_scipy(tmp_path, data):
    name = str(tmp_path / "x.wav")
    wavfile.write(name, 22050, data)
    fs, n, ch, got = dsp.readWavFile(name)
    assert (fs, n, ch) == (22050, len(data), 1 if data.ndim == 1 else 2)
    assert got.dtype == data.dtype
    np.testing.assert_array_equal(got, data)


def test_reading_a_missing_or_foreign_file_fails(tmp_path):
    with pytest.raises(FileNotFoundError):
        dsp.readWavFile(str(tmp_path / "none.wav"))
    (tmp_path / "t.wav").write_text("not a wave")
    with pytest.raises(ValueError):
        dsp.readWavFile(str(tmp_path / "t.wav"))


# SciPy's reader takes an integer as a file descriptor and closes it (1 is
# the process's stdout), so only paths and open files reach it.
WAV_NAMES = {
    "dsp.readWavFile(1)": "TypeError readWavFile: name must be a path or a file object, got 1$",
    "dsp.readWavFile(0)": "TypeError readWavFile: name must be a path or a file object, got 0$",
    "dsp.readWavFile(np.int64(2))": "TypeError readWavFile: name must be a path or a file object, got np.int64",
    "dsp.readWavFile(True)": "TypeError readWavFile: name must be a path or a file object, got True$",
    "dsp.readWavFile(None)": "TypeError readWavFile: name must be a path or a file object, got None$",
    "dsp.readWavFile(2.5)": "TypeError readWavFile: name must be a path or a file object, got 2.5$",
}


@pytest.mark.parametrize("call", WAV_NAMES)
def test_wav_reader_refuses_what_is_no_file(call):
    said = outcomes(tuple(WAV_NAMES))[call]
    assert re.match(WAV_NAMES[call], said), said


def test_wav_reader_takes_paths_and_open_files(tmp_path):
    name = tmp_path / "x.wav"
    wavfile.write(str(name), 8000, np.arange(5, dtype=np.int16))
    with open(name, "rb") as f:
        for given in (name, bytes(name), f):
            fs, n, ch, data = dsp.readWavFile(given)
            assert (fs, n, ch, list(data)) == (8000, 5, 1, [0, 1, 2, 3, 4])
