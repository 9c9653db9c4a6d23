"""Ctrl-C on a Qt instrument ends it as it ends a Python program (the exec()
line raises KeyboardInterrupt, the process ends by SIGINT), whether the event
loop is idle, fed by a worker, or in one of matplotlib's canvas handlers when
the signal comes, once for each Ctrl-C whichever loop the script runs next;
a script's own SIGINT handler stays its own while exec() runs and after;
and an exception that escapes a Python method Qt calls never aborts the
process. Each case is a script of its own on a real event loop."""
import concurrent.futures
import importlib.util
import os
import signal
import time

import pytest

from tests.helpers import ROOT
from tests.interrupted_child import LOOP, assert_ended_by, finished, interrupted, pressed, started

READY = 'QTimer.singleShot(0, functools.partial(print, "ready", flush=True))\n'
# From "ready" on, nothing in the script runs Python code of its own: the
# timers call built-in functions, so Ctrl-C lands where it would in a script
# left alone (in the package, or in matplotlib's handlers of the canvas).
SCRIPT = """
import functools, signal, socket, sys, time
from PyQt5.QtCore import QPoint, QTimer
from PyQt5.QtGui import QCursor
from PyQt5.QtWidgets import QApplication, QWidget
from matplotlib.backends.backend_qt5agg import FigureCanvasQTAgg
app = QApplication([])
import zuvo.zuvoQTControlls as zu
win = QWidget()
win.resize(700, 320)
{before}
plot = zu.ZuPlot(win, 20, 20, 600, 250)
win.show()
inside, outside = win.mapToGlobal(QPoint(200, 100)), win.mapToGlobal(QPoint(660, 300))
{after}
""" + READY + LOOP.format("{loop}") + """print("after", flush=True)
"""

EXEC = "app.exec()"

FED = """
import zuvo.zuvoDSP as dsp
gen = dsp.ZuGenerator(T=20)
gen.addCallBack2DX(plot.setValue2DX)
gen.setVSOnOff(1)
"""
# The pointer crosses the canvas all the time: enter, move and leave events
# run matplotlib's handlers (Python methods that Qt calls).
POINTER = """
timers = [QTimer(), QTimer()]
for timer, where, ms in zip(timers, (inside, outside), (7, 11)):
    timer.timeout.connect(functools.partial(QCursor.setPos, where))
    timer.start(ms)
"""
# The script's own handler runs at once and decides: here it quits.
HANDLER = """
signal.signal(signal.SIGINT, lambda *a: (print("handled", flush=True), app.quit()))
"""
THEIR_WAKEUP = """
theirs = socket.socketpair()
theirs[1].setblocking(False)
signal.set_wakeup_fd(theirs[1].fileno())
"""
KEPT = """
print("kept", signal.set_wakeup_fd(theirs[1].fileno()) == theirs[1].fileno(), flush=True)
"""


# The children run offscreen, with matplotlib's default backend.
ENV = {k: v for k, v in os.environ.items() if k != "MPLBACKEND"} | {"QT_QPA_PLATFORM": "offscreen"}


@pytest.mark.parametrize("before, after, returncode, out", [
    ("", "", -signal.SIGINT, []),
    ("", FED, -signal.SIGINT, []),
    ("", POINTER, -signal.SIGINT, []),
    ("", FED + POINTER, -signal.SIGINT, []),
    ("", HANDLER, 0, ["handled", "after"]),
    (THEIR_WAKEUP, KEPT, -signal.SIGINT, ["kept True"]),
], ids=["idle", "fed", "pointer", "fed-pointer", "script-handler", "script-wakeup-fd"])
def test_ctrl_c_ends_the_application_at_once(before, after, returncode, out):
    rc, shown, err = interrupted(SCRIPT.format(before=before, after=after, loop=EXEC), ENV)
    assert (rc, shown) == (returncode, out), err
    if returncode:
        assert_ended_by(err)


def test_ctrl_c_ends_a_generated_qt_script():
    generate = ROOT / "examples" / "designed" / "generate.py"
    spec = importlib.util.spec_from_file_location("generate", generate)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    script = module.qt_script(module.read_design(generate.parent / "design.zuvo"))
    assert script.count("win.show()\n") == 1 and script.count("sys.exit(app.exec())\n") == 1
    script = script.replace("win.show()\n", "win.show()\n" + READY)
    rc, shown, err = interrupted("import functools, time\n" + script.replace("sys.exit(app.exec())\n",
                                                                             LOOP.format("sys.exit(app.exec())")), ENV)
    assert rc == -signal.SIGINT, err
    assert_ended_by(err)


