"""A live instrument under load: workers that feed displays faster than
they draw. Each case runs in a process of its own with the real TkAgg
back end and reads outcomes (draw counts, timer gaps, the screen), never
sleeps."""
import shutil
import textwrap

import pytest

from bench.live_load import BAD_PAYLOAD, MONITOR, THREE_PLOTS, environment, program
from tests.helpers import json_child

PRELUDE = """
import json, subprocess, sys, threading, time, tkinter as tk
import numpy as np
import zuvo.zuvoControlls as zu
import zuvo.zuvoDSP as dsp

win = tk.Tk()
win.geometry("760x720+0+0")
ticks = []
def tick(ms):
    ticks.append(time.monotonic())
    win.after(ms, tick, ms)
"""


def run_child(body, timeout=90):
    return json_child(PRELUDE + textwrap.dedent(body), environment("tk"), timeout)


def live_child(body, extra=""):
    """One of the live instruments that bench/live_load measures, on Tk."""
    return json_child(program("tk", body, extra=extra), environment("tk"))


def test_three_plots_fed_together_all_keep_drawing_and_the_window_answers():
    stderr, out = live_child(THREE_PLOTS, "SECONDS = 4.0\nWATCH = False\n")
    # Broken, a plot shows no new picture or the window stops answering (a
    # timer held for seconds); the bounds leave a machine with every core
    # busy room (bench/live_load holds the targets).
    frames = out["frames"]
    assert min(frames) >= 2 and min(frames) >= max(frames) / 4, out
    assert out["gap"] <= 2000 and out["close"] < 3, out
    # Whatever was pending when the worker stopped was drawn before the close.
    assert out["last"] == [out["sent"]] * 3 or out["close"] < 1
    assert stderr == ""


@pytest.mark.skipif(shutil.which("import") is None, reason="needs ImageMagick's import")
@pytest.mark.parametrize("kind", ["bar", "semilogx"])
def test_a_display_slower_than_its_feed_reaches_the_screen_and_timers_keep_ticking(kind):
    # The designer's own defaults: a 700 x 210 display of its default styles,
    # fed with new data faster than it draws, until the screen has shown
    # three new pictures (or a minute has passed).
    stderr, out = run_child(f"""
        kind = {kind!r}
        look = ('', '#003355', '#000000', '#ffffff', '#00eeff', '#ffff00')
        if kind == "bar":
            shown = zu.ZuPlotBar(win, 30, 10, 700, 210, *look, 0, 0, 0, 0, 0, 0)
            n, period = 2048, 0.25
        else:
            shown = zu.ZuSemilogX(win, 30, 10, 700, 210, *look, 1, 10000, 0, 0, 0, 0)
            n, period = 2048, 0.041
        running = True
        def work():
            rng = np.random.default_rng(1)
            f = np.arange(1, n + 1) * 10.0
            while running:
                shown.setValue2D(f, rng.random(n))
                time.sleep(period)
        changes = []
        def look_at_screen():
            before = None
            while running:
                png = subprocess.run(["import", "-window", "root", "-crop", "700x210+30+10", "png:-"],
                                     capture_output=True).stdout
                if before is not None and png != before:
                    changes.append(time.monotonic())
                before = png
                time.sleep(0.25)
        threads = [threading.Thread(target=work), threading.Thread(target=look_at_screen)]
        def close():
            global running
            running = False
            for th in threads:
                th.join()
            win.destroy()
        def watch():
            if len(changes) >= 3 or time.monotonic() - start > 60:
                close()
            else:
                win.after(100, watch)
        tick(50)
        start = time.monotonic()
        for th in threads:
            th.start()
        win.after(100, watch)
        win.mainloop()
        shown_at = changes[:3]
        between = [t for t in ticks if shown_at and shown_at[0] <= t <= shown_at[-1]]
        print(json.dumps({{"changes": [c - start for c in shown_at], "ticks": len(between)}}))
    """, timeout=150)
    # The targets are a first picture within 2 s, a new one at least every
    # 2 s and ten ticks a second (bench/live_load measures them). Broken, a
    # display shows no new picture at all or stops after its first, or the
    # timer gets no more than the one turn a drawing leaves it (a tick per
    # picture). Counted per picture rather than per second, with a run that
    # lasts until three new pictures, a machine with every core busy only
    # makes the test longer.
    assert len(out["changes"]) == 3, out
    assert out["ticks"] >= 4, out
    assert stderr == ""


