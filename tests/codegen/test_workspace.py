"""The workspace set-up: the six copies and the seven lines, the Windows
paths as text, failures part way, and the examples it brings, run from the
working folder."""
import importlib.util
import ntpath
import os
import shutil
import subprocess
import sys
import tomllib
import types
from pathlib import Path
from types import SimpleNamespace

import numpy as np
import pytest

import zuvo
import zuvo.zuvoCodeGenerator as mCode
from tests.helpers import click, pump

PACKAGE = Path(zuvo.__file__).parent
ROOT = PACKAGE.parent
COPIES = [("ZuPythonIDEX.py", "ZuPython.py"), ("ZuCodeSet.py", "ZUVO_PPT.py"), ("ffmpeg.txt", "ffmpeg.txt"),
          ("ZUVOExample_Piano.py", "Example_Piano.py"), ("ZUVOExample_Spectrum.py", "Example_Spectrum.py"),
          ("ZUVOExample_Play.py", "Example_Play.py")]
REPORT = ("建立ZUVO初始工作环境：\n"
          "ZuPython.py：        ZUVO图形化编程环境\n"
          "ZUVO_PPT.py：   ZUVO_PPT课堂教学伴侣\n"
          "Example_Piano.py：   ZUVO控件实现的小电子琴样例\n"
          "Example_Spectrum.py：ZUVO控件实现的典型信号频谱分析样例\n"
          "Example_Play.py：    ZUVO控件实现的WAV音频文件分析样例\n"
          "完成\n")


@pytest.fixture
def workspace(tmp_path, monkeypatch):
    """An empty working folder, with the search path restored afterwards."""
    monkeypatch.chdir(tmp_path)
    monkeypatch.setattr(sys, "path", list(sys.path))
    return tmp_path


def test_setZUVO_copies_the_six_files_and_lists_them(workspace, capsys):
    mCode.setZUVO()
    out = capsys.readouterr().out
    assert out.startswith("# ZuPython\n") and out.endswith(REPORT) and out.count("\n") == 10 + 7
    for line, blanks in zip(REPORT.splitlines()[1:6], (8, 3, 3, 0, 4)):
        after = line.split("：", 1)[1]
        assert len(after) - len(after.lstrip(" ")) == blanks
    for source, target in COPIES:
        assert (workspace / target).read_bytes() == (PACKAGE / "main" / source).read_bytes()
    # Again: the copies are overwritten without asking, and everything is said again.
    (workspace / "ZuPython.py").write_text("my edits")
    mCode.setZuPython()
    assert (workspace / "ZuPython.py").read_bytes() == (PACKAGE / "main" / "ZuPythonIDEX.py").read_bytes()
    assert capsys.readouterr().out.endswith(REPORT)
    with pytest.raises(TypeError):
        mCode.setZUVO(1)


@pytest.fixture
def elsewhere(monkeypatch):
    """Copies and path set-up recorded instead of made."""
    done = []
    monkeypatch.setattr(mCode, "copyfile", lambda s, t: done.append((s, t)))
    monkeypatch.setattr(mCode, "mPath", SimpleNamespace(appendPythonPath=lambda: done.append("path"),
                                                        getZUVOPath=lambda: "C:\\Py312\\Lib\\site-packages\\\\zuvo"))
    return done


def test_windows_paths(elsewhere, monkeypatch, capsys):
    windows_os = types.ModuleType("os")
    windows_os.__dict__.update(vars(os))
    windows_os.name, windows_os.path, windows_os.getcwd = "nt", ntpath, lambda: "D:\\my work"
    monkeypatch.setattr(mCode, "os", windows_os)
    mCode.setZUVO()
    package = "C:\\Py312\\Lib\\site-packages\\\\zuvo"
    assert elsewhere == ["path"] + [(package + "\\main\\" + s, "D:\\my work\\" + t) for s, t in COPIES]
    assert capsys.readouterr().out == REPORT


def test_a_failing_copy_ends_the_set_up(tmp_path, monkeypatch, capsys):
    package = tmp_path / "zuvo"
    shutil.copytree(PACKAGE / "main", package / "main")
    monkeypatch.setattr(mCode, "mPath", SimpleNamespace(appendPythonPath=lambda: print("banner"),
                                                        getZUVOPath=lambda: str(package)))
    monkeypatch.chdir(package / "main")  # the main folder itself: the third copy is onto itself
    with pytest.raises(shutil.SameFileError):
        mCode.setZUVO()
    assert capsys.readouterr().out == "banner\n"
    assert (package / "main" / "ZuPython.py").exists() and (package / "main" / "ZUVO_PPT.py").exists()
    (package / "main" / "ZuPythonIDEX.py").unlink()
    monkeypatch.chdir(tmp_path)
    with pytest.raises(FileNotFoundError):
        mCode.setZUVO()
    assert capsys.readouterr().out == "banner\n" and sorted(os.listdir(tmp_path)) == ["zuvo"]


