"""The line plots under the mouse: zoom, shift and reset buttons, the
crosshair read-out and the pop-out window, all driven by real Tk events."""
import tkinter as tk
from types import SimpleNamespace

import matplotlib.pyplot as plt
import numpy as np
import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import click


def press(plot, name, tk_win):
    click(getattr(plot, name))
    tk_win.update()


@pytest.mark.parametrize("button, start, expected", [
    # vertical column: ▲ zoom in, ▼ zoom out, ▼ curve down, ▲ curve up.
    # Zoom scales about zero: a range beside zero moves towards or away from it.
    ("ax1", (-10, 10), (-8, 8)),
    ("ax2", (-10, 10), (-12.5, 12.5)),
    ("ax1", (10, 20), (8, 16)),
    ("ax2", (10, 20), (12.5, 25)),
    ("ax1", (0, 10), (0, 8)),
    ("ax2", (0, 10), (0, 12.5)),
    ("ax2", (-20, -10), (-25, -12.5)),
    ("ax3", (0, 10), (0.25, 10.25)),
    ("ax4", (0, 10), (-0.25, 9.75)),
    ("ax1", (10, -10), (8, -8)),        # an inverted pair stays inverted
    ("ax2", (20, 10), (25, 12.5)),
    ("ax3", (10, -10), (9.5, -10.5)),
    # horizontal row: ◄ zoom in, ► zoom out, ► curve right, ◄ curve left
    ("ax7", (0, 10), (0, 8)),
    ("ax8", (0, 10), (0, 12.5)),
    ("ax7", (10, 20), (8, 16)),
    ("ax8", (10, 20), (12.5, 25)),
    ("ax7", (-10, 10), (-8, 8)),
    ("ax8", (20, 10), (25, 12.5)),
    ("ax10", (0, 10), (-0.25, 9.75)),
    ("ax9", (0, 10), (0.25, 10.25)),
])
def test_buttons_change_fixed_limits(tk_win, button, start, expected):
    vertical = button in ("ax1", "ax2", "ax3", "ax4")
    limits = dict(ylow=start[0], yhigh=start[1]) if vertical else dict(xlow=start[0], xhigh=start[1])
    p = zu.ZuPlot(tk_win, 0, 0, 700, 210, **limits)
    tk_win.update()
    press(p, button, tk_win)
    stored = (p.x1, p.x2) if vertical else (p.t1, p.t2)
    shown = p.ax.get_ylim() if vertical else p.ax.get_xlim()
    assert stored == pytest.approx(expected) and shown == pytest.approx(expected)
    assert all(type(v) is float for v in stored)  # integer limits become floats
    assert ((p.x10, p.x20) if vertical else (p.t10, p.t20)) == start


def test_shift_keeps_the_span_and_reset_restores_the_constructor_pair(tk_win):
    p = zu.ZuPlot(tk_win, 0, 0, 700, 210, xlow=0, xhigh=8, ylow=-1, yhigh=1)
    tk_win.update()
    for _ in range(10):
        press(p, "ax9", tk_win)
    assert (p.t1, p.t2) == pytest.approx((2, 10))
    p.setYlim(5, 6)
    press(p, "ax5", tk_win)
    press(p, "ax6", tk_win)
    assert (p.t1, p.t2, p.x1, p.x2) == (0, 8, -1, 1)
    assert p.ax.get_xlim() == (0, 8) and p.ax.get_ylim() == (-1, 1)


@pytest.mark.parametrize("cls", ["ZuPlot", "ZuStem"])
def test_buttons_work_on_automatic_axes(tk_win, cls):
    """With the designer's default limits (all 0) the buttons start from the
    range the plot shows; reset stores the automatic pair and keeps the view
    until the next replace fits it."""
    p = getattr(zu, cls)(tk_win, 0, 0, 700, 210)
    tk_win.update()
    t = np.arange(100) * 0.01
    p.setValue2D(t, 0.6 * np.sin(2 * np.pi * t))
    x_shown, t_shown = p.ax.get_ylim(), p.ax.get_xlim()
    press(p, "ax1", tk_win)
    assert (p.x1, p.x2) == pytest.approx(np.array(x_shown) / 1.25)
    assert p.ax.get_ylim() == pytest.approx((p.x1, p.x2))
    press(p, "ax8", tk_win)
    assert (p.t1, p.t2) == pytest.approx(np.array(t_shown) * 1.25)
    p.setValue2D(t, 0.6 * np.sin(2 * np.pi * t))  # a zoom outlives new data
    assert p.ax.get_ylim() == pytest.approx((p.x1, p.x2))

    zoomed = p.ax.get_xlim(), p.ax.get_ylim()
    press(p, "ax5", tk_win)
    press(p, "ax6", tk_win)
    assert (p.t1, p.t2, p.x1, p.x2) == (0, 0, 0, 0)
    assert (p.ax.get_xlim(), p.ax.get_ylim()) == zoomed
    p.setValue2D(t, 0.6 * np.sin(2 * np.pi * t))
    assert p.ax.get_ylim() == pytest.approx(x_shown) and p.ax.get_xlim() == pytest.approx(t_shown)


