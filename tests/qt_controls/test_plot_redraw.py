"""A Qt line plot whose new data change nothing but the data moves its curve
in place instead of clearing the axes; the picture and the axes' state
must be those of the full clear-and-rebuild. Each sequence of calls runs
on two plots, one of them forced onto the full path, and after every call
the two canvases' pixels and the axes' lines, limits, ticks and texts must
be the same. Beside the fixed sequences, seeded random ones mix data of many
lengths and ranges (NaN, inf and all-NaN among them), limit pairs of every
kind, the buttons, resizes and style changes."""
import warnings

import numpy as np
import pytest
from PyQt5.QtWidgets import QApplication, QWidget

import zuvo.zuvoQTControlls as zu

N = 4096
T = np.arange(1, N + 1) / 4096.0


def wave(k):
    return (1 + 0.3 * k) * np.sin(2 * np.pi * (3 + k) * T) + 0.2 * k + 2.5


def full_path(p):
    """Forgets what the last full update drew, so the next one clears."""
    for line in p.ax.lines:
        if hasattr(line, "_zuvoDrawn"):
            del line._zuvoDrawn


def canvas(p):
    """The pixels the canvas holds once Qt has handled what is pending (a
    plot may render only when it is about to paint)."""
    QApplication.processEvents()
    return bytes(p.chart.buffer_rgba())


def observed(p):
    pixels = canvas(p)
    ax = p.ax
    texts = [t.get_text() for t in ax.get_xticklabels() + ax.get_yticklabels()]
    texts += [ax.xaxis.get_offset_text().get_text(), ax.yaxis.get_offset_text().get_text(), ax.get_title()]
    lines = [(line.get_color(), line.get_linewidth(), line.get_xydata().tobytes()) for line in ax.lines]
    return (ax.get_xlim(), ax.get_ylim(), list(ax.get_xticks()), list(ax.get_yticks()), texts, lines,
            ax.get_xscale(), ax.get_yscale(), ax.get_autoscalex_on(), ax.get_autoscaley_on(), pixels)


def table(p, x):
    """Two curves, where the class draws them (the stem plot refuses them)."""
    try:
        p.setValue2D(T, x)
    except ValueError as e:
        assert p.__class__.__name__ == "ZuStem" and "one-dimensional" in str(e)


COMMON = {
    "automatic limits": [lambda p, k=k: p.setValue2D(T, wave(k)) for k in range(4)],
    "fixed limits": [lambda p: p.setXlim(0.2, 0.8), lambda p: p.setYlim(1, 5)]
                    + [lambda p, k=k: p.setValue2D(T, wave(k)) for k in range(3)],
    "fast ports": [lambda p: p.setValue2DFast(T, wave(0)), lambda p: p.setValue2DXFast(0.5, wave(1)),
                   lambda p: p.setValue2DX(0.25, wave(2)), lambda p: p.setValue2DFast(T, wave(3))],
    "zoom buttons": [lambda p: p.setValue2D(T, wave(0)), lambda p: p.upDown(), lambda p: p.setValue2D(T, wave(1)),
                     lambda p: p.setXlim(0.1, 0.9), lambda p: p.rightDown(), lambda p: p.setValue2D(T, wave(2)),
                     lambda p: p.reSet(), lambda p: p.setValue2D(T, wave(3)), lambda p: p.leftDown(),
                     lambda p: p.setValue2D(T, wave(0))],
    "resize": [lambda p: p.setValue2D(T, wave(0)), lambda p: p.resize(1.25, 1.5), lambda p: p.setValue2D(T, wave(1)),
               lambda p: p.resize(1, 1), lambda p: p.setValue2D(T, wave(2))],
    "styles": [lambda p: p.setValue2D(T, wave(0)), lambda p: setattr(p, "cf3", "r--"),
               lambda p: p.setValue2D(T, wave(1)), lambda p: setattr(p, "title", "new"),
               lambda p: p.setValue2D(T, wave(2)), lambda p: setattr(p, "cf2", "#ff00ff"),
               lambda p: p.setValue2D(T, wave(3)), lambda p: p.setValue2D(T, wave(0))],
    "odd data": [lambda p: p.setValue2D(T, wave(0)), lambda p: p.setValue2D(T[:1], np.ones(1)),
                 lambda p: p.setValue2D(T[:5], np.full(5, 2.0)), lambda p: p.setValue2D(list(T[:50]), list(wave(1)[:50])),
                 lambda p: p.setValue2D(T, 0), lambda p: table(p, np.vstack([wave(1), wave(2)]).T),
                 lambda p: p.setValue2D(T, wave(2)), lambda p: p.setValue2D(T, -np.ones(N)),
                 lambda p: p.setValue2D(T, wave(3))],
    "non-positive limits": [lambda p: p.setValue2D(T, wave(0)), lambda p: p.setYlim(-1, 5),
                            lambda p: p.setValue2D(T, wave(1)), lambda p: p.setXlim(0, 0.5),
                            lambda p: p.setValue2D(T, wave(2))],
    # An axis once run backwards (by an inverted pair, or by a pair a log
    # axis takes only half of) and automatic again runs forwards after a clear.
    "inverted pair made automatic": [lambda p: p.setValue2D(T, wave(0)), lambda p: p.setYlim(5, 1),
                                     lambda p: p.setYlim(0, 0), lambda p: p.setValue2D(T, wave(1)),
                                     lambda p: p.setXlim(0.9, 0.1), lambda p: p.setXlim(0, 0),
                                     lambda p: p.setValue2D(T, wave(2))],
    "half-shown pair made automatic": [lambda p: p.setValue2D(1 + T, wave(0)), lambda p: p.setXlim(-3, 0.5),
                                       lambda p: p.setXlim(0, 0), lambda p: p.setValue2D(1 + T, wave(1))],
    # No finite sample: the cleared axes show matplotlib's empty range.
    "all-NaN data": [lambda p: p.setValue2D(T, wave(0)), lambda p: p.setValue2D(T, np.full(N, np.nan)),
                     lambda p: p.setValue2D(T, wave(1)), lambda p: p.setValue2D(T, wave(2)), lambda p: p.upDown(),
                     lambda p: p.leftDown(), lambda p: p.setValue2D(T, np.full(N, np.nan)),
                     lambda p: p.setValue2D(T, wave(3))],
}
OVERLAYS = [lambda p: p.setValue2D(T, wave(0)), lambda p: p.addValue2D(T, wave(2)),
            lambda p: p.setValue2D(T, wave(1)), lambda p: p.addValue2DX(0.001, wave(3)),
            lambda p: p.setValue2D(T, wave(2)), lambda p: p.setValue2D(T, wave(3))]
