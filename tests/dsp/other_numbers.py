"""Numbers of types that are neither int, float nor numpy's, as scripts pass
them: a class of their own with only __index__, and decimal.Decimal. A
function that computes with a number takes them as Python would
(operator.index, float), so its result is the one of the plain number."""
from decimal import Decimal as D

import numpy as np

__all__ = ["D", "Idx", "assert_same"]


class Idx:
    """An integer of a script's own type: nothing but __index__."""

    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value

    def __repr__(self):
        return f"Idx({self.value})"


def assert_same(got, want):
    """The same result, item by item: arrays of one dtype and equal bits,
    numbers of equal value."""
    if isinstance(want, (tuple, list)):
        assert type(got) is type(want) and len(got) == len(want)
        for g, w in zip(got, want):
            assert_same(g, w)
    elif isinstance(want, np.ndarray):
        assert isinstance(got, np.ndarray) and got.dtype == want.dtype, (got, want)
        np.testing.assert_array_equal(got, want)
    else:
        assert got == want, (got, want)
