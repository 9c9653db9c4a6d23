"""Loading the Qt control module: what it binds, what it sets for the
process, and what it leaves alone."""
import os
import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]


def run(code, display=True):
    env = {k: v for k, v in os.environ.items() if k != "MPLBACKEND" and (display or k != "DISPLAY")}
    env.update(PYTHONPATH=str(ROOT), QT_QPA_PLATFORM="offscreen")
    proc = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env, timeout=120,
                          stdin=subprocess.DEVNULL)
    assert proc.returncode == 0, proc.stderr
    return proc.stdout.split("\n")


def test_load_binds_the_libraries_and_sets_the_back_end_and_style_but_makes_nothing():
    out = run(
        "import zuvo.zuvoQTControlls as zu\n"
        "import matplotlib, numpy, matplotlib.pyplot as pyplot, matplotlib.style as style\n"
        "from PyQt5 import QtWidgets, QtCore\n"
        "print(QtWidgets.QApplication.instance() is None, matplotlib.get_backend())\n"
        "fast = style.library['fast']\n"
        "print(all(matplotlib.rcParams[k] == v for k, v in fast.items()))\n"
        "print(zu.QWidget is QtWidgets.QWidget, zu.QTimer is QtCore.QTimer, zu.Qt is QtCore.Qt, zu.np is numpy,"
        " zu.plt is pyplot, zu.mpl is matplotlib)\n"
        "from PyQt5 import QtChart, QtMultimedia\n"
        "print(zu.QChartView is QtChart.QChartView, zu.QCamera is QtMultimedia.QCamera)\n"
        "from matplotlib.backends.backend_qt5agg import FigureCanvasQTAgg\n"
        "print(zu.FigureCanvasQTAgg.__bases__ == (FigureCanvasQTAgg,))\n"
        "mine = [n for n, v in vars(zu).items() if getattr(v, '__module__', None) == 'zuvo.zuvoQTControlls'"
        " and n != 'FigureCanvasQTAgg']\n"
        "print(' '.join(mine))\n")
    assert out[0] == "True QtAgg" or out[0] == "True Qt5Agg"
    assert out[1:3] == ["True", "True True True True True True"]
    assert out[3] == "True True"
    # matplotlib's canvas, whose renderers draw text from the glyph cache.
    assert out[4] == "True"
    # Functions, then classes, in the module's documented order (later ones
    # come with their own controls).
    present = out[5].split()
    documented = ["cv2Qimage", "qimage2CV", "gradientColor", "hex2rgb", "rgb", "isNumber", "fig2Image", "ZuResize",
                  "ZuQProcess",
                  "ZuSwitch", "ZuProgress", "ZuVButtonGroup", "ZuHButtonGroup", "ZuListBox", "ZuNoteBook",
                  "ZuLCDNumber", "ZuComboBox", "ZuCheckButton", "ZuRadioBut", "ZuHScale", "ZuVScale", "ZuHSlider",
                  "ZuVSlider", "ZuSpinBox", "ZuKnob", "ZuGKnob", "ZuEntry", "ZuButton", "ZuGButton", "ZuIcon",
                  "ZuFileBut", "ZuLabel", "ZuText", "ZuPlotFast", "ZuPlot", "ZuStem", "ZuSemilogX", "ZuSemilogY",
                  "ZuLoglog", "ZuPlotBar", "ZuPlotPie", "ZuPlotPolar", "ZuPlot3D", "ZuPlotSurface", "ZuPlotContour",
                  "ZuTimer", "ZuAudioIn", "ZuFigure", "ZuImage", "ZuWaterFallFast", "ZuMeshFast", "ZuArrayX",
                  "ZuRuler", "ZuHRuler", "ZuGauge", "ZuLamp", "ZuList", "ZuSubPlot", "ZuMonitor", "ZuScatter",
                  "ZuColormesh", "ZuwaterFall", "ZuRecorder", "ZuPlay", "ZuOptionMenu", "ZuSubImages", "ZuScript"]
    assert present == [n for n in documented if n in present]
    assert {"hex2rgb", "rgb", "isNumber", "ZuResize"} <= set(present)


def test_a_missing_binding_names_the_extra_and_a_later_import_loads():
    out = run(
        "import sys\n"
        "sys.modules['PyQt5.QtChart'] = None\n"
        "try:\n"
        "    import zuvo.zuvoQTControlls\n"
        "except ImportError as e:\n"
        "    print(type(e).__name__, e, '|', e.name, type(e.__cause__).__name__)\n"
        "del sys.modules['PyQt5.QtChart']\n"
        "import zuvo.zuvoQTControlls as zu\n"
        "print(zu.QChartView.__name__)\n")
    assert out[0] == ("ModuleNotFoundError zuvo.zuvoQTControlls needs the module 'PyQt5.QtChart': install it with "
                      "pip install 'zuvo[qt]' | PyQt5.QtChart ModuleNotFoundError")
    assert out[1] == "QChartView"


@pytest.mark.parametrize("display", [True, False])
def test_after_the_path_module_the_qt_back_end_holds_with_or_without_a_display(display):
    # The path module loads pyplot (through the Tk control module) before a
    # generated Qt script imports this module and makes its application.
    if display and not os.environ.get("DISPLAY"):
        pytest.skip("no display")
    out = run(
        "import zuvo.zuvoAppendPath\n"
        "import zuvo.zuvoQTControlls as zu\n"
        "import matplotlib.pyplot as plt\n"
        "app = zu.QApplication([])\n"
        "print(type(plt.figure().canvas).__name__, plt.get_backend())\n", display=display)
    assert out[0] == "FigureCanvasQTAgg Qt5Agg"
