"""A second virtual instrument: a sound-file player with the waveform and the
amplitude spectrum of what it is playing.

"Open" chooses a sound file (MP3, WAV, ...), "Play" plays it on the default
output device and "Stop" stops it. While it plays, every 200 ms the block
just played appears in the upper plot and its spectrum in the lower one; the
label counts the seconds. The window can be resized: every control follows.

Run:  .venv/bin/python examples/player.py [sound file]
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
import zuvo.zuvoSimpleAudio as ply

# Design size of the layout; the window is 40 pixels lower, and every
# control sits 30 pixels above its design position.
DESIGN_W, DESIGN_H = 780, 600
WIN_W, WIN_H = DESIGN_W, DESIGN_H - 40


def build(win):
    """Builds the instrument in `win` and returns its parts by name."""
    win.title("zuvo: sound-file player, waveform and spectrum")
    win.geometry(f"{WIN_W}x{WIN_H}")
    win.configure(bg="#d8e4ec")

    def close():
        if mPlay1.st == 1:
            mPlay1.setValueSingle(1)
        win.destroy()

    menubar = tk.Menu(win)
    fileMenu = tk.Menu(menubar, tearoff=0)
    fileMenu.add_command(label="Open...", command=lambda: mPlay1.setSelectfile(0))
    fileMenu.add_command(label="Exit", command=close)
    menubar.add_cascade(label="File", menu=fileMenu)
    win.config(menu=menubar)
    status = tk.Label(win, text="Open a sound file, then Play; Stop ends the sound", bd=1, relief=tk.SUNKEN,
                      anchor=tk.W, font=("Arial", 10))
    status.pack(side=tk.BOTTOM, fill=tk.X)

    mButton1 = zu.ZuButton(win, 30, 45 - 30, 100, 40, '#00aacc', '#eeee00', 'Play', 12, 0)
    mButton2 = zu.ZuButton(win, 145, 45 - 30, 100, 40, '#00aacc', '#eeee00', 'Stop', 12, 1)
    mButton3 = zu.ZuButton(win, 260, 45 - 30, 100, 40, '#00aacc', '#eeee00', 'Open', 12, 2)
    mPlay1 = ply.ZuPlay(win, 380, 45 - 30, 140, 40, '#00aacc', '#eeee00', 11, 200, '')
    mLabel1 = zu.ZuLabel(win, 535, 45 - 30, 215, 40, '#d8e4ec', '#003355', '---', 10)
    mPlot1 = zu.ZuPlot(win, 30, 105 - 30, 720, 220, '', '#003355', '#000000', '#ffffff', '#00eeff', '#ffff00',
                       0, 0, -1, 1, 0, 0)
    mPlot2 = zu.ZuPlot(win, 30, 340 - 30, 720, 220, '', '#003355', '#000000', '#ffffff', '#00eeff', '#00ff88',
                       0, 5000, 0, 0, 0, 0)
    mSpectrum1 = dsp.ZuSpectrum()

    # Wiring: each output port takes the input port of the next object.
    for button in (mButton1, mButton2, mButton3):
        button.addCallBackSingle(mPlay1.setValueSingle)
    mPlay1.addCallBackStrFile(mLabel1.setValueString)
    mPlay1.addCallBack2DX(mPlot1.setValue2DX)
    mPlay1.addCallBack2DX(mSpectrum1.setValue2DX)
    mSpectrum1.addCallBack2DAmp(mPlot2.setValue2D)

    zuResize = zu.ZuResize(WIN_W, WIN_H)
    for control in (mButton1, mButton2, mButton3, mPlay1, mLabel1, mPlot1, mPlot2):
        zuResize.addZuWidget(control)

    def onResize(event):
        if event.widget is win:
            zuResize.resize(win.winfo_width(), win.winfo_height())

    win.bind("<Configure>", onResize)
    win.protocol("WM_DELETE_WINDOW", close)
    return SimpleNamespace(win=win, play=mButton1, stop=mButton2, open=mButton3, player=mPlay1, name=mLabel1,
                           wave=mPlot1, spectrum=mPlot2, spectrumBlock=mSpectrum1, resizer=zuResize, status=status,
                           close=close)


def main():
    win = tk.Tk()
    app = build(win)
    if len(sys.argv) > 1:
        app.player.setValueString(sys.argv[1])
        app.name.setValueString(Path(sys.argv[1]).name)
    win.mainloop()


if __name__ == "__main__":
    main()