def test_reset_to_automatic_keeps_the_view_when_the_stored_data_cannot_be_ranged(tk_win):
    p = zu.ZuPlot(tk_win, 0, 0, 700, 210, xlow=0, xhigh=8)
    tk_win.update()
    p.setValue2D_old(np.array([]), np.array([]))  # the older port stores empty data as they are
    shown = p.ax.get_xlim()
    p.t10 = p.t20 = 0
    p.resetDown2(None)
    assert (p.t1, p.t2) == (0, 0) and p.ax.get_xlim() == shown


# The crosshair, dragged with the left button held over the canvas.

def drag(plot, tk_win, x, y_from_bottom):
    canvas = plot.chart.get_tk_widget()
    y = canvas.winfo_height() - y_from_bottom
    canvas.event_generate("<ButtonPress-1>", x=x, y=y)
    canvas.event_generate("<Motion>", x=x, y=y, state=1 << 8)
    canvas.event_generate("<ButtonRelease-1>", x=x, y=y)
    tk_win.update()


def crosshair_lines(plot):
    return [line for line in plot.ax.lines if line is not plot.ccc]


def test_crosshair_reads_the_stored_limits_with_six_decimals(tk_win):
    p = zu.ZuPlot(tk_win, 10, 20, 700, 210, xlow=0, xhigh=10, ylow=-1, yhigh=1)
    tk_win.update()
    drag(p, tk_win, 60, 30)  # bottom left corner of the plotting area
    assert p.txt0.cget("text") == "0.000000 , -1.000000"
    drag(p, tk_win, 700 - 25, 210 - 10)
    assert p.txt0.cget("text") == "10.000000 , 1.000000"
    drag(p, tk_win, 60 + 615 // 2, 30)
    assert p.txt0.cget("text") == f"{307 / 615 * 10:.6f} , -1.000000"
    lines = crosshair_lines(p)
    assert lines == [p.line2[0], p.line3[0]]
    np.testing.assert_allclose(p.line3[0].get_xdata(), [307 / 615 * 10] * 2)
    info = p.txt0.place_info()
    assert (info["x"], info["y"], info["width"], info["height"]) == ("453", "34", "233", "20")

    canvas = p.chart.get_tk_widget()
    canvas.event_generate("<Motion>", x=200, y=100)  # no button held: nothing changes
    tk_win.update()
    assert crosshair_lines(p) == lines

    press(p, "ax5", tk_win)  # any axis button takes the crosshair away
    assert crosshair_lines(p) == [] and p.line2 == 0 and p.txt0.place_info()["width"] == "1"


def test_crosshair_on_automatic_axes_reads_the_shown_range(tk_win):
    p = zu.ZuPlot(tk_win, 0, 0, 700, 210)
    tk_win.update()
    p.setValue2DX(0.001, np.linspace(-2.0, 3.0, 101))
    drag(p, tk_win, 60, 30)
    assert p.txt0.cget("text") == "0.000000 , -2.000000"
    p.setValue2DX(0.001, np.linspace(-2.0, 3.0, 101))  # the replace clears the old crosshair...
    drag(p, tk_win, 700 - 25, 210 - 10)                 # ...and the next one still works
    assert p.txt0.cget("text") == "0.100000 , 3.000000"
    assert len(crosshair_lines(p)) == 2
    assert p.ax.get_xlim() == (0, 0.1)
    p.resize(1, 1)
    assert crosshair_lines(p) == [] and p.line3 == 0


def test_stem_crosshair_does_not_refit_the_axes(tk_win):
    s = zu.ZuStem(tk_win, 0, 0, 700, 210)
    tk_win.update()
    s.setValue2D(np.arange(10.0), np.arange(10.0))
    shown = s.ax.get_xlim(), s.ax.get_ylim()
    for x in (60, 300, 675):
        drag(s, tk_win, x, 100)
    assert (s.ax.get_xlim(), s.ax.get_ylim()) == shown
    assert float(s.txt0.cget("text").split(" , ")[0]) == pytest.approx(shown[0][1])


# The pop-out window: a window of the plot's own Tk interpreter, never pyplot's,
# whose show would start a second interpreter with a main loop of its own.

def double_click(plot, tk_win, x=300):
    """Each double click at its own place, so that Tk does not join two of
    them into a triple click."""
    canvas = plot.chart.get_tk_widget()
    for _ in range(2):
        canvas.event_generate("<ButtonPress-1>", x=x, y=100)
        canvas.event_generate("<ButtonRelease-1>", x=x, y=100)
    tk_win.update()


@pytest.fixture
def no_show(monkeypatch):
    """pyplot's show fails the test, whoever catches its error."""
    calls = []

    def show(*args, **kwargs):
        calls.append(args)
        raise AssertionError("plt.show called")

    monkeypatch.setattr(plt, "show", show)
    yield
    assert calls == []


def record_pop_outs(monkeypatch):
    """The canvases made from now on, in order (the plots' own are made before)."""
    made = []

    class Recorded(zu.FigureCanvasTkAgg):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, **kwargs)
            made.append(self)

    monkeypatch.setattr(zu, "FigureCanvasTkAgg", Recorded)
    return made


