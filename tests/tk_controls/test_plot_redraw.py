"""A line plot whose new data change nothing but the data moves its curve in
place instead of clearing the axes; the picture and the axes' state must
be those of the full clear-and-rebuild. Each sequence of calls runs on two
plots, one of them forced onto the full path, and after every call the
two canvases' pixels and the axes' lines, limits, ticks and texts must be
the same."""
import warnings

import numpy as np
import pytest
from matplotlib.backend_bases import MouseButton, MouseEvent

import zuvo.zuvoControlls as zu

N = 4096
T = np.arange(N) / 4096.0


def wave(k):
    return (1 + 0.3 * k) * np.sin(2 * np.pi * (3 + k) * T) + 0.2 * k


def full_path(p):
    """Forgets what the last full replace drew, so the next one clears."""
    for line in p.ax.lines:
        if hasattr(line, "_zuvoDrawn"):
            del line._zuvoDrawn


def observed(p):
    ax = p.ax
    texts = [t.get_text() for t in ax.get_xticklabels() + ax.get_yticklabels()]
    texts += [ax.xaxis.get_offset_text().get_text(), ax.yaxis.get_offset_text().get_text()]
    lines = [(line.get_color(), line.get_linewidth(), line.get_xydata().tobytes()) for line in ax.lines]
    return (ax.get_xlim(), ax.get_ylim(), list(ax.get_xticks()), list(ax.get_yticks()), texts, lines,
            ax.get_xscale(), ax.get_yscale(), bytes(p.chart.buffer_rgba()))


def crosshair(p):
    p.setInner1(MouseEvent("motion_notify_event", p.chart, 200, 100, button=MouseButton.LEFT))


SEQUENCES = {
    "automatic limits": [lambda p, k=k: p.setValue2D(T, wave(k)) for k in range(4)],
    "fixed limits": [lambda p, k=k: p.setValue2D(T, wave(k)) for k in range(3)],
    "overlays": [lambda p: p.setValue2D(T, wave(0)), lambda p: p.addValue2D(T, wave(2), "r"),
                 lambda p: p.setValue2D(T, wave(1)), lambda p: p.addValue2D1(T, wave(3), "g"),
                 lambda p: p.setValue2D(T, wave(2)), lambda p: p.setValue2D(T, wave(3))],
    "fast ports": [lambda p: p.setValue2DFast(T, wave(0)), lambda p: p.setValue2DXFast(0.5, wave(1)),
                   lambda p: p.setValue2DX(0.25, wave(2)), lambda p: p.setValue2DFast(T, wave(3))],
    "crosshair": [lambda p: p.setValue2D(T, wave(0)), crosshair, lambda p: p.setValue2D(T, wave(1)),
                  crosshair, lambda p: p.delCursor(), lambda p: p.setValue2D(T, wave(2)),
                  lambda p: p.setValue2D(T, wave(3))],
    "resize": [lambda p: p.setValue2D(T, wave(0)), lambda p: p.resize(1.25, 1.5),
               lambda p: p.setValue2D(T, wave(1)), lambda p: p.resize(1, 1), lambda p: p.setValue2D(T, wave(2))],
    "zoom buttons": [lambda p: p.setValue2D(T, wave(0)), lambda p: p.upDown11(None),
                     lambda p: p.setValue2D(T, wave(1)), lambda p: p.rightDown22(None),
                     lambda p: p.setValue2D(T, wave(2)), lambda p: p.resetDown1(None),
                     lambda p: p.resetDown2(None), lambda p: p.setValue2D(T, wave(3))],
    "limit setters": [lambda p: p.setValue2D(T, wave(0)), lambda p: p.setXlim(0.1, 0.6),
                      lambda p: p.setValue2D(T, wave(1)), lambda p: p.setYlim(3, 3),
                      lambda p: p.setValue2D(T, wave(2)), lambda p: p.setXlim(0, 0), lambda p: p.setValue2D(T, wave(3))],
    "styles": [lambda p: p.setValue2D(T, wave(0), "r--", 2), lambda p: p.setValue2D(T, wave(1), "r--", 2),
               lambda p: p.setValue2D(T, wave(2)), lambda p: p.setValue2D(T, wave(3), lw=3),
               lambda p: setattr(p, "cf2", "#ff00ff"), lambda p: p.setValue2D(T, wave(0)),
               lambda p: setattr(p, "cf2", np.array([0.5, 0.5, 1.0])), lambda p: p.setValue2D(T, wave(1)),
               lambda p: p.setValue2D(T, wave(2))],
    "odd data": [lambda p: p.setValue2D(T, wave(0)), lambda p: p.setValue2D(T[:1], np.ones(1)),
                 lambda p: p.setValue2D(T[:5], np.full(5, 2.0)), lambda p: p.setYlim(-3, 3),
                 lambda p: p.setValue2D(T, np.where(T > 0.5, np.nan, T)), lambda p: p.setYlim(0, 0),
                 lambda p: p.setValue2D(list(T[:50]), list(wave(1)[:50])), lambda p: p.setValue2D(T, 0),
                 lambda p: p.setValue2D(T, np.vstack([wave(1), wave(2)]).T), lambda p: p.setValue2D(T, wave(2)),
                 lambda p: p.setValue2D(T, -np.ones(N)), lambda p: p.setValue2D(T, wave(3))],
    "logarithmic": [lambda p: setattr(p, "yscale", 1), lambda p: p.setValue2D(T + 1, wave(0) + 3),
                    lambda p: p.setValue2D(T + 1, wave(1) + 3), lambda p: setattr(p, "yscale", 0),
                    lambda p: p.setValue2D(T + 1, wave(2) + 3), lambda p: p.setValue2D(T + 1, wave(3) + 3)],
}
FIXED = dict(xlow=0.1, xhigh=0.9, ylow=-3, yhigh=3)


