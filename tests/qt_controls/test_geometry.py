"""Geometry and ratios of every Qt control go through one check: a bad one
is refused under its own name before any widget is made or moved."""
import pytest
from PyQt5.QtWidgets import QWidget

import zuvo.zuvoQTControlls as zu
from tests.geometry_cases import (FIGURE_DISPLAYS, MADE, PLACE, RESIZED, no_figure_is_refused, no_window_is_refused,
                                  window_param)

# A sample of the frame's users: widget controls, painted widgets, a button
# row, an LCD, a matplotlib plot and a notebook.
CONTROLS = ["ZuKnob", "ZuHScale", "ZuSwitch", "ZuRuler", "ZuHButtonGroup", "ZuLCDNumber", "ZuPlot", "ZuNoteBook"]


def shapes(win):
    return [w.geometry() for w in win.findChildren(QWidget)]


@pytest.mark.parametrize("name", CONTROLS)
def test_bad_geometry_is_refused_by_name_before_anything_is_made(win, name):
    before = len(shapes(win))
    for given, error, message in MADE:
        with pytest.raises(error) as info:
            getattr(zu, name)(win, **dict(PLACE, **given))
        assert str(info.value) == f"{name}.__init__: {message}", given
    assert len(shapes(win)) == before


@pytest.mark.parametrize("name", [n for n in dir(zu) if window_param(getattr(zu, n))])
def test_every_control_refuses_what_is_no_window(qapp, name):
    no_window_is_refused(getattr(zu, name), "must be a Qt widget or None")


@pytest.mark.parametrize("name", FIGURE_DISPLAYS)
def test_a_display_of_no_pixels_is_refused_before_anything_is_made(win, name):
    no_figure_is_refused(getattr(zu, name), win, lambda w: len(shapes(w)))


@pytest.mark.parametrize("name", CONTROLS)
def test_bad_ratios_of_resize_leave_the_control_where_it_was(win, name):
    c = getattr(zu, name)(win, *PLACE.values())
    placed, stored = shapes(win), (c.x0, c.y0, c.w, c.h)
    for ratios, error, message in RESIZED:
        with pytest.raises(error) as info:
            c.resize(*ratios)
        assert str(info.value) == f"{name}.resize: {message}", ratios
    assert shapes(win) == placed and (c.x0, c.y0, c.w, c.h) == stored


def test_rescaler_and_hex2rgb_refuse_by_name():
    r = zu.ZuResize(100, 100)
    with pytest.raises(TypeError, match="^ZuResize.resize: w must be a real number, got 'a'$"):
        r.resize("a", 200)
    with pytest.raises(TypeError, match="^hex2rgb: rgb must be a colour text like '#003355', got 5$"):
        zu.hex2rgb(5)
