"""examples/qt_instrument.py in a process of its own: the generator started
with its switch makes the LCD read about 100 Hz and lights the lamp; the
gradient knob turned to its top sets about 505 Hz; the gauge shows the RMS,
the ruler the peak-to-peak value; stopped and closed, the script ends."""
import os
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

DRIVER = """
import importlib.util, sys
from PyQt5.QtCore import QEvent, QPoint, Qt, QTimer
from PyQt5.QtGui import QMouseEvent
from PyQt5.QtTest import QTest
from PyQt5.QtWidgets import QApplication
spec = importlib.util.spec_from_file_location("qt_instrument", sys.argv[1])
script = importlib.util.module_from_spec(spec)
spec.loader.exec_module(script)
app = QApplication(sys.argv)
app.setStyle("Fusion")
win = script.zuvoMain()
win.show()
readings = []

def turn_knob_to_top():
    knob = win.mGKnob1
    QTest.mousePress(knob, Qt.LeftButton, Qt.NoModifier, QPoint(60, 60))
    # a drag: QTest's own move carries no button
    app.sendEvent(knob, QMouseEvent(QEvent.MouseMove, QPoint(60, 0), Qt.LeftButton, Qt.LeftButton, Qt.NoModifier))
    QTest.mouseRelease(knob, Qt.LeftButton, Qt.NoModifier, QPoint(60, 0))
    print("turned", round(knob.v, 2), round(win.mGenerator1.F, 2), flush=True)

def look(target, then):
    readings.append(win.mDigital1.getValueSingle())
    if abs(readings[-1] - target) < 5 or len(readings) > 100:
        print("looks", len(readings), round(readings[-1]), flush=True)
        readings.clear()
        then()
    else:
        QTimer.singleShot(100, lambda: look(target, then))

def stop():
    print("shown", win.mLamp1.v, round(win.mGauge1.v, 3), round(win.mRuler1.v, 3), flush=True)
    wave, spectrum = win.mPlot1.ax.lines, win.mPlot2.ax.lines
    peak = spectrum[0].get_xdata()[spectrum[0].get_ydata().argmax()]
    print("plots", len(wave), len(wave[0].get_xdata()), round(wave[0].get_xdata()[1] * 44100), len(spectrum),
          round(peak), flush=True)
    QTest.mouseClick(win.mSwitch1, Qt.LeftButton)
    print("stopped", win.mGenerator1.st, win.mLamp1.v, flush=True)
    win.close()

def turned():
    turn_knob_to_top()
    QTimer.singleShot(100, lambda: look(505.17, stop))

def start():
    # The first block was measured when the window was built: only the
    # worker's blocks can bring the reading back.
    win.mDigital1.setValueSingle(0)
    QTest.mouseClick(win.mSwitch1, Qt.LeftButton)
    print("running", win.mGenerator1.st, flush=True)
    QTimer.singleShot(100, lambda: look(100, turned))

QTimer.singleShot(200, start)
app.exec()
print("lcd", win.mDigital1.getValueSingle(), win.mDigital1.ax.value(), "type", win.mGenerator1.mtype, "rms",
      win.mProgress1.ax.value(), flush=True)
"""


def test_started_the_lcd_reads_the_generator_frequency_then_the_script_ends():
    env = {k: v for k, v in os.environ.items() if k != "MPLBACKEND"}
    env.update(PYTHONPATH=str(ROOT), QT_QPA_PLATFORM="offscreen")
    proc = subprocess.run([sys.executable, "-c", DRIVER, str(ROOT / "examples" / "qt_instrument.py")],
                          capture_output=True, text=True, env=env, timeout=60, stdin=subprocess.DEVNULL)
    assert proc.returncode == 0, proc.stderr
    out = proc.stdout.split("\n")[-9:-1]  # after the path module's banner
    assert out[0] == "running 1"
    _, n, reading = out[1].split()
    assert 1 <= int(n) <= 30 and abs(int(reading) - 100) < 5
    # the knob at its top: 50.0169 % of 10 to 1000 Hz, sent on release
    assert out[2] == "turned 505.17 505.17"
    _, n, reading = out[3].split()
    assert 1 <= int(n) <= 30 and abs(int(reading) - 505) < 5
    # the lamp lit while running; RMS 0.6 / sqrt(2), peak-to-peak 1.2
    _, lamp, gauge, ruler = out[4].split()
    assert lamp == "0" and abs(float(gauge) - 0.424) < 0.01 and abs(float(ruler) - 1.2) < 0.01
    # the waveform's 4096 samples at 1 / 44100 s, the spectrum peaking at the tone
    _, lines, samples, step, spectra, peak = out[5].split()
    assert (lines, samples, step, spectra) == ("1", "4096", "1", "1") and abs(int(peak) - 505) < 12
    assert out[6] == "stopped 0 1"
    _, reading, shown, _, kind, _, rms = out[7].split()
    assert abs(float(reading) - 505) < 5 and abs(float(shown) - float(reading)) < 1e-3
    assert kind == "0" and rms == "42"  # 0.6 / sqrt(2), in percent


