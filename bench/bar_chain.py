"""The designer's default bar chain, on both toolkits, each in a process of
its own on one core: a generator (4096 samples every 250 ms, its frequency
stepping each tick so that every spectrum differs) -> spectrum -> ZuPlotBar
(2048 bars, 700 x 210, the designer's look) with a 50 ms timer running,
for 10 s. Printed per toolkit, for the bars as they are updated now (new
heights into the bars on show, drawn in one pass) and as they were (every
payload clears the axes, ax.bar fits the limits and each bar draws itself):

- the median and the longest time between new pictures reaching the
  screen: on Tk the redisplay that follows a draw (an idle callback queued
  behind the one Tk queues when the canvas's image changes), on Qt the
  first paint of the canvas after a draw (counted once the paint is done,
  so a render made at paint time counts as well);
- the longest time between two ticks of the 50 ms timer, over the whole
  run and after the first picture (the first payload builds the bars).

Then one update of a chart in place against one of a chart that clears,
rebuilds and draws bar by bar as every update did (timed through
bench/timing.py, the bars' heights and the limits compared).

Run: xvfb-run .venv/bin/python -m bench.bar_chain"""
import json
import os
import statistics
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SECONDS = 10.0
LOOK = ("", "#003355", "#000000", "#ffffff", "#00eeff", "#ffff00", 0, 0, 0, 0, 0, 0)


def forget(bar):
    """The next update of `bar` clears and rebuilds, as every update did."""
    for c in bar.ax.containers:
        if hasattr(c, "_zuvoDrawn"):
            del c._zuvoDrawn


def as_before(bar):
    """Every update of `bar` clears and rebuilds, and a rebuild fits the
    limits and draws bar by bar, as ax.bar alone does (and as every update
    did): whatever the chart sets in place of the fit and the bars' own
    draws is ignored."""
    base = type(bar.ax)
    real = base._update_patch_limits
    fit = property(lambda ax: real.__get__(ax), lambda ax, value: None, lambda ax: None)
    bar.ax.__class__ = type("PlainFit", (base,), {"_update_patch_limits": fit})
    draw = bar.chart.draw

    def drawn_bar_by_bar():
        for r in bar.ax.patches:
            r.__dict__.pop("draw", None)
        draw()
        forget(bar)
    bar.chart.draw = drawn_bar_by_bar


class Gui:
    """One toolkit's window, timers and event loop."""

    def __init__(self, toolkit):
        self.toolkit = toolkit
        if toolkit == "tk":
            import tkinter as tk
            import zuvo.zuvoControlls as zu
            self.win = tk.Tk()
            self.win.geometry("760x240+0+0")
        else:
            from PyQt5.QtWidgets import QApplication, QWidget
            self.app = QApplication.instance() or QApplication([])
            import zuvo.zuvoQTControlls as zu
            self.win = QWidget()
            self.win.resize(760, 240)
            self.timers = []
        self.zu = zu

    def every(self, ms, f):
        if self.toolkit == "tk":
            def again():
                f()
                self.win.after(ms, again)
            self.win.after(ms, again)
        else:
            from PyQt5.QtCore import QTimer
            timer = QTimer()
            timer.timeout.connect(f)
            timer.start(ms)
            self.timers.append(timer)

    def later(self, ms, f):
        if self.toolkit == "tk":
            self.win.after(ms, f)
        else:
            from PyQt5.QtCore import QTimer
            QTimer.singleShot(ms, f)

    def pump(self):
        if self.toolkit == "tk":
            self.win.update()
        else:
            self.app.processEvents()

    def loop(self):
        if self.toolkit == "tk":
            self.win.mainloop()
        else:
            self.win.show()
            self.app.exec_()

    def quit(self):
        if self.toolkit == "tk":
            self.win.quit()
        else:
            self.app.quit()


def watch_pictures(gui, bar, shown):
    """Appends to `shown` the time each new picture of `bar` reaches the
    screen."""
    drawn = [0, 0]  # draws made, draws seen on the screen
    real = bar.chart.draw

    def on_screen():
        if drawn[0] > drawn[1]:
            drawn[1] = drawn[0]
            shown.append(time_now())

    def draw():
        real()
        drawn[0] += 1
        if gui.toolkit == "tk":
            gui.win.after_idle(on_screen)

    bar.chart.draw = draw
    if gui.toolkit == "qt":
        paint = bar.chart.paintEvent

        def painted(event):
            paint(event)
            on_screen()
        bar.chart.paintEvent = painted


def time_now():
    import time
    return time.monotonic()


