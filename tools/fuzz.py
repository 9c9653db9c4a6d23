#!/usr/bin/env python3
"""Calls every public function, constructor and method of the built zuvo
modules with hostile arguments and reports what the process could not take.

    python tools/fuzz.py --calls 20000 --seed 7
    python tools/fuzz.py --seconds 600 --jobs 8
    python tools/fuzz.py --replay 3:117 --seed 7     # one call again, alone
    python tools/fuzz.py --list                      # what would be called

Every `zuvo.<module>` built in the package folder is covered, whatever its
name, so a module that lands later needs no change here. Each call passes
valid values (the signature's defaults, or a plausible value for the
parameter's name) with one argument replaced by a hostile one, or a fully
random mix. Calls run in batches, each in a child process: the child
announces every call on a pipe before making it, so when it dies (a signal)
or stops answering (a hang) the parent knows which call did it. A batch
that died resumes after the fatal call in a fresh child.

The report lists the calls made, the exceptions by type, and every crash,
hang and internal-looking error (SystemError, RuntimeError, or a message
carrying C++ text) with the call that gave it. The exit status is 1 when
there is any of those, 2 when the run could not start.

Every call of a batch is drawn from its own generator seeded by (seed,
batch, call), so a run is reproducible and one call can be replayed alone.
"""
import argparse
import collections
import json
import math
import os
import random
import re
import selectors
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PACKAGE = ROOT / "zuvo"

# What is never called, and why. Everything else found in a module is.
SKIP = {
    "zuvoDSP.playSound": "plays the samples on the sound card",
    "zuvoDSP.runCMD": "a thread that hands its text to the shell",
    "zuvoDSP.timeIntervalThread.run": "the worker's loop itself: runs in the caller until stopped",
    "zuvoAppendPath.ZUVOHelp": "opens the help pages in the desktop's browser",
    "zuvoAppendPath.appendPythonPath": "searches the disk root and the working folder's parents",
    "zuvoControlls.textWindow": "runs a Tk event loop until its window is closed",
    "zuvoControlls.ZuInfo.mouseDown": "opens textWindow, whose Tk event loop runs until its window is closed",
    "zuvoControlls.ZuFileBut.setInner": "opens the modal open-file dialog, which waits for the user",
    "zuvoQTControlls.ZuQProcess.start_process": "starts the program it is given",
    "zuvoQTControlls.ZuFileBut.setInner": "opens the modal open-file dialog, which waits for the user",
    "zuvoQTControlls.ZuAudioIn.setValueSingle": "records from the default input device",
    "zuvoQTControlls.ZuAudioIn.setVSOnOff": "records from the default input device",
    "zuvoQTControlls.ZuAudioIn.start": "records from the default input device",
    "zuvoQTControlls.ZuRecorder.setValueSingle": "records from the default input device and camera",
    "zuvoQTControlls.ZuRecorder.setVSOnOff": "records from the default input device and camera",
    "zuvoQTControlls.ZuRecorder.start": "records from the default input device and camera",
    "zuvoQTControlls.ZuPlay": "its media player holds a GStreamer pipeline whose sockets close when the player is freed, in whatever call comes then; its play and file-dialog commands play files or wait for the user",
    "zuOpenCV.cameraThread.run": "the capture loop itself: opens the camera and runs in the caller until stopped",
    "zuOpenCV.videoThread.run": "the reading loop itself: opens the file it is given and plays it in the caller",
    "zuOpenCV.ZuCameraCV.setValueSingle": "starts a worker that opens the camera",
    "zuOpenCV.ZuVideoCV.setValueSingle": "starts a worker that opens and plays the file it is given",
    "zuvoSerial.ZuArduino.openCOM": "opens the serial port it is named and starts a worker that polls it",
    "zuvoSerial.timeIntervalThread.run": "the worker's loop itself: runs in the caller until stopped",
    "zuvoCodeGenerator.setStringWinX": "a modal dialog: holds the input grab and waits until its window is shown",
    "zuvoCodeGenerator.mp3TOWAVWin": "a modal dialog that starts FFmpeg's player and converter",
    "zuvoCodeGenerator.setZUVO": "copies files into the working folder and searches the disk root",
    "zuvoCodeGenerator.setZuPython": "calls setZUVO",
    "zuvoSimpleAudio.play": "plays the samples on the sound card",
    "zuvoAudio.recordThread": "starts the audio library and, once run, records from the default input device",
    "zuvoAudio.ZuRecorder.setValueSingle": "starts a recording from the default input device",
    "zuvoAudio.ZuRecorder.setVSOnOff": "starts a recording from the default input device",
    "Zuhtml.htmlTopWindow": "runs a Tk event loop until its window is closed",
    "Zuhtml.htmlBrowser": "runs a Tk event loop until its window is closed",
}

# A folder a call takes is the child's scratch folder (or a hostile text that
# names none), so the listings (getPYFileList, getPython) never walk the disk
# root.

# Side effects that must never happen in a fuzz run, whatever a new module
# calls: they raise this instead, and the report lists who tried.
SIDE_EFFECTS = [
    ("subprocess", ["Popen", "call", "run", "check_call", "check_output", "getoutput", "getstatusoutput"]),
    ("os", ["system", "popen", "startfile", "execv", "execve", "execvp", "execl", "spawnv", "posix_spawn"]),
    ("webbrowser", ["open", "open_new", "open_new_tab"]),
    ("sounddevice", ["play", "rec", "playrec", "wait"]),
]

# Texts that only C++ puts in a message: an exception from the library
# crossed into Python untranslated.
CPP_TEXT = re.compile(
    r"Unable to cast|Unable to convert|std::|bad_alloc|bad_array_new_length|vector::|basic_string|"
    r"pybind11|_M_|terminate called|stoi|stod|stoll|bad_cast|bad_function_call"
)
# RuntimeError by name only: RecursionError (a self-containing list walked by
# Python code) and NotImplementedError derive from it but are Python's own.
INTERNAL_TYPES = {"SystemError", "RuntimeError"}
# The package's own refusals name the function that refused ("ZuComboBox.
# __init__: a QApplication must exist ..."); a RuntimeError worded so is a
# deliberate answer, not a C++ error that slipped through.
OWN_REFUSAL = re.compile(r"^[A-Za-z_]\w*(\.\w+)*: \S")


def is_internal(exc_type, message):
    if exc_type == "RuntimeError" and OWN_REFUSAL.match(message or "") and not CPP_TEXT.search(message or ""):
        return False
    return exc_type in INTERNAL_TYPES or bool(CPP_TEXT.search(message or ""))


# --------------------------------------------------------------------------
# Hostile values. Each kind is (label, factory); the factory makes a fresh
# value for every call, since a call may change what it was given.


class ProbeError(Exception):
    """Raised by the hostile objects below: it must come back unchanged."""


def _raise(*_a, **_k):
    raise ProbeError("conversion refused")


class RaisesOnFloat:
    __float__ = _raise


class RaisesOnIndex:
    __index__ = _raise
    __int__ = _raise


class RaisesOnStr:
    __str__ = _raise
    __repr__ = _raise
    __format__ = _raise


class RaisesOnLen:
    __len__ = _raise
    __iter__ = _raise
    __getitem__ = _raise


class RaisesOnEq:
    __eq__ = _raise
    __ne__ = _raise
    __lt__ = _raise
    __gt__ = _raise
    __bool__ = _raise
    __hash__ = object.__hash__


class RaisesOnArray:
    __array__ = _raise

    def __len__(self):
        return 3

    __getitem__ = _raise


class RaisesOnGetattr:
    def __getattr__(self, name):
        raise ProbeError(f"no {name}")


class RaisesEverywhere(RaisesOnFloat, RaisesOnIndex, RaisesOnStr, RaisesOnLen, RaisesOnEq, RaisesOnGetattr):
    __array__ = _raise


class FloatRaisingFloat(float):
    __float__ = _raise


class IntRaisingIndex(int):
    __index__ = _raise
    __int__ = _raise


class StrRaisingEncode(str):
    encode = _raise
    __str__ = _raise


def _self_list():
    v = [1.0, 2.0]
    v.append(v)
    return v


def _self_dict():
    v = {"a": 1}
    v["self"] = v
    return v


def _np():
    import numpy

    return numpy


def _read_only():
    a = _np().sin(_np().arange(64.0))
    a.setflags(write=False)
    return a


