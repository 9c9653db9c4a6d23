"""The README as a newcomer uses it: its example script runs as printed, the
set-up's install makes the package importable from any folder, its test
command never puts the Tk and the Qt tests in one process, and what it says
the fuzz leaves out is what the fuzz leaves out."""
import json
import os
import re
import subprocess
import sys
import textwrap
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parent.parent
VENV_PYTHON = ROOT / ".venv" / "bin" / "python"

# Runs the script given as its argument with Tk's main loop replaced by one
# that, once the window is up, prints the window's size and whether any plot
# of the script (an object with matplotlib axes in `ax`) shows a curve, then
# closes the window.
PRELUDE = textwrap.dedent(
    """
    import runpy, sys, tkinter

    main_loop = tkinter.Tk.mainloop

    def report(win, names):
        plots = {id(v): v for v in names.values() if hasattr(getattr(v, "ax", None), "get_lines")}.values()
        curve = any(len(line.get_xdata()) > 1 for p in plots for line in p.ax.get_lines())
        print(f"size {win.winfo_width()}x{win.winfo_height()}")
        print(f"plots {len(plots)} curve {curve}")
        win.destroy()

    def checked_loop(self, n=0):
        self.after(500, report, self, sys._getframe(1).f_globals)
        main_loop(self, n)

    tkinter.Tk.mainloop = checked_loop
    sys.argv = sys.argv[1:]
    runpy.run_path(sys.argv[0], run_name="__main__")
    """
)


def readme_example():
    """The indented code block after "A script in the shape the examples use"."""
    lines = (ROOT / "README.md").read_text().splitlines()
    start = next(i for i, line in enumerate(lines) if "A script in the shape the examples use" in line) + 1
    block = []
    for line in lines[start:]:
        if line.strip() and not line.startswith("    "):
            break
        block.append(line)
    return textwrap.dedent("\n".join(block)).strip() + "\n"


def user_env(**extra):
    """The environment of a user's shell: the test's display, no backend or
    path set by the test run."""
    env = {k: v for k, v in os.environ.items() if k not in ("MPLBACKEND", "PYTHONPATH")}
    env.update(extra)
    return env


def test_the_readme_example_opens_at_its_design_size_with_a_curve(tmp_path):
    script = tmp_path / "my_script.py"
    script.write_text(readme_example())
    # The checkout on the path: this test holds with or without the install.
    done = subprocess.run(
        [sys.executable, "-c", PRELUDE, str(script)],
        cwd=tmp_path, env=user_env(PYTHONPATH=str(ROOT)), capture_output=True, text=True, timeout=60,
    )
    assert done.returncode == 0, done.stderr
    assert done.stderr == ""
    assert done.stdout.splitlines() == ["size 760x300", "plots 1 curve True"]


def installed_location():
    """Where the set-up's venv has the package installed from, or None."""
    if not VENV_PYTHON.exists():
        return None
    probe = (
        "import importlib.metadata as m\n"
        "try: print(m.distribution('zuvo').read_text('direct_url.json') or '')\n"
        "except m.PackageNotFoundError: pass\n"
    )
    out = subprocess.run([str(VENV_PYTHON), "-c", probe], env=user_env(), capture_output=True, text=True).stdout
    return json.loads(out)["url"] if out.strip() else None


def test_the_installed_package_imports_from_any_folder(tmp_path):
    url = installed_location()
    if url is None:
        pytest.skip("the venv has no install of zuvo (set-up was not run)")
    if url != ROOT.as_uri():
        pytest.skip(f"the venv's zuvo is installed from {url}, not this checkout")
    done = subprocess.run(
        [str(VENV_PYTHON), "-c", "import zuvo.zuvoDSP as dsp; print(dsp.__file__)"],
        cwd=tmp_path, env=user_env(), capture_output=True, text=True, timeout=60,
    )
    assert done.returncode == 0, done.stderr
    assert Path(done.stdout.strip()).parent == ROOT / "zuvo"


def test_the_count_of_calls_the_fuzz_leaves_out_is_its_skip_list():
    sys.path.insert(0, str(ROOT / "tools"))
    try:
        import fuzz
    finally:
        sys.path.remove(str(ROOT / "tools"))
    readme = " ".join((ROOT / "README.md").read_text().split())
    said = re.search(r"It leaves out the (\d+) that `tools/fuzz.py` lists", readme)
    assert said and int(said.group(1)) == len(fuzz.SKIP)


