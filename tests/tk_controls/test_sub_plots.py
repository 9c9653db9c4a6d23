"""The sub-plot grids: one curve per axes, replaced by the next curve of that
axes alone, in the kind the style list names; limits per axes; bad input
leaves every axes as it was."""
import threading

import matplotlib.colors as mcolors
import matplotlib.pyplot as plt
import numpy as np
import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import delivered, pump
from tests.tk_controls.widgets import placed

COLOURS = ("#003355", "#000000", "#ffffff", "#00eeff", "#ffff00")
T = np.linspace(0.1, 10, 40)


def cell(ax):
    spec = ax.get_subplotspec()
    return spec.rowspan.start, spec.colspan.start


def artists(ax):
    return list(ax.lines) + list(ax.collections) + list(ax.containers)


def sub_plot(win, *args, **kw):
    return zu.ZuSubPlot(win, 10, 20, 600, 400, *args, **kw)


def sub_plots(win, n, m):
    return zu.ZuSubPlots(win, 10, 20, 600, 400, *COLOURS, n, m)


@pytest.fixture
def renders(monkeypatch):
    """Counts the canvas renders of the displays made after it."""
    count = []
    real = zu.FigureCanvasTkAgg.draw
    monkeypatch.setattr(zu.FigureCanvasTkAgg, "draw", lambda self: (count.append(1), real(self)))
    return count


def test_designer_text_draws_each_port_into_its_axes(tk_win):
    s = eval("zu.ZuSubPlot(win,20,30,700,400,'#003355','#000000','#ffffff','#00eeff','#ffff00',2,2,[0,0,0,0])",
             {"zu": zu, "win": tk_win})
    pump(tk_win)
    widget = s.chart.get_tk_widget()
    assert (int(widget.place_info()["x"]), int(widget.place_info()["y"])) == (20, 30)
    assert tuple(s.fig.get_size_inches() * plt.rcParams["figure.dpi"]) == pytest.approx((700, 400), abs=1)
    assert [cell(ax) for ax in s.axes] == [(0, 0), (0, 1), (1, 0), (1, 1)]
    assert mcolors.to_hex(s.fig.patch.get_facecolor()) == "#003355"
    for ax in s.axes:
        assert mcolors.to_hex(ax.get_facecolor()) == "#000000"
        assert mcolors.to_hex(ax.xaxis.get_ticklabels()[0].get_color()) == "#ffffff"
        grid = ax.xaxis.get_gridlines()[0]
        assert (grid.get_visible(), mcolors.to_hex(grid.get_color()), grid.get_linestyle(), grid.get_linewidth()) == (
            True, "#00eeff", "-.", 0.5)
    for n, port in enumerate([s.setValue2D1, s.setValue2D2, s.setValue2D3, s.setValue2D4]):
        port(T, T * (n + 1))
    for n, ax in enumerate(s.axes):
        (line,) = ax.lines
        assert line is s.curve[n][0] and mcolors.to_hex(line.get_color()) == "#ffff00"
        np.testing.assert_array_equal(line.get_ydata(), T * (n + 1))
    assert s.curve[4:] == [0] * 12 and s.t1 == s.t2 == s.x1 == s.x2 == [0] * 16


@pytest.mark.parametrize("n, m, cells", [
    (2, 1, [(0, 0), (1, 0)]),  # the defaults
    (4, 2, [(r, c) for r in range(4) for c in range(2)]),
    (3, 3, [(0, 0), (1, 0)]),  # more than eight: two axes one above the other
    (0, 3, []),
])
def test_fixed_grid_shapes(tk_win, n, m, cells):
    s = sub_plot(tk_win, N=n, M=m)
    assert [cell(ax) for ax in s.axes] == cells
    if not cells:
        with pytest.raises(IndexError, match="has none"):
            s.plot(1, T, T)


@pytest.mark.parametrize("n, m", [(1, 1), (1, 3), (2, 2), (3, 3), (3, 6), (9, 9)])
def test_pyplot_grid_shapes_in_row_order(tk_win, n, m):
    s = sub_plots(tk_win, n, m)
    assert s.fig.number in plt.get_fignums() and not hasattr(s, "style")
    assert [cell(ax) for ax in s.axes] == [(r, c) for r in range(n) for c in range(m)]
    assert all(mcolors.to_hex(ax.get_facecolor()) == "#000000" and ax.xaxis.get_gridlines()[0].get_visible()
               for ax in s.axes)
    last = min(n * m, 16)
    s.plot(last, T, np.sin(T))
    s.draw()
    assert s.axes[last - 1].lines[0] is s.curve[last - 1][0]
    if n * m > 16:
        with pytest.raises(IndexError, match="from 1 to 16, got 17"):
            s.plot(17, T, T)
        assert list(s.axes[16].lines) == []


