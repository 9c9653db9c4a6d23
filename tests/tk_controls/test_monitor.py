"""The strip-chart monitor against numpy: each trace scaled into its band."""
import re

import numpy as np
import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import delivered, pump
from tests.refused_cases import MONITOR_REFUSALS, monitor_refusal_changes_nothing
from tests.tk_controls.widgets import placed


@pytest.fixture
def mon(tk_win):
    m = eval("zu.ZuMonitor(win,10,20,700,300,'#113344','#ffffff','#00eeff','Time','Amplitude',0,4)",
             {"zu": zu, "win": tk_win})
    pump(tk_win)
    return m


def traces(m):
    return [line for line in m.ax.get_lines() if line.get_linestyle() not in ("-.",) and line.get_linewidth() != 0.5]


def test_construction(mon):
    grid = [line for line in mon.ax.get_lines() if line.get_linewidth() == 0.5]
    solid = sorted(line.get_ydata()[0] for line in grid if line.get_linestyle() == "-")
    assert len(grid) == 18 and solid == [0, 2.5, 5, 7.5]
    assert [mon.ax0.cget("text"), mon.ax1.cget("text"), mon.ax2.cget("text")] == ["Time", "0", "1"]
    assert mon.canvas.itemcget(mon.canvas.find_all()[0], "text") == "Amplitude"
    assert mon.ccc.shape == (256,) and all(v is None for v in mon.ccc)


def test_trace_scaling_and_span_labels(mon):
    t = np.linspace(0, 2, 101)
    y = np.sin(np.linspace(-1.5, 1.5, 101))
    mon.setValue2D1(t, y)
    line = mon.ccc[0]
    np.testing.assert_allclose(line.get_xdata(), 5 * t)
    np.testing.assert_allclose(line.get_ydata(), (y - y.min()) / np.ptp(y) * 2.5 + 7.5)
    assert mon.ax2.cget("text") == "2"
    mon.setValue2DX3(0.001, np.zeros(1000))
    np.testing.assert_allclose(mon.ccc[2].get_ydata(), 3.75)  # a flat trace on its band's centre line
    assert mon.ax2.cget("text") == "0.999"
    mon.setXWidth(1000)
    assert mon.ax2.cget("text") == "1e+03"
    mon.setValue2DM(3, t, y, "#ff0000", 0, -1, 1)
    np.testing.assert_allclose(mon.ccc[3].get_xdata(), t / 100)
    np.testing.assert_allclose(mon.ccc[3].get_ydata(), (y + 1) * 1.25)


def test_replacing_and_keeping_updates(mon):
    t, y = np.arange(10.0), np.arange(10.0)
    base = len(mon.ax.get_lines())
    for _ in range(10):
        mon.setValue2D1(t, y)
    assert len(mon.ax.get_lines()) == base + 1
    for _ in range(10):
        mon.setValue2DM(0, t, y, cl=1)
    assert len(mon.ax.get_lines()) == base + 11
    mon.clearFig(2)
    assert len(mon.ax.get_lines()) == 14 and mon.wn == 2
    mon.setValue2D1(t, y)
    np.testing.assert_allclose(mon.ccc[0].get_ydata(), y / 9 * 5 + 5)
    assert len(mon.ax.get_lines()) == 15


@pytest.mark.parametrize("call, message", [
    (lambda m: m.setValue2D1([], []),
     "ZuMonitor.setValue2D1: t must hold at least one sample while the span is automatic (T = 0), got []"),
    (lambda m: m.setValue2DM(1, np.arange(3.0), np.array([])),
     "ZuMonitor.setValue2DM: y must hold at least one sample while the range is automatic (ylow = yhigh), got "),
    (lambda m: m.setValue2DX2(0.1, []),
     "ZuMonitor.setValue2DX2: y must hold at least one sample while the span is automatic (T = 0), got []"),
])
def test_empty_samples_under_an_automatic_scale_are_refused_by_name(mon, call, message):
    with pytest.raises(ValueError, match="^" + re.escape(message)):
        call(mon)
    mon.setXWidth(5)
    mon.setValue2D1(np.array([]), np.array([]), ylow=-1, yhigh=1)  # fixed scales: an empty trace draws nothing


