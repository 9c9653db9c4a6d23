"""Periodic worker, timer block and the generator's worker: real threads,
real sleeps (short periods), what reaches the consumers and when."""
import json
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

from tests.helpers import wait_until
from zuvo import zuvoDSP as dsp


def workers():
    return [t for t in threading.enumerate() if isinstance(t, dsp.timeIntervalThread)]


@pytest.fixture(autouse=True)
def no_worker_left():
    yield
    for w in workers():
        w.st = 1
        w.join(5)
    assert workers() == []


class Recorder:
    def __init__(self):
        self.calls = []

    def __call__(self, *payload):
        self.calls.append((time.monotonic(), payload))

    @property
    def values(self):
        return [p[0] for _, p in self.calls]


def test_worker_calls_its_function_each_period_until_st_is_set():
    calls = []
    w = dsp.timeIntervalThread(20, lambda: calls.append(time.monotonic()))
    assert isinstance(w, threading.Thread) and (w.st, w.msec) == (0, 20) and not w.daemon
    start = time.monotonic()
    w.start()
    assert wait_until(lambda: len(calls) >= 4)
    w.st = 1
    w.join(5)
    assert not w.is_alive()
    # A call a period at most (a worker that never pauses makes thousands),
    # the first one period after the start.
    assert len(calls) <= (time.monotonic() - start) / 0.02 + 1
    assert calls[0] - start >= 0.019


def test_timer_counts_period_steps_and_ends_with_one_trailing_tick():
    timer = dsp.ZUVOTimer(100)
    got = Recorder()
    timer.addCallBackSingle(got)
    assert (timer.msec, timer.st, timer.TT, timer.callBack) == (100, 0, 0, [got])
    timer.setValueSingle(0.0)
    first = timer.Rec
    timer.setValueSingle(0)  # a second start changes nothing
    assert timer.Rec is first and timer.st == 1
    assert wait_until(lambda: len(got.calls) >= 2)
    ticked = len(got.calls)
    timer.setValueSingle(101)  # a button's constant value stops
    stopped = time.monotonic()
    assert timer.st == 0 and first.st == 1
    first.join(5)
    n = len(got.calls)
    assert n >= ticked + 1 and got.values == pytest.approx([0.1 * (k + 1) for k in range(n)])
    assert timer.TT == pytest.approx(0.1 * n)
    assert got.calls[-1][0] <= stopped + 0.1 + 0.5


@pytest.mark.parametrize("v", [1, -1, 0.5, "0", True])
def test_timer_stop_values_on_a_new_timer_do_nothing(v):
    timer = dsp.ZUVOTimer(50)
    timer.setValueSingle(v)
    assert timer.st == 0 and not hasattr(timer, "Rec") and workers() == []


def test_timer_command_that_cannot_be_compared_is_refused_and_the_timer_still_starts():
    timer = dsp.ZUVOTimer(50)
    with pytest.raises(TypeError) as info:
        timer.setValueSingle(np.zeros(2))
    assert str(info.value) == "ZUVOTimer.setValueSingle: v must be one value to compare with 0, got array([0., 0.])"
    assert timer.st == 0 and not hasattr(timer, "Rec") and workers() == []
    timer.setValueSingle(0)
    assert timer.st == 1
    timer.setValueSingle(1)


@pytest.mark.parametrize("msec, error", [("abc", TypeError), (None, TypeError), (-5, ValueError)])
def test_timer_start_refuses_a_period_it_could_not_sleep(msec, error):
    timer = dsp.ZUVOTimer(msec)
    with pytest.raises(error, match="msec"):
        timer.setValueSingle(0)
    assert timer.st == 0 and not hasattr(timer, "Rec") and workers() == []


def test_restart_within_a_period_gets_no_tick_from_the_old_worker_after_the_restart():
    timer = dsp.ZUVOTimer(100)
    seen = []
    timer.addCallBackSingle(lambda v: seen.append((threading.current_thread(), v)))
    timer.setValueSingle(0)
    old = timer.Rec
    time.sleep(0.03)
    before = len(seen)  # none, unless the machine is so busy the first period went by
    timer.setValueSingle(1)  # wakes the old worker: its one trailing tick may come at once
    timer.setValueSingle(0)
    new = timer.Rec
    assert new is not old
    assert wait_until(lambda: sum(th is new for th, _ in seen) >= 2)
    timer.setValueSingle(1)
    new.join(5)
    old.join(5)
    from_old = [i for i, (th, _) in enumerate(seen) if th is old]
    assert len(from_old) <= before + 1 and from_old == list(range(len(from_old)))
    from_new = [v for th, v in seen if th is new]
    assert len(from_new) >= 3 and from_new == pytest.approx([0.1 * (k + 1) for k in range(len(from_new))])


