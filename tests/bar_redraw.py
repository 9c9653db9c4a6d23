"""Seeded random calls for a bar chart of either toolkit, made alike on the
chart and on its twin forced onto the full clear-and-rebuild, and what of
the two must stay alike after every call."""
import warnings

import matplotlib.figure
import numpy as np

from tests.helpers import delivered, from_worker

COLOURS = ["#ffff00", "#ff0000", "red", (0.2, 0.4, 0.6)]
PAIRS = [(0, 0), (2, 2), (-5, 50), (50, -5), (0, 1.5), (-2.5, 2), (3, 1)]
SIZES = [(1, 1), (1.25, 1.5), (0.8, 0.9)]


def restyled(p):
    bar = p.ax.patches[3]
    bar.set_edgecolor("red")
    bar.set_linewidth(2)
    p.chart.draw()


def first_removed(p):
    p.ax.patches[0].remove()
    p.chart.draw()


# Bars a script changes or removes after they were drawn.
SCRIPTED = [lambda p: p.setValue2D(np.arange(40.0), np.sin(np.arange(40.0))), restyled,
            lambda p: p.setValue2D(np.arange(40.0), np.cos(np.arange(40.0))), first_removed,
            lambda p: p.setValue2D(np.arange(40.0), np.sin(np.arange(40.0)))]


def forget_bars(p):
    """The next update of `p` clears and rebuilds."""
    for c in p.ax.containers:
        if hasattr(c, "_zuvoDrawn"):
            del c._zuvoDrawn


def plain_fit(p):
    """Keeps matplotlib's own bar-by-bar fit of the data limits on the axes
    of `p`, whatever the chart sets in its place: its full path is then
    exactly clear, limits, ax.bar, grid."""
    base = type(p.ax)
    real = base._update_patch_limits
    fit = property(lambda ax: real.__get__(ax), lambda ax, value: None, lambda ax: None)
    p.ax.__class__ = type("PlainFit", (base,), {"_update_patch_limits": fit})


def drawn_by_matplotlib(p):
    """Draws the twin again with each bar's own draw."""
    for r in p.ax.patches:
        r.__dict__.pop("draw", None)
    p.chart.draw()


def observed(p, pixels):
    """The axes' state that a rebuild sets, and the picture (`pixels(p)`)."""
    ax = p.ax
    texts = [t.get_text() for t in ax.get_xticklabels() + ax.get_yticklabels()]
    texts += [ax.xaxis.get_offset_text().get_text(), ax.yaxis.get_offset_text().get_text(), ax.get_title()]
    bars = np.array([[r.get_x(), r.get_width(), r.get_y(), r.get_height()] for r in ax.patches]).tobytes()
    colours = [tuple(r.get_facecolor()) for r in ax.patches]
    return (ax.get_xlim(), ax.get_ylim(), list(ax.get_xticks()), list(ax.get_yticks()), texts, bars, colours,
            ax.dataLim.get_points().tobytes(), ax.dataLim.minpos.tobytes(),
            ax.get_autoscalex_on(), ax.get_autoscaley_on(), pixels(p))


def heights(rng, n):
    x = rng.normal(size=n) * rng.choice([1, 1e-3, 1e4])
    r = rng.random()
    if r < 0.3:
        x = np.abs(x)
    elif r < 0.4:
        x[rng.integers(n)] = rng.choice([np.nan, np.inf, -np.inf])
    elif r < 0.45:
        x[:] = np.nan
    elif r < 0.5:
        x = np.zeros(n)
    elif r < 0.55:
        x[rng.integers(n)] = -0.0
    elif r < 0.65:
        return rng.integers(-5, 6, n)
    elif r < 0.7:
        return list(x)
    return x


def abscissas(rng, n):
    return [np.arange(float(n)), np.arange(n), np.arange(n) * 0.5 - 3, np.sort(rng.normal(size=n) * 10),
            np.arange(n)[::-1] * 2.0, list(np.arange(n) + 0.25)][rng.integers(6)]


def update(p, t, x):
    """The payload, and the class of error it was refused with (a chart may
    refuse NaN heights)."""
    try:
        p.setValue2D(t, x)
    except ValueError as e:
        return type(e)


