"""The fast plot: background, trace, column reduction, navigation, refused input."""
import tkinter as tk

import numpy as np
import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import click, pump
from tests.tk_controls.widgets import placed

BACK = ["R0", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "T1", "T2", "T3", "T4", "T5",
        "T6", "T7", "T8", "T9", "Ta", "Tb"]


@pytest.fixture
def plot(tk_win):
    p = zu.ZuPlotFast(tk_win, 20, 10, 700, 200, xhigh=0.02)
    pump(tk_win)
    return p


def vertices(p):
    c = p.ax.coords(p.L) if p.L in p.ax.find_all() else []
    return np.array(c).reshape(-1, 2)


def pixel_y(v, lo=-1.0, hi=1.0, bottom=170, height=155):
    return bottom - height * (np.clip(v, lo, hi) - lo) / (hi - lo)


def columns(v, k, x0=50):
    """The expected strokes: every pixel column's extremes, at that column."""
    col = (np.arange(len(v)) * k + x0).astype(np.int64)
    starts = np.flatnonzero(np.r_[True, col[1:] != col[:-1]])
    hi, lo = np.maximum.reduceat(v, starts), np.minimum.reduceat(v, starts)
    x = np.repeat(col[starts], 2)
    y = np.column_stack([pixel_y(hi, 0, 1), pixel_y(lo, 0, 1)]).ravel()
    return np.column_stack([x, y])


def test_background_at_700_by_200(tk_win):
    p = zu.ZuPlotFast(tk_win, 0, 0, 700, 200)
    pump(tk_win)
    ax = p.ax
    assert list(ax.find_all()) == [getattr(p, n) for n in BACK]
    assert ax.coords(p.R0) == [50, 15, 675, 170]
    assert ax.itemcget(p.R0, "fill") == "#000000" and ax.itemcget(p.R0, "outline") == "#006677"
    assert [ax.coords(getattr(p, n))[1] for n in ("L1", "L2", "L3")] == [53.75, 92.5, 131.25]
    assert [ax.coords(getattr(p, n))[0] for n in ("L4", "L5", "L6", "L7")] == [175, 300, 425, 550]
    assert ax.itemcget(p.L1, "dash") == "4 4"
    ys = [(ax.itemcget(getattr(p, n), "text"), ax.coords(getattr(p, n))) for n in ("T1", "T2", "T3", "T4", "T5")]
    assert ys == [("1", [45, 15]), ("0.5", [45, 53.75]), ("0", [45, 92.5]), ("-0.5", [45, 131.25]),
                  ("-1", [45, 170])]
    xs = [(ax.itemcget(getattr(p, n), "text"), ax.coords(getattr(p, n))[0], ax.itemcget(getattr(p, n), "anchor"))
          for n in ("T6", "T7", "T8", "T9", "Ta", "Tb")]
    assert xs == [("0", 50, "nw"), ("0.01", 175, "n"), ("0.02", 300, "n"), ("0.03", 425, "n"),
                  ("0.04", 550, "n"), ("0.05", 675, "ne")]
    assert all(ax.coords(getattr(p, n))[1] == 175 for n in ("T6", "Tb"))
    corners = [placed(getattr(p, f"ax{i}"))[:2] for i in range(1, 8)]
    want = [(102.5, 173), (227.5, 173), (677, 67.5), (677, 97.5), (477.5, 173), (602.5, 173), (352.5, 173)]
    assert all(abs(a - b) <= 0.5 and abs(c - d) <= 0.5 for (a, c), (b, d) in zip(corners, want))
    assert [getattr(p, f"ax{i}").cget("text") for i in range(1, 8)] == list("◄►▲▼◄►↺")
    assert p.L not in ax.find_all()
    # Redraws keep one set of background items, above which the trace is drawn again.
    p.setValue2DX(1 / 8000, np.zeros(160))
    for _ in range(3):
        p.upDown(None)
    assert len(ax.find_all()) == 20 and ax.find_all()[-1] == p.L


