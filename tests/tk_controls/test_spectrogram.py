"""The spectrogram display against SciPy's spectrogram; buttons driven by
real Tk events, pop-outs by matplotlib's own mouse events."""
import threading

import matplotlib.pyplot as plt
import numpy as np
import pytest
from scipy import signal

import zuvo.zuvoControlls as zu
from tests.helpers import click, delivered
from tests.tk_controls.test_chart_plots import geometry_of, press, process_settings, toplevels  # noqa: F401
from tests.tk_controls.test_handoff import run_worker, tcl_calls_off_thread

FS = 2000
CHIRP = signal.chirp(np.arange(3 * FS) / FS, 50, 3, 800) + 0.01 * np.random.default_rng(3).normal(size=3 * FS)


def make(win, dt=1 / FS, x=0, nfft=256, over=0, mdb=60, cmap="viridis", **kwargs):
    p = zu.ZuSpecgram(win, 10, 20, 517, 380, "#eeeeee", "#000033", "#ffffff", dt, x, nfft, over, mdb, cmap,
                      **kwargs)
    win.update()
    return p


def ranges(p):
    return (p.x1, p.x2, p.y1, p.y2), (p.x10, p.x20, p.y10, p.y20)


def test_builds_empty_with_its_buttons_and_bars_and_draws_nothing(tk_win):
    p = make(tk_win)
    assert (p.mT, p.Z, p.xData, p.st, p.color) == (0, 0, 0, 1, "viridis") and not hasattr(p, "Fs")
    assert ranges(p) == ((0, 0, 0, 0), (0, 0, 0, 0))
    p.draw()
    assert len(p.axes.collections) == 0 and p.axes.get_xlim() == (0, 1)
    assert geometry_of(p.chart.get_tk_widget()) == (10, 20, 517, 380)
    h2 = 20 + 380 / 2 - 140
    assert [geometry_of(getattr(p, f"ax{i}"))[:2] for i in range(2, 9)] == [
        (10 + 517 - 24, int(h2 + k)) for k in (50, 75, 100, 125, 150, 175, 200)]
    assert [p.ax2["text"], p.ax3["text"], p.ax8["text"]] == ["Y", "X", "\u21ba"]
    assert geometry_of(p.mBar1) == (72, 29, 420, 8) and geometry_of(p.mBar2) == (72, 30, 10, 6)
    assert p.fig.subplotpars.left == pytest.approx(60 / 517) and p.fig.subplotpars.top == pytest.approx(1 - 22 / 380)


# `over` is stored and overlaps nothing: the segments follow each other.
@pytest.mark.parametrize("nfft, over", [(256, 0), (256, 128), (500, 100.7), (128, "any")])
def test_levels_and_axes_follow_scipys_spectrogram(tk_win, nfft, over):
    p = make(tk_win, x=CHIRP, nfft=nfft, over=over, mdb=50)
    f, t, sxx = signal.spectrogram(CHIRP, FS, nperseg=nfft, noverlap=0)
    assert np.array_equal(p.mFr, f) and np.array_equal(p.mT, t) and len(t) == len(CHIRP) // nfft
    assert np.allclose(p.Z, 10 * np.log10(sxx))
    assert p.Fs == FS and p.xData is CHIRP and p.over == over
    # 512 sample intervals in from each end of the signal, whatever nfft is.
    assert ranges(p) == (pytest.approx((512 / FS, len(CHIRP) / FS - 512 / FS, 0, FS / 2), rel=1e-15),) * 2
    (mesh,) = p.axes.collections
    assert mesh.get_clim() == pytest.approx((p.Z.max() - 50, p.Z.max()))
    assert mesh.get_cmap().name == "viridis"
    assert p.axes.get_xlim()[0] <= t[0] and p.axes.get_xlim()[1] >= t[-1]


@pytest.mark.parametrize("n", [1024, 1023, 300])
def test_time_range_of_short_signals(tk_win, n):
    p = make(tk_win, x=CHIRP[:n], nfft=128)
    _, t, _ = signal.spectrogram(CHIRP[:n], FS, nperseg=128, noverlap=0)
    # Below 1,024 samples the inset range would run backwards: it spans the
    # segment times instead.
    x1, x2 = (512 / FS, n / FS - 512 / FS) if n >= 1024 else (t[0], t[-1])
    assert ranges(p)[0][:2] == ranges(p)[1][:2] == pytest.approx((x1, x2), rel=1e-15, abs=0)


