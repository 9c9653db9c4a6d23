"""The Qt monitor, scatter, colour-mesh and picture displays against plain
matplotlib and plain PyQt5 code doing the same steps: a monitor of 4 bands of 4,096 points
(each trace scaled into its band, the band's old line removed, the canvas
drawn), a scatter of 10,000 coloured points (axes cleared, points drawn,
canvas drawn), a colour mesh of 513 frequencies x 400 times at the designer's
size (axes cleared, mesh drawn, canvas drawn), and a 640 x 480 RGB frame shown in a label (wrapped without
a copy, made a pixmap, stretched). Runs offscreen; timed through
bench/timing.py."""
import os

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

import numpy as np
from PyQt5.QtGui import QImage, QPixmap
from PyQt5.QtWidgets import QApplication, QLabel, QWidget

import zuvo.zuvoQTControlls as zu
from bench.timing import compare, header, line
from matplotlib.backends.backend_qt5agg import FigureCanvasQTAgg
from matplotlib.figure import Figure

BANDS, POINTS, DOTS = 4, 4096, 10_000
FREQS, TIMES = 513, 400


def plain_axes(display, **axes_kw):
    """A figure made as the display makes its own: same size, face colour
    and axes colour, laid out the same way."""
    fig = Figure(figsize=display.fig.get_size_inches(), dpi=display.fig.dpi)
    fig.patch.set_facecolor(display.fig.patch.get_facecolor())
    canvas = FigureCanvasQTAgg(fig)
    ax = fig.add_subplot(111, facecolor=display.ax.get_facecolor(), **axes_kw)
    return fig, ax, canvas


def monitor_rows(win):
    mon = zu.ZuMonitor(win, 0, 0, 700, 300)
    fig, ax, canvas = plain_axes(mon)
    ax.set_ylim((0, 10))
    ax.set_xlim((0, 10))
    fig.tight_layout(pad=0)
    ax.set(yticks=[], xticks=[])
    for i in range(BANDS):  # the band frame
        ax.plot([0, 10], [i * 10 / BANDS] * 2, color="#00eeff", linestyle="-", linewidth=0.5)
        ax.plot([0, 10], [(i + 0.5) * 10 / BANDS] * 2, color="#00eeff", linestyle="-.", linewidth=0.5)
    for i in range(10):
        ax.plot([i, i], [0, 10], color="#00eeff", linestyle="-.", linewidth=0.5)
    ax.text(-20 / 70, 5, "Amplitude", color="#ffffff", rotation=90, verticalalignment="center", fontsize=10)
    lines = [None] * BANDS
    width = QLabel(win)  # the time-width label an automatic span updates
    t = np.linspace(0, 2, POINTS)
    ys = [np.sin(2 * np.pi * (k + 1) * t) for k in range(BANDS)]

    def ours():
        for k in range(BANDS):
            mon.setValue2D1(t, ys[k]) if k == 0 else mon.setValue2DM(k, t, ys[k])
        return [mon.ccc[k].get_ydata() for k in range(BANDS)]

    def plain():
        for k in range(BANDS):
            y = ys[k]
            lo, span = y.min(), y.max() - y.min()
            width.setText(format(t.max(), ".3g"))
            if lines[k] is not None:
                lines[k].remove()
            (lines[k],) = ax.plot(10 / t.max() * t, 10 / span / BANDS * (y - lo) + 10 - (k + 1) * 10 / BANDS,
                                  color="#ffff00")
            canvas.draw()
        return [line_.get_ydata() for line_ in lines]

    line("ZuMonitor 4 bands vs matplotlib", f"{BANDS}x{POINTS}", compare(ours, plain, tol=1e-12))


def scatter_rows(win):
    sc = zu.ZuScatter(win, 0, 0, 700, 300)
    fig, ax, canvas = plain_axes(sc)
    ax.tick_params(labelcolor="#000000")
    fig.tight_layout()
    rng = np.random.default_rng(1)
    tt, ff, Z = rng.random(DOTS), rng.random(DOTS), rng.random(DOTS)

    def ours():
        sc.setValue3DC(tt, ff, Z)
        return sc.ax.collections[0].get_offsets()

    def plain():
        ax.clear()
        points = ax.scatter(tt, ff, c=Z, s=5, cmap="cool")
        canvas.draw()
        return points.get_offsets()

    line("ZuScatter.setValue3DC vs matplotlib", f"{DOTS}", compare(ours, plain, tol=0))


def mesh_rows(win):
    mesh = zu.ZuColormesh(win, 0, 0, 1000, 400)
    fig, ax, canvas = plain_axes(mesh)
    ax.tick_params(labelcolor="#ffffff")
    fig.tight_layout()
    rng = np.random.default_rng(3)
    tt, ff, Z = np.linspace(0, 4, TIMES), np.linspace(0, 4000, FREQS), rng.random((FREQS, TIMES))

    def ours():
        mesh.setValue3D(tt, ff, Z)
        return mesh.ax.collections[0].get_array()

    def plain():
        ax.clear()
        quad = ax.pcolormesh(tt, ff, Z, cmap="bwr")
        canvas.draw()
        return quad.get_array()

    line("ZuColormesh.setValue3D vs matplotlib", f"{FREQS}x{TIMES}", compare(ours, plain, tol=0))


def image_rows(win):
    d = zu.ZuImage(win, 0, 0, 640, 480)
    label = QLabel(win)  # as the display's own label
    label.setGeometry(0, 0, 640, 480)
    label.setStyleSheet("background-color : #dddddd; color: #ffffff;")
    frame = np.random.default_rng(2).integers(0, 256, (480, 640, 3), dtype=np.uint8)

    def ours():
        d.setValueImage(frame)
        return d.ax.pixmap().toImage().pixel(320, 240)

    def plain():
        image = QImage(frame.data, 640, 480, frame.strides[0], QImage.Format_RGB888)
        label.setPixmap(QPixmap.fromImage(image))
        label.setScaledContents(True)
        return label.pixmap().toImage().pixel(320, 240)

    line("ZuImage.setValueImage vs PyQt5", "640x480", compare(ours, plain, tol=0))


def run():
    app = QApplication.instance() or QApplication([])
    win = QWidget()
    header("Qt monitor, scatter, colour-mesh and picture displays (one thread)")
    monitor_rows(win)
    scatter_rows(win)
    mesh_rows(win)
    image_rows(win)
    win.deleteLater()
    del app


if __name__ == "__main__":
    run()