def test_the_package_ships_the_main_folder():
    settings = tomllib.loads((ROOT / "pyproject.toml").read_text())["tool"]["scikit-build"]
    assert settings["wheel"]["packages"] == ["zuvo"] and "exclude" not in settings.get("wheel", {})
    if shutil.which("git") and (ROOT / ".git").exists():
        files = [str(PACKAGE / "main" / s) for s, _ in COPIES]
        ignored = subprocess.run(["git", "check-ignore", *files], cwd=ROOT, capture_output=True, text=True)
        assert ignored.stdout == ""


@pytest.mark.parametrize("script", ["ZuPython.py", "ZUVO_PPT.py"])
def test_the_outside_tools_say_they_are_not_here(script):
    run = subprocess.run([sys.executable, str(PACKAGE / "main" / dict((t, s) for s, t in COPIES)[script])],
                         capture_output=True, text=True, timeout=60)
    assert run.returncode == 1 and "is not part of this zuvo package" in run.stdout


# --- the examples, from a working folder -------------------------------------------

@pytest.fixture(scope="module")
def examples(tmp_path_factory):
    """The three examples as setZUVO leaves them, loaded from the working folder."""
    folder = tmp_path_factory.mktemp("work")
    here, path = os.getcwd(), list(sys.path)
    os.chdir(folder)
    try:
        mCode.setZUVO()
    finally:
        os.chdir(here)
        sys.path[:] = path
    return folder


def load(folder, name):
    spec = importlib.util.spec_from_file_location(name, folder / f"{name}.py")
    module = importlib.util.module_from_spec(spec)
    path = list(sys.path)
    try:
        spec.loader.exec_module(module)
    finally:
        sys.path[:] = path
    return module


def peak_frequency(fs, x):
    return np.fft.rfftfreq(len(x), 1 / fs)[np.argmax(np.abs(np.fft.rfft(x)))]


def test_example_spectrum(examples, tk_win):
    app = load(examples, "Example_Spectrum").build(tk_win)
    pump(tk_win, 50)
    f, amp = app.spectrum.ccc.get_data()
    assert f[np.argmax(amp)] == pytest.approx(100, abs=11)
    app.generator.setVSFre(500)
    pump(tk_win)
    f, amp = app.spectrum.ccc.get_data()
    assert f[np.argmax(amp)] == pytest.approx(500, abs=11) and float(app.label.data) == pytest.approx(500, rel=1e-3)


def test_example_piano_plays_each_key(examples, tk_win, monkeypatch):
    import zuvo.zuvoDSP as dsp
    played = []
    monkeypatch.setattr(dsp, "playSound", lambda ch, fs, x, v: played.append((fs, x, v)) or 0)
    piano = load(examples, "Example_Piano")
    app = piano.build(tk_win)
    pump(tk_win, 50)
    for key in app.keys.ax:
        click(key)
    assert [v for _, _, v in played] == [0] * 8  # never waits for the note to end
    expected = [piano.frequency(n) for n in piano.NOTES]
    assert [peak_frequency(fs, x) for fs, x, _ in played] == pytest.approx(expected, abs=2.5)
    assert expected[5] == 440 and expected[0] == pytest.approx(261.63, abs=0.01)
    assert app.label.data == "C5: 523.3 Hz"


def test_example_play(examples, tk_win, monkeypatch):
    ply = pytest.importorskip("zuvo.zuvoSimpleAudio", reason="the player module is not built yet")
    from scipy.io import wavfile
    stopped = []
    monkeypatch.setattr(ply, "play", lambda ch, fs, x, v: SimpleNamespace(stop=lambda: stopped.append(1)))
    tone = examples / "tone.wav"
    fs = 8000
    # A minute of tone: the run cannot reach its end on a slow machine before Stop is clicked.
    wavfile.write(tone, fs, (np.sin(2 * np.pi * 300 * np.arange(60 * fs) / fs) * 20000).astype(np.int16))
    app = load(examples, "Example_Play").build(tk_win, str(tone))
    pump(tk_win, 50)
    assert app.player.FsPlay == fs
    play, stop, _ = app.buttons.ax
    click(play)
    assert app.player.st == 1
    app.player.eTimer()
    pump(tk_win)
    assert peak_frequency(fs, app.wave.x) == pytest.approx(300, abs=10)
    assert float(app.frequency.data) == pytest.approx(300, rel=0.02)
    click(stop)
    assert app.player.st == 0 and stopped == [1]
