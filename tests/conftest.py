"""Shared fixtures: one Tk root for the session (on the virtual screen that
pytest-xvfb starts), Qt offscreen, and nothing that can block."""
import os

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


@pytest.fixture(autouse=True)
def no_blocking(monkeypatch):
    """pyplot windows and modal dialogs never block a test."""
    import matplotlib.pyplot as plt

    monkeypatch.setattr(plt, "show", lambda *a, **k: None)
    yield
    plt.close("all")


@pytest.fixture(scope="session")
def qapp():
    from PyQt5.QtWidgets import QApplication

    app = QApplication.instance() or QApplication([])
    yield app
