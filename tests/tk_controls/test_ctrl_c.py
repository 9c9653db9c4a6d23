"""Ctrl-C on a Tk instrument ends it as it ends a Python program: mainloop()
(or the update() call of a script's own loop) raises KeyboardInterrupt
once, the process ends by SIGINT (the blocks' workers stop as when the
window closes), whether the signal lands in the hand-off's drain of a fast
feed, in a timer's tick, in an idle loop, in a weak reference's callback,
or in code that turns it into an error of its own; once for each Ctrl-C,
whichever loop the script runs next. A script's own SIGINT handler decides
for itself, what it raises ends the loop as raised, and it stays the
script's own inside a drain and after."""
import os
import signal

import pytest

from tests.helpers import INTERRUPTIBLE, end_child, python_child
from tests.interrupted_child import LOOP, assert_ended_by, finished, interrupted, pressed, started

SCRIPT = """
import functools, signal, sys, time, tkinter as tk
import zuvo.zuvoControlls as zu
import zuvo.zuvoDSP as dsp
win = tk.Tk()
win.geometry("720x240+0+0")
{setup}
win.after(500, functools.partial(print, "ready", flush=True))
""" + LOOP.format("{loop}") + 'print("after", flush=True)\n'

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


MAIN_LOOP = "win.mainloop()"
# A script's own loop: the update() call that Ctrl-C lands in raises it.
UPDATE_LOOP = "while True: win.update()"


@pytest.mark.parametrize("setup, loop, returncode, out", [
    (FED, MAIN_LOOP, -signal.SIGINT, []),
    (FED, UPDATE_LOOP, -signal.SIGINT, []),
    (TICKING, MAIN_LOOP, -signal.SIGINT, []),
    (IDLE, MAIN_LOOP, -signal.SIGINT, []),
    (HANDLER, MAIN_LOOP, 0, ["handled", "after"]),
], ids=["fed", "fed-update-loop", "timer", "idle", "script-handler"])
def test_ctrl_c_ends_the_main_loop_at_once(setup, loop, returncode, out):
    rc, shown, err = interrupted(SCRIPT.format(setup=setup, loop=loop), None)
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
    rc, shown, _, err = finished(*started(SCRIPT.format(setup=TURNED, loop=MAIN_LOOP), None))
    assert (rc, shown) == (-signal.SIGINT, []), err
    assert "Invalid affine" not in err and err.count("ValueError: a real one") == 1, err
    assert err.count("Traceback") == 2 and err.rstrip().endswith("KeyboardInterrupt"), err


# Ctrl-C landing where a callback cannot raise it: in a weak reference's
# callback (matplotlib's transforms drop their links through them all
# through a draw), where the interpreter prints what is raised and goes on;
# and a second Ctrl-C, turned into an error by a library, in a callback of
# the same event pass as the first, while the loop ends.
IN_WEAKREF = IDLE + """
import weakref
class Node:
    pass
def provoke():
    node = Node()
    kept = weakref.ref(node, lambda ref: signal.raise_signal(signal.SIGINT))
    del node
win.after(700, provoke)
"""
TWICE = IDLE + """
def first():
    signal.raise_signal(signal.SIGINT)
def second():
    try:
        signal.raise_signal(signal.SIGINT)
    except KeyboardInterrupt:
        raise tk.TclError('image "pyimage1" does not exist') from None
win.after(700, first)
win.after(700, second)
"""


@pytest.mark.parametrize("setup", [IN_WEAKREF, TWICE], ids=["weakref-callback", "second-while-ending"])
def test_ctrl_c_shows_one_traceback(setup):
    rc, shown, _, err = finished(*started(SCRIPT.format(setup=setup, loop=MAIN_LOOP), None))
    assert (rc, shown) == (-signal.SIGINT, []), err
    assert_ended_by(err)
    assert "Exception" not in err and "pyimage1" not in err, err


# A callback that destroys its root and is then interrupted, all in one
# event: the loop it ran in raises the Ctrl-C; the script's next main loop
# runs as any does.
DESTROYED = """
import tkinter as tk
import zuvo.zuvoControlls as zu
win = tk.Tk()
zu.ZuLabel(win, 0, 0, 200, 30)
def close():
    win.destroy()
    signal.raise_signal(signal.SIGINT)
win.after(300, close)
try:
    win.mainloop()
    print("first returned", flush=True)
except KeyboardInterrupt:
    print("first interrupted", flush=True)
again = tk.Tk()
zu.ZuLabel(again, 0, 0, 200, 30)
again.after(300, again.destroy)
try:
    again.mainloop()
    print("second returned", flush=True)
except KeyboardInterrupt:
    print("second interrupted", flush=True)
"""