def window_of(canvas):
    return canvas.get_tk_widget().winfo_toplevel()


def is_open(canvas):
    return bool(canvas.get_tk_widget().winfo_exists())


def test_pop_out_opens_in_the_plots_own_interpreter(tk_win, monkeypatch, no_show, tk_errors):
    p = zu.ZuPlot(tk_win, 0, 0, 700, 210)
    tk_win.update()
    t = np.arange(5.0)
    p.setValue2D(t, t ** 2)
    opened = record_pop_outs(monkeypatch)

    p.chart.get_tk_widget().event_generate("<ButtonPress-1>", x=100, y=100)  # a single click opens nothing
    tk_win.update()
    assert opened == [] and p.setInner(SimpleNamespace(dblclick=False)) == 0

    double_click(p, tk_win)
    (first,) = opened
    window = window_of(first)
    assert isinstance(window, tk.Toplevel) and window.master is tk_win
    assert window.tk is p.chart.get_tk_widget().tk and window.winfo_ismapped()
    (line,) = first.figure.axes[0].lines
    np.testing.assert_array_equal(line.get_ydata(), t ** 2)
    assert first.figure.axes[0].xaxis.get_gridlines()[0].get_visible()
    assert plt.get_fignums() == []  # never a pyplot figure

    double_click(p, tk_win, 500)  # the earlier pop-out closes
    assert not window.winfo_exists() and is_open(opened[1])

    window_of(opened[1]).destroy()  # closed by its user: the plot goes on
    tk_win.update()
    p.setValue2D(t, -t)
    np.testing.assert_array_equal(p.ccc.get_ydata(), -t)
    double_click(p, tk_win)
    np.testing.assert_array_equal(opened[2].figure.axes[0].lines[0].get_ydata(), -t)
    assert tk_errors == []


def test_stem_pop_outs_accumulate_until_a_line_plot_pops_out(tk_win, monkeypatch, no_show, tk_errors):
    other = plt.figure()  # another display's pyplot figure
    s = zu.ZuStem(tk_win, 0, 0, 700, 210)
    p = zu.ZuPlot(tk_win, 0, 220, 700, 210)
    tk_win.update()
    opened = record_pop_outs(monkeypatch)
    s.setValue2DX(1.0, np.array([1.0, 2.0, 3.0]))
    double_click(s, tk_win)
    double_click(s, tk_win, 500)
    assert [is_open(c) for c in opened] == [True, True]
    (stems,) = opened[1].figure.axes[0].containers
    np.testing.assert_array_equal(stems.markerline.get_ydata(), [1, 2, 3])
    assert plt.get_fignums() == [other.number]

    double_click(p, tk_win)  # no data yet: an empty axes with a grid
    assert [is_open(c) for c in opened] == [False, False, True]
    assert plt.get_fignums() == []  # pyplot's own figures close as well
    assert opened[2].figure.axes[0].xaxis.get_gridlines()[0].get_visible()
    assert tk_errors == []


@pytest.mark.parametrize("cls", ["ZuPlot", "ZuStem"])
def test_a_pop_out_that_cannot_draw_leaves_no_window(tk_win, cls):
    p = getattr(zu, cls)(tk_win, 0, 0, 700, 210)
    tk_win.update()
    p.setValue2D(np.arange(3.0), np.arange(3.0))
    p.t = np.arange(4.0)
    with pytest.raises(ValueError):
        p.setInner(SimpleNamespace(dblclick=True))
    tk_win.update()
    assert [w for w in tk_win.winfo_children() if isinstance(w, tk.Toplevel)] == []