def test_restart_counts_from_zero_even_if_the_old_worker_ticks_during_it(monkeypatch):
    timer = dsp.ZUVOTimer(50)
    seen = []
    timer.addCallBackSingle(lambda v: seen.append((threading.current_thread(), v)))
    timer.setValueSingle(0)
    old = timer.Rec
    assert wait_until(lambda: seen)
    timer.setValueSingle(1)

    class SlowToMake(dsp.timeIntervalThread):
        def __init__(self, msec, fun):
            time.sleep(0.06)  # a thread switch inside the start: the old worker's last sleep ends here
            super().__init__(msec, fun)

    with monkeypatch.context() as m:
        m.setattr(dsp, "timeIntervalThread", SlowToMake)
        timer.setValueSingle(0)
    new = timer.Rec
    old.join(5)
    time.sleep(0.075)
    timer.setValueSingle(1)
    new.join(5)
    assert any(th is old for th, _ in seen[1:])  # the old run's trailing tick did come
    assert [v for th, v in seen if th is new][0] == pytest.approx(0.05)


def test_failing_consumer_leaves_the_timer_stopped_and_restartable(thread_errors):
    timer = dsp.ZUVOTimer(20)
    got = Recorder()

    def bad(v):
        raise RuntimeError("display gone")

    timer.addCallBackSingle(bad)
    timer.addCallBackSingle(got)
    timer.setValueSingle(0)
    timer.Rec.join(5)
    assert not timer.Rec.is_alive()
    assert [type(e) for e in thread_errors] == [RuntimeError]
    assert timer.st == 0 and got.calls == []  # later consumers of that tick are skipped
    timer.callBack.remove(bad)
    timer.setValueSingle(0)  # a plain start works again
    assert wait_until(lambda: got.calls)
    timer.setValueSingle(1)
    timer.Rec.join(5)
    assert len(got.calls) >= 2 and got.values[0] == pytest.approx(0.02)


def test_consumer_failing_after_a_restart_leaves_the_new_run_going(thread_errors):
    timer = dsp.ZUVOTimer(20)
    once = []

    def restart_then_fail(v):
        if not once:
            once.append(v)
            timer.setValueSingle(1)  # stopped and started again while this tick runs
            timer.setValueSingle(0)
            raise RuntimeError("display gone")

    timer.addCallBackSingle(restart_then_fail)
    timer.setValueSingle(0)
    first = timer.Rec
    first.join(5)
    assert [type(e) for e in thread_errors] == [RuntimeError]
    assert timer.st == 1 and timer.Rec is not first and timer.Rec.is_alive()
    timer.setValueSingle(1)  # so the stop command still reaches the new worker
    timer.Rec.join(5)
    assert not timer.Rec.is_alive()


def test_failing_consumer_stops_a_running_generator(thread_errors):
    gen = dsp.ZuGenerator(T=20)
    gen.addCallBack2D(lambda t, x: 1 / 0)
    gen.setValueSingle(1)
    gen.Rec.join(5)
    assert gen.st == 0 and [type(e) for e in thread_errors] == [ZeroDivisionError]
    gen.callBack.clear()
    gen.setValueSingle(1)  # the next toggle starts a fresh worker
    assert gen.st == 1 and gen.Rec.is_alive()
    gen.setValueSingle(1)


@pytest.mark.parametrize("make, start, stop", [
    (lambda: dsp.ZUVOTimer(20), 0, 1),
    (lambda: dsp.ZuGenerator(T=20), 1, 1),
])
def test_two_hundred_start_stop_cycles_leave_nothing_running(make, start, stop):
    block = make()
    got = Recorder()
    (block.addCallBackSingle if hasattr(block, "addCallBackSingle") else block.addCallBack2DX)(got)
    for i in range(200):
        block.setValueSingle(start)
        if i % 20 == 0:  # let some runs actually tick
            before = len(got.calls)
            wait_until(lambda: len(got.calls) > before)
        block.setValueSingle(stop)
    stopped = time.monotonic()
    assert block.st == 0
    for w in workers():
        w.join(5)
    assert workers() == []
    # A stopped run delivers its trailing tick at once, never ticks on.
    assert got.calls and all(when <= stopped + 0.5 for when, _ in got.calls)


def test_generator_toggles_on_every_call_whatever_the_value():
    gen = dsp.ZuGenerator(T=30)
    got = Recorder()
    gen.addCallBack2D(got)
    gen.setValueSingle(7)
    assert gen.st == 1 and gen.Rec.is_alive()
    assert wait_until(lambda: len(got.calls) >= 2)
    gen.setVSOnOff(0)  # stops a running generator
    assert gen.st == 0
    gen.Rec.join(5)
    ticks = len(got.calls)
    assert ticks >= 2 and gen.dP == 10 * ticks
    assert got.calls[0][1][0] is gen.t  # 2D consumers get the block's own time axis


