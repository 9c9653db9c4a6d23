"""A worker's accumulating feed, measured in a child process of one toolkit:
a worker thread calls a display's adding port at a steady rate while the
GUI thread runs its main loop, as a live instrument does.

What a run finds (`run`, printed as one JSON line by `main`):
- "behind": seconds from the worker's last call to the first frame on the
  screen that shows every call (Tk: a picture Tk redisplays before the next
  replaces it; Qt: a paint event showing a newly rendered picture); in a
  window the window system has unmapped, nothing reaches the screen, and it
  is the time until every call has run on the GUI thread (None: not within
  the limit);
- "turn": the longest turn of the loop from the first call on, in
  seconds: the worst lateness of a 10 ms timer, and in a script's own loop
  also the longest of its update() or processEvents() calls (a drain that
  lets timers run inside it still holds the script that called it);
- "total": seconds from the first call to the moment "behind" ends;
- "in_order", "draw": what the same calls cost made in order on the GUI
  thread on a twin display with its drawing off, and one draw of the
  twin's final picture (the middle of three): the cost the feed is judged
  against, measured in the same process under the same load;
- "first_calls", "last_calls": the processor time of one of those calls,
  the middle of the first and of the last tenth of them;
- "same": whether the display shows, pixel for pixel, what the twin shows
  (an unmapped window is mapped again first, and "mapped" is the seconds
  it then takes to show the picture);
- with `bad`, a payload the port's check refuses and one that fails only
  when drawn go in a third and two thirds of the way: "refused" holds what
  the worker's call raised, "reports" what the toolkit reported, and the
  twin gets neither.

The peer ("matplotlib") is what a competent user writes without zuvo: the
worker hands each payload to the GUI thread (Tk: a queue.Queue the GUI
thread polls every 10 ms with `after`; Qt: a queued signal), which adds it
with `ax.plot` to the same figure ZuPlot draws (bench/live_load's
PEER_PLOT) and asks for a drawing with `draw_idle`.

    .venv/bin/python -m bench.feed tk ZuPlot.addValue2D 300 [mapped|unmapped] [zuvo|matplotlib] [main|script] [bad]
"""
import ctypes
import json
import sys
import threading
import time

import numpy as np

RATE = 100  # calls a second
SAMPLES = np.arange(200.0)


def curve(k):
    return SAMPLES, np.sin(SAMPLES / (10 + k % 37)) * (1 + k % 5 / 8) + k % 3 / 4


def helix(k):
    return np.sin(SAMPLES / 20 + k), np.cos(SAMPLES / 20 + k), SAMPLES / 200 + k % 3


def dots(k):
    rng = np.random.default_rng(k)
    return rng.random(50) + k % 7, rng.random(50)


def artists(display):
    """What a display's axes hold: grows by what every adding call adds."""
    axes = display.fig.axes if hasattr(display, "fig") else [display.ax]
    return sum(len(ax.lines) + len(ax.collections) + len(ax.patches) for ax in axes)


def trace(k):
    return SAMPLES, np.sin(SAMPLES / 10 + k) / 4 + k


def curves(display):
    axes = display.fig.axes if hasattr(display, "fig") else [display.ax]
    return [line for ax in axes for line in ax.lines if len(line.get_ydata()) > 2]


def newest_curve(display):
    """The sub-plots' progress: the number of the newest curve they show
    (curve k lies around k)."""
    return max((round(float(np.mean(line.get_ydata()))) for line in curves(display)), default=-1)


TRACE = 0x100000  # trace k is drawn in colour TRACE + k, above the monitor's own colours


def newest_trace(display):
    """The monitor's progress: the number of the newest trace it shows (its
    traces are scaled into bands: the colour tells them apart)."""
    from matplotlib.colors import to_hex
    return max((int(to_hex(line.get_color())[1:], 16) - TRACE for line in curves(display)), default=-1)


def newest_frame(display):
    """The waterfall's progress: the number of its newest frame (frame k is
    2 + k throughout)."""
    held = np.asarray(display.__dict__.get("Sxx", np.zeros((1, 1))))
    return round(float(held.max())) - 2


