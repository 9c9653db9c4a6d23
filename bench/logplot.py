"""The log-axis plots against plain matplotlib, in one run: a replace and a
fast update with 4096 points, and the crosshair's motion events. Each side
draws on a figure of its own with the same size, colours and margins in the
same window; the matplotlib side writes the steps a user would (clear,
semilogx or loglog, the limits, the grid, draw; for the fast update, remove
the last line, plot, draw; for the crosshair, remove the two lines, map the
pointer logarithmically, plot two lines, place the read-out, draw). Both
results are compared: the drawn curves and limits, or the read-out. The rows
are timed again with the rendering left out on both sides, which shows the
control's own steps apart from matplotlib's drawing. Needs a display
(xvfb-run)."""
import math
import tkinter as tk

import numpy as np
from matplotlib.backend_bases import MouseButton, MouseEvent

import zuvo.zuvoControlls as zu
from bench.timing import compare, header, line

N = 4096
W, H = 700, 210
# A rendering takes tens of milliseconds and moves with the X server's load:
# more rounds than a kernel row's, still well under a minute in all.
ROUNDS = dict(min_rounds=25, budget=2.0)
QUICK = dict(min_rounds=25, budget=1.0)


class PlainPlot:
    """ZuSemilogX's or ZuLoglog's picture, drawn with matplotlib directly."""

    def __init__(self, win, y0, call, xlim, ylim):
        from matplotlib.backends.backend_tkagg import FigureCanvasTkAgg
        from matplotlib.figure import Figure

        px = 1 / zu.plt.rcParams["figure.dpi"]
        self.fig = Figure(figsize=(W * px, H * px))
        self.fig.patch.set_facecolor("#003355")
        self.chart = FigureCanvasTkAgg(self.fig, win)
        self.chart.get_tk_widget().place(x=0, y=y0, width=W, height=H)
        self.ax = self.fig.add_subplot(111, facecolor="#000000")
        self.ax.tick_params(labelcolor="#ffffff")
        self.fig.subplots_adjust(left=60 / W, right=1 - 25 / W, top=1 - 10 / H, bottom=28 / H)
        self.call, self.xlim, self.ylim = call, xlim, ylim
        self.curve = None
        self.lines = None
        self.label = tk.Label(win, text="")
        self.chart.mpl_connect("motion_notify_event", self.motion)

    def replace(self, t, x):
        ax = self.ax
        ax.clear()
        self.curve = self.lines = None  # gone with the clear
        ax.set_xlim(self.xlim)
        ax.set_ylim(self.ylim)
        getattr(ax, self.call)(t, x, "#ffff00")
        ax.grid(color="#00eeff", linestyle="-.", linewidth=0.5)
        self.chart.draw()

    def fast(self, t, x):
        if self.curve is not None:
            self.curve.remove()
        (self.curve,) = getattr(self.ax, self.call)(t, x, "#ffff00")
        self.chart.draw()

    def motion(self, event):
        if event.button != MouseButton.LEFT:
            return
        if self.lines:
            for ln in self.lines:
                ln.remove()
        widget = self.chart.get_tk_widget()
        w, h = widget.winfo_width(), widget.winfo_height()
        (t1, t2), (x1, x2) = self.xlim, self.ylim
        fy, fx = (event.y - 30) / (h - 40), (event.x - 60) / (w - 85)
        if self.call == "loglog":
            xv = np.power(10, math.log10(x1) + fy * (math.log10(x2) - math.log10(x1)))
        else:
            xv = x1 + fy * (x2 - x1)
        tv = np.power(10, math.log10(t1) + fx * (math.log10(t2) - math.log10(t1)))
        (a,) = self.ax.plot([t1, t2], [xv, xv], "#00eeff", linewidth=1, scalex=False, scaley=False)
        (b,) = self.ax.plot([tv, tv], [x1, x2], "#00eeff", linewidth=1, scalex=False, scaley=False)
        self.lines = (a, b)
        self.label.configure(text=f"{tv:.6f} , {xv:.6f}")
        self.label.place(x=widget.winfo_x() + 2 * w / 3 - 24, y=widget.winfo_y() + 14, width=w / 3, height=20)
        self.chart.draw()


