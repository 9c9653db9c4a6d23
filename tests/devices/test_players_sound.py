"""Sound through the real audio stack: `play` and a whole run of the sound-file
player on PortAudio and ALSA, into the file device of tests/devices/alsa_files
(each test in a child process, as PortAudio reads ALSA's configuration once
per process)."""
import numpy as np
import pytest
from scipy.io import wavfile

from tests.devices.alsa_files import make_home, played, run_child


def scaled(x):
    """What a user would write for 16-bit output, computed in x's own type."""
    return (x * 32767 / np.max(np.abs(x))).astype(np.int16)


def test_play_writes_the_samples_scaled_to_16_bits(tmp_path):
    home = make_home(tmp_path)
    t = np.arange(3000)
    np.save(home / "mono.npy", 0.3 * np.sin(0.013 * t) + 0.05)  # no zero at either end
    np.save(home / "stereo.npy", np.stack([np.cos(0.02 * t), -4 * np.sin(0.007 * t) - 0.5], 1).astype(np.float32))
    ramp = (np.arange(1, 2001) % 500 + 1).astype(np.int16)
    np.save(home / "ramp.npy", ramp)
    out = run_child(home, """
        import json, os, shutil
        import numpy as np
        import sounddevice as sd
        import zuvo.zuvoSimpleAudio as ply
        home = os.environ["HOME"]
        def keep(name):
            shutil.copy(home + "/playback.raw", home + "/" + name)
        # The device itself, straight from sounddevice: ALSA's default output.
        sd.play(np.load(home + "/ramp.npy"), 8000)
        sd.wait()
        keep("ramp.raw")
        returned = ply.play(5, 8000, np.load(home + "/mono.npy"), 1)
        keep("mono.raw")
        ply.play(1, 11025, np.load(home + "/stereo.npy"), 1)
        keep("stereo.raw")
        ply.play(1, 8000, np.zeros(2000), 1)
        keep("zeros.raw")
        print(json.dumps({"device": sd.query_devices(kind="output")["name"], "returned_sd": returned is sd}))
    """)
    assert out == {"device": "default", "returned_sd": True}
    np.testing.assert_array_equal(played(home / "ramp.raw"), ramp)
    # `ch` (5) is not passed on: a one-dimensional signal plays on one channel.
    np.testing.assert_array_equal(played(home / "mono.raw"), scaled(np.load(home / "mono.npy")))
    stereo = np.load(home / "stereo.npy")
    np.testing.assert_array_equal(played(home / "stereo.raw"), scaled(stereo).reshape(-1))
    assert np.abs(played(home / "stereo.raw")).max() == 32767
    zeros = np.fromfile(home / "zeros.raw", dtype="<i2")
    assert len(zeros) >= 2000 and not zeros.any()


def test_a_whole_run_of_the_sound_file_player(tmp_path):
    """Real Tk ticks cut the loaded file into blocks while its sound plays:
    the blocks of the run, in order, are the whole signal, and the device got
    the signal at full 16-bit scale."""
    home = make_home(tmp_path)
    rate, n = 8000, 8250  # T = 50 ms: 20 blocks of 400 samples and one of 250
    x = (9000 * np.sin(2 * np.pi * 220 * np.arange(n) / rate) + 300).astype(np.int16)
    wavfile.write(home / "tone.wav", rate, x)
    out = run_child(home, """
        import json, os
        import tkinter as tk
        import numpy as np
        import zuvo.zuvoSimpleAudio as ply
        home = os.environ["HOME"]
        root = tk.Tk()
        p = ply.ZuPlay(root, 10, 10, 160, 30, "#00aacc", "#eeee00", 11, 50, "")
        blocks, stamps, whole, labels = [], [], [], []
        p.addCallBack2DX(lambda dt, d: blocks.append((dt, d.copy())))
        p.addCallBack2D(lambda t, d: stamps.append(t))
        p.addCallBack2DXAll(lambda dt, d: whole.append((dt, d)))
        p.addCallBack2DX(lambda dt, d: labels.append(p.ax.cget("text")))
        p.setValueString(home + "/tone.wav")
        p.setValueSingle(0)
        def check():
            if p.st == 0:
                root.after(300, root.quit)  # a tick after the end would show here
            else:
                root.after(10, check)
        root.after(10, check)
        root.after(10000, root.quit)
        root.mainloop()
        np.save(home + "/blocks.npy", np.concatenate([d for _, d in blocks]))
        np.save(home + "/whole.npy", whole[0][1])
        print(json.dumps({"st": p.st, "sum": p.sum, "dts": sorted({dt for dt, _ in blocks}), "whole_dt": whole[0][0],
                          "sizes": [len(d) for _, d in blocks], "label": p.ax.cget("text"), "labels": labels,
                          "stamps_from_zero": all(t[0] == 0 and len(t) == len(d) for t, (_, d) in zip(stamps, blocks)),
                          "n_stamps": len(stamps)}))
    """)
    assert out["st"] == 0 and out["sum"] == 0
    assert out["sizes"] == [400] * 20 + [250]  # the first block and the last, partial one included
    assert out["dts"] == [1 / rate] and out["whole_dt"] == 1 / rate
    assert out["stamps_from_zero"] and out["n_stamps"] == 21
    assert out["labels"][4] == "Play: 0" and out["labels"][19] == "Play: 1" and out["label"] == "Play: 1"
    np.testing.assert_array_equal(np.load(home / "whole.npy"), x / 32768)
    np.testing.assert_array_equal(np.load(home / "blocks.npy"), x / 32768)
    # The loader's float32 signal, scaled in float32 as numpy would.
    np.testing.assert_array_equal(played(home), scaled((x / 32768).astype(np.float32)))