def hostile_kinds():
    np = _np()
    nan, inf = float("nan"), float("inf")
    kinds = [
        # wrong kinds
        ("None", lambda: None),
        ("'abc'", lambda: "abc"),
        ("''", lambda: ""),
        ("'1e400'", lambda: "1e400"),
        ("'#zzzzzz'", lambda: "#zzzzzz"),
        ("'\\ud800'", lambda: "\ud800"),
        ("'a\\ud800b\\udfff'", lambda: "a\ud800b\udfff"),
        ("'\\x00'", lambda: "\x00"),
        ("'x'*100000", lambda: "x" * 100000),
        ("b'abc'", lambda: b"abc"),
        ("b'\\xff\\xfe'", lambda: b"\xff\xfe"),
        ("[]", lambda: []),
        ("[1, 2, 3]", lambda: [1, 2, 3]),
        ("[1, None, 'a']", lambda: [1, None, "a"]),
        ("[[1, 2], [3]]", lambda: [[1, 2], [3]]),
        ("{}", lambda: {}),
        ("{'a': 1}", lambda: {"a": 1}),
        ("(1, 2)", lambda: (1, 2)),
        ("set()", lambda: set()),
        ("object()", lambda: object()),
        ("<lambda>", lambda: (lambda *a, **k: None)),
        ("<raising callable>", lambda: _raise),
        ("<self-containing list>", _self_list),
        ("<self-containing dict>", _self_dict),
        ("True", lambda: True),
        ("1j", lambda: 1j),
        # numbers at the edges
        ("nan", lambda: nan),
        ("inf", lambda: inf),
        ("-inf", lambda: -inf),
        ("0", lambda: 0),
        ("0.0", lambda: 0.0),
        ("-0.0", lambda: -0.0),
        ("-1", lambda: -1),
        ("-1.5", lambda: -1.5),
        ("0.5", lambda: 0.5),
        ("1e-300", lambda: 1e-300),
        ("2**31", lambda: 2**31),
        ("2**40", lambda: 2**40),
        ("2**62", lambda: 2**62),
        ("-2**31", lambda: -(2**31)),
        ("-10**12", lambda: -(10**12)),
        ("2**63", lambda: 2**63),
        ("-2**63-1", lambda: -(2**63) - 1),
        ("2**64", lambda: 2**64),
        ("10**30", lambda: 10**30),
        ("-10**30", lambda: -(10**30)),
        ("4096.0", lambda: 4096.0),
        ("1e20", lambda: 1e20),
        ("-1e20", lambda: -1e20),
        ("1e308", lambda: 1e308),
        ("np.float64(nan)", lambda: np.float64(nan)),
        ("np.float32(inf)", lambda: np.float32(inf)),
        ("np.int64(-1)", lambda: np.int64(-1)),
        ("np.uint64(2**64-1)", lambda: np.uint64(2**64 - 1)),
        ("np.int8(-128)", lambda: np.int8(-128)),
        ("np.bool_(True)", lambda: np.bool_(True)),
        ("np.complex128(1j)", lambda: np.complex128(1j)),
        # arrays: empty, odd kinds, odd layouts, odd contents
        ("float64[0]", lambda: np.array([], dtype=float)),
        ("float64[1]", lambda: np.array([1.0])),
        ("float64[2]", lambda: np.array([1.0, -1.0])),
        ("float64[3]", lambda: np.array([1.0, 0.0, -1.0])),
        ("float64[257] sine", lambda: np.sin(np.arange(257.0))),
        ("complex128[64]", lambda: np.ones(64, dtype=complex)),
        ("object[24]", lambda: np.array([1, "a", None] * 8, dtype=object)),
        ("bool[64]", lambda: np.ones(64, dtype=bool)),
        ("int8[64]", lambda: np.arange(64, dtype=np.int8)),
        ("uint64[64] max", lambda: np.full(64, 2**64 - 1, dtype=np.uint64)),
        ("int64[64] min", lambda: np.full(64, -(2**63), dtype=np.int64)),
        ("float32[64]", lambda: np.sin(np.arange(64, dtype=np.float32))),
        ("datetime64[64]", lambda: np.arange(64).astype("datetime64[s]")),
        ("str[8]", lambda: np.array(["a"] * 8)),
        ("float64[256][::3]", lambda: np.sin(np.arange(256.0))[::3]),
        ("float64[256][::-1]", lambda: np.sin(np.arange(256.0))[::-1]),
        ("float64[16,16]", lambda: np.ones((16, 16))),
        ("float64[16,16] fortran", lambda: np.asfortranarray(np.arange(256.0).reshape(16, 16))),
        ("float64[1,0]", lambda: np.ones((1, 0))),
        ("float64[0-d]", lambda: np.array(3.0)),
        ("float64[64] nan", lambda: np.full(64, nan)),
        ("float64[64] inf", lambda: np.r_[np.full(32, inf), np.full(32, -inf)]),
        ("float64[64] 1e308", lambda: np.full(64, 1e308)),
        ("float64[64] zeros", lambda: np.zeros(64)),
        ("float64[64] read-only", _read_only),
        ("[1.0]*64", lambda: [1.0] * 64),
        # objects whose conversions raise
        ("RaisesOnFloat()", RaisesOnFloat),
        ("RaisesOnIndex()", RaisesOnIndex),
        ("RaisesOnStr()", RaisesOnStr),
        ("RaisesOnLen()", RaisesOnLen),
        ("RaisesOnEq()", RaisesOnEq),
        ("RaisesOnArray()", RaisesOnArray),
        ("RaisesOnGetattr()", RaisesOnGetattr),
        ("RaisesEverywhere()", RaisesEverywhere),
        ("FloatRaisingFloat(1.5)", lambda: FloatRaisingFloat(1.5)),
        ("IntRaisingIndex(7)", lambda: IntRaisingIndex(7)),
        ("StrRaisingEncode('abc')", lambda: StrRaisingEncode("abc")),
    ]
    return kinds


# --------------------------------------------------------------------------
# Valid values: what a caller who read the documentation would pass. The
# signature's default wins; then a per-target value; then one by name.


class FakeEvent:
    """What a Tk or matplotlib event handler reads from its event."""

    def __init__(self, widget=None):
        self.x = self.y = 10
        self.x_root = self.y_root = 10
        self.xdata = self.ydata = 0.5
        self.button = self.num = 1
        self.delta = 120
        self.keysym = self.char = "a"
        self.widget = widget
        self.inaxes = None
        self.width = self.height = 100

    def __repr__(self):
        return "<event x=10 y=10>"


class Context:
    """What a child shares between its calls: the Tk root, scratch files,
    the modules, the instances methods are called on."""

    def __init__(self, modules, scratch):
        import numpy as np

        self.np = np
        self.modules = modules
        self.scratch = scratch
        self.root = None
        self.pool = {}  # class target name -> (instance, label)
        self.watch = {}  # instance label -> methods that worked, hostile calls since
        self.serial = 0
        self.wav = str(Path(scratch) / "tone.wav")
        try:
            from scipy.io import wavfile

            wavfile.write(self.wav, 8000, (np.sin(np.arange(800) * 0.3) * 2000).astype(np.int16))
        except Exception:
            pass

    def tk(self):
        if self.root is None:
            import tkinter as tk

            self.root = tk.Tk()
            self.root.withdraw()
            self.root.geometry("1000x700+0+0")
        return self.root

    def qt(self):
        """A window for Qt controls, with the offscreen application Qt needs
        before any widget (made on first use, so Tk-only runs never load Qt)."""
        if getattr(self, "qt_win", None) is None:
            import os

            os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
            from PyQt5.QtWidgets import QApplication, QWidget

            self.qt_app = QApplication.instance() or QApplication([])
            self.qt_win = QWidget()
            self.qt_win.resize(1000, 700)
        return self.qt_win

    def parser_root(self):
        """The root element of a project document, for writeitem."""
        parser = self.modules["zuvoCodeGenerator"].ZUVOParser()
        parser.newXML()
        return parser.root

    def signal(self, n=256):
        return self.np.sin(self.np.arange(float(n)) * 0.3)

    def module(self, name):
        return self.modules[name]


def _v(label, make):
    return (label, make)


def _sig(n=256):
    return _v(f"float64[{n}] sine", lambda c: c.signal(n))


COLOUR = _v("'#336699'", lambda c: "#336699")
CALLBACK = _v("<callback>", lambda c: (lambda *a, **k: None))
EVENT = _v("<event>", lambda c: FakeEvent())