def test_nan_samples_are_drawn_as_gaps(mon):
    t, y = np.arange(4.0), np.array([0.0, np.nan, 1.0, 2.0])
    mon.setValue2DM(0, t, y, ylow=0, yhigh=2)
    np.testing.assert_allclose(mon.ccc[0].get_ydata(), [7.5, np.nan, 8.75, 10])
    mon.setValue2D2(t, y)  # an automatic range over a NaN spans nothing: no error, nothing visible
    assert np.isnan(mon.ccc[1].get_ydata()).all()


@pytest.mark.parametrize("call, error", [
    (lambda m, t, y: m.setValue2D1(t, y[:-1]), ValueError),
    (lambda m, t, y: m.setValue2D1([], []), ValueError),
    (lambda m, t, y: m.setValue2D1(t, y[:0], ylow=0, yhigh=0), ValueError),
    (lambda m, t, y: m.setValue2DX1(0.1, []), ValueError),
    (lambda m, t, y: m.setValue2DM(256, t, y), IndexError),
    (lambda m, t, y: m.setValue2D2(t, "text"), Exception),
    (lambda m, t, y: m.setValue2D1(t, y, "no colour"), ValueError),
    (lambda m, t, y: m.clearFig(0), ValueError),
    (lambda m, t, y: m.setXWidth("wide"), TypeError),
])
def test_bad_input_keeps_the_band(mon, call, error):
    t, y = np.arange(10.0), np.arange(10.0)
    mon.setValue2D1(t, y)
    line, lines, span = mon.ccc[0], len(mon.ax.get_lines()), mon.ax2.cget("text")
    with pytest.raises(error):
        call(mon, t, y)
    assert mon.ccc[0] is line and line in mon.ax.get_lines()
    assert len(mon.ax.get_lines()) == lines and mon.ax2.cget("text") == span and mon.wn == 4
    mon.setValue2D1(t, y)
    assert len(mon.ax.get_lines()) == lines


def test_band_counts_outside_1_to_256_refused(tk_win, mon):
    before = len(tk_win.winfo_children())
    for wn in (0, 257, 2**40):
        with pytest.raises(ValueError):
            zu.ZuMonitor(tk_win, 0, 0, 700, 300, wn=wn)
        with pytest.raises(ValueError):
            mon.clearFig(wn)
    assert len(tk_win.winfo_children()) == before and mon.wn == 4


def test_resize_layout(mon, tk_win):
    mon.resize(2, 1)
    pump(tk_win)
    assert placed(mon.chart.get_tk_widget()) == (20, 20, 1400, 300)
    assert placed(mon.ax0) == (40, 302, 1360, 18) and placed(mon.ax1)[:2] == (60, 302)
    assert placed(mon.ax2)[:2] == (1350, 302) and placed(mon.canvas) == (22, 30, 18, 260)
    assert mon.canvas.coords(mon.canvas.find_all()[0]) == [8.0, 150.0]


def test_double_click_opens_a_still_picture(mon, tk_win):
    class Press:
        dblclick = False

    assert mon.setInner(Press()) == 0
    before = set(tk_win.winfo_children())
    Press.dblclick = True
    mon.setInner(Press())
    assert [w.winfo_class() for w in tk_win.winfo_children() if w not in before] == ["Toplevel"]


def test_worker_updates_are_drawn_on_the_gui_thread(mon, tk_win):
    import threading

    t, y = np.arange(10.0), np.arange(10.0)
    worker = threading.Thread(target=lambda: [mon.setValue2D2(t, y + k) for k in range(5)])
    worker.start()
    worker.join()
    assert mon.ccc[1] is None
    assert delivered(tk_win)
    np.testing.assert_allclose(mon.ccc[1].get_ydata(), y / 9 * 2.5 + 5)
    assert len(traces(mon)) == 1


@pytest.mark.parametrize("call, error, message", MONITOR_REFUSALS)
def test_monitor_refusals_name_their_parameter_and_keep_the_band(mon, call, error, message):
    monitor_refusal_changes_nothing(mon, call, error, message)