@pytest.mark.parametrize("name", SEQUENCES)
def test_the_picture_is_that_of_the_full_path(tk_win, name):
    kwargs = FIXED if name == "fixed limits" else {}
    fast, full = (zu.ZuPlot(tk_win, 0, y, 700, 210, **kwargs) for y in (0, 300))
    tk_win.update()
    moved = 0
    for i, step in enumerate(SEQUENCES[name]):
        full_path(full)
        before = fast.ccc
        step(fast)
        step(full)
        moved += fast.ccc is before and full.ccc is not before and any(n.startswith("setValue2D") for n in step.__code__.co_names)
        tk_win.update()
        assert observed(fast) == observed(full), f"{name}, step {i}"
    if name != "logarithmic":
        assert moved, "the fast path was never taken"


def test_a_moved_curve_keeps_the_ports_attributes(tk_win):
    p = zu.ZuPlot(tk_win, 0, 0, 700, 210)
    p.setValue2D(T, wave(0))
    line = p.ccc
    p.addValue2D(T, wave(1))
    p.setValue2D(T, wave(2))  # the overlay makes it a full replace
    assert p.ccc is not line and list(p.ax.lines) == [p.ccc]
    line = p.ccc
    x = wave(3)
    p.setValue2D(T, x)
    assert p.ccc is line and p.t is T and p.x is x and (p.add, p.tt, p.xx) == (0, [], [])
    assert np.array_equal(line.get_ydata(), x)


# The log plots: positive data, and the ports and limits they have.
P = T + 0.01


def positive(k):
    return wave(k) + 3


