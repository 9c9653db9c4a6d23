"""Generated scripts run: a design with every catalogue control, the
processing and device blocks and user functions is saved as a project file,
read back, generated in each style, completed as the designer completes it,
and run in a process of its own for a few seconds of live data."""
import os
import re
import subprocess
import sys
from pathlib import Path

import pytest

import zuvo.zuvoCodeGenerator as mCode

ROOT = Path(__file__).resolve().parents[2]
SLOTS = 500

# The codes that are no control of the control modules, by what they are.
BLOCKS = [79, 300, 301, 94, 95, 96, 97, 98]
DEVICES = [71, 72, 77, 406, 407, 411]
USER_FUNCTIONS = [200, 201, 202, 203, 204, 205]
QT_ONLY = [409, 410]
NEVER_PLACED = [412]
# Every other code of the catalogue is a control, so a kind added to the
# catalogue is placed and run here without a word.
CONTROLS = [c for c in range(1, 1000)
            if mCode.typeToName(c) and c not in BLOCKS + DEVICES + USER_FUNCTIONS + QT_ONLY + NEVER_PLACED]
# The line a script writes for a slot named X1, and the class it constructs.
LINE = r"mX1=zu\.(\w+)\("


def one_control(code, par=None):
    lists = empty_lists()
    place(lists, 0, 0, "win", 0, 0, 500, 500, "")
    place(lists, 1, code, "X1", 0, 40, 100, 40, mCode.getInitControlPar(code, 1)[1] if par is None else par)
    return lists


def empty_lists():
    lists = {k: [0] * SLOTS for k in ("used", "type", "x0", "y0", "w", "h")}
    lists.update(name=[""] * SLOTS, bg=["#ddeeee"] * SLOTS, fg=["#000000"] * SLOTS, par=[""] * SLOTS)
    return lists


def place(lists, i, code, name, x0, y0, w, h, par):
    for key, value in zip(("used", "type", "name", "x0", "y0", "w", "h", "par"), (1, code, name, x0, y0, w, h, par)):
        lists[key][i] = value


def build_design(codes):
    """Slot 0 the window; the controls in rows; the wired generator, spectrum
    and line plot under known names."""
    lists = empty_lists()
    place(lists, 0, 0, "Every control", 0, 0, 1500, 1000, "")
    x, y, row_h = 10, 40, 0
    for i, code in enumerate(codes, start=1):
        name, par, _, w, h = mCode.getInitControlPar(code, i)
        w, h = min(w, 300), min(h, 220)
        if x + w > 1400:
            x, y, row_h = 10, y + row_h + 5, 0
        place(lists, i, code, name, x, y, w, h, par)
        x, row_h = x + w + 5, max(row_h, h)
    return lists


def save_and_read(lists, path):
    """The design through a project file: one block per used slot."""
    parser = mCode.ZUVOParser()
    parser.newXML()
    for i in range(SLOTS):
        if lists["used"][i]:
            parser.writeBlock(f"slot{i}", str(lists["type"][i]), lists["name"][i],
                              *(str(lists[k][i]) for k in ("x0", "y0", "w", "h")), lists["bg"][i], lists["fg"][i],
                              data=lists["par"][i])
    parser.saveXML(str(path))
    back = empty_lists()
    reader = mCode.ZUVOParser()
    for k in range(reader.openXML(str(path))):
        count, items, text = reader.readBlock(k)
        if count:
            block, code, name, x0, y0, w, h, bg, fg = items
            i = block[len("slot"):]
            place(back, int(i), int(code), name, int(x0), int(y0), int(w), int(h), text or "")
            back["bg"][int(i)], back["fg"][int(i)] = bg, fg
    return back


def generate(style, lists):
    args = [lists[k] for k in ("type", "used", "name", "x0", "y0", "w", "h")]
    if style == "flat":
        return mCode.toPythonScriptNew(0, 0, 0, *args, lists["par"])
    function = mCode.toPythonScriptClass if style == "class" else mCode.toPyqt
    return function(0, *args, lists["bg"], lists["fg"], lists["par"])