def test_ctrl_c_in_a_root_destroyed_in_the_same_event_ends_that_loop_only():
    p = python_child(INTERRUPTIBLE + DESTROYED)
    try:
        out, err = p.communicate(timeout=60)
    finally:
        end_child(p, True)
    assert out.split() == ["first", "interrupted", "second", "returned"], err


# Ctrl-C whose KeyboardInterrupt is dropped where it lands (by a library's
# `except`, or a look-up that clears every error) inside a script's own loop
# of update() calls, fed or not: the update() call still raises it, once.
# The drop is made certain by raising the signal in the very code that
# drops it: a timer's tick, and an artist drawn by a plot the feed redraws.
DROPPED = """
def dropped():
    try:
        signal.raise_signal(signal.SIGINT)
        for _ in range(3):
            pass
    except (KeyboardInterrupt, SystemExit):
        print("dropped", flush=True)
"""
IN_TICK = FED + DROPPED + "win.after(700, dropped)\n"
IN_DRAW = FED + DROPPED + """
import matplotlib.artist
# The first draw once the loop has run 700 ms (after "ready", however fast
# the machine draws).
armed = []
win.after(700, armed.append, True)
class Dropping(matplotlib.artist.Artist):
    def draw(self, renderer):
        if armed and armed.pop():
            dropped()
plot.ax.figure.add_artist(Dropping())
"""


@pytest.mark.parametrize("setup", [IN_TICK, IN_DRAW], ids=["tick", "draw"])
def test_ctrl_c_dropped_inside_update_still_ends_the_loop(setup):
    rc, shown, _, err = finished(*started(SCRIPT.format(setup=setup, loop=UPDATE_LOOP), None))
    assert (rc, shown) == (-signal.SIGINT, ["dropped"]), err
    assert_ended_by(err)


# A script that catches the KeyboardInterrupt of its update() call decides
# for itself: it gets one per Ctrl-C, wherever the signal landed, and its
# loop goes on.
CATCHING = FED + """
caught = 0
def press():
    signal.raise_signal(signal.SIGINT)
win.after(700, press)
"""
CATCHING_LOOP = """end = None
    while end is None or time.monotonic() < end:
        try:
            win.update()
        except KeyboardInterrupt:
            caught += 1
            end = time.monotonic() + 1.5
    print("caught", caught, flush=True)"""


def test_a_script_that_catches_ctrl_c_gets_it_once_and_goes_on():
    rc, shown, _, err = finished(*started(SCRIPT.format(setup=CATCHING, loop=CATCHING_LOOP), None))
    assert (rc, shown) == (0, ["caught 1", "after"]), err


# Ctrl-C while update() works through a backlog that a worker queued on
# accumulating ports: the call raises it within about one drain, as
# mainloop() does, not once the whole backlog is drawn. What was not drawn
# stays queued.
BACKLOG = """
import threading
import numpy as np
plots = [zu.ZuPlot(win, (i % 4) * 175, (i // 4) * 115, 170, 110) for i in range(8)]
t = np.linspace(0, 1, 200)
def feed():
    for k in range(150):
        for p in plots:
            p.addValue2D(t, np.sin(t * k))
worker = threading.Thread(target=feed)
worker.start()
worker.join()
"""


def test_ctrl_c_ends_an_update_that_drains_a_backlog():
    rc, shown, err = interrupted(SCRIPT.format(setup=BACKLOG, loop=UPDATE_LOOP), None)
    assert (rc, shown) == (-signal.SIGINT, []), err
    assert_ended_by(err)


# A script's own SIGINT handler whose exception lands inside update() (in a
# drawing of the fed plot): the update() call raises that exception itself,
# with its exit status, its message and its traceback.
PRESSED_IN_DRAW = FED + """
import matplotlib.artist
armed = []
win.after(700, armed.append, True)
class Pressing(matplotlib.artist.Artist):
    def draw(self, renderer):
        if armed and armed.pop():
            signal.raise_signal(signal.SIGINT)
plot.ax.figure.add_artist(Pressing())
def handler(*args):
    {raised}
signal.signal(signal.SIGINT, handler)
"""