def test_designer_text_and_scaled_geometry(tk_win):
    p = eval("zu.ZuPlotFast(tk_win,101,10,700,200,'#003355','#000000','#ffffff','#006677','#ffff00',"
             "12,0,0.02,-1,1,0,0, rx=0.5, ry=2)")
    pump(tk_win)
    assert placed(p.ax) == (50, 20, 350, 400) and (p.w0, p.h0) == (350, 400)
    assert p.ax.coords(p.R0) == [50, 15, 325, 370]
    assert (p.xmin, p.xmax, p.ymin, p.ymax, p.t, p.x) == (0, 0.02, -1, 1, 0, 0)


def test_one_vertex_per_sample_with_limiting(plot):
    x = np.sin(np.arange(160) / 7) * 3
    x[0], x[1], x[2] = 0, 1.7, -3
    plot.setValue2DX(1 / 8000, x)
    v = vertices(plot)
    assert len(v) == 160 and plot.N == 160
    np.testing.assert_array_equal(v[:, 0], (np.arange(160) * 625 / 160 + 50).astype(int))
    np.testing.assert_allclose(v[:, 1], pixel_y(x))
    assert list(v[:3, 1]) == [92.5, 15, 170]
    assert plot.ax.itemcget(plot.L, "fill") == "#ffff00" and float(plot.ax.itemcget(plot.L, "width")) == 2


def test_column_reduction_matches_numpy(tk_win):
    p = zu.ZuPlotFast(tk_win, 0, 0, 700, 200, xhigh=1, ylow=0)
    rng = np.random.default_rng(3)
    x = rng.random(44100)
    p.setValue2DX(1 / 44100, x)
    v = vertices(p)
    # Every column from the left edge to the last, its first sample included.
    assert len(v) == 1250 and v[0, 0] == 50 and v[-1, 0] == 674
    np.testing.assert_allclose(v, columns(x, 625 / 44100))
    # 623 samples in a 156-pixel plot: one vertex each; 624: strokes.
    q = zu.ZuPlotFast(tk_win, 0, 0, 231, 200, xhigh=1, ylow=0)
    q.setValue2DX(1 / 623, x[:623])
    assert len(vertices(q)) == 623
    q.setValue2DX(1 / 624, x[:624])
    np.testing.assert_allclose(vertices(q), columns(x[:624], 156 / 624))


@pytest.mark.parametrize("at", [0, 1, 1599, 1600, 500_000, 999_999])
def test_single_sample_spike_is_drawn(tk_win, at):
    p = zu.ZuPlotFast(tk_win, 0, 0, 700, 200, xhigh=1)
    x = np.zeros(1_000_000)
    x[at] = 0.9
    p.setValue2DX(1e-6, x)
    v = vertices(p)
    assert len(v) == 1250
    assert v[:, 1].min() == pytest.approx(pixel_y(0.9))


def test_negative_xlow_places_sample_0_at_abscissa_0(tk_win):
    p = zu.ZuPlotFast(tk_win, 0, 0, 700, 200, xlow=-0.01, xhigh=0.02)
    p.setValue2DX(1 / 8000, np.zeros(160))
    v = vertices(p)
    k = (1 / 8000) * 625 / 0.03
    assert v[0, 0] == int(50 + 0.01 * 625 / 0.03)
    assert v[1, 0] == int(k + 50 + 0.01 * 625 / 0.03)


