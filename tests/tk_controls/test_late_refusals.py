"""The Tk side of tests/late_refusals.py: each payload is refused in the
worker that sends it, in the words the GUI thread gives, with nothing
queued and the control showing and holding what it did; or taken, showing
what the plain payload shows."""
import numpy as np
import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import from_worker, pump, update_until
from tests.late_refusals import curves, held, refused_params, same_held, taken_params


def shown(c):
    """What the control shows: a figure's rendered pixels, a canvas's
    picture items, or each label's picture."""
    if hasattr(c, "fig"):
        c.fig.canvas.draw()
        return bytes(c.fig.canvas.buffer_rgba())
    if hasattr(c.ax, "find_all"):
        return [(c.ax.coords(i), c.ax.itemcget(i, "image")) for i in c.ax.find_all()]
    return [label.cget("image") for label in c.ax]


@pytest.mark.parametrize("make, port, args, refused", refused_params("tk"))
def test_a_payload_shown_nowhere_is_refused_in_the_worker(tk_win, tk_errors, make, port, args, refused):
    c = make(zu, tk_win)
    pump(tk_win)
    before, view = held(c), shown(c)
    there = from_worker(lambda: getattr(c, port)(*args))
    with pytest.raises(Exception) as here:
        getattr(c, port)(*args)
    assert f"{type(here.value).__name__}: {here.value}".startswith(refused), here.value
    assert type(there) is type(here.value) and str(there) == str(here.value)
    pump(tk_win)  # nothing was queued
    same_held(before, held(c))
    assert shown(c) == view and tk_errors == []


def test_a_file_name_the_file_system_cannot_encode_is_refused_in_the_worker(tk_win, tk_errors):
    d = zu.ZuImage(tk_win, 0, 0, 200, 100)
    d.setValueImage(np.full((4, 4, 3), 200, np.uint8))
    pump(tk_win)
    before, view = held(d), shown(d)
    for name in ("\ud800", "pic\udfff.png"):
        there = from_worker(lambda: d.setValueString(name))
        with pytest.raises(ValueError) as here:
            d.setValueString(name)
        assert str(here.value) == f"ZuImage.setValueString: fname must be a path the file system can encode, " \
                                  f"got {name!r}"
        assert type(there) is ValueError and str(there) == str(here.value)
    pump(tk_win)
    same_held(before, held(d))
    assert shown(d) == view and tk_errors == []


@pytest.mark.parametrize("make, port, args, kwargs, make_plain, plain_args, plain_kwargs", taken_params("tk"))
def test_a_number_of_another_type_is_taken_as_the_plain_number(tk_win, tk_errors, make, port, args, kwargs,
                                                               make_plain, plain_args, plain_kwargs):
    c, twin = make(zu, tk_win), make_plain(zu, tk_win)
    getattr(twin, port)(*plain_args, **plain_kwargs)
    before = curves(c)
    assert from_worker(lambda: getattr(c, port)(*args, **kwargs)) is None
    assert update_until(tk_win, lambda: curves(c) != before)
    assert curves(c) == curves(twin) and tk_errors == []
    getattr(c, port)(*args, **kwargs)  # and on the GUI thread
    getattr(twin, port)(*plain_args, **plain_kwargs)
    assert curves(c) == curves(twin)