def test_style_codes_choose_the_kind_and_log_scales_stay(tk_win, renders):
    s = sub_plot(tk_win, N=3, M=2, style=[0, 1, 2, 3, 4, 7])
    for k in range(1, 7):
        s.setValue2DX(k, T, T)
    assert len(renders) == 6
    kinds = [type(c).__name__ for c in s.curve[:6]]
    assert kinds == ["list", "StemContainer", "list", "list", "list", "int"]
    scales = [(ax.get_xscale(), ax.get_yscale()) for ax in s.axes]
    assert scales == [("linear", "linear")] * 2 + [("log", "linear"), ("linear", "log"), ("log", "log")] + [
        ("linear", "linear")]
    stems = s.axes[1].containers[0]
    assert mcolors.to_hex(stems.stemlines.get_color()[0]) == "#ffff00" and stems.markerline.get_marker() == "None"
    s.style[4] = 0  # read at every call
    s.setValue2DX(5, T, T)
    assert isinstance(s.curve[4], list) and s.axes[4].get_yscale() == "log"
    s.style[0] = 3
    s.setValue2D1(T, T)
    assert s.axes[0].get_yscale() == "log"


def test_a_new_curve_replaces_only_the_last_one_of_its_axes(tk_win, renders):
    s = sub_plot(tk_win, style=[1, 0])
    s.setValue2D1(T, T)
    s.setValue2D2(T, -T)
    other = artists(s.axes[1])
    s.setValue2D1(T, 2 * T)
    (stem,) = s.axes[0].containers
    assert artists(s.axes[0]) == [stem.markerline, stem.baseline, stem.stemlines, stem] and stem is s.curve[0]
    np.testing.assert_array_equal(stem.markerline.get_ydata(), 2 * T)
    assert artists(s.axes[1]) == other
    # A style that names no kind draws nothing and keeps the curve, but renders.
    s.style[0] = 7
    before = len(renders)
    s.setValue2D1(T, 3 * T)
    assert s.curve[0] is stem and len(renders) == before + 1
    # The automatic range follows the curve shown, not the one removed.
    s.plot(2, [0, 100], [0, 100])
    s.plot(2, [0, 1], [0, 1])
    s.draw()
    assert s.axes[1].get_xlim()[1] < 2


def test_each_display_without_style_has_its_own_list(tk_win):
    a, b = sub_plot(tk_win), sub_plot(tk_win)
    assert a.style == b.style == [0] * 8 and a.style is not b.style
    a.style[0] = 1
    assert b.style[0] == 0 and sub_plot(tk_win).style == [0] * 8
    own = [3, 3]
    assert sub_plot(tk_win, style=own).style is own


def test_limits_per_axes(tk_win, renders):
    s = sub_plot(tk_win, N=2, M=2)
    s.setXlim(1, 0, 10)
    s.setYlim(2, -1, 1)
    s.setValue2D1(np.linspace(0, 100, 11), np.arange(11.0))
    s.setValue2D2(T, 5 * T)
    s.setValue2D3(np.linspace(0, 100, 11), np.arange(11.0))
    assert s.axes[0].get_xlim() == (0, 10) and s.axes[1].get_ylim() == (-1, 1)
    assert s.axes[2].get_xlim()[1] >= 100
    shown = s.axes[0].get_xlim()
    before = len(renders)
    s.setXlim(1, 5, 5)  # equal: stored, the range stays
    assert (s.t1[0], s.t2[0], s.axes[0].get_xlim(), len(renders)) == (5, 5, shown, before + 1)
    assert (s.x1[1], s.x2[1]) == (-1, 1) and s.x1[0] == s.x2[0] == 0
    with pytest.raises(ValueError):
        s.setYlim(1, 0, np.nan)
    assert (s.x1[0], s.x2[0]) == (0, 0)


@pytest.mark.parametrize("call, message", [
    (lambda s: s.setXlim(1, np.zeros(64), 5), "ZuSubPlot.setXlim: tt1 must be a number, got array([0., 0."),
    (lambda s: s.setYlim(2, -1, np.zeros(64)), "ZuSubPlot.setYlim: xx2 must be a number, got array([0., 0."),
    (lambda s: s.setXlim(2, 1 + 2j, 5), "ZuSubPlot.setXlim: tt1 must be a number, got (1+2j)"),
])
def test_a_limit_that_is_no_single_number_changes_nothing(tk_win, renders, call, message):
    s = sub_plot(tk_win)
    s.setXlim(1, 0, 10)
    s.setYlim(2, -1, 1)
    kept = ([ax.get_xlim() + ax.get_ylim() for ax in s.axes], list(s.t1), list(s.t2), list(s.x1), list(s.x2),
            len(renders))
    with pytest.raises(TypeError) as info:
        call(s)
    assert str(info.value).startswith(message)
    assert ([ax.get_xlim() + ax.get_ylim() for ax in s.axes], list(s.t1), list(s.t2), list(s.x1), list(s.x2),
            len(renders)) == kept


