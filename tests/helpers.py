"""Drive Tk widgets as a person would; start child processes that a test
can interrupt and that never outlive it."""
import contextlib
import itertools
import json
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]

# The first lines of a child's code when a test sends it SIGINT. An
# interpreter started with SIGINT ignored (the suite run under nohup, or as a
# background job of a script) inherits that and never raises
# KeyboardInterrupt.
INTERRUPTIBLE = "import signal\nsignal.signal(signal.SIGINT, signal.default_int_handler)\n"


def pump(widget, ms=0):
    """Let Tk process pending events (and timers due within `ms`)."""
    end = time.monotonic() + ms / 1000
    widget.update()
    while time.monotonic() < end:
        time.sleep(0.005)
        widget.update()


def update_until(widget, done, limit=10.0):
    """Lets Tk run until `done()` holds or `limit` seconds pass; its last
    value. See wait_until for why the limit is generous."""
    end = time.monotonic() + limit
    widget.update()
    while not done() and time.monotonic() < end:
        time.sleep(0.002)
        widget.update()
    return done()


def delivered(widget, limit=60.0):
    """Lets the toolkit of `widget` run until every payload that workers
    have handed to its controls so far has been delivered (or `limit`
    seconds pass); whether they were. An update() or processEvents() may
    return with part of a backlog left, under load, so a test that reads
    what workers sent waits for this first. A marker that a worker hands
    to a label of the same queue comes out behind everything queued
    before it; the limit only bounds a run where it never does."""
    mark, shown, run = _marker(widget)
    token = f"delivered {next(_marks)}"
    from_worker(lambda: mark.setValueString(token))
    end = time.monotonic() + limit
    run()
    while shown(mark) != token and time.monotonic() < end:
        time.sleep(0.002)
        run()
    return shown(mark) == token


_marks = itertools.count()


def _marker(widget):
    """The hidden label of the marker for widget's queue (made once per Tk
    root or Qt application), what it shows, and one turn of the toolkit."""
    if hasattr(widget, "tk"):
        import zuvo.zuvoControlls as zu
        root = widget._root()
        mark = root.__dict__.get("_delivery_mark")
        if mark is None or not mark.ax.winfo_exists():
            mark = root._delivery_mark = zu.ZuLabel(root, -40, -40, 20, 20)
        return mark, lambda m: m.ax.cget("text"), widget.update
    import zuvo.zuvoQTControlls as zu
    from PyQt5.QtWidgets import QApplication, QWidget
    app = QApplication.instance()
    mark = getattr(app, "_delivery_mark", None)
    if mark is None:
        host = QWidget()  # never shown
        mark = zu.ZuLabel(host, 0, 0, 20, 20)
        app._delivery_mark = (host, mark)
    else:
        mark = mark[1]
    return mark, lambda m: m.ax.text(), app.processEvents


def click(widget, x=5, y=5, button=1):
    """A real press and release of a mouse button on a Tk widget."""
    widget.event_generate(f"<ButtonPress-{button}>", x=x, y=y)
    widget.event_generate(f"<ButtonRelease-{button}>", x=x, y=y)
    widget.update()


def wait_until(done, limit=10.0, step=0.002):
    """Polls `done` until it holds or `limit` seconds pass; its last value.
    A test waits for what it needs rather than for a fixed time: the limit
    only bounds a run where it never comes, so it can be generous."""
    end = time.monotonic() + limit
    while not done() and time.monotonic() < end:
        time.sleep(step)
    return done()


def python_child(code, env=None, args=(), **kwargs):
    """`python -c code *args` in the repository with the checkout on the module
    path, its output as text through pipes, in a process group of its own:
    the suite's teardown ends the group, and so whatever the child started."""
    env = dict(os.environ if env is None else env, PYTHONPATH=str(ROOT))
    kwargs = dict(dict(cwd=ROOT, text=True, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE), **kwargs)
    return subprocess.Popen([sys.executable, "-c", code, *args], env=env, process_group=0, **kwargs)