# Ctrl-C landing in a weakref callback (matplotlib's transforms run them all
# through a draw), where the interpreter would only print the
# KeyboardInterrupt and the application would go on.
IN_WEAKREF_CALLBACK = """
import weakref
class Node:
    pass
def dropped(ref):
    signal.raise_signal(signal.SIGINT)
nodes = [Node()]
link = weakref.ref(nodes[0], dropped)
QTimer.singleShot(50, nodes.clear)
"""


@pytest.mark.parametrize("loop", [EXEC, "while True:\n        app.processEvents()"],
                         ids=["exec", "process-events-loop"])
def test_ctrl_c_in_a_weakref_callback_ends_the_application(loop):
    rc, shown, _, err = finished(*started(SCRIPT.format(before="", after=IN_WEAKREF_CALLBACK, loop=loop), ENV))
    assert (rc, shown) == (-signal.SIGINT, []), err
    assert_ended_by(err)
    assert "Exception ignored" not in err


# Ctrl-C landing in Python code that a library calls and that turns the
# KeyboardInterrupt into another error (matplotlib's drawing reports one as
# "Invalid affine transformation matrix"): the application ends by the
# Ctrl-C, and the error that only stands for it is not shown.
TURNED = """
def drawn():
    try:
        signal.raise_signal(signal.SIGINT)
    except KeyboardInterrupt:
        raise ValueError("Invalid affine transformation matrix") from None
QTimer.singleShot(50, drawn)
"""


def test_ctrl_c_turned_into_another_error_reads_as_ctrl_c():
    rc, shown, _, err = finished(*started(SCRIPT.format(before="", after=TURNED, loop=EXEC), ENV))
    assert (rc, shown) == (-signal.SIGINT, []), err
    assert_ended_by(err)
    assert "ValueError" not in err, err


# A canvas handler that raises: an Exception is reported once and the
# application goes on (to the pointer's second entry, which quits);
# KeyboardInterrupt ends it.
RAISING = POINTER + """
entries = []
def enterEvent(self, event):
    entries.append(event)
    print("enter", flush=True)
    if len(entries) == 2:
        app.quit()
    raise {kind}("from enterEvent")
FigureCanvasQTAgg.enterEvent = enterEvent
"""


@pytest.mark.parametrize("kind, returncode, out, reports", [
    ("ValueError", 0, ["enter", "enter", "after"], 2),
    ("KeyboardInterrupt", -signal.SIGINT, ["enter"], 1),
])
def test_an_exception_in_a_canvas_handler_never_aborts(kind, returncode, out, reports):
    rc, shown, _, err = finished(*started(SCRIPT.format(before="", after=RAISING.format(kind=kind), loop=EXEC), ENV))
    assert (rc, shown) == (returncode, out), err
    assert err.count("Traceback") == reports and err.count(f"{kind}: from enterEvent") == reports, err
    assert "in enterEvent" in err


# A Ctrl-C whose KeyboardInterrupt the script caught (raised in its own code
# between processEvents() calls, or after an exec() that it ended) is not
# raised a second time by the loop that the script runs next; one that a
# drawing drops in a processEvents() call still ends that call.
PROCESSED = """for _ in range(20):
        app.processEvents()
    try:
        signal.raise_signal(signal.SIGINT)
    except KeyboardInterrupt:
        print("caught", flush=True)
    """
THEN_EXEC = """QTimer.singleShot(700, app.quit)
    app.exec()"""
ENDED_EXEC = """try:
        app.exec()
    except KeyboardInterrupt:
        print("caught", flush=True)
    """ + THEN_EXEC
# The loop goes on for 1.5 s after each KeyboardInterrupt, where a second
# one for the same Ctrl-C would come at once; a drawing 700 ms into the loop
# drops the second Ctrl-C, whose KeyboardInterrupt must still come.
THEN_PROCESS_EVENTS = """QTimer.singleShot(700, functools.partial(armed.append, True))
    caught, end = 1, None
    while end is None or time.monotonic() < end:
        try:
            app.processEvents()
        except KeyboardInterrupt:
            caught += 1
            end = time.monotonic() + 1.5
    print("caught", caught, flush=True)"""
DROPPING = FED + """
import matplotlib.artist
armed = []
class Dropping(matplotlib.artist.Artist):
    def draw(self, renderer):
        if armed and armed.pop():
            try:
                signal.raise_signal(signal.SIGINT)
                for _ in range(3):
                    pass
            except KeyboardInterrupt:
                print("dropped", flush=True)
plot.ax.figure.add_artist(Dropping())
"""
PRESS = "QTimer.singleShot(700, functools.partial(signal.raise_signal, signal.SIGINT))\n"


