"""The module zuOpenCV as scripts load it: its names, its dependencies, and
how its running sources end with a script."""
import os
import subprocess
import sys
import textwrap
from pathlib import Path

import zuvo.zuOpenCV as zucv

ROOT = Path(__file__).resolve().parents[2]


def python(script, timeout=90):
    # A script that never ends is what the bound catches; starting the
    # interpreter alone takes many seconds on a busy machine.
    env = dict(os.environ, PYTHONPATH=str(ROOT))
    return subprocess.run([sys.executable, "-c", textwrap.dedent(script)], cwd=ROOT, env=env, text=True,
                          capture_output=True, timeout=timeout)


def test_names_in_their_order():
    names = [n for n in vars(zucv) if not n.startswith("_")]
    assert names == ["time", "threading", "sys", "cv2", "Image", "cameraThread", "ZuCameraCV", "videoThread",
                     "ZuVideoCV"]
    import cv2
    from PIL import Image

    assert zucv.cv2 is cv2 and zucv.Image is Image
    assert zucv.cameraThread.__mro__[1].__name__ == "Thread"


def test_import_opens_nothing_and_starts_no_thread():
    done = python("""
        import threading, cv2
        opened = []
        cv2.VideoCapture = lambda *a: opened.append(a)
        import zuvo.zuOpenCV as zucv
        zucv.ZuCameraCV(); zucv.ZuVideoCV(mfile="x.avi")
        print(opened, threading.active_count())
    """)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["[]", "1"]


def test_missing_opencv_names_the_extra():
    done = python("""
        import sys
        sys.modules["cv2"] = None
        try:
            import zuvo.zuOpenCV
        except ImportError as e:
            print(type(e).__name__, e, type(e.__cause__).__name__)
    """)
    assert done.stdout.strip() == (
        "ImportError zuvo.zuOpenCV needs the module 'cv2': install it with pip install 'zuvo[devices]' "
        "ModuleNotFoundError")


RUNNING = """
    import sys, time, threading
    sys.path.insert(0, "tests/devices")
    from opencv_media import FakeCV2, frame_of
    import zuvo.zuOpenCV as zucv
    {gui}
    zucv.cv2 = FakeCV2([frame_of(1)], fps=100)
    cam = zucv.ZuCameraCV(sleep=20)
    cam.setValueSingle(0)
    time.sleep(0.1)
    print("running", cam.Rec.is_alive(), flush=True)
    {after}
"""


def test_script_with_windows_ends_with_its_main_thread():
    done = python(RUNNING.format(gui="import zuvo.zuvoControlls", after=""))
    assert done.returncode == 0, done.stderr
    assert done.stdout.strip() == "running True"


def test_script_without_windows_keeps_its_source_until_stopped():
    script = RUNNING.format(gui="", after="threading.Timer(0.5, cam.setValueSingle, (1,)).start()\n"
                                          "    t0 = time.monotonic()\n"
                                          "    import atexit; atexit.register(lambda: print(time.monotonic() - t0 > 0.45))")
    done = python(script)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["running", "True", "True"]


def test_a_start_under_way_at_exit_ends_quietly():
    # The worker is held before it begins to run: its thread is started but
    # cannot be joined yet when the exit stops the sources.
    done = python("""
        import sys, threading
        sys.path.insert(0, "tests/devices")
        from opencv_media import FakeCV2, frame_of
        import zuvo.zuOpenCV as zucv
        zucv.cv2 = FakeCV2([frame_of(1)], fps=100)
        beginning, never = threading.Event(), threading.Event()

        class Held(zucv.cameraThread):
            def _bootstrap_inner(self):
                beginning.set()
                never.wait()

        zucv.cameraThread = Held
        cam = zucv.ZuCameraCV(sleep=20)
        threading.Thread(target=cam.setValueSingle, args=(0,), daemon=True).start()
        print("beginning", beginning.wait(30), flush=True)
    """)
    assert (done.returncode, done.stdout.strip(), done.stderr) == (0, "beginning True", "")
