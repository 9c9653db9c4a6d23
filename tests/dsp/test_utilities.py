"""Folder listings, text codecs, interpreter paths (native and Windows
forms), the example snippets and isNumber; and the module's refusals of
wrong kinds of argument, in one table."""
import os
import sys
import types

import numpy as np
import pytest

import zuvo.zuvoDSP as dsp


def test_file_lists(tmp_path):
    for name in ("a.py", "b.pyc", "c.pyw", "d.PY", "e.txt"):
        (tmp_path / name).write_text("")
    (tmp_path / "f.py").mkdir()
    listing = os.listdir(tmp_path)
    assert dsp.getPYFileList(tmp_path) == [n for n in listing if n in ("a.py", "b.pyc", "f.py")]
    assert dsp.getPYFileList(str(tmp_path)) == dsp.getPYFileList(tmp_path)
    assert dsp.getPYFileListX(tmp_path) == listing and len(listing) == 6
    empty = tmp_path / "f.py"
    assert dsp.getPYFileList(empty) == [] == dsp.getPYFileListX(empty)
    with pytest.raises(FileNotFoundError):
        dsp.getPYFileList(tmp_path / "missing")
    with pytest.raises(TypeError):  # byte names against text suffixes
        dsp.getPYFileList(bytes(tmp_path))
    assert sorted(dsp.getPYFileListX(bytes(tmp_path))) == sorted(os.listdir(bytes(tmp_path)))


@pytest.mark.parametrize("enc, dec", [(dsp.txtTob64, dsp.b64Totxt), (dsp.txtTob85, dsp.b85Totxt)])
@pytest.mark.parametrize("text", ["abc", "", "Grüße, 信号 ✓\n"])
def test_codecs_round_trip(enc, dec, text):
    data = enc(text)
    assert isinstance(data, bytes)
    assert dec(data) == text == dec(data.decode("ascii"))


def test_codec_values_and_errors():
    assert dsp.txtTob64("abc") == b"YWJj" and dsp.txtTob85("abc") == b"VPaz"
    with pytest.raises(AttributeError):
        dsp.txtTob64(b"abc")
    with pytest.raises(UnicodeEncodeError):
        dsp.txtTob85("\ud800")
    with pytest.raises(UnicodeDecodeError):
        dsp.b64Totxt(b"/w==")
    with pytest.raises(ValueError):
        dsp.b85Totxt(b"~~~~~")


@pytest.fixture
def windows(monkeypatch):
    fake = types.SimpleNamespace(platform="win32", executable=r"C:\Program Files\Python312\python.exe", path=[])
    monkeypatch.setattr(dsp, "sys", fake)
    return fake


def test_interpreter_paths_on_windows(windows):
    assert dsp.getPythonPath() == '"C:\\Program Files\\Python312\\python.exe"'
    assert dsp.getIDLEPath() == '"C:\\Program Files\\Python312\\Lib\\idlelib\\idle.bat"'
    windows.executable = "C:\\env\\Scripts\\pythonw.exe"
    assert dsp.getPythonPath() == '"C:\\env\\Scripts\\python.exe"'


def test_interpreter_paths_here():
    assert dsp.getPythonPath() == f'"{sys.executable}"'
    assert dsp.getIDLEPath() == f'"{sys.executable}" -m idlelib'


def test_set_python_path_on_windows(windows):
    assert dsp.setPythonPath("D:") is None
    dsp.setPythonPath("D:")
    five = ["D:", "D:\\RavireV375", "D:\\RavireV375\\Lib", "D:\\RavireV375\\DLLs", "D:\\RavireV375\\Lib\\site-packages"]
    assert windows.path == five + five


def test_set_python_path_here(monkeypatch):
    monkeypatch.setattr(sys, "path", list(sys.path))
    before = len(sys.path)
    dsp.setPythonPath("/opt/py")
    assert sys.path[before:] == ["/opt/py", "/opt/py/RavireV375", "/opt/py/RavireV375/Lib", "/opt/py/RavireV375/DLLs",
                                 "/opt/py/RavireV375/Lib/site-packages"]
    with pytest.raises(TypeError, match="^setPythonPath: winDir must be a text, got 5"):
        dsp.setPythonPath(5)
    assert len(sys.path) == before + 5
    # a folder whose name the file system gave with undecodable bytes
    odd = os.fsdecode(b"/opt/py\xff")
    dsp.setPythonPath(odd)
    assert sys.path[before + 5 :] == [odd, odd + "/RavireV375", odd + "/RavireV375/Lib", odd + "/RavireV375/DLLs",
                                      odd + "/RavireV375/Lib/site-packages"]


