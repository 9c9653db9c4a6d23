"""The signal generator instrument as a Qt script, in the shape the Qt
script generator writes: a `zuvoMain` window whose `initGUI` builds the
controls on `self.win`, the wiring at the marker line, and a `ZuResize` made
at the first resize event of at least 100 by 100 pixels.

Choose the waveform in the combo box; the switch runs the generator's
worker, which advances the phase every 250 ms, and the lamp lights while it
runs; the gradient knob sets the frequency when it is let go; the LCD shows
the frequency that ZuWavePar measures in each block, the bar and the gauge
its RMS, the vertical ruler its peak-to-peak value. Below them the
waveform and its amplitude spectrum: the buttons at each plot's right edge
zoom its axes and reset them, a double click opens the curve in a window of
its own. On the right the fast plot shows every sample of the waveform and
the colour mesh scrolls its amplitude spectrum, one band per block; under
them the microphone's start and stop buttons, and a second fast plot that
shows what it records.

Run:  .venv/bin/python examples/qt_instrument.py
"""
#Add current Python working path, remove it, if you original python is ok.
import sys
from pathlib import Path

try:
    import zuvo.zuvoAppendPath as mPath
except ImportError:  # a source checkout: the package folder sits beside examples/
    sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
    import zuvo.zuvoAppendPath as mPath
mPath.appendPythonPath()
#====================================================================

from PyQt5.QtWidgets import *
from PyQt5.QtGui import *
from PyQt5.QtCore import *
import sys
import numpy as np
import zuvo.zuvoDSP as dsp
import zuvo.zuvoQTControlls as zu

#===Start of MainClass======================
class zuvoMain(QMainWindow):
    def __init__(self):
        super(zuvoMain,self).__init__()
        self.initGUI()

    #===Callback of menu================================
    def myFile(self, q):
        if q.text() == "Close":
            self.close()
        if q.text() == "About":
            QMessageBox.information(QWidget(),"About", "This is a APP frame by ZuPython", QMessageBox.Yes)

    #===Init GUI==================================
    def initGUI(self):
        self.setWindowTitle("zuvo: signal generator and its frequency")
        self.resize(1580,720)
        self.win=QWidget()
        self.win.setStyleSheet("background-color : #ddeeee; ")
        self.setCentralWidget(self.win)

        #=Add a statusbar&Menu================================
        self.statusBar=QStatusBar()
        self.setStatusBar(self.statusBar)
        self.statusBar.setStyleSheet("background-color : #eeeeee; ")
        self.statusBar.showMessage("Ready",0)
        self.menuBar=self.menuBar()
        self.menuBar.setStyleSheet("background-color : #eeeeee; ")
        self.fileItem=self.menuBar.addMenu("File")
        self.fileItem.addAction("About")
        self.fileItem.addAction("Close")
        self.fileItem.triggered.connect(self.myFile)

        #=Add controls
        self.mComboBox1=zu.ZuComboBox(self.win,20,20,150,30,'#0099aa','#000000','Sine,Square,Triangle,Noise',12,0)
        self.mSwitch1=zu.ZuSwitch(self.win,200,17,80,36)
        self.mDigital1=zu.ZuLCDNumber(self.win,20,80,200,50,cb='#000000',cf='#00ffaa',L=8,val=0)
        self.mProgress1=zu.ZuProgress(self.win,20,150,300,30,'#aaaaaa','#00aa00',0,0,0)
        self.mLamp1=zu.ZuLamp(self.win,300,15,40,40,'#00dd00','#556655','#cc0000','#888888',5,1)
        self.mGKnob1=zu.ZuGKnob(self.win,340,70,120,120,'#00aadd','#004466','#000000','#ee0000','10,1000',10,1000,100,12)
        self.mGauge1=zu.ZuGauge(self.win,470,10,160,160,'#ffffff','#444444','#ffffff','#aa0000','1,0.8,0.6,0.4,0.2,0',0,1,0,1,11)
        self.mRuler1=zu.ZuRuler(self.win,650,10,110,200,'#ffffff','#000088','#000000','#aa0000','#aaaaaa','2,1.6,1.2,0.8,0.4,0',0,2,0,10)
        self.mGenerator1=dsp.ZuGenerator(0,44100,4096,0.6,100,0,250)
        self.mWavePar1=dsp.ZuWavePar()
        self.mPlot1=zu.ZuPlot(self.win,20,230,760,210,'Waveform','#003355','#000000','#ffffff','#00eeff','#ffff00',0,0,0,0,0,0)
        self.mPlot2=zu.ZuPlot(self.win,20,460,760,210,'Amplitude spectrum','#003355','#000000','#ffffff','#00eeff','#00ff88',0,2000,0,0,0,0)
        self.mSpectrum1=dsp.ZuSpectrum()
        #=Fast displays: the waveform and its scrolling spectrum
        self.mPlotFast1=zu.ZuPlotFast(self.win,800,230,380,210,0,0,0,0,0,0,0)
        self.mMeshFast1=zu.ZuMeshFast(self.win,1190,230,370,210,M=400,xlow=0,xhigh=1200,ylow=0,yhigh=0.5)
        #=The microphone and its own fast plot
        self.mHButtonGroup1=zu.ZuHButtonGroup(self.win,800,450,240,30,'#003355','#ffffff','start,stop',12,0)
        self.mAudioIn1=zu.ZuAudioIn(44100,4)
        self.mPlotFast2=zu.ZuPlotFast(self.win,800,490,760,180,0,0,0,0,0,0,0)
