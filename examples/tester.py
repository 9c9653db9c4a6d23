"""A system tester: a chain of three masses, springs and dampers excited by
an impulse, a step, a linear chirp or noise, with the excitation, the
displacement of the driven mass and that displacement's amplitude spectrum.

Press a button to pick the excitation: the tester runs the model at once
and every plot follows. The tester picks its sampling rate and the chirp's
range from the model's resonances (ten times the highest one). The window
can be resized: every control follows.

Run:  .venv/bin/python examples/tester.py
"""
import sys
from pathlib import Path

try:
    import zuvo.zuvoAppendPath as mPath
except ImportError:  # a source checkout: the package folder sits beside examples/
    sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
    import zuvo.zuvoAppendPath as mPath
mPath.appendPythonPath()

import tkinter as tk
from types import SimpleNamespace

import zuvo.zuvoDSP as dsp
import zuvo.zuvoControlls as zu

# Design size of the layout; the window is 40 pixels lower, and every
# control sits 30 pixels above its design position.
DESIGN_W, DESIGN_H = 760, 700
WIN_W, WIN_H = DESIGN_W, DESIGN_H - 40
EXCITATIONS = "Impulse,Step,Chirp,Noise"


def build(win):
    """Builds the tester in `win` and returns its parts by name."""
    win.title("zuvo: system tester, three masses")
    win.geometry(f"{WIN_W}x{WIN_H}")
    win.configure(bg="#d8e4ec")

    menubar = tk.Menu(win)
    fileMenu = tk.Menu(menubar, tearoff=0)
    fileMenu.add_command(label="Exit", command=win.destroy)
    menubar.add_cascade(label="File", menu=fileMenu)
    helpMenu = tk.Menu(menubar, tearoff=0)
    helpMenu.add_command(label="Help", command=mPath.ZUVOHelp)
    menubar.add_cascade(label="Help", menu=helpMenu)
    win.config(menu=menubar)
    status = tk.Label(win, text="Pick the excitation: the model runs at once",
                      bd=1, relief=tk.SUNKEN, anchor=tk.W, font=("Arial", 10))
    status.pack(side=tk.BOTTOM, fill=tk.X)

    mLabel1 = zu.ZuLabel(win, 30, 45 - 30, 110, 36, '#d8e4ec', '#003355', 'Excitation', 11)
    mButtons1 = zu.ZuHButtonGroup(win, 140, 45 - 30, 560, 36, '#00aacc', '#eeee00', EXCITATIONS, 11, 0)
    mPlot1 = zu.ZuPlot(win, 30, 95 - 30, 700, 180, 'Excitation', '#003355', '#000000', '#ffffff', '#00eeff',
                       '#ffff00', 0, 0, 0, 0, 0, 0)
    mPlot2 = zu.ZuPlot(win, 30, 285 - 30, 700, 180, 'Response of mass 0', '#003355', '#000000', '#ffffff',
                       '#00eeff', '#00ff88', 0, 0, 0, 0, 0, 0)
    mPlot3 = zu.ZuPlot(win, 30, 475 - 30, 700, 180, 'Amplitude spectrum of the response', '#003355', '#000000',
                       '#ffffff', '#00eeff', '#ff8800', 0, 0, 0, 0, 0, 0)
    mTester1 = dsp.ZuTester()
    mSpectrum1 = dsp.ZuSpectrum()

    # Wiring: each output port takes the input port of the next object.
    mButtons1.addCallBackSingle(mTester1.setVSType)
    mTester1.addCallBack2DXF(mPlot1.setValue2DX)
    mTester1.addCallBack2DXR(mPlot2.setValue2DX)
    mTester1.addCallBack2DXR(mSpectrum1.setValue2DX)
    mSpectrum1.addCallBack2DAmp(mPlot3.setValue2D)
    mTester1.sendData()  # show the first test before anything is touched

    zuResize = zu.ZuResize(WIN_W, WIN_H)
    for control in (mLabel1, mButtons1, mPlot1, mPlot2, mPlot3):
        zuResize.addZuWidget(control)

    def onResize(event):
        if event.widget is win:
            zuResize.resize(win.winfo_width(), win.winfo_height())

    win.bind("<Configure>", onResize)
    return SimpleNamespace(win=win, caption=mLabel1, buttons=mButtons1, excitation=mPlot1, response=mPlot2,
                           spectrum=mPlot3, tester=mTester1, spectrumBlock=mSpectrum1, resizer=zuResize,
                           status=status)


def main():
    win = tk.Tk()
    build(win)
    win.mainloop()


if __name__ == "__main__":
    main()
