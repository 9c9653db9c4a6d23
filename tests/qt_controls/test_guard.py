"""Exceptions in the handlers Qt calls: PyQt5 ends the process on one that
escapes, so each is reported through sys.excepthook (here Python's own,
which prints it) and the application carries on, except KeyboardInterrupt
and SystemExit, which end it. Each case runs in a process of its own, since
the failure being guarded against is an abort."""
import os
import re
import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]

HARNESS = """
import sys, threading
from PyQt5.QtCore import Qt
from PyQt5.QtTest import QTest
from PyQt5.QtWidgets import QApplication, QPushButton, QWidget
app = QApplication([])
import zuvo.zuvoQTControlls as zu
win = QWidget()
win.resize(400, 300)
assert sys.excepthook is sys.__excepthook__
def raising(text):
    def consumer(v):
        raise ValueError(f"{text} {v}")
    return consumer
"""


def run(code, harness=HARNESS):
    env = {k: v for k, v in os.environ.items() if k != "MPLBACKEND"}
    env.update(PYTHONPATH=str(ROOT), QT_QPA_PLATFORM="offscreen")
    proc = subprocess.run([sys.executable, "-c", harness + code], capture_output=True, text=True, env=env,
                          timeout=120, stdin=subprocess.DEVNULL)
    return proc.returncode, proc.stdout.split(), proc.stderr


def test_an_unguarded_slot_that_raises_aborts_pyqt5():
    rc, out, err = run(
        "b = QPushButton(win)\n"
        "b.clicked.connect(raising('plain'))\n"
        "QTest.mouseClick(b, Qt.LeftButton)\n"
        "print('alive')\n")
    assert rc != 0 and "alive" not in out and "ValueError: plain False" in err


def test_raising_handlers_are_reported_once_and_later_events_are_handled():
    rc, out, err = run(
        "g = zu.ZuHButtonGroup(win, 0, 0, 240, 36)\n"
        "sent = []\n"
        "g.addCallBackSingle(raising('group'))\n"
        "QTest.mouseClick(g.ax[1], Qt.LeftButton)\n"
        "g.callBack[:] = [sent.append]\n"
        "QTest.mouseClick(g.ax[2], Qt.LeftButton)\n"
        # a consumer of the switch, then a paint with a colour QColor refuses
        "s = zu.ZuSwitch(win, 0, 50, 80, 36)\n"
        "s.addCallBackSingle(raising('switch'))\n"
        "QTest.mouseClick(s, Qt.LeftButton)\n"
        "s.cf1 = object()\n"
        "s.grab()\n"
        "s.cf1 = '#123456'\n"
        "good = s.grab().toImage().pixelColor(20, 18).name()\n"
        # an index that a worker hands over, beyond the buttons: only the
        # GUI thread knows how many there are, and refuses it
        "bar = zu.ZuProgress(win, 0, 100, 200, 40, val=10)\n"
        "radio = zu.ZuRadioBut(win, 0, 150, 100, 100)\n"
        "t = threading.Thread(target=radio.setValueSingle, args=(9,))\n"
        "t.start(); t.join()\n"
        "app.processEvents()\n"
        "bar.setVSPosition(64.5)\n"
        "print('alive', sent, s.state, good, bar.getValueSingle())\n")
    assert rc == 0, err
    assert out == ["alive", "[2]", "True", "#123456", "64"]
    # each exception printed once, in the order its event came
    reported = [line for line in err.splitlines() if re.match(r"^\w+Error: ", line)]
    assert len(reported) == 4, err
    assert reported[:2] == ["ValueError: group 1", "ValueError: switch 0"]
    assert reported[2] == "TypeError: arguments did not match any overloaded call:" and "QColor(" in err
    assert reported[3] == "IndexError: ZuRadioBut.setValueSingle: v must be the index of one of the 4 items (0 to 3), got 9"


def test_controls_made_before_the_application_are_refused_not_fatal():
    # Qt ends the process when a widget is made before the QApplication.
    rc, out, err = run(
        "import zuvo.zuvoQTControlls as zu\n"
        "for make in (lambda: zu.ZuSwitch(None, 0, 0, 80, 36), lambda: zu.ZuProgress(None, 0, 0, 200, 40),\n"
        "             lambda: zu.ZuVButtonGroup(None, 0, 0, 100, 100), lambda: zu.ZuHButtonGroup(None, 0, 0, 240, 36)):\n"
        "    try:\n"
        "        make()\n"
        "    except RuntimeError as e:\n"
        "        print(str(e).replace(' ', '_'))\n", harness="")
    assert rc == 0, err
    assert out == [f"{name}.__init__:_a_QApplication_must_exist_before_a_Qt_control_is_made"
                   for name in ("ZuSwitch", "ZuProgress", "ZuVButtonGroup", "ZuHButtonGroup")]



# KeyboardInterrupt and SystemExit are no errors to report: they end the
# application as they end a Python program. In the event loop, the loop quits
# and the script's exec() line raises them; where no loop runs, the line that
# caused the event does.
ENDING = """
from PyQt5.QtCore import QTimer
g = zu.ZuHButtonGroup(win, 0, 0, 240, 36)
def busy(v):
    print('busy', flush=True)
    while True:
        pass
def leave(v):
    sys.exit(3)
def stop(v):
    raise KeyboardInterrupt
g.addCallBackSingle({consumer})
try:
    {events}
finally:
    print('after', flush=True)
print('carried on')
"""
IN_LOOP = "QTimer.singleShot(0, g.ax[1].click); app.exec_()"


def test_ctrl_c_in_a_handler_quits_the_loop_and_exec_raises_it():
    import signal

    from tests.helpers import INTERRUPTIBLE, python_child

    env = {k: v for k, v in os.environ.items() if k != "MPLBACKEND"}
    env.update(QT_QPA_PLATFORM="offscreen")
    p = python_child(INTERRUPTIBLE + HARNESS + ENDING.format(consumer="busy", events=IN_LOOP), env=env)
    assert p.stdout.readline() == "busy\n", p.communicate()[1]
    p.send_signal(signal.SIGINT)
    out, err = p.communicate(timeout=60)
    # An uncaught KeyboardInterrupt ends the interpreter by SIGINT.
    assert p.returncode == -signal.SIGINT, err
    assert out.split() == ["after"]
    assert err.count("Traceback") == 1 and err.rstrip().endswith("KeyboardInterrupt"), err
    # raised again in the script, its traceback from where Ctrl-C came
    assert "in <module>" in err and "in busy" in err


@pytest.mark.parametrize("consumer, events, returncode, tail", [
    ("leave", IN_LOOP, 3, ""),
    ("stop", IN_LOOP, -2, "KeyboardInterrupt"),
    ("stop", "QTest.mouseClick(g.ax[1], Qt.LeftButton)", -2, "KeyboardInterrupt"),
    ("leave", "QTest.mouseClick(g.ax[1], Qt.LeftButton)", 3, ""),
])
def test_system_exit_and_keyboard_interrupt_end_the_script(consumer, events, returncode, tail):
    rc, out, err = run(ENDING.format(consumer=consumer, events=events))
    assert rc == returncode, err
    assert out == ["after"]
    if tail:
        assert err.count("Traceback") == 1 and err.rstrip().endswith(tail) and "in <module>" in err, err
    else:
        assert "Traceback" not in err, err
