"""Shared fixtures: one Tk root for the session (on the virtual screen that
pytest-xvfb starts), Qt offscreen, nothing that can block, and no child
process that outlives its test."""
import os
import subprocess

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
os.environ.setdefault("MPLBACKEND", "Agg")

import pytest


@pytest.fixture(scope="session")
def tk_root():
    import tkinter as tk

    root = tk.Tk()
    root.geometry("1200x800+0+0")
    root.update()
    yield root
    root.destroy()


@pytest.fixture
def tk_win(tk_root):
    """A fresh top-level window per test, destroyed afterwards."""
    import tkinter as tk

    win = tk.Toplevel(tk_root)
    win.geometry("1000x700+0+0")
    win.update()
    yield win
    win.destroy()
    tk_root.update()


@pytest.fixture
def thread_errors(monkeypatch):
    """The exceptions that ended threads during the test, in order (instead
    of printed by threading's hook)."""
    import threading

    seen = []
    monkeypatch.setattr(threading, "excepthook", lambda args: seen.append(args.exc_value))
    return seen


@pytest.fixture(autouse=True)
def no_blocking(monkeypatch):
    """pyplot windows and modal dialogs never block a test."""
    import matplotlib.pyplot as plt

    monkeypatch.setattr(plt, "show", lambda *a, **k: None)
    yield
    plt.close("all")


@pytest.fixture(autouse=True)
def end_children(monkeypatch):
    """Every child process started during a test is ended when the test
    ends, pass or fail: a test that failed while waiting for one (a signal
    the child never acted on, say) would otherwise leave it running for
    good."""
    from tests.helpers import end_child

    started = []
    init = subprocess.Popen.__init__

    def tracked(self, *args, **kwargs):
        init(self, *args, **kwargs)
        # Known now: once the child has exited, its group may still hold
        # the processes it started.
        try:
            leads_group = os.getpgid(self.pid) == self.pid
        except ProcessLookupError:
            leads_group = False
        started.append((self, leads_group))

    monkeypatch.setattr(subprocess.Popen, "__init__", tracked)
    yield
    for proc, leads_group in started:
        end_child(proc, leads_group)


@pytest.fixture(scope="session")
def qapp():
    from PyQt5.QtWidgets import QApplication

    app = QApplication.instance() or QApplication([])
    yield app