SNIPPETS = {
    1: "#SineWave: x=Asin(2*pi*F*t+Q)\n\ndt=1.0/Fs\nt=np.arange(N)*dt\nx=A*np.sin(2*np.pi*F*t+np.pi*Q/180)\n\n",
    2: "#Amplitude Spectrum\nfrom scipy.fftpack import fft,ifft\n\ny=np.abs(fft(x))\nAmp=2*y[:int(N/2)]/N\n"
       "f=np.arange(int(N/2))*Fs/N\n\n",
    5: "#Numpy Array to sound\nimport zuvo.zuvoSimpleAudio as sa\n\nsa.play(ch,fs,x,0)\n\n",
    6: "#WAV file t0 Numpy Array\nimport zuvo.zuvoDSP as dsp\n\nname='Dream2.wav'\n"
       "[Fs,N,CH,data]=dsp.readWavFile(name)\nplt.plot(data)\nplt.show()\n\n",
}


@pytest.mark.parametrize("k, expected", [(1, SNIPPETS[1]), (2, SNIPPETS[2]), (5, SNIPPETS[5]), (6, SNIPPETS[6]),
                                         (2.0, SNIPPETS[2]), (True, SNIPPETS[1]), (0, "Unfinished..."),
                                         (3, "Unfinished..."), (4, "Unfinished..."), ("1", "Unfinished..."),
                                         (None, "Unfinished...")])
def test_tyical_script(k, expected):
    assert dsp.tyicalScript(k) == expected


@pytest.mark.parametrize("value, expected", [("12", True), ("-1.5e3", True), ("1+2j", True), (" 7 ", True),
                                             (3, True), (2.5, True), ("", False), ("abc", False), ("1,5", False)])
def test_is_number(value, expected):
    assert dsp.isNumber(value) is expected
    with pytest.raises(TypeError):
        dsp.isNumber(None)


