"""A live Qt instrument under load: workers that feed displays faster than
they draw. Each case runs in a process of its own and reads outcomes (draw
counts, timer gaps, what reached the display), never sleeps."""
import os
import textwrap

from tests.helpers import json_child

PRELUDE = """
import json, sys, threading, time
import numpy as np
from PyQt5.QtCore import QTimer
from PyQt5.QtWidgets import QApplication, QWidget
app = QApplication([])
import zuvo.zuvoQTControlls as zq

win = QWidget()
win.resize(760, 720)
ticks = []
timer = QTimer()
timer.timeout.connect(lambda: ticks.append(time.monotonic()))
def gaps_ms():
    return [round((b - a) * 1000) for a, b in zip(ticks, ticks[1:])]
def counted(display, draws):
    real = display.chart.draw
    def draw():
        draws.append(time.monotonic())
        real()
    display.chart.draw = draw
"""


def run_child(body, timeout=90):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    return json_child(PRELUDE + textwrap.dedent(body), env, timeout)


def test_three_plots_fed_together_all_keep_drawing_and_the_application_answers():
    _, out = run_child("""
        plots = [zq.ZuPlot(win, 30, 10 + 235 * k, 700, 210) for k in range(3)]
        win.show()
        draws = [[], [], []]
        for p, d in zip(plots, draws):
            counted(p, d)
        running = True
        t = np.arange(4096) / 44100
        sent = []
        def work():
            k = 0
            while running:
                k += 1
                x = np.sin(2 * np.pi * 100 * t + k / 10) + k
                for p in plots:
                    p.setValue2D(t, x)
                time.sleep(0.05)
            sent.append(k)
        worker = threading.Thread(target=work)
        told = []
        def close():
            global running
            running = False
            worker.join()
            told.append(time.monotonic())
            app.quit()
        timer.start(10)
        worker.start()
        start = time.monotonic()
        QTimer.singleShot(4000, close)
        app.exec_()
        ended = time.monotonic()
        print(json.dumps({"draws": [len(d) for d in draws], "seconds": told[0] - start, "gap": max(gaps_ms()),
                          "close": ended - told[0]}))
    """)
    counts = out["draws"]
    assert min(counts) >= max(counts) / 2 and min(counts) >= 5 * out["seconds"], out
    assert out["gap"] <= 250 and out["close"] < 1, out


def test_a_monitor_keeps_every_call_in_order_without_blocking_the_application():
    stderr, out = run_child("""
        mon = zq.ZuMonitor(win, 30, 10, 700, 210)
        win.show()
        firsts = []
        real = mon.chart.draw
        def draw():
            firsts.append(float(mon.ccc[0].get_ydata()[0]))
            real()
        def work():
            t = np.arange(200.0)
            for k in range(500):
                mon.setValue2DM(0, t, np.sin(t / 10) + k, ylow=-1, yhigh=501)
                time.sleep(0.001)
        worker = threading.Thread(target=work)
        def check():
            if len(set(firsts)) >= 500 and not worker.is_alive():
                app.quit()
        poll = QTimer()
        poll.timeout.connect(check)
        poll.start(5)
        QTimer.singleShot(60000, app.quit)
        timer.start(10)
        mon.chart.draw = draw
        worker.start()
        app.exec_()
        print(json.dumps({"firsts": firsts, "gap": max(gaps_ms())}))
    """)
    firsts = out["firsts"]
    assert len(set(firsts)) == 500 and firsts == sorted(firsts), out
    assert out["gap"] <= 250, out


def test_a_bad_payload_raises_in_the_worker_that_sent_it():
    stderr, out = run_child("""
        knob = zq.ZuGKnob(win, 0, 0, 120, 120)
        combo = zq.ZuComboBox(win, 0, 130, 120, 30)
        before = knob.v
        raised, reported = [], []
        sys.excepthook = lambda *exc: reported.append(str(exc[1]))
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
            app.processEvents()
        print(json.dumps({"raised": raised, "reported": reported, "kept": knob.v == before}))
    """)
    assert out["raised"] == [["TypeError", "ZuGKnob.setValueSingle: v must be a real number, got 'abc'"],
                             ["TypeError", "ZuComboBox.setValueSingle: v must be an integer, got 1.5"]]
    assert out["reported"] == [] and out["kept"]
