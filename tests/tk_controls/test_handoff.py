"""Worker deliveries into Tk controls: handed to the Tk thread, never waiting
on it; a running instrument that is closed, popped out or started early."""
import os
import subprocess
import sys
import textwrap
import threading
import time
from pathlib import Path

import numpy as np
import pytest

import zuvo.zuvoControlls as zu
import zuvo.zuvoDSP as dsp
from tests.helpers import (backlog_cases, backlog_displays, backlog_outcome, called_behind_a_backlog, delivered,
                           drawings, from_worker, kept_data, one_picture, part_backlog_cases, part_backlog_outcome,
                           picture, python_child, seconds, within_backlog_bound)

ROOT = Path(__file__).resolve().parents[2]


def tcl_calls_off_thread():
    """Records every call into a Tk interpreter made by threads started from
    now on (the Tk thread here is the main thread)."""
    seen = []

    def profile(frame, event, arg):
        if event == "c_call" and type(getattr(arg, "__self__", None)).__name__ == "tkapp":
            seen.append(arg.__name__)

    threading.setprofile(profile)
    return seen


def run_worker(job):
    worker = threading.Thread(target=job)
    worker.start()
    worker.join(30)
    assert not worker.is_alive()


def test_ten_thousand_deliveries_keep_the_newest_and_every_call_in_order(tk_win, tk_errors):
    plot = zu.ZuPlot(tk_win, 0, 0, 400, 200)
    label = zu.ZuLabel(tk_win, 0, 220, 200, 30)
    text = zu.ZuText(tk_win, 0, 260, 300, 200)
    timer = zu.ZuTimer(tk_win, 320, 220, 100, 30, dt=10**6)
    drawn = []
    plot.chart.draw = lambda: drawn.append(plot.x[0])
    off_thread = tcl_calls_off_thread()
    t = np.arange(8.0)

    def job():
        shown = ""
        for k in range(10000):
            plot.setValue2D(t, t + k)
            label.setValueSingle(k)
            shown += f"line {k}\n"
            text.setValueString(shown)
        # A toggle loses no call: 7 of them leave the timer running.
        for _ in range(7):
            timer.setValueSingle(0)

    try:
        run_worker(job)
    finally:
        threading.setprofile(None)
    assert off_thread == []
    assert drawn == [] and label.ax.cget("text") == "Label"  # nothing shown before the Tk thread looks
    assert delivered(tk_win)
    assert label.ax.cget("text") == "9999"
    assert list(plot.x) == list(t + 9999) and drawn[-1] == 9999 and len(drawn) < 10000
    assert text.ax.get("1.0", "end-1c").split("\n")[:-1] == [f"line {k}" for k in range(10000)]
    assert timer.st == 1
    timer.setValueSingle(0)
    assert tk_errors == []


def test_a_replace_takes_the_place_of_the_waiting_replace_and_overlays_it_clears(tk_win, tk_errors):
    """A worker's replace whose plot has a replace and overlays waiting: the
    ones it clears go, and it runs in the place of the waiting replace,
    ahead of the calls of other controls sent after that one. (It used to
    go to the end of the queue, behind every overlay: a flat-out feed of
    replaces and overlays drew a growing pile of overlays and no replace at
    all until the feed stopped.)"""
    plot = zu.ZuPlot(tk_win, 0, 0, 400, 200)
    label = zu.ZuLabel(tk_win, 0, 220, 200, 30)
    ran = []
    draw_curve, show = plot.ax.plot, label.ax.configure
    plot.ax.plot = lambda t, x, *a, **k: (ran.append(x[0]), draw_curve(t, x, *a, **k))[1]
    label.ax.configure = lambda *a, **k: (ran.append(k.get("text")), show(*a, **k))[1]
    t = np.arange(4.0)

    def job():
        for k in range(50):
            plot.setValue2D(t, t * 0 + k)
            plot.addValue2D(t, t * 0 - 100 - k)
            label.setValueString(k)

    run_worker(job)
    assert delivered(tk_win)
    assert ran == [49, "49", -149]
    assert plot.x[0] == 49 and [x[0] for x in plot.xx] == [-149]
    assert tk_errors == []


