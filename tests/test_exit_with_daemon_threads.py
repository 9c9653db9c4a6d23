"""A script that ends while one of its daemon threads is inside the package:
the interpreter's shutdown ends such a thread when it next takes the
interpreter lock, by unwinding its stack. The process must end as the script
did (status 0), not abort on the way."""
import os
import random
import signal
import subprocess
from concurrent.futures import ThreadPoolExecutor

import pytest

from tests.helpers import end_child, python_child

# A port that reads the script's numbers in the worker: the last number is
# read once the script has begun to end, and the thread takes the lock back
# after the shutdown has begun.
PORT_READING = """
import atexit, threading, time, tkinter as tk
import numpy as np
import zuvo.zuvoControlls as zu
win = tk.Tk()
plot = zu.ZuPlot(win, 0, 0, 300, 200)
ending = threading.Event()
atexit.register(ending.set)
class Late(float):
    def __float__(self):
        ending.wait()
        time.sleep(0.5)
        return 0.0
threading.Thread(target=lambda: plot.setValue2D(np.arange(8.0), [1.0] * 7 + [Late()]),
                 daemon=True).start()
win.update()
"""

# A signal function whose sums run without the interpreter lock, called
# without pause: the script ends while the thread is most likely in them.
KERNEL_RUNNING = """
import threading, time
import numpy as np
import zuvo.zuvoDSP as dsp
x = np.random.default_rng(0).random(100000)
def spectra():
    while True:
        dsp.DFT(100000, x)
for _ in range(2):
    threading.Thread(target=spectra, daemon=True).start()
time.sleep(0.3)
"""


@pytest.mark.timeout(300)  # interpreters to start: slow when every core is busy
@pytest.mark.parametrize("script, runs", [(PORT_READING, 1), (KERNEL_RUNNING, 3)],
                         ids=["port reading a number", "kernel without the lock"])
def test_the_script_ends_with_its_own_status(script, runs):
    for _ in range(runs):
        p = python_child(script)
        _, err = p.communicate(timeout=120)
        assert p.returncode == 0, err
        assert "terminate called" not in err and "not rethrown" not in err, err


# A teacher's live script: daemon threads feed a plot, or a block's own
# thread does, and the script ends however scripts end, at a random moment.
# argv: toolkit, feed, way, seconds.
LIVE = r"""
import os, signal, sys, threading, time
import numpy as np
import zuvo.zuvoDSP as dsp
kit, feed, way, seconds = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
colours = ('', '#003355', '#000000', '#ffffff', '#00eeff', '#ffff00', 0, 0, 0, 0, 0, 0)
if kit == 'tk':
    import tkinter as tk
    import zuvo.zuvoControlls as zu
    win = tk.Tk()
    plot = zu.ZuPlot(win, 10, 10, 400, 200, *colours)
    later = lambda f: win.after(int(seconds * 1000), f)
    turn, loop = win.update, win.mainloop
else:
    from PyQt5.QtCore import QTimer
    from PyQt5.QtWidgets import QApplication, QWidget
    import zuvo.zuvoQTControlls as zu
    app = QApplication([])
    win = QWidget()
    win.resize(420, 220)
    plot = zu.ZuPlot(win, 10, 10, 400, 200, *colours)
    win.show()
    later = lambda f: QTimer.singleShot(int(seconds * 1000), f)
    turn, loop = app.processEvents, app.exec_
x = np.random.default_rng(0).random(1024)
def functions():
    while True:
        t, y = dsp.sinGenerator(1000, 1024, 1, 50, 0)
        dsp.AmpSpetrum(1024, 1000, y)
        dsp.ADSREnvelop(1024)
        dsp.LT53(x)
        dsp.integral(0, 1000, x)
        dsp.differential(1000, x)
def ports():
    while True:
        t, y = dsp.sinGenerator(1000, 1024, 1, 50, 0)
        plot.setValue2D(t, y)
        plot.addValue2D(t, x)
if feed == 'block':
    generator = dsp.ZuGenerator(0, 1000, 1024, 0.6, 50, 0, 5)
    generator.addCallBack2DX(plot.setValue2DX)
    generator.setVSOnOff(1)
else:
    for _ in range(3):
        threading.Thread(target=globals()[feed], daemon=True).start()
if way in ('end', 'exit'):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        turn()
        time.sleep(0.005)
    if way == 'exit':
        sys.exit(3)
else:
    later(win.destroy if way == 'close' and kit == 'tk' else win.close if way == 'close'
          else lambda: os.kill(os.getpid(), signal.SIGINT))
    loop()
"""

# The status each way of ending gives the script: Python's own for an
# uncaught KeyboardInterrupt is to end by the signal.
STATUS = {"end": {0}, "exit": {3}, "close": {0}, "ctrl-c": {-signal.SIGINT}}


@pytest.mark.timeout(900)
@pytest.mark.parametrize("kit", ["tk", "qt"])
def test_a_live_script_ends_cleanly_however_it_ends(kit):
    rng = random.Random()
    trials = [(feed, way, round(rng.uniform(0.1, 1.5), 2))
              for feed in ("functions", "ports", "block") for way in STATUS for _ in range(5)]

    def trial(case):
        feed, way, seconds = case
        p = python_child(LIVE, args=[kit, feed, way, str(seconds)])
        try:
            _, err = p.communicate(timeout=240)
        except subprocess.TimeoutExpired:
            return case, "hung", ""
        finally:
            end_child(p, True)
        return case, p.returncode, err

    with ThreadPoolExecutor(max(2, (os.cpu_count() or 2) // 2)) as pool:
        results = list(pool.map(trial, trials))
    bad = [(case, status, err[-600:]) for case, status, err in results
           if status not in STATUS[case[1]] or any(w in err for w in FATAL)]
    assert not bad, bad


# What a process prints when it crashes or aborts on its way out.
FATAL = ("Segmentation fault", "terminate called", "not rethrown", "Fatal Python error", "Aborted")


def test_a_finalizer_at_shutdown_computes_as_usual():
    # The thread that runs the shutdown is the one that may go on computing.
    p = python_child("""
import numpy as np
import zuvo.zuvoDSP as dsp
class Holder:
    def __del__(self):
        print('result', dsp.CFTPoint(1000, 4096, np.sin(np.arange(4096) * 0.1), 50.0), flush=True)
kept = Holder()
a, b = Holder(), Holder()
a.other, b.other = b, a
del a, b
print('script done', flush=True)
""")
    try:
        out, err = p.communicate(timeout=120)
    finally:
        end_child(p, True)
    assert p.returncode == 0, err
    assert out.count("result (") == 3 and "script done" in out, out
