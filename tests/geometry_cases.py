"""Bad geometries and ratios, shared by the Tk and the Qt tests (which run in
separate processes): each is refused under the name of the value at fault,
with the class Python's own int(x0 * rx) would raise, before anything is
made or moved."""
import math

# Every control stands at this design geometry in the tests.
PLACE = {"x0": 10, "y0": 20, "w": 120, "h": 90}

# (given to the constructor, error, message after "Class.__init__: ")
MADE = [
    ({"x0": "abc"}, TypeError, "x0 must be a real number, got 'abc'"),
    # A text times a ratio would repeat, not scale: '5' is no more a
    # geometry than 'abc'.
    ({"y0": "5"}, TypeError, "y0 must be a real number, got '5'"),
    ({"w": None}, TypeError, "w must be a real number, got None"),
    ({"rx": math.inf}, OverflowError, "rx must be a finite number, got inf"),
    ({"x0": 0, "rx": math.inf}, ValueError, "rx must be a finite number, got inf"),  # 0 * inf is NaN
    ({"ry": math.nan}, ValueError, "ry must be a finite number, got nan"),
    ({"h": math.inf}, OverflowError, "h must be a finite number, got inf"),
    ({"x0": 10**400, "rx": 0.5}, OverflowError, f"x0 must be a number a float can hold, got {str(10**400)[:57]}..."),
    ({"w": 1e300, "rx": 1e300}, OverflowError, "w * rx must be a finite number, got 1e+300 * 1e+300"),
    ({"w": -5}, ValueError, "w must not be negative, got -5"),
    ({"ry": -1}, ValueError, "ry must not make h negative, got -1"),
    ({"h": 40000}, ValueError, "the scaled geometry must lie within the screen's 16-bit range (-32768 to 32767), "
                               "got x0=10, y0=20, w=120, h=40000"),
]

# (ratios given to resize, error, message after "Class.resize: ")
RESIZED = [
    ((math.nan, 1), ValueError, "rx must be a finite number, got nan"),
    (("a", 1), TypeError, "rx must be a real number, got 'a'"),
    ((1, None), TypeError, "ry must be a real number, got None"),
    ((1, math.inf), OverflowError, "ry must be a finite number, got inf"),
    ((-2, 1), ValueError, "rx must not make w negative, got -2"),
]


def made_ids():
    return [",".join(f"{k}={v!r}"[:24] for k, v in given.items()) for given, _, _ in MADE]


def resized_ids():
    return [repr(ratios) for ratios, _, _ in RESIZED]


# Displays drawn by matplotlib need a figure of at least one pixel each way;
# each is refused before anything is made.
FIGURE_DISPLAYS = ["ZuPlotBar", "ZuPlotPie", "ZuPlotPolar", "ZuMonitor", "ZuScatter"]
NO_FIGURE = [({"w": 0}, "w=0, h=90"), ({"ry": 0.01}, "w=120, h=0")]


def no_figure_is_refused(cls, win, widgets):
    """Each geometry of no pixels refused by name, and no widget left in
    win (`widgets` counts them)."""
    import pytest
    before = widgets(win)
    for given, got in NO_FIGURE:
        with pytest.raises(ValueError) as info:
            cls(win, **dict(PLACE, **given))
        assert str(info.value) == f"{cls.__name__}.__init__: w and h must scale to at least 1 pixel, got {got}"
    assert widgets(win) == before


def window_param(cls):
    """The name of a control's window parameter, or None for a class that
    stands on no window."""
    import inspect
    if not isinstance(cls, type):
        return None
    try:
        params = list(inspect.signature(cls).parameters.values())
    except (TypeError, ValueError):
        return None
    return params[0].name if params and params[0].name in ("win", "parent") else None


def no_window_is_refused(cls, must):
    """cls made with 1.5 for its window and every other required argument
    filled: the window is refused, `must` said of it, before any of the
    others is looked at."""
    import inspect

    import pytest
    required = [p for p in list(inspect.signature(cls).parameters.values())[1:]
                if p.default is inspect.Parameter.empty and p.kind is p.POSITIONAL_OR_KEYWORD]
    with pytest.raises(TypeError) as info:
        cls(1.5, *[0] * len(required))
    assert str(info.value) == f"{cls.__name__}.__init__: {window_param(cls)} {must}, got 1.5"
