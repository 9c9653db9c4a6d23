"""A script on a real event loop in a child process, interrupted by Ctrl-C
(SIGINT) once its loop runs: what the Tk and the Qt Ctrl-C tests share. The
failures guarded against are a process that never ends and one that
aborts."""
import os
import signal
import subprocess
import threading
import time

import pytest

from tests.helpers import INTERRUPTIBLE, end_child, python_child

# When the event loop has ended, whether by an exception or not.
LOOP = 'try:\n    {}\nfinally:\n    print("ended", time.monotonic(), flush=True)\n'

# A script that does not end is asked for the stacks of its threads (at
# the C level: this runs no Python code in the script) before it is killed.
STACKS = "import faulthandler\nfaulthandler.register(signal.SIGUSR1, all_threads=True)\n"


def started(code, env):
    """The script running, its event loop started (it prints "ready"); with
    what it printed before that."""
    p = python_child(INTERRUPTIBLE + STACKS + code, env=env)
    lines = []
    for line in unbuffered_lines(p.stdout):
        lines.append(line.strip())
        if lines[-1] == "ready":
            return p, lines[:-1]
    # Its output has ended: so has the script, whose last words are read
    # before the pipes close.
    err = p.stderr.read()
    end_child(p, True)
    pytest.fail(f"the script did not start (status {p.returncode}): {err}")


def unbuffered_lines(stream):
    """The lines of a child's output, read a byte at a time: a line read
    ahead into the file's buffer would be lost to communicate(), which reads
    the pipe itself (a line printed right after "ready" on a busy machine)."""
    line = bytearray()
    while byte := os.read(stream.fileno(), 1):
        line += byte
        if byte == b"\n":
            yield line.decode()
            line.clear()
    if line:
        yield line.decode()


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


def interrupted(code, env):
    """Ctrl-C on the running script, which must end its event loop within
    5 s (the interpreter's exit after it, which a busy machine may make
    slow, is not timed)."""
    p, shown = started(code, env)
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


def press_on_cue(line, p):
    """A Ctrl-C each time the script prints a line that begins with "press":
    when it was sent."""
    if not line.startswith("press"):
        return None
    p.send_signal(signal.SIGINT)
    return time.monotonic()


def pressed(code, env, limit=30, press=press_on_cue):
    """Runs the script to its end; `press(line, p)` is given each line it
    prints and returns when it had a Ctrl-C sent (None: none). Returns its
    exit status, what it printed but the times, how long after the last
    Ctrl-C its loop ended (None: it did not, or nothing was pressed), and
    its standard error. A script that still runs after `limit` seconds is
    asked for its stacks and killed."""
    p = python_child(INTERRUPTIBLE + STACKS + code, env=env)

    def hung():
        p.send_signal(signal.SIGUSR1)
        time.sleep(1)
        os.killpg(p.pid, signal.SIGKILL)

    # Read to the end through the pipes' own buffers, the error pipe on a
    # thread of its own so that neither fills.
    watchdog = threading.Timer(limit, hung)
    err = []
    reading = threading.Thread(target=lambda: err.append(p.stderr.read()))
    try:
        watchdog.start()
        reading.start()
        lines, sent = [], None
        for line in p.stdout:
            lines.append(line.strip())
            at = press(lines[-1], p)
            if at is not None:
                sent = at
        reading.join()
        p.wait()
    finally:
        watchdog.cancel()
        end_child(p, True)
    ended = [float(line.split()[1]) for line in lines if line.startswith("ended ")]
    took = ended[-1] - sent if ended and sent is not None else None
    return p.returncode, [line for line in lines if not line.startswith("ended ")], took, err[0] if err else ""
