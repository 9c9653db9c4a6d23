"""Qt line plots and charts against plain matplotlib on a FigureCanvasQTAgg,
in one run: each row updates a display at its designer size and does the
same steps by hand on a canvas of its own with the same size and colours
(clear, limits, the drawing, title, grid, draw), each timed until its
picture is painted. Both pictures' artists are compared. Rows are a table: a display adds its row with @row. Runs
offscreen; timed through bench/timing.py."""
import math
import os

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

import numpy as np
from PyQt5.QtWidgets import QApplication, QWidget

import zuvo.zuvoQTControlls as zu
from matplotlib.backends.backend_qt5agg import FigureCanvasQTAgg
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
    chart = FigureCanvasQTAgg(fig)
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


def spatial(fig):
    """What an update leaves on a figure of 3-D, surface or contour axes."""
    ax = fig.axes[0]
    sets = [np.asarray(getattr(c, "levels", [])).tolist() for c in ax.collections]
    lines = [np.round(np.asarray(l.get_data_3d()), 9).tolist() for l in ax.lines]
    return len(fig.axes), sets, lines, ax.get_title()


def pyplot_canvas(win, x0, y0, w, h):
    """A figure made through pyplot, as the 3-D, surface and contour displays
    make theirs, on its own Qt canvas."""
    px = 1 / zu.plt.rcParams["figure.dpi"]
    fig = zu.plt.figure(figsize=(w * px, h * px))
    chart = FigureCanvasQTAgg(fig)
    chart.setParent(win)
    chart.setGeometry(x0, y0, w, h)
    return fig, chart


def wedges(ax):
    """What a pie update leaves: the wedges' angles, the labels, the title."""
    return ([(round(w.theta1, 9), round(w.theta2, 9)) for w in ax.patches], [t.get_text() for t in ax.texts],
            ax.get_title())


@row("ZuPlotPie.setValue2DStringSingle", 8)
def pie_chart(win, rng):
    labels = [f"w{k}" for k in range(8)]
    values = [rng.random(8) + 0.1 for _ in range(4)]
    pie = zu.ZuPlotPie(win, 0, 0, 300, 300, "share")
    px = 1 / zu.plt.rcParams["figure.dpi"]
    fig = zu.Figure(figsize=(300 * px, 300 * px))
    chart = FigureCanvasQTAgg(fig)
    chart.setParent(win)
    chart.setGeometry(320, 0, 300, 300)
    ax = fig.add_subplot(111)
    fig.tight_layout()
    ours_data, peer_data = cycling(values), cycling(values)

    def plain():
        ax.clear()
        ax.set_title("share")
        ax.pie(peer_data(), labels=labels)
        ax.grid()
        chart.draw()
        return wedges(ax)

    def ours():
        pie.setValue2DStringSingle(labels, ours_data())
        return wedges(pie.ax)
    return ours, plain


@row("ZuPlotPolar.setValue2D", 629)
def polar_plot(win, rng):
    angles = np.arange(629) / 100
    radii = [np.abs(np.sin(k * angles)) for k in range(1, 5)]
    polar = zu.ZuPlotPolar(win, 0, 0, 300, 300, title="r")
    fig, chart, ax = embedded(win, 320, 0, 300, 300, face="#005599", facecolor="#005599", projection="polar")
    ours_data, peer_data = cycling(radii), cycling(radii)

    def plain():
        ax.clear()
        ax.set_title("r", color="#ffffff")
        ax.plot(angles, peer_data(), "#ffff00")
        ax.grid(color="#00ff00", linestyle="-.", linewidth=0.5)
        chart.draw()
        return drawn(ax)

    def ours():
        polar.setValue2D(angles, ours_data())
        return drawn(polar.ax)
    return ours, plain


