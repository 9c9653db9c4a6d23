"""Module entry: the globals' names and order, the dependencies they hold,
the parameters and defaults every function and class shows, and the one
rule every function follows for a sampling rate of 0."""
import inspect
import re
import subprocess
import sys
import threading
from pathlib import Path

import matplotlib.pyplot as plt
import numpy as np
import pytest
import scipy.signal

import zuvo.zuvoDSP as dsp

IMPORTS = (
    ["sys", "os"] + list(subprocess.__all__)
    + ["subprocess", "threading", "math", "base64", "np", "fft", "ifft", "rfft", "irfft", "wavfile", "signal",
       "kurtosis", "argrelextrema", "splev", "splrep", "la", "time", "sd", "plt", "cm", "ct"]
)

P = plt  # plotWaterfall's default ax
# name, parameters ("name" or ("name", default)); a class lists its constructor's
DEFINITIONS = [
    ("runCMD", ["cmd"]), ("findIMF", ["x"]), ("LTHaar", ["x"]), ("ILTHaar", ["d", "a"]), ("LT97", ["x"]),
    ("ILT97", ["d1", "s1"]), ("LT53", ["x"]), ("ILT53", ["c", "d"]), ("LWT", ["k", "x"]), ("ILWT", ["k", "d", "a"]),
    ("decLWT", ["k", "x", "L"]), ("recLWT", ["k", "wt", "L"]), ("LWTPacket", ["k", "x", "L"]),
    ("ILWTPacket", ["k", "wt", "L"]),
    ("iirBandFilter", ["Fs", "f1", "f2", "x", ("mt", 0), ("P", 8), ("rp", 1), ("rs", 40)]),
    ("firBandFilter", ["Fs", "f1", "f2", "x", ("M", 101), ("win", "hamming")]),
    ("rfftBandFilter", ["Fs", "f1", "f2", "x"]), ("fftBandFilter", ["Fs", "f1", "f2", "x"]),
    ("spectgram", ["y", "Fs", ("nft", 1024), ("ovl", 128), ("m", 0)]),
    ("plotWaterfall", ["f", "t", "Amp", ("ax", P), ("flow", 0), ("fhigh", 0), ("xDist", 0.1), ("yDist", 0.2),
                       ("zDist", 0.1), ("bg", "#ffffff"), ("fg", "#0077dd")]),
    ("doCorr", ["Fs", "N", "x1", "y1", ("st", 1)]), ("tfEstimate", ["Fs", "x", "y", "nfft"]), ("ceps", ["N", "y"]),
    ("winFunction", ["winT", "N"]), ("AmplitudeSpetrum", ["N", "Fs", "data"]),
    ("AmplitudePhaseSpetrum", ["N", "Fs", "data"]), ("CFTPoint", ["Fs", "N", "x", "f"]),
    ("CFT", ["Fs", "M", "F1", "F2", "N", "data"]), ("DFT", ["N", "x"]), ("integral", ["st", "Fs", "x"]),
    ("differential", ["Fs", "x"]), ("getWavPar", ["Fs", "N", "data"]),
    ("ADSREnvelop", ["N", ("A", 20), ("D", 5), ("S", 40), ("R", 35)]),
    ("chirpGenerator", ["Fs", "N", "A", "f1", "f2", "k"]), ("noiseGenerator", ["Fs", "N", "A"]),
    ("sawtoothGenerator", ["Fs", "N", "A", "F", "P", "d"]), ("squareGenerator", ["Fs", "N", "A", "F", "P", "duty"]),
    ("sinGenerator", ["Fs", "N", "A", "F", "P"]), ("playSound", ["ch", "fs", "x", "v"]),
    ("timeIntervalThread", ["msec", "fun"]), ("ZUVOTimer", ["msec"]),
    ("ZuGenerator", [("stype", 0), ("Fs", 44100), ("N", 4096), ("A", 0.6), ("F", 100), ("P", 0), ("T", 250)]),
    ("Kurtosis", ["x"]), ("getPYFileList", ["path"]), ("getPYFileListX", ["path"]), ("txtTob64", ["txt"]),
    ("b64Totxt", ["b64"]), ("txtTob85", ["txt"]), ("b85Totxt", ["b85"]), ("lorenzAttractor", []),
    ("readWavFile", ["name"]), ("setPythonPath", ["winDir"]), ("getPythonPath", []), ("getIDLEPath", []),
    ("tyicalScript", ["k"]), ("isNumber", ["txt"]), ("sinWave", ["N", "Fs", "F", "A", "P"]),
    ("signalGenerator", ["mtype", "Fs", "N", "mAmp", "mFre", "mPha"]), ("AmpSpetrum", ["N", "Fs", "x"]),
    ("AmpSpetrumX", ["N", "Fs", "x"]), ("findPeriod", ["Fs", "N", "x"]), ("ZuSpectrum", [("N", 0)]),
    ("ZuWavePar", [("N", 0)]),
    ("ZuSpectgram", [("nfft", 1024), ("overlap", 128), ("mt", 0), ("mclip", 140), ("pre", 0)]),
    ("ZuPdfCdf", [("M", 100), ("ylow", 0), ("yhigh", 0)]), ("ZuCorr", [("N", 0)]),
    ("ZuFilter", [("mt", 0), ("Fs", 44100), ("f1", 0), ("f2", 8000), ("firM", 201), ("firWin", "hamming"),
                  ("iirMT", 0), ("iirP", 8), ("iirrp", 1), ("iirrs", 40)]),
    ("VibeSystem", ["M", "C", "K", ("name", "")]), ("ZuTester", [("msys", 2), ("N", 4096), ("mt", 2), ("P", 0)]),
]
# built with the vibration model, not by this module's other parts
LATER = {"VibeSystem", "ZuTester"}