def drawn(ax):
    """What a replace leaves: every curve's data and the limits."""
    return [(tuple(ln.get_xdata()[:3]), tuple(ln.get_ydata()[:3]), len(ln.get_xdata())) for ln in ax.lines], \
        ax.get_xlim(), ax.get_ylim(), ax.get_xscale(), ax.get_yscale()


def same_picture(a, b):
    return 0.0 if a == b else math.inf


def run():
    win = tk.Tk()
    win.geometry(f"{W + 50}x{2 * H + 60}+0+0")
    dx = 1 / 44100
    t = np.arange(1, N + 1) * dx
    rng = np.random.default_rng(1)
    signals = [np.abs(np.fft.rfft(np.sin(2 * np.pi * 440 * np.arange(2 * N) * dx + p)))[1:N + 1]
               + 0.01 * rng.random(N) + 1e-3 for p in np.linspace(0, 2, 8)]
    turn = {"ours": 0, "peer": 0}

    def signal(side):
        turn[side] += 1
        return signals[turn[side] % len(signals)]

    spots = [(60 + 7 * k, 40 + k) for k in range(80)]

    def rows(cls, plot, peer, rounds, note=""):
        """The replace, the fast update and the crosshair, both sides from the
        same inputs in the same order, their pictures compared."""
        turn.update(ours=0, peer=0)
        line(f"{cls}.setValue2D{note}", N,
             compare(lambda: (plot.setValue2D(t, signal("ours")), drawn(plot.ax))[1],
                     lambda: (peer.replace(t, signal("peer")), drawn(peer.ax))[1],
                     same=same_picture, tol=0, batch=1, after=win.update, **rounds))
        turn.update(ours=0, peer=0)
        line(f"{cls}.setValue2DFast{note}", N,
             compare(lambda: (plot.setValue2DFast(t, signal("ours")), drawn(plot.ax))[1],
                     lambda: (peer.fast(t, signal("peer")), drawn(peer.ax))[1],
                     same=same_picture, tol=0, batch=1, after=win.update, **rounds))
        step = {"ours": 0, "peer": 0}

        def motion(side, p):
            step[side] += 1
            x, y = spots[step[side] % len(spots)]
            p.chart.callbacks.process("motion_notify_event",
                                      MouseEvent("motion_notify_event", p.chart, x, y, button=MouseButton.LEFT))
            return (plot.txt0 if side == "ours" else peer.label).cget("text")

        res = compare(lambda: motion("ours", plot), lambda: motion("peer", peer), same=same_picture, tol=0,
                      batch=1, after=win.update, **rounds)
        line(f"{cls} crosshair motion{note}", 1, res)
        return res

    header(f"log-axis plots against {N}-point matplotlib steps, {W} x {H} pixels")
    for cls, call in (("ZuSemilogX", "semilogx"), ("ZuLoglog", "loglog")):
        xlim, ylim = (dx, N * dx), (1e-3, 1e4)
        plot = getattr(zu, cls)(win, 0, 0, W, H, xlow=xlim[0], xhigh=xlim[1], ylow=ylim[0], yhigh=ylim[1])
        peer = PlainPlot(win, H + 20, call, xlim, ylim)
        win.update()
        for x in signals[:3]:  # warm-up: fonts, caches, renderer
            plot.setValue2D(t, x)
            peer.replace(t, x)
        res = rows(cls, plot, peer, ROUNDS)
        print(f"  ({1 / res.ours:.0f} crosshair motion events/s, plain matplotlib {1 / res.peer:.0f}/s)")
        # The rendering is matplotlib's on both sides and most of each call;
        # without it the rows show the control's own steps.
        plot.chart.draw = peer.chart.draw = lambda: None
        rows(cls, plot, peer, QUICK, ", not rendered")
        for widget in win.winfo_children():
            widget.destroy()
    print("ratio = matplotlib time / zuvo time: overhead in percent is 100 (1/ratio - 1)")
    win.destroy()


if __name__ == "__main__":
    run()
