"""Loading the Tk control module: its globals in order, nothing opened, a failed import."""
import subprocess
import sys
import tkinter as tk

import zuvo.zuvoControlls as zu


def test_import_opens_nothing_and_sets_fast_style():
    code = (
        "import tkinter, matplotlib, matplotlib.pyplot as plt\n"
        "import zuvo.zuvoControlls as zu, PIL.Image, scipy.signal, matplotlib.style as s\n"
        "assert tkinter._default_root is None and plt.get_fignums() == []\n"
        "assert zu.Image is PIL.Image and zu.signal is scipy.signal and zu.mpl is matplotlib\n"
        "assert 'fast' in s.library\n"
        "fast = s.library['fast']\n"
        "assert all(matplotlib.rcParams[k] == v for k, v in fast.items())\n"
        "import threading; assert threading.active_count() == 1\n"
        "print('ok')\n"
    )
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120)
    assert out.stdout.strip() == "ok", out.stderr


def test_module_names_in_order():
    names = list(vars(zu))
    funcs = ["fig2Image", "floatCut", "hex2rgb", "rgb", "getGradientColor", "drawGradientRect",
             "drawGradientRoundRect", "drawGradientoval", "isNumber", "textWindow", "insertButton"]
    assert [n for n in names if n in funcs] == funcs
    imports = ["tk", "ttk", "filedialog", "simpledialog", "signal", "Decimal", "re", "plt", "mpl",
               "PolyCollection", "FigureCanvasTkAgg", "cm", "mplstyle", "MouseButton", "mcolors",
               "np", "math", "base64", "ImageTk", "io"]
    assert [n for n in names if n in imports] == imports
    assert names.index("io") < names.index("fig2Image")
    assert zu.Scrollbar is tk.Scrollbar and zu.VERTICAL == tk.VERTICAL
    # The module's own classes, in the documented order; a class added later
    # goes after the last of them (module.cpp and this list alike).
    classes = ["ZuColorBar", "ZuHScale", "ZuVScale", "ZuButton", "ZuHButtonGroup", "ZuVButtonGroup", "ZuEntry",
               "ZuLabel", "ZuProgress", "ZuTimer", "ZuSpinBox", "ZuComboBox", "ZuListBox", "ZuText", "ZuIcon",
               "ZuPlot", "ZuPlotBar", "ZuPlotPie", "ZuPlotPolar", "ZuPlot3D", "ZuPlotSurface", "ZuPlotContour",
               "ZuStem", "ZuSemilogX", "ZuSemilogY", "ZuLoglog", "ZuKnob", "ZuGKnob", "ZuRuler", "ZuHRuler",
               "ZuHSlider", "ZuVSlider", "ZuGauge", "ZuRadioBut", "ZuCheckButton", "ZuSwitch", "ZuDigital", "ZuTab",
               "ZuNoteBook", "ZuInfo", "ZuMenuBut", "ZuOptionMenu", "ZuLamp", "ZuGButton", "ZuList", "ZuSize",
               "ZuPlotFast", "ToolTip", "ZuSubPlot", "ZuSubPlots", "ZuResize", "ZuSpecgram", "ZuwaterFall",
               "ZuPhoto", "ZuImage", "ZuFileBut", "ZuColormesh", "ZuFigure", "ZuMonitor", "ZuScatter",
               "ZuSubImages", "ZuScript"]
    # The glyph-caching canvas stands in for matplotlib's under its import name.
    made = [n for n, v in vars(zu).items()
            if isinstance(v, type) and v.__module__ == zu.__name__ and n != "FigureCanvasTkAgg"]
    assert made == classes


def test_failed_import_reports_the_missing_name():
    code = (
        "import sys, matplotlib, matplotlib.style as s, PIL\n"
        "import matplotlib.backends.backend_tkagg\n"  # holds its own ImageTk
        "tk_bridge = sys.modules['PIL.ImageTk']\n"
        "sys.modules['PIL.ImageTk'] = None\n"
        "del PIL.ImageTk\n"
        "try:\n"
        "    import zuvo.zuvoControlls\n"
        "except ImportError as e:\n"
        "    print(isinstance(e, ImportError), 'ImageTk' in str(e))\n"
        "print(all(matplotlib.rcParams[k] == v for k, v in s.library['fast'].items()))\n"
        "sys.modules['PIL.ImageTk'] = PIL.ImageTk = tk_bridge\n"
        "import zuvo.zuvoControlls as zu\n"
        "print(hasattr(zu, 'ZuResize'))\n"
    )
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120)
    assert out.stdout.split() == ["True"] * 4, out.stderr