MEMBERS = {
    "runCMD": ["__init__", "run"],
    "timeIntervalThread": ["__init__", "run"],
    "ZUVOTimer": ["__init__", "setValueSingle", "timeIntervalEvent", "addCallBackSingle"],
    "ZuGenerator": ["__init__", "addCallBack2D", "addCallBack2DX", "getValue2D", "genData", "setVSType", "setVSFs",
                    "setVSLen", "setVSAmp", "setVSFre", "setVSPha", "setVSOnOff", "setValueSingle", "getArrayTwoX",
                    "timeIntervalEvent"],
    "ZuSpectrum": ["__init__", "setValue2D", "setValue2DX", "addCallBack2DAmpA", "addCallBack2DAmp",
                   "addCallBack2DPower", "getArrayTwoAmp", "getArrayTwoPower", "getArrayTwoAmpA", "working"],
    "ZuWavePar": ["__init__", "setValue2D", "setValue2DX", "working", "getArrayWavePar", "addCallBackVSFre",
                  "addCallBackVST", "addCallBackVSPP", "addCallBackVSRMS", "addCallBackVSStd", "addCallBackVSMean",
                  "addCallBackVSKurtosis"],
    "ZuSpectgram": ["__init__", "setPar", "setVSType", "setVSPre", "setValue2DX", "addCallBack3D", "getArray3D",
                    "working"],
    "ZuPdfCdf": ["__init__", "setPar", "setValue2DX", "addCallBack2Dpdf", "addCallBack2Dcdf", "getPdfCdf", "working"],
    "ZuCorr": ["__init__", "setValue2DX_XX", "setValue3D_XY", "setValue2DX_X", "setValue2DX_Y", "addCallBack2D",
               "addCallBack2DCorrect", "getArrayTwo", "getArrayTwoCorrect", "working"],
    "ZuFilter": ["__init__", "setType", "setBand", "setValue2DX", "setFIR", "setIIR", "addCallBack2DX",
                 "getValue2DX", "working"],
}
THREAD_CLASSES = {"runCMD", "timeIntervalThread"}

present = [(n, p) for n, p in DEFINITIONS if n not in LATER or hasattr(dsp, n)]


def test_globals_hold_the_imports_then_the_definitions_in_order():
    names = [k for k in vars(dsp) if not k.startswith("__")]
    assert names == IMPORTS + [n for n, _ in present]


def test_dependencies_are_the_documented_modules():
    assert dsp.signal is scipy.signal
    assert dsp.threading is threading and dsp.subprocess is subprocess
    assert dsp.plt is plt and dsp.np.__name__ == "numpy" and dsp.ct.__name__ == "control"
    assert dsp.os.path.dirname("/a/b") == "/a" and dsp.la.__name__ == "scipy.linalg"
    assert dsp.Popen is subprocess.Popen and dsp.kurtosis.__module__.startswith("scipy.stats")


@pytest.mark.parametrize("name, params", present, ids=[n for n, _ in present])
def test_parameters_and_defaults(name, params):
    sig = inspect.signature(getattr(dsp, name))
    shown = list(sig.parameters.values())
    assert [p.name for p in shown] == [p if isinstance(p, str) else p[0] for p in params]
    for p, spec in zip(shown, params):
        assert p.kind is inspect.Parameter.POSITIONAL_OR_KEYWORD
        if isinstance(spec, str):
            assert p.default is inspect.Parameter.empty
        else:
            # the value and its type: 0.6 stays a float, 0 an int, "" a text
            assert p.default is spec[1] or (type(p.default) is type(spec[1]) and p.default == spec[1])


