"""What the displays' guard costs: this checkout against another build of
zuvo (a checkout whose modules are built in place, named by ZUVO_BASELINE),
the same steps in child processes of each, interleaved round by round, on
one core. A row is the median over rounds of each side's median time per
call; ratio = this build's time / the baseline's (below 1: cheaper).

    ZUVO_BASELINE=/path/to/other/checkout xvfb-run -a .venv/bin/python -m bench.guard_cost

Rows: a Tk display's call until its picture is on the screen (line plot of
4096 samples, 2048-bar chart, 3-D chart, strip-chart monitor); a Qt port
call alone and until painted (line plot, 2048-bar chart); a call whose
drawing fails on a 2048-bar chart, and the growth of the process's peak
memory over 500 of them; 2048 bars at abscissas up to 1e300 (checked on a
hidden figure) until shown, beside the same up to 1e289 (not checked), and
the growth of the peak memory over 500 calls refused by that check.
"""
import json
import os
import statistics
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
ROUNDS = 6
ROWS = ["tk line", "tk bars", "tk 3d", "tk monitor", "qt line call", "qt line shown", "qt bars call",
        "qt bars shown", "tk failed bars", "tk failed bars memory", "qt failed bars", "tk failed bars body",
        "tk failed bars body memory", "tk huge bars", "tk big bars", "tk huge bars refused memory",
        "qt huge bars shown", "qt big bars shown", "qt huge bars refused memory"]


def child(row):
    """Runs one row here and prints its result: seconds per call, or kB."""
    import resource
    import time

    import numpy as np
    os.sched_setaffinity(0, {sorted(os.sched_getaffinity(0))[0]})
    qt = row.startswith("qt")
    if qt:
        from PyQt5.QtWidgets import QApplication, QWidget
        app = QApplication([])
        import zuvo.zuvoQTControlls as zu
        win = QWidget()
        win.resize(760, 560)
        pump = app.processEvents
    else:
        import tkinter as tk
        win = tk.Tk()
        win.geometry("760x560+0+0")
        import zuvo.zuvoControlls as zu

        def pump():
            win.update()

    rng = np.random.default_rng(1)
    t = np.arange(4096.0)
    bars_t = np.arange(2048.0)
    if "line" in row:
        d = zu.ZuPlot(win, 0, 0, 700, 210)
        calls = [lambda k=k: d.setValue2D(t, np.sin(t / (50 + k))) for k in range(20)]
    elif "bars" in row:
        d = zu.ZuPlotBar(win, 0, 0, 700, 300)
        # Abscissas near the largest float: beyond 1e290 the chart checks
        # them on a hidden figure first (and refuses those up to 1.7e308).
        span = {"huge": 1e300, "big": 1e289}.get(row.split()[1])
        at = bars_t if span is None else np.linspace(0, span, 2048)
        calls = [lambda k=k: d.setValue2D(at, rng.random(2048) + k) for k in range(20)]
    elif "3d" in row:
        d = zu.ZuPlot3D(win, 0, 0, 500, 400)
        x = np.linspace(0, 1, 200)
        calls = [lambda k=k: d.setValue3D(x, np.sin(x * k), np.cos(x * k)) for k in range(20)]
    else:
        d = zu.ZuMonitor(win, 0, 0, 700, 300)
        calls = [lambda k=k: d.setValue2DM(k % 4, t, np.sin(t / (50 + k))) for k in range(20)]
    if qt:
        win.show()  # with the display on it, so that it draws when painted
        pump()
    canvas = d.fig.canvas if hasattr(d, "fig") else d.chart
    for c in calls[:3]:
        c()
        pump()

    def shown(c):
        c()
        if qt:
            canvas.repaint()
        else:
            win.update_idletasks()

    if "refused" in row:
        refused = np.linspace(0, 1.7e308, 2048)
        before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
        for k in range(500):
            try:
                d.setValue2D(refused, rng.random(2048))
            except ValueError:
                pass
            pump()
        print(json.dumps(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before))
        return
    if "failed" in row:
        import matplotlib.axis
        real = matplotlib.axis.Axis.draw

        def failing(self, *a, **k):
            raise RuntimeError("drawing failed")

        figure = canvas.figure

        def one(c):
            # in its drawing, or half-way through the body, once the old
            # bars have gone (the third change the figure reports)
            count = [0]

            def report(artist, stale):
                count[0] += 1
                if count[0] == 3:
                    raise RuntimeError("drawing failed")

            if "body" in row:
                figure.stale_callback = report
            else:
                matplotlib.axis.Axis.draw = failing
            try:
                c()
                if qt:
                    canvas.repaint()
            except RuntimeError:
                pass
            finally:
                matplotlib.axis.Axis.draw = real
                figure.stale_callback = None
            pump()

        if row.endswith("memory"):
            before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
            for k in range(500):
                one(calls[k % len(calls)])
            print(json.dumps(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before))
            return
        step = one
    elif row.endswith("call"):
        def step(c):
            c()
            pump()
    else:
        step = shown
    times = []
    for k in range(40):
        c = calls[k % len(calls)]
        start = time.perf_counter()
        step(c) if not row.endswith("call") else c()
        times.append(time.perf_counter() - start)
        if row.endswith("call"):
            pump()
            if qt:
                canvas.repaint()
    print(json.dumps(statistics.median(times[5:])))


def side(checkout, row):
    env = {**os.environ, "PYTHONPATH": str(checkout), "QT_QPA_PLATFORM": "offscreen", "MPLBACKEND": "Agg"}
    # This file runs in the other checkout too, with that checkout's modules.
    code = f"import runpy, sys; sys.argv = ['guard_cost', '--child', {row!r}]; runpy.run_path({str(Path(__file__).resolve())!r}, run_name='__main__')"
    done = subprocess.run([sys.executable, "-c", code], cwd=checkout, env=env,
                          capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        raise RuntimeError(f"{row} in {checkout}: {done.stderr[-2000:]}")
    return json.loads(done.stdout.strip().splitlines()[-1])


def run():
    baseline = os.environ.get("ZUVO_BASELINE")
    if not baseline:
        print("guard_cost: set ZUVO_BASELINE to another checkout with its modules built to compare against")
        return
    other = Path(baseline)
    print(f"{'row':24} {'this':>10} {'baseline':>10} {'ratio':>6}")
    for row in ROWS:
        ours, theirs = [], []
        for _ in range(ROUNDS):
            ours.append(side(ROOT, row))
            theirs.append(side(other, row))
        a, b = statistics.median(ours), statistics.median(theirs)
        unit = "kB" if row.endswith("memory") else "ms"
        scale = 1 if unit == "kB" else 1000
        print(f"{row:24} {a * scale:9.2f}{unit[0]} {b * scale:9.2f}{unit[0]} {a / b if b else float('nan'):6.2f}",
              flush=True)


if __name__ == "__main__":
    if len(sys.argv) > 2 and sys.argv[1] == "--child":
        child(sys.argv[2])
    else:
        run()
