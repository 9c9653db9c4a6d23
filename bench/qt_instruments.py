"""Painted Qt instruments: one repaint of the dial gauge and of the bar
meter into a QImage, and one knob mouse move (the handler and its
immediate repaint), against the same widgets written in Python with PyQt5
from their drawing steps, in one run. Each side paints a widget of its own
with the same settings; the images are compared pixel for pixel. Runs
offscreen; timed through bench/timing.py."""
import itertools
import math
import os

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

import numpy as np
from PyQt5.QtCore import QEvent, QPoint, QRect, Qt
from PyQt5.QtGui import QBrush, QColor, QFont, QImage, QLinearGradient, QMouseEvent, QPainter, QPen
from PyQt5.QtWidgets import QApplication, QWidget

import zuvo.zuvoQTControlls as zu
from bench.timing import compare, header, line

PP = 3.14 / 180


class PyGauge(QWidget):
    def __init__(self, parent, x0, y0, w, h, cb="#ffffff", cf="#444444", cf1="#ffffff", cf2="#aa0000",
                 txt="100,80,60,40,20,0", mlow=0, mhigh=100, val=40, st=1, fsize=11):
        super().__init__(parent)
        self.cb, self.cf, self.cf2 = cb, cf, cf2
        self.v, self.vmin, self.vmax = val, mlow, mhigh
        self.t1 = txt.split(",")
        self.setWindowFlags(self.windowFlags() | Qt.FramelessWindowHint)
        self.setAttribute(Qt.WA_TranslucentBackground)
        self.setGeometry(x0, y0, w, w)

    def paintEvent(self, event):
        super().paintEvent(event)
        w, h = self.width(), self.height()
        qp = QPainter(self)
        qp.setRenderHints(QPainter.Antialiasing | QPainter.SmoothPixmapTransform)
        x0, y0 = w / 2, h / 2
        r1, r2, r3, r4 = (w - 30) / 2, (w - 56) / 2, (w - 50) / 2, (w - 50) / 2
        qp.setPen(QPen(QColor(self.cf), 2))
        qp.setBrush(QBrush(QColor(self.cb)))
        qp.drawEllipse(0, 0, w, h)
        for colour, start, span in (("#ff0000", -960, 960), ("#cccc00", 0, 1440), ("#00aa00", 1440, 2400)):
            qp.setPen(QPen(QColor(colour), 12))
            qp.drawArc(12, 12, w - 24, h - 24, start, span)
        qp.setPen(QPen(QColor(self.cf), 1))
        qp.drawArc(25, 25, w - 50, h - 50, -960, 4800)
        for i in range(20):
            t = (15 * i - 150) * PP
            qp.drawLine(int(x0 - r3 * np.sin(t)), int(y0 - r3 * np.cos(t)), int(x0 - r1 * np.sin(t)),
                        int(y0 - r1 * np.cos(t)))
        qp.setPen(QPen(QColor(self.cf), 2))
        boxes = [(-85, -5, Qt.AlignRight), (-85, -5, Qt.AlignRight), (-80, 5, Qt.AlignRight), (0, 5, Qt.AlignLeft),
                 (5, -5, Qt.AlignLeft), (5, -5, Qt.AlignLeft)]
        for i in range(7):
            t = (60 * i - 150) * PP
            px, py = int(x0 - r2 * np.sin(t)), int(y0 - r2 * np.cos(t))
            qp.drawLine(px, py, int(x0 - r1 * np.sin(t)), int(y0 - r1 * np.cos(t)))
            if i < 6:
                dx, dy, align = boxes[i]
                qp.drawText(QRect(px + dx, py + dy, 80, 20), align, self.t1[i])
        qp.setPen(QPen(QColor(self.cf2), 4))
        aa = 300 - (300 * (self.v - self.vmin)) / (self.vmax - self.vmin)
        t = (aa - 150) * PP
        qp.drawLine(int(x0), int(y0), int(x0 - r4 * np.sin(t)), int(y0 - r4 * np.cos(t)))
        qp.setBrush(QBrush(QColor(self.cf)))
        qp.drawEllipse(int(w / 2 - 5), int(h / 2 - 5), 10, 10)


