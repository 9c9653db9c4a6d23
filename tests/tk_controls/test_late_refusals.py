"""The Tk side of tests/late_refusals.py: each payload is refused in the
worker that sends it, in the words the GUI thread gives, with nothing
queued and the control showing and holding what it did; or taken, showing
what the plain payload shows. Huge samples are refused exactly where
matplotlib cannot draw them."""
import numpy as np
import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import from_worker, pump, update_until
from tests.late_refusals import (edge_params, held, left_in_cycles, refused_in_either_thread, refused_params,
                                 same_held, taken_as_plain, taken_params, trial_params)


def shown(c):
    """What the control shows: a figure's rendered pixels, or the Tk
    pictures of a canvas's items or of each label, with their pixels."""
    if hasattr(c, "fig"):
        c.fig.canvas.draw()
        return bytes(c.fig.canvas.buffer_rgba())
    if hasattr(c.ax, "find_all"):
        names = [(c.ax.coords(i), c.ax.itemcget(i, "image")) for i in c.ax.find_all()]
        return names, [c.ax.tk.call(name, "data") for _, name in names]
    names = [label.cget("image") for label in c.ax]
    return names, [c.ax[0].tk.call(name, "data") for name in names if name]


@pytest.mark.parametrize("make, port, args, refused", refused_params("tk"))
def test_a_payload_shown_nowhere_is_refused_in_the_worker(tk_win, tk_errors, make, port, args, refused):
    c = make(zu, tk_win)
    pump(tk_win)
    before, view = held(c), shown(c)
    refused_in_either_thread(c, port, args, refused)
    pump(tk_win)  # nothing was queued
    same_held(before, held(c))
    assert shown(c) == view and tk_errors == []


def test_a_file_name_the_file_system_cannot_encode_is_refused_in_the_worker(tk_win, tk_errors):
    d = zu.ZuImage(tk_win, 0, 0, 200, 100)
    d.setValueImage(np.full((4, 4, 3), 200, np.uint8))
    pump(tk_win)
    before, view = held(d), shown(d)
    for name in ("\ud800", "pic\udfff.png"):
        refused_in_either_thread(d, "setValueString", (name,), "ValueError: ZuImage.setValueString: fname must be a "
                                 f"path the file system can encode, got {name!r}")
    pump(tk_win)
    same_held(before, held(d))
    assert shown(d) == view and tk_errors == []


@pytest.mark.parametrize("make, port, args, kwargs, make_plain, plain_args, plain_kwargs", taken_params("tk"))
def test_a_number_of_another_type_is_taken_as_the_plain_number(tk_win, tk_errors, make, port, args, kwargs,
                                                               make_plain, plain_args, plain_kwargs):
    taken_as_plain(make(zu, tk_win), make_plain(zu, tk_win), lambda c: getattr(c, port)(*args, **kwargs),
                   lambda twin: getattr(twin, port)(*plain_args, **plain_kwargs),
                   lambda done: update_until(tk_win, done))
    assert tk_errors == []


@pytest.mark.parametrize("make, port, payload, v, refused", edge_params("tk"))
def test_huge_samples_are_refused_where_matplotlib_cannot_draw_them(tk_win, tk_errors, make, port, payload, v,
                                                                    refused):
    c = make(zu, tk_win)
    pump(tk_win)
    view = shown(c)
    got = from_worker(lambda: getattr(c, port)(*payload(v)))
    if refused:
        assert f"{type(got).__name__}: {got}".startswith(refused), got
        pump(tk_win)
        assert shown(c) == view
    else:
        assert got is None
        assert update_until(tk_win, lambda: shown(c) != view)
    assert tk_errors == []


@pytest.mark.parametrize("make, port, args", trial_params("tk"))
def test_what_a_refusing_check_drew_is_freed_when_it_ends(tk_win, make, port, args):
    c = make(zu, tk_win)
    pump(tk_win)
    # About 110,000 objects a refusal of 2048 bars, some 3,000 of a curve,
    # when the cycle collector was left to free them.
    left = left_in_cycles(c, port, args)
    assert left < 300
