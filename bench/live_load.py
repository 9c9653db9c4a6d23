"""Live instruments under load, on both toolkits.

Overload: workers that feed displays faster than they draw. Each case runs
in a process of its own and prints, per toolkit:
- three 700 x 210 plots fed together at 20 Hz (4096 samples) for 5 s: the
  draws of each plot, its frames that reached the screen (`count_frames`),
  the longest wait of a 10 ms timer, and the screen's
  repaints per second (Tk: changes of the screen sampled every 100 ms, so
  at most 10; Qt: paint events of the plots' canvases);
- the designer's default chain generator -> spectrum -> bar chart (2048
  bars, about a second a draw) for 8 s: its draws, the ticks a second of a
  50 ms timer, and (Tk) the longest the screen stayed unchanged;
- 500 monitor calls from a worker at 1 kHz: the longest turn of the event
  loop (a 10 ms timer's longest wait) and the calls that reached the display.

Live chain: a generator (4096 samples, 20 ms period) feeding a spectrum
block that feeds two 700 x 210 plots, all on one core, 4 s: full refreshes
shown a second (both plots showing a new frame on the screen: Tk
redisplays, Qt paint events, counted alike on every side), zuvo beside
what a careful user would write without it for the same picture
(`PEER_PLOT`: ZuPlot's figure, colours, grid, margins and automatic
limits): a worker puts each spectrum in a queue, the GUI thread takes the
newest every 10 ms at a fixed rate, moves it into both curves (`set_data`)
and draws. Reference rows that draw less: blitting the curves over a
background cached with the first frame's limits, and on Qt pyqtgraph's
`PlotCurveItem` over fixed axes.

With ZUVO_BENCH_TREE=<folder of another build>, every case runs zuvo from
that folder too (before and after).

Run: .venv/bin/python -m bench.live_load   (Tk needs a display; xvfb-run works)
"""
import json
import os
import statistics
import subprocess
import sys
import textwrap
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

TK = """
import tkinter as tk
win = tk.Tk()
win.geometry("760x720+0+0")
def every(ms, f):
    def run():
        f()
        win.after(ms, run)
    win.after(ms, run)
def later(ms, f):
    win.after(ms, f)
def loop():
    win.mainloop()
def quit():
    win.destroy()
def pump():
    win.update()
def report_errors(f):
    win.report_callback_exception = f
import zuvo.zuvoControlls as zu
"""

QT = """
from PyQt5.QtCore import QTimer, QObject, QEvent
from PyQt5.QtWidgets import QApplication, QWidget
app = QApplication([])
win = QWidget()
win.resize(760, 720)
timers = []
def every(ms, f):
    t = QTimer()
    t.timeout.connect(f)
    t.start(ms)
    timers.append(t)
def later(ms, f):
    QTimer.singleShot(ms, f)
def loop():
    win.show()
    app.exec_()
def quit():
    app.quit()
def pump():
    app.processEvents()
def report_errors(f):
    sys.excepthook = f
import zuvo.zuvoQTControlls as zu
"""

COMMON = """
import json, subprocess, sys, threading, time
import numpy as np
ticks = []
def longest_gap_ms():
    return round(max(b - a for a, b in zip(ticks, ticks[1:])) * 1000) if len(ticks) > 1 else None
def counted(display, draws):
    real = display.chart.draw
    def draw():
        draws.append(time.monotonic())
        real()
    display.chart.draw = draw
screen = []
def watch_screen(running, w=760, h=720):
    # Tk only: the screen as X shows it, every 100 ms.
    while running():
        png = subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+0+0", "png:-"],
                             capture_output=True).stdout
        screen.append((time.monotonic(), png))
        time.sleep(0.1)
def screen_changes():
    return [b[0] for a, b in zip(screen, screen[1:]) if a[1] != b[1]]
paints = []
def count_paints(widgets):
    # Qt only: paint events of the given widgets.
    class Filter(QObject):
        def eventFilter(self, obj, ev):
            if ev.type() == QEvent.Paint:
                paints.append(time.monotonic())
            return False
    f = Filter()
    for w in widgets:
        w.installEventFilter(f)
    return f
"""