def chain(toolkit, rebuild):
    import zuvo.zuvoDSP as dsp

    gui = Gui(toolkit)
    bar = gui.zu.ZuPlotBar(gui.win, 30, 10, 700, 210, *LOOK)
    if toolkit == "qt":
        bar.wdi.show()
    gen = dsp.ZuGenerator(0, 44100, 4096, 0.6, 100, 0, 250)
    spec = dsp.ZuSpectrum()
    gen.addCallBack2DX(spec.setValue2DX)
    spec.addCallBack2DAmp(bar.setValue2D)
    step = [100.0]

    def sweep(t, x):
        step[0] = 100.0 + (step[0] + 37.0) % 4000.0
        gen.fre = step[0]
    gen.addCallBack2D(sweep)
    if rebuild:
        as_before(bar)
    shown, ticks = [], []
    watch_pictures(gui, bar, shown)
    gui.every(50, lambda: ticks.append(time_now()))

    def stop():
        gen.setVSOnOff(0)
        gui.quit()
    start = time_now()
    gen.setVSOnOff(0)
    gui.later(int(SECONDS * 1000), stop)
    gui.loop()
    marks = [start] + shown
    gaps = [b - a for a, b in zip(marks, marks[1:])] or [SECONDS]
    waits = [(b - a, a) for a, b in zip(ticks, ticks[1:])] or [(SECONDS, start)]
    # The first payload always builds the bars.
    later = [w for w, begun in waits if shown and begun > shown[0]] or [0.0]
    return {"pictures": len(shown), "median": statistics.median(gaps), "longest": max(gaps),
            "timer": max(w for w, _ in waits), "timer_later": max(later)}


def update_timing(toolkit):
    """One update in place against one that clears and rebuilds as every
    update did, on two charts of the same window with the same heights."""
    import math

    import numpy as np

    from bench.timing import compare, line

    gui = Gui(toolkit)
    now, before = (gui.zu.ZuPlotBar(gui.win, 30, y, 700, 210, *LOOK) for y in (10, 240))
    as_before(before)
    # Both charts on the screen: one that is not is never drawn.
    if toolkit == "tk":
        gui.win.geometry("760x480+0+0")
    else:
        gui.win.resize(760, 480)
        for bar in (now, before):
            bar.wdi.show()
        gui.win.show()
    gui.pump()
    rng = np.random.default_rng(1)
    t = np.arange(2048) * (44100 / 4096)
    sets = [np.abs(rng.normal(size=2048)) for _ in range(4)]
    turns = {}

    def update(bar):
        turns[bar] = turns.get(bar, 0) + 1
        bar.setValue2D(t, sets[turns[bar] % len(sets)])
        gui.pump()  # the picture on the screen: Qt renders it when it paints
        return ([r.get_height() for r in bar.ax.patches], bar.ax.get_xlim(), bar.ax.get_ylim())

    now.setValue2D(t, sets[0])
    res = compare(lambda: update(now), lambda: update(before),
                  same=lambda a, b: 0.0 if a == b else math.inf, tol=0, batch=1,
                  min_rounds=15, budget=2.0)
    line(f"{toolkit} ZuPlotBar update, in place vs rebuilt", 2048, res)


def child(toolkit, what):
    env = {k: v for k, v in os.environ.items() if k != "MPLBACKEND"}  # the toolkit's own back end
    env["PYTHONPATH"] = str(ROOT)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    env.update(OMP_NUM_THREADS="1", OPENBLAS_NUM_THREADS="1")
    proc = subprocess.run([sys.executable, "-m", "bench.bar_chain", toolkit, what], capture_output=True, text=True,
                          env=env, cwd=ROOT, timeout=600, stdin=subprocess.DEVNULL)
    if proc.returncode != 0:
        return None, (proc.stderr.strip().splitlines() or ["failed"])[-1]
    return proc.stdout, None


def run():
    from bench.timing import header

    print(f"generator (4096 samples, 250 ms) -> spectrum -> ZuPlotBar (2048 bars), 50 ms timer, one core, "
          f"{SECONDS:.0f} s: time between new pictures on the screen (median, longest), longest 50 ms timer gap")
    for toolkit in ("tk", "qt"):
        for what in ("in place", "rebuilt"):
            out, error = child(toolkit, what)
            if error:
                print(f"{toolkit} {what:<9} {error}")
                continue
            m = json.loads(out.strip().splitlines()[-1])
            print(f"{toolkit} {what:<9} {m['pictures']:3d} pictures, every {m['median']:.2f} s (longest "
                  f"{m['longest']:.2f} s), 50 ms timer gap at most {m['timer'] * 1000:.0f} ms "
                  f"({m['timer_later'] * 1000:.0f} ms after the first picture)")
    header("one bar chart update, in place against clear and rebuild")
    for toolkit in ("tk", "qt"):
        out, error = child(toolkit, "timing")
        print(out.rstrip() if out else f"{toolkit} {error}")


def main():
    toolkit, what = sys.argv[1], sys.argv[2]
    # Before the toolkit and the chain start: one core for the whole chain.
    os.sched_setaffinity(0, {sorted(os.sched_getaffinity(0))[-1]})
    if what == "timing":
        update_timing(toolkit)
    else:
        print(json.dumps(chain(toolkit, rebuild=what == "rebuilt")))
    sys.stdout.flush()
    os._exit(0)


if __name__ == "__main__":
    if len(sys.argv) > 2:
        main()
    else:
        run()