def json_child(code, env=None, timeout=90):
    """Runs `python -c code` to its end (see python_child); it must succeed
    and print a JSON line last. Returns its standard error and that line."""
    proc = python_child(code, env)
    try:
        out, err = proc.communicate(timeout=timeout)
    finally:
        end_child(proc, True)
    assert proc.returncode == 0, err
    return err, json.loads(out.strip().splitlines()[-1])


def end_child(proc, leads_group):
    """Kills a child that still runs (with its process group when it leads
    one, since its own children may live on after it) and closes its pipes."""
    if leads_group:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
    if proc.poll() is None:
        proc.kill()
    proc.wait()
    for pipe in (proc.stdin, proc.stdout, proc.stderr):
        if pipe:
            pipe.close()


def from_worker(call):
    """What `call()` raised on a thread of its own (None: nothing)."""
    raised = []

    def job():
        try:
            call()
        except Exception as e:  # noqa: BLE001 - the outcome under test
            raised.append(e)

    worker = threading.Thread(target=job)
    worker.start()
    worker.join(30)
    assert not worker.is_alive()
    return raised[0] if raised else None


@contextlib.contextmanager
def reporting_children(modules):
    """`python -m module *args` for each key of `modules` ({key: [module,
    *args]}), all started at once in the repository (each keeps about one
    core busy), and the function that waits for a key's child and returns
    the JSON line it printed last. Their output goes to files: a pipe left
    unread would stop a child that writes much."""
    env = {**os.environ, "QT_QPA_PLATFORM": "offscreen", "MPLBACKEND": "Agg"}
    started = {}
    for key, (module, *args) in modules.items():
        out, err = tempfile.TemporaryFile(), tempfile.TemporaryFile()
        started[key] = (subprocess.Popen([sys.executable, "-m", module, *args], stdout=out, stderr=err, cwd=ROOT,
                                         env=env), out, err)

    def report(key):
        process, out, err = started[key]
        code = process.wait(timeout=840)
        out.seek(0)
        err.seek(0)
        assert code == 0, err.read().decode(errors="replace")[-4000:]
        return json.loads(out.read().decode().strip().splitlines()[-1])

    try:
        yield report
    finally:
        for process, out, err in started.values():
            if process.poll() is None:
                process.kill()
            process.wait()
            out.close()
            err.close()


def drawings(figure):
    """The drawings of a matplotlib figure that finish from now on."""
    drawn = []
    figure.canvas.mpl_connect("draw_event", lambda e: drawn.append(1))
    return drawn


def seconds(call, *args):
    started = time.monotonic()
    call(*args)
    return time.monotonic() - started


def called_behind_a_backlog(plot, twin, waiting, called):
    """A worker's calls `waiting` ((port, args) each) of `plot` wait for the
    GUI thread, which then makes `called`; `twin` gets the same calls in
    order, all on the GUI thread. Each one's outcome (None, or the words of
    what it raised) and the drawings of plot's figure during its call."""
    assert from_worker(lambda: [getattr(plot, port)(*args) for port, args in waiting]) is None
    for port, args in waiting:
        getattr(twin, port)(*args)
    drawn = drawings(plot.ax.figure)
    outcomes = []
    for p in (plot, twin):
        try:
            getattr(p, called[0])(*called[1])
            outcomes.append(None)
        except Exception as e:  # noqa: BLE001 - the outcome under test
            outcomes.append(str(e))
    return outcomes, len(drawn)


def one_picture(plot):
    """How long plot's canvas takes to draw one picture (a picture grid: to
    show the picture of its cell 0 again): the middle of three."""
    fig = figure_of(plot)
    if fig is None:
        return sorted(seconds(plot.setValueImage, plot.getValueImageK(0)) for _ in range(3))[1]
    return sorted(seconds(fig.canvas.draw) for _ in range(3))[1]


# --- calls of a display waiting behind a GUI-thread call ---------------------

