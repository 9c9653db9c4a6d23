"""The chart displays against plain matplotlib, in one run: one update of
each chart at its designer size (the bar chart with 2048 bars, the polar
plot with 629 points, the pie with eight wedges, the surface and contour
plots on a 128 x 128 mesh, the 3-D plot with a helix of 1000 points). Each side draws on a
figure of its own with the same size and colours in the same window; the
matplotlib side writes the steps a user would (clear, the limits, the
drawing, the title and grid, draw). Both pictures are compared. Needs a
display (xvfb-run)."""
import math
import tkinter as tk

import numpy as np
from matplotlib.backends.backend_tkagg import FigureCanvasTkAgg
from matplotlib.figure import Figure

import zuvo.zuvoControlls as zu
from bench.timing import compare, header, line

ROUNDS = dict(min_rounds=25, budget=2.0)


def embedded(win, x0, w, h, **subplot):
    px = 1 / zu.plt.rcParams["figure.dpi"]
    fig = Figure(figsize=(w * px, h * px))
    chart = FigureCanvasTkAgg(fig, win)
    chart.get_tk_widget().place(x=x0, y=0, width=w, height=h)
    return fig, chart, fig.add_subplot(111, **subplot)


def drawn(ax):
    """What an update leaves: the artists' data and the limits."""
    bars = [(round(p.theta1, 9), round(p.theta2, 9)) if hasattr(p, "theta1") else
            (round(p.get_x(), 9), round(p.get_height(), 9)) for p in ax.patches]
    lines = [(len(l.get_xdata()), tuple(np.asarray(l.get_ydata())[:3])) for l in ax.lines]
    return bars, lines, ax.get_title(), ax.get_xlim(), ax.get_ylim()


def same_picture(a, b):
    return 0.0 if a == b else math.inf


