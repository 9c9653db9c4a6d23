"""The lamp: its fill for each state, nothing for any other value, and a
square at every size."""
import numpy as np
import pytest

import zuvo.zuvoQTControlls as zu

from .test_painted import pixel


@pytest.fixture
def lamp(win):
    return zu.ZuLamp(win, 100, 50, 60, 30)


def test_default_lamp_is_green_in_a_grey_ring(lamp):
    assert lamp.geometry().getRect() == (100, 50, 60, 60) and (lamp.w, lamp.h, lamp.lw) == (60, 60, 10)
    # the ring is 10 wide around the circle (5, 5, 50, 50): from the edge to 10 pixels in
    assert [pixel(lamp, 30, y).name() for y in (1, 8, 11, 30)] == ["#888888", "#888888", "#00aa00", "#00aa00"]
    assert pixel(lamp, 0, 0).alpha() == 0


@pytest.mark.parametrize("v, fill", [(0, "#00aa00"), (1, "#cccc00"), (2, "#cc0000"), (1.0, "#cccc00"),
                                     (True, "#cccc00"), (False, "#00aa00")])
def test_each_state_shows_its_fill(lamp, v, fill):
    lamp.setValueSingle(v)
    assert pixel(lamp, 30, 30).name() == fill and lamp.v is v


@pytest.mark.parametrize("v", [3, 0.5, -1, "1", None, np.zeros(3), np.array(["a", 1], dtype=object)])
def test_any_other_value_paints_nothing_until_a_state_comes_back(lamp, hook_errors, v):
    lamp.setValueSingle(v)
    assert [pixel(lamp, x, y).alpha() for x, y in [(30, 30), (30, 2), (5, 30)]] == [0, 0, 0] and lamp.v is v
    lamp.setValueSingle(2)
    assert pixel(lamp, 30, 30).name() == "#cc0000" and hook_errors == []


def test_the_designer_lamp_and_resizing_keep_it_square(win):
    lamp = zu.ZuLamp(win, 100, 50, 60, 60, '#00aa00', '#cccc00', '#cc0000', '#888888', 5, 0)
    assert pixel(lamp, 30, 5).name() == "#888888" and pixel(lamp, 30, 9).name() == "#00aa00"
    lamp.resize(1.5, 1)
    assert lamp.geometry().getRect() == (150, 50, 90, 90)
    assert pixel(lamp, 45, 45).name() == "#00aa00" and pixel(lamp, 45, 5).name() == "#888888"
    lamp.resize(1, 2)
    assert lamp.geometry().getRect() == (100, 100, 60, 60)
    lamp.resize(1, 1)
    assert lamp.geometry().getRect() == (100, 50, 60, 60)
    scaled = zu.ZuLamp(win, 100, 50, 60, 60, rx=2, ry=0.5)
    assert scaled.geometry().getRect() == (200, 25, 120, 120)


def test_a_ring_width_that_is_no_number_is_refused(win):
    children = len(win.children())
    with pytest.raises(TypeError, match="^ZuLamp.__init__: lw must be a real number, got '5'$"):
        zu.ZuLamp(win, 0, 0, 60, 60, lw="5")
    assert len(win.children()) == children
