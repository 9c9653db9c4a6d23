"""ZuMonitor with four bands of 4096 points against the same steps written
with matplotlib directly on an identical embedded figure (scale into the
band, remove the band's old line, plot, draw), alternated in one run.

Run: .venv/bin/python -m bench.monitor   (needs a display; xvfb-run works)
"""
import sys
import tkinter as tk

import numpy as np

from bench.timing import compare

N, BANDS = 4096, 4
ROUNDS = 30


def plain_matplotlib(win, zu):
    from matplotlib.backends.backend_tkagg import FigureCanvasTkAgg
    from matplotlib.figure import Figure

    px = 1 / zu.plt.rcParams["figure.dpi"]
    fig = Figure(figsize=(700 * px, 300 * px))
    fig.patch.set_facecolor("#113344")
    canvas = FigureCanvasTkAgg(fig, win)
    canvas.get_tk_widget().place(x=0, y=310)
    ax = fig.add_subplot(111, facecolor="#113344")
    ax.set_ylim((0, 10))
    ax.set_xlim((0, 10))
    fig.tight_layout(pad=0)
    ax.set(yticks=[], xticks=[])
    for i in range(BANDS):
        ax.plot((0, 10), (i * 10 / BANDS,) * 2, color="#00eeff", linestyle="-", linewidth=0.5)
        ax.plot((0, 10), ((i + 0.5) * 10 / BANDS,) * 2, color="#00eeff", linestyle="-.", linewidth=0.5)
    for i in range(10):
        ax.plot((i, i), (0, 10), color="#00eeff", linestyle="-.", linewidth=0.5)
    lines = [None] * BANDS

    def show(M, t, y):
        lo, span = y.min(), y.max() - y.min()
        X = t * (10 / t.max())
        Y = (y - lo) * (10 / span / BANDS) + 10 - (M + 1) * 10 / BANDS
        if lines[M] is not None:
            lines[M].remove()
        lines[M] = ax.plot(X, Y, color="#ffff00")[0]
        canvas.draw()

    return show


def run():
    try:
        win = tk.Tk()
    except tk.TclError:
        sys.exit("bench.monitor needs a display: run it under xvfb-run")
    win.geometry("720x620+0+0")
    import zuvo.zuvoControlls as zu

    mon = zu.ZuMonitor(win, 0, 0, 700, 300)
    peer = plain_matplotlib(win, zu)
    win.update()
    rng = np.random.default_rng(1)
    t = np.arange(N) / 44100
    signals = [np.sin(2 * np.pi * 100 * t + p) + 0.01 * rng.standard_normal(N) for p in np.linspace(0, 6, 8)]
    turn = {"ours": 0, "peer": 0}

    def four_bands(side, update):
        turn[side] += 1
        for M in range(BANDS):
            update(M, t, signals[(turn[side] + M) % len(signals)])

    res = compare(lambda: four_bands("ours", mon.setValue2DM), lambda: four_bands("peer", peer),
                  same="pictures: not compared", batch=1, after=win.update, min_rounds=ROUNDS, budget=0)
    print(f"four bands of {N} points, median of {res.rounds} interleaved:")
    print(f"  ZuMonitor         {res.ours * 1e3:8.2f} ms")
    print(f"  plain matplotlib  {res.peer * 1e3:8.2f} ms")
    print(f"  overhead          {100 * (1 / res.ratio - 1):+8.1f} %  (spread {res.spread:.0f} %; target under 5 %)")
    win.destroy()


if __name__ == "__main__":
    run()
