"""The player module's sample conversions on three minutes of 44.1 kHz sound,
against the numpy lines a user would write for them: `play`'s scaling to
16-bit sound (the signal times 32767 over its peak, truncated) and
`readWavFile`'s scaling of 16-bit and 32-bit WAV samples to full scale 1.

Only the conversion is timed: `play` hands its samples to a stand-in for the
sound library, and `readWavFile` gets its samples from a stand-in for
SciPy's reader (the file read is the same for both sides)."""
import numpy as np

import zuvo.zuvoSimpleAudio as ply
from bench.timing import compare, header, in_processes, line

RATE = 44100
FRAMES = 3 * 60 * RATE
ROUNDS = 31


class Sink:
    """The sound library, keeping what it was given."""

    def play(self, x, fs):
        self.last = x

    def wait(self):
        pass


class Reader:
    """SciPy's WAV reader, answering with samples already in memory."""

    def __init__(self, data):
        self.data = data

    def read(self, name):
        return RATE, self.data


def run():
    # numpy's side runs at two speeds, 24 or 37 ms for a 127 MB result, in
    # stretches of a few rounds to a whole row: each row takes at least
    # ROUNDS rounds, and its ratio pools three processes.
    if in_processes(__name__, 3):
        return
    rng = np.random.default_rng(3)
    t = np.arange(FRAMES) / RATE
    signal = 0.4 * np.sin(2 * np.pi * 440 * t) + 0.05 * rng.standard_normal(FRAMES)
    saved = ply.sd, ply.wavfile
    sink = Sink()
    ply.sd = sink
    try:
        header("sample conversions, 3 minutes at 44.1 kHz (conversion only)")
        for name, x in (("float64", signal), ("float32", signal.astype(np.float32))):
            def ours(x=x):
                ply.play(1, RATE, x, 0)
                return sink.last

            line(f"play, {name} mono vs numpy", FRAMES,
                 compare(ours, lambda x=x: (x * 32767 / np.max(np.abs(x))).astype(np.int16), tol=0,
                         min_rounds=ROUNDS))
        stereo16 = (np.stack([signal, -signal], 1) * 32767).astype(np.int16)
        stereo32 = stereo16.astype(np.int32) * 65536 + 12345
        for name, data, by in (("int16", stereo16, 32768), ("int32", stereo32, 2147483647)):
            reader = Reader(data)

            def ours(reader=reader):
                ply.wavfile = reader
                return ply.readWavFile("track.wav")[3]

            line(f"readWavFile, {name} stereo vs numpy", FRAMES, compare(ours, lambda data=data, by=by: data / by,
                                                                         tol=0, min_rounds=ROUNDS))
    finally:
        ply.sd, ply.wavfile = saved


if __name__ == "__main__":
    run()
