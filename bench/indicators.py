"""The lamp and the gradient button: a lamp state change and a gradient
button resize against the same canvas work written in plain Python Tk code,
in one run. Each side works on a control of its own, so both canvases hold
the same items; the Python side reads the control's attributes and draws
with tkinter's create_* methods, as a user's own class would. Tk's redraw
of the window happens when the main loop is idle and is outside the timing.

Every colour either side draws with is also held by a hidden palette
canvas: Tk asks the X server for a colour (a round trip) only when no item
uses it yet, and which side pays that depends on what the other side's
canvas shows at that moment. Both sides ask for the same colours, so the
rows time the drawing itself. Needs a display (xvfb-run)."""
import itertools
import math
import tkinter as tk

import zuvo.zuvoControlls as zu
from bench.gradient import ramp
from bench.timing import compare, header, line


def py_lamp_set(l, v):
    l.v = v
    ax = l.ax
    ax.delete(l.L)
    fill = {0: l.cb, 1: l.cb1, 2: l.cb2}.get(v)
    if fill is not None:
        l.L = ax.create_oval(3, 3, l.w - 6, l.h - 6, width=l.border, outline=l.cf, fill=fill)


def py_round_rect(ax, x0, y0, w, h, c1, c2, r):
    """One canvas line per row, the corner rows shortened to the arcs."""
    r = max(0, min(r, max(0, min((h + 1) // 2, h - 1))))
    cc = ramp(c1, c2, h)
    ids = []
    for x in range(h):
        if x < r:
            dx = r - math.sqrt(r * r - x * x)
            ids.append(ax.create_line(x0 + dx, y0 + r - x, x0 + w - dx, y0 + r - x, width=1, fill=cc[r - x]))
        elif x <= h - r:
            ids.append(ax.create_line(x0, y0 + x, x0 + w, y0 + x, width=1, fill=cc[x]))
        else:
            off = x - (h - r)
            dx = r - math.sqrt(r * r - off * off)
            ids.append(ax.create_line(x0 + dx, y0 + x, x0 + w - dx, y0 + x, width=1, fill=cc[x]))
    return ids


def py_gbutton_resize(b, rx, ry):
    x0, y0, w, h = int(b.x0 * rx), int(b.y0 * ry), int(b.w * rx), int(b.h * ry)
    ax = b.ax
    ax.place(x=x0, y=y0, width=w, height=h)
    ax.delete(b.tt)
    for i in b.axx:
        ax.delete(i)
    b.axx = py_round_rect(ax, 1, 1, w - 2, h - 2, b.cb1, b.cb2, b.r)
    b.tt = ax.create_text(w / 2, h / 2, text=b.txt, fill=b.cf, font=("times new roman", b.fsize))


def picture(ctrl):
    """Every item in stacking order: kind, rounded coordinates, fill."""
    ax = ctrl.ax
    return [(ax.type(i), tuple(round(c, 6) for c in ax.coords(i)), ax.itemcget(i, "fill")) for i in ax.find_all()]


def same(a, b):
    return 0.0 if a == b else math.inf


def run():
    root = tk.Tk()
    root.geometry("900x400")
    ours_l, peer_l = zu.ZuLamp(root, 0, 0, 60, 60), zu.ZuLamp(root, 70, 0, 60, 60)
    ours_b, peer_b = zu.ZuGButton(root, 0, 100, 200, 80), zu.ZuGButton(root, 0, 250, 200, 80)
    palette = tk.Canvas(root)
    for colour in {ours_l.cb1, ours_l.cb2, ours_l.cf, ours_b.cf}.union(
            *(zu.getGradientColor(ours_b.cb1, ours_b.cb2, n) for n in (78, 118))):
        palette.create_line(0, 0, 1, 0, fill=colour)
    root.update()
    # Two states and two scales in turn, so that every call changes the picture.
    sa, sb = itertools.cycle([1, 2]), itertools.cycle([1, 2])
    ra, rb = itertools.cycle([1.5, 1]), itertools.cycle([1.5, 1])

    header("lamp and gradient button (drawing calls only; Tk's redraw is outside the timing)")
    line("ZuLamp setValueSingle vs Python Tk", 1,
         compare(lambda: (ours_l.setValueSingle(next(sa)), ours_l)[1], lambda: (py_lamp_set(peer_l, next(sb)), peer_l)[1],
                 same=same, prepare=picture))

    def resize(b, scales, fn):
        s = next(scales)
        fn(b, s, s)
        return b

    res = compare(lambda: resize(ours_b, ra, lambda b, x, y: b.resize(x, y)),
                  lambda: resize(peer_b, rb, py_gbutton_resize), same=same, prepare=picture)
    line("ZuGButton resize vs Python Tk", int(ours_b.h * 1.5) - 2, res)
    root.destroy()


if __name__ == "__main__":
    run()
