"""ZuSubPlot on a 2 x 2 grid against the same steps written with matplotlib
directly on an identical embedded figure (draw the new curve, remove the
axes' old one, render), alternated in one run:

- three ports, each replacing its axes' line of 4096 points and rendering;
- the same three lines replaced through `plot`, then one `draw`;
- the fourth axes' stem curve of 512 points replaced through `setValue2DX`.

Run: .venv/bin/python -m bench.subplots   (needs a display; xvfb-run works)
"""
import sys
import tkinter as tk

import numpy as np

from bench.timing import compare, header, line

N, STEMS = 4096, 512
ROUNDS = 30
COLOURS = ("#003355", "#000000", "#ffffff", "#00eeff", "#ffff00")


def plain_matplotlib(win, zu, styles):
    from matplotlib.backends.backend_tkagg import FigureCanvasTkAgg
    from matplotlib.figure import Figure

    cb1, cb2, cf1, cf2, cf3 = COLOURS
    px = 1 / zu.plt.rcParams["figure.dpi"]
    fig = Figure(figsize=(700 * px, 400 * px))
    fig.patch.set_facecolor(cb1)
    canvas = FigureCanvasTkAgg(fig, win)
    canvas.get_tk_widget().place(x=0, y=410)
    axes = []
    for i in range(4):
        ax = fig.add_subplot(2, 2, i + 1, facecolor=cb2)
        ax.tick_params(labelcolor=cf1)
        ax.grid(color=cf2, linestyle="-.", linewidth=0.5)
        axes.append(ax)
    fig.tight_layout()
    curves = [None] * 4

    def plot(k, t, x):
        ax = axes[k - 1]
        made = ax.stem(t, x, cf3, markerfmt=" ") if styles[k - 1] == 1 else ax.plot(t, x, cf3)
        if curves[k - 1] is not None:
            curves[k - 1].remove() if styles[k - 1] == 1 else [line.remove() for line in curves[k - 1]]
        curves[k - 1] = made

    def port(k, t, x):
        plot(k, t, x)
        canvas.draw()

    return plot, port, canvas.draw, axes


def run():
    try:
        win = tk.Tk()
    except tk.TclError:
        sys.exit("bench.subplots needs a display: run it under xvfb-run")
    win.geometry("720x830+0+0")
    import zuvo.zuvoControlls as zu

    styles = [0, 0, 0, 1]
    grid = zu.ZuSubPlot(win, 0, 0, 700, 400, *COLOURS, 2, 2, list(styles))
    plot, port, draw, peer_axes = plain_matplotlib(win, zu, styles)
    win.update()
    t = np.arange(N) / 44100
    signals = [np.sin(2 * np.pi * 100 * t + p) for p in np.linspace(0, 6, 8)]
    ts = np.arange(STEMS) / 8000
    stems = [np.cos(2 * np.pi * 50 * ts + p) for p in np.linspace(0, 6, 8)]
    turn = {"ours": 0, "peer": 0}

    def next_turn(side):
        turn[side] += 1
        return turn[side]

    # Each side returns the curves its axes show, so the rows compare what
    # was drawn, not only how long it took.
    def shown(axes):
        lines = [ax.get_lines()[-1].get_ydata() for ax in axes[:3]]
        return lines + [axes[3].containers[-1].markerline.get_ydata()] if axes[3].containers else lines

    def line_ports(side, ports):
        n = next_turn(side)
        for k, update in enumerate(ports):
            update(t, signals[(n + k) % len(signals)])
        return shown(grid.axes if side == "ours" else peer_axes)

    def lines_then_draw(side, plot_k, render):
        n = next_turn(side)
        for k in range(1, 4):
            plot_k(k, t, signals[(n + k) % len(signals)])
        render()
        return shown(grid.axes if side == "ours" else peer_axes)

    def one_stem(side, update):
        update(4, ts, stems[next_turn(side) % len(stems)])
        return shown(grid.axes if side == "ours" else peer_axes)

    ours_ports = [grid.setValue2D1, grid.setValue2D2, grid.setValue2D3]
    peer_ports = [lambda t, x, k=k: port(k, t, x) for k in range(1, 4)]
    rows = [
        ("three ports, 4096 points each", N, lambda: line_ports("ours", ours_ports),
         lambda: line_ports("peer", peer_ports)),
        ("three plot calls, one draw", N, lambda: lines_then_draw("ours", grid.plot, grid.draw),
         lambda: lines_then_draw("peer", plot, draw)),
        ("a stem of 512 points", STEMS, lambda: one_stem("ours", grid.setValue2DX), lambda: one_stem("peer", port)),
    ]
    header(f"ZuSubPlot 2 x 2 against plain matplotlib, at least {ROUNDS} interleaved rounds")
    for name, n, ours, peer in rows:
        res = compare(ours, peer, tol=0, batch=1, after=win.update, min_rounds=ROUNDS, budget=0)
        line(name, n, res,
             f"overhead {100 * (1 / res.ratio - 1):+.1f} %")
    win.destroy()


if __name__ == "__main__":
    run()
