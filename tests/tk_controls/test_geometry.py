"""Geometry and ratios of every Tk control go through one check: a bad one
is refused under its own name before any widget is made or moved; the
window rescaler checks the sizes it is given."""
import math

import pytest

import zuvo.zuvoControlls as zu
from tests.geometry_cases import (FIGURE_DISPLAYS, MADE, PLACE, RESIZED, made_ids, no_figure_is_refused,
                                  no_window_is_refused, resized_ids, window_param)

# A sample of the frame's users: widget controls, canvas-drawn instruments,
# a button row, a matplotlib plot, a picture grid and a notebook.
CONTROLS = ["ZuKnob", "ZuHScale", "ZuLabel", "ZuHButtonGroup", "ZuGauge", "ZuPlot", "ZuSubImages", "ZuNoteBook"]


def widgets(win):
    return len(win.winfo_children())


@pytest.mark.parametrize("name", CONTROLS)
def test_bad_geometry_is_refused_by_name_before_anything_is_made(tk_win, name):
    before = widgets(tk_win)
    for given, error, message in MADE:
        with pytest.raises(error) as info:
            getattr(zu, name)(tk_win, **dict(PLACE, **given))
        assert str(info.value) == f"{name}.__init__: {message}", given
    assert widgets(tk_win) == before


@pytest.mark.parametrize("name", [n for n in dir(zu) if window_param(getattr(zu, n))])
def test_every_control_refuses_what_is_no_window(tk_win, name):
    no_window_is_refused(getattr(zu, name), "must be a Tk window")


@pytest.mark.parametrize("name", FIGURE_DISPLAYS)
def test_a_display_of_no_pixels_is_refused_before_anything_is_made(tk_win, name):
    no_figure_is_refused(getattr(zu, name), tk_win, widgets)


@pytest.mark.parametrize("name", CONTROLS)
def test_bad_ratios_of_resize_leave_the_control_where_it_was(tk_win, name):
    c = getattr(zu, name)(tk_win, **PLACE)
    tk_win.update()
    placed = {str(w): w.place_info() for w in tk_win.winfo_children()}
    stored = (c.x0, c.y0, c.w, c.h)
    for ratios, error, message in RESIZED:
        with pytest.raises(error) as info:
            c.resize(*ratios)
        assert str(info.value) == f"{name}.resize: {message}", ratios
    tk_win.update()
    assert {str(w): w.place_info() for w in tk_win.winfo_children()} == placed
    assert (c.x0, c.y0, c.w, c.h) == stored


def test_numbers_of_any_real_kind_scale_as_python_does(tk_win):
    np = pytest.importorskip("numpy")
    k = zu.ZuHScale(tk_win, np.float64(10.9), True, np.int32(99), 41.5, rx=np.float32(1.5), ry=-0.0)
    assert (k.x0, k.y0, k.w, k.h) == (16, 0, 148, 0) and all(type(v) is int for v in (k.x0, k.y0, k.w, k.h))


@pytest.mark.parametrize("call, error, message", [
    (lambda r: r.resize("a", 200), TypeError, "w must be a real number, got 'a'"),
    (lambda r: r.resize(200, None), TypeError, "h must be a real number, got None"),
    (lambda r: r.resize(math.nan, 200), ValueError, "w must be a number of pixels, got nan"),
    (lambda r: r.resize(200, math.inf), ValueError, "h must be at most 32767 pixels, got inf"),
])
def test_rescaler_refuses_sizes_before_storing_or_calling(call, error, message):
    log = []
    r = zu.ZuResize(100, 100)
    r.addZuWidget(type("Probe", (), {"resize": lambda self, rx, ry: log.append((rx, ry))})())
    with pytest.raises(error, match=f"^ZuResize.resize: {message}$"):
        call(r)
    assert (r.wNew, r.hNew, log) == (100, 100, [])


def test_rescaler_design_size_errors_keep_their_class_and_name_it():
    # The constructor takes its sizes unchecked; the division fails as
    # Python's would, after the new size is stored.
    for design, error, message in [((0, 100), ZeroDivisionError, "wOld must not be 0, got 0"),
                                   ((100, "x"), TypeError, "hOld must be a real number, got 'x'")]:
        r = zu.ZuResize(*design)
        with pytest.raises(error, match=f"^ZuResize.resize: {message}$"):
            r.resize(300, 300)
        assert (r.wNew, r.hNew) == (300, 300)


@pytest.mark.parametrize("bad", [5, None, b"#102030", ["#", "10"]])
def test_hex2rgb_of_a_non_text_is_a_type_error(bad):
    with pytest.raises(TypeError) as info:
        zu.hex2rgb(bad)
    assert str(info.value) == f"hex2rgb: rgb must be a colour text like '#003355', got {bad!r}"