def shown_window(qapp):
    """The example's main window, built in this process and shown."""
    import importlib.util

    spec = importlib.util.spec_from_file_location("qt_instrument", ROOT / "examples" / "qt_instrument.py")
    script = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(script)
    win = script.zuvoMain()
    win.show()
    qapp.processEvents()
    return win


def test_resize_events_rescale_every_control(qapp):
    win = shown_window(qapp)
    size = win.size()
    win.resize(size.width() * 2, size.height() * 2)
    qapp.processEvents()
    rx, ry = win.width() / size.width(), win.height() / size.height()
    assert rx > 1.5 and ry > 1.5
    g = win.mRuler1.geometry()
    assert g.getRect() == (int(650 * rx), int(10 * ry), int(110 * rx), int(200 * ry))
    for control in (win.mComboBox1, win.mDigital1, win.mProgress1):
        g = control.ax.geometry()
        assert (g.x(), g.y(), g.width(), g.height()) == (
            int(control.x0 * rx), int(control.y0 * ry), int(control.w * rx), int(control.h * ry))
    g = win.mSwitch1.geometry()
    assert (g.x(), g.width()) == (int(win.mSwitch1.x0 * rx), int(win.mSwitch1.w * rx))
    for square in (win.mLamp1, win.mGKnob1, win.mGauge1):
        assert square.geometry().getRect() == (int(square.x0 * rx), int(square.y0 * ry),
                                               int(square.w * rx), int(square.w * rx))
    for plot in (win.mPlot1, win.mPlot2):
        assert plot.wdi.geometry().getRect() == (int(plot.x0 * rx), int(plot.y0 * ry), int(plot.w * rx),
                                                 int(plot.h * ry))
    win.resize(size)
    qapp.processEvents()
    g = win.mComboBox1.ax.geometry()
    assert (g.x(), g.y(), g.width(), g.height()) == (20, 20, 150, 30)
    win.close()


def test_the_fast_plot_shows_the_waveform_and_the_mesh_its_spectrum(qapp):
    win = shown_window(qapp)
    # The first block, generated as the window was built: 4096 samples of
    # a 100 Hz sine of amplitude 0.6, and one band of its spectrum.
    plot, mesh = win.mPlotFast1, win.mMeshFast1
    assert plot.dataLine.count() == 4096 and abs(plot.Y.max() - 0.6) < 0.01
    assert abs(plot.X.max() - 4095 / 44100) < 1e-9 and mesh.kkk == 1
    band = mesh.ax.grab().toImage()
    red = [band.pixelColor(mesh.ww + 26, y).red() for y in range(20, 20 + mesh.hh)]
    assert max(red) > 200   # the 100 Hz peak, near yhigh
    size = win.size()
    win.resize(size.width() * 2, size.height() * 2)
    qapp.processEvents()
    assert plot.wdi.width() > 700 and mesh.canvas.width() == mesh.ax.width() > 700
    win.close()


def test_the_microphone_feeds_the_second_fast_plot(qapp):
    import numpy as np
    from PyQt5.QtCore import QByteArray
    win = shown_window(qapp)
    mic, plot = win.mAudioIn1, win.mPlotFast2
    reads = [np.full(512, 16384, np.int16).tobytes()] * 9
    mic.ioDevice = type("Reads", (), {"readAll": lambda self: QByteArray(reads.pop())})()
    for _ in range(9):
        mic.read_audio()
    assert plot.dataLine.count() == 4 * 512 and plot.dataLine.at(100).y() == 0.5
    win.close()
