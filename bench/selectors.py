"""Selectors and indicators: one digital read-out update and one switch press
against the same widget work written in plain Python Tk code, in one run.
Each side works on a control of its own, so both hold the same widgets and
items; the Python side reads the control's attributes and uses tkinter's
configure and create_oval, as a user's own class would. Tk's redraw of the
window happens when the main loop is idle and is outside the timing of the
first rows; the last row adds Tk's event dispatch. Needs a display
(xvfb-run)."""
import itertools
import math
import tkinter as tk
from types import SimpleNamespace

import zuvo.zuvoControlls as zu
from bench.timing import compare, header, line

DECIMALS = {k: f".{k}f" for k in range(1, 10)}


def py_digital_text(dec, v):
    if dec == 0:
        return str(int(v))
    spec = DECIMALS.get(dec)
    return format(v, spec) if spec else ""


def py_digital_set(d, v):
    d.v = v
    d.ax.configure(text=py_digital_text(d.dec, v))


def py_switch_knob(s, v):
    ax = s.ax
    ax.delete(s.L)
    if v == 0:
        s.L = ax.create_oval(6, 5, s.h - 4, s.h - 6, width=1, outline=s.cf, fill=s.cf)
    elif v == 1:
        s.L = ax.create_oval(s.w - s.h + 4, 5, s.w - 6, s.h - 6, width=1, outline=s.cf, fill=s.cf)


def py_switch_press(s, event):
    pos = int(event.x / (s.w / 2))
    if pos == s.v:
        return
    s.v = pos
    py_switch_knob(s, pos)
    for i in range(len(s.callBack)):
        s.callBack[i](1 - s.v)


def digital_picture(d):
    return d.ax.cget("text"), d.v


def switch_picture(s):
    return s.ax.coords(s.L), s.v


def same(a, b):
    return 0.0 if a == b else math.inf


def run():
    root = tk.Tk()
    root.geometry("500x200")
    ours_d, peer_d = zu.ZuDigital(root, 0, 0, 160, 40), zu.ZuDigital(root, 170, 0, 160, 40)
    ours_s, peer_s = zu.ZuSwitch(root, 0, 60, 80, 36), zu.ZuSwitch(root, 170, 60, 80, 36)
    reported = []
    for s in (ours_s, peer_s):
        s.addCallBackSingle(lambda v: reported.append(v) if len(reported) < 8 else None)
    root.update()
    # Two values and two halves in turn, so that every step changes what is shown.
    values = [23.456, 7.5]
    va, vb = itertools.cycle(values), itertools.cycle(values)
    halves = [SimpleNamespace(x=70, y=18), SimpleNamespace(x=10, y=18)]
    ha, hb = itertools.cycle(halves), itertools.cycle(halves)

    header("selectors and indicators, one update (widget calls only; Tk's redraw is outside the timing)")
    line("ZuDigital setValueSingle vs Python Tk", 1,
         compare(lambda: (ours_d.setValueSingle(next(va)), ours_d)[1], lambda: (py_digital_set(peer_d, next(vb)), peer_d)[1],
                 same=same, prepare=digital_picture))
    line("ZuSwitch press vs Python Tk", 1,
         compare(lambda: (ours_s.mouseDown(next(ha)), ours_s)[1], lambda: (py_switch_press(peer_s, next(hb)), peer_s)[1],
                 same=same, prepare=switch_picture))

    # The same press as Tk delivers it: through the canvas's binding (the
    # peer's binding calls the Python handler).
    peer_s.ax.bind("<ButtonPress-1>", lambda e: py_switch_press(peer_s, e))
    spots = itertools.cycle([70, 10]), itertools.cycle([70, 10])

    def press(s, spot):
        s.ax.event_generate("<ButtonPress-1>", x=next(spot), y=18)
        return s

    line("ZuSwitch press event vs Python Tk", 1,
         compare(lambda: press(ours_s, spots[0]), lambda: press(peer_s, spots[1]), same=same, prepare=switch_picture))
    root.destroy()


if __name__ == "__main__":
    run()