class PyRuler(QWidget):
    def __init__(self, parent, x0, y0, w, h, cb="#ffffff", cf="#000088", cf1="#000000", cf2="#aa0000",
                 cf3="#aaaaaa", txt="100,80,60,40,20,0", mlow=0, mhigh=100, val=20, fsize=10):
        super().__init__(parent)
        self.cb, self.cf, self.cf1, self.cf2, self.cf3 = cb, cf, cf1, cf2, cf3
        self.v, self.vmin, self.vmax, self.fsize = val, mlow, mhigh, fsize
        self.t1 = txt.split(",")
        self.setWindowFlags(self.windowFlags() | Qt.FramelessWindowHint)
        self.setAttribute(Qt.WA_TranslucentBackground)
        self.setGeometry(x0, y0, w, h)

    def paintEvent(self, event):
        super().paintEvent(event)
        w, h = self.width(), self.height()
        dw = int((h - 30) / 5)
        dw1 = dw * 5 / 20
        qp = QPainter(self)
        qp.setRenderHints(QPainter.Antialiasing | QPainter.SmoothPixmapTransform)
        qp.setPen(QPen(QColor(self.cf3), 2))
        qp.setBrush(QBrush(QColor(self.cb)))
        qp.drawRect(0, 0, w, h)
        qp.setPen(QPen(QColor(self.cf1), 1))
        for i in range(6):
            y = int(15 + i * dw)
            qp.drawLine(int(w / 2 - 15), y, int(w / 2 - 25), y)
            qp.drawLine(int(w / 2 + 15), y, int(w / 2 + 25), y)
        for j in range(20):
            y = int(15 + j * dw1)
            qp.drawLine(int(w / 2 - 15), y, int(w / 2 - 21), y)
            qp.drawLine(int(w / 2 + 15), y, int(w / 2 + 21), y)
        qp.drawLine(int(w / 2 - 15), 15, int(w / 2 - 15), int(15 + 5 * dw))
        qp.drawLine(int(w / 2 + 15), 15, int(w / 2 + 15), int(15 + 5 * dw))
        qp.setFont(QFont("Arial", self.fsize))
        for i in range(6):
            top = int(15 + i * dw - self.fsize / 2 - 2)
            qp.drawText(QRect(int(w / 2 + 25), top, 80, self.fsize + 4), Qt.AlignLeft, self.t1[i])
            qp.drawText(QRect(int(w / 2 - 25) - 80, top, 80, self.fsize + 4), Qt.AlignRight, self.t1[i])
        qp.setBrush(QBrush(QColor(self.cf)))
        qp.drawRect(int(w / 2 - 10), 15, 20, h - 30)
        vv = (self.v - self.vmin) / (self.vmax - self.vmin)
        hh = int((5 * dw) * vv)
        qp.setBrush(QBrush(QColor(self.cf2)))
        qp.drawRect(int(w / 2 - 10), 15 + dw * 5 - hh, 20, hh)


