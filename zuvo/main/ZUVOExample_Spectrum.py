"""Example_Spectrum: typical signal spectrum analysis built from zuvo's
controls. A signal generator with its waveform, its amplitude spectrum, its
measured frequency, and meters for its RMS and peak-to-peak values.

Move the scale or turn the knob to set the generator's frequency;
"Start/Stop" runs the generator's timer, which advances the phase every
250 ms so that the wave moves. The gauge shows the RMS value, the ruler the
peak-to-peak value. The window can be resized: every control follows.

Run it in the working folder that zuvo.zuvoCodeGenerator.setZUVO() set up:
    python Example_Spectrum.py
"""
import zuvo.zuvoAppendPath as mPath

mPath.appendPythonPath()

import tkinter as tk
from types import SimpleNamespace

import numpy as np
import zuvo.zuvoDSP as dsp
import zuvo.zuvoControlls as zu

# Design size of the layout; the window is 40 pixels lower, and every
# control sits 30 pixels above its design position.
DESIGN_W, DESIGN_H = 920, 600
WIN_W, WIN_H = DESIGN_W, DESIGN_H - 40


def build(win):
    """Builds the instrument in `win` and returns its parts by name."""
    win.title("zuvo: signal generator, waveform and spectrum")
    win.geometry(f"{WIN_W}x{WIN_H}")
    win.configure(bg="#d8e4ec")

    menubar = tk.Menu(win)
    fileMenu = tk.Menu(menubar, tearoff=0)
    def close():
        # Stopping the generator is tidy; closing the window alone would also
        # end the script, its worker stopped when the main loop returns.
        if mGenerator1.st == 1:
            mGenerator1.setVSOnOff(0)
        win.destroy()

    fileMenu.add_command(label="Exit", command=close)
    menubar.add_cascade(label="File", menu=fileMenu)
    helpMenu = tk.Menu(menubar, tearoff=0)
    helpMenu.add_command(label="Help", command=mPath.ZUVOHelp)
    menubar.add_cascade(label="Help", menu=helpMenu)
    win.config(menu=menubar)
    status = tk.Label(win, text="Move the scale or turn the knob to set the frequency; Start/Stop runs the generator",
                      bd=1, relief=tk.SUNKEN, anchor=tk.W, font=("Arial", 10))
    status.pack(side=tk.BOTTOM, fill=tk.X)

    mHScale1 = zu.ZuHScale(win, 30, 40 - 30, 300, 50, '#002266', '#000000', 10, 1010, 100, 11)
    mButton1 = zu.ZuButton(win, 350, 45 - 30, 110, 40, '#00aacc', '#eeee00', 'Start/Stop', 12, 101)
    mLabel1 = zu.ZuLabel(win, 480, 45 - 30, 120, 40, '#d8e4ec', '#003355', 'Frequency, Hz', 11)
    mLabel2 = zu.ZuLabel(win, 600, 45 - 30, 130, 40, '#bbeeff', '#000000', '---', 14)
    mPlot1 = zu.ZuPlot(win, 30, 105 - 30, 700, 210, '', '#003355', '#000000', '#ffffff', '#00eeff', '#ffff00',
                       0, 0, 0, 0, 0, 0)
    mPlot2 = zu.ZuPlot(win, 30, 330 - 30, 700, 210, '', '#003355', '#000000', '#ffffff', '#00eeff', '#00ff88',
                       0, 2000, 0, 0, 0, 0)
    mKnob1 = zu.ZuKnob(win, 765, 40 - 30, 120, 120, '#004466', '#222222', '#888888', '10,1010', 10, 1010, 100, 11)
    mGauge1 = zu.ZuGauge(win, 755, 170 - 30, 140, 140, '#ffffff', '#444444', '#ffffff', '#aa0000',
                         '1,0.8,0.6,0.4,0.2,0', 0, 1, 0, 1, 10)
    mLabel3 = zu.ZuLabel(win, 755, 310 - 30, 140, 24, '#d8e4ec', '#003355', 'RMS', 10)
    mRuler1 = zu.ZuRuler(win, 770, 340 - 30, 110, 200, '#ffffff', '#000088', '#000000', '#aa0000', '#aaaaaa',
                         '2,1.6,1.2,0.8,0.4,0', 0, 2, 0, 10)
    mLabel4 = zu.ZuLabel(win, 755, 540 - 30, 140, 24, '#d8e4ec', '#003355', 'Peak to peak', 10)
    mGenerator1 = dsp.ZuGenerator(0, 44100, 4096, 0.6, 100, 0, 250)
    mSpectrum1 = dsp.ZuSpectrum()
    mWavePar1 = dsp.ZuWavePar()

    # Wiring: each output port takes the input port of the next object.
    mHScale1.addCallBackSingle(mGenerator1.setVSFre)
    mKnob1.addCallBackSingle(mGenerator1.setVSFre)
    mButton1.addCallBackSingle(mGenerator1.setVSOnOff)
    mGenerator1.addCallBack2DX(mPlot1.setValue2DX)
    mGenerator1.addCallBack2DX(mSpectrum1.setValue2DX)
    mGenerator1.addCallBack2DX(mWavePar1.setValue2DX)
    mSpectrum1.addCallBack2DAmp(mPlot2.setValue2D)
    mWavePar1.addCallBackVSFre(mLabel2.setValueSingle)
    mWavePar1.addCallBackVSRMS(mGauge1.setValueSingle)
    mWavePar1.addCallBackVSPP(mRuler1.setValueSingle)
    mGenerator1.genData()  # show the first block before anything is touched

    zuResize = zu.ZuResize(WIN_W, WIN_H)
    for control in (mHScale1, mButton1, mLabel1, mLabel2, mPlot1, mPlot2, mKnob1, mGauge1, mLabel3, mRuler1,
                    mLabel4):
        zuResize.addZuWidget(control)

    def onResize(event):
        if event.widget is win:
            zuResize.resize(win.winfo_width(), win.winfo_height())

    win.bind("<Configure>", onResize)
    win.protocol("WM_DELETE_WINDOW", close)
    return SimpleNamespace(win=win, scale=mHScale1, knob=mKnob1, gauge=mGauge1, ruler=mRuler1,
                           button=mButton1, caption=mLabel1, label=mLabel2,
                           wave=mPlot1, spectrum=mPlot2, generator=mGenerator1, spectrumBlock=mSpectrum1,
                           wavePar=mWavePar1, resizer=zuResize, status=status, close=close)


def main():
    win = tk.Tk()
    build(win)
    win.mainloop()


if __name__ == "__main__":
    main()
