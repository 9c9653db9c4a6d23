"""A display whose picture the toolkit cannot paint for a while keeps one
picture's worth of what it is fed, however long that lasts: a window that
the window system has unmapped (as it unmaps an iconified or withdrawn
one), or a script's loop that never lets the toolkit run. Mapped again,
the window shows the newest picture within one draw; a payload that cannot
be drawn is refused once, naming its port, and the picture before it stays.

The unmapped window is checked on each toolkit in a child process on the
X server (Qt through xcb, not offscreen), unmapped with XUnmapWindow as a
window manager does; Tk draws in the port, so it keeps nothing either."""
import json
import os
import sys
import time

import numpy as np
import pytest

# A curve whose first sample is this cannot be drawn (see undrawable()).
BAD = 12345.0
# Payloads fed while the picture cannot be painted.
FED = 40
SAMPLES = np.arange(2000.0)


def undrawable():
    """Makes a curve whose first sample is BAD fail when drawn, as a payload
    that matplotlib refuses only in its drawing; returns what undoes it."""
    from matplotlib.lines import Line2D
    own = Line2D.draw

    def draw(line, renderer):
        y = line.get_ydata()
        if len(y) and y[0] == BAD:
            raise ValueError("a curve that cannot be drawn")
        return own(line, renderer)

    Line2D.draw = draw
    return lambda: setattr(Line2D, "draw", own)


def curve(i):
    return np.sin(SAMPLES / (40 + i)) * (1 + i % 5 / 8)


def bad_curve():
    y = np.sin(SAMPLES)
    y[0] = BAD
    return y


def names_port(error, port):
    return port in str(error) or any(port in n for n in getattr(error, "__notes__", ()))


# --- a window the window system has unmapped ------------------------------------


@pytest.mark.timeout(300)
@pytest.mark.parametrize("toolkit", ["qt", "tk"])
def test_an_unmapped_window_keeps_one_picture_and_shows_the_newest_when_mapped(toolkit):
    found = on_x_server(f"from tests.qt_controls.test_unmapped_window import child\nchild({toolkit!r})")
    # Of the payloads fed while unmapped, no more are held than the display shows.
    assert found["kept"] <= 2, found
    assert found["shown"] and found["draws after mapped"] <= 1, found
    assert found["reports"] == 1 and found["named"], found


def on_x_server(code):
    """What `code`, run in a child process on the X server (Qt through
    xcb), printed last as JSON."""
    from tests.helpers import json_child
    if not os.environ.get("DISPLAY"):
        pytest.skip("no X server")
    return json_child(code, {**os.environ, "QT_QPA_PLATFORM": "xcb", "MPLBACKEND": "Agg"}, timeout=280)[1]


def top_level(x11, display, window):
    """The window of the screen's root that holds `window` (Tk's wrapper
    for its root window's own one): the one a window manager unmaps."""
    import ctypes
    root, parent, children, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p(), ctypes.c_uint()
    while True:
        assert x11.XQueryTree(display, ctypes.c_ulong(window), ctypes.byref(root), ctypes.byref(parent),
                              ctypes.byref(children), ctypes.byref(count))
        x11.XFree(children)
        if parent.value == root.value:
            return window
        window = parent.value


def child(toolkit):
    """Runs in a child process: feeds a line plot in an unmapped window from
    a worker, then a payload it cannot draw, maps the window again and
    prints what it found as JSON."""
    import ctypes
    import gc
    import weakref

    from tests.draw_failures import Reports
    from tests.helpers import delivered, from_worker
    reports = Reports()
    undrawable()
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    display = ctypes.c_void_p(x11.XOpenDisplay(None))
    if toolkit == "qt":
        from PyQt5.QtCore import QEvent, QObject
        from PyQt5.QtWidgets import QApplication, QWidget
        app = QApplication([])
        sys.excepthook = reports.hook
        import zuvo.zuvoQTControlls as zu
        win, twins = QWidget(), QWidget()  # twins never shown: drawn at once
        win.resize(700, 500)

        class Paints(QObject):
            count = 0

            def eventFilter(self, watched, event):
                Paints.count += event.type() == QEvent.Paint
                return False

        turn = app.processEvents
    else:
        import tkinter as tk
        win = tk.Tk()
        win.geometry("700x500+0+0")
        win.report_callback_exception = reports.hook
        import zuvo.zuvoControlls as zu
        twins = tk.Toplevel(win)
        twins.geometry("700x500+0+0")
        turn = win.update
    plot, twin = (zu.ZuPlot(w, 0, 0, 600, 400, ylow=-2, yhigh=2) for w in (win, twins))
    if toolkit == "qt":
        painter = Paints()
        plot.chart.installEventFilter(painter)
        win.show()

        def on_screen():
            return win.windowHandle().isExposed()

        def painted(since):
            return Paints.count > since and not plot.chart.__dict__.get("_zuvoStale")
    else:
        def on_screen():
            return bool(win.winfo_viewable())

        def painted(since):
            return True

    def run_until(done, limit=60.0):
        end = time.monotonic() + limit
        turn()
        while not done() and time.monotonic() < end:
            time.sleep(0.002)
            turn()
        return done()

    def picture(p):
        """The picture a user sees: the buffer Qt paints, the photo Tk shows."""
        if toolkit == "qt":
            return bytes(p.chart.buffer_rgba())
        from tests.test_input_ports import picture_of
        return picture_of(win.tk, str(p.chart._tkphoto))

    assert run_until(lambda: on_screen() and painted(0))
    window = top_level(x11, display, int(win.winId()) if toolkit == "qt" else win.winfo_id())
    x11.XUnmapWindow(display, ctypes.c_ulong(window))
    x11.XFlush(display)
    assert run_until(lambda: not on_screen())
    fed = []
    for i in range(FED):
        y = curve(i)
        fed.append(weakref.ref(y))
        assert from_worker(lambda y=y: plot.setValue2D(SAMPLES, y)) is None
        assert delivered(win)
        del y
    assert from_worker(lambda: plot.setValue2D(SAMPLES, bad_curve())) is None
    assert delivered(win)
    gc.collect()
    kept = sum(r() is not None for r in fed)
    twin.setValue2D(SAMPLES, curve(FED - 1))
    draws = []
    own_draw = plot.chart.draw
    plot.chart.draw = lambda: (draws.append(1), own_draw())[1]
    since = Paints.count if toolkit == "qt" else 0
    mapped = time.monotonic()
    x11.XMapWindow(display, ctypes.c_ulong(window))
    x11.XFlush(display)
    shown = run_until(lambda: on_screen() and painted(since) and picture(plot) == picture(twin))
    restore = time.monotonic() - mapped
    got = reports.take()
    print(json.dumps({"kept": kept, "shown": shown, "draws after mapped": len(draws), "restore s": round(restore, 2),
                      "reports": len(got), "named": all(names_port(e, "ZuPlot.setValue2D") for e in got),
                      "errors": [repr(e) for e in got]}))