# Frames that reach the screen, counted alike for zuvo and its peers.
FRAMES = """
frames = []
def count_frames(canvases):
    # Frames that reach the screen, per matplotlib canvas (frames[k] for
    # canvases[k]), however a picture gets there (draw, or blit). Tk: a
    # picture put into the canvas that Tk redisplays before the next one
    # replaces it (an idle callback queued behind the redisplay finds it
    # still the newest). Qt: a paint event that shows a newly rendered
    # picture (a draw inside the paint included).
    for c in canvases:
        k = len(frames)
        frames.append(0)
        if TOOLKIT == "tk":
            newest = [0]
            def seen(n, k=k, newest=newest):
                if newest[0] == n:
                    frames[k] += 1
            def put(real, newest=newest, seen=seen, widget=c.get_tk_widget()):
                def call(*args, **kwargs):
                    out = real(*args, **kwargs)
                    newest[0] += 1
                    widget.after_idle(seen, newest[0])
                    return out
                return call
            c.draw, c.blit = put(c.draw), put(c.blit)
        else:
            fresh = [False]
            def drawn(real, fresh=fresh):
                def call():
                    real()
                    fresh[0] = True
                return call
            def blitted(real, fresh=fresh):
                def call(*args, **kwargs):
                    fresh[0] = True  # the blit paints at once
                    return real(*args, **kwargs)
                return call
            def painted(real, k=k, fresh=fresh):
                def call(event):
                    real(event)
                    if fresh[0]:
                        fresh[0] = False
                        frames[k] += 1
                return call
            c.draw, c.blit, c.paintEvent = drawn(c.draw), blitted(c.blit), painted(c.paintEvent)
"""
COMMON += FRAMES

THREE_PLOTS = """
plots = [zu.ZuPlot(win, 30, 10 + 235 * k, 700, 210) for k in range(3)]
draws = [[], [], []]
for p, d in zip(plots, draws):
    counted(p, d)
count_frames([p.chart for p in plots])
running = [True]
sent = [0]
t = np.arange(4096) / 44100
def work():
    while running[0]:
        sent[0] += 1
        x = np.sin(2 * np.pi * 100 * t + sent[0] / 10) + sent[0]
        for p in plots:
            p.setValue2D(t, x)
        time.sleep(0.05)
threads = [threading.Thread(target=work)]
if TOOLKIT == "tk" and WATCH:
    threads.append(threading.Thread(target=watch_screen, args=(lambda: running[0],)))
elif TOOLKIT == "qt":
    keep = count_paints([p.chart for p in plots])
every(10, lambda: ticks.append(time.monotonic()))
told = []
def stop():
    running[0] = False
    for th in threads:
        th.join()
    told.append(time.monotonic())
    quit()
start = time.monotonic()
for th in threads:
    th.start()
later(int(SECONDS * 1000), stop)
loop()
ended = time.monotonic()
repaints = len(screen_changes()) if TOOLKIT == "tk" else len(paints)
print(json.dumps({"draws": [len(d) for d in draws], "frames": frames, "gap": longest_gap_ms(),
                  "repaints": repaints / SECONDS,
                  "seconds": told[0] - start, "close": ended - told[0], "sent": sent[0],
                  "last": [float(p.x[0]) for p in plots]}))
"""