def test_navigation_by_real_presses(plot, tk_win):
    x = np.linspace(-1, 1, 160)
    click(plot.ax2)
    assert plot.fLeft == 0.05 and plot.xmin == pytest.approx(0.02 * 0.05)
    assert plot.ax.itemcget(plot.T6, "text") == "0.001"
    plot.setValue2DX(1 / 8000, x)
    v = vertices(plot)
    assert plot.N == 152 and plot.t[0] == 8 / 8000 and v[0, 0] == 50
    np.testing.assert_allclose(v[:, 1], pixel_y(x[8:]))
    click(plot.ax3)
    assert (plot.ymin, plot.ymax) == (pytest.approx(-0.8), pytest.approx(0.8))
    click(plot.ax4)
    click(plot.ax4)
    assert (plot.ymin, plot.ymax) == (pytest.approx(-1.25), pytest.approx(1.25))
    click(plot.ax1)
    click(plot.ax1)
    assert plot.fLeft == 0
    for _ in range(20):
        plot.rightDown1(None)
    assert plot.fLeft == 0.9
    click(plot.ax7)
    assert (plot.xmin, plot.xmax, plot.ymin, plot.ymax, plot.fLeft, plot.fRight) == (0, 0.02, -1, 1, 0, 0)
    click(plot.ax5)
    assert plot.xmax == pytest.approx(0.019) and plot.fRight == 0.05
    click(plot.ax6)
    assert plot.xmax == pytest.approx(0.02) and plot.fRight == 0


def test_resize_redraws_the_stored_window(plot):
    x = np.linspace(-1, 1, 160)
    plot.setValue2DX(1 / 8000, x)
    plot.resize(1.5, 1)
    assert placed(plot.ax) == (30, 10, 1050, 200) and (plot.w, plot.h) == (1050, 200)
    assert plot.ax.coords(plot.R0) == [50, 15, 1025, 170]
    v = vertices(plot)
    # Redrawn from the abscissas: a sample at xmin exactly lies on the edge and is left out.
    np.testing.assert_allclose(v[:, 0], 50 + 975 * plot.t[1:] / 0.02)
    assert len(v) == 159


def test_nothing_in_view_draws_no_trace_and_raises_nothing(plot, tk_errors):
    plot.setValue2DX(1 / 8000, np.zeros(160))
    for _ in range(10):
        click(plot.ax2)   # left edge to half way
    for _ in range(12):
        click(plot.ax5)   # right edge past it
    assert plot.xmin > plot.xmax
    plot.setValue2DX(1 / 8000, np.zeros(160))
    assert plot.L not in plot.ax.find_all()
    plot.setValue2DX(1, np.zeros(5))     # past the end of the data
    assert plot.L not in plot.ax.find_all() and not tk_errors
    click(plot.ax7)
    plot.setValue2DX(1 / 8000, np.zeros(160))
    assert len(vertices(plot)) == 160


@pytest.mark.parametrize("call, error", [
    (lambda p: p.setValue2DX(1 / 8000, np.r_[np.zeros(100), np.nan]), ValueError),
    (lambda p: p.setValue2DX(0, np.zeros(10)), ZeroDivisionError),  # a ValueError too
    (lambda p: p.setValue2DX(float("nan"), np.zeros(10)), ValueError),
    (lambda p: p.setValue2DX(1 / 8000, [0.0, 1.0]), TypeError),
    (lambda p: p.setValue2DX(1 / 8000, np.array(["a", "b"])), TypeError),
    (lambda p: p.setValue2DX(1 / 8000, np.zeros((2, 2, 2))), ValueError),
    (lambda p: p.setValue2D(np.arange(5), np.zeros(6)), ValueError),
    (lambda p: p.setValue2D(np.arange(5), np.r_[0, np.nan, 0, 0, 0]), ValueError),
])
def test_refused_input_keeps_the_last_picture(plot, call, error):
    x = np.linspace(-1, 1, 160)
    plot.setValue2DX(1 / 8000, x)
    before = (plot.ax.coords(plot.L), plot.N, plot.t, plot.x)
    with pytest.raises(error):
        call(plot)
    assert (plot.ax.coords(plot.L), plot.N) == before[:2] and plot.t is before[2] and plot.x is before[3]
    plot.setValue2DX(1 / 8000, -x)
    assert len(vertices(plot)) == 160


