"""The Qt chart displays against plain matplotlib on a FigureCanvasQTAgg, in
one run: one update of each chart at its designer size (the pie with eight
wedges, the polar plot with 629 points, the 3-D plot with a 4,096-point
line, the surface and contour plots on a 128 x 128 mesh). Each side draws
on a figure of its own with the same size and colours in the same window;
the matplotlib side writes the steps a user would (clear, the drawing, the
title, grid and colour bar, draw). Both pictures are compared. Runs
offscreen; timed through bench/timing.py."""
import math
import os

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

import numpy as np
from matplotlib.backends.backend_qt5agg import FigureCanvasQTAgg
from matplotlib.figure import Figure
from PyQt5.QtWidgets import QApplication, QVBoxLayout, QWidget

import zuvo.zuvoQTControlls as zu
from bench.timing import compare, header, line

ROUNDS = dict(min_rounds=25, budget=2.0)
MESH_ROUNDS = dict(min_rounds=10, budget=2.0)


def panel(win, x0, w, h, pyplot=False):
    """The peer's figure on a canvas in a zero-margin container, as a user
    would embed one."""
    px = 1 / zu.plt.rcParams["figure.dpi"]
    fig = (zu.plt.figure if pyplot else Figure)(figsize=(w * px, h * px))
    chart = FigureCanvasQTAgg(fig)
    box = QWidget(win)
    box.setGeometry(x0, 0, w, h)
    lay = QVBoxLayout(box)
    lay.setContentsMargins(0, 0, 0, 0)
    lay.addWidget(chart)
    box.show()
    return fig, chart


def flat(ax):
    """What an update leaves on 2-D or polar axes: wedge angles, curves, title."""
    wedges = [(round(p.theta1, 9), round(p.theta2, 9)) for p in ax.patches if hasattr(p, "theta1")]
    lines = [(len(l.get_xdata()), tuple(np.asarray(l.get_ydata())[:3])) for l in ax.lines]
    return wedges, lines, ax.get_title()


def spatial(fig):
    """What an update leaves on a figure of 3-D or contour axes."""
    ax = fig.axes[0]
    sets = [np.asarray(getattr(c, "levels", [])).tolist() for c in ax.collections]
    lines = [np.round(np.asarray(l.get_data_3d()), 9).tolist() for l in ax.lines]
    return len(fig.axes), sets, lines, ax.get_title()


def same_picture(a, b):
    return 0.0 if a == b else math.inf


def pie_row(win, rng):
    labels = [f"w{k}" for k in range(8)]
    values = [rng.random(8) + 0.1 for _ in range(4)]
    ours = zu.ZuPlotPie(win, 0, 0, 300, 300, "share")
    fig, chart = panel(win, 320, 300, 300)
    ax = fig.add_subplot(111)
    fig.tight_layout()

    def peer(x):
        ax.clear()
        ax.set_title("share")
        ax.pie(x, labels=labels)
        ax.grid()
        chart.draw()

    return ("ZuPlotPie.setValue2DStringSingle", 8, values, lambda x: ours.setValue2DStringSingle(labels, x),
            lambda: flat(ours.ax), peer, lambda: flat(ax), ROUNDS)


def polar_row(win, rng):
    angles = np.arange(629) / 100
    radii = [np.abs(np.sin(k * angles)) for k in range(1, 5)]
    ours = zu.ZuPlotPolar(win, 0, 0, 300, 300, title="r")
    fig, chart = panel(win, 320, 300, 300)
    fig.patch.set_facecolor("#005599")
    ax = fig.add_subplot(111, facecolor="#005599", projection="polar")
    ax.tick_params(labelcolor="#ffffff")
    fig.tight_layout()

    def peer(x):
        ax.clear()
        ax.set_title("r", color="#ffffff")
        ax.plot(angles, x, "#ffff00")
        ax.grid(color="#00ff00", linestyle="-.", linewidth=0.5)
        chart.draw()

    return ("ZuPlotPolar.setValue2D", 629, radii, lambda x: ours.setValue2D(angles, x), lambda: flat(ours.ax), peer,
            lambda: flat(ax), ROUNDS)