BAR_CHAIN = """
import zuvo.zuvoDSP as dsp
look = ('', '#003355', '#000000', '#ffffff', '#00eeff', '#ffff00', 0, 0, 0, 0, 0, 0)
bar = zu.ZuPlotBar(win, 30, 10, 700, 210, *look)
gen = dsp.ZuGenerator(0, 44100, 4096, 0.6, 100, 0, 250)
spec = dsp.ZuSpectrum()
gen.addCallBack2DX(spec.setValue2DX)
spec.addCallBack2DAmp(bar.setValue2D)
# A new picture each time: the frequency steps on every tick.
step = [100.0]
def sweep(t, x):
    step[0] = 100.0 + (step[0] + 37.0) % 4000.0
    gen.fre = step[0]
gen.addCallBack2D(sweep)
drawn = []
counted(bar, drawn)
running = [True]
threads = []
if TOOLKIT == "tk":
    threads.append(threading.Thread(target=watch_screen, args=(lambda: running[0], 760, 240)))
every(50, lambda: ticks.append(time.monotonic()))
def stop():
    running[0] = False
    gen.setVSOnOff(0)
    for th in threads:
        th.join()
    quit()
start = time.monotonic()
gen.setVSOnOff(0)
for th in threads:
    th.start()
seconds = 8.0
later(int(seconds * 1000), stop)
loop()
marks = [start] + screen_changes() + ([screen[-1][0]] if screen else [])
still = max(b - a for a, b in zip(marks, marks[1:])) if TOOLKIT == "tk" and len(marks) > 1 else None
print(json.dumps({"draws": len(drawn), "ticks": sum(t - start < seconds for t in ticks) / seconds,
                  "still": still}))
"""

MONITOR = """
mon = zu.ZuMonitor(win, 30, 10, 700, 210)
firsts = []
# A canvas on screen may be shown a change by draw_idle (its render waits for
# the paint, which takes the newest): a call reaches the display by either.
def shown(show):
    def wrapped():
        firsts.append(float(mon.ccc[0].get_ydata()[0]))
        show()
    return wrapped
def work():
    t = np.arange(200.0)
    for k in range(500):
        mon.setValue2DM(0, t, np.sin(t / 10) + k, ylow=-1, yhigh=501)
        time.sleep(0.001)
worker = threading.Thread(target=work)
def check():
    if len(set(firsts)) >= 500 and not worker.is_alive():
        quit()
every(5, check)
every(10, lambda: ticks.append(time.monotonic()))
later(60000, quit)
mon.chart.draw, mon.chart.draw_idle = shown(mon.chart.draw), shown(mon.chart.draw_idle)
start = time.monotonic()
worker.start()
loop()
print(json.dumps({"reached": len(set(firsts)), "in_order": firsts == sorted(firsts), "gap": longest_gap_ms(),
                  "seconds": time.monotonic() - start}))
"""

# A worker sends values a port refuses: each must raise in the worker, and
# nothing reaches the GUI thread.
BAD_PAYLOAD = """
knob = zu.ZuGKnob(win, 0, 0, 120, 120)
combo = zu.ZuComboBox(win, 0, 130, 120, 30)
before = knob.v
raised, reported = [], []
report_errors(lambda *exc: reported.append(str(exc[1])))
def work():
    for port, bad in ((knob.setValueSingle, "abc"), (combo.setValueSingle, 1.5)):
        try:
            port(bad)
            raised.append(None)
        except Exception as e:
            raised.append([type(e).__name__, str(e)])
worker = threading.Thread(target=work)
worker.start()
worker.join()
for _ in range(5):
    pump()
print(json.dumps({"raised": raised, "reported": reported, "kept": knob.v == before}))
"""

CHAIN_ZUVO = """
import zuvo.zuvoDSP as dsp
plots = [zu.ZuPlot(win, 30, 10 + 235 * k, 700, 210) for k in range(2)]
gen = dsp.ZuGenerator(0, 44100, 4096, 0.6, 100, 0, 20)
spec = dsp.ZuSpectrum()
gen.addCallBack2DX(spec.setValue2DX)
for p in plots:
    spec.addCallBack2DAmp(p.setValue2D)
count_frames([p.chart for p in plots])
def stop():
    gen.setVSOnOff(0)
    quit()
gen.setVSOnOff(0)
later(int(SECONDS * 1000), stop)
loop()
# Each spectrum goes to both plots in turn: a full refresh is a new frame
# on each.
print(json.dumps({"refreshes": min(frames) / SECONDS, "frames": frames}))
"""