CASES = [(cls, name) for cls in ["ZuPlot", "ZuSemilogX", "ZuSemilogY", "ZuLoglog"] for name in COMMON]
CASES += [("ZuPlot", "overlays")] + [("ZuStem", name) for name in COMMON if name != "non-positive limits"]


@pytest.mark.parametrize("cls, name", CASES)
def test_the_picture_is_that_of_the_full_path(win, cls, name):
    steps = OVERLAYS if name == "overlays" else COMMON[name]
    fast, full = (getattr(zu, cls)(win, 0, y, 700, 210, "T") for y in (0, 250))
    for p in (fast, full):
        p.wdi.show()
    QApplication.processEvents()
    moved = 0
    for i, step in enumerate(steps):
        full_path(full)
        before = list(fast.ax.lines) + list(fast.ax.collections)
        step(fast)
        step(full)
        after = list(fast.ax.lines) + list(fast.ax.collections)
        moved += before != [] and after == before and "setValue2D" in str(step.__code__.co_names)
        assert observed(fast) == observed(full), f"{cls}, {name}, step {i}"
        segments = [[s.tobytes() for c in p.ax.collections for s in c.get_segments()] for p in (fast, full)]
        assert segments[0] == segments[1], f"{cls}, {name}, step {i}"
    if name != "non-positive limits" or cls in ("ZuPlot", "ZuSemilogX"):
        assert moved, "the fast path was never taken"


# --- random sequences --------------------------------------------------------


def shown(p):
    pixels = canvas(p)
    ax = p.ax
    try:
        labels = [t.get_text() for t in ax.get_xticklabels() + ax.get_yticklabels()]
        labels += [ax.xaxis.get_offset_text().get_text(), ax.yaxis.get_offset_text().get_text()]
    except ValueError as e:  # limits a log axis cannot take
        labels = repr(e)
    return {"pixels": pixels, "xlim": ax.get_xlim(), "ylim": ax.get_ylim(), "labels": labels}


def differences(a, b):
    return {k: (a[k], b[k]) if k != "pixels" else "differ" for k in a if a[k] != b[k]}


