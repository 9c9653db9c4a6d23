"""A live Qt instrument under load: workers that feed displays faster than
they draw. Each case runs in a process of its own and reads outcomes (draw
counts, timer gaps, what reached the display), never sleeps."""
from bench.live_load import BAD_PAYLOAD, MONITOR, THREE_PLOTS, environment, program
from tests.helpers import json_child


def live_child(body, extra=""):
    """One of the live instruments that bench/live_load measures, on Qt."""
    return json_child(program("qt", body, extra=extra), environment("qt"))


def test_three_plots_fed_together_all_keep_drawing_and_the_application_answers():
    _, out = live_child(THREE_PLOTS, "SECONDS = 4.0\nWATCH = False\n")
    # Broken, a plot shows no new picture or the application stops
    # answering (a timer held for seconds); the bounds leave a machine with
    # every core busy room (bench/live_load holds the targets).
    # Every picture rendered reaches the screen.
    frames = out["frames"]
    assert min(frames) >= 2 and min(frames) >= max(frames) / 4, out
    assert out["draws"] == frames, out
    assert out["gap"] <= 2000 and out["close"] < 3, out


def test_a_monitor_keeps_every_call_in_order_without_blocking_the_application():
    _, out = live_child(MONITOR)
    # Every call reached the display, in the order it was made.
    assert out["reached"] == 500 and out["in_order"], out
    assert out["gap"] <= 2000, out


def test_a_bad_payload_raises_in_the_worker_that_sent_it():
    _, out = live_child(BAD_PAYLOAD)
    assert out["raised"] == [["TypeError", "ZuGKnob.setValueSingle: v must be a real number, got 'abc'"],
                             ["TypeError", "ZuComboBox.setValueSingle: v must be an integer, got 1.5"]]
    assert out["reported"] == [] and out["kept"]


FLAT_OUT = """
import json, os, threading, time
import numpy as np
from PyQt5.QtWidgets import QApplication, QWidget
app = QApplication([])
win = QWidget()
win.resize(760, 720)
import zuvo.zuvoQTControlls as zu
plots = [zu.ZuPlot(win, 30, 10 + 235 * k, 700, 210) for k in range(3)]
win.show()
running = True
t = np.arange(1024) / 1000
def feed(plot):
    n = 0
    while running:
        n += 1
        plot.setValue2D(t, np.sin(t * 10 + n))
        plot.addValue2D(t, np.cos(t * 10 + n))
out = {"longest": None, "calls": 0}
def watchdog():
    time.sleep(40)
    print(json.dumps(out), flush=True)
    os._exit(0)
threading.Thread(target=watchdog, daemon=True).start()
workers = [threading.Thread(target=feed, args=(p,)) for p in plots]
for w in workers:
    w.start()
time.sleep(0.5)  # a backlog waits before the loop's first call
longest, end = 0, time.monotonic() + 3
while time.monotonic() < end:
    started = time.monotonic()
    app.processEvents()
    longest = max(longest, time.monotonic() - started)
    out["calls"] += 1
    out["longest"] = longest
running = False
for w in workers:
    w.join()
out["done"] = True
print(json.dumps(out))
"""


def test_a_scripts_own_process_events_call_returns_under_a_flat_out_feed():
    # Three workers feed plots as fast as they can, replaces and overlays.
    # Broken, one processEvents() call of the script's own 3 s loop never
    # returns (a watchdog reports it), or outlasts the whole loop. A call
    # drains for about one budget and paints, tenths of a second with every
    # core busy.
    _, out = json_child(FLAT_OUT, environment("qt"))
    assert out.get("done") and out["longest"] < 3, out