LOG_SEQUENCES = {
    "automatic limits": [lambda p, k=k: p.setValue2D(P, positive(k)) for k in range(4)],
    "fixed limits": [lambda p: p.setXlim(0.05, 0.8), lambda p: p.setYlim(1, 8)]
                    + [lambda p, k=k: p.setValue2D(P, positive(k)) for k in range(3)],
    "overlays and fast ports": [lambda p: p.setValue2D(P, positive(0)), lambda p: p.addValue2D(P, positive(1)),
                                lambda p: p.setValue2D(P, positive(2)), lambda p: p.setValue2DFast(P, positive(3)),
                                lambda p: p.setValue2D(P, positive(0)), lambda p: p.setValue2DX(0.5, positive(1)),
                                lambda p: p.setValue2D(P, positive(2))],
    "buttons and crosshair": [lambda p: p.setValue2D(P, positive(0)), lambda p: p.upDown11(None),
                              lambda p: p.setValue2D(P, positive(1)), lambda p: p.leftDown21(None),
                              lambda p: p.setValue2D(P, positive(2)), crosshair, lambda p: p.delCursor(),
                              lambda p: p.setValue2D(P, positive(3)), lambda p: p.resetDown1(None),
                              lambda p: p.resetDown2(None), lambda p: p.setValue2D(P, positive(0))],
    "resize": [lambda p: p.setValue2D(P, positive(0)), lambda p: p.resize(1.25, 1.5),
               lambda p: p.setValue2D(P, positive(1)), lambda p: p.resize(1, 1), lambda p: p.setValue2D(P, positive(2))],
    "limits the axes cannot show": [lambda p: p.setValue2D(P, positive(0)), lambda p: p.setYlim(-1, 8),
                                    lambda p: p.setValue2D(P, positive(1)), lambda p: p.setXlim(-2, 0.5),
                                    lambda p: p.setValue2D(P, positive(2)), lambda p: p.setValue2D(P, -positive(2)),
                                    lambda p: p.setValue2D(P, positive(3))],
}


@pytest.mark.parametrize("cls", ["ZuSemilogX", "ZuSemilogY", "ZuLoglog"])
@pytest.mark.parametrize("name", LOG_SEQUENCES)
def test_the_log_plots_picture_is_that_of_the_full_path(tk_win, cls, name):
    fast, full = (getattr(zu, cls)(tk_win, 0, y, 700, 210) for y in (0, 300))
    tk_win.update()
    moved = 0
    for i, step in enumerate(LOG_SEQUENCES[name]):
        full_path(full)
        before = list(fast.ax.lines)
        step(fast)
        step(full)
        moved += before != [] and list(fast.ax.lines) == before and "setValue2D" in step.__code__.co_names
        tk_win.update()
        assert observed(fast) == observed(full), f"{cls}, {name}, step {i}"
    # A negative lower limit on a logarithmic vertical axis is drawn anew every time.
    if name != "limits the axes cannot show" or cls == "ZuSemilogX":
        assert moved, "the fast path was never taken"


STEM_SEQUENCE = [
    lambda p: p.setValue2D(T, wave(0)), lambda p: p.setValue2D(T, wave(1)), lambda p: p.addValue2D(T, wave(2)),
    lambda p: p.setValue2D(T, wave(2)), lambda p: p.setValue2DXFast(0.5, wave(3)), lambda p: p.upDown11(None),
    lambda p: p.setValue2D(T, wave(0)), crosshair, lambda p: p.setValue2D(T, wave(1)), lambda p: p.delCursor(),
    lambda p: p.setValue2D(T, wave(2)), lambda p: p.setXlim(0.2, 0.7), lambda p: p.setValue2D(T, wave(3)),
    lambda p: p.resize(1.25, 1.5), lambda p: p.setValue2D(T, wave(0)), lambda p: p.resize(1, 1),
    lambda p: p.setValue2D(T[:1], np.ones(1)), lambda p: p.setValue2D(T, np.where(T > 0.5, np.nan, T)),
    lambda p: p.setValue2D(T, wave(1)), lambda p: setattr(p, "cf3", "r"), lambda p: p.setValue2D(T, wave(2)),
    lambda p: p.setValue2D(T, wave(3)), lambda p: setattr(p, "yscale", 1), lambda p: p.setValue2D(T, wave(0) + 3),
]


def test_the_stem_plots_picture_is_that_of_the_full_path(tk_win):
    fast, full = (zu.ZuStem(tk_win, 0, y, 700, 210) for y in (0, 300))
    tk_win.update()
    moved = 0
    for i, step in enumerate(STEM_SEQUENCE):
        full_path(full)
        before = list(fast.ax.collections)
        step(fast)
        step(full)
        moved += before != [] and list(fast.ax.collections) == before and "setValue2D" in step.__code__.co_names
        tk_win.update()
        assert observed(fast) == observed(full), f"step {i}"
        segments = [[s.tobytes() for s in p.ax.collections[0].get_segments()] for p in (fast, full)]
        assert segments[0] == segments[1], f"step {i}"
    assert moved >= 3