def samples(rng):
    """One payload (t, x): lengths from 1 to thousands, magnitudes from 1e-3
    to 1e6 of either sign, with NaN, inf, all-NaN, constant, integer and list
    data among them."""
    n = int(rng.choice([1, 2, 3, 8, 60, 500, 3000]))
    t = rng.uniform(-5, 5) + np.cumsum(rng.uniform(0.1, 1, n)) * 10.0 ** rng.uniform(-3, 3)
    x = rng.uniform(-2, 2) * 10.0 ** rng.uniform(-3, 6) + 10.0 ** rng.uniform(-3, 6) * rng.standard_normal(n)
    odd = rng.random()
    if odd < 0.1:
        x[rng.integers(0, n, max(1, n // 10))] = np.nan
    elif odd < 0.15:
        x[rng.integers(0, n)] = rng.choice([np.inf, -np.inf])
    elif odd < 0.22:
        x[:] = np.nan
    elif odd < 0.27:
        x[:] = rng.choice([0.0, 2.5, -1e3])
    elif odd < 0.32:
        t[rng.integers(0, n)] = np.nan
    elif odd < 0.37:
        x = np.round(x).astype(int)
    elif odd < 0.42:
        t, x = list(t), list(x)
    if rng.random() < 0.2:
        t = np.abs(t) + 1e-3  # positive abscissae, as a log axis wants
    if rng.random() < 0.03:
        x = x[:-1]  # refused alike
    return t, x


def limits(rng):
    a, b = sorted(rng.uniform(-3, 3, 2) * 10.0 ** rng.uniform(-2, 4, 2))
    kind = rng.integers(0, 6)
    if kind == 0:
        return b, a  # inverted
    if kind == 1:
        return a, a  # equal: automatic from the next update
    if kind == 2:
        return abs(a) + 0.1, abs(b) + 1  # positive
    if kind == 3:
        return 0, 0
    return a, b


def random_call(rng, cls):
    """A name for the report and the call to make on both plots."""
    pick = rng.random()
    if pick < 0.4:
        t, x = samples(rng)
        port = rng.choice(["setValue2D", "setValue2DFast", "setValue2DX", "setValue2DXFast"])
        if "X" in port:
            dx = float(rng.choice([0, 1e-3, 0.5, 7]))
            return f"{port}({dx}, x[{len(x)}])", lambda p: getattr(p, port)(dx, x)
        return f"{port}(t, x[{len(x)}])", lambda p: getattr(p, port)(t, x)
    if pick < 0.45:
        if cls == "ZuPlot":
            t, x = samples(rng)
            return "addValue2D", lambda p: p.addValue2D(t, x)
        return "setValue2D(t, 0)", lambda p: p.setValue2D([1, 2], 0)
    if pick < 0.6:
        which = rng.choice(["setXlim", "setYlim"])
        pair = limits(rng)
        return f"{which}({pair[0]:.4g}, {pair[1]:.4g})", lambda p: getattr(p, which)(*pair)
    if pick < 0.82:
        button = str(rng.choice(["upDown", "downDown", "leftDown", "rightDown", "reSet"]))
        return button, lambda p: getattr(p, button)()
    if pick < 0.88:
        r = tuple(float(v) for v in rng.choice([1, 1.25, 0.8], 2))
        return f"resize{r}", lambda p: p.resize(*r)
    attr = rng.choice(["cf3", "cf2", "cf1", "title"])
    value = rng.choice({"cf3": ["#ffff00", "r--", "g", "#ff00ff"], "cf2": ["#00eeff", "#444444"],
                        "cf1": ["#ffffff", "#ffcc00"], "title": ["T", "", "new"]}[attr])
    return f"{attr}={value}", lambda p: setattr(p, attr, value)


def outcome(call, p):
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            call(p)
    except Exception as e:  # both plots must refuse alike
        return type(e), str(e)
    return None


RANDOM_PLOTS = ["ZuPlot", "ZuStem", "ZuSemilogX", "ZuSemilogY", "ZuLoglog"]
# Each class's 200 seeded calls are checked in segments, one test case each,
# so that a case stays short on a machine whose every core is busy.
CALLS, SEGMENT = 200, 40


class Twins:
    """A plot and its twin forced onto the full path, in a window of their
    own, and how far through the class's sequence they have come."""

    def __init__(self, cls):
        self.window = QWidget()
        self.window.resize(700, 500)
        self.window.show()
        self.fast, self.full = (getattr(zu, cls)(self.window, 0, y, 360, 150, "T") for y in (0, 200))
        for p in (self.fast, self.full):
            p.wdi.show()
        self.calls = 0
        self.done, self.moved = [], 0

    def run(self, name, call):
        """One call on both plots, compared after it."""
        fast, full, i = self.fast, self.full, self.calls
        self.calls = None  # a call that fails leaves the pair of no known state
        self.done.append(str(name))
        full_path(full)
        before = list(fast.ax.lines)
        assert outcome(call, fast) == outcome(call, full), (i, "; ".join(self.done[-12:]))
        self.moved += "x[" in name and before != [] and list(fast.ax.lines) == before
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            seen = differences(shown(fast), shown(full))
        assert not seen, (i, "; ".join(self.done[-12:]), seen)
        self.calls = i + 1

    def close(self):
        self.window.close()
        self.window.deleteLater()


@pytest.fixture(scope="module")
def twins(qapp):
    """Each class's pair, kept from one segment to the next. A segment that
    finds its pair where the segment before it ended carries on from there;
    otherwise (run alone, or after a failure) it starts a new pair and makes
    the calls before it first, each compared as in the whole run, so it
    begins from the state the whole sequence gives."""
    pairs = {}
    yield pairs
    for pair in pairs.values():
        pair.close()


def sequence(cls):
    rng = np.random.default_rng(sum(map(ord, cls)))
    return [random_call(rng, cls) for _ in range(CALLS)]


@pytest.mark.parametrize("cls, start", [(cls, start) for cls in RANDOM_PLOTS for start in range(0, CALLS, SEGMENT)])
def test_random_sequences_draw_what_the_full_path_draws(twins, cls, start):
    calls = sequence(cls)
    pair = twins.get(cls)
    if pair is None or pair.calls != start:
        if pair is not None:
            pair.close()
        pair = twins[cls] = Twins(cls)
    for name, call in calls[pair.calls:start + SEGMENT]:
        pair.run(name, call)
    if start + SEGMENT == CALLS:
        assert pair.moved >= 10, "the fast path was hardly taken"