def backlog_cases():
    """The displays with ports that queue every call, each with a call of
    the GUI thread behind them: one that replaces what they showed, or (the
    monitor, whose traces stay) one that must run after them. Each case is
    (name, class name, toolkits, calls that prime both displays, the k-th
    waiting call, the GUI thread's call, a call of the same port refused);
    a call is (port, args)."""
    import numpy as np
    t = np.arange(64) / 1000
    p = np.arange(1.0, 65.0)
    th = np.linspace(0, 2 * np.pi, 64)
    ff = np.linspace(0, 1000, 64)
    frames = 8
    amp = lambda k: 1 + np.sin(ff / 100 + k)  # noqa: E731
    line = ("ZuPlot", ("tk", "qt"), [("setValue2D", (t, np.sin(t)))],
            lambda k: ("addValue2D", (t, np.sin(t * 20 + k))), ("setValue2D", (t, np.cos(t))),
            ("setValue2D", (t, t[:5])))
    cases = [("ZuPlot addValue2D", *line)]
    for cls in ("ZuStem", "ZuSemilogX", "ZuSemilogY", "ZuLoglog"):
        cases.append((f"{cls} addValue2D", cls, ("tk",), [("setValue2D", (p, 2 + np.sin(p)))],
                      lambda k: ("addValue2D", (p, 2 + np.sin(p / 4 + k))), ("setValue2D", (p, 2 + np.cos(p))),
                      ("setValue2D", (p, p[:5]))))
    cases += [
        ("ZuScatter addValue2D", "ZuScatter", ("tk", "qt"), [("setValue2D", (t, np.sin(t)))],
         lambda k: ("addValue2D", (t, np.sin(t * 20 + k))), ("setValue2D", (t, np.cos(t))),
         ("setValue2D", (t, t[:5]))),
        ("ZuScatter addValue3DC", "ZuScatter", ("tk", "qt"), [("setValue3DC", (t, np.sin(t), t))],
         lambda k: ("addValue3DC", (t, np.sin(t * 20 + k), t)), ("setValue3DC", (t, np.cos(t), t)),
         ("setValue3DC", (t, t[:5], t))),
        ("ZuPlotPolar addValue2D", "ZuPlotPolar", ("tk", "qt"), [("setValue2D", (th, 1 + 0 * th))],
         lambda k: ("addValue2D", (th, 1 + np.sin(3 * th + k) / 2)), ("setValue2D", (th, 2 + np.cos(th))),
         ("setValue2D", (th, th[:5]))),
        ("ZuPlot3D addValue3D", "ZuPlot3D", ("tk", "qt"), [("setValue3D", (t, np.sin(t), t))],
         lambda k: ("addValue3D", (t, np.sin(t * 20 + k), t)), ("setValue3D", (t, np.cos(t), t)),
         ("setValue3D", (t, t[:5], t))),
        ("ZuwaterFall addFrame", "ZuwaterFall", ("tk", "qt"), [("addFrame", (frames, ff, amp(0), 0))],
         lambda k: ("addFrame", (frames, ff, amp(k), 0)),
         ("setValue3D", (np.arange(frames), ff, np.outer(amp(0.5), np.ones(frames)))),
         ("setValue3D", (np.arange(frames), ff, np.ones((3, frames))))),
        ("ZuMonitor setValue2DM", "ZuMonitor", ("tk", "qt"), [("setValue2D1", (t, np.sin(t)))],
         lambda k: ("setValue2DM", (k % 4, t, np.sin(t * 20 + k), "#ffff00", 0, 0, 0, 1)),
         ("setValue2D1", (t, np.cos(t))), ("setValue2D1", (t, t[:5]))),
        ("ZuSubPlot setValue2DX", "ZuSubPlot", ("tk", "qt"), [("setValue2D1", (t, np.sin(t)))],
         lambda k: ("setValue2DX", (1, t, np.sin(t * 20 + k))), ("setValue2D1", (t, np.cos(t))),
         ("setValue2D1", (t, t[:5]))),
        ("ZuSubImages setValueImageK", "ZuSubImages", ("tk", "qt"), [("setValueImage", (cell_picture(0),))],
         lambda k: ("setValueImageK", (0, cell_picture(k))), ("setValueImage", (cell_picture(0.5),)),
         ("setValueImage", (np.zeros((4, 4, 7), np.uint8),))),
    ]
    return cases


