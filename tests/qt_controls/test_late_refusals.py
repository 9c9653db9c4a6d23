"""The Qt side of tests/late_refusals.py: each payload is refused in the
worker that sends it, in the words the GUI thread gives, with nothing
queued and the control showing and holding what it did; or taken, showing
what the plain payload shows. Huge samples are refused exactly where
matplotlib cannot draw them."""
import pytest

import zuvo.zuvoQTControlls as zu
from tests.helpers import from_worker, wait_until
from tests.late_refusals import (edge_params, held, left_in_cycles, refused_in_either_thread, refused_params,
                                 same_held, taken_as_plain, taken_params, trial_params)


def shown(c):
    """What the control shows: a figure's rendered pixels, or each label's
    picture and text."""
    if hasattr(c, "fig"):
        c.fig.canvas.draw()
        return bytes(c.fig.canvas.buffer_rgba())
    labels = c.ax if isinstance(c.ax, list) else [c.ax]
    return [(label.pixmap().toImage() if label.pixmap() is not None else None, label.text()) for label in labels]


@pytest.mark.parametrize("make, port, args, refused", refused_params("qt"))
def test_a_payload_shown_nowhere_is_refused_in_the_worker(qapp, win, hook_errors, make, port, args, refused):
    c = make(zu, win)
    qapp.processEvents()
    before, view = held(c), shown(c)
    refused_in_either_thread(c, port, args, refused)
    qapp.processEvents()  # nothing was queued
    same_held(before, held(c))
    assert shown(c) == view and hook_errors == []


@pytest.mark.parametrize("make, port, args, kwargs, make_plain, plain_args, plain_kwargs", taken_params("qt"))
def test_a_number_of_another_type_is_taken_as_the_plain_number(qapp, win, hook_errors, make, port, args, kwargs,
                                                               make_plain, plain_args, plain_kwargs):
    taken_as_plain(make(zu, win), make_plain(zu, win), lambda c: getattr(c, port)(*args, **kwargs),
                   lambda twin: getattr(twin, port)(*plain_args, **plain_kwargs),
                   lambda done: wait_until(lambda: qapp.processEvents() or done()))
    assert hook_errors == []


@pytest.mark.parametrize("make, port, payload, v, refused", edge_params("qt"))
def test_huge_samples_are_refused_where_matplotlib_cannot_draw_them(qapp, win, hook_errors, make, port, payload, v,
                                                                    refused):
    c = make(zu, win)
    qapp.processEvents()
    view = shown(c)
    got = from_worker(lambda: getattr(c, port)(*payload(v)))
    if refused:
        assert f"{type(got).__name__}: {got}".startswith(refused), got
        qapp.processEvents()
        assert shown(c) == view
    else:
        assert got is None
        assert wait_until(lambda: qapp.processEvents() or shown(c) != view)
    assert hook_errors == []


@pytest.mark.parametrize("make, port, args", trial_params("qt"))
def test_what_a_refusing_check_drew_is_freed_when_it_ends(qapp, win, make, port, args):
    c = make(zu, win)
    qapp.processEvents()
    # About 110,000 objects a refusal of 2048 bars, some 3,000 of a curve,
    # when the cycle collector was left to free them.
    left = left_in_cycles(c, port, args)
    assert left < 300
