"""The 3-D plot, read back from its axes against plain matplotlib doing the
same steps; pop-outs by matplotlib's own mouse events."""
import threading

import matplotlib as mpl
import matplotlib.pyplot as plt
import numpy as np
import pytest
from matplotlib.figure import Figure

import zuvo.zuvoControlls as zu
from tests.helpers import delivered
from tests.tk_controls.test_chart_plots import geometry_of, press, process_settings, toplevels  # noqa: F401
from tests.tk_controls.test_handoff import run_worker, tcl_calls_off_thread

TEXT = "'#eeeeee','#ffffff','#000000','#bbbbbb'"
T = np.linspace(0, 4 * np.pi, 60)
HELIX = (np.cos(T), np.sin(T), T / 4)


def make(win, *args, **kwargs):
    p = zu.ZuPlot3D(win, 10, 20, 420, 380, *args, **kwargs)
    win.update()
    return p


def drawings(ax):
    return len(ax.lines) + len(ax.collections)


def test_builds_from_the_designer_text_empty_and_resizes(tk_win):
    p = eval(f"zu.ZuPlot3D(tk_win, 10, 20, 420, 380, {TEXT})")
    assert (p.x, p.y, p.z, p.xx, p.yy, p.zz) == (0, 0, 0, [], [], [])
    assert p.fig.axes == [p.ax] and p.ax.name == "3d" and drawings(p.ax) == 0
    assert mpl.colors.to_hex(p.fig.get_facecolor()) == "#eeeeee"
    assert p.fig.number in plt.get_fignums()
    assert geometry_of(p.f1) == (10, 20, 420, 380)
    p.resize(1.5, 2)
    assert geometry_of(p.f1) == (15, 40, 630, 760)
    assert geometry_of(p.chart.get_tk_widget()) == (0, 0, 630, 760)
    p.resize(1, 1)
    assert geometry_of(p.f1) == (10, 20, 420, 380)


def test_styles_draw_what_plain_matplotlib_draws_on_the_styled_axes(tk_win):
    p = make(tk_win, cb1="#102030", cb2="#405060", cf1="#ff0000", cf2="#00ff00")
    ref = Figure().add_subplot(projection="3d")
    (line,) = ref.plot3D(*HELIX, color="#009999")

    p.setValue3D(*HELIX)
    (drawn,) = p.ax.lines
    assert np.allclose(drawn.get_data_3d(), line.get_data_3d())
    assert mpl.colors.to_hex(drawn.get_color()) == "#009999"

    p.setValue3D(*HELIX, s=1)
    stems = ref.stem(*HELIX, markerfmt=" ", linefmt="#009999")
    assert drawings(p.ax) == len(ref.lines) + len(ref.collections) - 1
    assert mpl.colors.to_hex(p.ax.collections[0].get_color()[0]) == "#009999"
    assert all(l.get_marker() in ("None", " ", "") for l in p.ax.lines)
    assert np.allclose(p.ax.collections[0]._segments3d, stems.stemlines._segments3d)

    p.setValue3D(*HELIX, s=2)
    (points,) = p.ax.collections
    assert np.allclose(np.array(points._offsets3d), np.array(HELIX))

    p.setValue3D(*HELIX, s=3)
    assert drawings(p.ax) == 0
    # Every redraw styles the cleared axes: background, ticks, grid, panes.
    assert mpl.colors.to_hex(p.ax.get_facecolor()) == "#102030"
    assert p.ax._draw_grid
    for axis in (p.ax.xaxis, p.ax.yaxis, p.ax.zaxis):
        assert axis._axinfo["grid"]["color"] == "#00ff00" and axis._axinfo["grid"]["linewidth"] == 0.25
        assert mpl.colors.to_hex(axis.pane.get_facecolor(), keep_alpha=True) == "#405060ff"
        assert mpl.colors.to_hex(axis.get_ticklines()[0].get_color()) == "#ff0000"
    p.setValue3D(*HELIX, s=7)  # any other number: nothing
    assert drawings(p.ax) == 0


def test_limits_apply_per_axis_and_the_layout_follows_rate(tk_win):
    p = make(tk_win, ylow=-1, yhigh=1, zlow=5, zhigh=2)
    p.setValue3D(*(3 * v for v in HELIX))
    assert p.ax.get_ylim() == (-1, 1) and p.ax.get_zlim() == (5, 2)
    assert p.ax.get_xlim()[1] > 2.5  # follows the data
    aspect = p.ax.get_box_aspect()
    assert aspect / aspect[1] == pytest.approx((420 / 380, 1, 0.7))
    assert (p.fig.subplotpars.top, p.fig.subplotpars.left) == (1.3, -0.15)

    flat = make(tk_win, rate=0)
    plain = plt.figure().add_subplot(projection="3d")
    flat.setValue3D(*HELIX)
    assert list(flat.ax.get_box_aspect()) == pytest.approx(list(plain.get_box_aspect()))
    assert flat.fig.subplotpars.top <= 1 and flat.fig.subplotpars.left >= 0