def part_backlog_cases():
    """Displays whose GUI-thread call replaces part of what they show (a
    sub-plot, a cell): waiting calls it must leave to run, or whose effect
    it does not fully replace, before it. Each case is (name, class name,
    calls that prime both displays, the waiting calls, the GUI thread's
    call)."""
    import numpy as np
    t = np.arange(64) / 1000
    curve = lambda k: (t, np.sin(t * 20 + k))  # noqa: E731
    pic = cell_picture
    return [
        ("another sub-plot's curve before the replaced ones", "ZuSubPlot", [("setValue2D1", curve(0))],
         [("setValue2DX", (2, *curve(1))), ("setValue2DX", (1, *curve(2))), ("setValue2DX", (1, *curve(3)))],
         ("setValue2D1", curve(4))),
        ("a numbered sub-plot's curve before its own", "ZuSubPlot", [("setValue2D1", curve(0))],
         [("setValue2DX", (1, *curve(1))), ("setValue2D2", curve(2)), ("setValue2DX", (2, *curve(3)))],
         ("setValue2DX", (2, *curve(4)))),
        # curves drawn in the axes' colour cycle: each one drawn moves it on
        ("curves in the cycle's colours", "ZuSubPlot", [("__setattr__", ("cf3", "-")), ("setValue2D1", curve(0))],
         [("setValue2DX", (1, *curve(k))) for k in range(1, 4)], ("setValue2D1", curve(4))),
        ("another cell's picture before the replaced ones", "ZuSubImages", [("setValueImage", (pic(0),))],
         [("setValueImageK", (1, pic(1))), ("setValueImgArrayK", (0, pic(2))), ("setValueImageK", (0, pic(3)))],
         ("setValueImage", (pic(4),))),
        ("a cell counted from the end", "ZuSubImages", [("setValueImage", (pic(0),))],
         [("setValueImageK", (0, pic(1))), ("setValueImageK", (-6, pic(2)))], ("setValueImageK", (0, pic(4)))),
        # a payload that shows no picture (Qt keeps it, Tk refuses it)
        ("a payload that is no picture", "ZuSubImages", [("setValueImage", (pic(0),))],
         [("setValueImageK", (0, pic(k))) for k in range(1, 4)], ("setValueImage", ("no picture",))),
    ]


def part_backlog_outcome(zu, win, case):
    """A case of part_backlog_cases on the toolkit of `zu`, in window
    `win`: whether both displays' calls had the same outcome, and whether
    both ended showing and keeping the same."""
    import numpy as np
    _, cls, prime, waiting, called = case
    display, twin = backlog_displays(zu, win, cls, prime)
    outcomes, _, _ = behind_a_backlog(display, twin, waiting, called)
    return (outcomes[0] == outcomes[1],
            bool(np.array_equal(picture(display), picture(twin))) and kept_data(display) == kept_data(twin))


def cell_picture(k):
    """A small colour picture that differs with k."""
    import numpy as np
    y, x = np.mgrid[0:96, 0:128]
    return np.stack([(x * 8 + k * 37) % 256, (y * 10 + k * 11) % 256, (x * y + int(k * 5)) % 256],
                    axis=-1).astype(np.uint8)


def backlog_displays(zu, win, cls, prime):
    """A display of class `cls` and its twin, one above the other, both
    given the calls `prime`."""
    made = [getattr(zu, cls)(win, 0, y, 360, 240) for y in (0, 250)]
    for display in made:
        for port, args in prime:
            getattr(display, port)(*args)
    return made