def test_classes_hold_their_members_in_order_and_nothing_else():
    for name, members in MEMBERS.items():
        cls = getattr(dsp, name)
        assert [k for k in vars(cls) if k == "__init__" or not k.startswith("__")] == members, name
        assert cls.__doc__ is None
        assert cls.__bases__ == ((threading.Thread,) if name in THREAD_CLASSES else (object,))


def test_waterfall_default_axes_is_the_pyplot_module():
    assert inspect.signature(dsp.plotWaterfall).parameters["ax"].default is dsp.plt


# Functions that divide by their rate Fs, each called with the rate given.
# They divide as Python does: ZeroDivisionError for a plain 0, inf with
# numpy's warning for a numpy 0.
X4 = [-1.0, 1.0, -1.0, 1.0]
DIVIDING = {
    "doCorr": lambda fs: dsp.doCorr(fs, 4, X4, X4),
    "integral": lambda fs: dsp.integral(1, fs, X4),
    "differential": lambda fs: dsp.differential(fs, X4),
    "CFTPoint": lambda fs: dsp.CFTPoint(fs, 4, X4, 1),
    "CFT": lambda fs: dsp.CFT(fs, 2, 0, 1, 4, X4),
    "findPeriod": lambda fs: dsp.findPeriod(fs, 5, X4),
    "getWavPar": lambda fs: dsp.getWavPar(fs, 5, X4),
    "chirpGenerator": lambda fs: dsp.chirpGenerator(fs, 4, 1, 1, 2, 0),
    "noiseGenerator": lambda fs: dsp.noiseGenerator(fs, 4, 1),
    "sawtoothGenerator": lambda fs: dsp.sawtoothGenerator(fs, 4, 1, 1, 0, 0.5),
    "squareGenerator": lambda fs: dsp.squareGenerator(fs, 4, 1, 1, 0, 0.5),
    "sinGenerator": lambda fs: dsp.sinGenerator(fs, 4, 1, 1, 0),
    "sinWave": lambda fs: dsp.sinWave(4, fs, 1, 1, 0),
    "signalGenerator": lambda fs: dsp.signalGenerator(0, fs, 4, 1, 1, 0),
}
# The band filters are designed for a rate: one not above 0 is refused.
FILTERS = {
    "iirBandFilter": lambda fs: dsp.iirBandFilter(fs, 0, 1000, np.ones(8)),
    "firBandFilter": lambda fs: dsp.firBandFilter(fs, 100, 1000, np.ones(8)),
    "rfftBandFilter": lambda fs: dsp.rfftBandFilter(fs, 100, 1000, np.ones(8)),
    "fftBandFilter": lambda fs: dsp.fftBandFilter(fs, 100, 1000, np.ones(8)),
}


@pytest.mark.parametrize("name", DIVIDING)
def test_a_zero_rate_divides_as_python_does(name):
    call = DIVIDING[name]
    with pytest.raises(ZeroDivisionError, match="^float division by zero$"):
        call(0)
    # the infinite interval makes NaN phases further on: not the rule's concern
    with np.errstate(invalid="ignore"), pytest.warns(RuntimeWarning, match="divide by zero"):
        call(np.float64(0))


@pytest.mark.parametrize("fs", [0, 0.0, np.float64(0), -8000])
@pytest.mark.parametrize("name", FILTERS)
def test_a_filter_refuses_a_rate_not_above_zero(capsys, name, fs):
    with pytest.raises(ValueError, match=f"^{name}: Fs must be above 0, got {re.escape(repr(fs))}$"):
        FILTERS[name](fs)
    assert capsys.readouterr().out == ("1\n" if name == "firBandFilter" else "")  # the FIR trace comes first


def test_native_kernels_include_no_python():
    kernels = Path(__file__).resolve().parents[2] / "dsp" / "kernels"
    for header in kernels.glob("*.hpp"):
        includes = re.findall(r'#\s*include\s*[<"]([^>"]+)', header.read_text())
        assert not [i for i in includes if "pybind11" in i or "Python" in i], header.name


def test_import_needs_every_dependency_and_can_be_retried():
    # a fresh interpreter: blocked dependencies fail the import with the
    # interpreter's own error; once available, the next import succeeds
    code = """
import sys, importlib
for blocked in ("control", "sounddevice"):
    sys.modules[blocked] = None
    try:
        import zuvo.zuvoDSP
    except ModuleNotFoundError as e:
        print("failed:", e.name)
    del sys.modules[blocked]
    assert "zuvo.zuvoDSP" not in sys.modules
import zuvo.zuvoDSP as dsp
print("ok", dsp.DFT(2, [1.0, 1.0])[0][0])
"""
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=60,
                         cwd=Path(__file__).resolve().parents[2])
    assert out.stdout == "failed: control\nfailed: sounddevice\nok 2.0\n", out.stderr
