"""A sound device made of two files, so that tests run sound through the real
audio stack (PortAudio on ALSA) on a machine without a sound card.

ALSA's default device is set in a .asoundrc of a home folder made for the
test: playback is written to `playback.raw`, capture is read from
`capture.raw`, both raw samples in the stream's own format (16-bit here), on
ALSA's null device, which keeps no time: a stream runs as fast as it is fed
or read. PortAudio reads the ALSA configuration once per process, when it
starts (sounddevice starts it on import), so code that uses the device runs
in a child process whose HOME is that folder: `run_child`.
"""
import json
import os
import subprocess
import sys
import textwrap
from pathlib import Path

import numpy as np

ROOT = Path(__file__).resolve().parents[2]

ASOUNDRC = """\
pcm.!default {{
    type asym
    playback.pcm "zuvo_playback"
    capture.pcm "zuvo_capture"
}}
pcm.zuvo_playback {{
    type file
    slave.pcm "null"
    file "{playback}"
    format "raw"
}}
pcm.zuvo_capture {{
    type file
    slave.pcm "null"
    file "/dev/null"
    infile "{capture}"
    format "raw"
}}
"""


def make_home(folder, capture=None):
    """A home folder whose ALSA default device plays into `playback.raw` and
    records from `capture.raw` (the int16 samples `capture`, else silence)."""
    home = Path(folder)
    home.mkdir(parents=True, exist_ok=True)
    samples = np.zeros(1 << 16, np.int16) if capture is None else np.asarray(capture, np.int16)
    samples.astype("<i2").tofile(home / "capture.raw")
    (home / "playback.raw").write_bytes(b"")
    (home / ".asoundrc").write_text(ASOUNDRC.format(playback=home / "playback.raw", capture=home / "capture.raw"))
    return home


def played(where):
    """The int16 samples written to the playback file (of the home folder
    `where`, or the file `where`), without the silence PortAudio pads a
    stream with before and after its samples."""
    where = Path(where)
    data = np.fromfile(where / "playback.raw" if where.is_dir() else where, dtype="<i2")
    sound = np.flatnonzero(data)
    return data[sound[0]:sound[-1] + 1] if len(sound) else data[:0]


def run_child(home, code, timeout=60):
    """Runs `code` in a fresh interpreter with HOME=home (cwd: the checkout)
    and returns what it printed last, read as JSON. The child finds `home`
    as HOME and may leave arrays there."""
    env = dict(os.environ, HOME=str(home), PYTHONPATH=str(ROOT))
    proc = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], cwd=ROOT, env=env, capture_output=True,
                          text=True, timeout=timeout)
    if proc.returncode != 0:
        raise AssertionError(f"child failed ({proc.returncode}):\n{proc.stderr[-4000:]}")
    lines = proc.stdout.strip().splitlines()
    return json.loads(lines[-1]) if lines else None
