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

Live feeds (--live): a worker thread calls an adding port 100 times a
second while the main loop runs (bench/feed.py, one child process a row):
ZuPlot.addValue2D with 200-sample curves at each N, in a mapped window and
in one the window system has unmapped, on both toolkits, beside plain
matplotlib fed the same curves (ax.plot per payload, handed over by a
queue that Tk's `after` polls every 10 ms, or a queued Qt signal, drawn
with draw_idle); then every other adding port at its first N, zuvo only.
Per row: seconds from the last call to the last curve on the screen
(frames that reach it: Tk redisplays, Qt paint events; unmapped: to the
last call run), the longest turn of the loop (a 10 ms timer's worst
lateness), the whole feed, and what a twin given the same calls in order
on the GUI thread costs with its drawing off, with one draw of its
picture; the loop is the toolkit's main loop, or (Qt's zuvo rows also) a
script's own loop of processEvents() calls, whose longest call counts as a
turn; a call's cost there in the first and the last tenth of the calls;
and whether the display ends showing the twin's picture (for matplotlib:
the same figure drawn by ZuPlot's twin). A feed not shown within LIMIT
seconds of its last call is left at that ("> LIMIT").

    xvfb-run -a .venv/bin/python -m bench.backlog --live [--toolkit tk|qt] [--n 300] [--window mapped|unmapped]
        [--only ZuPlot.addValue2D] [--jobs 1]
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
LIVE_SIZES = (300, 1000, 3000)
LIMIT = 120  # seconds a live feed may stay unshown after its last call
CHILD_LIMIT = 900  # seconds a live feed's process may take in all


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


def live_rows(toolkits, sizes, windows, only):
    """The live feeds to run: (toolkit, port, n, window, side, loop). Qt's
    zuvo feeds also run in a script's own loop of processEvents() calls,
    where one call that runs a whole backlog holds the script."""
    from bench.feed import PORTS
    rows = []
    for port, (_, _, has, *_) in PORTS.items():
        if only and not any(o in port for o in only):
            continue
        for toolkit in (t for t in toolkits if t in has):
            main = port == "ZuPlot.addValue2D"
            for n in sizes if main else sizes[:1]:
                for window in windows if main else windows[:1]:
                    rows.append((toolkit, port, n, window, "zuvo", "main"))
                    if main and toolkit == "qt":
                        rows.append((toolkit, port, n, window, "zuvo", "script"))
                    if main:
                        rows.append((toolkit, port, n, window, "matplotlib", "main"))
    return rows


def live(toolkits=("tk", "qt"), sizes=LIVE_SIZES, windows=("mapped", "unmapped"), only=(), jobs=1):
    """Runs the live feeds, `jobs` child processes at a time (more than one
    shares the machine between feeds: the figures then hold that load), and
    prints a row each as it ends, in order."""
    from concurrent.futures import ThreadPoolExecutor
    env = {**os.environ, "PYTHONPATH": str(ROOT), "QT_QPA_PLATFORM": "xcb"}
    env.pop("MPLBACKEND", None)

    def feed(row):
        toolkit, port, n, window, side, loop = row
        try:
            done = subprocess.run([sys.executable, "-m", "bench.feed", toolkit, port, str(n), window, side, loop,
                                   f"limit={LIMIT}"], cwd=ROOT, env=env, capture_output=True, text=True,
                                  timeout=CHILD_LIMIT)
        except subprocess.TimeoutExpired:
            # A loop held by one call never gets to the limit's check.
            return {"error": f"did not end within {CHILD_LIMIT} s"}
        if done.returncode != 0:
            return {"error": f"status {done.returncode}: {(done.stderr.strip().splitlines() or [''])[-1]}"}
        return json.loads(done.stdout.strip().splitlines()[-1])

    def s(v, digits=2):
        return f"> {LIMIT}" if v is None else f"{v:.{digits}f}"

    print(f"{'toolkit':8}{'window':10}{'feed':24}{'N':>6}  {'side':11}{'loop':7}{'behind s':>9}{'turn s':>8}{'total s':>9}"
          f"{'in order s':>11}{'one draw s':>11}{'call ms first/last':>20}  same picture")
    print("(call ms: the GUI thread's processor time of one call in order, first and last tenth of the calls)")
    rows = live_rows(toolkits, sizes, windows, only)
    with ThreadPoolExecutor(jobs) as pool:
        for (toolkit, port, n, window, side, loop), r in zip(rows, pool.map(feed, rows)):
            head = f"{toolkit:8}{window:10}{port:24}{n:>6}  {side:11}{loop:7}"
            if "error" in r:
                print(f"{head}failed: {r['error']}", flush=True)
                continue
            calls = f"{r['first_calls'] * 1e3:.2f} / {r['last_calls'] * 1e3:.2f}"
            # A feed left unshown is compared part-way: no verdict on its picture.
            same = "-" if r["behind"] is None else "yes" if r["same"] else "NO"
            print(f"{head}{s(r['behind']):>9}{r['turn']:>8.2f}{s(r['total'], 1):>9}{r['in_order']:>11.2f}"
                  f"{r['draw']:>11.3f}{calls:>20}  {same}", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--toolkit", choices=("tk", "qt"), action="append")
    parser.add_argument("--n", type=int, action="append")
    parser.add_argument("--window", choices=("shown", "mapped", "unmapped"), action="append")
    parser.add_argument("--only", action="append", help="the rows whose name holds this text")
    parser.add_argument("--live", action="store_true", help="the live feeds of a worker at 100 Hz")
    parser.add_argument("--jobs", type=int, default=1, help="live feeds run at once")
    parser.add_argument("--child")
    a = parser.parse_args()
    windows = [{"shown": "mapped"}.get(w, w) for w in a.window or ()]
    if a.live:
        live(a.toolkit or ("tk", "qt"), a.n or LIVE_SIZES, windows or ("mapped", "unmapped"), a.only or (), a.jobs)
        return
    a.window = "unmapped" if "unmapped" in windows else "shown"
    if a.child:
        child(a.child, a.n or SIZES, a.window, a.only or ())
    else:
        run(a.toolkit or ("tk", "qt"), a.n or SIZES, a.window, a.only or ())


if __name__ == "__main__":
    main()