@pytest.mark.parametrize("raised, returncode, last", [
    ("sys.exit(3)", 3, None),
    ('raise KeyboardInterrupt("pressed twice")', -signal.SIGINT, "KeyboardInterrupt: pressed twice"),
], ids=["exit-status", "message"])
def test_a_script_handlers_exception_ends_an_update_loop_as_raised(raised, returncode, last):
    setup = PRESSED_IN_DRAW.format(raised=raised)
    rc, shown, _, err = finished(*started(SCRIPT.format(setup=setup, loop=UPDATE_LOOP), None))
    assert (rc, shown) == (returncode, []), err
    if last:
        assert err.count("Traceback") == 1 and err.rstrip().endswith(last), err
        assert "in <module>" in err and "in handler" in err, err


# A Ctrl-C whose KeyboardInterrupt the script caught (raised in its own code
# between update() calls, or by a main loop that it ended) is not raised a
# second time by the main loop that the script runs next.
BETWEEN_UPDATES = """for _ in range(20):
        win.update()
    try:
        signal.raise_signal(signal.SIGINT)
    except KeyboardInterrupt:
        print("caught", flush=True)
    win.after(700, win.quit)
    win.mainloop()"""
ENDED_MAIN_LOOP = """try:
        win.mainloop()
    except KeyboardInterrupt:
        print("caught", flush=True)
    win.after(700, win.quit)
    win.mainloop()"""
PRESS = "win.after(700, signal.raise_signal, signal.SIGINT)\n"


@pytest.mark.parametrize("setup, loop", [
    (FED, BETWEEN_UPDATES),
    (FED + PRESS, ENDED_MAIN_LOOP),
    (IDLE + PRESS, ENDED_MAIN_LOOP),
], ids=["between-updates", "fed-main-loop", "idle-main-loop"])
def test_a_caught_ctrl_c_is_not_raised_again_by_the_next_main_loop(setup, loop):
    rc, shown, _, err = finished(*started(SCRIPT.format(setup=setup, loop=loop), None))
    assert (rc, shown) == (0, ["caught", "after"]), err


# Ctrl-C landing in a Python function that Tcl calls itself, as matplotlib
# blits a drawn figure (a draw spends much of its time there): tkinter keeps
# what the function raised for its main loop and fails the blit with a
# TclError of no meaning. The loop ends by the Ctrl-C, or by the SystemExit
# of a script's handler with its status, whichever loop runs, with no
# report of the payload being drawn; a script that catches the Ctrl-C gets
# it once, whichever loop it runs next. The same holds for a SystemExit
# that tkinter keeps from one of its own callbacks (a timer's tick) inside
# an update() loop, and for a script handler's exit that a drawing would
# drop (IN_DRAW): the handler runs once the drain has ended.
IN_BLIT = """
import matplotlib.backends._backend_tk as backend
blit = backend._blit
armed = []
win.after(700, armed.append, True)
def pressing(argsid):
    if armed and armed.pop():
        signal.raise_signal(signal.SIGINT)
    return blit(argsid)
backend._blit = pressing
""" + FED
EXIT = "signal.signal(signal.SIGINT, lambda *a: sys.exit(3))\n"
CAUGHT_THEN_MAIN_LOOP = """try:
        while True:
            win.update()
            time.sleep(0.02)
    except KeyboardInterrupt:
        print("caught", flush=True)
    win.after(700, win.quit)
    win.mainloop()"""


@pytest.mark.parametrize("setup, loop, returncode, out", [
    (IN_BLIT + EXIT, UPDATE_LOOP, 3, []),
    (IN_BLIT + EXIT, MAIN_LOOP, 3, []),
    (IN_BLIT, MAIN_LOOP, -signal.SIGINT, []),
    (IN_BLIT, CAUGHT_THEN_MAIN_LOOP, 0, ["caught", "after"]),
    (FED + PRESS + EXIT, UPDATE_LOOP, 3, []),
    (IN_DRAW + EXIT, UPDATE_LOOP, 3, []),
], ids=["exit-update-loop", "exit-main-loop", "main-loop", "caught-then-main-loop", "exit-in-tick-update-loop",
        "exit-dropped-in-draw"])
def test_an_interrupt_tkinter_keeps_ends_the_loop_once(setup, loop, returncode, out):
    rc, shown, _, err = finished(*started(SCRIPT.format(setup=setup, loop=loop), None))
    assert (rc, shown) == (returncode, out), err
    assert "Exception" not in err and "TclError" not in err, err
    if returncode == -signal.SIGINT:
        assert_ended_by(err)