def random_calls(seed, count, buttons, styles):
    """`count` calls, each a function of the chart: mostly new heights at the
    same abscissas, between new abscissas or counts, odd heights, refused
    payloads, stored-only payloads, limit pairs (equal and inverted among
    them), the axis buttons, resizes and style attributes (`styles`)."""
    rng = np.random.default_rng(seed)
    t = np.arange(40.0)
    calls = []
    for _ in range(count):
        r = rng.random()
        if r < 0.5:
            calls.append(lambda p, t=t, x=heights(rng, len(t)): update(p, t, x))
        elif r < 0.6:
            t = abscissas(rng, int(rng.choice([len(t), 1, 2, 40, 150])))
            calls.append(lambda p, t=t, x=heights(rng, len(t)): update(p, t, x))
        elif r < 0.63:
            calls.append(lambda p, t=np.array(t, copy=True), x=heights(rng, len(t)): update(p, t, x))
        elif r < 0.65:
            calls.append(lambda p, t=t: p.setValue2D(t, 0))
        elif r < 0.67:
            def refused(p, t=t, x=heights(rng, len(t) + 1)):
                assert update(p, t, x) is ValueError
            calls.append(refused)
        elif r < 0.77:
            setter = ["setXlim", "setYlim"][rng.integers(2)]
            pair = PAIRS[rng.integers(len(PAIRS))]

            def limits(p, setter=setter, pair=pair):
                with warnings.catch_warnings():
                    warnings.simplefilter("ignore", UserWarning)  # an equal pair
                    getattr(p, setter)(*pair)
            calls.append(limits)
        elif r < 0.88:
            calls.append(buttons[rng.integers(len(buttons))])
        elif r < 0.93:
            calls.append(lambda p, size=SIZES[rng.integers(len(SIZES))]: p.resize(*size))
        else:
            name = styles[rng.integers(len(styles))]
            value = "new title" if name == "title" else COLOURS[rng.integers(len(COLOURS))]
            if name == "cf1" and not isinstance(value, str):
                value = "#808080"
            calls.append(lambda p, name=name, value=value: setattr(p, name, value))
    return calls


def run_twins(fast, full, calls, pixels, settle=lambda: None):
    """Runs every call on both charts, the twin forced onto matplotlib's
    full path and drawn bar by bar; returns how many updates went in
    place."""
    plain_fit(full)
    moved = 0
    for i, call in enumerate(calls):
        forget_bars(full)
        before = [(c, c.datavalues) for c in fast.ax.containers]
        assert call(fast) == call(full), f"call {i}"
        drawn_by_matplotlib(full)
        settle()
        # New heights in the bars that were there.
        moved += len(before) == 1 and fast.ax.containers == [before[0][0]] and before[0][0].datavalues is not before[0][1]
        assert observed(fast, pixels) == observed(full, pixels), f"call {i}"
    return moved


REFUSED = [
    ("setValue2D", (np.arange(3), np.arange(4.0)), ValueError),
    ("setValue2D", ("abc", [1, 2, 3]), TypeError),
    ("setYlim", (0, np.inf), ValueError),
    ("setXlim", ("a", 1), TypeError),
]


def refused_in_worker(p, port, args, error, gui):
    """A worker's bad payload raises in the worker; its good one is queued,
    and shown once the GUI (`gui`, a widget of its window) has run."""
    t = np.arange(40.0)
    p.setValue2D(t, np.sin(t))
    assert isinstance(from_worker(lambda: getattr(p, port)(*args)), error)
    assert from_worker(lambda: p.setValue2D(t, np.cos(t))) is None
    assert list(p.x) == list(np.sin(t))
    assert delivered(gui)
    assert [r.get_height() for r in p.ax.patches] == list(np.cos(t))


# Bars whose data limits the chart (and the check of huge ones) works out
# from the numbers bar() gives its rectangles, on whole arrays: abscissas
# and heights of each kind a chart takes, at ordinary and huge sizes.
# (id, t, x)
FITTED = [
    ("floats", np.arange(40.0), np.sin(np.arange(40.0))),
    ("ints", np.arange(40), np.arange(40) - 20),
    ("lists", list(np.arange(40.0) * 0.3 + 0.25), list(np.cos(np.arange(40.0)))),
    ("singles", np.arange(40, dtype=np.float32) * np.float32(0.3), np.sin(np.arange(40, dtype=np.float32))),
    ("descending-flat", np.arange(40)[::-1] * 2.0 - 7.1, np.zeros(40)),
    ("one-negative-zero", np.array([3.0]), np.array([-0.0])),
    ("tiny", np.arange(1, 41) * 1e-300, np.arange(1, 41) * 1e-310),
    ("wide-ints", 2 ** 62 + np.arange(40) * 3, np.arange(40)),
    ("huge", np.linspace(-1e300, 1e300, 40), np.linspace(-1e300, 1.75e308, 40)),
    ("huge-first", np.linspace(1.75e308, 0, 40), np.ones(40)),
]


def data_limits(ax):
    return ax.dataLim.get_points().tobytes(), ax.dataLim.minpos.tobytes()


def fitted_as_matplotlib(p, t, x):
    """Whether the chart `p`, given bars (t, x), holds the data limits that
    matplotlib's own bar() fits bar by bar."""
    p.setValue2D(t, x)
    ax = matplotlib.figure.Figure().add_subplot()
    with np.errstate(all="ignore"):
        ax.bar(t, x)
    return data_limits(p.ax) == data_limits(ax)
