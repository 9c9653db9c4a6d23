"""The timer: elapsed ticks, one chain of ticks, failures."""
import time
import tkinter as tk

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump, update_until


def test_timer_default_period_counts_ticks_not_clock(tk_win):
    t = zu.ZuTimer(tk_win, 10, 10, 100, 40)
    got, labels = [], []
    t.addCallBackSingle(lambda ms: (got.append(ms), labels.append(t.ax.cget("text"))))
    assert t.N == 125 and t.getValueSingle() == 0 and t.ax.cget("text") == "0"
    started = time.monotonic()
    t.setValueSingle("start")
    update_until(tk_win, lambda: len(got) >= 2)
    t.setValueSingle("stop")
    # A tick per 125 ms at most, each counting 125 ms however late it came.
    n = len(got)
    assert 2 <= n <= (time.monotonic() - started) / 0.125
    assert got == [125 * (k + 1) for k in range(n)]
    assert labels == [str(ms / 1000) for ms in got]


def test_timer_toggles_and_runs_one_chain(tk_win, tk_errors):
    t = zu.ZuTimer(tk_win, 10, 10, 100, 40, dt=20)
    first, second = [], []
    t.addCallBackSingle(first.append)
    t.addCallBackSingle(lambda ms: second.append((ms, len(first))))
    started = time.monotonic()
    t.setValueSingle(0)
    update_until(tk_win, lambda: len(first) >= 3)
    t.resize(2, 2)
    resized = len(first)
    update_until(tk_win, lambda: len(first) >= resized + 2)
    t.setValueSingle(0)
    n = len(first)
    assert resized + 2 <= n <= (time.monotonic() - started) * 1000 // 20 and first == [20 * (k + 1) for k in range(n)]
    assert second == [(ms, k + 1) for k, ms in enumerate(first)]
    assert t.st == 0 and t.getValueSingle() == 0 and t.ax.cget("text") == str(first[-1] / 1000)
    pump(tk_win, 100)
    assert len(first) == n
    # Start, stop and start again within one period: still one chain of ticks.
    first.clear()
    started = time.monotonic()
    t.setValueSingle(5)
    t.setValueSingle(5)
    t.setValueSingle(5)
    late = []
    pump(tk_win, 50)
    t.addCallBackSingle(late.append)
    pump(tk_win, 150)  # long enough for a second chain to show
    update_until(tk_win, lambda: late and len(first) >= 2)
    t.setValueSingle(1)
    assert 2 <= len(first) <= (time.monotonic() - started) * 1000 // 20
    assert first == [20 * (k + 1) for k in range(len(first))]
    assert late and late == first[len(first) - len(late):]
    assert tk_errors == []


def test_timer_failures(tk_win, tk_errors):
    t = zu.ZuTimer(tk_win, 10, 10, 100, 40, dt=12.5)
    with pytest.raises(tk.TclError):
        t.setValueSingle(0)
    assert t.st == 0
    # A consumer that raises ends its tick only; the next tick still comes.
    t.N = 20
    after = []

    def boom(ms):
        raise RuntimeError("consumer")

    t.addCallBackSingle(boom)
    t.addCallBackSingle(after.append)
    t.setValueSingle(0)
    update_until(tk_win, lambda: len(tk_errors) >= 2)
    t.setValueSingle(0)
    assert len(tk_errors) >= 2 and all(isinstance(e, RuntimeError) for e in tk_errors)
    assert after == []


@pytest.mark.parametrize("dt", [0, -10**12, 0.5, float("nan")])
def test_periods_below_a_millisecond_are_refused(tk_win, dt):
    # Each tick would fall due at once and Tk's update would never return.
    t = zu.ZuTimer(tk_win, 10, 10, 100, 40, dt=dt)
    with pytest.raises(ValueError, match="N must be a period of at least 1 millisecond"):
        t.setValueSingle(0)
    p = zu.ZuProgress(tk_win, 10, 60, 100, 20, dt=dt)
    with pytest.raises(ValueError, match="dt must be a period of at least 1 millisecond"):
        p.Run(0)
    tk_win.update()
    assert t.st == 0 and t.timerId is None


@pytest.mark.parametrize("colours, message", [
    ({"cb": None}, "cb must be a colour that Tk knows, got 'None'"),
    ({"cf": "#12345"}, "cf must be a colour that Tk knows, got '#12345'"),
])
def test_a_colour_tk_refuses_makes_no_label(tk_win, colours, message):
    before = tk_win.winfo_children()
    with pytest.raises(ValueError) as info:
        zu.ZuTimer(tk_win, 10, 10, 100, 40, **colours)
    assert str(info.value) == f"ZuTimer.__init__: {message}"
    assert tk_win.winfo_children() == before
