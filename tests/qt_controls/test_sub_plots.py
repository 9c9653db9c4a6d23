"""The Qt sub-plot grid on the figure panel: each axes in the kind its style
entry names, against plain matplotlib drawing the same; numbers outside the
grid refused; ports fed from a worker drawn on the GUI thread."""
import threading

import matplotlib.colors as mcolors
import matplotlib.pyplot as plt
import numpy as np
import pytest
from matplotlib.figure import Figure

import zuvo.zuvoQTControlls as zu
from tests.helpers import delivered

T = np.linspace(0.1, 10, 40)
TEXT = "'#003355','#000000','#ffffff','#00eeff','#ffff00',2,2,[0,0,0,0]"


def cell(ax):
    spec = ax.get_subplotspec()
    return spec.rowspan.start, spec.colspan.start


def artists(ax):
    return list(ax.lines) + list(ax.collections) + list(ax.containers)


def test_designer_text_gives_a_two_by_two_grid_on_the_panel(win):
    s = eval(f"zu.ZuSubPlot(win, 20, 30, 700, 400, {TEXT})", {"zu": zu, "win": win})
    assert s.wdi.geometry().getRect() == (20, 30, 700, 400) and s.lay.itemAt(0).widget() is s.chart
    assert tuple(s.fig.get_size_inches() * plt.rcParams["figure.dpi"]) == pytest.approx((700, 400))
    assert [cell(ax) for ax in s.axes] == [(0, 0), (0, 1), (1, 0), (1, 1)] and not hasattr(s, "ax")
    assert mcolors.to_hex(s.fig.patch.get_facecolor()) == "#003355"
    for ax in s.axes:
        grid = ax.xaxis.get_gridlines()[0]
        assert (mcolors.to_hex(ax.get_facecolor()), mcolors.to_hex(ax.xaxis.get_ticklabels()[0].get_color()),
                grid.get_visible(), mcolors.to_hex(grid.get_color()), grid.get_linestyle()) == (
            "#000000", "#ffffff", True, "#00eeff", "-.")
    assert s.curve == s.t1 == s.x2 == [0] * 16
    s.resize(2, 0.5)
    assert s.wdi.geometry().getRect() == (40, 15, 1400, 200) and (s.x0, s.w) == (20, 700)
    # No pop-out: a press on the canvas reaches no handler of the grid.
    assert not hasattr(s, "setInner")


@pytest.mark.parametrize("n, m, cells", [
    (2, 1, [(0, 0), (1, 0)]),
    (4, 2, [(r, c) for r in range(4) for c in range(2)]),
    (3, 3, [(0, 0), (1, 0)]),  # more than eight: two axes one above the other
])
def test_grid_shapes(win, n, m, cells):
    assert [cell(ax) for ax in zu.ZuSubPlot(win, 0, 0, 400, 300, N=n, M=m).axes] == cells


def test_styles_per_sub_plot_against_plain_matplotlib(win):
    s = zu.ZuSubPlot(win, 0, 0, 600, 400, N=3, M=2, style=[0, 1, 2, 3, 4, 7])
    for k in range(1, 7):
        s.setValue2DX(k, T, np.sqrt(T) * k)
    ref = Figure()
    for k, kind in enumerate(["plot", "stem", "semilogx", "semilogy", "loglog"], start=1):
        ax = ref.add_subplot(3, 2, k)
        want = ax.stem(T, np.sqrt(T) * k, "#ffff00", markerfmt=" ") if kind == "stem" else \
            getattr(ax, kind)(T, np.sqrt(T) * k, "#ffff00")
        got = s.axes[k - 1]
        assert (got.get_xscale(), got.get_yscale()) == (ax.get_xscale(), ax.get_yscale())
        if kind == "stem":
            np.testing.assert_array_equal(got.containers[0].markerline.get_ydata(), want.markerline.get_ydata())
            assert mcolors.to_hex(got.containers[0].stemlines.get_color()[0]) == "#ffff00"
        else:
            (line,) = got.lines
            np.testing.assert_array_equal(line.get_xydata(), want[0].get_xydata())
            assert mcolors.to_hex(line.get_color()) == "#ffff00"
    assert artists(s.axes[5]) == [] and s.curve[5] == 0  # code 7 draws nothing
    s.setValue2DX(1, T, -T)  # replaces the curve of its own axes only
    (line,) = s.axes[0].lines
    np.testing.assert_array_equal(line.get_ydata(), -T)
    assert len(s.axes[1].containers) == 1