BY_NAME = {
    "win": _v("<Tk root>", lambda c: c.tk()),
    "widget": _v("<tk.Button>", lambda c: __import__("tkinter").Button(c.tk(), text="b")),
    "ax": _v("<tk.Canvas>", lambda c: __import__("tkinter").Canvas(c.tk(), width=100, height=100)),
    "fig": _v("<Figure 2x2in>", lambda c: __import__("matplotlib.figure").figure.Figure(figsize=(2, 2))),
    "event": EVENT,
    "event1": EVENT,
    "fun": CALLBACK,
    "cb": COLOUR,
    "cf": COLOUR,
    "C1": _v("'#000000'", lambda c: "#000000"),
    "C2": _v("'#ffffff'", lambda c: "#ffffff"),
    "bg1": COLOUR,
    "fg1": COLOUR,
    "c": _v("'#ff0000'", lambda c: "#ff0000"),
    "cc": _v("'cool'", lambda c: "cool"),
    "C": _v("'cool'", lambda c: "cool"),
    "rgb": COLOUR,
    "r": _v("10", lambda c: 10),
    "g": _v("20", lambda c: 20),
    "b": _v("30", lambda c: 30),
    "x0": _v("10", lambda c: 10),
    "y0": _v("10", lambda c: 10),
    "w": _v("120", lambda c: 120),
    "h": _v("40", lambda c: 40),
    "rx": _v("1", lambda c: 1),
    "ry": _v("1", lambda c: 1),
    "R": _v("3", lambda c: 3),
    "st": _v("0", lambda c: 0),
    "Fs": _v("1000", lambda c: 1000),
    "fs": _v("1000", lambda c: 1000),
    "N": _v("256", lambda c: 256),
    "M": _v("8", lambda c: 8),
    "n": _v("2", lambda c: 2),
    "k": _v("1", lambda c: 1),
    "L": _v("2", lambda c: 2),
    "nfft": _v("64", lambda c: 64),
    "overlap": _v("16", lambda c: 16),
    "msec": _v("50", lambda c: 50),
    "x": _sig(),
    "y": _sig(),
    "x1": _sig(),
    "y1": _sig(),
    "data": _sig(),
    "t": _v("float64[256] time", lambda c: c.np.arange(256) / 1000.0),
    "a": _sig(128),
    "d": _sig(128),
    "d1": _sig(128),
    "s1": _sig(128),
    "dx": _v("0.001", lambda c: 0.001),
    "dt": _v("0.001", lambda c: 0.001),
    "f": _v("50", lambda c: 50),
    "F": _v("50", lambda c: 50),
    "F1": _v("10", lambda c: 10),
    "F2": _v("200", lambda c: 200),
    "f1": _v("10", lambda c: 10),
    "f2": _v("200", lambda c: 200),
    "v1": _v("10", lambda c: 10),
    "v2": _v("200", lambda c: 200),
    "A": _v("1", lambda c: 1),
    "P": _v("0", lambda c: 0),
    "duty": _v("0.5", lambda c: 0.5),
    "mt": _v("0", lambda c: 0),
    "mtype": _v("0", lambda c: 0),
    "mAmp": _v("1", lambda c: 1),
    "mFre": _v("50", lambda c: 50),
    "mPha": _v("0", lambda c: 0),
    "winT": _v("0", lambda c: 0),
    "firM": _v("21", lambda c: 21),
    "firWin": _v("'hamming'", lambda c: "hamming"),
    "iirMT": _v("0", lambda c: 0),
    "iirP": _v("4", lambda c: 4),
    "iirrp": _v("1", lambda c: 1),
    "iirrs": _v("40", lambda c: 40),
    "ylow": _v("0", lambda c: 0),
    "yhigh": _v("0", lambda c: 0),
    "tt1": _v("0", lambda c: 0),
    "tt2": _v("1", lambda c: 1),
    "xx1": _v("-1", lambda c: -1),
    "xx2": _v("1", lambda c: 1),
    "v": _v("1", lambda c: 1),
    "txt": _v("'1.5'", lambda c: "1.5"),
    "s": _v("'1.5'", lambda c: "1.5"),
    "b64": _v("b'YWJj'", lambda c: b"YWJj"),
    "b85": _v("b'VPRom'", lambda c: b"VPRom"),
    "text": _v("'tip'", lambda c: "tip"),
    "name": _v("<scratch>/tone.wav", lambda c: c.wav),
    "path": _v("<scratch folder>", lambda c: c.scratch),
    "pPython": _v("<scratch folder>", lambda c: c.scratch),
    "winDir": _v("<scratch folder>", lambda c: c.scratch),
}

# Values that only one target takes in this form.
BY_TARGET = {
    "zuvoDSP.recLWT": {"wt": _v("decLWT(0, sine, 2)", lambda c: c.module("zuvoDSP").decLWT(0, c.signal(), 2))},
    "zuvoDSP.ILWTPacket": {"wt": _v("LWTPacket(0, sine, 2)", lambda c: c.module("zuvoDSP").LWTPacket(0, c.signal(), 2))},
    "zuvoDSP.ILWT": {"k": _v("0", lambda c: 0)},
    "zuvoDSP.ILT53": {"c": _sig(128)},
    "zuvoDSP.plotWaterfall": {
        "f": _v("float64[10]", lambda c: c.np.arange(10.0)),
        "t": _v("float64[4]", lambda c: c.np.arange(4.0)),
        "Amp": _v("float64[10,4]", lambda c: c.np.ones((10, 4))),
    },
    "zuvoDSP.tfEstimate": {"nfft": _v("64", lambda c: 64)},
    "zuvoDSP.integral": {"st": _v("1", lambda c: 1)},
    "zuvoDSP.tyicalScript": {"k": _v("1", lambda c: 1)},
    "zuvoDSP.ZuFilter.setValue2DX": {"dt": _v("0.001", lambda c: 0.001)},
    "zuvoControlls.ZuResize": {"w": _v("1000", lambda c: 1000), "h": _v("700", lambda c: 700)},
    "zuvoControlls.ZuResize.resize": {"w": _v("1000", lambda c: 1000), "h": _v("700", lambda c: 700)},
    "zuvoControlls.ZuResize.addZuWidget": {
        "ax": _v("<ZuLabel>", lambda c: c.module("zuvoControlls").ZuLabel(c.tk(), 10, 10, 60, 20))
    },
    "zuvoControlls.ZuIcon": {"filename": _v("<zuvo>/imgs/a1.png", lambda c: str(PACKAGE / "imgs" / "a1.png"))},
    "zuvoControlls.ZuText.setValueString": {"data": _v("'hello'", lambda c: "hello")},
    "zuvoControlls.ZuwaterFall.setValue3D": {
        "tt": _v("float64[4]", lambda c: c.np.arange(4.0)),
        "ff": _v("float64[10]", lambda c: c.np.arange(10.0)),
        "Z": _v("float64[10,4]", lambda c: c.np.arange(40.0).reshape(10, 4)),
    },
    "zuvoControlls.ZuwaterFall.addFrame": {
        "M": _v("4", lambda c: 4),
        "ff": _v("float64[10]", lambda c: c.np.arange(10.0)),
        "Amp": _v("float64[10]", lambda c: c.np.arange(10.0)),
    },
    "zuvoControlls.ZuColormesh.setValue3D": {
        "tt": _v("float64[4]", lambda c: c.np.arange(4.0)),
        "ff": _v("float64[10]", lambda c: c.np.arange(10.0)),
        "Z": _v("float64[10,4]", lambda c: c.np.arange(40.0).reshape(10, 4)),
    },
    "zuvoControlls.insertButton": {"data": _v("'Go'", lambda c: "Go")},
    "zuvoControlls.ZuColorBar.getColorMap": {"N": _v("16", lambda c: 16)},
    "zuvoControlls.floatCut": {"x": _v("3.14159", lambda c: 3.14159)},
    "zuvoControlls.isNumber": {"txt": _v("'1.5'", lambda c: "1.5")},
}

# The Qt spectral displays take the same spectra as their Tk twins.
for _name in ("ZuwaterFall.setValue3D", "ZuwaterFall.addFrame", "ZuColormesh.setValue3D"):
    BY_TARGET[f"zuvoQTControlls.{_name}"] = BY_TARGET[f"zuvoControlls.{_name}"]