def test_placeholders_and_two_dimensional_input(plot):
    x = np.column_stack([np.linspace(-1, 1, 160), np.full(160, 5.0)])
    plot.setValue2DX(1 / 8000, x)
    np.testing.assert_allclose(vertices(plot)[:, 1], pixel_y(x[:, 0]))
    line = plot.L
    plot.setValue2DX(0, 5)
    plot.setValue2D(0, True)
    assert plot.L == line and plot.N == 160


def test_equal_x_limits_refuse_inputs_by_name(plot, tk_win):
    plot.setValue2DX(1 / 8000, np.linspace(-1, 1, 160))
    picture = plot.ax.coords(plot.L)
    plot.xmin = plot.xmax = 0.05  # the labels show it; inputs have no width to spread over
    # The span divides every abscissa: a division by zero, and the
    # vocabulary's ValueError.
    for call in (lambda: plot.setValue2DX(1 / 8000, np.zeros(160)),
                 lambda: plot.setValue2D(np.arange(3.0), np.zeros(3))):
        with pytest.raises(ZeroDivisionError,
                           match=r"^ZuPlotFast.setValue2DX?: xlow and xhigh must differ, .* got 0.05 for both$") as e:
            call()
        assert isinstance(e.value, ValueError)
    assert plot.ax.coords(plot.L) == picture and plot.N == 160
    with pytest.raises(ValueError, match="^ZuPlotFast.__init__: xlow and xhigh must differ"):
        zu.ZuPlotFast(tk_win, 0, 0, 700, 200, xlow=0.05, xhigh=0.05, dx=1 / 8000, yarray=np.zeros(4))
    zu.ZuPlotFast(tk_win, 0, 0, 700, 200, xlow=0.05, xhigh=0.05)  # no input yet: no failure


def test_constructor_refuses_before_making_anything(tk_win):
    before = len(tk_win.winfo_children())
    for kw in ({"cf3": "nocolour"}, {"xhigh": float("nan")}, {"dx": 0, "yarray": np.zeros(4)},
               {"yarray": np.array([np.nan] * 4), "dx": 1 / 8000}):
        with pytest.raises((ValueError, tk.TclError)):
            zu.ZuPlotFast(tk_win, 0, 0, 700, 200, **kw)
    assert len(tk_win.winfo_children()) == before
    p = zu.ZuPlotFast(tk_win, 0, 0, 700, 200, dx=1 / 8000, yarray=np.zeros(160))
    assert len(vertices(p)) == 160


@pytest.mark.parametrize("v, dec, text", [
    (1, 4, "1"), (0.5, 4, "0.5"), (-0.5, 4, "-0.5"), (12.5, 4, "12.5"), (0.05, 4, "0.05"),
    (0.66, 1, "0.7"), (10.0, 1, "10"), (2.5, 0, "2"), (1, 12, ""), (-0.00001, 4, "-0"),
    (123456789.0, 2, "123456789"),
])
def test_get_str(plot, v, dec, text):
    assert plot.getStr(v, dec) == text


def test_get_str_refuses_decimals_that_are_no_single_value(plot):
    with pytest.raises(ValueError) as info:
        plot.getStr(1.5, np.zeros(64))
    assert str(info.value).startswith("ZuPlotFast.getStr: dec must be 0 to 9 (the decimals shown) or another single "
                                      "value, got array([0., 0.")


def test_double_click_opens_a_window_of_its_own(plot, tk_win):
    plot.setValue2DX(1 / 8000, np.linspace(-1, 1, 160))
    import matplotlib.pyplot as plt
    figures = plt.get_fignums()
    for _ in range(2):
        click(plot.ax, 100, 100)
    pump(tk_win)
    tops = [w for w in tk_win.winfo_children() if isinstance(w, tk.Toplevel)]
    assert len(tops) == 1 and plt.get_fignums() == figures
    tops[0].destroy()
