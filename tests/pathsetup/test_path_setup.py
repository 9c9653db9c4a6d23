"""The path module: native results on this machine, and the Windows texts
computed through the same functions with Windows path rules."""
import ntpath
import os
import shlex
import subprocess
import sys
from types import SimpleNamespace

import pytest

import zuvo.zuvoAppendPath as mPath
import zuvo.zuvoControlls as zu


def test_namespace_and_banner(capsys):
    names = [n for n in vars(mPath) if not n.startswith("__") or n == "__version__"]
    assert names == ["os", "sys", "zu", "__version__", "Logo", "addPath", "getPython", "appendPythonPath",
                     "getPythonPath", "getIDLEPath", "getZUVOPath", "ZUVOHelp"]
    assert mPath.zu is zu and mPath.__version__ == "1.0.0"
    assert mPath.Logo() is None
    lines = capsys.readouterr().out.splitlines()
    assert lines[0] == "# ZuPython" and len(lines) == 10
    for call in (lambda: mPath.Logo(1), lambda: mPath.addPath(), lambda: mPath.getPython("a", "b")):
        with pytest.raises(TypeError):
            call()


# Native results on this machine.

def test_interpreter_paths_start_this_interpreter_and_its_idle():
    argv = shlex.split(mPath.getPythonPath()) + ["-c", "import sys; print(sys.executable)"]
    assert subprocess.run(argv, capture_output=True, text=True, check=True).stdout.strip() == sys.executable
    idle = subprocess.run(shlex.split(mPath.getIDLEPath()) + ["-h"], capture_output=True, text=True, timeout=60)
    assert idle.returncode == 0 and "USAGE: idle" in idle.stdout
    assert mPath.getIDLEPath().startswith(mPath.getPythonPath())


def test_package_folder_and_help_page():
    folder = mPath.getZUVOPath()
    assert folder == os.path.dirname(zu.__file__)
    assert os.path.isfile(os.path.join(folder, "html", "index.html"))


@pytest.fixture
def launched(monkeypatch):
    calls = []
    monkeypatch.setattr(subprocess, "Popen", lambda argv, **kw: calls.append((argv, kw)))
    return calls


@pytest.mark.parametrize("installed, program", [
    ({"xdg-open", "gio"}, ["xdg-open"]),
    ({"gio"}, ["gio", "open"]),
])
def test_help_opens_with_the_desktop_opener(monkeypatch, launched, installed, program):
    import shutil
    monkeypatch.setattr(shutil, "which", lambda name: f"/usr/bin/{name}" if name in installed else None)
    mPath.ZUVOHelp()
    page = os.path.join(mPath.getZUVOPath(), "html", "index.html")
    assert launched == [(program + [page], {"start_new_session": True})]


def test_help_passes_an_awkward_folder_as_one_argument(monkeypatch, launched):
    import shutil
    monkeypatch.setattr(shutil, "which", lambda name: "/usr/bin/" + name)
    monkeypatch.setattr(mPath, "zu", SimpleNamespace(__file__="/srv/my docs; rm -rf ~/zuvo/zuvoControlls.so"))
    mPath.ZUVOHelp()
    assert launched[0][0] == ["xdg-open", "/srv/my docs; rm -rf ~/zuvo/html/index.html"]
    monkeypatch.setattr(shutil, "which", lambda name: None)
    with pytest.raises(FileNotFoundError, match="tried xdg-open, gio"):
        mPath.ZUVOHelp()


@pytest.fixture
def search_path(monkeypatch):
    monkeypatch.setattr(sys, "path", list(sys.path))
    return sys.path


def make_tree(root, entries):
    """`entries`: names; a trailing "/" makes a folder, else an empty file."""
    root.mkdir(parents=True, exist_ok=True)
    for e in entries:
        if e.endswith("/"):
            (root / e[:-1]).mkdir()
        else:
            (root / e).write_text("")


@pytest.mark.parametrize("entries, found", [
    (["Python39/"], "Python39"),
    (["python3.9/", "python.exe", "notes/"], None),  # a "." after the first character
    ([".PyThOn/"], ".PyThOn"),                      # a leading "." is fine
    (["pythonlink"], None),                           # a plain file is no installation
])
def test_getPython_takes_only_real_interpreter_folders(tmp_path, entries, found):
    make_tree(tmp_path / "d", entries)
    folder = str(tmp_path / "d") + os.sep
    assert mPath.getPython(folder) == ((1, folder + found) if found else (0, ""))
    if found:  # without a closing separator the folder and the name run together
        assert mPath.getPython(folder[:-1]) == (1, folder[:-1] + found)


# Wrong kinds of argument, refused in the one form before anything is read.
@pytest.mark.parametrize("call, error, message", [
    (lambda: mPath.getPython(1.5), TypeError,
     "getPython: path must be a folder: a text, bytes or an os.PathLike, got 1.5"),
    (lambda: mPath.getPython([]), TypeError,
     "getPython: path must be a folder: a text, bytes or an os.PathLike, got []"),
    (lambda: mPath.addPath(None), TypeError, "addPath: pPython must be a folder text, got None"),
])
def test_wrong_kinds_are_refused_in_the_one_form(search_path, call, error, message):
    before = list(search_path)
    with pytest.raises(error) as info:
        call()
    assert str(info.value) == message and search_path == before