def test_calls_on_the_tk_thread_stay_synchronous_and_supersede_pending_ones(tk_win):
    label = zu.ZuLabel(tk_win, 0, 0, 200, 30)
    run_worker(lambda: label.setValueString("from the worker"))
    label.setValueString("on the Tk thread")
    assert label.ax.cget("text") == "on the Tk thread"
    assert delivered(tk_win)
    assert label.ax.cget("text") == "on the Tk thread"
    # A call the port refuses supersedes nothing: the worker's payload that
    # waits is still shown.
    knob = zu.ZuKnob(tk_win, 0, 40, 120, 120)
    run_worker(lambda: knob.setValueSingle(40))
    with pytest.raises(TypeError, match="^ZuKnob.setValueSingle: "):
        knob.setValueSingle("abc")
    assert delivered(tk_win)
    assert knob.v == 40


def test_a_refused_payload_is_reported_on_the_tk_thread_and_the_next_one_shown(tk_win, tk_errors):
    label = zu.ZuLabel(tk_win, 0, 0, 200, 30)
    combo = zu.ZuComboBox(tk_win, 0, 40, 100, 30)
    # An index the worker cannot judge: only the Tk thread knows the items.
    run_worker(lambda: combo.setValueSingle(9))
    assert delivered(tk_win)
    assert len(tk_errors) == 1 and isinstance(tk_errors[0], ValueError)
    run_worker(lambda: label.setValueSingle(5))
    assert delivered(tk_win)
    assert label.ax.cget("text") == "5"


def test_a_destroyed_window_takes_no_more_payloads(tk_root):
    import tkinter as tk

    # A root of its own: closing it is what a user does to an instrument.
    root = tk.Tk()
    label = zu.ZuLabel(root, 0, 0, 100, 30)
    root.destroy()
    run_worker(lambda: [label.setValueSingle(k) for k in range(100)])
    tk_root.update()



# --- a call on the Tk thread behind a backlog of its control ---------------

T = np.arange(1024) / 1000


def shown(plot):
    """What a plot shows and keeps: its curves, limits, overlays and data."""
    curves = [(list(line.get_xdata()), list(line.get_ydata())) for line in plot.ax.lines]
    return curves, plot.ax.get_xlim(), plot.ax.get_ylim(), len(plot.tt), plot.add, repr(plot.x)


def test_a_replace_on_the_tk_thread_behind_hundreds_of_overlays_draws_one_picture(tk_win, tk_errors):
    plot = zu.ZuPlot(tk_win, 0, 0, 700, 250)
    plot.setValue2D(T, np.sin(T))
    tk_win.update()
    run_worker(lambda: [plot.addValue2D(T, np.sin(T * 20 + k)) for k in range(300)])
    drawn = drawings(plot.fig)
    took = seconds(plot.setValue2D, T, np.cos(T))  # a button's command
    assert len(drawn) == 1
    # Broken, the call draws each of the 300 pictures first: hundreds of
    # times one picture. Both are measured alike, so every core busy slows
    # both.
    picture = one_picture(plot)
    assert took < 20 * picture, (took, picture)
    # As if the calls had run in the order they were made, the overlays
    # included: the replace cleared them.
    assert [list(line.get_ydata()) for line in plot.ax.lines] == [list(np.cos(T))]
    assert plot.tt == [] and plot.add == 0
    assert delivered(tk_win)
    assert len(plot.ax.lines) == 1 and tk_errors == []


@pytest.mark.parametrize("waiting, called", [
    # a replace after overlays (and a replace), which it replaces
    ([("setValue2D", (T, T)), ("addValue2D", (T, -T)), ("addValue2DX", (0.5, T * 2))], ("setValue2DX", (0.25, T))),
    # an overlay after them: everything runs, in order
    ([("setValue2D", (T, T)), ("addValue2D", (T, -T))], ("addValue2D", (T, T * 3))),
    # a replace the Tk thread refuses replaces nothing
    ([("addValue2D", (T, -T)), ("addValue2D1", (T, T * 2, "r"))], ("setValue2D", (T, T[:5]))),
    # one that only stores its data neither
    ([("addValue2D", (T, -T))], ("setValue2D", (T, 7))),
    # a fixed range before the overlays stays: only what follows it is replaced
    ([("addValue2D", (T, -T)), ("setXlim", (0, 0.5)), ("addValue2D", (T, T * 2))], ("setValue2D", (T, T))),
])
def test_a_call_on_the_tk_thread_ends_as_if_its_waiting_calls_ran_first(tk_win, tk_errors, waiting, called):
    plot, twin = zu.ZuPlot(tk_win, 0, 0, 400, 200), zu.ZuPlot(tk_win, 0, 210, 400, 200)
    for p in (plot, twin):
        p.setValue2D(T, np.sin(T))
    outcomes, drawn = called_behind_a_backlog(plot, twin, waiting, called)
    assert outcomes[0] == outcomes[1]
    assert shown(plot) == shown(twin)
    assert drawn == 1
    assert delivered(tk_win)
    assert shown(plot) == shown(twin) and tk_errors == []


