import pytest


@pytest.fixture
def tk_errors(tk_root, monkeypatch):
    """Errors that event handlers and timer callbacks hand to Tk."""
    errors = []
    monkeypatch.setattr(tk_root, "report_callback_exception", lambda *exc: errors.append(exc[1]))
    return errors