def _design(c):
    """A designer's model: 500 slots, controls A1 and B1 placed."""
    if not hasattr(c, "design"):
        names = [""] * 500
        names[1], names[2] = "A1", "B1"
        c.design = {"names": names, "x0": [10] * 500, "y0": [20] * 500, "w": [50] * 500, "h": [30] * 500}
    return c.design


def _design_value(key):
    return _v(f"<design {key}>", lambda c: list(_design(c)[key]))


_CANVAS = _v("<tk.Canvas>", lambda c: __import__("tkinter").Canvas(c.tk(), width=100, height=100))
_PROBES = {"win": _CANVAS, "n1": _v("'A1'", lambda c: "A1"), "n2": _v("'B1'", lambda c: "B1"),
           "controlNameGroup": _design_value("names"), "controlX0Group": _design_value("x0"),
           "controlY0Group": _design_value("y0"), "controlWGroup": _design_value("w"),
           "controlHGroup": _design_value("h"), "probeLineN": _v("2", lambda c: 2),
           "probLine1": _v("[0, 0]", lambda c: [0, 0]), "probLineS1": _v("['A1', 'B1']", lambda c: ["A1", "B1"]),
           "probLineS2": _v("['B1', 'B1']", lambda c: ["B1", "B1"]), "probLineType": _v("[1, 4]", lambda c: [1, 4]),
           "controlGroup": _v("[1, 1, 1, 0, ...]", lambda c: [1, 1, 1] + [0] * 497), "N": _v("2", lambda c: 2),
           "probLine": _v("[0, 0]", lambda c: [0, 0])}
_PROJECT = _v("<scratch>/project.zuvo", lambda c: str(Path(c.scratch) / "project.zuvo"))
BY_TARGET.update({
    "zuvoCodeGenerator.getControlList": _PROBES,
    "zuvoCodeGenerator.delAllProbe": _PROBES,
    "zuvoCodeGenerator.drawProbeX": _PROBES,
    "zuvoCodeGenerator.redrawAllProbeX": _PROBES,
    "zuvoCodeGenerator.ZUVOParser.saveXML": {"name": _PROJECT},
    "zuvoCodeGenerator.ZUVOParser.openXML": {"name": _PROJECT},
    "zuvoCodeGenerator.ZUVOParser.readBlock": {"k": _v("1", lambda c: 1)},
    "zuvoCodeGenerator.ZUVOParser.writeBlock": {"name": _v("'Block'", lambda c: "Block"),
                                                "p1": _v("'1'", lambda c: "1"), "data": _v("'text'", lambda c: "text")},
    "zuvoCodeGenerator.ZUVOParser.writeitem": {"item": _v("<parser root>", lambda c: c.parser_root()),
                                               "itemName": _v("'p1'", lambda c: "p1"), "p": _v("'1'", lambda c: "1")},
    "zuvoCodeGenerator.setMenu0": {"s1": _v("'GKnob3'", lambda c: "GKnob3")},
    "zuvoCodeGenerator.setMenu1": {"s1": _v("'GKnob3'", lambda c: "GKnob3")},
    "zuvoCodeGenerator.setLineType": {"s": _v("'setValueSingle'", lambda c: "setValueSingle")},
    "zuvoCodeGenerator.lineType1": {"s": _v("'setValueSingle'", lambda c: "setValueSingle")},
    "zuvoCodeGenerator.getInitControlPar": {"controlType": _v("30", lambda c: 30)},
    "zuvoCodeGenerator.typeToName": {"controlType": _v("30", lambda c: 30)},
    "zuvoCodeGenerator.nameToType": {"ss": _v("'Knob'", lambda c: "Knob")},
})

ONE = _v("1", lambda c: 1)

# The parent of every Qt control is a Qt widget.
QT_PARENT = _v("<QWidget>", lambda c: c.qt())


def valid_value(target, name, param):
    per = BY_TARGET.get(target.name, {})
    if name in per:
        return per[name]
    if name in ("win", "parent") and target.module == "zuvoQTControlls":
        return QT_PARENT
    if param.default is not param.empty:
        d = param.default
        return _v(_label(d), lambda c, d=d: d)
    return BY_NAME.get(name, ONE)


def _label(v):
    if isinstance(v, str):
        return ascii(v)
    if isinstance(v, (int, float, bool)) or v is None:
        return repr(v)
    return f"<{type(v).__name__}>"


# --------------------------------------------------------------------------
# Discovery: what a module defines itself (not what it imported).


class Target:
    def __init__(self, module, name, obj, cls=None, method=None):
        import inspect

        self.module = module
        self.obj = obj
        self.cls = cls  # the class target for a method
        self.method = method
        self.name = f"{module}.{name}" if method is None else f"{module}.{cls.__name__}.{method}"
        self.is_class = isinstance(obj, type) and method is None
        try:
            sig = inspect.signature(obj)
            self.params = [p for p in sig.parameters.values() if p.kind in (p.POSITIONAL_ONLY, p.POSITIONAL_OR_KEYWORD, p.KEYWORD_ONLY)]
        except (TypeError, ValueError):
            self.params = []


def present_modules():
    """Names of the extension modules built into the package folder."""
    names = set()
    for f in PACKAGE.iterdir():
        if f.suffix in (".so", ".pyd") and not f.name.startswith("_"):
            names.add(f.name.split(".")[0])
    return sorted(names)


def discover(modules):
    targets = []
    for mname, mod in modules.items():
        for name in sorted(dir(mod)):
            if name.startswith("_"):
                continue
            obj = getattr(mod, name)
            if not callable(obj) or getattr(obj, "__module__", None) != mod.__name__:
                continue
            t = Target(mname, name, obj)
            targets.append(t)
            if t.is_class:
                for mn, m in obj.__dict__.items():
                    if not mn.startswith("_") and callable(m):
                        targets.append(Target(mname, name, m, cls=obj, method=mn))
    return targets


# --------------------------------------------------------------------------
# The child: makes the calls of one batch and reports each on its pipe.


