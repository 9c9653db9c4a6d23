"""A line plot whose new data change nothing but the data moves its curve in
place instead of clearing the axes; the picture and the axes' state must
be those of the full clear-and-rebuild. Each sequence of calls runs on two
plots, one of them forced onto the full path, and after every call the
two canvases' pixels and the axes' lines, limits, ticks and texts must be
the same."""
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
                 lambda p: p.setValue2D(T[:5], np.full(5, 2.0)), lambda p: p.setValue2D(T, np.where(T > 0.5, np.nan, T)),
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