@pytest.fixture
def test_runner(tmp_path):
    """The test command in a checkout of empty test folders whose Python
    only records each pytest process's arguments, one line per process."""
    for folder in ("tools", "tests/qt_controls", "tests/tk_controls", "tests/dsp", ".venv/bin"):
        (tmp_path / folder).mkdir(parents=True)
    (tmp_path / "tests/qt_controls/test_one.py").touch()
    (tmp_path / "tests/tk_controls/test_plot.py").touch()
    (tmp_path / "tools/run-tests.sh").write_text((ROOT / "tools/run-tests.sh").read_text())
    stub = tmp_path / ".venv/bin/python"
    stub.write_text('#!/bin/sh\nshift 2\nprintf "%s\\n" "$*" >> "$(dirname "$0")/../../calls"\n')
    stub.chmod(0o755)
    # A run without paths ends with the format check.
    (tmp_path / ".venv/bin/clang-format").write_text("#!/bin/sh\n")
    (tmp_path / ".venv/bin/clang-format").chmod(0o755)

    def run(*args):
        done = subprocess.run(["bash", str(tmp_path / "tools/run-tests.sh"), *args], cwd=tmp_path,
                              capture_output=True, text=True, timeout=60)
        assert done.returncode == 0, done.stderr
        return sorted((tmp_path / "calls").read_text().splitlines())

    return run


# The whole suite's Tk controls' tests, in two processes: the files of about
# half their time, and the rest of the folder.
TK_HEAVY = ("tests/tk_controls/test_plot_redraw.py tests/tk_controls/test_ctrl_c.py tests/tk_controls/test_bar_updates.py"
            " tests/tk_controls/test_log_plot.py tests/tk_controls/test_handoff_load.py")
TK_REST = "tests/tk_controls " + " ".join("--ignore=" + f for f in TK_HEAVY.split())


@pytest.mark.parametrize("args, calls", [
    (["-q", "tests"], ["-q tests --ignore=tests/qt_controls", "-q tests/qt_controls"]),
    (["tests/", "-x"], ["-x tests/ --ignore=tests/qt_controls", "-x tests/qt_controls"]),
    (["."], [". --ignore=tests/qt_controls", "tests/qt_controls"]),
    (["tests/qt_controls/test_one.py::test_a", "tests/dsp"], ["tests/dsp", "tests/qt_controls/test_one.py::test_a"]),
    (["tests/tk_controls", "tests/dsp"], ["tests/tk_controls tests/dsp"]),
    (["-q", "tests/qt_controls"], ["-q tests/qt_controls"]),
    # An option's value is never a path, even when it names one.
    (["-q", "tests/tk_controls/test_plot.py", "--deselect", "tests/qt_controls/test_one.py::test_x"],
     ["-q --deselect tests/qt_controls/test_one.py::test_x tests/tk_controls/test_plot.py"]),
    (["--ignore", "tests/qt_controls", "tests"],
     ["--ignore tests/qt_controls tests --ignore=tests/qt_controls", "--ignore tests/qt_controls tests/qt_controls"]),
    (["--rootdir", ".", "-k", "tests", "-p", "tests", "-c", "tests/qt_controls/test_one.py", "-o", "tests",
      "--basetemp", "tests/dsp", "--junitxml", "tests/dsp", "-m", "tests", "tests/dsp"],
     ["--rootdir . -k tests -p tests -c tests/qt_controls/test_one.py -o tests --basetemp tests/dsp"
      " --junitxml tests/dsp -m tests tests/dsp"]),
    (["--tb", "tests", "--maxfail", "tests", "tests/qt_controls"], ["--tb tests --maxfail tests tests/qt_controls"]),
    # Bundled short options: the last one's value follows, or is attached.
    (["-qk", "tests", "tests/dsp"], ["-qk tests tests/dsp"]),
    (["-kq", "tests/dsp"], ["-kq tests/dsp"]),
    (["-vx", "tests/dsp"], ["-vx tests/dsp"]),
    # No path left: the whole suite, the Tk controls' folder in two more processes.
    (["--deselect", "tests/qt_controls/test_one.py::test_x"],
     sorted(["--deselect tests/qt_controls/test_one.py::test_x --ignore=tests/qt_controls --ignore=tests/tk_controls",
             "--deselect tests/qt_controls/test_one.py::test_x tests/qt_controls",
             f"--deselect tests/qt_controls/test_one.py::test_x {TK_REST}",
             f"--deselect tests/qt_controls/test_one.py::test_x {TK_HEAVY}"])),
    (["--deselect=tests/qt_controls/test_one.py::test_x", "tests/dsp"],
     ["--deselect=tests/qt_controls/test_one.py::test_x tests/dsp"]),
    # An optional value is taken only when it does not begin with "-".
    (["--debug", "tests/dsp"], sorted(["--debug tests/dsp --ignore=tests/qt_controls --ignore=tests/tk_controls",
                                       "--debug tests/dsp tests/qt_controls", f"--debug tests/dsp {TK_REST}",
                                       f"--debug tests/dsp {TK_HEAVY}"])),
    (["--debug", "-x", "tests/dsp"], ["--debug -x tests/dsp"]),
])
def test_make_test_never_runs_tk_and_qt_tests_in_one_process(test_runner, args, calls):
    assert test_runner(*args) == calls