@row("ZuPlot3D.setValue3D", 4096)
def points_3d(win, rng):
    t = np.linspace(0, 8 * np.pi, 4096)
    helices = [(np.cos(k * t), np.sin(k * t), t) for k in (1.0, 1.5, 2.0, 2.5)]
    plot = zu.ZuPlot3D(win, 0, 0, 420, 380)
    fig, chart = pyplot_canvas(win, 0, 390, 420, 380)
    ax = fig.add_subplot(projection="3d")
    fig.tight_layout(pad=0)
    fig.set_facecolor("#eeeeee")
    pane = zu.mcolors.to_rgb("#ffffff")
    ours_data, peer_data = cycling(helices), cycling(helices)

    def plain():
        ax.clear()
        ax.set_facecolor("#eeeeee")
        ax.tick_params(colors="#000000")
        ax.grid(True)
        for axis in (ax.xaxis, ax.yaxis, ax.zaxis):
            axis._axinfo["grid"].update(linewidth=0.25, color="#bbbbbb")
            axis.set_pane_color(pane)
        fig.subplots_adjust(top=1.3, bottom=-0.2, right=1.1, left=-0.15)
        ax.set_box_aspect((420 / 380, 1, 0.7))
        ax.plot3D(*peer_data(), color="#009999")
        chart.draw()
        return spatial(fig)

    def ours():
        plot.setValue3D(*ours_data())
        return spatial(plot.fig)
    return ours, plain


def mesh_data():
    gx, gy = np.meshgrid(np.linspace(-8, 8, 128), np.linspace(-8, 8, 128))
    r = np.hypot(gx, gy) + 1e-9
    return gx, gy, [k * np.sin(r) / r for k in (1.0, 1.5, 2.0, 2.5)]


@row("ZuPlotSurface.setValue3D", 128 * 128)
def surface_plot(win, rng):
    gx, gy, zs = mesh_data()
    surface = zu.ZuPlotSurface(win, 0, 0, 500, 380, "s")
    fig, chart = pyplot_canvas(win, 0, 390, 500, 380)
    fig.tight_layout()
    ours_data, peer_data = cycling(zs), cycling(zs)

    def plain():
        fig.clear()
        fig.tight_layout(pad=0)
        ax = fig.add_subplot(projection="3d")
        fig.subplots_adjust(top=1.3, bottom=-0.2, right=1.1, left=-0.15)
        ax.set_box_aspect((500 / 380, 1, 0.7))
        surf = ax.plot_surface(gx, gy, peer_data(), cmap=zu.cm.coolwarm)
        fig.colorbar(surf, shrink=0.7)
        ax.set_title("s")
        chart.draw()
        return spatial(fig)

    def ours():
        surface.setValue3D(gx, gy, ours_data())
        return spatial(surface.fig)
    return ours, plain


@row("ZuPlotContour.setValue3D", 128 * 128)
def contour_plot(win, rng):
    gx, gy, zs = mesh_data()
    contour = zu.ZuPlotContour(win, 0, 0, 640, 480, "c")
    fig, chart = pyplot_canvas(win, 0, 490, 640, 480)
    fig.tight_layout()
    ours_data, peer_data = cycling(zs), cycling(zs)

    def plain():
        fig.clear()
        ax = fig.add_subplot()
        cp = ax.contourf(gx, gy, peer_data(), 64, cmap="cool")
        ax.set_title("c")
        fig.colorbar(cp)
        chart.draw()
        return spatial(fig)

    def ours():
        contour.setValue3D(gx, gy, ours_data())
        return spatial(contour.fig)
    return ours, plain


def painted(app, update):
    """The update with its picture painted: a display on screen renders
    when Qt paints it, and a plain canvas's draw asks for a paint."""
    def call():
        out = update()
        app.processEvents()
        return out
    return call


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
        line(case, n, compare(painted(app, ours), painted(app, peer), same=same_picture, tol=0, batch=1, **ROUNDS))
        win.close()
        win.deleteLater()
        app.processEvents()


if __name__ == "__main__":
    run()
