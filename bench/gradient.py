"""Gradient fills on a Tk canvas and the colour ramp behind them: the
module's functions against the same work written in plain Python (the
fills: one canvas line per row, as a user draws them) and with numpy (the
ramp: the channels computed as arrays, the text from a 256-entry hex
table), in one run. Needs a display (xvfb-run)."""
import math
import tkinter as tk

import numpy as np

import zuvo.zuvoControlls as zu
from bench.timing import compare, header, line

HEX = [f"{i:02x}" for i in range(256)]


def hex2rgb(c):
    return int(c[1:3], 16), int(c[3:5], 16), int(c[5:7], 16)


def ramp(c1, c2, n):
    (r1, g1, b1), (r2, g2, b2) = hex2rgb(c1), hex2rgb(c2)
    rr, gr, br = (r2 - r1) / n, (g2 - g1) / n, (b2 - b1) / n
    out = []
    for k in range(n):
        out.append("#%s%s%s" % tuple(hex(int(v))[2:].rjust(2, "0")
                                     for v in (r1 + rr * k, g1 + gr * k, b1 + br * k)))
    return out


def np_ramp(c1, c2, n):
    a, b = np.array(hex2rgb(c1), float), np.array(hex2rgb(c2), float)
    v = (a + (b - a) / n * np.arange(n)[:, None]).astype(int)
    return ["#" + HEX[r] + HEX[g] + HEX[b] for r, g, b in v.tolist()]


def py_rect(ax, x0, y0, w, h, c1, c2):
    cc = ramp(c1, c2, h)
    return [ax.create_line(x0, y0 + y, x0 + w, y0 + y, width=1, fill=cc[y]) for y in range(h)]


def py_oval(ax, x0, y0, w, h, c1, c2):
    cx, cy = x0 + w / 2, y0 + h / 2
    cc = ramp(c1, c2, h)
    ra, rb = int((w - 2) / 2), int((h - 2) / 2)
    ids = []
    for y in range(rb):
        x = math.sqrt(ra * ra - y * y * ra * ra / (rb * rb))
        ids.append(ax.create_line(cx - x, cy - y, cx + x, cy - y, width=1, fill=cc[rb - y]))
        ids.append(ax.create_line(cx - x, cy + y, cx + x, cy + y, width=1, fill=cc[rb + y]))
    return ids


def run():
    root = tk.Tk()
    cv = tk.Canvas(root, width=600, height=600)
    cv.pack()
    root.update()

    def clear():
        cv.delete("all")
        cv.update()

    def drawn(ids):  # what a fill leaves on the canvas, in drawing order
        return sorted((tuple(round(c, 6) for c in cv.coords(i)), cv.itemcget(i, "fill")) for i in ids)

    def same_items(a, b):
        return 0.0 if a == b else math.inf

    header("gradient fills (drawing calls only; Tk's redraw is outside the timing)")
    fills = [
        ("drawGradientRect vs Python loop", 600, lambda: zu.drawGradientRect(cv, 0, 0, 600, 600, "#003355", "#00ccff", 1),
         lambda: py_rect(cv, 0, 0, 600, 600, "#003355", "#00ccff")),
        ("drawGradientRect, 16 colours", 600, lambda: zu.drawGradientRect(cv, 0, 0, 600, 600, "#000000", "#000010", 1),
         lambda: py_rect(cv, 0, 0, 600, 600, "#000000", "#000010")),
        ("drawGradientoval vs Python loop", 600, lambda: zu.drawGradientoval(cv, 0, 0, 600, 600, "#ffffff", "#003355"),
         lambda: py_oval(cv, 0, 0, 600, 600, "#ffffff", "#003355")),
    ]
    # A fill is one call per sample and the X server's colour handling varies
    # from call to call: a longer budget than a kernel row's, for ~30 rounds.
    for name, n, ours, peer in fills:
        line(name, n, compare(ours, peer, same=same_items, tol=0, batch=1, after=clear, prepare=drawn, budget=2.0))
    for n in (256, 10000):
        line("getGradientColor vs numpy + hex table", n,
             compare(lambda: zu.getGradientColor("#000000", "#ffffff", n), lambda: np_ramp("#000000", "#ffffff", n),
                     tol=0))
        line("getGradientColor vs Python loop", n,
             compare(lambda: zu.getGradientColor("#000000", "#ffffff", n), lambda: ramp("#000000", "#ffffff", n),
                     tol=0))
    print("(with many distinct colours a fill's time is Tk allocating colours on the X server)")
    root.destroy()


if __name__ == "__main__":
    run()
