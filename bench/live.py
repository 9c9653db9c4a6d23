"""A live instrument: a generator's worker feeding two plots.

For each variant, a process of its own runs a generator (4096 samples)
whose worker feeds two 700 x 210 plots for a few seconds, and measures:

- tick jitter: how late each tick of the worker comes against its period
  (the worker sleeps a period after its previous tick ended, so drawing done
  on the worker shows up here);
- hand-off: from the worker's delivery of a wave to the moment the Tk
  thread starts on it (a plot clearing its axes for it; the peer taking it
  from its queue);
- latency: from the delivery to the end of the last draw that shows it, and
  one draw's own time.

Variants:
- zuvo: ZuGenerator -> ZuPlot.setValue2D, as an application script wires it;
- peer: the same picture drawn with plain matplotlib (bench/live_load's
  PEER_PLOT: ZuPlot's figure, colours, grid, margins and automatic limits),
  fed the way a careful Tk programmer would without zuvo: the worker puts
  each wave in a queue.Queue and the Tk thread polls it every 10 ms at a
  fixed rate with `after`, drawing only the newest wave and having it
  redisplayed at once;

Frames shown: pictures that Tk redisplays (bench/live_load's count_frames),
both plots counted, the fewer of the two a second.

at two periods: 250 ms, the instrument's own, where the screen keeps up, and
50 ms, where drawing both plots takes longer than a period (then every wave
also waits for the drawing of the one before it).
- with ZUVO_BENCH_TREE=<folder of another build>, zuvo from that folder too
  (e.g. a build of an earlier commit, for before and after).

Run: .venv/bin/python -m bench.live   (needs a display; xvfb-run works)
"""
import json
import os
import statistics
import subprocess
import sys
from pathlib import Path

from bench.live_load import FRAMES, PEER_PLOT

ROOT = Path(__file__).resolve().parent.parent
SECONDS = 5.0
PERIODS_MS = (250, 50)

CHILD = r"""
import json, sys, threading, time, tkinter as tk
import numpy as np
variant, seconds, period = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
TOOLKIT = "tk"
win = tk.Tk()
win.geometry("760x480+0+0")
""" + FRAMES + PEER_PLOT + r"""
ticks, delivered, draws, picked = [], {}, [], {}

def pickup(key):
    picked.setdefault(key, time.perf_counter())

def timed(draw, current):
    def run():
        start = time.perf_counter()
        draw()
        draws.append((id(current()), start, time.perf_counter()))
    return run

if variant == "zuvo":
    import zuvo.zuvoControlls as zu
    import zuvo.zuvoDSP as dsp
    gen = dsp.ZuGenerator(0, 44100, 4096, 0.6, 100, 0, period)
    plots = [zu.ZuPlot(win, 30, 10 + 230 * k, 700, 210) for k in range(2)]
    def stamp(t, x):
        now = time.perf_counter()
        ticks.append(now)
        delivered[id(x)] = now
    gen.addCallBack2D(stamp)
    for p in plots:
        p.chart.draw = timed(p.chart.draw, lambda p=p: p.x)
        clear = p.ax.clear
        def cleared(p=p, clear=clear):
            pickup(id(p.x))
            clear()
        p.ax.clear = cleared
        gen.addCallBack2D(p.setValue2D)
    start, stop = (lambda: gen.setVSOnOff(0)), (lambda: gen.setVSOnOff(0))
else:
    import queue
    shown = []
    for k in range(2):
        plot = PeerPlot(30, 10 + 230 * k, 700, 210)
        holder = {"x": None}
        shown.append((plot, holder, timed(plot.canvas.draw, lambda h=holder: h["x"])))
    waves = queue.Queue()
    running = threading.Event()
    def work():
        t = np.arange(4096) / 44100
        k = 0
        while running.is_set():
            x = 0.6 * np.sin(2 * np.pi * 100 * t + k * np.pi / 180)
            now = time.perf_counter()
            ticks.append(now)
            delivered[id(x)] = now
            waves.put((t, x))
            k += 10
            time.sleep(period / 1000)
    def poll():
        began = time.perf_counter()
        newest = None
        while True:
            try:
                newest = waves.get_nowait()
            except queue.Empty:
                break
        if newest is not None:
            t, x = newest
            pickup(id(x))
            for plot, holder, draw in shown:
                plot.set_data(t, x)
                holder["x"] = x
                draw()
            win.update_idletasks()
        # A fixed rate: no wait added after a frame.
        win.after(max(1, int(10 - (time.perf_counter() - began) * 1000)), poll)
    worker = threading.Thread(target=work)
    def start():
        running.set(); worker.start(); win.after(10, poll)
    def stop():
        running.clear()
count_frames([p.chart for p in plots] if variant == "zuvo" else [plot.canvas for plot, _, _ in shown])
start()
win.after(int(seconds * 1000), lambda: (stop(), win.after(200, win.destroy)))
win.mainloop()
waves = {}
for key, start, end in draws:
    if key in delivered:
        w = waves.setdefault(key, {"sent": delivered[key], "end": end, "picked": picked.get(key, end)})
        w["end"] = max(w["end"], end)
print(json.dumps({"ticks": ticks, "draws": [e - s for _, s, e in draws], "waves": list(waves.values()),
                  "frames": min(frames) / seconds}))
"""