def test_each_display_without_style_has_its_own_list(win):
    a, b = zu.ZuSubPlot(win, 0, 0, 300, 200), zu.ZuSubPlot(win, 0, 0, 300, 200)
    assert a.style == b.style == [0] * 8 and a.style is not b.style
    a.style[0] = 1
    a.setValue2D1(T, T)
    b.setValue2D1(T, T)
    assert a.axes[0].containers and not b.axes[0].containers
    assert zu.ZuSubPlot(win, 0, 0, 300, 200).style == [0] * 8
    own = [3, 3]
    assert zu.ZuSubPlot(win, 0, 0, 300, 200, style=own).style is own


@pytest.mark.parametrize("call, message", [
    (lambda s: s.plot(0, T, T), "from 1 to 2, got 0"),
    (lambda s: s.stem(-1, T, T), "from 1 to 2, got -1"),  # would address the last axes
    (lambda s: s.setValue2DX(3, T, T), "got 3"),
    (lambda s: s.setValue2D3(T, T), "got 3"),
    (lambda s: s.setXlim(3, 1, 2), "got 3"),
    (lambda s: s.setYlim(17, 1, 2), "got 17"),
])
def test_numbers_outside_the_grid_are_refused_and_change_nothing(win, call, message):
    s = zu.ZuSubPlot(win, 0, 0, 300, 200)
    s.setValue2D2(T, T)
    kept = (list(s.curve), list(s.t1), list(s.x2), [artists(ax) for ax in s.axes])
    with pytest.raises(IndexError, match=message):
        call(s)
    assert (list(s.curve), list(s.t1), list(s.x2), [artists(ax) for ax in s.axes]) == kept


@pytest.mark.parametrize("size, kw, error, message", [
    ((300, 200), {"cb1": "nocolour"}, ValueError, "cb1 must be a colour"),
    ((300, 200), {"N": 2.5}, TypeError, "N must be"),
    ((300, 200), {"N": -2, "M": -2}, ValueError, "N and M must be numbers of rows and columns"),
    ((0, 200), {}, ValueError, "w and h must scale to at least 1 pixel"),
])
def test_bad_construction_makes_nothing(win, size, kw, error, message):
    before = win.children()
    with pytest.raises(error, match=message):
        zu.ZuSubPlot(win, 0, 0, *size, **kw)
    assert win.children() == before


@pytest.mark.parametrize("call, message", [
    (lambda s: s.setXlim(1, np.zeros(64), 5), "ZuSubPlot.setXlim: tt1 must be a number, got array([0., 0."),
    (lambda s: s.setYlim(2, -1, np.zeros(64)), "ZuSubPlot.setYlim: xx2 must be a number, got array([0., 0."),
])
def test_a_limit_that_is_no_single_number_changes_nothing(win, call, message):
    s = zu.ZuSubPlot(win, 0, 0, 300, 200)
    s.setXlim(1, 0, 10)
    s.setYlim(2, -1, 1)
    kept = ([ax.get_xlim() + ax.get_ylim() for ax in s.axes], list(s.t1), list(s.t2), list(s.x1), list(s.x2))
    with pytest.raises(TypeError) as info:
        call(s)
    assert str(info.value).startswith(message)
    assert ([ax.get_xlim() + ax.get_ylim() for ax in s.axes], list(s.t1), list(s.t2), list(s.x1), list(s.x2)) == kept


def test_ports_fed_from_a_worker_draw_on_the_gui_thread(qapp, win):
    s = zu.ZuSubPlot(win, 0, 0, 300, 200)
    threads = []
    real = s.chart.draw
    s.chart.draw = lambda: (threads.append(threading.get_ident()), real())
    worker = threading.Thread(target=lambda: [(s.setValue2D1(T, T * k), s.setValue2D2(T, -T * k))
                                              for k in range(1, 10)])
    worker.start()
    worker.join(30)
    assert threads == []
    assert delivered(win)
    assert threads and set(threads) == {threading.get_ident()}
    np.testing.assert_array_equal(s.axes[0].lines[0].get_ydata(), T * 9)
    np.testing.assert_array_equal(s.axes[1].lines[0].get_ydata(), -T * 9)