class Child:
    def __init__(self, spec, fd):
        self.spec = spec
        self.fd = fd
        self.limit = self.start_size = 0
        self.ran_out = False  # or otherwise left unfit for further calls
        self.owned_files = set()
        self.file_names = {}

    def send(self, **rec):
        line = json.dumps(rec, ensure_ascii=True) + "\n"
        os.write(self.fd, line.encode())

    # --- side effects and hooks -------------------------------------------
    def fence(self, modules):
        """Makes the calls harmless to the machine. Runs after the imports:
        libraries look for their shared objects through subprocess then."""
        import importlib

        def blocked(what):
            def refuse(*a, **k):
                self.send(t="blocked", d=what)
                raise ProbeError(f"the fuzz run does not allow {what}")

            return refuse

        replaced = {}
        for modname, names in SIDE_EFFECTS:
            try:
                m = importlib.import_module(modname)
            except Exception:
                continue
            for n in names:
                if hasattr(m, n):
                    original, stand_in = getattr(m, n), blocked(f"{modname}.{n}")
                    replaced[id(original)] = (original, stand_in)
                    setattr(m, n, stand_in)
        # A module that copied a name in at import (`from subprocess import
        # *`) holds the original: replace it there too.
        for mod in modules.values():
            for n, v in list(vars(mod).items()):
                if id(v) in replaced and replaced[id(v)][0] is v:
                    setattr(mod, n, replaced[id(v)][1])
        import tkinter

        tkinter.Misc.mainloop = lambda *a, **k: None
        tkinter.Misc.wait_window = lambda *a, **k: None
        tkinter.Misc.wait_variable = lambda *a, **k: None
        tkinter.Misc.grab_set = lambda *a, **k: None
        for dialog in ("simpledialog", "filedialog", "messagebox", "colorchooser"):
            try:
                m = importlib.import_module(f"tkinter.{dialog}")
            except Exception:
                continue
            for n in dir(m):
                if n.startswith("ask") or n.startswith("show"):
                    setattr(m, n, lambda *a, **k: None)
        import matplotlib.pyplot as plt

        plt.show = lambda *a, **k: None
        plt.pause = lambda *a, **k: None
        import builtins

        builtins.input = blocked("input()")

        import threading

        def thread_hook(args):
            self.extra("thread", args.exc_type, args.exc_value)

        threading.excepthook = thread_hook

        def unraisable(u):
            self.extra("unraisable", type(u.exc_value), u.exc_value)

        sys.unraisablehook = unraisable

    def extra(self, where, etype, value):
        name = _type_name(etype)
        self.send(t="extra", w=where, x=name, m=_message(value))

    # --- the run -------------------------------------------------------------
    def run(self):
        import warnings

        import faulthandler

        faulthandler.enable()
        warnings.simplefilter("ignore")
        import matplotlib

        matplotlib.use("Agg")
        import importlib

        modules = {}
        for name in self.spec["modules"]:
            try:
                modules[name] = importlib.import_module(f"zuvo.{name}")
            except Exception as e:
                self.send(t="fatal", m=f"import zuvo.{name}: {_type_name(type(e))}: {_message(e)}")
                return 2
        self.fence(modules)
        targets = [t for t in discover(modules) if t.name not in SKIP and (t.cls is None or _class_name(t) not in SKIP)]
        if self.spec.get("list"):
            for t in targets:
                self.send(t="target", d=t.name, p=[p.name for p in t.params])
            self.send(t="bye", n=0)
            return 0
        if not targets:
            self.send(t="fatal", m="no module to call")
            return 2
        self.limit_memory()
        ctx = Context(modules, self.spec["scratch"])
        try:
            root = ctx.tk()
        except Exception as e:
            self.send(t="fatal", m=f"no Tk root ({_message(e)}): run under xvfb-run where there is no display")
            return 2
        root.report_callback_exception = lambda et, ev, tb: self.extra("tk", et, ev)
        kinds = hostile_kinds()
        import threading

        self.baseline_threads = threading.active_count()
        # Files open before the first call (the pipe, the X connection,
        # the standard streams) belong to the process, not to any call.
        self.owned_files = self.open_files()
        self.name_files()
        seed, batch = self.spec["seed"], self.spec["batch"]
        deadline = self.spec["deadline"]
        made = 0
        start, count = self.spec["start"], self.spec["count"]
        for i in range(start, start + count):
            if deadline and time.time() > deadline:
                break
            rng = random.Random(f"{seed}/{batch}/{i}")
            target = targets[rng.randrange(len(targets))]
            self.one_call(ctx, target, rng, kinds, i)
            made += 1
            self.stop_workers(ctx, i)
            if i % 25 == 24:
                self.housekeeping(ctx, i, destroy=(i % 100 == 99))
            # A failed allocation can leave a library broken for every later
            # call (FreeType's font streams), and memory filled by one call
            # makes the next fail where it would not: the batch goes on in a
            # fresh process.
            if self.ran_out or self.memory_used() > 0.6:
                self.send(t="renew", i=i)
                return 3
        self.stop_workers(ctx, start + count)
        self.send(t="bye", n=made)
        return 0

    def memory_used(self):
        """The share of the memory limit taken."""
        if not self.limit:
            return 0.0
        try:
            with open("/proc/self/status") as f:
                size = next(int(line.split()[1]) for line in f if line.startswith("VmSize:")) * 1024
        except (OSError, StopIteration):
            return 0.0
        return (size - self.start_size) / (self.limit - self.start_size)

    def limit_memory(self):
        """A size no array can hold fails at once with MemoryError instead of
        filling the machine's memory."""
        mb = self.spec.get("mem_mb") or 0
        if mb <= 0:
            return
        try:
            import resource

            with open("/proc/self/status") as f:
                size = next(int(line.split()[1]) for line in f if line.startswith("VmSize:")) * 1024
            limit = size + mb * 1024 * 1024
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
            self.start_size, self.limit = size, limit
        except Exception:
            pass

    def act(self, i, desc, fn, call="call"):
        """Announces an action, runs it, reports how it ended. `call` says
        what it is: a fuzzed call, the set-up of an instance, or a step of
        the child's own (stopping workers, Tk events, clean-up)."""
        self.send(t="go", i=i, d=desc[:2000], c=call)
        began = time.perf_counter()
        try:
            result = fn()
            # A function that returns a value with an exception still set
            # makes the next C call fail: let that be this call's error.
            elapsed = time.perf_counter() - began
        except BaseException as e:  # SystemExit from a called function too
            if isinstance(e, KeyboardInterrupt):
                raise
            message = _message(e)
            if isinstance(e, SystemError) and "perf_counter" in message:
                cause = e.__cause__ or e.__context__
                message = "returned a result with an exception set: " + (
                    f"{_type_name(type(cause))}: {_message(cause)}" if cause else "?")
            self.send(t="end", i=i, x=_type_name(type(e)), m=message, c=call, s=time.perf_counter() - began)
            if isinstance(e, MemoryError):
                self.ran_out = True
            self.check_files(i, desc, call)
            return False, e
        self.send(t="end", i=i, x=None, c=call, s=elapsed)
        self.check_files(i, desc, call)
        return True, result

    def name_files(self):
        for f in self.owned_files:
            if f not in self.file_names:
                try:
                    self.file_names[f] = os.path.basename(os.readlink(f"/proc/self/fd/{f}"))
                except OSError:
                    pass

    @staticmethod
    def open_files():
        """The open file descriptors, less the one the listing itself used."""
        found = set()
        for f in os.listdir("/proc/self/fd"):
            try:
                os.fstat(int(f))
            except OSError:
                continue
            found.add(f)
        return found

    def check_files(self, i, desc, call):
        """A call that closes a file it did not open (a number taken as a
        file descriptor) breaks whoever owns it, later and elsewhere: the
        report pipe, the X connection, a font being read. The batch goes on
        in a fresh process after it."""
        if call == "step" or not self.owned_files:
            return
        gone = self.owned_files - self.open_files()
        if gone:
            self.owned_files -= gone
            what = [f"{f} ({self.file_names.get(f, '?')})" for f in sorted(gone, key=int)]
            self.send(t="closed", i=i, d=desc[:2000], f=what)
            self.ran_out = True

    def instance(self, ctx, target, i):
        """The instance a method is called on: made once with valid values
        and kept (so a stored value meets later calls) until the next
        clean-up."""
        cls_name = _class_name(target)
        if cls_name in ctx.pool:
            return ctx.pool[cls_name]
        ctor = Target(target.module, target.cls.__name__, target.cls)
        per = BY_TARGET.get(ctor.name, {})
        args = [valid_value(ctor, p.name, p) for p in ctor.params if p.default is p.empty]
        kwargs = {p.name: per[p.name] for p in ctor.params if p.default is not p.empty and p.name in per}
        values = [make(ctx) for _, make in args]
        kwvalues = {k: make(ctx) for k, (_, make) in kwargs.items()}
        ctx.serial += 1
        label = f"<{target.cls.__name__}#{ctx.serial}>"
        shown = [lbl for lbl, _ in args] + [f"{k}={lbl}" for k, (lbl, _) in kwargs.items()]
        desc = f"{label} = {ctor.name}({', '.join(shown)})"
        ok, inst = self.act(i, desc, lambda: target.cls(*values, **kwvalues), call="setup")
        if not ok:
            return None
        ctx.pool[cls_name] = (inst, label)
        return ctx.pool[cls_name]

    def one_call(self, ctx, target, rng, kinds, i):
        params = list(target.params)
        fixed = []
        if target.method is not None:
            got = self.instance(ctx, target, i)
            if got is None:
                return
            inst, ilabel = got
            self_param = params.pop(0) if params and params[0].name == "self" else None
            fixed = [(ilabel, inst)]
        else:
            self_param = None
        all_params = ([self_param] if self_param is not None else []) + params
        n = len(all_params)
        mode = rng.random()
        hostile = {}
        if n and mode < 0.62:  # one hostile argument
            j = rng.randrange(n)
            hostile[j] = kinds[rng.randrange(len(kinds))]
        elif n and mode < 0.80:  # random mix
            for j in range(n):
                if rng.random() < 0.5:
                    hostile[j] = kinds[rng.randrange(len(kinds))]
        elif n and mode < 0.84:  # every argument hostile
            for j in range(n):
                hostile[j] = kinds[rng.randrange(len(kinds))]
        # else: all valid (state changes that later calls meet)
        # The self argument is hostile only now and then: most calls should
        # reach the method's body.
        if self_param is not None and 0 in hostile and rng.random() < 0.85:
            del hostile[0]
        # Pass every parameter up to the last one that is hostile or has no
        # default, and now and then one more.
        last = -1
        for j, p in enumerate(all_params):
            if j in hostile or p.default is p.empty:
                last = j
        if last < n - 1 and rng.random() < 0.3:
            last = rng.randrange(last + 1, n)
        labels, values, names = [], [], []
        for j in range(last + 1):
            p = all_params[j]
            if j == 0 and self_param is not None and j not in hostile:
                labels.append(fixed[0][0])
                values.append(fixed[0][1])
            else:
                label, make = hostile[j] if j in hostile else valid_value(target, p.name, p)
                try:
                    value = make() if j in hostile else make(ctx)
                except Exception as e:
                    label, value = f"<{label}: {_type_name(type(e))}>", None
                labels.append(label)
                values.append(value)
            names.append(p.name)
        # The shape of the call: positional, by keyword from some point, or
        # wrong (one argument missing, one too many, an unknown keyword).
        shape = rng.random()
        kw_from = len(values)
        if shape < 0.25:
            kw_from = rng.randrange(len(values) + 1)
        if self_param is not None:
            kw_from = max(kw_from, 1)
        extra_pos, extra_kw = [], {}
        if shape > 0.97 and values:
            k = rng.randrange(len(values))
            del labels[k], values[k], names[k]
            kw_from = min(kw_from, len(values))
        elif shape > 0.95:
            extra_pos = [("0", 0)]
        elif shape > 0.93:
            extra_kw = {"zzz": ("1", 1)}
        pos = values[:kw_from] + [v for _, v in extra_pos]
        kw = dict(zip(names[kw_from:], values[kw_from:]))
        kw.update({k: v for k, (_, v) in extra_kw.items()})
        parts = labels[:kw_from] + [lbl for lbl, _ in extra_pos]
        parts += [f"{nm}={lbl}" for nm, lbl in zip(names[kw_from:], labels[kw_from:])]
        parts += [f"{k}={lbl}" for k, (lbl, _) in extra_kw.items()]
        desc = f"{target.name}({', '.join(parts)})"
        fn = target.obj
        ok, result = self.act(i, desc, lambda: fn(*pos, **kw))
        if target.method is not None and 0 not in hostile:
            self.watch_instance(ctx, target, fixed[0][0], desc, ok, result,
                                valid=not hostile and not extra_pos and not extra_kw and shape <= 0.97)
        # A constructor that took a hostile value keeps it: later method
        # calls meet what it stored.
        if ok and target.is_class and hostile and rng.random() < 0.3:
            ctx.serial += 1
            label = f"<{target.obj.__name__}#{ctx.serial}>"
            ctx.pool[target.name] = (result, label)
            ctx.watch.pop(label, None)
            self.send(t="made", d=f"{label} = {desc}")
        del result

    def watch_instance(self, ctx, target, label, desc, ok, result, valid):
        """A method that once worked with valid values and fails with them
        after hostile calls on the same instance: one of those calls stored
        what the next one cannot use."""
        seen = ctx.watch.setdefault(label, {"ok": set(), "hostile": []})
        if not valid:
            seen["hostile"].append(f"{desc} -> {'returned' if ok else _type_name(type(result))}")
            del seen["hostile"][:-6]
        elif ok:
            seen["ok"].add(target.method)
        elif target.method in seen["ok"] and seen["hostile"]:
            self.send(t="broken", d=desc, x=_type_name(type(result)), m=_message(result), h=seen["hostile"])
            seen["ok"].discard(target.method)

    def stop_workers(self, ctx, i):
        """No worker outlives the call that started it: its owner is stopped
        through its own stop path, and any worker left is told to end."""
        import threading

        if threading.active_count() <= self.baseline_threads:
            return
        for inst, label in list(ctx.pool.values()):
            try:
                running = getattr(inst, "st", 0) == 1 and getattr(inst, "Rec", None) is not None
            except Exception:
                running = False
            if running:
                self.act(i, f"stop {label}: setValueSingle(1)", lambda inst=inst: inst.setValueSingle(1), call="step")
        for th in threading.enumerate():
            if type(th).__name__ == "timeIntervalThread":
                try:
                    th.st = 1
                except Exception:
                    pass

    def housekeeping(self, ctx, i, destroy):
        import gc

        # Files that stayed open across calls (a font being read, the X
        # connection) are the process's from now on.
        self.owned_files |= self.open_files()
        self.name_files()

        root = ctx.root
        self.act(i, f"Tk event processing after call {i}", root.update, call="step")
        if destroy:

            def clean():
                ctx.pool.clear()
                ctx.watch.clear()
                for w in root.winfo_children():
                    w.destroy()
                import matplotlib.pyplot as plt

                plt.close("all")
                gc.collect()

            self.act(i, f"destroying widgets and instances after call {i}", clean, call="step")