def measure(variant, tree, period):
    env = {k: v for k, v in os.environ.items() if k != "MPLBACKEND"}
    env["PYTHONPATH"] = str(tree)
    # Run from the tree itself: `python -c` puts the working folder first on the path.
    proc = subprocess.run([sys.executable, "-c", CHILD, variant, str(SECONDS), str(period)], capture_output=True,
                          text=True, env=env, cwd=tree, timeout=120, stdin=subprocess.DEVNULL)
    if proc.returncode != 0:
        raise RuntimeError(f"{variant} from {tree} failed:\n{proc.stderr}")
    return json.loads(proc.stdout.strip().splitlines()[-1])


def quantile(values, q):
    values = sorted(values)
    return values[min(len(values) - 1, int(q * len(values)))] if values else float("nan")


def report(name, m, period):
    late = [(b - a) * 1000 - period for a, b in zip(m["ticks"], m["ticks"][1:])]
    # A wave is shown when the last of the plots has drawn it.
    latency = [(w["end"] - w["sent"]) * 1000 for w in m["waves"]]
    handoff = [(w["picked"] - w["sent"]) * 1000 for w in m["waves"]]
    draw = [d * 1000 for d in m["draws"]]
    print(f"{name:<26} {len(m['ticks']):>3} ticks, {len(m['waves']):>3} drawn, {m['frames']:4.1f} frames shown/s | tick late by median "
          f"{statistics.median(late):5.1f} ms, 95% {quantile(late, 0.95):5.1f}, worst {max(late):5.1f} | "
          f"hand-off median {statistics.median(handoff):5.1f} ms, 95% {quantile(handoff, 0.95):5.1f} | "
          f"latency median {statistics.median(latency):5.1f} ms, 95% {quantile(latency, 0.95):5.1f} | one draw "
          f"{statistics.median(draw):5.1f} ms")


def run():
    variants = [("zuvo (this build)", "zuvo", ROOT), ("peer: queue + after poll", "peer", ROOT)]
    other = os.environ.get("ZUVO_BENCH_TREE")
    if other:
        variants.insert(1, (f"zuvo ({Path(other).name})", "zuvo", Path(other)))
    for period in PERIODS_MS:
        print(f"generator worker, {period} ms period, 4096 samples, two 700x210 plots, {SECONDS:.0f} s each")
        for name, variant, tree in variants:
            report(name, measure(variant, tree, period), period)


if __name__ == "__main__":
    run()
