"""A script that ends while one of its daemon threads is inside the package:
the interpreter's shutdown ends such a thread when it next takes the
interpreter lock, by unwinding its stack. The process must end as the script
did (status 0), not abort on the way."""
import pytest

from tests.helpers import python_child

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