# What a script does with its SIGINT handler inside a drain (in a drawing of
# the fed plot) and after the main loop behaves as it does with no package
# loaded: signal.getsignal() gives the handler the script set, and each
# Ctrl-C runs it once; a handler chained there runs once per Ctrl-C and
# reaches the one before it; one saved there and set again after the main
# loop is the script's own. The child prints "press" where it wants a
# Ctrl-C. Broken, the package's stand-in for a held handler showed through:
# a chain that called it noted the Ctrl-C again at each drain, for good, and
# one set again after the loop only noted Ctrl-Cs that nothing ran.
IN_A_DRAIN = FED + """
import matplotlib.artist
armed = []
win.after(700, armed.append, True)
class InDrain(matplotlib.artist.Artist):
    def draw(self, renderer):
        if armed and armed.pop():
            in_drain()
plot.ax.figure.add_artist(InDrain())
def exit3(signum, frame):
    print("handled", flush=True)
    sys.exit(3)
"""
COUNTING = IN_A_DRAIN + """
count = 0
def counting(signum, frame):
    global count
    count += 1
    print("count", count, flush=True)
    if count < 3:
        print("press", flush=True)
    else:
        win.after(1000, win.quit)
signal.signal(signal.SIGINT, counting)
def in_drain():
    print("press", signal.getsignal(signal.SIGINT) is counting, flush=True)
"""
CHAINED = IN_A_DRAIN + """
signal.signal(signal.SIGINT, exit3)
def in_drain():
    previous = signal.getsignal(signal.SIGINT)
    signal.signal(signal.SIGINT, lambda signum, frame: (print("mine", flush=True), previous(signum, frame)))
    win.after(300, functools.partial(print, "press", flush=True))
"""
SAVED = IN_A_DRAIN + """
signal.signal(signal.SIGINT, exit3)
saved = []
def in_drain():
    saved.append(signal.getsignal(signal.SIGINT))
    win.quit()
"""
SET_AFTER = """win.mainloop()
    signal.signal(signal.SIGINT, saved[0])
    print("press", flush=True)
    while True:
        time.sleep(0.01)"""


@pytest.mark.parametrize("setup, loop, returncode, out", [
    (COUNTING, MAIN_LOOP, 0, ["press True", "count 1", "press", "count 2", "press", "count 3", "after"]),
    (CHAINED, MAIN_LOOP, 3, ["press", "mine", "handled"]),
    (SAVED, SET_AFTER, 3, ["press", "handled"]),
], ids=["counting", "chained-in-drain", "saved-in-drain-set-after"])
def test_a_scripts_sigint_handler_is_its_own_in_and_after_a_drain(setup, loop, returncode, out):
    rc, shown, took, err = pressed(SCRIPT.format(setup=setup, loop=loop), None)
    assert (rc, shown[:12]) == (returncode, ["ready"] + out), err[-3000:]
    # Within a second of the last Ctrl-C ("counting": one more); 6 s holds
    # with every core busy.
    assert took is not None and took < 6, err[-3000:]


# Both toolkits in one script, a Tk root's update() called by a Qt timer, a
# plot of each fed: each module's copy of the hold takes over and gives back
# the one handler, whichever loop holds when the Ctrl-C comes, and the
# script's handler runs once.
BOTH = """
import functools, signal, sys, time, tkinter as tk
from PyQt5.QtCore import QTimer
from PyQt5.QtWidgets import QApplication, QWidget
app = QApplication([])
import zuvo.zuvoQTControlls as qzu
import zuvo.zuvoControlls as zu
import zuvo.zuvoDSP as dsp
win = QWidget()
qplot = qzu.ZuPlot(win, 0, 0, 300, 200)
win.show()
root = tk.Tk()
plot = zu.ZuPlot(root, 0, 0, 300, 200)
gen = dsp.ZuGenerator(T=5)
gen.addCallBack2DX(qplot.setValue2DX)
gen.addCallBack2DX(plot.setValue2DX)
gen.setVSOnOff(1)
def exit3(signum, frame):
    print("handled", signal.getsignal(signal.SIGINT) is exit3, flush=True)
    sys.exit(3)
signal.signal(signal.SIGINT, exit3)
pump = QTimer()
pump.timeout.connect(root.update)
pump.start(20)
QTimer.singleShot(1500, functools.partial(print, "press", flush=True))
app.exec()
"""


def test_a_tk_drain_inside_a_qt_loop_holds_the_same_handler():
    env = {k: v for k, v in os.environ.items() if k != "MPLBACKEND"} | {"QT_QPA_PLATFORM": "offscreen"}
    rc, shown, _, err = pressed(BOTH, env)
    assert (rc, shown) == (3, ["press", "handled True"]), err[-3000:]