# --- random call sequences ----------------------------------------------------
#
# Every line plot beside a twin forced onto the full path, through a few
# hundred seeded calls of every kind; after each the two must agree. A call
# refused on one side must be refused alike on the other.

LINE_PLOTS = ["ZuPlot", "ZuStem", "ZuSemilogX", "ZuSemilogY", "ZuLoglog"]


def random_data(rng, n):
    """x of n samples, of one of many shapes and ranges."""
    kind = rng.integers(12)
    scale = 10.0 ** rng.integers(-4, 5)
    if kind == 0:
        return np.full(n, np.nan)
    if kind == 1:
        return np.full(n, rng.choice([0.0, 2.0, -1.5, 1e5]))
    x = scale * (rng.choice([0.0, 3.0, -2.0]) + np.sin(np.linspace(0, rng.uniform(1, 30), n)))
    if kind == 2:
        x[rng.integers(n)] = rng.choice([np.inf, -np.inf])
    elif kind == 3:
        x[:: rng.integers(2, 6)] = np.nan
    elif kind == 4:
        return np.round(x).astype(int)
    elif kind == 5:
        return list(x)
    elif kind in (6, 7, 8):
        return np.abs(x) + scale * 0.1  # positive, as a log axis shows them
    return x


def random_abscissa(rng, n):
    kind = rng.integers(8)
    t = rng.choice([0.0, 0.01, 1.0, -5.0, 1e3]) + np.arange(n) * rng.choice([1e-3, 0.1, 1.0, 50.0])
    if kind == 0:
        return t[::-1].copy()
    if kind == 1:
        return rng.uniform(0.01, 10, n)
    if kind == 2 and n > 2:
        t[1] = np.nan
    return t


def random_pair(rng):
    kind = rng.integers(7)
    if kind == 0:
        return 0, 0
    if kind == 1:
        v = float(rng.choice([0.5, 3.0, -1.0]))
        return v, v
    lo = float(rng.choice([0.01, 0.2, 1.0, -3.0, 5.0, 100.0]))
    hi = lo * float(rng.choice([2.0, 10.0, 0.5])) + float(rng.choice([0.0, 1.0]))
    return (hi, lo) if kind == 2 else (lo, hi)


BUTTONS = ["upDown11", "downDown11", "resetDown1", "downDown12", "upDown12",
           "leftDown21", "rightDown21", "resetDown2", "rightDown22", "leftDown22"]


def random_call(rng, cls):
    """A call as (description, function of the plot)."""
    k = rng.integers(20)
    n = int(rng.choice([1, 2, 3, 10, 100, 500]))
    t, x = random_abscissa(rng, n), random_data(rng, n)
    if k < 7:
        if cls == "ZuPlot" and rng.integers(3) == 0:
            c, lw = rng.choice([None, "r--", "g", "#ff8800"]), rng.choice([None, 2.0])
            return f"setValue2D(n={n}, c={c}, lw={lw})", lambda p: p.setValue2D(t, x, c, lw)
        return f"setValue2D(n={n})", lambda p: p.setValue2D(t, x)
    if k == 7:
        dx = float(rng.choice([0.001, 0.5, 2.0]))
        return f"setValue2DX({dx}, n={n})", lambda p: p.setValue2DX(dx, x)
    if k == 8:
        port = rng.choice(["setValue2DFast", "setValue2DXFast"])
        a = t if port == "setValue2DFast" else 0.25
        return f"{port}(n={n})", lambda p: getattr(p, port)(a, x)
    if k == 9:
        return f"addValue2D(n={n})", lambda p: p.addValue2D(t, x)
    if k == 10:
        return "setValue2D(t, 0)", lambda p: p.setValue2D(t, 0)
    if k in (11, 12):
        setter, pair = rng.choice(["setXlim", "setYlim"]), random_pair(rng)
        return f"{setter}{pair}", lambda p: getattr(p, setter)(*pair)
    if k in (13, 14, 15):
        button = rng.choice(BUTTONS)
        return f"{button}", lambda p: getattr(p, button)(None)
    if k == 16:
        r = (float(rng.choice([0.8, 1.0, 1.3])), float(rng.choice([0.9, 1.0, 1.2])))
        return f"resize{r}", lambda p: p.resize(*r)
    if k == 17:
        attr, colour = rng.choice(["cf2", "cf3"]), rng.choice(["#ffff00", "r", "#00ff88"])
        return f"{attr} = {colour}", lambda p: setattr(p, attr, colour)
    if k == 18 and cls in ("ZuPlot", "ZuStem"):
        attr, v = rng.choice(["xscale", "yscale"]), int(rng.integers(2))
        return f"{attr} = {v}", lambda p: setattr(p, attr, v)
    if rng.integers(2):
        return "crosshair", crosshair
    return "crosshair, delCursor", lambda p: (crosshair(p), p.delCursor())


