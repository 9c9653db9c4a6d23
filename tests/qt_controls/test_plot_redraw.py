"""A Qt line plot whose new data change nothing but the data moves its curve
in place instead of clearing the axes; the picture and the axes' state
must be those of the full clear-and-rebuild. Each sequence of calls runs
on two plots, one of them forced onto the full path, and after every call
the two canvases' pixels and the axes' lines, limits, ticks and texts must
be the same."""
import numpy as np
import pytest
from PyQt5.QtWidgets import QApplication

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


def observed(p):
    ax = p.ax
    texts = [t.get_text() for t in ax.get_xticklabels() + ax.get_yticklabels()]
    texts += [ax.xaxis.get_offset_text().get_text(), ax.yaxis.get_offset_text().get_text(), ax.get_title()]
    lines = [(line.get_color(), line.get_linewidth(), line.get_xydata().tobytes()) for line in ax.lines]
    return (ax.get_xlim(), ax.get_ylim(), list(ax.get_xticks()), list(ax.get_yticks()), texts, lines,
            ax.get_xscale(), ax.get_yscale(), ax.get_autoscalex_on(), ax.get_autoscaley_on(),
            bytes(p.chart.buffer_rgba()))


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
        QApplication.processEvents()
        after = list(fast.ax.lines) + list(fast.ax.collections)
        moved += before != [] and after == before and "setValue2D" in str(step.__code__.co_names)
        fast.chart.draw()
        full.chart.draw()
        assert observed(fast) == observed(full), f"{cls}, {name}, step {i}"
        segments = [[s.tobytes() for c in p.ax.collections for s in c.get_segments()] for p in (fast, full)]
        assert segments[0] == segments[1], f"{cls}, {name}, step {i}"
    if name != "non-positive limits" or cls in ("ZuPlot", "ZuSemilogX"):
        assert moved, "the fast path was never taken"
