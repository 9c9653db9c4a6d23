"""Ctrl-C on a Qt instrument ends it as it ends a Python program (the exec()
line raises KeyboardInterrupt, the process ends by SIGINT), whether the event
loop is idle, fed by a worker, or in one of matplotlib's canvas handlers when
the signal comes; and an exception that escapes a Python method Qt calls
never aborts the process. Each case is a script of its own on a real event
loop: the failures guarded against are a process that never ends and one
that aborts."""
import importlib.util
import os
import signal
import subprocess
import time

import pytest

from tests.helpers import INTERRUPTIBLE, ROOT, end_child, python_child

READY = 'QTimer.singleShot(0, functools.partial(print, "ready", flush=True))\n'
# When the event loop has ended, whether by an exception or not.
LOOP = 'try:\n    {}\nfinally:\n    print("ended", time.monotonic(), flush=True)\n'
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
""" + READY + LOOP.format("app.exec()") + """print("after", flush=True)
"""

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


# A script that does not end is asked for the stacks of its threads (at
# the C level: this runs no Python code in the script) before it is killed.
STACKS = "import faulthandler\nfaulthandler.register(signal.SIGUSR1, all_threads=True)\n"


def started(code):
    """The script running, its event loop started; with what it printed
    before that."""
    env = {k: v for k, v in os.environ.items() if k != "MPLBACKEND"}
    env.update(QT_QPA_PLATFORM="offscreen")
    p = python_child(INTERRUPTIBLE + STACKS + code, env=env)
    lines = []
    for line in p.stdout:
        lines.append(line.strip())
        if lines[-1] == "ready":
            return p, lines[:-1]
    end_child(p, True)
    pytest.fail(f"the script did not start: {p.stderr.read()}")


def finished(p, shown):
    """The script's end: its exit status, what it printed, when its event
    loop ended, and its standard error."""
    try:
        rest, err = p.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        # What it printed tells whether its event loop had ended.
        p.send_signal(signal.SIGUSR1)
        time.sleep(1)
        os.killpg(p.pid, signal.SIGKILL)
        rest, err = p.communicate()
        pytest.fail(f"the application did not end; it printed {shown + rest.splitlines()}; {err[-4000:]}")
    finally:
        end_child(p, True)
    out = shown + rest.split("\n")[:-1]
    ended = [float(line.split()[1]) for line in out if line.startswith("ended ")]
    assert len(ended) == 1, (out, err)
    return p.returncode, [line for line in out if not line.startswith("ended ")], ended[0], err


def interrupted(code):
    """Ctrl-C on the running script, which must end its event loop within
    5 s (the interpreter's exit after it, which a busy machine may make
    slow, is not timed)."""
    p, shown = started(code)
    p.send_signal(signal.SIGINT)
    sent = time.monotonic()
    rc, out, ended, err = finished(p, shown)
    assert ended - sent < 5, err
    print(f"the event loop ended {ended - sent:.2f} s after Ctrl-C")
    return rc, out, err


def assert_ended_by(err):
    # raised again where the script runs the event loop, once
    assert err.count("Traceback") == 1 and err.rstrip().endswith("KeyboardInterrupt"), err
    assert "in <module>" in err, err


@pytest.mark.parametrize("before, after, returncode, out", [
    ("", "", -signal.SIGINT, []),
    ("", FED, -signal.SIGINT, []),
    ("", POINTER, -signal.SIGINT, []),
    ("", FED + POINTER, -signal.SIGINT, []),
    ("", HANDLER, 0, ["handled", "after"]),
    (THEIR_WAKEUP, KEPT, -signal.SIGINT, ["kept True"]),
], ids=["idle", "fed", "pointer", "fed-pointer", "script-handler", "script-wakeup-fd"])
def test_ctrl_c_ends_the_application_at_once(before, after, returncode, out):
    rc, shown, err = interrupted(SCRIPT.format(before=before, after=after))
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
                                                                             LOOP.format("sys.exit(app.exec())")))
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


def test_ctrl_c_in_a_weakref_callback_ends_the_application():
    rc, shown, _, err = finished(*started(SCRIPT.format(before="", after=IN_WEAKREF_CALLBACK)))
    assert (rc, shown) == (-signal.SIGINT, []), err
    assert_ended_by(err)
    assert "Exception ignored" not in err


# Ctrl-C landing in Python code that a library calls and that turns the
# KeyboardInterrupt into another error (matplotlib's C++ drawing reports one
# as "Invalid bounding box"): the error is reported, and the Ctrl-C still
# ends the application.
TURNED = """
def drawn():
    try:
        signal.raise_signal(signal.SIGINT)
    except KeyboardInterrupt:
        raise ValueError("Invalid bounding box") from None
QTimer.singleShot(50, drawn)
"""


def test_ctrl_c_turned_into_another_error_ends_the_application():
    rc, shown, _, err = finished(*started(SCRIPT.format(before="", after=TURNED)))
    assert (rc, shown) == (-signal.SIGINT, []), err
    assert "ValueError: Invalid bounding box" in err and err.rstrip().endswith("KeyboardInterrupt"), err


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
    rc, shown, _, err = finished(*started(SCRIPT.format(before="", after=RAISING.format(kind=kind))))
    assert (rc, shown) == (returncode, out), err
    assert err.count("Traceback") == reports and err.count(f"{kind}: from enterEvent") == reports, err
    assert "in enterEvent" in err
