"""ZuImage.setValueImage of 640 x 480 camera frames (numpy arrays, as a
camera block delivers them) into a 420 x 260
display against what a user writes with Pillow and Tk alone: a Lanczos
resize, an ImageTk.PhotoImage, the canvas item pointed at it, and the
canvas updated. Both sides take the same frames, alternated in one run, and
are reported in frames per second.

Run: .venv/bin/python -m bench.images   (needs a display; xvfb-run works)
"""
import sys
import tkinter as tk

import numpy as np

from bench.timing import compare

W, H, DW, DH = 640, 480, 420, 260
ROUNDS = 30


def frames():
    rng = np.random.default_rng(1)
    y, x = np.mgrid[0:H, 0:W]
    return [np.stack([(x + 4 * k) % 256, (y + 2 * k) % 256, (x + y + k) % 256], -1).astype(np.uint8)
            + rng.integers(0, 16, (H, W, 3), dtype=np.uint8) for k in range(8)]


def plain_display(win):
    from PIL import Image, ImageTk

    canvas = tk.Canvas(win, bg="#dddddd", highlightthickness=0)
    canvas.place(x=440, y=0, width=DW, height=DH)
    held = {}

    def show(frame):
        small = Image.fromarray(frame).resize((DW, DH), Image.Resampling.LANCZOS)
        photo = ImageTk.PhotoImage(image=small)
        if "item" not in held:
            held["item"] = canvas.create_image(DW // 2, DH // 2, image=photo)
        else:
            canvas.itemconfigure(held["item"], image=photo)
        held["photo"] = photo

    return show


def run():
    try:
        win = tk.Tk()
    except tk.TclError:
        sys.exit("bench.images needs a display: run it under xvfb-run")
    win.geometry("900x300+0+0")
    import zuvo.zuvoControlls as zu

    display = zu.ZuImage(win, 0, 0, DW, DH)
    peer = plain_display(win)
    pictures = frames()
    turn = {"ours": 0, "peer": 0}

    def next_frame(side):
        turn[side] += 1
        return pictures[turn[side] % len(pictures)]

    res = compare(lambda: display.setValueImage(next_frame("ours")), lambda: peer(next_frame("peer")),
                  same="pictures: not compared", batch=1, after=win.update, min_rounds=ROUNDS, budget=0)
    print(f"setValueImage, {W} x {H} frames into {DW} x {DH}, median of {res.rounds} interleaved:")
    print(f"  ZuImage                    {1 / res.ours:8.1f} frames/s")
    print(f"  Pillow + PhotoImage + Tk   {1 / res.peer:8.1f} frames/s")
    print(f"  ratio                      {res.ratio:8.3f}x  (spread {res.spread:.0f} %;"
          " target at least 1x and 30 frames/s)")
    win.destroy()


if __name__ == "__main__":
    run()
