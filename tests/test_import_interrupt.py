"""A Ctrl-C while a module of the package is imported ends the import with
KeyboardInterrupt, as it ends a Python module's import; an error that the
import of a library raises on the way is never dropped."""
import os
import signal
import subprocess
import time
from concurrent.futures import ThreadPoolExecutor

import pytest

from tests.helpers import INTERRUPTIBLE, end_child, python_child
from tests.interrupted_child import STACKS, unbuffered_lines

MODULES = ["zuvoControlls", "zuvoDSP", "zuvoQTControlls", "zuvoSerial", "zuOpenCV", "zuvoSimpleAudio", "zuvoAudio",
           "zuvoAppendPath", "zuvoCodeGenerator", "Zuhtml"]

# The handler notes every SIGINT it turns into KeyboardInterrupt, and the
# child follows each such KeyboardInterrupt to where it was last seen: caught
# by a module's code, or leaving a frame for the C code of the module that
# called it. One noted before the import has ended was dropped there (and
# the child ends at once, where it would wait for good); one that the
# interpreter could only report (raised in a weak reference's callback) is
# not counted. After the import, an idle wait that only the Ctrl-C ends. The
# exception that ends the child is named on its last line (a traceback's
# last line may be a note that a library added), with the Ctrl-Cs noted and
# the file of the innermost frame it passed.
IMPORTER = INTERRUPTIBLE + STACKS + """import sys, time, traceback
noted, unraisable, seen = [], [], {{}}
def interrupted(signum, frame):
    noted.append(signum)
    signal.default_int_handler(signum, frame)
signal.signal(signal.SIGINT, interrupted)
def reported(report, hook=sys.unraisablehook):
    if isinstance(report.exc_value, KeyboardInterrupt):
        unraisable.append(report.exc_value)
    hook(report)
sys.unraisablehook = reported
def caller(frame):
    back = frame.f_back
    loader = back.f_back if back and back.f_code.co_name == "_call_with_frames_removed" else None
    if loader and loader.f_code.co_name == "exec_module":
        return loader.f_locals["module"].__name__  # an extension module's initialisation
    if loader and loader.f_code.co_name == "create_module":
        return loader.f_locals["spec"].name
    return back.f_globals.get("__name__", "?") if back else "?"
def left(code, offset, error):
    if isinstance(error, KeyboardInterrupt):
        seen[error] = caller(sys._getframe(1))
def caught(code, offset, error):
    if isinstance(error, KeyboardInterrupt):
        seen[error] = sys._getframe(1).f_globals.get("__name__", "?")
monitoring = sys.monitoring
monitoring.use_tool_id(4, "import interrupt")
monitoring.register_callback(4, monitoring.events.PY_UNWIND, left)
monitoring.register_callback(4, monitoring.events.EXCEPTION_HANDLED, caught)
monitoring.set_events(4, monitoring.events.PY_UNWIND | monitoring.events.EXCEPTION_HANDLED)
def ended(kind, value, tb, hook=sys.excepthook):
    hook(kind, value, tb)
    where = traceback.extract_tb(tb)[-1].filename if tb else ""
    print("ended by", kind.__name__, len(noted), where, file=sys.stderr, flush=True)
sys.excepthook = ended
print("go", time.monotonic(), flush=True)
import zuvo.{module}
monitoring.set_events(4, 0)
droppers = [who for error, who in seen.items() if all(error is not u for u in unraisable)]
print("imported", time.monotonic(), len(noted), *droppers, flush=True)
if not noted:
    time.sleep(600)
"""

# Enough for an import of the heaviest module on a machine with every core busy.
PATIENCE = 120