class PyGKnob(QWidget):
    def __init__(self, parent, x0, y0, w, h, cb="#00aadd", cb1="#004466", cf="#000000", cf1="#ee0000", txt="",
                 mlow=0, mhigh=100, val=10, fsize=12):
        super().__init__(parent)
        self.x0, self.y0, self.w, self.h = x0, y0, w, w
        self.cb, self.cb1, self.cf, self.cf1 = cb, cb1, cf, cf1
        self.v, self.vmin, self.vmax = val, mlow, mhigh
        self.setWindowFlags(self.windowFlags() | Qt.FramelessWindowHint)
        self.setAttribute(Qt.WA_TranslucentBackground)
        self.setGeometry(x0, y0, w, w)
        self.state = False
        self.callBack = []

    def mousePressEvent(self, event):
        self.state = True

    def mouseMoveEvent(self, e):
        if not self.state:
            return
        c = self.w / 2
        a = 45 + 57.324840764331206 * math.atan2(c - e.y(), c - e.x())
        if a < 0:
            a = a + 360
        if a <= 270:
            self.v = a / 270 * (self.vmax - self.vmin) + self.vmin
            self.repaint()

    def paintEvent(self, event):
        super().paintEvent(event)
        w, h = self.w, self.h
        c = w / 2
        qp = QPainter(self)
        qp.setRenderHints(QPainter.Antialiasing | QPainter.SmoothPixmapTransform)
        qp.setPen(QPen(QColor(self.cf), 2))
        for i in range(7):
            t = (45 * i - 135) * PP
            qp.drawLine(int(c), int(c), int(c - w / 2 * np.sin(t)), int(c - h / 2 * np.cos(t)))
        qp.setPen(QPen(QColor(self.cf), 1))
        r = (w - 6) / 2
        for i in range(19):
            t = (15 * i - 135) * PP
            qp.drawLine(int(c), int(c), int(c - r * np.sin(t)), int(c - r * np.cos(t)))
        qp.setPen(Qt.NoPen)
        g = QLinearGradient(10, 10, w - 20, w - 20)
        g.setColorAt(0.0, QColor(self.cb))
        g.setColorAt(1.0, QColor(self.cb1))
        qp.setBrush(QBrush(g))
        qp.drawEllipse(8, 8, w - 16, w - 16)
        qp.setBrush(QBrush(QColor(self.cf1)))
        aaa = 270 * (self.v - self.vmin) / (self.vmax - self.vmin)
        rp = (w - 42) / 2
        t = (135 - aaa) * PP
        x1, y1 = int(c - rp * np.sin(t)), int(c - rp * np.cos(t))
        qp.drawEllipse(x1 - 6, y1 - 6, 12, 12)


def same_image(a, b):
    return 0.0 if a == b else float("inf")


def painter_of(widget, values):
    """Sets the next value and paints the widget into a fresh image."""
    img = QImage(widget.width(), widget.height(), QImage.Format_ARGB32_Premultiplied)

    def paint():
        widget.v = next(values)
        img.fill(0)
        widget.render(img)
        return img
    return paint


def mover(app, knob, spots):
    events = [QMouseEvent(QEvent.MouseMove, QPoint(*p), Qt.LeftButton, Qt.LeftButton, Qt.NoModifier) for p in spots]
    cycle = itertools.cycle(events)

    def move():
        app.sendEvent(knob, next(cycle))
        return knob.v
    return move


def run():
    app = QApplication.instance() or QApplication([])
    win = QWidget()
    win.resize(600, 300)
    ours = {"gauge": zu.ZuGauge(win, 0, 0, 160, 160), "ruler": zu.ZuRuler(win, 170, 0, 110, 200),
            "knob": zu.ZuGKnob(win, 290, 0, 120, 120)}
    peer = {"gauge": PyGauge(win, 0, 0, 160, 160), "ruler": PyRuler(win, 170, 0, 110, 200),
            "knob": PyGKnob(win, 420, 0, 120, 120)}
    win.show()
    app.processEvents()
    values = [23.5, 71.25]
    header("painted Qt instruments, one repaint or mouse move (microseconds = ms x 1000)")
    for name in ("gauge", "ruler"):
        res = compare(painter_of(ours[name], itertools.cycle(values)), painter_of(peer[name], itertools.cycle(values)),
                      same=same_image, tol=0, prepare=lambda img: img.copy())
        line(f"Zu{name.capitalize()} repaint into a QImage vs PyQt5", 1, res,
             f"{res.ours * 1e6:.0f} us vs {res.peer * 1e6:.0f} us")
    for k in (ours["knob"], peer["knob"]):
        k.state = True  # a drag in progress
    spots = [(20, 40), (100, 30)]
    res = compare(mover(app, ours["knob"], spots), mover(app, peer["knob"], spots), tol=0)
    line("ZuGKnob mouse move + repaint vs PyQt5", 1, res, f"{res.ours * 1e6:.0f} us vs {res.peer * 1e6:.0f} us")
    win.close()


if __name__ == "__main__":
    run()
