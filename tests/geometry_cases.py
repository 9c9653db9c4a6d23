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
