"""ZuPlot against plain matplotlib, and the instrument's chain latency.

1. ZuPlot.setValue2DX with 4096 points against the same steps written with
   matplotlib directly (abscissa, clear, grid, limits from the data, plot,
   draw) on an identical embedded figure, alternated in one run.
2. The first instrument (examples/instrument.py): from the scale's release
   to both plots drawn, all synchronous on the GUI thread.

Run: .venv/bin/python -m bench.plot   (needs a display; xvfb-run works)
"""
import importlib.util
import statistics
import sys
import time
import tkinter as tk
from pathlib import Path

import numpy as np

from bench.timing import compare

ROOT = Path(__file__).resolve().parent.parent
N = 4096
ROUNDS = 30


def plain_matplotlib(win, zu):
    """The picture of ZuPlot's default look, drawn the way a user would."""
    from matplotlib.backends.backend_tkagg import FigureCanvasTkAgg
    from matplotlib.figure import Figure

    px = 1 / zu.plt.rcParams["figure.dpi"]
    fig = Figure(figsize=(700 * px, 210 * px))
    fig.patch.set_facecolor("#003355")
    canvas = FigureCanvasTkAgg(fig, win)
    canvas.get_tk_widget().place(x=0, y=220, width=700, height=210)
    ax = fig.add_subplot(111, facecolor="#000000")
    ax.tick_params(labelcolor="#ffffff")
    fig.subplots_adjust(left=60 / 700, right=1 - 25 / 700, top=1 - 10 / 210, bottom=28 / 210)

    def show(dx, x):
        t = np.arange(len(x)) * dx
        ax.clear()
        ax.grid(color="#00eeff", linestyle="-.", linewidth=0.5)
        ax.set_xlim(t.min(), t.max())
        ax.set_ylim(x.min(), x.max())
        ax.plot(t, x, "#ffff00")
        canvas.draw()

    return show


def bench_plot(win, zu):
    plot = zu.ZuPlot(win, 0, 0, 700, 210)
    peer = plain_matplotlib(win, zu)
    win.update()
    rng = np.random.default_rng(1)
    dx = 1 / 44100
    signals = [0.6 * np.sin(2 * np.pi * 100 * np.arange(N) * dx + p) + 0.01 * rng.standard_normal(N)
               for p in np.linspace(0, 2 * np.pi, 8)]
    for x in signals[:3]:  # warm-up: fonts, caches, renderer
        plot.setValue2DX(dx, x)
        peer(dx, x)
    turn = {"ours": 0, "peer": 0}

    def next_signal(side):
        turn[side] += 1
        return signals[turn[side] % len(signals)]

    res = compare(lambda: plot.setValue2DX(dx, next_signal("ours")), lambda: peer(dx, next_signal("peer")),
                  same="pictures: not compared", batch=1, after=win.update, min_rounds=ROUNDS, budget=0)
    a, b = res.ours, res.peer
    print(f"setValue2DX, {N} points, median of {res.rounds} interleaved:")
    print(f"  ZuPlot            {a * 1e3:8.2f} ms")
    print(f"  plain matplotlib  {b * 1e3:8.2f} ms")
    print(f"  ratio             {a / b:8.3f}  (overhead {100 * (1 / res.ratio - 1):+.1f} %, spread {res.spread:.0f} %)")


def load_instrument():
    spec = importlib.util.spec_from_file_location("instrument", ROOT / "examples" / "instrument.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def bench_chain(win):
    app = load_instrument().build(win)
    win.update()
    scale = app.scale.ax
    x, y = scale.coords()
    lat = []
    values = [110 + 10 * (i % 80) for i in range(ROUNDS)]
    drawn = []
    for plot in (app.wave, app.spectrum):
        real = plot.chart.draw
        plot.chart.draw = lambda real=real: (real(), drawn.append(time.perf_counter()))
    for v in values:
        scale.set(v)
        win.update()
        drawn.clear()
        start = time.perf_counter()
        scale.event_generate("<ButtonRelease-1>", x=x, y=y)
        assert len(drawn) == 2, "both plots draw within the release"
        lat.append(max(drawn) - start)
    print(f"instrument chain, scale release to both plots drawn, median of {ROUNDS}:")
    print(f"  {statistics.median(lat) * 1e3:.2f} ms  (min {min(lat) * 1e3:.2f}, max {max(lat) * 1e3:.2f})")
    app.close()


def main():
    sys.path.insert(0, str(ROOT))
    try:
        win = tk.Tk()
    except tk.TclError:
        sys.exit("bench.plot needs a display: run it under xvfb-run")
    win.geometry("800x500+0+0")
    import zuvo.zuvoControlls as zu

    bench_plot(win, zu)
    win.destroy()
    chain = tk.Tk()
    chain.geometry("+0+0")
    bench_chain(chain)
    try:
        chain.destroy()
    except tk.TclError:
        pass


if __name__ == "__main__":
    main()