#ZZZZZZ
        self.mComboBox1.addCallBackSingle(self.mGenerator1.setVSType)
        self.mSwitch1.addCallBackSingle(self.mGenerator1.setVSOnOff)
        self.mSwitch1.addCallBackSingle(self.mLamp1.setValueSingle)
        self.mGKnob1.addCallBackSingle(self.mGenerator1.setVSFre)
        self.mGenerator1.addCallBack2DX(self.mWavePar1.setValue2DX)
        self.mWavePar1.addCallBackVSFre(self.mDigital1.setValueSingle)
        self.mWavePar1.addCallBackVSRMS(self.showRMS)
        self.mWavePar1.addCallBackVSRMS(self.mGauge1.setValueSingle)
        self.mWavePar1.addCallBackVSPP(self.mRuler1.setValueSingle)
        self.mGenerator1.addCallBack2DX(self.mPlot1.setValue2DX)
        self.mGenerator1.addCallBack2DX(self.mSpectrum1.setValue2DX)
        self.mSpectrum1.addCallBack2DAmp(self.mPlot2.setValue2D)
        self.mGenerator1.addCallBack2DX(self.mPlotFast1.setValue2DX)
        self.mSpectrum1.addCallBack2DAmp(self.mMeshFast1.setValue2D)
        self.mHButtonGroup1.addCallBackSingle(self.mAudioIn1.setVSOnOff)
        self.mAudioIn1.addCallBack2DX(self.mPlotFast2.setValue2DX)
        self.mGenerator1.genData()

    def showRMS(self, v):
        self.mProgress1.setValueSingle(100 * v)

    #==Sizer ====================================
    def resizeEvent(self, event):
        w=event.size().width()
        h=event.size().height()
        if (w<100) or (h<100): return
        if hasattr(self,"mWidSize"):
            self.mWidSize.resize(w,h)
        else:
            self.mWidSize=zu.ZuResize(w,h)
            self.addSizeWidget()

    def addSizeWidget(self):
        self.mWidSize.addZuWidget(self.mComboBox1)
        self.mWidSize.addZuWidget(self.mSwitch1)
        self.mWidSize.addZuWidget(self.mDigital1)
        self.mWidSize.addZuWidget(self.mProgress1)
        self.mWidSize.addZuWidget(self.mLamp1)
        self.mWidSize.addZuWidget(self.mGKnob1)
        self.mWidSize.addZuWidget(self.mGauge1)
        self.mWidSize.addZuWidget(self.mRuler1)
        self.mWidSize.addZuWidget(self.mPlot1)
        self.mWidSize.addZuWidget(self.mPlot2)
        self.mWidSize.addZuWidget(self.mPlotFast1)
        self.mWidSize.addZuWidget(self.mMeshFast1)
        self.mWidSize.addZuWidget(self.mHButtonGroup1)
        self.mWidSize.addZuWidget(self.mPlotFast2)

    def closeEvent(self, event):
        # Tidy: a window closed with the generator running also ends the
        # script, its worker stopped once the main loop has returned.
        if self.mGenerator1.st == 1:
            self.mGenerator1.setVSOnOff(0)
        self.mAudioIn1.setVSOnOff(1)
        event.accept()


def main():
    #==Main Loop=====================
    app=QApplication(sys.argv)
    app.setStyle("Fusion")
    win=zuvoMain()
    win.show()
    return app.exec()
    #==End of APP=====================


if __name__ == "__main__":
    sys.exit(main())
