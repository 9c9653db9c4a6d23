"""Loading the designer back end: its names in order, and nothing printed,
opened or started."""
import subprocess
import sys
from pathlib import Path

import zuvo.zuvoCodeGenerator as mCode

ROOT = Path(__file__).resolve().parents[2]

NAMES = ["re", "os", "copyfile", "tk", "ttk", "filedialog", "np", "minidom", "zuffmpeg", "colorWin", "mPath",
         "__version__", "setZuPython", "setZUVO", "typeToName", "nameToType", "setStringWinX", "mp3TOWAVWin",
         "ZUVOParser", "getControlList", "delAllProbe", "drawProbeX", "redrawAllProbeX", "getInitControlPar",
         "setMenu0", "setMenu1", "setLineType", "lineType1", "getLogo", "getimport", "getimport1",
         "getCallBackMain", "getTkMain", "getResizeCode", "getAddResizeCode", "getMainloop", "getAbout", "toScript",
         "toPythonScriptNew", "getAppClassHead", "getMainCode", "toPythonScriptClass", "mImportCode", "mPlotCode",
         "mStemCode", "mSemilogXCode", "mSemilogYCode", "mLoglogCode", "mPlotBarCode", "mPlotPieCode", "mPlotPolarCode",
         "mPlot3DCode", "mPlotSurfCode", "mPlotContourCode", "mSubPlotlotCode", "mSignalCode", "mSpectrumCode",
         "mWaveAddCode", "getimportqt", "getQTMain", "getQTEnd", "getSizer", "toPyqt"]


def run(code):
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120, cwd=ROOT)


def test_names_in_order():
    assert [n for n in vars(mCode) if not n.startswith("__") or n == "__version__"] == NAMES
    import os
    import re
    import shutil
    import tkinter
    import tkinter.ttk
    from tkinter import filedialog
    from xml.dom import minidom

    import numpy

    import zuvo.zuColorWin
    import zuvo.zuffmpeg
    import zuvo.zuvoAppendPath
    expected = [re, os, shutil.copyfile, tkinter, tkinter.ttk, filedialog, numpy, minidom, zuvo.zuffmpeg,
                zuvo.zuColorWin, zuvo.zuvoAppendPath, "1.0.0"]
    assert all(getattr(mCode, n) is v or getattr(mCode, n) == v for n, v in zip(NAMES, expected))
    for cls, methods in [("setStringWinX", ["__init__", "onOK", "onDEL", "getInput"]),
                         ("mp3TOWAVWin", ["__init__", "on_File", "on_Play", "on_Play1", "on_Trans"]),
                         ("ZUVOParser", ["__init__", "newXML", "writeitem", "writeBlock", "saveXML", "openXML",
                                         "readBlock"])]:
        c = getattr(mCode, cls)
        assert c.__bases__ == (object,) and [m for m in vars(c) if callable(vars(c)[m])] == methods


def test_loading_prints_opens_and_starts_nothing():
    done = run("import threading, tkinter\n"
               "import zuvo.zuvoCodeGenerator as m\n"
               "assert tkinter._default_root is None and threading.active_count() == 1\n")
    assert done.returncode == 0 and done.stdout == "" and done.stderr == "", done.stderr


def test_a_missing_outside_module_stops_the_load_and_a_later_import_retries():
    done = run("import sys\n"
               "sys.modules['zuvo.zuffmpeg'] = None\n"
               "try:\n"
               "    import zuvo.zuvoCodeGenerator\n"
               "except ImportError as e:\n"
               "    print('refused', 'zuvo.zuffmpeg' in str(e))\n"
               "del sys.modules['zuvo.zuffmpeg']\n"
               "import zuvo.zuvoCodeGenerator as m\n"
               "print(m.typeToName(1))\n")
    assert done.stdout.split("\n")[:2] == ["refused True", "ZuButton"], done.stderr