def run():
    win = tk.Tk()
    win.geometry("1500x700+0+0")
    rng = np.random.default_rng(1)
    header("chart displays against plain matplotlib, one update at the designer's size")

    # Bar chart, 700 x 210, 2048 bars in a fixed vertical range.
    t = np.arange(2048)
    heights = [np.abs(rng.normal(size=2048)) for _ in range(4)]
    bar = zu.ZuPlotBar(win, 0, 0, 700, 210, ylow=0, yhigh=5)
    fig, chart, ax = embedded(win, 720, 700, 210, facecolor="#000000")
    fig.patch.set_facecolor("#003355")
    ax.tick_params(labelcolor="#ffffff")
    fig.subplots_adjust(left=60 / 700, right=1 - 25 / 700, top=1 - 10 / 210, bottom=28 / 210)

    def plain_bar(x):
        ax.clear()
        ax.set_ylim((0, 5))
        ax.bar(t, x, color="#ffff00")
        ax.grid(color="#00eeff", linestyle="-.", linewidth=0.5)
        chart.draw()

    turn = {"ours": 0, "peer": 0}

    def data(side, sets):
        turn[side] += 1
        return sets[turn[side] % len(sets)]

    win.update()
    line("ZuPlotBar.setValue2D", 2048,
         compare(lambda: (bar.setValue2D(t, data("ours", heights)), drawn(bar.ax))[1],
                 lambda: (plain_bar(data("peer", heights)), drawn(ax))[1],
                 same=same_picture, tol=0, batch=1, after=win.update, **ROUNDS))
    for widget in win.winfo_children():
        widget.destroy()

    # Pie chart, 300 x 300, eight wedges.
    labels = [f"w{k}" for k in range(8)]
    values = [rng.random(8) + 0.1 for _ in range(4)]
    pie = zu.ZuPlotPie(win, 0, 0, 300, 300, "share")
    fig, chart, ax = embedded(win, 320, 300, 300)
    fig.tight_layout()

    def plain_pie(x):
        ax.clear()
        ax.set_title("share")
        ax.pie(x, labels=labels)
        ax.grid()
        chart.draw()

    turn.update(ours=0, peer=0)
    win.update()
    line("ZuPlotPie.setValue2DStringSingle", 8,
         compare(lambda: (pie.setValue2DStringSingle(labels, data("ours", values)), drawn(pie.ax))[1],
                 lambda: (plain_pie(data("peer", values)), drawn(ax))[1],
                 same=same_picture, tol=0, batch=1, after=win.update, **ROUNDS))
    for widget in win.winfo_children():
        widget.destroy()

    # Polar plot, 300 x 300, 629 points.
    angles = np.arange(629) / 100
    radii = [np.abs(np.sin(k * angles)) for k in range(1, 5)]
    polar = zu.ZuPlotPolar(win, 0, 0, 300, 300, title="r")
    fig, chart, ax = embedded(win, 320, 300, 300, facecolor="#005599", projection="polar")
    fig.patch.set_facecolor("#005599")
    ax.tick_params(labelcolor="#ffffff")
    fig.tight_layout()

    def plain_polar(x):
        ax.clear()
        ax.set_title("r", color="#ffffff")
        ax.plot(angles, x, "#ffff00")
        ax.grid(color="#00ff00", linestyle="-.", linewidth=0.5)
        chart.draw()

    turn.update(ours=0, peer=0)
    win.update()
    line("ZuPlotPolar.setValue2D", 629,
         compare(lambda: (polar.setValue2D(angles, data("ours", radii)), drawn(polar.ax))[1],
                 lambda: (plain_polar(data("peer", radii)), drawn(ax))[1],
                 same=same_picture, tol=0, batch=1, after=win.update, **ROUNDS))
    for widget in win.winfo_children():
        widget.destroy()

    # Surface (500 x 380) and contour (640 x 480) plots on a 128 x 128 mesh.
    gx, gy = np.meshgrid(np.linspace(-8, 8, 128), np.linspace(-8, 8, 128))
    r = np.hypot(gx, gy) + 1e-9
    zs = [k * np.sin(r) / r for k in (1.0, 1.5, 2.0, 2.5)]

    def framed(x0, w, h):
        frame = tk.Frame(win)
        frame.place(x=x0, y=0, width=w, height=h)
        px = 1 / zu.plt.rcParams["figure.dpi"]
        fig = Figure(figsize=(w * px, h * px))
        chart = FigureCanvasTkAgg(fig, master=frame)
        chart.get_tk_widget().place(x=0, y=0, width=w, height=h)
        return fig, chart

    def mesh_drawn(fig):
        ax = fig.axes[0]
        return len(fig.axes), [np.asarray(getattr(c, "levels", [])).tolist() for c in ax.collections], ax.get_title()

    surface = zu.ZuPlotSurface(win, 0, 0, 500, 380, "s")
    sfig, schart = framed(520, 500, 380)

    def plain_surface(z):
        sfig.clear()
        sfig.tight_layout(pad=0)
        ax = sfig.add_subplot(projection="3d")
        sfig.subplots_adjust(top=1.3, bottom=-0.2, right=1.1, left=-0.15)
        ax.set_box_aspect((500 / 380, 1, 0.7))
        surf = ax.plot_surface(gx, gy, z, cmap=zu.cm.coolwarm)
        sfig.colorbar(surf, shrink=0.7)
        ax.set_title("s")
        schart.draw()

    turn.update(ours=0, peer=0)
    win.update()
    line("ZuPlotSurface.setValue3D", 128 * 128,
         compare(lambda: (surface.setValue3D(gx, gy, data("ours", zs)), mesh_drawn(surface.fig))[1],
                 lambda: (plain_surface(data("peer", zs)), mesh_drawn(sfig))[1],
                 same=same_picture, tol=0, batch=1, after=win.update, min_rounds=10, budget=2.0))
    for widget in win.winfo_children():
        widget.destroy()

    contour = zu.ZuPlotContour(win, 0, 0, 640, 480, "c")
    cfig, cchart = framed(660, 640, 480)

    def plain_contour(z):
        cfig.clear()
        ax = cfig.add_subplot()
        cp = ax.contourf(gx, gy, z, 64, cmap="cool")
        ax.set_title("c")
        cfig.colorbar(cp)
        cchart.draw()

    turn.update(ours=0, peer=0)
    win.update()
    line("ZuPlotContour.setValue3D", 128 * 128,
         compare(lambda: (contour.setValue3D(gx, gy, data("ours", zs)), mesh_drawn(contour.fig))[1],
                 lambda: (plain_contour(data("peer", zs)), mesh_drawn(cfig))[1],
                 same=same_picture, tol=0, batch=1, after=win.update, min_rounds=10, budget=2.0))
    for widget in win.winfo_children():
        widget.destroy()

    # 3-D plot, 420 x 380, a helix of 1000 points drawn as a line.
    turns = np.linspace(0, 8 * np.pi, 1000)
    helices = [(np.cos(turns) * k, np.sin(turns) * k, turns) for k in (1.0, 1.5, 2.0, 2.5)]
    plot3d = zu.ZuPlot3D(win, 0, 0, 420, 380)
    pfig, pchart = framed(440, 420, 380)
    pax = pfig.add_subplot(projection="3d")
    pfig.tight_layout(pad=0)
    pfig.set_facecolor("#eeeeee")

    def plain_3d(xyz):
        pax.clear()
        pax.set_facecolor("#eeeeee")
        pax.tick_params(colors="#000000")
        pax.grid(True)
        for axis in (pax.xaxis, pax.yaxis, pax.zaxis):
            axis._axinfo["grid"].update(linewidth=0.25, color="#bbbbbb")
            axis.set_pane_color((1.0, 1.0, 1.0))
        pfig.subplots_adjust(top=1.3, bottom=-0.2, right=1.1, left=-0.15)
        pax.set_box_aspect((420 / 380, 1, 0.7))
        pax.plot3D(*xyz, color="#009999")
        pchart.draw()

    def drawn3d(ax):
        return [tuple(np.asarray(l.get_data_3d())[:, :3].ravel()) for l in ax.lines], tuple(ax.get_box_aspect())

    turn.update(ours=0, peer=0)
    win.update()
    line("ZuPlot3D.setValue3D", 1000,
         compare(lambda: (plot3d.setValue3D(*data("ours", helices)), drawn3d(plot3d.ax))[1],
                 lambda: (plain_3d(data("peer", helices)), drawn3d(pax))[1],
                 same=same_picture, tol=0, batch=1, after=win.update, **ROUNDS))
    print("ratio = matplotlib time / zuvo time: overhead in percent is 100 (1/ratio - 1)")
    win.destroy()


if __name__ == "__main__":
    run()
