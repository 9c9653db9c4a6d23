"""Ctrl-C on a Tk instrument ends it as it ends a Python program: mainloop()
raises KeyboardInterrupt once, the process ends by SIGINT (the blocks'
workers stop as when the window closes), whether the signal lands in the
hand-off's drain of a fast feed, in a timer's tick, in an idle loop, or in
code that turns it into an error of its own. A script's own SIGINT handler
decides for itself."""
import signal

import pytest

from tests.interrupted_child import LOOP, assert_ended_by, finished, interrupted, started

SCRIPT = """
import functools, signal, time, tkinter as tk
import zuvo.zuvoControlls as zu
import zuvo.zuvoDSP as dsp
win = tk.Tk()
win.geometry("720x240+0+0")
{setup}
win.after(500, functools.partial(print, "ready", flush=True))
""" + LOOP.format("win.mainloop()") + 'print("after", flush=True)\n'

FED = """
plot = zu.ZuPlot(win, 0, 0, 700, 210)
gen = dsp.ZuGenerator(T=5)
gen.addCallBack2DX(plot.setValue2DX)
gen.setVSOnOff(1)
"""
# Each tick of the timer redraws a plot: the ticks keep the loop busy.
TICKING = """
import numpy as np
plot = zu.ZuPlot(win, 0, 0, 560, 210)
timer = zu.ZuTimer(win, 580, 0, 100, 30, dt=5)
t = np.linspace(0, 6, 500)
timer.addCallBackSingle(lambda ms: plot.setValue2D(t, np.sin(t + ms / 100)))
timer.setValueSingle(1)
"""
IDLE = "zu.ZuLabel(win, 0, 0, 200, 30)\n"
HANDLER = FED + 'signal.signal(signal.SIGINT, lambda *a: (print("handled", flush=True), win.quit()))\n'


@pytest.mark.parametrize("setup, returncode, out", [
    (FED, -signal.SIGINT, []),
    (TICKING, -signal.SIGINT, []),
    (IDLE, -signal.SIGINT, []),
    (HANDLER, 0, ["handled", "after"]),
], ids=["fed", "timer", "idle", "script-handler"])
def test_ctrl_c_ends_the_main_loop_at_once(setup, returncode, out):
    rc, shown, err = interrupted(SCRIPT.format(setup=setup), None)
    assert (rc, shown) == (returncode, out), err
    if returncode:
        assert_ended_by(err)


# Ctrl-C landing in Python code that a library calls and that turns the
# KeyboardInterrupt into another error (matplotlib's drawing reports one as
# "Invalid affine transformation matrix"): the application ends by the
# Ctrl-C, and the error that only stands for it is not shown; a real error
# still is.
TURNED = IDLE + """
def drawn():
    try:
        signal.raise_signal(signal.SIGINT)
    except KeyboardInterrupt:
        raise ValueError("Invalid affine transformation matrix") from None
def failing():
    raise ValueError("a real one")
win.after(0, failing)
win.after(700, drawn)
"""


def test_ctrl_c_turned_into_another_error_reads_as_ctrl_c():
    rc, shown, _, err = finished(*started(SCRIPT.format(setup=TURNED), None))
    assert (rc, shown) == (-signal.SIGINT, []), err
    assert "Invalid affine" not in err and err.count("ValueError: a real one") == 1, err
    assert err.count("Traceback") == 2 and err.rstrip().endswith("KeyboardInterrupt"), err