def test_a_monitor_keeps_every_call_in_order_without_blocking_the_window():
    stderr, out = live_child(MONITOR)
    # Every call reached the display, in the order it was made.
    assert out["reached"] == 500 and out["in_order"], out
    assert out["gap"] <= 2000, out
    assert stderr == ""


def test_controls_of_a_destroyed_toplevel_or_frame_are_dropped_quietly():
    stderr, out = run_child("""
        label = zu.ZuLabel(win, 0, 0, 200, 30)
        top = tk.Toplevel(win)
        frame = tk.Frame(win)
        frame.place(x=0, y=50, width=300, height=300)
        knob = zu.ZuKnob(top, 0, 0, 120, 120)
        gauge = zu.ZuGauge(frame, 0, 0, 150, 150)
        running = True
        def work():
            k = 0
            while running:
                knob.setValueSingle(k % 100)
                gauge.setValueSingle(k % 100)
                label.setValueSingle(k)
                k += 1
                time.sleep(0.005)
        worker = threading.Thread(target=work)
        shown = []
        def close():
            global running
            running = False
            worker.join()
            win.destroy()
        end = time.monotonic() + 60
        def look():
            # Once the toplevel and the frame are gone: the label's number,
            # then a later one (a loaded machine may take seconds for both).
            text = label.ax.cget("text")
            if text.isdigit() and (not shown or int(text) > int(shown[0])):
                shown.append(text)
            if len(shown) == 2 or time.monotonic() > end:
                close()
            else:
                win.after(20, look)
        win.after(300, top.destroy)
        win.after(300, frame.destroy)
        win.after(320, look)
        worker.start()
        win.mainloop()
        print(json.dumps({"shown": shown}))
    """)
    assert stderr == ""
    first, later = map(int, out["shown"])
    assert later > first


def test_a_bad_payload_raises_in_the_worker_that_sent_it():
    stderr, out = live_child(BAD_PAYLOAD)
    assert out["raised"] == [["TypeError", "ZuGKnob.setValueSingle: v must be a real number, got 'abc'"],
                             ["TypeError", "ZuComboBox.setValueSingle: v must be an integer, got 1.5"]]
    assert out["reported"] == [] and out["kept"] and stderr == ""


def test_an_update_call_returns_while_a_feed_outruns_the_display():
    # Tcl's update handles events until none is ready, and a feed faster
    # than the plot draws always has a drain ready: broken, the first
    # update() of a script's own loop, and the one that a help label's
    # fit_height makes from a timer, never return (a watchdog reports it).
    stderr, out = run_child("""
        import os
        from zuvo.Zuhtml import HTMLLabel
        plot = zu.ZuPlot(win, 0, 0, 700, 210)
        label = HTMLLabel(win, html="<b>Help</b> text " * 20)
        label.place(x=0, y=220, width=300)
        draws = []
        plot.fig.canvas.mpl_connect("draw_event", lambda e: draws.append(1))
        gen = dsp.ZuGenerator(T=5)
        gen.addCallBack2DX(plot.setValue2DX)
        out = {"longest": None, "fit": None}
        def watchdog():
            time.sleep(40)
            gen.setVSOnOff(0)
            print(json.dumps(out), flush=True)
            os._exit(0)
        threading.Thread(target=watchdog, daemon=True).start()
        gen.setVSOnOff(1)
        win.update()
        longest, end = 0, time.monotonic() + 3
        while time.monotonic() < end:
            t = time.monotonic()
            win.update()
            longest = max(longest, time.monotonic() - t)
        out["longest"], out["draws"] = longest, len(draws)
        def fit():
            t = time.monotonic()
            label.fit_height()
            out["fit"] = time.monotonic() - t
            win.quit()
        win.after(300, fit)
        win.mainloop()
        gen.setVSOnOff(0)
        print(json.dumps(out))
    """)
    # About one drain and its redraw each (tens of ms), with room for a
    # machine with every core busy.
    assert out["longest"] is not None and out["longest"] < 2, out
    assert out["fit"] is not None and out["fit"] < 2, out
    assert out["draws"] >= 5, out
    assert stderr == ""