@pytest.mark.parametrize("after, loop, out", [
    (FED, PROCESSED + THEN_EXEC, ["caught", "after"]),
    (DROPPING, PROCESSED + THEN_PROCESS_EVENTS, ["caught", "dropped", "caught 2", "after"]),
    (FED + PRESS, ENDED_EXEC, ["caught", "after"]),
], ids=["between-process-events", "process-events-loop", "ended-exec"])
def test_a_caught_ctrl_c_is_not_raised_again_by_the_next_loop(after, loop, out):
    rc, shown, _, err = finished(*started(SCRIPT.format(before="", after=after, loop=loop), ENV))
    assert (rc, shown) == (0, out), err


# Three workers call the plots' replace and overlay ports as fast as they
# can, so that every drain ends at its budget and a paint draws a growing
# pile of overlays; Ctrl-C comes 2 s into the feed, from a thread of the
# script or from another process, with Python's own handler or one of the
# script's. Broken, the loop went on drawing for good in most runs: the
# paint a Ctrl-C interrupted gave its payloads again, each running its
# plot's whole backlog first, and a script handler's sys.exit() was dropped
# by matplotlib's conversion of a transform.
THREE_PLOTS = """
import functools, os, sys, threading, time
import numpy as np
from PyQt5.QtCore import QTimer
from PyQt5.QtWidgets import QApplication, QWidget
app = QApplication([])
import zuvo.zuvoQTControlls as zu
win = QWidget()
win.resize(660, 800)
plots = [zu.ZuPlot(win, 20, 20 + 260 * k, 600, 240) for k in range(3)]
win.show()
"""
FEEDS = """
t = np.linspace(0, 1, 1024)
def feed(plot):
    n = 0
    while True:
        n += 1
        plot.setValue2D(t, np.sin(t * 10 + n))
        plot.addValue2D(t, np.cos(t * 10 + n))
for plot in plots:
    threading.Thread(target=feed, args=(plot,), daemon=True).start()
"""
FLAT_OUT = THREE_PLOTS + FEEDS + """
{handler}
def press():
    time.sleep(2)
    print("fed", time.monotonic(), flush=True)
    if {inside}:
        os.kill(os.getpid(), signal.SIGINT)
threading.Thread(target=press, daemon=True).start()
""" + LOOP.format("app.exec()") + """print("after", flush=True)
"""
FLAT_OUT_HANDLERS = {
    "python": ("", -signal.SIGINT, []),
    "exit": ("signal.signal(signal.SIGINT, lambda *a: (print('handled', flush=True), sys.exit(3)))",
             3, ["handled"]),
    "quit": ("signal.signal(signal.SIGINT, lambda *a: (print('handled', flush=True), app.quit()))",
             0, ["handled", "after"]),
}


def press_under_flat_out_feed(handler, inside):
    """The child's exit status, what it printed but the times, how long
    after the signal its event loop ended (None: not within 30 s), and its
    standard error."""
    code = FLAT_OUT.format(handler=FLAT_OUT_HANDLERS[handler][0], inside=inside)
    fed = []

    # Once, at the first "fed": sent by the child itself at the time it
    # printed, or from here.
    def press(line, p):
        if not line.startswith("fed ") or fed:
            return None
        fed.append(line)
        if inside:
            return float(line.split()[1])
        p.send_signal(signal.SIGINT)
        return time.monotonic()

    rc, lines, took, err = pressed(code, ENV, press=press)
    return rc, [line for line in lines if not line.startswith("fed ")], took, err


def test_one_ctrl_c_ends_exec_under_flat_out_feeds():
    # 36 runs, twelve at a time: each way of sending, each handler. The
    # loop ends in a fraction of a second; 5 s holds with every core busy.
    cases = [(handler, inside) for handler in FLAT_OUT_HANDLERS for inside in (True, False)] * 6
    with concurrent.futures.ThreadPoolExecutor(12) as pool:
        results = list(pool.map(lambda case: press_under_flat_out_feed(*case), cases))
    failed = []
    for (handler, inside), (rc, shown, took, err) in zip(cases, results):
        _, returncode, out = FLAT_OUT_HANDLERS[handler]
        ok = (rc, shown) == (returncode, out) and took is not None and took < 5
        if ok and handler == "python":
            ok = err.count("Traceback") == 1 and err.rstrip().endswith("KeyboardInterrupt")
        elif ok:
            ok = "Traceback" not in err
        if not ok:
            failed.append(f"{handler}, {'inside' if inside else 'outside'}: status {rc}, printed {shown}, "
                          f"ended {took} s after Ctrl-C; {err[-3000:]}")
    assert not failed, f"{len(failed)} of {len(cases)} runs:\n" + "\n".join(failed)


