"""examples/qt_instrument.py in a process of its own: the generator started
with its switch makes the LCD read about 100 Hz; stopped and closed, the
script ends."""
import os
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

DRIVER = """
import importlib.util, sys
from PyQt5.QtCore import Qt, QTimer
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

def look():
    readings.append(win.mDigital1.getValueSingle())
    if abs(readings[-1] - 100) < 5 or len(readings) > 100:
        print("looks", len(readings), flush=True)
        QTest.mouseClick(win.mSwitch1, Qt.LeftButton)
        print("stopped", win.mGenerator1.st, flush=True)
        win.close()
    else:
        QTimer.singleShot(100, look)

def start():
    # The first block was measured when the window was built: only the
    # worker's blocks can bring the reading back.
    win.mDigital1.setValueSingle(0)
    QTest.mouseClick(win.mSwitch1, Qt.LeftButton)
    print("running", win.mGenerator1.st, flush=True)
    QTimer.singleShot(100, look)

QTimer.singleShot(200, start)
app.exec()
print("lcd", readings[-1], win.mDigital1.ax.value(), "type", win.mGenerator1.mtype, "rms", win.mProgress1.ax.value(),
      flush=True)
"""


def test_started_the_lcd_reads_the_generator_frequency_then_the_script_ends():
    env = {k: v for k, v in os.environ.items() if k != "MPLBACKEND"}
    env.update(PYTHONPATH=str(ROOT), QT_QPA_PLATFORM="offscreen")
    proc = subprocess.run([sys.executable, "-c", DRIVER, str(ROOT / "examples" / "qt_instrument.py")],
                          capture_output=True, text=True, env=env, timeout=60, stdin=subprocess.DEVNULL)
    assert proc.returncode == 0, proc.stderr
    out = proc.stdout.split("\n")[-5:-1]  # after the path module's banner
    assert out[0] == "running 1" and out[2] == "stopped 0"
    assert 1 <= int(out[1].split()[1]) <= 30
    _, reading, shown, _, kind, _, rms = out[3].split()
    assert abs(float(reading) - 100) < 5 and abs(float(shown) - float(reading)) < 1e-3
    assert kind == "0" and rms == "42"  # 0.6 / sqrt(2), in percent


def test_resize_events_rescale_every_control(qapp):
    import importlib.util

    spec = importlib.util.spec_from_file_location("qt_instrument", ROOT / "examples" / "qt_instrument.py")
    script = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(script)
    win = script.zuvoMain()
    win.show()
    qapp.processEvents()
    size = win.size()
    win.resize(size.width() * 2, size.height() * 2)
    qapp.processEvents()
    rx, ry = win.width() / size.width(), win.height() / size.height()
    assert rx > 1.5 and ry > 1.5
    for control in (win.mComboBox1, win.mDigital1, win.mProgress1):
        g = control.ax.geometry()
        assert (g.x(), g.y(), g.width(), g.height()) == (
            int(control.x0 * rx), int(control.y0 * ry), int(control.w * rx), int(control.h * ry))
    g = win.mSwitch1.geometry()
    assert (g.x(), g.width()) == (int(win.mSwitch1.x0 * rx), int(win.mSwitch1.w * rx))
    win.resize(size)
    qapp.processEvents()
    g = win.mComboBox1.ax.geometry()
    assert (g.x(), g.y(), g.width(), g.height()) == (20, 20, 150, 30)
    win.close()
