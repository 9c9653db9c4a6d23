"""Canvas instruments: one knob drag step and one gauge update against the
same drawing written in plain Python Tk code, in one run. Each side works
on an instrument of its own with the same face, so both canvases hold the
same items; the Python side reads the instrument's attributes and draws
with tkinter's create_* methods, as a user's own class would. Tk's redraw
of the window happens when the main loop is idle and is outside the timing
of the first rows; the last rows add Tk's event dispatch. Needs a display
(xvfb-run)."""
import itertools
import math
import tkinter as tk
from types import SimpleNamespace

import zuvo.zuvoControlls as zu
from bench.timing import compare, header, line

K = 0.017444444444444446  # the instruments' degree: 3.14 / 180
PER_RADIAN = 57.324840764331206


def py_knob_pointer(k, a):
    ax = k.ax
    ax.delete(k.L)
    r = (k.w - 70) / 2
    phi = (135 - a) * K
    px, py = k.w / 2 - r * math.sin(phi), k.h / 2 - r * math.cos(phi)
    k.L = ax.create_oval(px - 7, py - 7, px + 7, py + 7, width=1, outline=k.fg, fill=k.fg1)


def py_knob_move(k, event):
    if k.st == 0:
        return
    a = PER_RADIAN * math.atan2(k.h / 2 - event.y, k.w / 2 - event.x) + 45
    if a < 0:
        a += 360
    if a <= 270:
        py_knob_pointer(k, a)
        k.v = a / 270 * (k.vmax - k.vmin) + k.vmin


def py_gauge_set(g, v):
    g.v = v
    ax = g.ax
    ax.delete(g.L)
    ax.delete(g.L1)
    aa = 300 - 300 * (v - g.vmin) / (g.vmax - g.vmin)
    c = g.w / 2
    r = (g.w - 50) / 2
    t = (aa - 150) * K
    g.L1 = ax.create_line(c, c, c - r * math.sin(t), c - r * math.cos(t), width=3, fill=g.fg2)
    g.L = ax.create_oval(g.w / 2 - 5, g.h / 2 - 5, g.w / 2 + 5, g.h / 2 + 5, width=1, outline=g.fg1, fill=g.fg1)


def knob_picture(k):
    return [round(c, 9) for c in k.ax.coords(k.L)], k.v


def gauge_picture(g):
    return [round(c, 9) for c in g.ax.coords(g.L1) + g.ax.coords(g.L)], g.v


def same(a, b):
    return 0.0 if a == b else math.inf


def run():
    root = tk.Tk()
    root.geometry("700x400")
    ours_k, peer_k = zu.ZuKnob(root, 0, 0, 160, 160), zu.ZuKnob(root, 170, 0, 160, 160)
    ours_g, peer_g = zu.ZuGauge(root, 340, 0, 160, 160), zu.ZuGauge(root, 510, 0, 160, 160)
    root.update()
    for k in (ours_k, peer_k):
        k.st = 1  # a drag in progress
    # Two mouse positions and two values in turn, so that every step moves the drawing.
    events = [SimpleNamespace(x=20, y=40), SimpleNamespace(x=140, y=30)]
    values = [23.5, 71.25]
    ev_a, ev_b = itertools.cycle(events), itertools.cycle(events)
    va, vb = itertools.cycle(values), itertools.cycle(values)

    header("canvas instruments, one update (drawing calls only; Tk's redraw is outside the timing)")
    line("ZuKnob drag step vs Python Tk", 1,
         compare(lambda: (ours_k.mouseMove(next(ev_a)), ours_k)[1], lambda: (py_knob_move(peer_k, next(ev_b)), peer_k)[1],
                 same=same, prepare=knob_picture))
    line("ZuGauge setValueSingle vs Python Tk", 1,
         compare(lambda: (ours_g.setValueSingle(next(va)), ours_g)[1], lambda: (py_gauge_set(peer_g, next(vb)), peer_g)[1],
                 same=same, prepare=gauge_picture))

    # The same drag step as Tk delivers it: a motion event through the
    # canvas's binding (the peer's binding calls the Python handler).
    peer_k.ax.bind("<Motion>", lambda e: py_knob_move(peer_k, e))
    spots = itertools.cycle([(20, 40), (140, 30)]), itertools.cycle([(20, 40), (140, 30)])

    def motion(k, spot):
        x, y = next(spot)
        k.ax.event_generate("<Motion>", x=x, y=y)
        return k

    line("ZuKnob motion event vs Python Tk", 1,
         compare(lambda: motion(ours_k, spots[0]), lambda: motion(peer_k, spots[1]), same=same, prepare=knob_picture))
    res = compare(lambda: (ours_g.setValueSingle(next(va)), root.update_idletasks())[0],
                  lambda: (py_gauge_set(peer_g, next(vb)), root.update_idletasks())[0],
                  same="both redrawn by Tk")
    line("ZuGauge update + Tk redraw vs Python Tk", 1, res)
    root.destroy()


if __name__ == "__main__":
    run()
