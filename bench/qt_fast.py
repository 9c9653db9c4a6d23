"""The Qt fast displays against the code a user would otherwise write: an
update of ZuPlotFast plus one repaint (a grab of the view) at 4096 and 44100 points, for a
steady signal and for one whose range changes at every update, against
pyqtgraph's PlotCurveItem with the same 2-pixel pen and against plain PyQt5
Qt Charts code doing the same steps (ranges from the data, one QPointF per
sample, one replace); then ZuMeshFast frames of 2048 samples against the
same frame painted by plain PyQt5 code; then the microphone's read path
(a chunk of reads joined and delivered) against the same steps with
np.append per read. Runs offscreen; timed through bench/timing.py."""
import os

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

import numpy as np
from PyQt5.QtChart import QChartView, QLineSeries, QValueAxis
from PyQt5.QtCore import QByteArray, QPointF, QRect, Qt
from PyQt5.QtGui import QColor, QPen
from PyQt5.QtWidgets import QApplication, QLabel, QWidget

import zuvo.zuvoQTControlls as zu
from bench.timing import compare, header, line

W, H = 700, 300
ROUNDS = dict(min_rounds=15, budget=1.5)


def summary(series, X, Y):
    n = series.count()
    last = series.at(n - 1)
    return (n, last.x(), last.y(), X.min(), X.max(), Y.min(), Y.max())


class PlainChart:
    """The plot's steps in plain PyQt5: one chart, two axes, one series."""

    def __init__(self):
        self.view = QChartView()
        self.view.resize(W, H)
        chart = self.view.chart()
        chart.legend().hide()
        self.X, self.Y = QValueAxis(), QValueAxis()
        chart.addAxis(self.X, Qt.AlignBottom)
        chart.addAxis(self.Y, Qt.AlignLeft)
        self.line = QLineSeries()
        chart.addSeries(self.line)
        self.line.attachAxis(self.X)
        self.line.attachAxis(self.Y)
        self.line.setPen(QPen(QColor("#00ff00"), 2))
        self.view.show()

    def update(self, dx, x):
        t = np.arange(len(x)) * dx
        self.X.setRange(t[0], t[len(x) - 1])
        self.Y.setRange(min(x), max(x))
        self.line.replace([QPointF(t[i], x[i]) for i in range(len(x))])
        self.view.grab()
        return summary(self.line, self.X, self.Y)

    def show_ready(self, ready):
        """The same chart given its points and ranges made beforehand: what
        Qt Charts itself takes to place and paint a curve."""
        points, t0, t1, lo, hi = ready
        self.X.setRange(t0, t1)
        self.Y.setRange(lo, hi)
        self.line.replace(points)
        self.view.grab()
        return summary(self.line, self.X, self.Y)


def ready_made(dx, x):
    t = np.arange(len(x)) * dx
    return [QPointF(t[i], x[i]) for i in range(len(x))], t[0], t[-1], float(x.min()), float(x.max())


class GraphCurve:
    """pyqtgraph's PlotCurveItem with the same pen, every point drawn."""

    def __init__(self):
        import pyqtgraph as pg

        self.widget = pg.PlotWidget(background="#003355")
        self.widget.resize(W, H)
        self.curve = pg.PlotCurveItem(pen=pg.mkPen("#00ff00", width=2))
        self.widget.addItem(self.curve)
        self.widget.show()

    def update(self, dx, x):
        self.curve.setData(np.arange(len(x)) * dx, x)
        self.widget.grab()  # renders the scene as a paint would

    def close(self):
        self.widget.close()


def plain_mesh_frame(label, canvas, pt, state, t, x):
    """One colour-mesh frame painted by plain PyQt5 code."""
    ww, hh = W - 40, H - 40
    pt.drawPixmap(QRect(18, 18, ww + 10, hh + 8), state["pix1"])
    dy, fc, xx = hh / 5000, 255 / 1.0, 14 + ww + 10
    colours = state["colours"]
    for i in range(len(x) - 1):
        if 0 < t[i] < 5000:
            ck = min(255, max(0, int(x[i] * fc)))
            pt.setPen(QPen(colours[ck], 2))
            y0, y1 = 20 + hh - int(t[i] * dy), 20 + hh - int(t[i + 1] * dy)
            for k in range(3):
                pt.drawLine(xx + k, y0, xx + k, y1)
    state["pix1"] = canvas.copy(21, 18, ww + 10, hh + 8)
    label.setPixmap(canvas)
    label.grab()


class Reads:
    """The device a running microphone reads from, handing out the same
    bytes at every read."""

    def __init__(self, data):
        self.data = QByteArray(data)

    def readAll(self):
        return self.data


def append_chunk(data, n_chunk):
    """The read path with np.append per read: one chunk of n_chunk reads."""
    wave = None
    for _ in range(n_chunk):
        values = np.frombuffer(data, dtype=np.int16).astype(np.float32) / 32768
        wave = values if wave is None else np.append(wave, values)
    return wave