def test_silence_has_a_finite_floor_and_ignored_inputs_change_nothing(tk_win):
    p = make(tk_win, x=np.zeros(4096))
    assert np.isfinite(p.Z).all() and p.Z.max() < -3000
    assert np.isfinite(p.axes.collections[0].get_clim()).all()
    p.setValue2DX(1 / FS, CHIRP)
    mesh, Z, saved = p.axes.collections[0], p.Z, ranges(p)
    p.setValue2DX(0, np.ones(4096))
    p.setValue2DX(1 / FS, 5)
    assert p.Z is Z and p.axes.collections[0] is mesh and ranges(p) == saved and p.xData is CHIRP


def test_buttons_move_the_selected_range_and_reset_restores_both(tk_win):
    p = make(tk_win)
    for attr in ("ax4", "ax5", "ax6", "ax7", "ax8"):  # no data: every range is (0, 0)
        click(getattr(p, attr))
    assert ranges(p)[0] == (0, 0, 0, 0) and p.axes.get_ylim() == (0, 1)
    p.setValue2DX(1 / FS, CHIRP)
    (x1, x2, _, _), _ = ranges(p)
    for attr, pair in [("ax4", (0, 800)), ("ax5", (0, 1250)), ("ax6", (25, 1025)), ("ax7", (-25, 975))]:
        click(p.ax8)
        click(getattr(p, attr))
        assert (p.y1, p.y2) == pytest.approx(pair) and p.axes.get_ylim() == pytest.approx(pair)
        assert (p.x1, p.x2) == (x1, x2)
    click(p.ax3)
    click(p.ax4)
    assert (p.st, p.x1, p.x2) == (2, x1 / 1.25, x2 / 1.25) and p.axes.get_xlim() == pytest.approx((x1 / 1.25, x2 / 1.25))
    click(p.ax8)
    assert ranges(p)[0] == (x1, x2, 0, FS / 2) and p.axes.get_ylim() == (0, FS / 2)


def test_limit_setters_and_position_change_only_the_view(tk_win):
    p = make(tk_win)
    p.setXLim(1, 2)
    assert p.axes.get_xlim() == (0, 1)  # no range yet: only redrawn
    p.setValue2DX(1 / FS, CHIRP)
    saved = ranges(p)
    p.setXLim(1, 2)
    p.setYLim(100, 200)
    assert p.axes.get_xlim() == (1, 2) and p.axes.get_ylim() == (100, 200) and ranges(p) == saved
    p.setPosition(0.5, 10)
    assert geometry_of(p.mBar2)[:2] == (10 + 262, 30)
    assert p.axes.get_xlim() == pytest.approx((5.6, 10.6)) and ranges(p) == saved


def test_resize_keeps_the_column_and_bar_at_the_right_edge(tk_win):
    p = make(tk_win, x=CHIRP)
    p.resize(2, 1)
    assert geometry_of(p.chart.get_tk_widget()) == (20, 20, 1034, 380)
    assert geometry_of(p.ax2)[0] == 20 + 1034 - 24 and geometry_of(p.mBar1)[2] == 1034 - 97
    assert (p.x01, p.w1, p.x0, p.w) == (20, 1034, 10, 517)
    p.resize(0.05, 0.05)  # below the margins: still placed, margins still ordered
    assert p.fig.subplotpars.left < p.fig.subplotpars.right and p.fig.subplotpars.bottom < p.fig.subplotpars.top
    p.resize(1, 1)
    assert geometry_of(p.chart.get_tk_widget()) == (10, 20, 517, 380) and geometry_of(p.ax2)[0] == 503
    assert p.fig.subplotpars.right == pytest.approx(1 - 35 / 517)


