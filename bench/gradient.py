"""Gradient fills on a Tk canvas: the module's functions against the same
drawing written in plain Python, in one run. Needs a display (xvfb-run)."""
import time
import tkinter as tk

import zuvo.zuvoControlls as zu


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


def py_rect(ax, x0, y0, w, h, c1, c2):
    cc = ramp(c1, c2, h)
    return [ax.create_line(x0, y0 + y, x0 + w, y0 + y, width=1, fill=cc[y]) for y in range(h)]


def py_oval(ax, x0, y0, w, h, c1, c2):
    import math
    cx, cy = x0 + w / 2, y0 + h / 2
    cc = ramp(c1, c2, h)
    ra, rb = int((w - 2) / 2), int((h - 2) / 2)
    ids = []
    for y in range(rb):
        x = math.sqrt(ra * ra - y * y * ra * ra / (rb * rb))
        ids.append(ax.create_line(cx - x, cy - y, cx + x, cy - y, width=1, fill=cc[rb - y]))
        ids.append(ax.create_line(cx - x, cy + y, cx + x, cy + y, width=1, fill=cc[rb + y]))
    return ids


def best_of(fns, canvas, repeat=9):
    """Best time of each function, run alternately so both see the same
    state of Tk's colour cache."""
    best = [float("inf")] * len(fns)
    for _ in range(repeat):
        for i, fn in enumerate(fns):
            t = time.perf_counter()
            ids = fn()
            best[i] = min(best[i], time.perf_counter() - t)
            canvas.delete(*ids)
            canvas.update()
    return best


def run():
    root = tk.Tk()
    cv = tk.Canvas(root, width=600, height=600)
    cv.pack()
    root.update()
    cases = [
        ("rect 600 rows", lambda: zu.drawGradientRect(cv, 0, 0, 600, 600, "#003355", "#00ccff", 1),
         lambda: py_rect(cv, 0, 0, 600, 600, "#003355", "#00ccff")),
        ("rect, 16 colours", lambda: zu.drawGradientRect(cv, 0, 0, 600, 600, "#000000", "#000010", 1),
         lambda: py_rect(cv, 0, 0, 600, 600, "#000000", "#000010")),
        ("oval 600x600", lambda: zu.drawGradientoval(cv, 0, 0, 600, 600, "#ffffff", "#003355"),
         lambda: py_oval(cv, 0, 0, 600, 600, "#ffffff", "#003355")),
        ("ramp 10000", lambda: (zu.getGradientColor("#000000", "#ffffff", 10000), [])[1],
         lambda: (ramp("#000000", "#ffffff", 10000), [])[1]),
    ]
    print(f"{'case':16} {'zuvo ms':>9} {'python ms':>10} {'speed-up':>9}")
    for name, ours, theirs in cases:
        a, b = best_of([ours, theirs], cv)
        print(f"{name:16} {a * 1e3:9.2f} {b * 1e3:10.2f} {b / a:8.2f}x")
    print("(with many distinct colours the time is Tk allocating colours on the X server)")
    root.destroy()


if __name__ == "__main__":
    run()