def test_process_exits_once_the_blocks_are_stopped():
    script = (
        "import time\n"
        "from zuvo import zuvoDSP as dsp\n"
        "t = dsp.ZUVOTimer(50); g = dsp.ZuGenerator(T=50)\n"
        "t.setValueSingle(0); g.setValueSingle(1)\n"
        "time.sleep(0.2)\n"
        "t.setValueSingle(1); g.setVSOnOff(1)\n"
        "print('stopped', flush=True)\n"
    )
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "stopped"


# Blocks started on a daemon thread of the script, and left running: their
# workers are daemons too, so the script ends with its main thread. Workers
# made on the main thread or on another worker are not; the serial module's
# never is.
DAEMON_STARTED = """
import json, threading
import zuvo.zuvoDSP as dsp
import zuvo.zuvoSerial as ser
flags, ticks = {}, {'gen': threading.Event(), 'timer': threading.Event()}
def start_blocks():
    gen = dsp.ZuGenerator(T=20)
    gen.addCallBack2DX(lambda dx, x: ticks['gen'].set())
    gen.setValueSingle(1)
    timer = dsp.ZUVOTimer(20)
    timer.addCallBackSingle(lambda v: ticks['timer'].set())
    timer.setValueSingle(0)
    flags.update(generator=gen.Rec.daemon, timer=timer.Rec.daemon,
                 serial=ser.timeIntervalThread(10, print).daemon)
t = threading.Thread(target=start_blocks, daemon=True)
t.start()
t.join()
outer = dsp.timeIntervalThread(10, None)
def make_inner():
    flags['from a worker'] = dsp.timeIntervalThread(10, print).daemon
    outer.st = 1
outer.fun = make_inner
flags['main'] = outer.daemon
outer.start()
outer.join(60)
assert all(e.wait(60) for e in ticks.values())
print(json.dumps(flags), flush=True)
"""


def test_blocks_started_on_a_daemon_thread_let_the_script_end():
    from tests.helpers import end_child, python_child

    p = python_child(DAEMON_STARTED)
    try:
        # Bounded: the interpreter's start and the wait for ticks on a loaded
        # machine; a worker that kept the script alive would never end.
        out, err = p.communicate(timeout=120)
    finally:
        end_child(p, True)
    assert p.returncode == 0, err
    assert json.loads(out) == {"generator": True, "timer": True, "serial": False,
                               "main": False, "from a worker": False}


def test_stop_wakes_a_worker_of_a_long_period_at_once():
    timer = dsp.ZUVOTimer(10**7)
    got = Recorder()
    timer.addCallBackSingle(got)
    timer.setValueSingle(0)
    worker = timer.Rec
    time.sleep(0.05)
    t0 = time.monotonic()
    timer.setValueSingle(1)
    worker.join(5)
    assert not worker.is_alive() and time.monotonic() - t0 < 3  # woken, not at the end of its period
    assert got.values == pytest.approx([10**4])  # the one trailing tick, now at the stop


SCRIPT_STOPPED = """
import time, zuvo.zuvoDSP as dsp
t = dsp.ZUVOTimer(10**7)
t.setValueSingle(0)
time.sleep(0.05)
t.setValueSingle(1)
"""

SCRIPT_RUNNING = """
import numpy as np, zuvo.zuvoDSP as dsp
g = dsp.ZuGenerator(0, 44100, 4096, 0.6, 100, 0, 5)
g.addCallBack2DX(lambda dx, x: np.fft.rfft(x))
g.setValueSingle(0)
print("running", flush=True)
"""


def _python(script):
    from tests.helpers import INTERRUPTIBLE, python_child

    return python_child(INTERRUPTIBLE + script)


def test_script_whose_long_period_timer_was_stopped_exits_at_once():
    # The timer's period is 10**4 s; a minute leaves room for a slow start of
    # the interpreter on a loaded machine.
    p = _python(SCRIPT_STOPPED)
    assert p.wait(60) == 0, p.stderr.read()


@pytest.mark.timeout(300)  # twenty interpreters to start: minutes when every core is busy
def test_ctrl_c_twice_while_a_generator_runs_never_crashes():
    import signal

    # The second Ctrl-C interrupts the wait for the running worker, and the
    # interpreter shuts down while the worker is between ticks.
    codes = []
    for batch in range(2):
        procs = [_python(SCRIPT_RUNNING) for _ in range(10)]
        for p in procs:
            assert p.stdout.readline() == "running\n", p.communicate()[1]
        time.sleep(0.2)
        for p in procs:
            p.send_signal(signal.SIGINT)
        time.sleep(0.1)
        for p in procs:
            p.send_signal(signal.SIGINT)
        codes += [p.wait(60) for p in procs]
    assert all(c in (0, 1, 130, -signal.SIGINT) for c in codes), codes  # never SIGSEGV or SIGABRT