@pytest.mark.parametrize("dt, x, error", [
    (-1 / FS, CHIRP, ValueError),
    ("0.1", CHIRP, TypeError),
    (1 / FS, CHIRP[:100], ValueError),
    (1 / FS, np.ones((2, 4096)), ValueError),
    (1 / FS, np.r_[CHIRP, np.nan], ValueError),
    (1 / FS, "abc", TypeError),
    (1e308, CHIRP, ValueError),  # a duration past the largest float
])
def test_bad_input_keeps_the_mesh_and_the_ranges_and_a_worker_gets_the_same_refusal(tk_win, tk_errors, dt, x, error):
    p = make(tk_win, x=CHIRP)
    mesh, Z, saved = p.axes.collections[0], p.Z, ranges(p)
    with pytest.raises(error) as on_gui:
        p.setValue2DX(dt, x)
    assert p.Z is Z and p.axes.collections[0] is mesh and ranges(p) == saved and p.Fs == FS
    in_worker = []

    def job():
        try:
            p.setValue2DX(dt, x)
        except Exception as e:  # noqa: BLE001 - compared with the GUI thread's
            in_worker.append(e)

    run_worker(job)
    assert delivered(tk_win)
    assert [(type(e), str(e)) for e in in_worker] == [(on_gui.type, str(on_gui.value))] and tk_errors == []


def test_refused_settings_leave_nothing_made_or_changed(tk_win):
    before = len(tk_win.winfo_children())
    for kw in ({"cmap": "nocmap"}, {"nfft": 0}, {"mdb": -5}, {"nfft": "256"}, {"dt": 1e308}):
        with pytest.raises((ValueError, TypeError)):
            make(tk_win, x=CHIRP, **kw)
    with pytest.raises(ValueError, match="c2"):
        zu.ZuSpecgram(tk_win, 0, 0, 517, 380, "#eeeeee", "nocolour", "#ffffff", 1, 0, 256, 0, 60, "jet")
    assert len(tk_win.winfo_children()) == before
    p = make(tk_win, x=CHIRP)
    mesh = p.axes.collections[0]
    p.color = "nocmap"
    for call in (p.draw, lambda: p.setValue2DX(1 / FS, CHIRP[::-1])):
        with pytest.raises(ValueError, match="color"):
            call()
    assert p.axes.collections[0] is mesh and p.xData is CHIRP


def test_map_and_mode_steps_work_with_or_without_data(tk_win):
    class Bar:
        maps = []

        def changeMap(self, name):
            self.maps.append(name)

    p = make(tk_win)
    p.setMap(None)
    p.setMode(None)
    assert (p.color, p.cmap, p.mode) == ("viridis", 0, 1)
    p.setValue2DX(1 / FS, CHIRP)
    p.mBar = Bar()
    p.resetDown1(None)
    click(p.ax4)
    ylim = p.axes.get_ylim()
    p.setMap(None)
    assert p.axes.collections[0].get_cmap().name == p.color == "plasma" and p.mBar.maps == ["plasma"]
    assert p.axes.get_ylim() == ylim  # the zoomed view stays
    names = []
    for _ in range(38):
        p.setMap(None)
        names.append(p.color)
    assert len(set(names)) == 38 and names[-1] == "plasma" and p.cmap == 1
    p.setMode(None)
    assert p.mode == 0
    p.cmap = "x"
    p.setMap(None)
    assert p.cmap == 0


def test_pop_out_needs_data_and_opens_a_window_per_double_click(tk_win):
    p = make(tk_win)
    figures = plt.get_fignums()
    press(p, True)
    assert toplevels(tk_win) == []
    p.setValue2DX(1 / FS, CHIRP)
    press(p, False)
    assert toplevels(tk_win) == []
    press(p, True)
    press(p, True)
    assert len(toplevels(tk_win)) == 2 and plt.get_fignums() == figures


def test_worker_deliveries_show_the_newest_block_on_the_tk_thread(tk_win, tk_errors):
    p = make(tk_win)
    seen = tcl_calls_off_thread()

    def job():
        for k in range(1, 6):
            p.setValue2DX(1 / FS, k * CHIRP)
        p.setPosition(0.5, 2)

    run_worker(job)
    threading.setprofile(None)
    assert seen == [] and not hasattr(p, "Fs")
    assert delivered(tk_win)
    assert p.Z.max() == pytest.approx(20 * np.log10(5) + make(tk_win, x=CHIRP).Z.max())
    assert p.axes.get_xlim() == pytest.approx((-2.4, 2.6)) and tk_errors == []
