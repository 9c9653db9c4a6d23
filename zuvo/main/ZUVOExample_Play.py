"""Example_Play: WAV sound file analysis built from zuvo's controls.

The player block plays a sound file and hands it on in blocks of 200 ms
while it plays: the upper plot shows each block's wave, the lower one its
amplitude spectrum, and the labels its frequency and RMS value. The buttons
play, stop and choose the file; a file may also be given on the command line.

Run it in the working folder that zuvo.zuvoCodeGenerator.setZUVO() set up:
    python Example_Play.py [sound file]
"""
import zuvo.zuvoAppendPath as mPath

mPath.appendPythonPath()

import sys
import tkinter as tk
from types import SimpleNamespace

import zuvo.zuvoDSP as dsp
import zuvo.zuvoControlls as zu
import zuvo.zuvoSimpleAudio as ply

WIN_W, WIN_H = 760, 560


def build(win, mfile=""):
    """Builds the analyser in `win`, loading `mfile` when one is given, and
    returns its parts by name."""
    win.title("zuvo: sound file analysis")
    win.geometry(f"{WIN_W}x{WIN_H}")
    win.configure(bg="#d8e4ec")
    # The buttons give 0, 1 and 2: the player's play, stop and choose-a-file commands.
    mHBGr1 = zu.ZuHButtonGroup(win, 30, 10, 300, 40, '#003355', '#ffffff', 'Play,Stop,File', 12, 0)
    mPlay1 = ply.ZuPlay(win, 350, 10, 380, 40, '#00aacc', '#eeee00', 11, 200, mfile)
    mLabel1 = zu.ZuLabel(win, 30, 60, 110, 30, '#d8e4ec', '#003355', 'Frequency, Hz', 11)
    mLabel2 = zu.ZuLabel(win, 140, 60, 200, 30, '#bbeeff', '#000000', '---', 12)
    mLabel3 = zu.ZuLabel(win, 350, 60, 110, 30, '#d8e4ec', '#003355', 'RMS', 11)
    mLabel4 = zu.ZuLabel(win, 460, 60, 270, 30, '#bbeeff', '#000000', '---', 12)
    mPlot1 = zu.ZuPlot(win, 30, 100, 700, 210, '', '#003355', '#000000', '#ffffff', '#00eeff', '#ffff00',
                       0, 0, 0, 0, 0, 0)
    mPlot2 = zu.ZuPlot(win, 30, 330, 700, 210, '', '#003355', '#000000', '#ffffff', '#00eeff', '#00ff88',
                       0, 5000, 0, 0, 0, 0)
    mSpectrum1 = dsp.ZuSpectrum()
    mWavePar1 = dsp.ZuWavePar()

    mHBGr1.addCallBackSingle(mPlay1.setVSOnOff)
    mPlay1.addCallBack2DX(mPlot1.setValue2DX)
    mPlay1.addCallBack2DX(mSpectrum1.setValue2DX)
    mPlay1.addCallBack2DX(mWavePar1.setValue2DX)
    mSpectrum1.addCallBack2DAmp(mPlot2.setValue2D)
    mWavePar1.addCallBackVSFre(mLabel2.setValueSingle)
    mWavePar1.addCallBackVSRMS(mLabel4.setValueSingle)

    controls = (mHBGr1, mPlay1, mLabel1, mLabel2, mLabel3, mLabel4, mPlot1, mPlot2)
    zuResize = zu.ZuResize(WIN_W, WIN_H)
    for control in controls:
        zuResize.addZuWidget(control)

    def onResize(event):
        if event.widget is win:
            zuResize.resize(win.winfo_width(), win.winfo_height())

    def close():
        if mPlay1.st == 1:
            mPlay1.setVSOnOff(1)
        win.destroy()

    win.bind("<Configure>", onResize)
    win.protocol("WM_DELETE_WINDOW", close)
    return SimpleNamespace(win=win, buttons=mHBGr1, player=mPlay1, wave=mPlot1, spectrum=mPlot2,
                           frequency=mLabel2, rms=mLabel4, spectrumBlock=mSpectrum1, wavePar=mWavePar1,
                           resizer=zuResize, close=close)


def main():
    win = tk.Tk()
    build(win, sys.argv[1] if len(sys.argv) > 1 else "")
    win.mainloop()


if __name__ == "__main__":
    main()
