"""Constructor arguments that Tk or a comparison would refuse half way are
refused first, in the house words, and leave nothing in the window: a colour
Tk does not know, and a form, style, corner or count of decimals given as an
array, which cannot say which choice it equals."""
import numpy as np
import pytest

import zuvo.zuvoControlls as zu

ARRAY = np.zeros(3)

CASES = [
    ("ZuHScale", dict(cb="nocolour")),
    ("ZuVScale", dict(cb="nocolour")),
    ("ZuButton", dict(cb="nocolour")),
    ("ZuButton", dict(cf="#12345")),
    ("ZuEntry", dict(cb="nocolour")),
    ("ZuLabel", dict(cb="nocolour")),
    ("ZuLabel", dict(d=ARRAY)),
    ("ZuProgress", dict(d=ARRAY)),
    ("ZuCheckButton", dict(d=ARRAY)),
    ("ZuRadioBut", dict(d=ARRAY)),
    ("ZuDigital", dict(dec=ARRAY)),
    ("ZuGauge", dict(st=ARRAY)),
    ("ZuTab", dict(p=ARRAY)),
]


@pytest.mark.parametrize("cls, kwargs", CASES, ids=[f"{c}-{next(iter(k))}" for c, k in CASES])
def test_a_refused_argument_makes_nothing(tk_win, cls, kwargs):
    before = tk_win.winfo_children()
    name = next(iter(kwargs))
    with pytest.raises(ValueError, match=rf"^{cls}\.__init__: {name} must be .+, got "):
        getattr(zu, cls)(tk_win, 10, 10, 200, 160, **kwargs)
    assert tk_win.winfo_children() == before