# What a script does with its SIGINT handler while exec() runs, and after,
# behaves as it does with no package loaded: signal.getsignal() gives the
# handler the script set, a handler chained in a slot runs once per Ctrl-C
# and reaches the one before it, one saved inside and set again after
# exec() is the script's own, and each Ctrl-C runs the handler once. The
# child prints "press" where it wants a Ctrl-C (after what it printed on
# the same line). Broken, the package's stand-in for a held handler showed
# through: getsignal() gave it, a chain that called it noted the Ctrl-C
# again for good (exec() never ended), and one set again after exec()
# only noted Ctrl-Cs that nothing ran.
EXIT = """
def exit3(signum, frame):
    print("handled", flush=True)
    sys.exit(3)
"""
SHOWN = 'functools.partial(lambda h: print("press", signal.getsignal(signal.SIGINT) is h, flush=True), {})'
HANDLER_PATTERNS = {
    "set-before": (EXIT + "signal.signal(signal.SIGINT, exit3)\n"
                   f"QTimer.singleShot(1500, {SHOWN.format('exit3')})\n",
                   EXEC, 3, ["press True", "handled"]),
    "set-inside": (EXIT + f"""
def set_inside():
    signal.signal(signal.SIGINT, exit3)
    QTimer.singleShot(300, {SHOWN.format('exit3')})
QTimer.singleShot(1500, set_inside)
""", EXEC, 3, ["press True", "handled"]),
    "chained-inside": (EXIT + """
signal.signal(signal.SIGINT, exit3)
def chain():
    previous = signal.getsignal(signal.SIGINT)
    signal.signal(signal.SIGINT, lambda signum, frame: (print("mine", flush=True), previous(signum, frame)))
    QTimer.singleShot(300, functools.partial(print, "press", flush=True))
QTimer.singleShot(1500, chain)
""", EXEC, 3, ["press", "mine", "handled"]),
    "saved-inside-set-after": (EXIT + """
signal.signal(signal.SIGINT, exit3)
saved = []
QTimer.singleShot(1500, lambda: (saved.append(signal.getsignal(signal.SIGINT)), app.quit()))
""", """app.exec()
    signal.signal(signal.SIGINT, saved[0])
    print("press", flush=True)
    while True:
        time.sleep(0.01)""", 3, ["press", "handled"]),
    # Each Ctrl-C is pressed once the one before has been counted; exec()
    # goes on a second after the third, for a count that comes twice.
    "counting": (f"""
count = 0
def counting(signum, frame):
    global count
    count += 1
    print("count", count, flush=True)
    if count < 3:
        print("press", flush=True)
    else:
        QTimer.singleShot(1000, app.quit)
signal.signal(signal.SIGINT, counting)
QTimer.singleShot(1500, {SHOWN.format('counting')})
""", EXEC, 0, ["press True", "count 1", "press", "count 2", "press", "count 3", "after"]),
}


def test_a_scripts_sigint_handler_is_its_own_inside_and_after_exec():
    # Each pattern idle and under three flat-out feeds, twice (a handler
    # left to run inside a drawing is lost in only some runs), ten at a time.
    cases = [(name, fed) for name in HANDLER_PATTERNS for fed in (False, True)] * 2
    with concurrent.futures.ThreadPoolExecutor(10) as pool:
        results = list(pool.map(lambda case: pressed(
            THREE_PLOTS + (FEEDS if case[1] else "") + HANDLER_PATTERNS[case[0]][0] + LOOP.format(
                HANDLER_PATTERNS[case[0]][1]) + 'print("after", flush=True)\n', ENV), cases))
    failed = []
    for (name, fed), (rc, shown, took, err) in zip(cases, results):
        _, _, returncode, out = HANDLER_PATTERNS[name]
        # The loop ends within a second of the last Ctrl-C (with "counting",
        # one more); 6 s holds with every core busy.
        if (rc, shown) != (returncode, out) or took is None or took > 6 or "Traceback" in err:
            failed.append(f"{name}, {'fed' if fed else 'idle'}: status {rc}, printed {shown[:8]} "
                          f"({len(shown)} lines), ended {took} s after the last Ctrl-C; {err[-2000:]}")
    assert not failed, f"{len(failed)} of {len(cases)} runs:\n" + "\n".join(failed)