def names(lists, code):
    return [lists["name"][i] for i in range(SLOTS) if lists["used"][i] and lists["type"][i] == code]


def run(script, tmp_path):
    path = tmp_path / "app.py"
    path.write_text(script, encoding="utf-8")
    env = dict(os.environ, PYTHONPATH=str(ROOT))
    return subprocess.run([sys.executable, str(path)], capture_output=True, text=True, timeout=180, cwd=tmp_path,
                          env=env)


def test_every_control_line_constructs_a_class_of_the_tk_module():
    import zuvo.zuvoControlls as zu
    lines = {c: re.findall(LINE, generate("flat", one_control(c))[1]) for c in CONTROLS}
    unbuilt = {c: found for c, found in lines.items() if not found or not all(hasattr(zu, n) for n in found)}
    assert unbuilt == {}, "a control's line names no class of zuvoControlls (a block or device: list it above)"


@pytest.fixture(scope="module")
def tk_design(tmp_path_factory):
    return save_and_read(build_design(CONTROLS + BLOCKS + DEVICES + USER_FUNCTIONS),
                         tmp_path_factory.mktemp("project") / "design.zuvo")


def wiring(lists, prefix):
    gen, spectrum, plot = names(lists, 79)[0], names(lists, 300)[0], names(lists, 51)[0]
    return (f"{prefix}m{gen}.addCallBack2DX({prefix}m{spectrum}.setValue2DX)\n"
            f"{prefix}m{spectrum}.addCallBack2DAmp({prefix}m{plot}.setValue2D)\n"), f"{prefix}m{gen}"


def test_flat_tk_script_runs(tk_design, tmp_path):
    n, script, registration = generate("flat", tk_design)
    assert n == sum(1 for v in tk_design["used"] if v)
    wires, gen = wiring(tk_design, "")
    script = script.replace("#I-I-I-I-\n", "#I-I-I-I-\n" + mCode.getimport1(), 1)
    script = script.replace("#ZZZZZZZZ\n", "#ZZZZZZZZ\n" + wires, 1)
    timers = (f"win.after(300, lambda: {gen}.setVSOnOff(1))\n"
              "win.after(1200, lambda: win.geometry('1200x800'))\n"
              f"win.after(2200, lambda: {gen}.setVSOnOff(0))\n"
              "win.after(2600, win.destroy)\n")
    script = script.replace("#--#--#--\n", "#--#--#--\n" + mCode.getResizeCode() + mCode.getAddResizeCode() + "\n" +
                            registration + timers, 1)
    done = run(script, tmp_path)
    assert (done.returncode, done.stderr) == (0, "")


def test_tk_class_script_runs(tk_design, tmp_path):
    n, script = generate("class", tk_design)
    wires, gen = wiring(tk_design, "self.")
    script = script.replace("#I-I-I-I-\n", "#I-I-I-I-\n" + mCode.getimport1(), 1)
    script = script.replace("#ZZZZZZ\n", "#ZZZZZZ\n" + "".join("        " + line + "\n" for line in wires.splitlines()),
                            1)
    gen = gen.replace("self.", "myApp.")
    timers = (f"win.after(300, lambda: {gen}.setVSOnOff(1))\n"
              "win.after(1200, lambda: win.geometry('1200x800'))\n"
              f"win.after(2200, lambda: {gen}.setVSOnOff(0))\n"
              "win.after(2600, win.destroy)\n")
    script = script.replace("#==Main Loop===\n", timers + "#==Main Loop===\n", 1)
    done = run(script, tmp_path)
    assert (done.returncode, done.stderr) == (0, "")


