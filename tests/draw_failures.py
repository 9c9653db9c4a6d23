"""Failures made on purpose inside a display's work, and what a display
shows as a user sees it, for tests/test_failed_draws.py (run in a child
process of one toolkit)."""
import re
import time

import numpy as np

from tests.test_input_ports import figures_of, good_payload, qt_values, rendered, required_of, tk_values


class Failure(Exception):
    """The failure made on purpose."""


# --- failures --------------------------------------------------------------------


class Once:
    """One failure: raised by the first step that meets it once armed."""

    def __init__(self, what):
        self.what, self.armed, self.fired = what, False, False

    def meet(self):
        if self.armed and not self.fired:
            self.fired = True
            raise Failure(self.what)


def failing_at(canvases, n):
    """Makes the n-th stale report of any of the figures raise Failure (armed
    at once); returns the failure and what undoes it. A stale report comes
    with each change of an artist: a cleared axes, a removed curve, new
    limits, a new title."""
    once, count, undo = Once(f"drawing failed at step {n}"), [0], []
    once.armed = True
    for canvas in canvases:
        figure = canvas.figure
        before = figure.stale_callback

        def report(artist, stale, before=before):
            if before is not None:
                before(artist, stale)
            count[0] += 1
            if count[0] == n:
                once.meet()

        figure.stale_callback = report
        undo.append(lambda figure=figure, before=before: setattr(figure, "stale_callback", before))
    return once, lambda: [u() for u in undo]


def failing_artists(canvases):
    """An artist in every axes of the figures that draws nothing and whose
    first draw once armed raises (one failure for them all): a failure in
    the drawing itself, wherever the display draws. Returns the failure and
    what takes the artists out again."""
    from matplotlib.artist import Artist
    once = Once("an artist failed to draw")

    class Failing(Artist):
        def draw(self, renderer):
            once.meet()

    added = []
    for canvas in canvases:
        for ax in canvas.figure.axes:
            artist = Failing()
            artist.set_in_layout(False)
            ax.add_artist(artist)
            added.append(artist)

    def undo():
        for artist in added:
            if artist.axes is not None and artist in artist.axes.get_children():
                artist.remove()

    return once, undo


def failing_lines(canvases):
    """Line2D.draw raising at its first call for a line of the figures once
    armed (a curve, a tick mark); returns the failure and what puts
    matplotlib's own back."""
    from matplotlib.lines import Line2D
    once = Once("a line failed to draw")
    own = Line2D.draw
    figures = [c.figure for c in canvases]

    def draw(self, renderer):
        if any(self.get_figure(root=True) is f for f in figures):
            once.meet()
        return own(self, renderer)

    Line2D.draw = draw
    return once, lambda: setattr(Line2D, "draw", own)


# --- payloads --------------------------------------------------------------------

# Ports whose payload from test_input_ports is not one they take.
PAYLOADS = {
    "ZuPlot.addValue2D1": lambda t: (t, t, "#ff0000"),
    "ZuPlot.addValue2DX1": lambda t: (0.1, t, "#ff0000"),
    "ZuSpecgram.setValue2DX": lambda t: (0.001, np.sin(np.arange(600.0) * 0.3)),
}
LIMIT_PAIRS = {("tt1", "tt2"), ("xx1", "xx2"), ("x1", "x2"), ("y1", "y2")}
COLOUR_MAPS = ("cool", "jet", "viridis")


def payload(cls_name, port, function, i):
    """The i-th of a series of payloads the port takes, each drawn
    differently from the one before: arrays of numbers scaled and tilted
    (so a pie's shares change too), pictures brightened, limits moved;
    counts, indices and colours stay."""
    required = required_of(function)
    t = np.arange(1.0, 9.0)
    made = PAYLOADS.get(f"{cls_name}.{port}")
    good = made(t) if made else good_payload(cls_name, port, required)
    if required in LIMIT_PAIRS:
        return (1.0 + i % 3, 20.0 + 5 * (i % 4))
    k = i % 5

    def vary(v, name):
        if isinstance(v, np.ndarray) and v.dtype == np.uint8:
            return ((v.astype(int) + 37 * k) % 256).astype(np.uint8)
        if isinstance(v, np.ndarray) and v.dtype.kind == "f":
            if v.ndim == 2 and name in ("x", "y"):  # a mesh's grid keeps its shape
                return v * (1 + 0.125 * k)
            return v * (1 + 0.125 * k) + 0.25 * k * np.arange(v.size).reshape(v.shape) / v.size
        if type(v) is float:
            return v * (1 + 0.125 * k)
        if name == "ss":
            return COLOUR_MAPS[i % len(COLOUR_MAPS)]
        return v

    return tuple(vary(v, name) for v, name in zip(good, required + ("",) * len(good)))


