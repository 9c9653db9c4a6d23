"""The fast plot against the peers a user would reach for, in one run: an
update of 4096, 44100 and a million samples drawn on screen, against plain
matplotlib (set_data on one line, draw) and pyqtgraph's peak-downsampled
curve (offscreen, rendered by a grab); then the column reduction of a
million samples with the trace it makes, against the same reduction with
numpy's reduceat and the same canvas line. Needs a display (xvfb-run)."""
import os
import tkinter as tk

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

import numpy as np

import zuvo.zuvoControlls as zu
from bench.timing import compare, header, in_processes, line

W, H = 700, 200
ROUNDS = dict(min_rounds=15, budget=1.5)


class PlainPlot:
    """The fast plot's picture with matplotlib: one line, its data replaced."""

    def __init__(self, win, y0, n, dx):
        from matplotlib.backends.backend_tkagg import FigureCanvasTkAgg
        from matplotlib.figure import Figure

        px = 1 / zu.plt.rcParams["figure.dpi"]
        self.fig = Figure(figsize=(W * px, H * px), facecolor="#003355")
        self.chart = FigureCanvasTkAgg(self.fig, win)
        self.chart.get_tk_widget().place(x=0, y=y0, width=W, height=H)
        ax = self.fig.add_subplot(111, facecolor="#000000")
        self.fig.subplots_adjust(left=50 / W, right=1 - 25 / W, top=1 - 15 / H, bottom=30 / H)
        ax.set_xlim(0, n * dx)
        ax.set_ylim(-1, 1)
        ax.grid(color="#006677", linestyle="--")
        self.t = np.arange(n) * dx
        (self.line,) = ax.plot(self.t, np.zeros(n), color="#ffff00", linewidth=2)

    def update(self, x):
        self.line.set_data(self.t, x)
        self.chart.draw()


class GraphPlot:
    """pyqtgraph's curve with peak downsampling, clipped to the view."""

    def __init__(self, n, dx):
        import pyqtgraph as pg

        self.app = pg.mkQApp()
        self.widget = pg.PlotWidget(background="#003355")
        self.widget.resize(W, H)
        self.widget.setXRange(0, n * dx, padding=0)
        self.widget.setYRange(-1, 1, padding=0)
        self.widget.showGrid(x=True, y=True)
        self.curve = self.widget.plot(pen=pg.mkPen("#ffff00", width=2))
        self.curve.setDownsampling(auto=True, method="peak")
        self.curve.setClipToView(True)
        self.t = np.arange(n) * dx
        self.widget.show()

    def update(self, x):
        self.curve.setData(self.t, x)
        self.widget.grab()  # renders the scene as a paint would

    def close(self):
        self.widget.close()


def numpy_trace(canvas, x, dx, width):
    """The fast plot's steps written with numpy: the NaN check, the stored
    abscissas, the column reduction and its line."""
    if np.isnan(x).any():
        raise ValueError("x must hold no NaN")
    t = np.arange(len(x)) * dx  # the stored window's abscissas
    k = dx * width / (t[-1] + dx)
    col = (np.arange(len(x)) * k + 50).astype(np.int64)
    starts = np.flatnonzero(np.r_[True, col[1:] != col[:-1]])
    hi, lo = np.maximum.reduceat(x, starts), np.minimum.reduceat(x, starts)
    ys = np.column_stack([170 - 155 * (np.clip(hi, -1, 1) + 1) / 2, 170 - 155 * (np.clip(lo, -1, 1) + 1) / 2])
    xy = np.column_stack([np.repeat(col[starts], 2), ys.ravel()]).ravel()
    return canvas.create_line(*xy.tolist(), width=2, fill="#ffff00")


def run():
    # Steady within a process (IQR 10 to 25 %), these rows moved by up to a
    # quarter between processes (where the interpreter's and matplotlib's
    # objects lie): each ratio pools three.
    if in_processes(__name__, 3):
        return
    win = tk.Tk()
    win.geometry(f"{W + 20}x{2 * H + 40}+0+0")
    rng = np.random.default_rng(5)
    header(f"fast plot updates, {W} x {H} pixels, drawn on screen")
    for n in (4096, 44100, 1_000_000):
        dx = 1 / n
        signals = [np.sin(np.linspace(0, 40 + p, n)) * 0.8 + 0.1 * rng.standard_normal(n) for p in range(6)]
        turn = {"ours": 0, "peer": 0}

        def signal(side):
            turn[side] += 1
            return signals[turn[side] % len(signals)]

        plot = zu.ZuPlotFast(win, 0, 0, W, H, xhigh=1.0, ylow=-1, yhigh=1)
        peer = PlainPlot(win, H + 20, n, dx)
        win.update()
        res = compare(lambda: (plot.setValue2DX(dx, signal("ours")), win.update()),
                      lambda: (peer.update(signal("peer")), win.update()),
                      same="matplotlib draws every sample", batch=1, **ROUNDS)
        line("ZuPlotFast.setValue2DX vs matplotlib", n, res)
        print(f"  ({1 / res.ours:.0f} updates/s, plain matplotlib {1 / res.peer:.0f}/s)")
        graph = GraphPlot(n, dx)
        turn.update(ours=0, peer=0)
        res = compare(lambda: (plot.setValue2DX(dx, signal("ours")), win.update()),
                      lambda: graph.update(signal("peer")),
                      same="pyqtgraph peak-downsamples offscreen", batch=1, **ROUNDS)
        line("ZuPlotFast.setValue2DX vs pyqtgraph", n, res)
        print(f"  ({1 / res.ours:.0f} updates/s, pyqtgraph {1 / res.peer:.0f}/s)")
        graph.close()
        for widget in win.winfo_children():
            widget.destroy()

    n = 1_000_000
    header("a million samples: checks, column reduction and the line, not rendered")
    x = np.sin(np.linspace(0, 300, n)) * 0.9 + 0.05 * rng.standard_normal(n)
    plot = zu.ZuPlotFast(win, 0, 0, W, H, xhigh=1.0)
    other = tk.Canvas(win)
    mine = {"id": None}

    def ours():
        plot.setValue2DX(1 / n, x)
        return np.array(plot.ax.coords(plot.L))

    def peer():
        other.delete(mine["id"]) if mine["id"] else None
        mine["id"] = numpy_trace(other, x, 1 / n, W - 75)
        return np.array(other.coords(mine["id"]))

    res = compare(ours, peer, tol=1e-9, **ROUNDS)
    line("column reduction vs numpy reduceat", n, res, "target 3x")
    print("ratio = peer time / zuvo time (above 1: zuvo faster)")
    win.destroy()


if __name__ == "__main__":
    run()
