"""A GUI-thread call behind a backlog of its display's queued calls.

A worker queues N calls of a display's port that keeps every call (an
overlay, a frame, a trace) while the GUI thread is busy; then the GUI thread
calls the display (a button's command). Where that call replaces what the
queued calls showed, it should cost a few draws of the resulting picture;
where they stay (the monitor's traces), what running them in order costs.
Each row sets the call's time against its twin's: one draw of the same
picture, and the same N calls made in order on the GUI thread with the
drawing off. The last column says whether both pictures end pixel for pixel
the same.

    xvfb-run -a .venv/bin/python -m bench.backlog [--toolkit tk|qt] [--n 300] [--window shown|unmapped]
        [--only "ZuwaterFall"]

Each toolkit runs in a child process of its own (Tk and Qt never share one);
Qt's window is mapped on the virtual screen (QT_QPA_PLATFORM=xcb), or
unmapped as a window manager unmaps an iconified window (xdotool
windowunmap: the virtual screen has no window manager to iconify it).
"""
import argparse
import json
import os
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
SIZES = (300, 3000)


def child(toolkit, sizes, window, only):
    import numpy as np

    from tests.helpers import (backlog_cases, backlog_displays, behind_a_backlog, delivered, figure_of, one_picture,
                               picture)
    if toolkit == "tk":
        import tkinter as tk

        import zuvo.zuvoControlls as zu
        win = tk.Tk()
        win.geometry("380x500+0+0")
        turn = win.update
    else:
        from PyQt5.QtWidgets import QApplication, QWidget

        import zuvo.zuvoQTControlls as zu
        app = QApplication.instance() or QApplication([])
        win = QWidget()
        win.resize(380, 500)
        turn = app.processEvents
    for name, cls, toolkits, prime, waiting, called, _ in backlog_cases():
        if toolkit not in toolkits or (only and not any(o in name for o in only)):
            continue
        for n in sizes:
            display, twin = backlog_displays(zu, win, cls, prime)
            if toolkit == "qt":
                win.show()
            end = time.monotonic() + 2
            while time.monotonic() < end:
                turn()
            if toolkit == "qt" and window == "unmapped":
                subprocess.run(["xdotool", "windowunmap", str(int(win.winId()))], check=True)
                while win.windowHandle().isExposed():
                    turn()
            outcomes, took, in_order = behind_a_backlog(display, twin, [waiting(k) for k in range(n)], called)
            assert outcomes == [None, None], outcomes
            assert delivered(win)
            same = bool(np.array_equal(picture(display), picture(twin)))
            row = {"name": name, "n": n, "call": took, "draw": one_picture(twin), "in_order": in_order,
                   "same": same}
            print(json.dumps(row), flush=True)
            for d in (display, twin):
                if figure_of(d) is not None:
                    figure_of(d).clf()
            if toolkit == "tk":
                for w in win.winfo_children():
                    w.destroy()
            else:
                for w in win.children():
                    w.deleteLater()
            turn()


def run(toolkits=("tk", "qt"), sizes=SIZES, window="shown", only=()):
    print(f"{'toolkit':8} {'display, waiting port':26} {'N':>5} {'call s':>8} {'one draw s':>10} "
          f"{'in order s':>10} {'call/draw':>9}  same picture")
    for toolkit in toolkits:
        env = {**os.environ, "PYTHONPATH": str(ROOT)}
        env.pop("MPLBACKEND", None)
        if toolkit == "qt":
            env["QT_QPA_PLATFORM"] = "xcb"
        proc = subprocess.Popen([sys.executable, "-m", "bench.backlog", "--child", toolkit, "--window", window,
                                 *[a for n in sizes for a in ("--n", str(n))],
                                 *[a for o in only for a in ("--only", o)]], cwd=ROOT, env=env,
                                stdout=subprocess.PIPE, text=True)
        label = toolkit if toolkit == "tk" else f"qt {window}"
        for line in proc.stdout:
            r = json.loads(line)
            print(f"{label:8} {r['name']:26} {r['n']:>5} {r['call']:>8.3f} {r['draw']:>10.3f} "
                  f"{r['in_order']:>10.2f} {r['call'] / r['draw']:>9.1f}  {'yes' if r['same'] else 'NO'}",
                  flush=True)
        if proc.wait() != 0:
            print(f"{toolkit}: the child failed ({proc.returncode})")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--toolkit", choices=("tk", "qt"), action="append")
    parser.add_argument("--n", type=int, action="append")
    parser.add_argument("--window", choices=("shown", "unmapped"), default="shown")
    parser.add_argument("--only", action="append", help="the rows whose name holds this text")
    parser.add_argument("--child")
    a = parser.parse_args()
    if a.child:
        child(a.child, a.n or SIZES, a.window, a.only or ())
    else:
        run(a.toolkit or ("tk", "qt"), a.n or SIZES, a.window, a.only or ())


if __name__ == "__main__":
    main()