# --- a script's loop that never lets Qt paint ------------------------------------


@pytest.fixture
def drawing_fails():
    undo = undrawable()
    yield
    undo()


def until_painted(plot, limit=30.0):
    """Lets Qt run until the plot's canvas has painted what it was given."""
    from PyQt5.QtWidgets import QApplication
    end = time.monotonic() + limit
    QApplication.processEvents()
    while plot.chart.__dict__.get("_zuvoStale") and time.monotonic() < end:
        time.sleep(0.002)
        QApplication.processEvents()
    return not plot.chart.__dict__.get("_zuvoStale")


@pytest.fixture
def plots(win):
    """A line plot on screen, painted, and its twin not on screen (which
    draws each payload at once)."""
    from PyQt5.QtWidgets import QWidget

    import zuvo.zuvoQTControlls as zu
    plot = zu.ZuPlot(win, 0, 0, 600, 400, ylow=-2, yhigh=2)
    plot.wdi.show()
    plot.setValue2D(SAMPLES, curve(0))
    assert until_painted(plot)
    host = QWidget()
    twin = zu.ZuPlot(host, 0, 0, 600, 400, ylow=-2, yhigh=2)
    twin.setValue2D(SAMPLES, curve(0))
    yield plot, twin
    host.deleteLater()


def test_a_loop_that_never_lets_qt_paint_keeps_only_the_newest_payload(plots, hook_errors, drawing_fails):
    import gc
    import weakref
    plot, twin = plots
    before = bytes(plot.chart.buffer_rgba())
    fed = []
    for i in range(1, FED):
        y = curve(i)
        fed.append(weakref.ref(y))
        plot.setValue2D(SAMPLES, y)
        del y
    plot.setValue2D(SAMPLES, bad_curve())
    gc.collect()
    assert sum(r() is not None for r in fed) <= 1
    draws = []
    own_draw = plot.chart.draw
    plot.chart.draw = lambda: (draws.append(1), own_draw())[1]
    assert until_painted(plot)
    # The paint's one draw fails: the screen keeps the picture it showed.
    assert len(draws) == 1 and bytes(plot.chart.buffer_rgba()) == before
    assert len(hook_errors) == 1 and names_port(hook_errors[0], "ZuPlot.setValue2D")
    plot.setValue2D(SAMPLES, curve(FED))
    twin.setValue2D(SAMPLES, curve(FED))
    assert until_painted(plot) and bytes(plot.chart.buffer_rgba()) == bytes(twin.chart.buffer_rgba())


def test_a_loop_that_never_lets_qt_paint_loses_no_added_curve(plots, hook_errors, drawing_fails):
    plot, twin = plots
    # The last added curve cannot be drawn: every one before it is shown.
    added = [curve(i) for i in range(1, FED)]
    for y in added:
        plot.addValue2D(SAMPLES, y)
    # What an add adds is drawn alone at its call: one that cannot be drawn
    # is refused there.
    with pytest.raises(Exception) as refused:
        plot.addValue2D(SAMPLES, bad_curve())
    assert names_port(refused.value, "ZuPlot.addValue2D")
    assert until_painted(plot)
    for y in added:
        twin.addValue2D(SAMPLES, y)
    assert bytes(plot.chart.buffer_rgba()) == bytes(twin.chart.buffer_rgba())
    assert hook_errors == []


def test_payloads_waiting_for_a_paint_when_their_page_is_hidden_are_drawn_with_the_next(plots, hook_errors,
                                                                                        drawing_fails):
    plot, twin = plots
    before = bytes(plot.chart.buffer_rgba())
    plot.setValue2D(SAMPLES, curve(1))
    plot.wdi.hide()  # the page turned before the paint came
    plot.setValue2D(SAMPLES, bad_curve())
    # Drawn with that call: refused once, the display keeps the picture it showed.
    assert len(hook_errors) == 1 and names_port(hook_errors[0], "ZuPlot.setValue2D")
    assert bytes(plot.chart.buffer_rgba()) == before
    plot.setValue2D(SAMPLES, curve(2))
    twin.setValue2D(SAMPLES, curve(2))
    assert bytes(plot.chart.buffer_rgba()) == bytes(twin.chart.buffer_rgba())
    plot.wdi.show()
    assert until_painted(plot) and bytes(plot.chart.buffer_rgba()) == bytes(twin.chart.buffer_rgba())
    assert len(hook_errors) == 1