def key_of(args):
    """A payload as a key: arrays by their bytes."""
    return tuple((v.dtype.str, v.shape, v.tobytes()) if isinstance(v, np.ndarray) else repr(v) for v in args)


# --- what a display shows ----------------------------------------------------------

# Names tkinter and Tk make up for each widget, command, variable and
# image: a control and its twin show the same things under other names.
MADE_UP = [(re.compile(r"\b\d{8,}(?=[A-Za-z_])"), ""), (re.compile(r"pyimage\d+"), "pyimage"),
           (re.compile(r"PY_VAR\d+"), "PY_VAR")]


def screen(control, slot):
    """What a user sees of the control: (its figures, its widgets). On Tk
    the widgets after Tk's pending redisplay, with the pictures the figures
    last put on the screen, then each figure's pixels as its canvas renders
    it now; on Qt the window as a paint shows it, then the figures' pixels.
    Comparable between a control and its twin in a window of its own."""
    canvases = figures_of(control)
    if hasattr(slot, "tk"):
        slot.update_idletasks()
        prefix = str(slot)
        widgets = []
        for row in tk_values(slot, set())[1:]:  # the slot itself lies in windows of other names
            items = []
            for v in row:
                if isinstance(v, (bytes, type(None))):
                    items.append(v)
                    continue
                text = str(v).replace(prefix, "")
                for made_up, same in MADE_UP:
                    text = made_up.sub(same, text)
                items.append(text)
            widgets.append(items)
    else:
        widgets = qt_values(slot)
    return rendered(canvases), widgets


def differs(now, then):
    """What differs between two screens, in words ('' when nothing)."""
    return " and ".join(w for w, a, b in zip(("its figure", "its widgets"), now, then) if a != b)


def buttons(slot):
    """The buttons of the control on `slot`, as a person would press them,
    in a fixed order: (name, press). Tk: the widgets that act on a press of
    the first mouse button (labels and buttons bound to it, buttons with a
    command), but a figure's own canvas; Qt: the push buttons."""
    found = []
    if hasattr(slot, "tk"):
        tk = slot.tk
        paths = [str(slot)]
        while paths:
            path = paths.pop(0)
            paths.extend(tk.splitlist(tk.call("winfo", "children", path)))
            kind = str(tk.call("winfo", "class", path))
            if kind == "Canvas" or path == str(slot):
                continue
            bound = {str(s) for s in tk.splitlist(tk.call("bind", path))}
            command = str(tk.call(path, "cget", "-command")) if kind == "Button" else ""
            if bound & {"<Button-1>", "<ButtonPress-1>", "<1>", "<ButtonRelease-1>"} or command:
                found.append((path[len(str(slot)):], lambda path=path: press_tk(slot, path)))
        return found
    from PyQt5.QtWidgets import QAbstractButton
    return [(f"{type(b).__name__}[{i}]({b.text()})", b.click) for i, b in enumerate(slot.findChildren(QAbstractButton))]


def press_tk(slot, path):
    """A press and release of the first mouse button in the middle of a Tk
    widget, as helpers.click makes it."""
    w = slot.nametowidget(path)
    x, y = w.winfo_width() // 2, w.winfo_height() // 2
    w.event_generate("<Enter>", x=x, y=y)
    w.event_generate("<ButtonPress-1>", x=x, y=y)
    w.event_generate("<ButtonRelease-1>", x=x, y=y)
    w.update()


class Dialogs:
    """Tk's simpledialog as a person answers it at once: a range dialog
    taken as it opens (with the data's extremes), any other question
    cancelled, so no button opens a window that waits."""

    @staticmethod
    def askstring(title, prompt, **kw):
        return kw.get("initialvalue")


class Reports:
    """What the toolkit reports of errors no caller sees: through
    sys.excepthook (Qt's guard), the root's report_callback_exception (Tk)
    and sys.unraisablehook."""

    def __init__(self):
        self.got = []

    def hook(self, kind, value, trace):
        self.got.append(value)

    def unraisable(self, unraisable):
        self.got.append(unraisable.exc_value)

    def take(self):
        got, self.got = self.got, []
        return got


def names(error, port_name):
    """Whether an error says which port's call it failed in."""
    return port_name in str(error) or any(port_name in str(n) for n in getattr(error, "__notes__", ()))


def turn(win):
    """One turn of the toolkit's events."""
    if hasattr(win, "tk"):
        win.update()
    else:
        from PyQt5.QtWidgets import QApplication
        QApplication.processEvents()


def turn_until(win, done, limit=10.0):
    """Lets the toolkit run until done() holds or `limit` seconds pass; its
    last value (the limit only bounds a run where it never comes)."""
    end = time.monotonic() + limit
    turn(win)
    while not done() and time.monotonic() < end:
        time.sleep(0.002)
        turn(win)
    return done()