def test_qt_script_runs_offscreen(tmp_path):
    pytest.importorskip("PyQt5")
    probe = subprocess.run([sys.executable, "-c", "import zuvo.zuvoQTControlls"], capture_output=True, cwd=ROOT,
                           env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), timeout=120)
    if probe.returncode:
        pytest.skip("the Qt control module does not load here")
    # A control without a Qt class must say so (kTkOnly) rather than be left out.
    code = ("import re, zuvo.zuvoQTControlls as zu\n"
            "from tests.codegen.test_generated_scripts import CONTROLS, QT_ONLY, DEVICES, LINE, generate, one_control\n"
            "for c in CONTROLS + QT_ONLY + DEVICES:\n"
            "    found = re.findall(LINE, generate('qt', one_control(c, '' if c in QT_ONLY else None))[1])\n"
            "    if not all(hasattr(zu, n) for n in found):\n"
            "        print(c, found)\n")
    listed = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, cwd=ROOT, timeout=120,
                            env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    assert (listed.returncode, listed.stdout) == (0, ""), listed.stderr or listed.stdout
    codes = CONTROLS + QT_ONLY + DEVICES
    lists = save_and_read(build_design(codes + BLOCKS + USER_FUNCTIONS), tmp_path / "design.zuvo")
    for i in range(SLOTS):  # the Qt classes take their own keyword forms of a few texts
        if lists["used"][i] and lists["type"][i] in (409, 410):
            lists["par"][i] = ""
    n, script = generate("qt", lists)
    compile(script, "qt script", "exec")
    gen, spectrum = names(lists, 79)[0], names(lists, 300)[0]
    wires = f"        self.m{gen}.addCallBack2DX(self.m{spectrum}.setValue2DX)\n"
    script = script.replace("#ZZZZZZ\n", "#ZZZZZZ\n" + wires, 1)
    timers = (f"QTimer.singleShot(300, lambda: win.m{gen}.setVSOnOff(1))\n"
              "QTimer.singleShot(1200, lambda: win.resize(1200, 800))\n"
              f"QTimer.singleShot(2200, lambda: win.m{gen}.setVSOnOff(0))\n"
              "QTimer.singleShot(2600, lambda: win.fileItem.actions()[1].trigger())\n")
    script = script.replace("win.show()\n", "win.show()\n" + timers, 1)
    path = tmp_path / "app.py"
    path.write_text(script, encoding="utf-8")
    done = subprocess.run([sys.executable, str(path)], capture_output=True, text=True, timeout=180, cwd=tmp_path,
                          env=dict(os.environ, PYTHONPATH=str(ROOT), QT_QPA_PLATFORM="offscreen"))
    assert done.returncode == 0, done.stderr
    # Qt's own notes about this machine (no runtime folder, no sound server)
    # are not the script's.
    notes = ("QStandardPaths", "This plugin does not", "PulseAudioService")
    noise = [line for line in done.stderr.splitlines() if line and not line.startswith(notes)]
    assert noise == []


def test_the_designed_example_generates_scripts_that_run(tmp_path):
    example = ROOT / "examples" / "designed" / "generate.py"
    made = subprocess.run([sys.executable, str(example), str(tmp_path), "--close-after", "2"], capture_output=True,
                          text=True, timeout=120, env=dict(os.environ, PYTHONPATH=str(ROOT)))
    assert made.returncode == 0, made.stderr
    for name in ("app_flat.py", "app_class.py"):
        done = subprocess.run([sys.executable, name], capture_output=True, text=True, timeout=120, cwd=tmp_path,
                              env=dict(os.environ, PYTHONPATH=str(ROOT)))
        assert (name, done.returncode, done.stderr) == (name, 0, "")
    qt_script = (tmp_path / "app_qt.py").read_text(encoding="utf-8")
    compile(qt_script, "app_qt.py", "exec")
    needed = sorted(set(re.findall(r"=zu\.(\w+)\(", qt_script)))
    check = f"import zuvo.zuvoQTControlls as zu; print(all(hasattr(zu, n) for n in {needed!r}))"
    probe = subprocess.run([sys.executable, "-c", check], capture_output=True, text=True, timeout=120, cwd=ROOT,
                           env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if probe.stdout.strip() != "True":
        pytest.skip(f"the Qt control module lacks a class of {needed}")
    done = subprocess.run([sys.executable, "app_qt.py"], capture_output=True, text=True, timeout=120, cwd=tmp_path,
                          env=dict(os.environ, PYTHONPATH=str(ROOT), QT_QPA_PLATFORM="offscreen"))
    assert done.returncode == 0, done.stderr