def select_one(fd, timeout=1.0):
    import select

    select.select([fd], [], [], timeout)


def _class_name(target):
    return f"{target.module}.{target.cls.__name__}"


def _type_name(t):
    mod = getattr(t, "__module__", "builtins")
    name = getattr(t, "__qualname__", str(t))
    return name if mod in ("builtins", "__main__") else f"{mod}.{name}"


def _message(e):
    try:
        text = str(e)
    except BaseException:
        text = "<message could not be made>"
    text = text.encode("utf-8", "backslashreplace").decode("utf-8")
    return text if len(text) <= 400 else text[:400] + "..."


def child_main(spec_text):
    spec = json.loads(spec_text)
    fd = int(os.environ["ZUVO_FUZZ_FD"])
    # The called code prints (the logo, diagnostics): keep that out of the
    # pipe and the report.
    devnull = os.open(os.devnull, os.O_WRONLY)
    os.dup2(devnull, 1)
    sys.stdout = open(os.devnull, "w")
    os.chdir(spec["scratch"])
    code = Child(spec, fd).run()
    sys.stderr.flush()
    # Workers still asleep must not hold the process open.
    os._exit(code)


# --------------------------------------------------------------------------
# The parent: runs the batches, watches for deaths and hangs, reports.


class Batch:
    def __init__(self, number, start, count):
        self.number, self.start, self.count = number, start, count
        self.restarts = 0


class Running:
    def __init__(self, batch, start, proc, fd, errpath):
        self.batch, self.start, self.proc, self.fd, self.errpath = batch, start, proc, fd, errpath
        self.buf = b""
        self.current = None  # the action announced and not ended: (i, desc, is_call)
        self.since = time.monotonic()
        self.last_call = None
        self.instances = {}  # label -> how it was made
        self.history = {}  # label -> the last calls on it, with their outcomes
        self.made = 0
        self.bye = False
        self.eof = False
        self.killed = False  # by the parent, for a hang
        self.hung_at = None
        self.renew = None  # the call after which the child asked for a fresh process
        self.current_label = None


class Report:
    def __init__(self):
        self.calls = 0
        self.outcomes = collections.Counter()
        self.crashes = {}  # (target, signal) -> [first record, count]
        self.hangs = {}
        self.internal = {}
        self.blocked = collections.Counter()
        self.extras = collections.Counter()
        self.time = collections.Counter()  # seconds spent per target
        self.slowest = {}  # target -> (seconds, its slowest call)
        self.broken = {}  # (method, error) -> a valid call that failed after hostile ones
        self.setups = collections.Counter()  # how making the instances for method calls went
        self.failed_setups = {}  # class -> first failure
        self.examples = collections.defaultdict(dict)  # exception type -> target -> first call
        self.fatal = []
        self.unmade = 0
        self.renewals = 0


def _target_of(desc):
    m = re.match(r"(?:<[^>]*> = )?([\w.]+)\(", desc or "")
    return m.group(1) if m else (desc or "?")


def _shape(message):
    """A message with its numbers and quoted values blurred, so one fault
    reported for many values is listed once."""
    m = re.sub(r"0x[0-9a-f]+", "0x?", message or "")
    m = re.sub(r"got .*", "got ...", m)
    return re.sub(r"\d+", "#", m)[:200]