def interrupted_import(module, delay):
    """Imports zuvo.<module> in a child and sends it SIGINT `delay` seconds
    after the import began (None: once the import has ended). What the child
    printed, its status, and when the import began and the signal went."""
    p = python_child(IMPORTER.format(module=module))
    try:
        lines = unbuffered_lines(p.stdout)
        first = next(lines, "").split()
        if first[:1] != ["go"]:
            p.wait(PATIENCE)
            return dict(module=module, delay=delay or 0.0, out=" ".join(first), err=p.stderr.read(), status=p.returncode)
        began = float(first[1])
        if delay is None:
            shown = next(lines, "")
        else:
            time.sleep(max(0.0, began + delay - time.monotonic()))
            shown = ""
        os.kill(p.pid, signal.SIGINT)
        sent = time.monotonic()
        try:
            out, err = p.communicate(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            p.send_signal(signal.SIGUSR1)  # the stacks of its threads
            try:
                out, err = p.communicate(timeout=10)
            except subprocess.TimeoutExpired:
                out, err = "", ""
            return dict(module=module, delay=delay, out=shown + out, err=err, status=None)
        return dict(module=module, delay=delay, out=shown + out, err=err, status=p.returncode, began=began, sent=sent)
    finally:
        end_child(p, True)


def fault(run):
    """What is wrong with how a run ended (None: nothing)."""
    if run["status"] is None:
        return f"still ran {PATIENCE} s after the Ctrl-C:\n{run['out']}\n{run['err'][-4000:]}"
    err = run["err"].strip()
    if "NameError" in err:
        return "a NameError:\n" + err[-3000:]
    for line in run["out"].splitlines():
        if line.startswith("imported"):
            _, ended, noted, *droppers = line.split()
            # A library whose own import drops a Ctrl-C (SciPy's Cython
            # helper module registering its types with collections.abc)
            # drops it in a plain import of that library too.
            ours = [d for d in droppers if d == "?" or d == "zuvo" or d.startswith("zuvo.")]
            if ours:
                return (f"the import ended {float(ended) - run['sent']:.3f} s after a Ctrl-C that {', '.join(ours)} "
                        f"dropped\n{err[-3000:]}")
            if int(noted):
                return None
    last = (err.splitlines() or [""])[-1].split()
    if run["status"] != 0 and last[:3] == ["ended", "by", "KeyboardInterrupt"]:
        return None
    # A library that reports a Ctrl-C in its own import as an error of its
    # own (numpy's C module when it loads datetime, an extension made with
    # pybind11's own module wrapper) ends a plain import of it the same way:
    # the error comes from the library's code. One that the import under
    # test made would come from the importing line.
    if run["status"] != 0 and len(last) == 5 and last[:2] == ["ended", "by"] and int(last[3]) and last[4] != "<string>":
        return None
    return f"ended with status {run['status']}, not by KeyboardInterrupt:\n{run['out']}\n{err[-3000:]}"


def imported(run):
    return any(line.startswith("imported") for line in run["out"].splitlines())


@pytest.mark.timeout(600)  # interpreters to start: slow when every core is busy
def test_a_ctrl_c_at_any_moment_of_an_import_ends_it():
    # Each module's import time is measured with as many imports at once as
    # the signalled runs then have; those runs are signalled at ten moments
    # spread across it (a late one may find the import ended: then the
    # import is whole and the idle wait after it is what the Ctrl-C ends).
    with ThreadPoolExecutor(8) as pool:
        measured = list(pool.map(lambda m: interrupted_import(m, None), MODULES))
        faults = [f"{r['module']} (measuring): {fault(r)}" for r in measured if fault(r)]
        assert all(imported(r) for r in measured), faults
        took = {r["module"]: float(r["out"].split()[1]) - r["began"] for r in measured}
        cases = [(m, took[m] * (i + 0.5) / 10) for i in range(10) for m in MODULES]
        runs = list(pool.map(lambda case: interrupted_import(*case), cases))
    faults += [f"{r['module']} at {r['delay']:.3f} s: {fault(r)}" for r in runs if fault(r)]
    assert not faults, "\n".join(faults)
    # Many signals came while the import ran, or the test would test little
    # (most do; a burst of load while the imports were measured makes the
    # later moments come after the import).
    during = sum(not imported(r) for r in runs)
    assert during >= len(runs) // 4, f"only {during} of {len(runs)} runs were signalled during the import"


# A meta path finder ahead of every other whose first search for `name`
# raises `error`, as a Ctrl-C in that import would; a later search finds the
# module as usual.
FAILS_ONCE = """import sys
class FailsOnce:
    def __init__(self, name, error):
        self.name, self.error = name, error
    def find_spec(self, name, path=None, target=None):
        if name == self.name and self.error:
            error, self.error = self.error, None
            raise error
sys.meta_path.insert(0, FailsOnce({name!r}, {error}))
"""

# A module whose lookup of a name it lacks raises `error` (a module's
# __getattr__ runs only for names its namespace does not hold).
RAISING_LOOKUP = """import sys, types
def raising(name):
    if name in {names!r}:
        raise {error}
    raise AttributeError(name)
{setup}
module.__getattr__ = raising
"""


# (module, what the child sets up before importing it, what the import raises)
LIBRARY_FAILURES = [
    # SciPy's submodules are attributes that import themselves when first
    # looked up
    ("zuvoDSP", FAILS_ONCE.format(name="scipy.signal", error="KeyboardInterrupt('in scipy.signal')"),
     "KeyboardInterrupt in scipy.signal"),
    ("zuvoControlls", FAILS_ONCE.format(name="scipy.signal", error="RuntimeError('no signal processing')"),
     "RuntimeError no signal processing"),
    # the sibling module's names
    ("zuvoSimpleAudio",
     RAISING_LOOKUP.format(names=("runCMD", "Zuffmpeg"), error="KeyboardInterrupt('in zuffmpeg')",
                           setup="module = sys.modules['zuvo.zuffmpeg'] = types.ModuleType('zuvo.zuffmpeg')"),
     "KeyboardInterrupt in zuffmpeg"),
    # a star import's question whether the module lists its names
    ("zuvoQTControlls",
     RAISING_LOOKUP.format(names=("__all__",), error="KeyboardInterrupt('in QtMultimedia')",
                           setup="import PyQt5.QtMultimedia as module"),
     "KeyboardInterrupt in QtMultimedia"),
]


def outcome(module, setup):
    """The last line of a child that sets up, then imports zuvo.<module> and
    prints what the import raised (or "imported"); with its error output."""
    code = setup + f"""try:
    import zuvo.{module}
except BaseException as e:
    print(type(e).__name__, e)
else:
    print("imported")
"""
    p = python_child(code)
    try:
        out, err = p.communicate(timeout=PATIENCE)
    finally:
        end_child(p, True)
    return (out.strip().splitlines() or [""])[-1], err


def test_an_error_of_a_library_import_ends_the_module_import():
    with ThreadPoolExecutor(len(LIBRARY_FAILURES)) as pool:
        found = list(pool.map(lambda case: outcome(*case[:2]), LIBRARY_FAILURES))
    wrong = [f"{module}: {line!r}, not {shown!r}\n{err[-2000:]}"
             for (module, _, shown), (line, err) in zip(LIBRARY_FAILURES, found) if line != shown]
    assert not wrong, "\n".join(wrong)