def figure_of(display):
    """The matplotlib figure a display draws in, or None (a picture grid)."""
    ax = getattr(display, "ax", None)
    return ax.figure if hasattr(ax, "figure") else getattr(display, "fig", None)


def picture(display):
    """The pixels of a display's figure, drawn now; a picture grid's, the
    text and pixels of each cell as shown."""
    import numpy as np
    fig = figure_of(display)
    if fig is None:
        return np.array([_cell_pixels(label) for label in display.ax])
    fig.canvas.draw()
    return np.asarray(fig.canvas.buffer_rgba()).copy()


def _cell_pixels(label):
    if hasattr(label, "tk"):
        photo = str(label.cget("image"))
        return repr((label.cget("text"), label.tk.call(photo, "data") if photo else None))
    from PyQt5.QtGui import QImage
    image = label.grab().toImage().convertToFormat(QImage.Format_RGBA8888)
    bits = image.constBits()
    bits.setsize(image.sizeInBytes())
    return repr((label.text(), bytes(bits)))


@contextlib.contextmanager
def drawing_off(display):
    """The display's canvas draws nothing meanwhile: the calls' own cost."""
    fig = figure_of(display)
    if fig is None:
        yield
        return
    canvas = fig.canvas
    canvas.draw = lambda *args, **kwargs: None
    try:
        yield
    finally:
        del canvas.draw


def behind_a_backlog(display, twin, waiting, called):
    """The calls `waiting` of a worker wait for the GUI thread, which then
    makes `called` on `display`; `twin` gets the same calls in order on the
    GUI thread, its drawing off. Returns the outcomes of `called` on both
    (None, or the words of what it raised), the seconds of the GUI thread's
    call, and those of the twin's calls before it."""
    assert from_worker(lambda: [getattr(display, port)(*args) for port, args in waiting]) is None
    started = time.monotonic()
    with drawing_off(twin):
        for port, args in waiting:
            getattr(twin, port)(*args)
    in_order = time.monotonic() - started
    outcomes, took = [], []
    for d in (display, twin):
        started = time.monotonic()
        try:
            getattr(d, called[0])(*called[1])
            outcomes.append(None)
        except Exception as e:  # noqa: BLE001 - the outcome under test
            outcomes.append(str(e))
        took.append(time.monotonic() - started)
    return outcomes, took[0], in_order



def kept_data(display):
    """The data a display keeps in its attributes (numbers, texts, numeric
    arrays, and lists of them: what its pop-out and its next calls read),
    as comparable reprs; its place in the window and attributes holding
    anything else are left out."""
    import numpy as np

    def plain(v):
        if isinstance(v, (bool, int, float, str, np.number)):
            return True
        if isinstance(v, np.ndarray):
            return v.dtype != object
        return isinstance(v, (list, tuple)) and all(plain(x) for x in v)

    with np.printoptions(threshold=sys.maxsize):
        return {k: repr(v) for k, v in vars(display).items() if plain(v) and k not in ("x0", "y0")}


def backlog_outcome(zu, win, case, n, refused=False):
    """A case of backlog_cases with n waiting calls, on the toolkit of `zu`
    and in window `win`: the GUI thread's call (or the refused call) behind
    them on one display, its twin given the calls in order. What both
    showed and kept afterwards, and again after one more waiting call; the
    outcomes of the call on both; its seconds, the twin's for one draw and
    for the calls in order."""
    _, cls, _, prime, waiting, called, bad = case
    display, twin = backlog_displays(zu, win, cls, prime)
    outcomes, took, in_order = behind_a_backlog(display, twin, [waiting(k) for k in range(n)],
                                                bad if refused else called)
    shown = [(picture(d), kept_data(d)) for d in (display, twin)]
    draw = one_picture(twin)
    for d in (display, twin):
        getattr(d, waiting(n)[0])(*waiting(n)[1])
    then = [(picture(d), kept_data(d)) for d in (display, twin)]
    import numpy as np
    same = [bool(np.array_equal(a[0], b[0])) and a[1] == b[1] for a, b in (shown, then)]
    return {"outcomes": outcomes, "took": took, "in_order": in_order, "draw": draw, "same": same}


