"""A worker feeding a Qt read-out: zuvo's hand-off against a plain PyQt5
queued signal, the way a PyQt5 programmer passes values to the GUI thread.

For each side a worker thread makes 10,000 calls while the GUI thread runs
its events; measured are the worker's time per call (what a block's tick
pays) and the time until the GUI shows the last value. zuvo keeps only the
newest pending value of a read-out; the signal delivers every one. Runs
offscreen.

Run: .venv/bin/python -m bench.qt_handoff
"""
import os
import statistics
import threading
import time

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from PyQt5.QtCore import QObject, Qt, pyqtSignal
from PyQt5.QtWidgets import QApplication, QLCDNumber, QWidget

import zuvo.zuvoQTControlls as zu

CALLS = 10_000
ROUNDS = 7


class Feed(QObject):
    value = pyqtSignal(object)


def one_round(app, send, shown):
    """Worker seconds per call, and seconds until the last value is shown."""
    spent = []

    def work():
        t = time.perf_counter()
        for i in range(CALLS):
            send(i)
        spent.append((time.perf_counter() - t) / CALLS)

    start = time.perf_counter()
    worker = threading.Thread(target=work)
    worker.start()
    while worker.is_alive() or shown() != CALLS - 1:
        app.processEvents()
    return spent[0], time.perf_counter() - start


def run():
    app = QApplication.instance() or QApplication([])
    win = QWidget()
    lcd = zu.ZuLCDNumber(win, 0, 0, 120, 40)
    plain = QLCDNumber(win)
    feed = Feed()
    feed.value.connect(plain.display, Qt.QueuedConnection)
    sides = {
        "zuvo ZuLCDNumber.setValueSingle": (lcd.setValueSingle, lambda: lcd.ax.value()),
        "PyQt5 queued signal -> display": (feed.value.emit, lambda: plain.value()),
    }
    results = {name: [] for name in sides}
    for _ in range(ROUNDS):  # the two sides take turns
        for name, (send, shown) in sides.items():
            results[name].append(one_round(app, send, shown))
    print(f"a worker makes {CALLS} calls into a read-out while the GUI runs; medians of {ROUNDS} rounds")
    print(f"{'side':36} {'worker us/call':>15} {'last shown ms':>14}")
    for name, rows in results.items():
        per_call = statistics.median(r[0] for r in rows) * 1e6
        done = statistics.median(r[1] for r in rows) * 1e3
        print(f"{name:36} {per_call:>15.2f} {done:>14.1f}")
    win.deleteLater()


if __name__ == "__main__":
    run()