FF = np.linspace(0, 1000, 64)
# Every port whose calls add to what a display shows: the class, its
# keyword arguments, the toolkits that have it, the port, the k-th call's
# arguments, and how far the display has come (a number the calls in order
# raise to the twin's).
PORTS = {
    "ZuPlot.addValue2D": ("ZuPlot", {}, ("tk", "qt"), "addValue2D", curve, artists),
    "ZuPlot.addValue2DX": ("ZuPlot", {}, ("tk", "qt"), "addValue2DX", lambda k: (1.0, curve(k)[1]), artists),
    "ZuStem.addValue2D": ("ZuStem", {}, ("tk",), "addValue2D", lambda k: (SAMPLES[:64], 2 + curve(k)[1][:64]),
                          artists),
    "ZuSemilogY.addValue2D": ("ZuSemilogY", {}, ("tk",), "addValue2D", lambda k: (SAMPLES, 2 + curve(k)[1]),
                              artists),
    "ZuLoglog.addValue2D": ("ZuLoglog", {}, ("tk",), "addValue2D",
                            lambda k: (SAMPLES + 1, 2 + curve(k)[1]), artists),
    "ZuScatter.addValue2D": ("ZuScatter", {}, ("tk", "qt"), "addValue2D", dots, artists),
    "ZuScatter.addValue3DC": ("ZuScatter", {}, ("tk", "qt"), "addValue3DC", lambda k: (*dots(k), dots(k + 1)[0]),
                              artists),
    "ZuPlotPolar.addValue2D": ("ZuPlotPolar", {}, ("tk", "qt"), "addValue2D",
                               lambda k: (SAMPLES / 32, 1 + np.sin(SAMPLES / 10 + k) / 2), artists),
    "ZuPlot3D.addValue3D": ("ZuPlot3D", {}, ("tk", "qt"), "addValue3D", helix, artists),
    "ZuwaterFall.addFrame": ("ZuwaterFall", {}, ("tk", "qt"), "addFrame",
                             lambda k: (8, FF, np.full(64, 2.0 + k), 0), newest_frame),
    "ZuMonitor.setValue2DM": ("ZuMonitor", {}, ("tk", "qt"), "setValue2DM",
                              lambda k: (k % 4, *trace(k), f"#{TRACE + k:06x}"), newest_trace),
    "ZuSubPlot.setValue2DX": ("ZuSubPlot", {}, ("tk", "qt"), "setValue2DX", lambda k: (1 + k % 2, *trace(k)),
                              newest_curve),
}


def bad_calls(args, n):
    """The feed's payloads with two bad ones: the port's check refuses the
    first (lengths that differ), the second fails only when drawn
    (`undrawable`). Their places, and the arguments of the k-th call."""
    from tests.qt_controls.test_unmapped_window import BAD
    refused, failing = n // 3, 2 * n // 3

    def call(k):
        t, x = args(k)
        if k == refused:
            return t, x[:5]
        if k == failing:
            x = x.copy()
            x[0] = BAD
        return t, x

    return (refused, failing), call


class Frames:
    """Frames that reach the screen and how far the display had come in each:
    `shown` holds (time, progress) for each. Counted alike for zuvo and the
    peer, however a picture gets there (draw or blit; bench/live_load's
    count_frames)."""

    def __init__(self, toolkit, canvas, progress):
        self.shown = []
        self.paints = 0  # Qt: paint events of the canvas, a new picture or not
        if toolkit == "tk":
            newest = [0, None]
            widget = canvas.get_tk_widget()

            def seen(n):
                if newest[0] == n:
                    self.shown.append((time.monotonic(), newest[1]))

            def put(real):
                def call(*args, **kwargs):
                    out = real(*args, **kwargs)
                    newest[0] += 1
                    newest[1] = progress()
                    widget.after_idle(seen, newest[0])
                    return out
                return call

            canvas.draw, canvas.blit = put(canvas.draw), put(canvas.blit)
        else:
            fresh = [None]

            def drawn(real):
                def call(*args, **kwargs):
                    out = real(*args, **kwargs)
                    fresh[0] = progress()
                    return out
                return call

            def painted(real):
                def call(event):
                    real(event)
                    self.paints += 1
                    if fresh[0] is not None:
                        self.shown.append((time.monotonic(), fresh[0]))
                        fresh[0] = None
                return call

            canvas.draw, canvas.blit = drawn(canvas.draw), drawn(canvas.blit)
            canvas.paintEvent = painted(canvas.paintEvent)

    def reached(self, target):
        return next((t for t, p in self.shown if p >= target), None)


def _x11():
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    return x11, ctypes.c_void_p(x11.XOpenDisplay(None))