def test_appendPythonPath_adds_folders_of_the_working_folder_and_its_parent(tmp_path, monkeypatch, search_path,
                                                                              capsys):
    make_tree(tmp_path / "base", ["MyPython/", "python_notes"])
    make_tree(tmp_path / "base" / "proj", ["pythonlink", "data.txt", "src/"])
    monkeypatch.chdir(tmp_path / "base" / "proj")
    before = len(search_path)
    mPath.appendPythonPath()
    added = [p for p in search_path[before:] if p.startswith(str(tmp_path))]
    lib = os.path.join(str(tmp_path / "base" / "MyPython"), "lib", f"python{sys.version_info[0]}.{sys.version_info[1]}")
    assert added == [str(tmp_path / "base" / "MyPython"), lib, os.path.join(lib, "lib-dynload"),
                     os.path.join(lib, "site-packages")]
    assert capsys.readouterr().out.startswith("# ZuPython\n")
    count = len(search_path)
    with pytest.raises(TypeError, match="pPython must be a folder text"):
        mPath.addPath(5)
    assert len(search_path) == count


def test_folders_with_undecodable_names(tmp_path, monkeypatch, search_path, capsys):
    """A name the file system gave with undecodable bytes is a text with a
    lone surrogate: no UTF-8 form, a folder all the same."""
    odd = tmp_path / os.fsdecode(b"w\xff")
    make_tree(odd, ["Python9/", "proj/"])
    monkeypatch.chdir(odd / "proj")
    before = len(search_path)
    mPath.appendPythonPath()
    lib = os.path.join(str(odd / "Python9"), "lib", f"python{sys.version_info[0]}.{sys.version_info[1]}")
    assert [p for p in search_path[before:] if p.startswith(str(tmp_path))] == [
        str(odd / "Python9"), lib, os.path.join(lib, "lib-dynload"), os.path.join(lib, "site-packages")]
    assert mPath.addPath("/q\udcff") == 1 and search_path[-4] == "/q\udcff"
    monkeypatch.setattr(mPath, "zu", SimpleNamespace(__file__=str(odd / "zuvoControlls.so")))
    assert mPath.getZUVOPath() == str(odd)


# The same functions under Windows path rules.

WIN_MODULE = "C:\\Py312\\Lib\\site-packages\\zuvo\\zuvoAppendPath.pyd"


@pytest.fixture
def windows(monkeypatch):
    """Windows in place of this machine: a `sys`, an `os` with ntpath rules
    over a listing of three folders, and the modules' file paths."""
    listing = {
        "C:\\\\": ["Program Files", "python.exe", "Python312"],
        "C:\\work\\": ["notes", "Python39"],
        "C:\\work\\proj\\": ["src", "pythonlink"],
    }
    folders = {"C:\\\\Python312", "C:\\work\\Python39", "C:\\work\\proj\\src"}
    opened = []
    fake_os = SimpleNamespace(
        getcwd=lambda: "C:\\work\\proj",
        listdir=lambda p: listing[p],
        startfile=opened.append,
        path=SimpleNamespace(abspath=ntpath.abspath, dirname=ntpath.dirname, splitdrive=ntpath.splitdrive,
                             join=ntpath.join, sep="\\", isdir=lambda p: p in folders),
    )
    fake_sys = SimpleNamespace(platform="win32", executable="C:\\Py312\\pythonw.exe", path=[],
                               version_info=sys.version_info)
    monkeypatch.setattr(mPath, "os", fake_os)
    monkeypatch.setattr(mPath, "sys", fake_sys)
    monkeypatch.setattr(mPath, "__file__", WIN_MODULE)
    monkeypatch.setattr(mPath, "zu", SimpleNamespace(__file__=WIN_MODULE.replace("AppendPath", "Controlls")))
    return SimpleNamespace(os=fake_os, sys=fake_sys, opened=opened)


def test_windows_texts(windows, monkeypatch):
    assert mPath.getPythonPath() == '"C:\\Py312\\python.exe"'
    assert mPath.getIDLEPath() == '"C:\\Py312\\Lib\\idlelib\\idle.bat"'
    assert mPath.getZUVOPath() == "C:\\Py312\\Lib\\site-packages\\\\zuvo"
    # A folder named like the package higher up does not cut the path short.
    monkeypatch.setattr(mPath, "zu", SimpleNamespace(__file__="C:\\Users\\zuvo\\sp\\zuvo\\zuvoControlls.pyd"))
    assert mPath.getZUVOPath() == "C:\\Users\\zuvo\\sp\\\\zuvo"
    mPath.ZUVOHelp()
    assert windows.opened == ["C:\\Users\\zuvo\\sp\\\\zuvo\\html\\index.html"]


def test_windows_search_path_additions(windows):
    mPath.appendPythonPath()
    assert windows.sys.path == [
        "C:\\\\Python312", "C:\\\\Python312\\Lib", "C:\\\\Python312\\DLLs", "C:\\\\Python312\\Lib\\site-packages",
        "C:\\work\\Python39\\", "C:\\work\\Python39\\\\Lib", "C:\\work\\Python39\\\\DLLs",
        "C:\\work\\Python39\\\\Lib\\site-packages",
    ]


def test_windows_working_folder_below_the_drive_root_skips_the_parent(windows, monkeypatch):
    searched = []
    real = mPath.getPython
    monkeypatch.setattr(mPath, "getPython", lambda p: (searched.append(p), real(p))[1])
    windows.os.getcwd = lambda: "C:\\work"
    mPath.appendPythonPath()
    assert searched == ["C:\\\\", "C:\\work\\"]