TK_BACKLOGS = [case for case in backlog_cases() if "tk" in case[2]]


@pytest.mark.parametrize("case", TK_BACKLOGS, ids=[case[0] for case in TK_BACKLOGS])
def test_a_call_on_the_tk_thread_behind_hundreds_of_queued_calls_costs_what_its_picture_does(tk_win, tk_errors, case):
    found = backlog_outcome(zu, tk_win, case, 300)
    # The display ends as its twin, given the calls in order, and goes on
    # from there alike.
    assert found["outcomes"] == [None, None] and found["same"] == [True, True]
    assert within_backlog_bound(case, found), found
    assert delivered(tk_win) and tk_errors == []


@pytest.mark.parametrize("case", TK_BACKLOGS, ids=[case[0] for case in TK_BACKLOGS])
def test_a_refused_call_on_the_tk_thread_still_shows_the_queued_calls_before_it(tk_win, tk_errors, case):
    found = backlog_outcome(zu, tk_win, case, 20, refused=True)
    assert found["outcomes"][0] is not None and found["outcomes"][0] == found["outcomes"][1]
    assert found["same"] == [True, True]
    assert delivered(tk_win)
    assert tk_errors == []


@pytest.mark.parametrize("case", part_backlog_cases(), ids=[case[0] for case in part_backlog_cases()])
def test_a_call_that_replaces_one_part_of_a_display_leaves_the_calls_for_other_parts_to_run(tk_win, tk_errors, case):
    assert part_backlog_outcome(zu, tk_win, case) == (True, True)
    assert delivered(tk_win) and tk_errors == []


@pytest.mark.parametrize("odd", ["a frame the buffer refuses", "edges matplotlib refuses"])
def test_frames_that_must_draw_or_are_refused_behind_a_set_of_frames_end_as_in_order(tk_win, tk_errors, odd):
    """Frames waiting behind a waterfall's set of frames leave their layers
    to it only where building them could not have refused them: else they
    are made in full, and refused as in order."""
    _, cls, _, prime, waiting, called, _ = next(case for case in TK_BACKLOGS if case[1] == "ZuwaterFall")
    display, twin = backlog_displays(zu, tk_win, cls, prime)
    calls = [waiting(k) for k in range(20)]
    if odd == "a frame the buffer refuses":
        calls[10] = ("addFrame", (8, np.arange(5.0), np.ones(5), 0))  # fewer frequencies than the buffer's
    else:
        for d in (display, twin):
            d.cf2 = "no colour"
    assert from_worker(lambda: [getattr(display, port)(*args) for port, args in calls]) is None
    refused = []
    for port, args in calls + [called]:
        try:
            getattr(twin, port)(*args)
        except Exception as e:  # noqa: BLE001 - the outcome under test
            refused.append(str(e))
    try:
        getattr(display, called[0])(*called[1])
    except Exception as e:  # noqa: BLE001 - the outcome under test
        tk_errors.append(e)
    assert [str(e) for e in tk_errors] == refused and refused
    assert np.array_equal(picture(display), picture(twin)) and kept_data(display) == kept_data(twin)
    assert delivered(tk_win)


# --- a running instrument, each in a process of its own -------------------

PRELUDE = """
import sys, threading, time, tkinter as tk
import numpy as np
import zuvo.zuvoControlls as zu
import zuvo.zuvoDSP as dsp
win = tk.Tk()
win.geometry("760x300")
plot = zu.ZuPlot(win, 30, 10, 700, 250)
gen = dsp.ZuGenerator(0, 44100, 1024, 0.6, 100, 0, {period})
gen.addCallBack2D(plot.setValue2D)
draws = []
real_draw = plot.chart.draw
def counted():
    draws.append(time.monotonic())
    real_draw()
plot.chart.draw = counted
def when(ready, then, limit=20):
    # Steps wait for what they need (draws, mostly) rather than for a fixed
    # time: a busy machine draws slowly. Past the limit the step runs anyway
    # and the script's own report shows what never came.
    end = time.monotonic() + limit
    def check():
        if ready() or time.monotonic() > end:
            then()
        else:
            win.after(20, check)
    win.after(20, check)
"""