def run(toolkit, port, n, window="mapped", side="zuvo", bad=False, limit=120.0, loop="main"):
    """One feed of n calls of `port` (a key of PORTS) at RATE on `toolkit`,
    mapped or in a window the window system has unmapped, by zuvo or by the
    matplotlib peer (ZuPlot.addValue2D only), the GUI thread in the
    toolkit's main loop (loop="main": mainloop(), exec_()) or in a script's
    own loop of update() or processEvents() calls ("script"). What it
    found, as a dict (see the module's opening). A feed not shown within
    `limit` seconds of its last call is left there."""
    from tests.draw_failures import Reports, names
    from tests.helpers import drawing_off
    from tests.qt_controls.test_unmapped_window import top_level, undrawable
    reports = Reports()
    cls, kwargs, _, name, args, progress = PORTS[port]
    if bad:
        undrawable()
        places, args = bad_calls(args, n)
    else:
        places = ()
    if toolkit == "tk":
        import tkinter as tk
        win = tk.Tk()
        win.geometry("700x500+0+0")
        win.report_callback_exception = reports.hook
        twins = tk.Toplevel(win)
        twins.geometry("700x500+0+0")
        import zuvo.zuvoControlls as zu
        turn = win.update
        on_screen = lambda: bool(win.winfo_viewable())  # noqa: E731
        window_id = lambda: win.winfo_id()  # noqa: E731
    else:
        from PyQt5.QtCore import QObject, Qt, QTimer, pyqtSignal
        from PyQt5.QtWidgets import QApplication, QWidget
        app = QApplication([])
        sys.excepthook = reports.hook
        win, twins = QWidget(), QWidget()  # the twin's window is never shown: it draws at once
        win.resize(700, 500)
        import zuvo.zuvoQTControlls as zu
        turn = app.processEvents
        on_screen = lambda: win.windowHandle() is not None and win.windowHandle().isExposed()  # noqa: E731
        window_id = lambda: int(win.winId())  # noqa: E731

    def run_until(done, seconds=60.0):
        end = time.monotonic() + seconds
        turn()
        while not done() and time.monotonic() < end:
            time.sleep(0.002)
            turn()
        return done()

    if side == "zuvo":
        def make(host):
            """A display in `host`: it, its canvas, how far it has come, and its port."""
            display = getattr(zu, cls)(host, 0, 0, 600, 400, **kwargs)
            canvas = display.fig.canvas if hasattr(display, "fig") else display.ax.figure.canvas
            return display, canvas, lambda: progress(display), getattr(display, name)
    else:
        from bench.live_load import PEER_PLOT
        scope = {"TOOLKIT": toolkit}
        exec(PEER_PLOT, scope)  # noqa: S102 - the peer's figure as bench/live_load draws it

        def make(host):
            scope["win"] = host
            peer = scope["PeerPlot"](0, 0, 600, 400)
            return peer, peer.canvas, lambda: len(peer.ax.lines), lambda t, x: peer.ax.plot(t, x, scope["CF3"])

    # The twin first: the calls in order, drawing off, then its picture;
    # how far it came is how far the display must come.
    twin, twin_canvas, twin_progress, twin_call = make(twins)
    good = [k for k in range(n) if k not in places]
    started = time.monotonic()
    calls = []
    with drawing_off(twin):
        for k in good:
            # The thread's own processor time: a call's cost as the picture
            # grows, whatever else the machine runs meanwhile.
            call = time.thread_time()
            twin_call(*args(k))
            calls.append(time.thread_time() - call)
    in_order = time.monotonic() - started
    draws = []
    for _ in range(3):
        started = time.monotonic()
        twin_canvas.draw()
        draws.append(time.monotonic() - started)
    target = twin_progress()

    display, canvas, now, send = make(win)
    if side == "matplotlib":
        def add(t, x):
            display.ax.plot(t, x, scope["CF3"])
            canvas.draw_idle()

        if toolkit == "tk":
            import queue
            waiting = queue.Queue()
            send = lambda *a: waiting.put(a)  # noqa: E731

            def poll():
                while True:
                    try:
                        add(*waiting.get_nowait())
                    except queue.Empty:
                        break
                win.after(10, poll)

            win.after(10, poll)
        else:
            class Bridge(QObject):
                payload = pyqtSignal(object)

            bridge = Bridge()
            bridge.payload.connect(lambda a: add(*a))
            send = lambda *a: bridge.payload.emit(a)  # noqa: E731
    frames = Frames(toolkit, canvas, now)
    if toolkit == "qt":
        win.show()
    assert run_until(lambda: on_screen() and frames.shown)
    if window == "unmapped":
        x11, xdisplay = _x11()
        top = ctypes.c_ulong(top_level(x11, xdisplay, window_id()))
        x11.XUnmapWindow(xdisplay, top)
        x11.XFlush(xdisplay)
        assert run_until(lambda: not on_screen())

    refused = []
    ended = []

    def feed():
        due = time.monotonic()
        ended.append(due)
        for k in range(n):
            try:
                send(*args(k))
            except Exception as e:  # noqa: BLE001 - a refused payload is part of the outcome
                refused.append([k, type(e).__name__, str(e), names(e, f"{cls}.{name}")])
            due += 1 / RATE
            time.sleep(max(0.0, due - time.monotonic()))
        ended.append(time.monotonic())

    ticks, shown = [], []

    def tick():
        ticks.append(time.monotonic())
        if len(ended) == 2:
            at = now() >= target and time.monotonic() if window == "unmapped" else frames.reached(target)
            if at or time.monotonic() > ended[1] + limit:
                shown.append(at or None)
                if loop == "main":
                    (win.quit if toolkit == "tk" else app.quit)()

    if toolkit == "tk":
        def every():
            tick()
            if not shown:
                win.after(10, every)
        win.after(10, every)
    else:
        timer = QTimer()
        timer.setTimerType(Qt.PreciseTimer)
        timer.timeout.connect(tick)
        timer.start(10)
    worker = threading.Thread(target=feed)
    worker.start()
    calls_of_loop = []  # a script's loop: (start, seconds) of each update() or processEvents() call
    if loop == "script":
        while not shown:
            began = time.monotonic()
            turn()
            calls_of_loop.append((began, time.monotonic() - began))
            time.sleep(0.001)
    elif toolkit == "tk":
        win.mainloop()
    else:
        app.exec_()
    if toolkit == "qt":
        timer.stop()
    worker.join()
    first, last = ended
    gaps = [b - a - 0.01 for a, b in zip(ticks, ticks[1:]) if b > first]
    gaps += [d for began, d in calls_of_loop if began + d > first]
    found = {"toolkit": toolkit, "port": port, "n": n, "window": window, "side": side, "loop": loop,
             "behind": None if shown[0] is None else max(0.0, shown[0] - last),
             "turn": max(gaps, default=0.0), "total": None if shown[0] is None else shown[0] - first,
             "feed": last - first, "in_order": in_order, "draw": sorted(draws)[1],
             # A call's cost as the display holds few or many curves: the
             # middle of the first and of the last tenth of the calls in order.
             "first_calls": float(np.median(calls[:len(calls) // 10])),
             "last_calls": float(np.median(calls[-(len(calls) // 10):]))}
    if window == "unmapped":
        # Shown once the newest picture put into the canvas holds every
        # call and the window is on the screen (Qt: painted since).
        paints = frames.paints
        mapped = time.monotonic()
        x11.XMapWindow(xdisplay, top)
        x11.XFlush(xdisplay)
        ok = run_until(lambda: on_screen() and frames.shown and frames.shown[-1][1] >= target
                       and (toolkit == "tk" or frames.paints > paints), limit)
        found["mapped"] = time.monotonic() - mapped if ok else None
    run_until(lambda: False, 0.05)
    found["same"] = picture(toolkit, canvas) == picture(toolkit, twin_canvas)
    found["refused"] = refused
    got = reports.take()
    found["reports"] = [[type(e).__name__, str(e), names(e, f"{cls}.{name}")] for e in got]
    return found


def picture(toolkit, canvas):
    """What the canvas shows: the photo Tk displays, the buffer Qt paints."""
    if toolkit == "tk":
        from tests.test_input_ports import picture_of
        return picture_of(canvas.get_tk_widget().tk, str(canvas._tkphoto))
    return bytes(canvas.buffer_rgba())


def main():
    toolkit, port, n, *rest = sys.argv[1:]
    found = run(toolkit, port, int(n), window="unmapped" if "unmapped" in rest else "mapped",
                side="matplotlib" if "matplotlib" in rest else "zuvo", bad="bad" in rest,
                loop="script" if "script" in rest else "main",
                limit=float(next((r.split("=")[1] for r in rest if r.startswith("limit=")), 120)))
    print(json.dumps(found), flush=True)


if __name__ == "__main__":
    main()
