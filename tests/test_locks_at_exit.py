"""A script that ends while its daemon threads are inside a block's commands,
and closes or stops the block in a finalizer run by the shutdown's own
collection or in an atexit hook. The shutdown ends each of those threads
where it next asks for the interpreter lock, possibly holding a lock of the
block (its command lock, a port's reader lock) or in the middle of letting
go of its device: the close or stop must still return, and the script end
with its own status."""
import os
import subprocess
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest
from scipy.io import wavfile

from tests.devices.alsa_files import make_home
from tests.devices.opencv_media import write_video
from tests.helpers import end_child, python_child

# argv: way ("finalizer" or "atexit"), a folder for the block's files. The
# block's set-up gives `commands` (each runs on two daemon threads without
# pause) and `end` (the close or stop).
SCRIPT = r"""
import atexit, gc, os, sys, threading, time
way, folder = sys.argv[1], sys.argv[2]
turn = lambda: None
{setup}
def loop(command):
    while True:
        try:
            command()
        except Exception:
            pass
for command in commands:
    for _ in range(2):
        threading.Thread(target=loop, args=(command,), daemon=True).start()
until = time.monotonic() + 0.4
while time.monotonic() < until:
    turn()
    time.sleep(0.005)
def close():
    print("closed", repr(end()), flush=True)
if way == "atexit":
    atexit.register(close)
else:
    class Closer:
        def __del__(self):
            close()
    gc.disable()
    a, b = Closer(), Closer()
    a.other, b.other = b, a
    del a, b
"""

# Blocks with a widget live in a Tk window, whose events the script's main
# thread turns while the threads run.
WINDOW = """
import tkinter as tk
root = tk.Tk()
turn = root.update
"""

SETUPS = {
    "serial": """
from tests.devices.board import Board
import zuvo.zuvoSerial as ser
board = Board()
blk = ser.ZuArduino(5, 256)
blk.openCOM(board.port, 115200)
blk.ADCMD("adc,2,2000")
commands = [lambda: (blk.openCOM(board.port, 115200), blk.ADCMD("adc,2,2000"), blk.closeCOM()),
            blk.clearBuffer, lambda: blk.writeRead("x"), lambda: blk.ADStop("s")]
end = blk.closeCOM
""",
    # A port whose flush runs a signal function: the thread that holds the
    # reader lock is ended in the other module's frame, and parked there.
    "serial port of another module": """
import numpy as np
import zuvo.zuvoSerial as ser, zuvo.zuvoDSP as dsp
x = np.random.default_rng(0).random(4096)
class Port:
    def flushInput(self):
        dsp.DFT(4096, x)
    def close(self):
        pass
blk = ser.ZuArduino(5, 256)
blk.mDevice, blk.mST, blk.Rec = Port(), 1, threading.Thread()
commands = [blk.clearBuffer]
end = blk.closeCOM
""",
    # The sound library itself ends a process whose daemon threads still
    # play when its exit hook runs (PortAudio torn down under them), with
    # or without the package: a stand-in plays here, letting go of the
    # interpreter lock as the library does. The end also starts the player
    # again, which waits for the releases of its last sound under way.
    "sound player": WINDOW + """
import zuvo.zuvoSimpleAudio as ply
class Sound:
    def stop(self):
        time.sleep(0.001)
def play(ch, fs, x, v):
    time.sleep(0.001)
    return Sound()
ply.play = play
p = ply.ZuPlay(root, 10, 10, 160, 30, "#00aacc", "#eeee00", 11, 20, "")
p.setValueString(folder + "/tone.wav")
commands = [lambda: p.setValueSingle(0), lambda: p.setValueSingle(1), lambda: p.setValueSingle(3)]
end = lambda: (p.setValueSingle(1), p.setValueSingle(0), p.setValueSingle(1))
""",
    "recorder": WINDOW + """
import zuvo.zuvoAudio as za
rec = za.ZuRecorder(root, 10, 10, 160, 30, "#00aacc", "#eeee00", 8000, 400, 0.2)
commands = [lambda: rec.setValueSingle(0), lambda: rec.setValueSingle(1), lambda: rec.setValueSingle(2)]
end = lambda: rec.setValueSingle(1)
""",
    "camera": """
from tests.devices.opencv_media import FakeCV2, read_all
import zuvo.zuOpenCV as zucv
zucv.cv2 = FakeCV2(read_all(folder + "/clip.avi"), fps=200)
cam = zucv.ZuCameraCV(0, 0, 0, 0, 0, 0, 0, 5)
cam.addCallBackImage(lambda picture: None)
commands = [lambda: cam.setValueSingle(0), lambda: cam.setValueSingle(1), lambda: cam.setValueSingle(2)]
end = lambda: cam.setValueSingle(1)
""",
    "video": """
import zuvo.zuOpenCV as zucv
video = zucv.ZuVideoCV(mfile=folder + "/clip.avi", rate=1)
video.addCallBackImage(lambda picture: None)
commands = [lambda: video.setValueSingle(0), lambda: video.setValueSingle(1), lambda: video.setValueSingle(3)]
end = lambda: video.setValueSingle(1)
""",
    "generator": """
import zuvo.zuvoDSP as dsp
g = dsp.ZuGenerator(0, 8000, 4096, 0.6, 50, 0, 2)
g.addCallBack2DX(lambda dt, data: None)
commands = [lambda: g.setValueSingle(0)]
end = lambda: g.setValueSingle(0) if g.st == 1 else None
""",
    "timer": """
import zuvo.zuvoDSP as dsp
t = dsp.ZUVOTimer(2)
t.addCallBackSingle(lambda s: None)
commands = [lambda: t.setValueSingle(0), lambda: t.setValueSingle(1)]
end = lambda: t.setValueSingle(1)
""",
}


@pytest.fixture(scope="module")
def folder(tmp_path_factory):
    """A home folder whose sound device is two files (alsa_files), with a
    tone to play and a video clip."""
    home = make_home(tmp_path_factory.mktemp("ends"))
    rate = 8000
    wavfile.write(home / "tone.wav", rate, (9000 * np.sin(np.arange(rate) * 0.17)).astype(np.int16))
    write_video(home / "clip.avi", frames=40)
    return home


RUNS = 4


@pytest.mark.timeout(900)  # interpreters to start: slow when every core is busy
def test_a_close_at_the_end_returns_whatever_the_threads_held(folder):
    trials = [(block, way) for block in SETUPS for way in ("finalizer", "atexit") for _ in range(RUNS)]
    env = dict(os.environ, HOME=str(folder))

    def trial(case):
        block, way = case
        p = python_child(SCRIPT.format(setup=SETUPS[block]), env=env, args=[way, str(folder)])
        try:
            out, err = p.communicate(timeout=120)
        except subprocess.TimeoutExpired:
            return case, "hung", "", ""
        finally:
            end_child(p, True)
        return case, p.returncode, out, err

    with ThreadPoolExecutor(max(2, (os.cpu_count() or 2) // 2)) as pool:
        results = list(pool.map(trial, trials))
    # The finalizer runs once for each object of its cycle.
    closes = {"finalizer": 2, "atexit": 1}
    bad = [(case, status, out[-300:], err[-600:]) for case, status, out, err in results
           if status != 0 or out.count("closed ") != closes[case[1]]]
    assert not bad, bad