class Parent:
    def __init__(self, args):
        self.args = args
        self.report = Report()
        self.scratch = tempfile.mkdtemp(prefix="zuvo-fuzz-")
        self.deadline = time.time() + args.seconds if args.seconds else 0
        self.log = open(args.log, "w") if args.log else None

    def env(self, fd):
        env = dict(os.environ)
        env["ZUVO_FUZZ_FD"] = str(fd)
        env["PYTHONPATH"] = str(ROOT) + (os.pathsep + env["PYTHONPATH"] if env.get("PYTHONPATH") else "")
        env.setdefault("MPLBACKEND", "Agg")
        for var in ("OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS", "MKL_NUM_THREADS"):
            env[var] = "1"
        env["PYTHONFAULTHANDLER"] = "1"
        env["PYTHONDONTWRITEBYTECODE"] = "1"
        return env

    def launch(self, batch, start, count, listing=False):
        r, w = os.pipe()
        os.set_blocking(r, False)
        spec = {
            "seed": self.args.seed,
            "batch": batch.number,
            "start": start,
            "count": count,
            "deadline": self.deadline,
            "modules": self.modules,
            "scratch": self.scratch,
            "mem_mb": self.args.mem_mb,
            "list": listing,
        }
        # Each child its own folder: no child reads a file another writes.
        own = os.path.join(self.scratch, f"{batch.number}-{start}")
        os.makedirs(own, exist_ok=True)
        spec["scratch"] = own
        errpath = os.path.join(self.scratch, f"stderr-{batch.number}-{start}.txt")
        with open(errpath, "wb") as err:
            proc = subprocess.Popen(
                [sys.executable, str(Path(__file__).resolve()), "--child", json.dumps(spec)],
                stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL,
                stderr=err,
                pass_fds=(w,),
                env=self.env(w),
                cwd=self.scratch,
                start_new_session=True,
            )
        os.close(w)
        return Running(batch, start, proc, r, errpath)

    def run(self):
        self.modules = self.args.modules or present_modules()
        if not self.modules:
            print("fuzz: no zuvo module is built (run: make build)")
            return 2
        if self.args.list:
            return self.list_targets()
        if self.args.replay:
            b, _, calls = self.args.replay.partition(":")
            first, _, last = calls.partition("-")
            first = int(first)
            batches = [Batch(int(b), first, int(last or first) - first + 1)]
        else:
            size = self.args.batch
            total = self.args.calls
            batches = [Batch(k, 0, min(size, total - k * size)) for k in range(math.ceil(total / size))]
        pending = collections.deque((b, b.start, b.count) for b in batches)
        running = {}
        sel = selectors.DefaultSelector()
        started = time.monotonic()
        last_note = started
        while pending or running:
            while pending and len(running) < self.args.jobs and not self.past_deadline():
                batch, start, count = pending.popleft()
                run = self.launch(batch, start, count)
                running[run.fd] = run
                sel.register(run.fd, selectors.EVENT_READ, run)
            if not running:
                for batch, start, count in pending:
                    self.report.unmade += count
                break
            for key, _ in sel.select(timeout=0.5):
                self.read(key.data)
            now = time.monotonic()
            for fd, run in list(running.items()):
                self.read(run)
                limit = self.args.timeout if run.current or run.made else self.args.startup_timeout
                if run.proc.poll() is None and now - run.since > limit:
                    self.hang(run)
                if run.eof or run.proc.poll() is not None:
                    rc = run.proc.wait()
                    self.read(run)
                    sel.unregister(fd)
                    os.close(fd)
                    del running[fd]
                    more = self.finish(run, rc)
                    if more:
                        pending.appendleft(more)
            if not self.args.quiet and now - last_note > 15:
                last_note = now
                rate = self.report.calls / max(now - started, 1e-9)
                print(f"fuzz: {self.report.calls} calls, {rate:.0f}/s, {len(self.report.crashes)} crashes, "
                      f"{len(self.report.hangs)} hangs, {len(self.report.internal)} internal errors",
                      file=sys.stderr, flush=True)
        self.print_report(time.monotonic() - started)
        shutil.rmtree(self.scratch, ignore_errors=True)
        if self.report.fatal:
            return 2
        return 1 if (self.report.crashes or self.report.hangs or self.report.internal) else 0

    def past_deadline(self):
        return self.deadline and time.time() > self.deadline

    def list_targets(self):
        run = self.launch(Batch(0, 0, 0), 0, 0, listing=True)
        while not run.eof:
            select_one(run.fd)
            self.read(run)
        rc = run.proc.wait()
        os.close(run.fd)
        shutil.rmtree(self.scratch, ignore_errors=True)
        if rc != 0 and not self.report.fatal:
            self.report.fatal.append(f"the listing child ended with status {rc}:\n{self.stderr_tail(run)}")
        shown = 0
        for name in sorted(SKIP):
            print(f"skip  {name}: {SKIP[name]}")
        for t in getattr(run, "targets", []):
            print(f"call  {t[0]}({', '.join(t[1])})")
            shown += 1
        if self.report.fatal:
            print("\n".join(self.report.fatal))
            return 2
        print(f"{shown} targets in {', '.join(self.modules)}")
        return 0

    def read(self, run):
        while True:
            try:
                chunk = os.read(run.fd, 65536)
            except BlockingIOError:
                break
            except OSError:
                chunk = b""
            if not chunk:
                run.eof = True
                break
            run.buf += chunk
        *lines, run.buf = run.buf.split(b"\n")
        for line in lines:
            try:
                rec = json.loads(line) if line else None
            except ValueError:  # a line cut short by the child's death
                rec = None
            if rec:
                self.record(run, rec)

    def record(self, run, rec):
        t = rec["t"]
        rep = self.report
        if self.log:
            self.log.write(f"{run.batch.number} {json.dumps(rec)}\n")
        if t == "go":
            run.current = (rec["i"], rec["d"], rec["c"])
            run.since = time.monotonic()
            if rec["c"] != "step":
                run.last_call = rec["d"]
            m = re.match(r"(<[^>]*>) = ", rec["d"])
            if m:
                run.instances[m.group(1)] = rec["d"]
            run.current_label = self.label_in(rec["d"]) if rec["c"] == "call" else None
        elif t == "end":
            i, desc, kind = run.current or (rec["i"], "?", rec["c"])
            run.current = None
            run.since = time.monotonic()
            outcome = rec["x"] or "returned"
            label = getattr(run, "current_label", None)
            if label:
                past = run.history.setdefault(label, collections.deque(maxlen=8))
                past.append(f"{desc[:300]} -> {outcome}")
                run.current_label = None
            name = _target_of(desc) if kind != "step" else desc.split(" after")[0]
            rep.time[name] += rec.get("s", 0)
            if rec.get("s", 0) > rep.slowest.get(name, (0, ""))[0]:
                rep.slowest[name] = (rec["s"], desc)
            if kind == "call":
                run.made += 1
                rep.calls += 1
                rep.outcomes[outcome] += 1
                if rec["x"]:
                    rep.examples[outcome].setdefault(_target_of(desc), f"{desc}\n          -> {rec.get('m', '')}")
            elif kind == "setup":
                rep.setups[outcome] += 1
                if rec["x"]:
                    rep.failed_setups.setdefault(_target_of(desc), f"{desc}\n          -> {rec['x']}: {rec.get('m', '')}")
            if rec["x"] and is_internal(rec["x"], rec.get("m", "")):
                self.note(rep.internal, (_target_of(desc), rec["x"], _shape(rec.get("m", ""))),
                          {"call": desc, "error": f"{rec['x']}: {rec.get('m', '')}", "where": (run.batch.number, i),
                           "instance": self.instance_of(run, desc)})
        elif t == "extra":
            where = run.current[1] if run.current else run.last_call
            rep.extras[f"{rec['w']}: {rec['x']}"] += 1
            if is_internal(rec["x"], rec.get("m", "")):
                desc = where or "?"
                self.note(rep.internal, (_target_of(desc), rec["x"], _shape(rec.get("m", "")), rec["w"]),
                          {"call": f"{desc}  [raised later, in {rec['w']}]", "error": f"{rec['x']}: {rec.get('m', '')}",
                           "where": (run.batch.number, run.current[0] if run.current else -1),
                           "instance": self.instance_of(run, desc)})
        elif t == "broken":
            self.note(rep.broken, (_target_of(rec["d"]), rec["x"], _shape(rec.get("m", ""))),
                      {"call": rec["d"], "error": f"{rec['x']}: {rec.get('m', '')}", "after": rec["h"],
                       "where": (run.batch.number, run.current[0] if run.current else -1),
                       "instance": self.instance_of(run, rec["d"])})
        elif t == "blocked":
            rep.blocked[f"{rec['d']} by {_target_of(run.last_call)}"] += 1
        elif t == "closed":
            fds = ", ".join(rec["f"])
            self.note(rep.internal, (_target_of(rec["d"]), "closed a file"),
                      {"call": rec["d"], "error": f"closed file descriptor {fds}, which it did not open",
                       "where": (run.batch.number, rec["i"]), "instance": self.instance_of(run, rec["d"])})
        elif t == "made":
            label, _, how = rec["d"].partition(" = ")
            run.instances[label] = rec["d"]
        elif t == "renew":
            run.renew = rec["i"]
        elif t == "bye":
            run.bye = True
        elif t == "fatal":
            rep.fatal.append(rec["m"])
        elif t == "target":
            run.__dict__.setdefault("targets", []).append((rec["d"], rec["p"]))

    @staticmethod
    def label_in(desc):
        m = re.search(r"\((<\w+#\d+[^>]*>)", desc or "")
        return m.group(1) if m else None

    def instance_of(self, run, desc):
        """How the instance a call was made on came to be: its making and
        the calls on it before this one."""
        label = self.label_in(desc)
        if not label:
            return None
        made = run.instances.get(label, label)
        past = list(run.history.get(label, []))
        if past and past[-1].startswith(desc[:300] + " ->"):
            past.pop()
        return "\n        ".join([made] + [f"then {p}" for p in past])

    def note(self, table, key, info):
        if key in table:
            table[key]["count"] += 1
        else:
            info["count"] = 1
            table[key] = info

    def stderr_tail(self, run):
        """What the dying child said: the fatal error and the innermost
        frames of its traceback, without this tool's own frames and the list
        of loaded modules."""
        try:
            text = Path(run.errpath).read_text(errors="replace")
        except OSError:
            return ""
        lines = [ln for ln in text.splitlines() if ln.strip()]
        for k, ln in enumerate(lines):
            if ln.startswith("Fatal Python error") or ln.startswith("terminate called"):
                lines = lines[max(0, k - 3):]
                break
        keep = [ln for ln in lines if "tools/fuzz.py" not in ln and not ln.startswith("Extension modules:")]
        return "\n".join(keep[:14])

    def hang(self, run):
        if run.killed:
            return
        i, desc, _ = run.current or (None, f"outside any call: start of batch {run.batch.number} at call {run.start}", False)
        self.note(self.report.hangs, (_target_of(desc),),
                  {"call": desc, "where": (run.batch.number, i), "seconds": self.args.timeout,
                   "instance": self.instance_of(run, desc)})
        run.killed, run.hung_at = True, i
        try:
            os.killpg(run.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def finish(self, run, rc):
        """Records how a child ended; returns the rest of its batch to run
        when it died before the end."""
        batch = run.batch
        if rc == 0 and run.bye:
            self.cleanup(run)
            return None
        if self.report.fatal:
            self.cleanup(run)
            return None
        if run.renew is not None and rc == 3:
            self.cleanup(run)
            self.report.renewals += 1
            remaining = batch.start + batch.count - (run.renew + 1)
            if remaining <= 0 or self.past_deadline():
                return None
            return (batch, run.renew + 1, remaining)
        if not run.killed:
            i, desc, _ = run.current or (None, run.last_call or f"outside any call: start of batch {batch.number} at call {run.start}", False)
            if rc < 0:
                what = signal.Signals(-rc).name if -rc in signal.Signals._value2member_map_ else f"signal {-rc}"
            else:
                what = f"exit status {rc}"
            self.note(self.report.crashes, (_target_of(desc), what),
                      {"call": desc, "signal": what, "where": (batch.number, i), "stderr": self.stderr_tail(run),
                       "instance": self.instance_of(run, desc)})
        else:
            i = run.hung_at
        self.cleanup(run)
        if i is None:
            return None
        next_start = i + 1
        remaining = batch.start + batch.count - next_start
        batch.restarts += 1
        if remaining <= 0 or self.past_deadline():
            return None
        if batch.restarts > self.args.max_restarts:
            self.report.unmade += remaining
            return None
        return (batch, next_start, remaining)

    def cleanup(self, run):
        try:
            os.unlink(run.errpath)
        except OSError:
            pass

    def print_report(self, seconds):
        rep = self.report
        a = self.args
        print(f"fuzz: modules {', '.join(self.modules)}; seed {a.seed}; {rep.calls} calls in {seconds:.0f} s")
        for m in rep.fatal:
            print(f"fuzz: could not run: {m}")
        if rep.renewals:
            print(f"  {rep.renewals} times a batch went on in a fresh process (memory ran out or a file was closed)")
        if rep.unmade:
            print(f"  {rep.unmade} calls not made (time limit or too many restarts)")
        print("exceptions by type:")
        for name, n in rep.outcomes.most_common():
            print(f"  {n:8d}  {name}")
        if rep.setups:
            made = ", ".join(f"{n} {k}" for k, n in rep.setups.most_common())
            print(f"instances made for method calls: {made}")
        if a.examples:
            for name in rep.outcomes:
                if name == "returned":
                    continue
                print(f"examples of {name}:")
                for target, text in list(rep.examples[name].items())[: a.examples]:
                    print(f"      {text}")
            if rep.failed_setups:
                print("instances that could not be made with valid values:")
                for text in rep.failed_setups.values():
                    print(f"      {text}")
        if a.slowest:
            print("time taken, by target:")
            for name, sec in rep.time.most_common(a.slowest):
                longest, call = rep.slowest.get(name, (0, ""))
                print(f"  {sec:8.2f} s  {name}; longest {longest:.2f} s: {call[:300]}")
        if rep.extras:
            print("raised outside the call (Tk callbacks, workers, destructors):")
            for name, n in rep.extras.most_common():
                print(f"  {n:8d}  {name}")
        if rep.blocked:
            print("side effects refused (add the caller to SKIP):")
            for name, n in rep.blocked.most_common():
                print(f"  {n:8d}  {name}")

        def where(info):
            b, i = info["where"]
            if i is None or i < 0:
                return f"batch {b}"
            return f"batch {b} call {i}; again: python tools/fuzz.py --seed {a.seed} --replay {b}:{i}"

        def block(title, table, head):
            print(f"{title}: {len(table)}")
            for key, info in table.items():
                times = f" (x{info['count']})" if info["count"] > 1 else ""
                print(f"  {head(key, info)}{times}")
                print(f"      {info['call']}")
                if info.get("instance"):
                    print(f"      where {info['instance']}")
                print(f"      [{where(info)}]")
                for line in (info.get("stderr") or "").splitlines():
                    print(f"      | {line}")
                if info.get("after"):
                    print("      after these calls on it:")
                    for line in info["after"]:
                        print(f"        {line}")

        if rep.broken:
            block("instances left unusable (a valid call that had worked fails after hostile calls; not counted "
                  "as a fault)", rep.broken, lambda k, info: f"{info['error']}")
        block("crashes", rep.crashes, lambda k, info: f"{info['signal']} in {k[0]}")
        block("hangs", rep.hangs, lambda k, info: f"no answer for {info['seconds']} s in {k[0]}")
        block("internal errors", rep.internal, lambda k, info: f"{info['error']}")
        bad = len(rep.crashes) + len(rep.hangs) + len(rep.internal)
        print("fuzz: " + ("clean" if not bad and not rep.fatal else f"{bad} faults found"))


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0], formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--calls", type=int, default=10000, help="calls in all (default 10000)")
    p.add_argument("--seconds", type=float, default=0, help="stop starting calls after this long")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="batches run at once")
    p.add_argument("--batch", type=int, default=2000, help="calls per child process")
    p.add_argument("--timeout", type=float, default=10, help="seconds one call may take before it is a hang")
    p.add_argument("--startup-timeout", type=float, default=120, help="seconds a child may take to start")
    p.add_argument("--max-restarts", type=int, default=50, help="fresh children per batch after deaths")
    p.add_argument("--mem-mb", type=int, default=2048, help="memory a child may take beyond its start-up size")
    p.add_argument("--modules", nargs="*", help="only these (default: every zuvo module built)")
    p.add_argument("--replay", metavar="BATCH:CALL[-LAST]", help="make one call of a run again, alone (or the calls FIRST-LAST of a batch)")
    p.add_argument("--list", action="store_true", help="list what would be called and what is skipped")
    p.add_argument("--examples", type=int, default=0, metavar="N", help="show N calls per exception type")
    p.add_argument("--slowest", type=int, default=0, metavar="N", help="show the N targets that took longest")
    p.add_argument("--log", metavar="FILE", help="write every call and its outcome to FILE")
    p.add_argument("--quiet", action="store_true", help="no progress lines")
    p.add_argument("--child", help=argparse.SUPPRESS)
    args = p.parse_args(argv)
    if args.child:
        child_main(args.child)
    if args.calls < 1 or args.batch < 1 or args.jobs < 1:
        p.error("--calls, --batch and --jobs must be at least 1")
    return Parent(args).run()


if __name__ == "__main__":
    sys.exit(main())