def run_script(body, period=50, timeout=90):
    env = {k: v for k, v in os.environ.items() if k != "MPLBACKEND"}  # the real TkAgg backend
    env["PYTHONPATH"] = str(ROOT)
    script = PRELUDE.format(period=period) + textwrap.dedent(body)
    started = time.monotonic()
    proc = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=env, timeout=timeout,
                          stdin=subprocess.DEVNULL)
    return proc, time.monotonic() - started


def test_pop_out_opened_and_closed_while_the_generator_runs():
    proc, _ = run_script("""
        from types import SimpleNamespace
        gen.setVSOnOff(0)
        marks = {}
        def open_popout():
            marks["open"] = len(draws)
            plot.setInner(SimpleNamespace(dblclick=True))
            when(lambda: len(draws) >= marks["open"] + 2, close_popout)
        def close_popout():
            marks["close"] = len(draws)
            popouts = [w for w in win.winfo_children() if isinstance(w, tk.Toplevel)]
            marks["popouts"] = len(popouts)
            for w in popouts:
                w.destroy()
            when(lambda: len(draws) >= marks["close"] + 2, finish)
        def finish():
            marks["end"] = len(draws)
            gen.setVSOnOff(0)
            win.destroy()
        when(lambda: draws, open_popout)
        win.mainloop()
        print(marks["popouts"], marks["close"] > marks["open"], marks["end"] > marks["close"])
    """)
    assert proc.stderr == "" and proc.returncode == 0
    assert proc.stdout.split() == ["1", "True", "True"]


def test_a_running_script_closed_without_a_close_handler_ends_within_a_period():
    env = {k: v for k, v in os.environ.items() if k != "MPLBACKEND"}
    proc = python_child(PRELUDE.format(period=500) + textwrap.dedent("""
        gen.setVSOnOff(0)
        def close():   # what the window manager's close does
            print("closed", flush=True)
            win.destroy()
        when(lambda: len(draws) >= 2, close)
        win.mainloop()
        print(len(draws) >= 2)
    """), env)
    assert proc.stdout.readline() == "closed\n", proc.communicate()[1]
    # A worker left running keeps the interpreter from ending for good; the
    # bound leaves room for a slow shutdown on a busy machine.
    proc.wait(30)
    out, err = proc.stdout.read(), proc.stderr.read()  # through the pipes' buffers, which readline filled
    assert err == "" and proc.returncode == 0 and out.split() == ["True"]


def test_a_generator_started_long_before_the_main_loop_keeps_its_worker():
    proc, _ = run_script("""
        gen.setVSOnOff(0)
        time.sleep(1.5)
        loop_started = time.monotonic()
        def finish():
            gen.setVSOnOff(0)
            win.destroy()
        when(lambda: sum(t > loop_started for t in draws) >= 3, finish)
        win.mainloop()
        print(gen.Rec.is_alive() or gen.st == 0, sum(t > loop_started for t in draws) >= 3)
    """)
    assert proc.stderr == "" and proc.returncode == 0
    assert proc.stdout.split() == ["True", "True"]


def test_a_slow_draw_does_not_slow_the_generator():
    proc, _ = run_script("""
        ticks = []
        gen.addCallBack2D(lambda t, x: ticks.append(time.monotonic()))
        def slow():
            time.sleep(0.2)   # a draw that takes 200 ms on the Tk thread
            draws.append(time.monotonic())
        plot.chart.draw = slow
        gen.setVSOnOff(0)
        def finish():
            gen.setVSOnOff(0)
            win.destroy()
        when(lambda: len(draws) >= 5, finish)
        win.mainloop()
        during = sum(draws[0] < t <= draws[-1] for t in ticks)
        print(len(draws), during, round(float(np.median(np.diff(ticks))) * 1000))
    """)
    assert proc.stderr == "" and proc.returncode == 0
    draws, during, median_ms = map(int, proc.stdout.split())
    # Four 200 ms draws hold about sixteen 50 ms ticks; a generator that
    # waited for each draw would tick once a draw, 200 ms apart.
    assert draws >= 5 and during >= 8 and median_ms < 120


