"""A display whose window the window system has unmapped, fed from a worker
with calls that keep adding to its picture: each call costs what it added,
not a picture of everything so far, so a call queued behind hundreds of
them is reached at once; no picture is drawn until the window is mapped
again, which then shows what a twin in a window never unmapped shows; a
payload that cannot be drawn is refused while the window is unmapped,
naming its port, and nothing else is lost.

Each case runs in a child process on the X server (Qt through xcb), its
window unmapped with XUnmapWindow as a window manager does."""
import json
import threading
import time

import numpy as np
import pytest

FED = 300
SAMPLES = np.arange(200.0)


def line(i):
    return SAMPLES, np.sin(SAMPLES / (10 + i)) * (1 + i % 5 / 8)


def helix(i):
    return np.sin(SAMPLES / 20 + i), np.cos(SAMPLES / 20 + i), SAMPLES / 200 + i % 3


def dots(i):
    rng = np.random.default_rng(i)
    return rng.random(50) + i % 7, rng.random(50)


# Ports whose every call adds to the picture, on 2-D, 3-D and collection
# drawings: the class, its keyword arguments, the port and its payloads.
ADDING = {
    "ZuPlot.addValue2D": ("ZuPlot", {"ylow": -2, "yhigh": 2}, "addValue2D", line),
    "ZuPlot3D.addValue3D": ("ZuPlot3D", {}, "addValue3D", helix),
    "ZuScatter.addValue2D": ("ZuScatter", {}, "addValue2D", dots),
}


@pytest.mark.timeout(300)
@pytest.mark.parametrize("case", list(ADDING))
def test_calls_adding_to_an_unmapped_window_cost_what_they_add(case):
    from tests.qt_controls.test_unmapped_window import on_x_server
    found = on_x_server(f"from tests.qt_controls.test_unmapped_feed import child\nchild({case!r})")
    # Drawn whole at each call, the picture of everything so far takes some
    # hundred and fifty pictures' time over the feed.
    assert found["pictures while unmapped"] == 0, found
    assert found["behind s"] < 1.0 + 20 * found["picture s"], found
    assert found["same as twin"] and found["draws after mapped"] <= 1, found
    if case == "ZuPlot.addValue2D":
        # The payload that cannot be drawn, fed half-way, was refused before
        # the window was mapped again.
        assert found["reports"] == 1 and found["named"], found
    else:
        assert found["reports"] == 0, found


def child(case):
    """Runs in a child process: a worker feeds FED calls at 100 Hz to a
    display in an unmapped window (ZuPlot's calls with one that cannot be
    drawn half-way); a twin in a window never unmapped gets the calls that
    can be drawn. Prints what it found as JSON."""
    import ctypes
    import sys

    from PyQt5.QtWidgets import QApplication, QWidget

    from tests.draw_failures import Reports, names
    from tests.helpers import delivered, drawings, one_picture
    from tests.qt_controls.test_unmapped_window import BAD, top_level, undrawable
    reports = Reports()
    undrawable()
    app = QApplication([])
    sys.excepthook = reports.hook
    import zuvo.zuvoQTControlls as zu
    cls, kwargs, port, payload = ADDING[case]
    bad = FED // 2 if case == "ZuPlot.addValue2D" else None
    win, twins = QWidget(), QWidget()
    displays = []
    for w in (win, twins):
        w.resize(700, 500)
        displays.append(getattr(zu, cls)(w, 0, 0, 600, 400, **kwargs))
        w.show()
    shown, twin = displays

    def run_until(done, limit=60.0):
        end = time.monotonic() + limit
        app.processEvents()
        while not done() and time.monotonic() < end:
            time.sleep(0.002)
            app.processEvents()
        return done()

    def painted(d):
        return d.chart.__dict__.get("_zuvoPainted") and not d.chart.__dict__.get("_zuvoStale")

    assert run_until(lambda: win.windowHandle().isExposed() and painted(shown) and painted(twin))
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    display = ctypes.c_void_p(x11.XOpenDisplay(None))
    window = ctypes.c_ulong(top_level(x11, display, int(win.winId())))
    x11.XUnmapWindow(display, window)
    x11.XFlush(display)
    assert run_until(lambda: not win.windowHandle().isExposed())

    def args(i):
        if i != bad:
            return payload(i)
        t, x = payload(i)
        x = x.copy()
        x[0] = BAD
        return t, x

    pictures = drawings(shown.chart.figure)
    ended = []

    def feed():
        due = time.monotonic()
        for i in range(FED):
            getattr(shown, port)(*args(i))
            due += 0.01
            time.sleep(max(0.0, due - time.monotonic()))
        ended.append(time.monotonic())

    worker = threading.Thread(target=feed)
    worker.start()
    assert run_until(lambda: not worker.is_alive(), 120)
    assert delivered(win)
    behind = time.monotonic() - ended[0]
    while_unmapped = len(pictures)
    got = reports.take()
    for i in range(FED):
        if i != bad:
            getattr(twin, port)(*args(i))
    assert run_until(lambda: painted(twin))
    picture = one_picture(twin)
    draws = drawings(shown.chart.figure)
    x11.XMapWindow(display, window)
    x11.XFlush(display)
    assert run_until(lambda: win.windowHandle().isExposed() and painted(shown))
    print(json.dumps({"behind s": round(behind, 2), "picture s": round(picture, 3),
                      "pictures while unmapped": while_unmapped, "draws after mapped": len(draws),
                      "same as twin": bytes(shown.chart.buffer_rgba()) == bytes(twin.chart.buffer_rgba()),
                      "reports": len(got), "named": all(names(e, f"{cls}.{port}") for e in got),
                      "errors": [repr(e) for e in got + reports.take()]}))