# Wrong kinds of argument, each refused in the one form under the name of the
# function called, also where it hands the argument to another (getWavPar
# to findPeriod) or to a library (chirpGenerator's frequencies to SciPy).
REFUSED = [
    (lambda: dsp.chirpGenerator(1000, 64, 1, 10, 20, np.zeros(3)), ValueError,
     "chirpGenerator: k must be 0 (linear), 1 (quadratic), 2 (logarithmic) or 3 (hyperbolic), "
     "got array([0., 0., 0.])"),
    (lambda: dsp.chirpGenerator(1000, 64, 1, np.zeros(3), 20, 0), TypeError,
     "chirpGenerator: f1 must be a real number, got array([0., 0., 0.])"),
    (lambda: dsp.chirpGenerator(1000, 64, 1, 10, "x", 0), ValueError, "chirpGenerator: f2 must be a number, got 'x'"),
    (lambda: dsp.chirpGenerator(1000, 0, 1, 10, 20, 0), ZeroDivisionError,
     "chirpGenerator: N must be at least 1 for the sweep to take time, got 0"),
    (lambda: dsp.chirpGenerator(1e308, 256, 1, 10, 20, 1), ZeroDivisionError,
     "chirpGenerator: Fs must leave the sweep N / Fs a time SciPy can divide by, got 1e+308"),
    (lambda: dsp.signalGenerator(np.zeros(3), 1000, 64, 1, 10, 0), ValueError,
     "signalGenerator: mtype must be 0 (sine), 1 (square), 2 (triangle) or 3 (noise), got array([0., 0., 0.])"),
    (lambda: dsp.tyicalScript(np.zeros(3)), ValueError,
     "tyicalScript: k must be a single value, not an array of them, got array([0., 0., 0.])"),
    (lambda: dsp.findIMF(-0.0), TypeError, "findIMF: x must be a one-dimensional numpy array of numbers, got -0.0"),
    (lambda: dsp.findIMF([1.0, 2.0]), AttributeError,
     "findIMF: x must be a one-dimensional numpy array of numbers, got [1.0, 2.0]"),
    (lambda: dsp.b85Totxt(1e308), TypeError, "b85Totxt: b85 must be Base85 text or bytes, got 1e+308"),
    (lambda: dsp.b85Totxt(b"~~~~~"), ValueError, "b85Totxt: b85 must be Base85 text, got b'~~~~~'"),
    (lambda: dsp.b64Totxt("x"), ValueError, "b64Totxt: b64 must be Base64 text, got 'x'"),
    (lambda: dsp.b64Totxt("é"), ValueError, "b64Totxt: b64 must be ASCII text, got 'é'"),
    (lambda: dsp.txtTob64(b"abc"), AttributeError, "txtTob64: txt must be a text, got b'abc'"),
    (lambda: dsp.getPYFileList(np.zeros(3)), TypeError,
     "getPYFileList: path must be a folder: a text, bytes or an os.PathLike, got array([0., 0., 0.])"),
    (lambda: dsp.getWavPar("x", 4, [-1, 1, -1, 1]), TypeError, "getWavPar: Fs must be a real number, got 'x'"),
    (lambda: dsp.getWavPar(1000, 4, object), TypeError,
     "getWavPar: data must hold real numbers, got an array of dtype object"),
    (lambda: dsp.getWavPar(1000, 7, [-1, 1, -1, 1]), IndexError,
     "getWavPar: N must not read past the end of data (4 samples), got 7"),
    # The blocks' input ports: a number for a signal is also the
    # AttributeError reading its ndim used to be.
    (lambda: dsp.ZuSpectrum().setValue2DX(0.001, 1.5), AttributeError,
     "ZuSpectrum.setValue2DX: x must be an array of real samples, got 1.5"),
    (lambda: dsp.ZuPdfCdf().setValue2DX(0.1, -0.0), TypeError,
     "ZuPdfCdf.setValue2DX: x must be an array of real samples, got -0.0"),
    (lambda: dsp.ZuCorr().setValue2DX_Y(0.1, 1e308), AttributeError,
     "ZuCorr.setValue2DX_Y: x must be an array of real samples, got 1e+308"),
    (lambda: dsp.ZuFilter().setValue2DX(0.1, 1.5), TypeError,
     "ZuFilter.setValue2DX: x must be an array of real samples, got 1.5"),
    (lambda: dsp.ZuSpectrum().setValue2DX("x", np.ones(8)), TypeError,
     "ZuSpectrum.setValue2DX: dx must be a real number, got 'x'"),
    (lambda: dsp.ZuWavePar().setValue2DX(np.zeros(3), np.ones(8)), TypeError,
     "ZuWavePar.setValue2DX: dx must be a real number, got array([0., 0., 0.])"),
    (lambda: dsp.ZuSpectgram().setValue2DX([1, "a"], np.ones(300)), TypeError,
     "ZuSpectgram.setValue2DX: dx must be a real number, got [1, 'a']"),
    (lambda: dsp.ZuFilter().setValue2DX(None, np.ones(8)), TypeError,
     "ZuFilter.setValue2DX: dt must be a real number, got None"),
    (lambda: dsp.ZuCorr().setValue3D_XY(object, np.ones(8), np.ones(8)), TypeError,
     "ZuCorr.setValue3D_XY: dx must be a real number, got <class 'object'>"),
    (lambda: dsp.ZuWavePar().setValue2D(1.5, np.ones(8)), TypeError,
     "ZuWavePar.setValue2D: t must be an array of time stamps, got 1.5"),
    (lambda: dsp.ZuSpectrum().setValue2D("x", np.ones(8)), TypeError,
     "ZuSpectrum.setValue2D: t must be an array of numbers, got 'x'"),
    (lambda: dsp.ZuWavePar().setValue2D([0.0, 0.1], np.ones(8)), IndexError,
     "ZuWavePar.setValue2D: t must hold at least 3 time stamps, got [0.0, 0.1]"),
]


@pytest.mark.parametrize("call, error, message", REFUSED,
                         ids=[f"{c[2].split(':')[0]}-{i}" for i, c in enumerate(REFUSED)])
def test_wrong_kinds_are_refused_in_the_one_form(call, error, message):
    with pytest.raises(error) as info:
        call()
    assert str(info.value) == message
