"""Fixtures the device tests share."""
import threading

import pytest


@pytest.fixture
def thread_errors(monkeypatch):
    """The exceptions that ended threads during the test, in order (instead
    of printed by threading's hook)."""
    seen = []
    monkeypatch.setattr(threading, "excepthook", lambda args: seen.append(args.exc_value))
    return seen
