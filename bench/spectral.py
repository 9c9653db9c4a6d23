"""The spectral displays against plain matplotlib, in one run: one waterfall
frame (addFrame into a buffer of 64 spectra of 257 frequencies, every layer
drawn again) and one colour-mesh update (setValue3D of a 257 x 200
spectrogram), both at the designer's size of 1000 x 400. The matplotlib side
writes the steps a user would on a figure of its own with the same size and
colours in the same window: roll the buffer, build the layers, remove the
old ones, set the limits, draw; clear, pcolormesh, draw. Both pictures are
compared. Needs a display (xvfb-run)."""
import math
import tkinter as tk

import numpy as np
from matplotlib.backends.backend_tkagg import FigureCanvasTkAgg
from matplotlib.figure import Figure

import zuvo.zuvoControlls as zu
from bench.timing import compare, header, line

ROUNDS = dict(min_rounds=15, budget=3.0)
W, H = 1000, 400


def embedded(win, y0):
    px = 1 / zu.plt.rcParams["figure.dpi"]
    fig = Figure(figsize=(W * px, H * px))
    fig.patch.set_facecolor("#113344")
    chart = FigureCanvasTkAgg(fig, win)
    chart.get_tk_widget().place(x=0, y=y0, width=W, height=H)
    ax = fig.add_subplot(111, facecolor="#113344")
    ax.tick_params(labelcolor="#ffffff")
    fig.tight_layout()
    return fig, chart, ax


def layers(areas):
    return tuple(np.round(a.get_paths()[0].vertices, 9).tobytes() for a in areas)


def same_picture(a, b):
    return 0.0 if a == b else math.inf


def run():
    win = tk.Tk()
    win.geometry(f"{W}x{2 * H + 20}+0+0")
    rng = np.random.default_rng(1)
    header("spectral displays against plain matplotlib, one update at the designer's size")

    # Waterfall: 64 frames of 257 frequencies, one new spectrum per call.
    M, ff = 64, np.linspace(0, 4000, 257)
    spectra = [np.abs(rng.normal(size=257)) for _ in range(8)]
    fall = zu.ZuwaterFall(win, 0, 0, W, H)
    fig, chart, ax = embedded(win, H + 20)
    ax.set(yticks=[])
    for side in ("top", "bottom", "left", "right"):
        ax.spines[side].set_visible(False)
    state = {"Sxx": np.zeros((257, M)), "areas": []}
    tt = np.arange(M)

    def plain_frame(amp):
        Sxx = np.roll(state["Sxx"], -1, axis=1)
        Sxx[:, M - 1] = amp
        state["Sxx"] = Sxx
        zmin, zmax = Sxx.min(), Sxx.max()
        fmax, tmax = ff.max(), tt.max()
        dx, dy = 0.1 * fmax / M, tmax * 0.9 / M
        fz = 0.1 * tmax / (zmax - zmin if zmax > zmin else 1.0)
        made = [ax.stackplot(ff + k * dx, fz * (Sxx[:, k] - zmin) + k * dy, colors=["#000000"],
                             edgecolor="#00eeff")[0] for k in range(M - 1, -1, -1)]
        ax.set_xlim((0, fmax))
        ax.set_ylim((0, tmax))
        for a in state["areas"]:
            a.remove()
        state["areas"] = made
        chart.draw()

    turn = {"ours": 0, "peer": 0}

    def data(side, sets):
        turn[side] += 1
        return sets[turn[side] % len(sets)]

    for _ in range(M):  # both buffers full before timing
        amp = data("ours", spectra)
        fall.addFrame(M, ff, amp, 0)
        plain_frame(amp)
    turn.update(ours=0, peer=0)
    win.update()
    line("ZuwaterFall.addFrame", M * 257,
         compare(lambda: (fall.addFrame(M, ff, data("ours", spectra), 0),
                          layers(fall.ccc[i] for i in range(fall.cccM)))[1],
                 lambda: (plain_frame(data("peer", spectra)), layers(state["areas"]))[1],
                 same=same_picture, tol=0, batch=1, after=win.update, **ROUNDS))
    for widget in win.winfo_children():
        widget.destroy()

    # Colour mesh: a 257 x 200 spectrogram.
    t, f = np.linspace(0, 2, 200), np.linspace(0, 4000, 257)
    Zs = [rng.random((257, 200)) for _ in range(4)]
    mesh = zu.ZuColormesh(win, 0, 0, W, H)
    fig, chart, ax = embedded(win, H + 20)

    def plain_mesh(Z):
        ax.clear()
        ax.pcolormesh(t, f, Z, cmap="bwr")
        chart.draw()

    def shown(a):
        (quad,) = a.collections
        return quad.get_array().tobytes(), quad.get_coordinates().tobytes(), a.get_xlim(), a.get_ylim()

    turn.update(ours=0, peer=0)
    win.update()
    line("ZuColormesh.setValue3D", 257 * 200,
         compare(lambda: (mesh.setValue3D(t, f, data("ours", Zs)), shown(mesh.ax))[1],
                 lambda: (plain_mesh(data("peer", Zs)), shown(ax))[1],
                 same=same_picture, tol=0, batch=1, after=win.update, **ROUNDS))
    print("ratio = matplotlib time / zuvo time: overhead in percent is 100 (1/ratio - 1)")
    win.destroy()


if __name__ == "__main__":
    run()