def within_backlog_bound(case, found):
    """Whether the GUI thread's call of a case of backlog_cases took what
    it should: a few draws where it replaces the waiting calls (broken, it
    runs them first, as long as the twin's calls in order; both sides are
    measured alike, so a busy machine slows both), and about their cost in
    order where they stay (the monitor's traces)."""
    took, draw, in_order = found["took"], found["draw"], found["in_order"]
    if case[1] == "ZuMonitor":
        return took < 3 * in_order + 1
    # Adds that cost what they add are cheap in order too: there a call
    # that replaces them costs a few pictures, as the calls in order would.
    return (took < in_order / 3 or took < 8 * draw) and took < 60 * draw


# --- a worker's adds -------------------------------------------------------------

UNDRAWABLE = 999.0  # the first sample of a curve whose drawing fails


@contextlib.contextmanager
def undrawable_curves():
    """matplotlib's Line2D refuses to draw a curve whose first sample is
    UNDRAWABLE, as it would a payload it cannot draw."""
    from matplotlib.lines import Line2D
    own = Line2D.draw

    def draw(self, renderer):
        y = self.get_ydata()
        if len(y) and y[0] == UNDRAWABLE:
            raise ValueError("this curve cannot be drawn")
        return own(self, renderer)

    Line2D.draw = draw
    try:
        yield
    finally:
        Line2D.draw = own


def worker_adds(win, plot, twin, n, bad_at):
    """A worker adds n curves to `plot`, the one at `bad_at` undrawable; the
    twin is given the others on the GUI thread. (drawings of plot's figure
    while they were shown, whether all came)."""
    import numpy as np
    t = np.arange(50.0)
    curves = [np.sin(t / 7 + k) + k / n for k in range(n)]
    curves[bad_at] = np.full(50, UNDRAWABLE)
    drawn = drawings(figure_of(plot))
    assert from_worker(lambda: [plot.addValue2D(t, x) for x in curves]) is None
    came = delivered(win)
    shown = len(drawn)
    for k, x in enumerate(curves):
        if k != bad_at:
            twin.addValue2D(t, x)
    return shown, came


def plot_holding(zu, win, place, curves):
    """A ZuPlot holding `curves` curves."""
    import numpy as np
    plot = zu.ZuPlot(win, *place)
    t = np.arange(200.0)
    with drawing_off(plot):
        for k in range(curves):
            plot.addValue2D(t, np.sin(t / 9 + k))
    return plot


def add_cost(win, plot, adds=50):
    """Processor seconds the GUI thread takes to deliver a worker's `adds`
    curves to `plot`, its canvas drawing nothing: the calls' own cost, as
    little moved by other processes' load as a measure can be."""
    import gc
    import numpy as np
    t = np.arange(200.0)
    before = len(plot.ax.lines)
    with drawing_off(plot):
        assert from_worker(lambda: [plot.addValue2D(t, np.cos(t / 9 + k)) for k in range(adds)]) is None
        gc.collect()
        started = time.thread_time()
        assert delivered(win)
        took = time.thread_time() - started
    assert len(plot.ax.lines) == before + adds
    return took


def add_costs(zu, win, rounds=5):
    """The medians of add_cost on a ZuPlot holding 10 curves and on one
    holding 1200, measured in turns after a first round of each."""
    small = plot_holding(zu, win, (0, 0, 400, 200), 10)
    large = plot_holding(zu, win, (0, 220, 400, 200), 1200)
    add_cost(win, small), add_cost(win, large)
    few, many = [], []
    for _ in range(rounds):
        few.append(add_cost(win, small))
        many.append(add_cost(win, large))
    return sorted(few)[rounds // 2], sorted(many)[rounds // 2]
