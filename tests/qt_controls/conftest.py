"""Qt tests run in a pytest process of their own (the module switches
matplotlib to its Qt back end for the whole process): an offscreen
application and a collector of what reaches sys.excepthook."""
import sys

import pytest


@pytest.fixture(scope="session")
def qapp():
    from PyQt5.QtWidgets import QApplication
    return QApplication.instance() or QApplication([])


@pytest.fixture
def hook_errors(monkeypatch):
    """Exceptions that guarded handlers hand to sys.excepthook."""
    errors = []
    monkeypatch.setattr(sys, "excepthook", lambda kind, value, tb: errors.append(value))
    return errors


@pytest.fixture
def win(qapp):
    """A shown parent window; controls made in it after that stay hidden
    until shown, as a generated script's would."""
    from PyQt5.QtWidgets import QWidget
    w = QWidget()
    w.resize(700, 500)
    w.show()
    yield w
    w.close()
    w.deleteLater()