def read_path_rows():
    header("Qt microphone: one chunk of reads of 2048 samples, joined and delivered")
    data = (np.sin(np.arange(2048) / 7) * 20000).astype(np.int16).tobytes()
    for n_chunk in (4, 32):
        mic = zu.ZuAudioIn(nChunk=n_chunk)
        mic.ioDevice = Reads(data)
        mic.first = 5          # past the reads a start drops
        got = []
        mic.addCallBack2DX(lambda dx, x: got.append(x))

        def ours():
            for _ in range(n_chunk):
                mic.read_audio()
            return got.pop()

        res = compare(ours, lambda: append_chunk(data, n_chunk), tol=0, batch=1, **ROUNDS)
        line(f"ZuAudioIn read path vs np.append, {n_chunk} reads", 2048 * n_chunk, res)
        print(f"  ({res.ours * 1e3:.3f} ms, np.append {res.peer * 1e3:.3f} ms)")


def run():
    app = QApplication.instance() or QApplication([])
    rng = np.random.default_rng(3)
    win = QWidget()
    win.resize(W, 2 * H)
    win.show()
    header(f"Qt fast plot: update plus one repaint, {W} x {H} pixels, offscreen")
    for n in (4096, 44100):
        dx = 1 / 44100
        base = [np.sin(np.linspace(0, 40 + p, n)) * 0.8 + 0.1 * rng.standard_normal(n) for p in range(6)]
        for kind in ("steady", "range changes"):
            steady = kind == "steady"
            signals = [np.clip(b, -1, 1) if steady else b * (1 + 0.5 * k) for k, b in enumerate(base)]
            if steady:
                for s in signals:
                    s[0], s[1] = -1, 1   # the same range every update
            turn = {"ours": 0, "peer": 0}

            def signal(side):
                turn[side] += 1
                return signals[turn[side] % len(signals)]

            plot = zu.ZuPlotFast(win, 0, 0, W, H)
            plot.wdi.show()

            def ours():
                plot.setValue2DX(dx, signal("ours"))
                plot.cv.grab()
                return summary(plot.dataLine, plot.X, plot.Y)

            plain = PlainChart()
            res = compare(ours, lambda: plain.update(dx, signal("peer")), tol=1e-12, batch=1, **ROUNDS)
            line(f"ZuPlotFast vs plain PyQt5 Qt Charts, {kind}", n, res, "target at 44100: 3x")
            print(f"  ({res.ours * 1e3:.1f} ms, plain PyQt5 {res.peer * 1e3:.1f} ms)")
            ready = [ready_made(dx, x) for x in signals]
            turn.update(ours=0, peer=0)
            res = compare(ours, lambda: plain.show_ready(ready[turn.__setitem__("peer", turn["peer"] + 1) or
                                                               turn["peer"] % len(ready)]),
                          tol=1e-12, batch=1, **ROUNDS)
            line(f"ZuPlotFast vs Qt Charts given ready points, {kind}", n, res, "the floor Qt Charts sets")
            plain.view.close()
            graph = GraphCurve()
            turn.update(ours=0, peer=0)
            res = compare(ours, lambda: graph.update(dx, signal("peer")), same="pyqtgraph draws its own curve",
                          batch=1, **ROUNDS)
            line(f"ZuPlotFast vs pyqtgraph PlotCurveItem, {kind}", n, res, "target at 44100: 0.67x")
            print(f"  ({res.ours * 1e3:.1f} ms, pyqtgraph {res.peer * 1e3:.1f} ms)")
            graph.close()
            plot.wdi.close()

    header("Qt colour mesh: one frame of 2048 samples, painted and shown")
    n = 2048
    t = np.linspace(0, 6000, n)
    frames = [np.abs(np.sin(t / 700 + k)) for k in range(6)]
    turn = {"ours": 0, "peer": 0}
    mesh = zu.ZuMeshFast(win, 0, 0, W, H)
    mesh.ax.show()
    label = QLabel(win)
    label.setGeometry(0, H, W, H)
    label.setScaledContents(True)
    label.show()
    mine = zu.ZuMeshFast(None, 0, 0, W, H)   # its canvas and painter, drawn into by the plain code
    state = {"pix1": mine.pix1, "colours": zu.gradientColor((0, 255, 255), (255, 0, 0))}

    def ours():
        turn["ours"] += 1
        mesh.setValue2D(t, frames[turn["ours"] % 6])
        mesh.ax.grab()
        return mesh.canvas.toImage()

    def peer():
        turn["peer"] += 1
        plain_mesh_frame(label, mine.canvas, mine.pt, state, t, frames[turn["peer"] % 6])
        return mine.canvas.toImage()

    res = compare(ours, peer, same=lambda a, b: 0.0 if a == b else float("inf"), tol=0, batch=1, **ROUNDS)
    line("ZuMeshFast.setValue2D vs plain PyQt5 painting", n, res)
    print(f"  ({res.ours * 1e3:.2f} ms, plain PyQt5 {res.peer * 1e3:.2f} ms)")
    read_path_rows()
    print("ratio = peer time / zuvo time (above 1: zuvo faster)")
    win.close()


if __name__ == "__main__":
    run()