def points_row(win, rng):
    t = np.linspace(0, 8 * np.pi, 4096)
    helices = [(np.cos(k * t), np.sin(k * t), t) for k in (1.0, 1.5, 2.0, 2.5)]
    ours = zu.ZuPlot3D(win, 0, 0, 420, 380)
    fig, chart = panel(win, 440, 420, 380, pyplot=True)
    ax = fig.add_subplot(projection="3d")
    fig.tight_layout(pad=0)
    fig.set_facecolor("#eeeeee")
    pane = zu.mcolors.to_rgb("#ffffff")

    def peer(xyz):
        ax.clear()
        ax.set_facecolor("#eeeeee")
        ax.tick_params(colors="#000000")
        ax.grid(True)
        for axis in (ax.xaxis, ax.yaxis, ax.zaxis):
            axis._axinfo["grid"].update(linewidth=0.25, color="#bbbbbb")
            axis.set_pane_color(pane)
        fig.subplots_adjust(top=1.3, bottom=-0.2, right=1.1, left=-0.15)
        ax.set_box_aspect((420 / 380, 1, 0.7))
        ax.plot3D(*xyz, color="#009999")
        chart.draw()

    return ("ZuPlot3D.setValue3D", 4096, helices, lambda xyz: ours.setValue3D(*xyz), lambda: spatial(ours.fig), peer,
            lambda: spatial(fig), ROUNDS)


def mesh():
    gx, gy = np.meshgrid(np.linspace(-8, 8, 128), np.linspace(-8, 8, 128))
    r = np.hypot(gx, gy) + 1e-9
    return gx, gy, [k * np.sin(r) / r for k in (1.0, 1.5, 2.0, 2.5)]


def surface_row(win, rng):
    gx, gy, zs = mesh()
    ours = zu.ZuPlotSurface(win, 0, 0, 500, 380, "s")
    fig, chart = panel(win, 520, 500, 380, pyplot=True)
    fig.tight_layout()

    def peer(z):
        fig.clear()
        fig.tight_layout(pad=0)
        ax = fig.add_subplot(projection="3d")
        fig.subplots_adjust(top=1.3, bottom=-0.2, right=1.1, left=-0.15)
        ax.set_box_aspect((500 / 380, 1, 0.7))
        surf = ax.plot_surface(gx, gy, z, cmap=zu.cm.coolwarm)
        fig.colorbar(surf, shrink=0.7)
        ax.set_title("s")
        chart.draw()

    return ("ZuPlotSurface.setValue3D", 128 * 128, zs, lambda z: ours.setValue3D(gx, gy, z),
            lambda: spatial(ours.fig), peer, lambda: spatial(fig), MESH_ROUNDS)


def contour_row(win, rng):
    gx, gy, zs = mesh()
    ours = zu.ZuPlotContour(win, 0, 0, 640, 480, "c")
    fig, chart = panel(win, 660, 640, 480, pyplot=True)
    fig.tight_layout()

    def peer(z):
        fig.clear()
        ax = fig.add_subplot()
        cp = ax.contourf(gx, gy, z, 64, cmap="cool")
        ax.set_title("c")
        fig.colorbar(cp)
        chart.draw()

    return ("ZuPlotContour.setValue3D", 128 * 128, zs, lambda z: ours.setValue3D(gx, gy, z),
            lambda: spatial(ours.fig), peer, lambda: spatial(fig), MESH_ROUNDS)


ROWS = [pie_row, polar_row, points_row, surface_row, contour_row]


def run():
    app = QApplication.instance() or QApplication([])
    rng = np.random.default_rng(1)
    header("Qt chart displays against plain matplotlib, one update at the designer's size")
    for row in ROWS:
        win = QWidget()
        win.resize(1400, 500)
        case, n, data, ours, ours_drawn, peer, peer_drawn, rounds = row(win, rng)
        win.show()
        app.processEvents()
        turn = {"ours": 0, "peer": 0}

        def next_of(side):
            turn[side] += 1
            return data[turn[side] % len(data)]

        line(case, n,
             compare(lambda: (ours(next_of("ours")), ours_drawn())[1],
                     lambda: (peer(next_of("peer")), peer_drawn())[1],
                     same=same_picture, tol=0, batch=1, after=app.processEvents, **rounds))
        win.close()
        win.deleteLater()
        zu.plt.close("all")
        app.processEvents()
    print("ratio = matplotlib time / zuvo time: overhead in percent is 100 (1/ratio - 1)")


if __name__ == "__main__":
    run()
