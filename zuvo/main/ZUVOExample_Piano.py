"""Example_Piano: a small electronic piano built from zuvo's controls.

Each key of the button group plays its note for half a second on the sound
card (dsp.playSound); the label shows the note and its frequency, the plot
the first 50 ms of its wave. A note is its fundamental with two softer
overtones, shaped by an attack-decay-sustain-release envelope.

Run it in the working folder that zuvo.zuvoCodeGenerator.setZUVO() set up:
    python Example_Piano.py
"""
import zuvo.zuvoAppendPath as mPath

mPath.appendPythonPath()

import tkinter as tk
from types import SimpleNamespace

import numpy as np
import zuvo.zuvoDSP as dsp
import zuvo.zuvoControlls as zu

NOTES = ["C4", "D4", "E4", "F4", "G4", "A4", "B4", "C5"]
# Semitones from A4 (440 Hz), equal temperament.
SEMITONES = {"C4": -9, "D4": -7, "E4": -5, "F4": -4, "G4": -2, "A4": 0, "B4": 2, "C5": 3}
FS = 44100
SECONDS = 0.5
WIN_W, WIN_H = 760, 330


def frequency(note):
    return 440.0 * 2 ** (SEMITONES[note] / 12)


def tone(f):
    """Times and samples of one note of frequency f."""
    n = int(FS * SECONDS)
    t = np.arange(n) / FS
    wave = np.sin(2 * np.pi * f * t) + 0.3 * np.sin(4 * np.pi * f * t) + 0.1 * np.sin(6 * np.pi * f * t)
    return t, wave * dsp.ADSREnvelop(n, 5, 15, 40, 40)


def build(win):
    """Builds the piano in `win` and returns its parts by name."""
    win.title("zuvo: a small electronic piano")
    win.geometry(f"{WIN_W}x{WIN_H}")
    win.configure(bg="#d8e4ec")
    mHBGr1 = zu.ZuHButtonGroup(win, 30, 20, 700, 80, '#fdfdf6', '#003355', ",".join(NOTES), 16, 0)
    mLabel1 = zu.ZuLabel(win, 30, 110, 700, 30, '#d8e4ec', '#003355', 'Press a key', 12)
    mPlot1 = zu.ZuPlot(win, 30, 150, 700, 170, '', '#003355', '#000000', '#ffffff', '#00eeff', '#ffff00',
                       0, 0.05, -1.5, 1.5, 0, 0)

    def play(index):
        note = NOTES[int(index)]
        f = frequency(note)
        t, x = tone(f)
        dsp.playSound(1, FS, x, 0)  # returns at once; the note plays on
        mLabel1.setValueString(f"{note}: {f:.1f} Hz")
        mPlot1.setValue2D(t, x)

    mHBGr1.addCallBackSingle(play)

    zuResize = zu.ZuResize(WIN_W, WIN_H)
    for control in (mHBGr1, mLabel1, mPlot1):
        zuResize.addZuWidget(control)

    def onResize(event):
        if event.widget is win:
            zuResize.resize(win.winfo_width(), win.winfo_height())

    win.bind("<Configure>", onResize)
    return SimpleNamespace(win=win, keys=mHBGr1, label=mLabel1, plot=mPlot1, play=play, resizer=zuResize)


def main():
    win = tk.Tk()
    build(win)
    win.mainloop()


if __name__ == "__main__":
    main()