def test_a_call_the_tk_thread_refuses_keeps_the_workers_waiting_payload(tk_win, tk_errors, tmp_path):
    """Whichever step refuses it (the port's check or its body, which knows
    the items or the file), a refused call changes nothing: the payload a
    worker left waiting is still shown."""
    from PIL import Image

    good = tmp_path / "good.png"
    Image.new("RGB", (30, 20), (200, 10, 10)).save(good)
    combo = zu.ZuComboBox(tk_win, 0, 0, 120, 30)
    listing = zu.ZuListBox(tk_win, 0, 40, 120, 100)
    image = zu.ZuImage(tk_win, 0, 150, 120, 80)
    cases = [(combo, "setValueSingle", 1, 99, lambda: combo.ax.current()),
             (listing, "setValueSingle", 2, 99, lambda: listing.ax.curselection()),
             (image, "setValueString", str(good), str(tmp_path / "missing.png"), lambda: image.getValueImage())]
    for control, port, waiting, refused, shown in cases:
        before = shown()
        run_worker(lambda: getattr(control, port)(waiting))
        with pytest.raises(Exception):
            getattr(control, port)(refused)
        # The worker's call came first: it is shown, as if the calls had run
        # in the order they were made.
        assert shown() != before, port
        assert delivered(tk_win)
    assert combo.ax.current() == 1 and listing.ax.curselection() == (2,)
    assert image.getValueImage().size == (30, 20)
    assert tk_errors == []


INTERRUPTED_IN_A_DRAW = """
import json, threading, tkinter as tk
import numpy as np
import zuvo.zuvoControlls as zu
from tests.helpers import delivered
win = tk.Tk()
plot = zu.ZuPlot(win, 0, 0, 700, 210)
t = np.arange(8.0)
plot.setValue2D(t, t)
win.update()
worker = threading.Thread(target=lambda: [plot.addValue2D(t, t + k) for k in range(3)])
worker.start()
worker.join()
fired = []

def interrupted_once(artist, stale):
    if not fired:
        fired.append(True)
        raise KeyboardInterrupt

plot.ax.figure.stale_callback = interrupted_once
caught = 0
while caught < 5:
    try:
        assert delivered(win)
        break
    except KeyboardInterrupt:
        caught += 1
plot.ax.figure.stale_callback = None
print(json.dumps({"fired": bool(fired), "caught": caught,
                  "curves": [float(line.get_ydata()[0]) for line in plot.ax.lines]}))
"""


def test_an_interrupt_while_a_payload_is_drawn_loses_no_payload():
    """A Ctrl-C that lands while a worker's payload is drawn ends the
    script's update() with a KeyboardInterrupt; a script that catches it
    and goes on sees that payload and every one behind it shown."""
    from tests.helpers import json_child
    _, found = json_child(INTERRUPTED_IN_A_DRAW, timeout=180)
    assert found == {"fired": True, "caught": 1, "curves": [0, 0, 1, 2]}


def test_a_workers_adds_share_their_drawings_and_one_that_cannot_be_drawn_is_refused_alone(tk_win, tk_errors):
    from tests.helpers import undrawable_curves, worker_adds
    plot = zu.ZuPlot(tk_win, 0, 0, 400, 200)
    twin = zu.ZuPlot(tk_win, 0, 220, 400, 200)
    with undrawable_curves():
        drawn, came = worker_adds(tk_win, plot, twin, 60, bad_at=31)
        assert came
        assert [str(e) for e in tk_errors] == ["this curve cannot be drawn"]
        assert any("ZuPlot.addValue2D" in n for n in tk_errors[0].__notes__)
        assert 1 <= drawn <= 20  # a drawing per slice of the drain, not per curve
        assert len(plot.ax.lines) == len(plot.xx) == 59
        assert np.array_equal(picture(plot), picture(twin))


def test_an_add_costs_what_it_adds_not_what_the_plot_holds(tk_win):
    from tests.helpers import add_costs
    few, many = add_costs(zu, tk_win)
    # The guard of an add once copied every curve drawn before it: 1200
    # curves made each add about seven times dearer.
    assert many < 4 * few, (few, many)