# What a careful user writes without zuvo for the picture a ZuPlot of its
# default arguments draws, in plain matplotlib on the toolkit's own canvas:
# the same figure (size in pixels at the figure dpi, the "fast" style that
# zuvo sets for the process, colours, dash-dot grid, margins: Tk's fixed
# ones in pixels, Qt's from tight_layout on the empty axes, as ZuPlot
# takes them), the first curve drawn as ZuPlot's first update draws it,
# then each spectrum moved into the same line with automatic limits as
# ZuPlot fits them (Tk: the data's own range; Qt: matplotlib's autoscale).
PEER_PLOT = """
import matplotlib
import matplotlib.style
from matplotlib.figure import Figure
matplotlib.style.use("fast")
if TOOLKIT == "tk":
    from matplotlib.backends.backend_tkagg import FigureCanvasTkAgg as Canvas
else:
    from matplotlib.backends.backend_qtagg import FigureCanvasQTAgg as Canvas
CB1, CB2, CF1, CF2, CF3 = "#003355", "#000000", "#ffffff", "#00eeff", "#ffff00"
class PeerPlot:
    def __init__(self, x0, y0, w, h):
        dpi = matplotlib.rcParams["figure.dpi"]
        self.fig = fig = Figure(figsize=(w / dpi, h / dpi))
        fig.patch.set_facecolor(CB1)
        if TOOLKIT == "tk":
            self.canvas = Canvas(fig, win)
            self.canvas.get_tk_widget().place(x=x0, y=y0, width=w, height=h)
        else:
            self.canvas = Canvas(fig)
            self.canvas.setParent(win)
            self.canvas.setGeometry(x0, y0, w, h)
        self.ax = ax = fig.add_subplot(111, facecolor=CB2)
        ax.tick_params(labelcolor=CF1)
        self.grid()
        fig.tight_layout()
        if TOOLKIT == "tk":
            fig.subplots_adjust(left=60 / w, right=1 - 25 / w, top=1 - 10 / h, bottom=28 / h)
        self.line = None
    def grid(self):
        self.ax.grid(color=CF2, linestyle="-.", linewidth=0.5)
    def set_data(self, x, y):
        ax = self.ax
        if self.line is None:
            ax.clear()
            if TOOLKIT == "tk":
                self.grid()
            else:
                ax.set_title("", color=CF1)
            self.line, = ax.plot(x, y, CF3)
            if TOOLKIT == "qt":
                self.grid()
        else:
            self.line.set_data(x, y)
        if TOOLKIT == "tk":
            ax.set_xlim(x.min(), x.max())
            ax.set_ylim(y.min(), y.max())
        else:
            ax.relim()
            ax.autoscale_view()
"""

# The worker's side of a careful user's instrument: the generator's wave
# (the phase 10 degrees further on every tick) and its spectrum as
# zuvo's spectrum block gives it, put into a queue; the GUI thread looks
# at the queue every 10 ms at a fixed rate (no wait added after a frame),
# shows the newest spectrum (`show`) and has it redisplayed at once.
PEER_FEED = """
spectra = queue.Queue()
running = [True]
n, fs = 4096, 44100
t = np.arange(n) / fs
f = np.arange(n // 2) * fs / n
def work():
    k = 0
    while running[0]:
        x = 0.6 * np.sin(2 * np.pi * 100 * t + k * np.pi / 180)
        spectra.put(np.abs(np.fft.rfft(x))[: n // 2] * 2 / n)
        k += 10
        time.sleep(0.02)
def poll():
    a = None
    while True:
        try:
            a = spectra.get_nowait()
        except queue.Empty:
            break
    if a is not None:
        show(a)
        if TOOLKIT == "tk":
            # Tk shows a canvas's new picture when it is next idle, which a
            # poll due again at once may put off past the next picture.
            win.update_idletasks()
worker = threading.Thread(target=work)
if TOOLKIT == "tk":
    def tick():
        began = time.monotonic()
        poll()
        win.after(max(1, int(10 - (time.monotonic() - began) * 1000)), tick)
    win.after(10, tick)
else:
    every(10, poll)
def stop():
    running[0] = False
    worker.join()
    quit()
worker.start()
later(int(SECONDS * 1000), stop)
loop()
print(json.dumps({"refreshes": min(frames) / SECONDS, "frames": frames}))
"""