def seen(p):
    """observed(p), or what reading it raised: axes that cannot be drawn."""
    try:
        return observed(p)
    except ValueError as e:
        return type(e), str(e)


def outcome(step, p):
    try:
        step(p)
    except Exception as e:  # noqa: BLE001 - compared between the twins
        return type(e), str(e)
    return None


class Twins:
    """A plot and its twin forced onto the full path, and how far through
    a sequence of calls they have come."""

    def __init__(self, win, cls):
        self.cls = cls
        self.fast, self.full = (getattr(zu, cls)(win, 0, y, 360, 150) for y in (0, 300))
        win.update()
        self.calls, self.moved, self.made = 0, 0, []

    def run(self, calls):
        """Runs each (description, step) on both, comparing after every
        call. Returns the first call after which they differ (with the
        calls before it), or None."""
        fast, full = self.fast, self.full
        for what, step in calls:
            i = self.calls
            self.calls = None  # a pair that differs is of no known state
            full_path(full)
            before = list(fast.ax.lines)
            got = outcome(step, fast), outcome(step, full)
            self.made = (self.made + [what])[-8:]
            if got[0] != got[1] or seen(fast) != seen(full):
                return f"{self.cls}, call {i}: {what} {got}, after {self.made[:-1]}"
            self.moved += what.startswith("setValue2D") and before != [] and list(fast.ax.lines) == before
            self.calls = i + 1
        return None


def run_twins(win, cls, calls):
    """The first call after which a new pair differs (see Twins.run), and
    how many replaces moved the curve in place."""
    twins = Twins(win, cls)
    return twins.run(calls), twins.moved


# Each class's 200 seeded calls are checked in segments, one test case each,
# so that a case stays short on a machine whose every core is busy.
CALLS, SEGMENT = 200, 40


@pytest.fixture(scope="module")
def random_twins(tk_root):
    """Each class's pair, in a window of its own, kept from one segment to
    the next. A segment that finds its pair where the segment before it
    ended carries on from there; otherwise (run alone, or after a failure)
    it starts a new pair and makes the calls before it first, each compared
    as in the whole run, so it begins from the state the whole sequence
    gives."""
    pairs = {}
    yield pairs
    for window, _ in pairs.values():
        window.destroy()
    tk_root.update()


def random_sequence(cls):
    rng = np.random.default_rng(4401 + LINE_PLOTS.index(cls))
    return [random_call(rng, cls) for _ in range(CALLS)]


@pytest.mark.parametrize("cls, start", [(cls, start) for cls in LINE_PLOTS for start in range(0, CALLS, SEGMENT)])
def test_random_calls_draw_what_the_full_path_draws(tk_root, random_twins, cls, start):
    import tkinter as tk

    calls = random_sequence(cls)
    window, pair = random_twins.get(cls, (None, None))
    if pair is None or pair.calls != start:
        if window is not None:
            window.destroy()
        window = tk.Toplevel(tk_root)
        window.geometry("1000x700+0+0")
        window.update()
        pair = Twins(window, cls)
        random_twins[cls] = window, pair
    with np.errstate(all="ignore"), warnings.catch_warnings():
        warnings.simplefilter("ignore")
        mismatch = pair.run(calls[pair.calls:start + SEGMENT])
    assert mismatch is None
    if start + SEGMENT == CALLS:
        assert pair.moved >= 10