def test_overlays_accumulate_until_the_next_replace_and_integers_draw_nothing(tk_win):
    p = make(tk_win)
    p.setValue3D(*HELIX)
    p.addValue3D(*(v / 2 for v in HELIX))
    p.addValue3D(*HELIX, c="#0000ff", s=2)
    assert drawings(p.ax) == 3 and len(p.xx) == len(p.yy) == len(p.zz) == 2
    p.addValue3D(0, 0, 0)  # no data yet: kept, nothing drawn
    assert drawings(p.ax) == 3 and p.xx[-1] == 0
    p.setValue3D(*HELIX)
    assert drawings(p.ax) == 1 and (p.xx, p.yy, p.zz) == ([], [], [])
    p.addValue3D(*HELIX)
    p.setValue3D(0, 0, 0)
    assert drawings(p.ax) == 2 and (p.x, p.xx) == (0, [])


@pytest.mark.parametrize("args, error", [
    ((T, T[:-1], T), ValueError),
    ((T, T, np.ones((2, 30))), ValueError),
    (("abc", T, T), TypeError),
    ((T, T, [1, "a"] * 30), TypeError),
    ((T, T, T, "nocolour"), ValueError),
    ((T, T, T, "nocolour", 1), ValueError),
    ((T, T, T, (1, 0, 0), 1), TypeError),  # stems take a format text
    ((T, T, T, "#009999", "0"), TypeError),
    ((T, T, T, "#009999", [0, 1]), TypeError),
])
def test_bad_data_keep_the_picture_the_data_and_the_overlays(tk_win, args, error):
    p = make(tk_win)
    p.setValue3D(*HELIX)
    p.addValue3D(*HELIX)
    for port in (p.setValue3D, p.addValue3D):
        with pytest.raises(error):
            port(*args)
    assert p.x is HELIX[0] and len(p.xx) == 1 and drawings(p.ax) == 2


def test_refused_settings_leave_nothing_made_or_changed(tk_win):
    before = len(tk_win.winfo_children())
    for kw in ({"cb1": "nocolour"}, {"cb2": "nocolour"}, {"cf1": 5}, {"cf2": "x"},
               {"ylow": "a"}, {"zhigh": np.nan}, {"rate": "1"}, {"h": 0}):
        args = dict(x0=0, y0=0, w=420, h=380) | kw
        with pytest.raises((ValueError, TypeError)):
            zu.ZuPlot3D(tk_win, **args)
    assert len(tk_win.winfo_children()) == before
    p = make(tk_win)
    p.setValue3D(*HELIX)
    p.cf2 = "nocolour"  # replaced from outside: refused at the next redraw
    with pytest.raises(ValueError, match="cf2"):
        p.setValue3D(*HELIX, s=2)
    assert p.ax.lines and p.ax.xaxis._axinfo["grid"]["color"] == "#bbbbbb"


def test_pop_out_opens_a_window_of_lines_per_double_click(tk_win, monkeypatch):
    p = make(tk_win)
    figures = plt.get_fignums()
    from mpl_toolkits.mplot3d import Axes3D
    real, drawn = Axes3D.plot3D, []
    monkeypatch.setattr(Axes3D, "plot3D",
                        lambda ax, *a, **kw: (ax is p.ax or drawn.append(a), real(ax, *a, **kw))[1])
    assert press(p, True) is None  # before data: the stored integers, one point
    p.addValue3D(*HELIX)
    p.setValue3D(1, 2, 3)  # integers again: the picture stays, the overlays go
    press(p, True)
    assert drawn == [(0, 0, 0), (1, 2, 3)] and len(toplevels(tk_win)) == 2
    for w in toplevels(tk_win):
        w.destroy()
    p.setValue3D(*HELIX, s=2)
    p.addValue3D(*HELIX, s=1)
    p.addValue3D(*HELIX)
    assert press(p, False) == 0 and toplevels(tk_win) == []
    press(p, True)
    press(p, True)
    pops = toplevels(tk_win)
    assert len(pops) == 2 and plt.get_fignums() == figures
    popped = pops[0].winfo_children()[0]
    assert popped.winfo_class() == "Canvas"


def test_other_pop_outs_leave_the_3d_figure_alone(tk_win):
    p = make(tk_win)
    p.setValue3D(*HELIX)
    bar = zu.ZuPlotBar(tk_win, 450, 20, 400, 200)
    bar.setValue2D([1, 2], [3, 4])
    axes, lines = list(p.fig.axes), list(p.ax.lines)
    press(bar, True)
    assert p.fig.axes == axes and list(p.ax.lines) == lines


def test_worker_deliveries_reach_the_axes_on_the_tk_thread_in_order(tk_win, tk_errors):
    p = make(tk_win)
    seen = tcl_calls_off_thread()

    def job():
        for k in range(1, 6):
            p.setValue3D(*(k * v for v in HELIX))
            p.addValue3D(*HELIX)

    run_worker(job)
    threading.setprofile(None)
    assert seen == [] and p.x is not HELIX[0]
    assert delivered(tk_win)
    assert p.ax.lines[0].get_data_3d()[2][-1] == pytest.approx(5 * HELIX[2][-1])
    assert len(p.xx) == 1 and drawings(p.ax) == 2 and tk_errors == []