def test_a_failed_drawing_call_leaves_the_axes_as_they_were(tk_win):
    s = sub_plot(tk_win, style=[0, 1])
    s.setValue2D1(T, T)
    s.setValue2D2(T, T)
    shown = [artists(ax) for ax in s.axes]
    curves = list(s.curve)
    bad = [
        (s.setValue2D1, (T, T[:3]), ValueError, "equal length"),
        (s.setValue2D1, ("abc", T), TypeError, "t must be"),
        (s.stem, (2, [], []), ValueError, None),  # refused by matplotlib half-way through the stem
    ]
    for call, args, error, message in bad:
        with pytest.raises(error, match=message):
            call(*args)
        assert [artists(ax) for ax in s.axes] == shown and s.curve == curves
    s.setValue2D2(T, -T)
    assert artists(s.axes[1])[0] is s.curve[1].markerline and len(s.axes[1].containers) == 1


@pytest.mark.parametrize("call", [
    lambda s: s.plot(0, T, T),
    lambda s: s.stem(-1, T, T),  # would address the last axes
    lambda s: s.setValue2DX(3, T, T),
    lambda s: s.setValue2D3(T, T),
    lambda s: s.setXlim(3, 1, 1),
    lambda s: s.setYlim(17, 1, 2),
    lambda s: s.loglog(2.0, T, T),
])
def test_sub_plot_numbers_outside_the_grid_change_nothing(tk_win, call):
    s = sub_plot(tk_win)
    s.setValue2D2(T, T)
    kept = (list(s.curve), list(s.t1), list(s.x2), [artists(ax) for ax in s.axes])
    with pytest.raises((IndexError, TypeError)):
        call(s)
    assert (list(s.curve), list(s.t1), list(s.x2), [artists(ax) for ax in s.axes]) == kept


def test_a_short_style_list_refuses_its_ports_but_not_the_drawing_calls(tk_win):
    s = sub_plot(tk_win, N=2, M=2, style=[0, 0])
    with pytest.raises(IndexError, match="style must hold an entry for sub-plot 3"):
        s.setValue2D3(T, T)
    assert list(s.axes[2].lines) == []
    s.plot(3, T, T)
    s.draw()
    assert list(s.axes[2].lines) == s.curve[2]
    s.style = None
    with pytest.raises(TypeError, match="style must be a list of style codes, got None"):
        s.setValue2D1(T, T)


@pytest.mark.parametrize("make", [sub_plot, lambda win: sub_plots(win, 1, 3)])
def test_resize_scales_from_the_constructed_geometry(tk_win, make):
    s = make(tk_win)
    widget = s.chart.get_tk_widget()
    s.resize(2, 0.5)
    assert placed(widget) == (20, 10, 1200, 200)
    s.resize(1, 1)
    assert placed(widget) == (10, 20, 600, 400)


@pytest.mark.parametrize("make, error, message", [
    (lambda w: sub_plot(w, "nocolour"), ValueError, "cb1 must be a colour"),
    (lambda w: sub_plot(w, cf3=(1, 1, 0)), TypeError, "cf3 must be a colour or line format text"),
    (lambda w: sub_plot(w, N=2.5), TypeError, "N must be"),
    (lambda w: sub_plot(w, N=-2, M=-2), ValueError, "N and M must be numbers of rows and columns"),
    (lambda w: zu.ZuSubPlot(w, 0, 0, 0, 100), ValueError, "at least 1 x 1 pixels"),
    (lambda w: sub_plots(w, 0, 2), ValueError, "N must be"),
    (lambda w: sub_plots(w, 2, 10**9), ValueError, "at most 1024 axes"),
    (lambda w: sub_plots(w, 33, 32), ValueError, "at most 1024 axes"),
    (lambda w: zu.ZuSubPlots(w, 0, 0, 10, 10, *COLOURS[:4], N=1, M=1), TypeError, "cf3"),
])
def test_bad_construction_makes_nothing(tk_win, make, error, message):
    figures, children = plt.get_fignums(), tk_win.winfo_children()
    with pytest.raises(error, match=message):
        make(tk_win)
    assert plt.get_fignums() == figures and tk_win.winfo_children() == children


def test_a_pyplot_grid_that_fails_half_way_leaves_no_figure_open(tk_win, monkeypatch):
    def refuse(fig, master):
        raise RuntimeError("no canvas")

    monkeypatch.setattr(zu, "FigureCanvasTkAgg", refuse)
    figures = plt.get_fignums()
    with pytest.raises(RuntimeError, match="no canvas"):
        sub_plots(tk_win, 2, 2)
    assert plt.get_fignums() == figures


def test_worker_deliveries_reach_every_axes_on_the_tk_thread(tk_win, tk_errors):
    s = sub_plot(tk_win, N=2, M=2)
    seen = []

    def job():
        for k in range(5):
            s.setValue2D1(T, T + k)  # only the newest is drawn
        s.setValue2DX(2, T, T)  # every numbered call counts
        s.setValue2DX(3, T, T)
        seen.append(s.curve[:3])

    worker = threading.Thread(target=job)
    worker.start()
    worker.join(30)
    assert seen == [[0, 0, 0]]
    assert delivered(tk_win) and all(s.curve[k] != 0 for k in range(3))
    np.testing.assert_array_equal(s.curve[0][0].get_ydata(), T + 4)
    assert tk_errors == []