T2 = np.linspace(0.01, 1, 200)
X1, X2 = np.sin(7 * T2) + 2, 3 * np.cos(5 * T2) + 4
ALL_NAN = np.full(200, np.nan)
FIXED_SEQUENCES = {
    # An inverted pair made automatic again by the reset.
    "inverted, then reset": [lambda p: p.setValue2D(T2, X1), lambda p: p.setYlim(5, 1),
                             lambda p: p.resetDown1(None), lambda p: p.setValue2D(T2, X2)],
    "inverted, then made equal": [lambda p: p.setValue2D(T2, X1), lambda p: p.setXlim(0.8, 0.1),
                                  lambda p: p.setXlim(0, 0), lambda p: p.setValue2D(T2, X2)],
    "all NaN after good data": [lambda p: p.setValue2D(T2, X1), lambda p: p.setValue2D(T2, ALL_NAN)],
    "all NaN after a zoom": [lambda p: p.setValue2D(T2, X1), lambda p: p.leftDown21(None),
                             lambda p: p.setValue2D(T2, ALL_NAN), lambda p: p.setValue2D(T2, X2)],
}


@pytest.mark.parametrize("cls", LINE_PLOTS)
@pytest.mark.parametrize("name", FIXED_SEQUENCES)
def test_known_sequences_draw_what_the_full_path_draws(tk_win, cls, name):
    calls = [(f"{name}, step {i}", step) for i, step in enumerate(FIXED_SEQUENCES[name])]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        assert run_twins(tk_win, cls, calls)[0] is None


def test_text_drawn_from_cached_glyphs_is_matplotlibs_to_the_byte(tk_win, monkeypatch):
    from tests.glyph_check import glyphs_match_matplotlib
    plot = zu.ZuPlot(tk_win, 0, 0, 400, 200)
    assert glyphs_match_matplotlib(plot.fig, plot.chart, monkeypatch)


def test_text_drawn_by_a_matplotlib_that_wants_more_of_the_renderer(tk_win, monkeypatch):
    from tests.glyph_check import falls_back_to_matplotlib
    plot = zu.ZuPlot(tk_win, 0, 0, 400, 200)
    assert falls_back_to_matplotlib(plot.fig, plot.chart, monkeypatch)


def test_glyphs_and_boxes_of_every_kind_draw_and_fail_as_matplotlibs(tk_win):
    from tests.glyph_check import draw_cases, outcomes_match_matplotlib
    plot = zu.ZuPlot(tk_win, 0, 0, 400, 200)
    for name, draw, raised in draw_cases():
        assert outcomes_match_matplotlib(plot.fig, plot.chart, draw) is raised, name


def test_glyph_cache_is_bounded_in_bytes_and_lets_fonts_go(tk_win, tmp_path):
    from tests.glyph_check import cache_is_bounded, fonts_are_let_go
    plot = zu.ZuPlot(tk_win, 0, 0, 400, 200)
    cache_is_bounded(plot.chart, 4 << 20)
    fonts_are_let_go(plot.chart, tmp_path)


def test_a_replaced_renderer_is_freed_without_the_cycle_collector(tk_win):
    from tests.glyph_check import replaced_renderer_is_freed_at_once
    plot = zu.ZuPlot(tk_win, 0, 0, 400, 200)
    replaced_renderer_is_freed_at_once(plot.chart)


def test_the_renderer_is_never_lent_to_a_stand_in(tk_win, monkeypatch):
    from tests.glyph_check import renderer_stays_itself_while_learning
    plot = zu.ZuPlot(tk_win, 0, 0, 400, 200)
    renderer_stays_itself_while_learning(plot.chart, monkeypatch)
