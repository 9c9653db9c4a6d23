"""Qt line plots and charts against plain matplotlib on a FigureCanvasQTAgg,
in one run: each row updates a display at its designer size and does the
same steps by hand on a canvas of its own with the same size and colours
(clear, limits, the drawing, title, grid, draw). Both pictures' artists are
compared. Rows are a table: a display adds its row with @row. Runs
offscreen; timed through bench/timing.py."""
import math
import os

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

import numpy as np
from PyQt5.QtWidgets import QApplication, QWidget

import zuvo.zuvoQTControlls as zu
from bench.timing import compare, header, line

ROUNDS = dict(min_rounds=25, budget=2.0)
ROWS = []  # (case, n, make): make(win, rng) -> (ours, peer), each returning what it drew


def row(case, n):
    def register(make):
        ROWS.append((case, n, make))
        return make
    return register


def embedded(win, x0, y0, w, h, face="#003355", **subplot):
    """A figure of w x h pixels on its own Qt canvas, placed in win."""
    px = 1 / zu.plt.rcParams["figure.dpi"]
    fig = zu.Figure(figsize=(w * px, h * px))
    fig.patch.set_facecolor(face)
    chart = zu.FigureCanvasQTAgg(fig)
    chart.setParent(win)
    chart.setGeometry(x0, y0, w, h)
    ax = fig.add_subplot(111, **subplot)
    ax.tick_params(labelcolor="#ffffff")
    fig.tight_layout()
    return fig, chart, ax


def drawn(ax):
    """What an update leaves: the artists' data and the limits."""
    bars = [(round(p.get_x(), 9), round(p.get_height(), 9)) for p in ax.patches]
    lines = [(len(l.get_xdata()), tuple(np.asarray(l.get_xdata())[:3]), tuple(np.asarray(l.get_ydata())[:3]))
             for l in ax.lines]
    return bars, lines, ax.get_title(), ax.get_xlim(), ax.get_ylim()


def same_picture(a, b):
    return 0.0 if a == b else math.inf


def cycling(sets):
    """Each side steps through the same data sets, so no draw is cached."""
    state = {"k": 0}

    def next_set():
        state["k"] += 1
        return sets[state["k"] % len(sets)]
    return next_set


@row("ZuPlot.setValue2DX", 4096)
def line_plot(win, rng):
    n, dx = 4096, 1 / 44100
    waves = [np.sin(2 * np.pi * (100 + 50 * k) * np.arange(n) * dx) + 0.1 * rng.normal(size=n) for k in range(4)]
    plot = zu.ZuPlot(win, 0, 0, 700, 210, "wave", ylow=-1.5, yhigh=1.5)
    fig, chart, ax = embedded(win, 0, 220, 700, 210, facecolor="#000000")
    ax.grid(color="#00eeff", linestyle="-.", linewidth=0.5)
    ours_data, peer_data = cycling(waves), cycling(waves)

    def plain():
        x = peer_data()
        ax.clear()
        ax.set_ylim((-1.5, 1.5))
        ax.set_title("wave", color="#ffffff")
        ax.plot(np.arange(n) * dx, x, "#ffff00")
        ax.grid(color="#00eeff", linestyle="-.", linewidth=0.5)
        chart.draw()
        return drawn(ax)

    def ours():
        plot.setValue2DX(dx, ours_data())
        return drawn(plot.ax)
    return ours, plain


@row("ZuPlotBar.setValue2D", 2048)
def bar_chart(win, rng):
    t = np.arange(2048)
    heights = [np.abs(rng.normal(size=2048)) for _ in range(4)]
    bar = zu.ZuPlotBar(win, 0, 0, 700, 210, "bars", ylow=0, yhigh=5)
    fig, chart, ax = embedded(win, 0, 220, 700, 210, facecolor="#000000")
    ours_data, peer_data = cycling(heights), cycling(heights)

    def plain():
        x = peer_data()
        ax.clear()
        ax.set_ylim((0, 5))
        ax.set_title("bars", color="#ffffff")
        ax.bar(t, x, color="#ffff00")
        ax.grid(color="#00eeff", linestyle="-.", linewidth=0.5)
        chart.draw()
        return drawn(ax)

    def ours():
        bar.setValue2D(t, ours_data())
        return drawn(bar.ax)
    return ours, plain


def run():
    app = QApplication.instance() or QApplication([])
    rng = np.random.default_rng(1)
    header("Qt line plots and charts against plain matplotlib, one update at the designer's size")
    for case, n, make in ROWS:
        win = QWidget()
        win.resize(720, 440)
        ours, peer = make(win, rng)
        win.show()
        app.processEvents()
        line(case, n, compare(ours, peer, same=same_picture, tol=0, batch=1, after=app.processEvents, **ROUNDS))
        win.close()
        win.deleteLater()
        app.processEvents()


if __name__ == "__main__":
    run()