# The careful user's instrument: the same chain in plain numpy and
# matplotlib; with BLIT, the curve blitted over a background cached at the
# first frame (the limits stay those of the first spectrum).
CHAIN_PEER = """
import queue
""" + PEER_PLOT + """
peers = [PeerPlot(30, 10 + 235 * k, 700, 210) for k in range(2)]
count_frames([p.canvas for p in peers])
backgrounds = [None, None]
def show(a):
    for k, p in enumerate(peers):
        if not BLIT or backgrounds[k] is None:
            p.set_data(f, a)
            p.line.set_animated(BLIT)
            p.canvas.draw()
            if BLIT:
                backgrounds[k] = p.canvas.copy_from_bbox(p.ax.bbox)
                p.ax.draw_artist(p.line)
                p.canvas.blit(p.ax.bbox)
        else:
            p.line.set_ydata(a)
            p.canvas.restore_region(backgrounds[k])
            p.ax.draw_artist(p.line)
            p.canvas.blit(p.ax.bbox)
""" + PEER_FEED


# pyqtgraph's own curve over fixed axes; a frame is a paint of a view
# after a new curve.
CHAIN_PYQTGRAPH = """
import queue
import pyqtgraph as pg
views, curves, fresh = [], [], []
for k in range(2):
    w = pg.PlotWidget(win)
    w.setGeometry(30, 10 + 235 * k, 700, 210)
    w.setXRange(0, 22050)
    w.setYRange(0, 1)
    c = pg.PlotCurveItem(pen=pg.mkPen(width=1))
    w.addItem(c)
    views.append(w)
    curves.append(c)
    frames.append(0)
    fresh.append(False)
class Paints(QObject):
    def eventFilter(self, obj, ev):
        if ev.type() == QEvent.Paint:
            k = [w.viewport() for w in views].index(obj)
            if fresh[k]:
                fresh[k] = False
                frames[k] += 1
        return False
paints_filter = Paints()
for w in views:
    w.viewport().installEventFilter(paints_filter)
def show(a):
    for k, c in enumerate(curves):
        c.setData(f, a)
        fresh[k] = True
""" + PEER_FEED


def program(toolkit, body, one_core=False, extra=""):
    """The text of a child program: `body` after the toolkit's prelude
    (`win`, `zu`, `every`, `later`, `loop`, `quit`, `pump`,
    `report_errors`) and the counters of COMMON."""
    head = ""
    if one_core:
        # Before numpy loads, so its thread pools see one core too.
        head = ("import os\ncpu = sorted(os.sched_getaffinity(0))[-1]\nos.sched_setaffinity(0, {cpu})\n"
                "os.environ.update(OMP_NUM_THREADS='1', OPENBLAS_NUM_THREADS='1')\n")
    return textwrap.dedent(head + f"TOOLKIT = {toolkit!r}\n" + extra + COMMON + (TK if toolkit == "tk" else QT) + body)


def environment(toolkit, tree=ROOT):
    env = {k: v for k, v in os.environ.items() if k != "MPLBACKEND"}  # the toolkit's real back end
    env["PYTHONPATH"] = str(tree)
    if toolkit == "qt":
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
    return env


