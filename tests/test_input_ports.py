"""Every input port that the designer's catalogue offers for a control is a
queued port on each toolkit that has the control's class: called from a
worker, it returns at once and leaves the control alone (the GUI thread runs
it later). The script box has no input port in the catalogue, and neither
toolkit queues its setValueString.

Each toolkit is checked in a process of its own (Tk and Qt never share one):
the test runs this file as a module, which reports what it found as JSON."""
import json
import os
import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[1]


@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_every_offered_input_port_is_queued(toolkit):
    env = {**os.environ, "QT_QPA_PLATFORM": "offscreen", "MPLBACKEND": "Agg"}
    done = subprocess.run([sys.executable, "-m", "tests.test_input_ports", toolkit], capture_output=True, text=True,
                          cwd=ROOT, env=env, timeout=300)
    assert done.returncode == 0, done.stderr[-4000:]
    found = json.loads(done.stdout.strip().splitlines()[-1])
    assert found["faults"] == []
    assert found["queued"] >= 50  # the catalogue's controls were found and checked
    # Not a port: a worker's call runs it there and then, so the worker sees its refusal.
    assert found["script"].startswith("TypeError('ZuScript.setValueString: ")


# --- run in a child process ------------------------------------------------------

# How many values a port takes, by the catalogue's data kind of the port.
ARITY = {1: 1, 2: 1, 3: 2, 4: 2, 5: 3, 6: 1, 7: 1, 8: 3, 9: 1}
# The parameter texts a generated Qt script writes in place of the designer's.
QT_TEXTS = {71: ("44100,8192,200,11", "Fs=44100,nChunk=4"),
            72: ("'#00aacc','#eeee00',11,200,''", "cb='#00aacc',cf='#eeee00',fsize=11,mfile='',mShow=1,nChunk=4")}


def open_toolkit(toolkit):
    """The control module, a shown window to make controls on, and what
    must stay alive meanwhile."""
    if toolkit == "tk":
        import tkinter as tk
        root = tk.Tk()
        root.geometry("1000x700+0+0")
        root.update()
        import zuvo.zuvoControlls as zu
        return zu, root, root
    from PyQt5.QtWidgets import QApplication, QWidget
    app = QApplication([])
    import zuvo.zuvoQTControlls as zu
    win = QWidget()
    win.resize(1000, 700)
    win.show()
    app.processEvents()
    return zu, win, app


def probe(toolkit):
    import threading

    import zuvo.zuvoAppendPath as mPath
    import zuvo.zuvoCodeGenerator as mCode

    zu, win, _app = open_toolkit(toolkit)
    gui = threading.get_ident()
    touched = []  # attributes of a control read or set off the GUI thread

    def watched(cls):
        """`cls` with every use of an instance's attributes off the GUI
        thread recorded: a port's body reaches its control through them."""
        def __getattribute__(self, name):
            if threading.get_ident() != gui:
                touched.append(name)
            return super(spy, self).__getattribute__(name)

        def __setattr__(self, name, value):
            if threading.get_ident() != gui:
                touched.append(name)
            super(spy, self).__setattr__(name, value)

        spy = type(cls.__name__, (cls,), {"__getattribute__": __getattribute__, "__setattr__": __setattr__})
        return spy

    def from_worker(method, args):
        """What calling `method(*args)` on a worker thread gave."""
        got = {}

        def job():
            try:
                got["returned"] = method(*args)
            except BaseException as e:  # noqa: BLE001 - reported as found
                got["raised"] = repr(e)

        worker = threading.Thread(target=job)
        worker.start()
        worker.join(30)
        if worker.is_alive():
            got["raised"] = "still running after 30 s"
        return got

    faults, queued = [], 0
    for code in range(1000):
        cls_name = mCode.typeToName(code)
        cls = getattr(zu, cls_name or "", None)
        if not isinstance(cls, type):
            continue
        name, params, _, w, h = mCode.getInitControlPar(code, 1)
        offered = [p for p in mCode.setMenu1(name) if p and callable(getattr(cls, p, None))]
        if not offered:
            continue
        if toolkit == "qt" and code in QT_TEXTS:
            params = params.replace(*QT_TEXTS[code])
        control = eval(f"cls(win,20,70,{w},{h},{params})", {"cls": watched(cls), "win": win, "mPath": mPath})
        for port in offered:
            touched.clear()
            got = from_worker(getattr(control, port), [1] * ARITY[mCode.lineType1(port)])
            if got != {"returned": None} or touched:
                faults.append(f"{cls_name}.{port}: {got}, touched {touched}")
            else:
                queued += 1
    script = zu.ZuScript(win, 20, 70, 300, 100)
    got = from_worker(script.setValueString, [1])
    # Exits without looking at the GUI's events again: the queued calls were
    # made with placeholder values and are never run.
    print(json.dumps({"faults": faults, "queued": queued, "script": got.get("raised", str(got))}), flush=True)
    os._exit(0)


if __name__ == "__main__":
    probe(sys.argv[1])