def child(toolkit, body, tree=ROOT, one_core=False, extra=""):
    proc = subprocess.run([sys.executable, "-c", program(toolkit, body, one_core, extra)], capture_output=True,
                          text=True, env=environment(toolkit, tree), cwd=tree, timeout=180, stdin=subprocess.DEVNULL)
    if proc.returncode != 0:
        return {"error": proc.stderr.strip().splitlines()[-1:] or ["failed"]}
    return json.loads(proc.stdout.strip().splitlines()[-1])


def trees():
    out = [("this build", ROOT)]
    other = os.environ.get("ZUVO_BENCH_TREE")
    if other:
        out.insert(0, (Path(other).name, Path(other)))
    return out


def overload():
    for toolkit in ("tk", "qt"):
        for name, tree in trees():
            m = child(toolkit, THREE_PLOTS, tree, extra="SECONDS = 5.0\nWATCH = True\n")
            print(f"{toolkit} {name:<14} three plots at 20 Hz, 5 s: draws {m.get('draws')}, frames shown "
                  f"{m.get('frames')}, longest 10 ms timer wait "
                  f"{m.get('gap')} ms, repaints {m.get('repaints', float('nan')):.1f}/s {m.get('error', '')}")
            m = child(toolkit, BAR_CHAIN, tree)
            still = m.get("still")
            print(f"{toolkit} {name:<14} generator -> spectrum -> bar chart, 8 s: draws {m.get('draws')}, 50 ms timer "
                  f"{m.get('ticks', float('nan')):.1f} ticks/s"
                  + (f", screen unchanged at most {still:.1f} s" if still is not None else "") + f" {m.get('error', '')}")
            m = child(toolkit, MONITOR, tree)
            print(f"{toolkit} {name:<14} 500 monitor calls at 1 kHz: {m.get('reached')} reached, in order "
                  f"{m.get('in_order')}, longest 10 ms timer wait {m.get('gap')} ms, all shown after "
                  f"{m.get('seconds', float('nan')):.1f} s {m.get('error', '')}")


def chain(rounds=5, seconds=4.0):
    """Each side runs once per round, the sides in turn within a round, so a
    slower phase of the machine falls on all of them; a rate is the median
    of its rounds, and each round's ratio is taken within the round."""
    extra = f"SECONDS = {seconds}\n"
    print(f"generator (4096, 20 ms) -> spectrum -> two 700x210 plots, one core, {seconds:.0f} s, median of {rounds} "
          "interleaved rounds: full refreshes shown a second (both plots showing a new frame on the screen)")
    for toolkit in ("tk", "qt"):
        sides = [(f"zuvo ({name})" if len(trees()) > 1 else "zuvo", CHAIN_ZUVO, "", tree) for name, tree in trees()]
        sides += [("matplotlib, same picture", CHAIN_PEER, "BLIT = False\n", ROOT),
                  ("matplotlib, blit, fixed axes", CHAIN_PEER, "BLIT = True\n", ROOT)]
        if toolkit == "qt":
            sides.append(("pyqtgraph, fixed axes", CHAIN_PYQTGRAPH, "", ROOT))
        rates = {name: [] for name, *_ in sides}
        errors = {}
        for _ in range(rounds):
            for name, body, flags, tree in sides:
                m = child(toolkit, body, tree, one_core=True, extra=extra + flags)
                rates[name].append(m.get("refreshes", float("nan")))
                if "error" in m:
                    errors[name] = m["error"]
        zuvo = rates[sides[len(trees()) - 1][0]]
        for name, *_ in sides:
            r = statistics.median(rates[name])
            line = f"{toolkit} {name:<30} {r:5.1f}/s (rounds {', '.join(f'{x:.1f}' for x in rates[name])})"
            if not name.startswith("zuvo"):
                ratios = [z / x for z, x in zip(zuvo, rates[name]) if x]
                line += f"  zuvo / this = {statistics.median(ratios):.2f}" if ratios else ""
            print(line + (f" {errors[name]}" if name in errors else ""))


def run():
    overload()
    chain()


if __name__ == "__main__":
    run()
