"""ZuSemilogX, ZuSemilogY and ZuLoglog: the line plots' frame on logarithmic
axes, read back from the widgets, the axes and the figure; buttons driven by
real Tk events, the crosshair and the pop-out by matplotlib's own events."""
import inspect
import re
import threading
import tkinter as tk
import warnings
from types import SimpleNamespace

import matplotlib as mpl
import numpy as np
import pytest
from matplotlib.backend_bases import MouseButton, MouseEvent

import zuvo.zuvoControlls as zu
from tests.helpers import click, delivered, pump

CLASSES = ["ZuSemilogX", "ZuSemilogY", "ZuLoglog"]
# (horizontal, vertical) scale of each class
SCALES = {"ZuSemilogX": ("log", "linear"), "ZuSemilogY": ("linear", "log"), "ZuLoglog": ("log", "log")}
# The designer's parameter text of codes 60, 61 and 62.
DESIGNER_TEXT = "'','#003355','#000000','#ffffff','#00eeff','#ffff00',1,10000,0,0,0,0"


def make(win, cls, *geometry, **kwargs):
    p = getattr(zu, cls)(win, *(geometry or (0, 0, 400, 300)), **kwargs)
    win.update()
    return p


def counting_draws(p, monkeypatch):
    calls = []
    real = p.chart.draw
    monkeypatch.setattr(p.chart, "draw", lambda: (calls.append(1), real()))
    return calls


def geometry_of(widget):
    return widget.winfo_x(), widget.winfo_y(), widget.winfo_width(), widget.winfo_height()


def margins(p):
    sp = p.fig.subplotpars
    return sp.left, sp.right, sp.top, sp.bottom


@pytest.fixture(autouse=True)
def no_warnings():
    """Nothing on these axes may leave it to matplotlib to warn about limits
    a logarithmic axis cannot show."""
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        yield


# --- the frame -----------------------------------------------------------------

def test_classes_sit_between_the_stem_and_the_knob_with_the_generated_scripts_parameters():
    names = [n for n in vars(zu) if n.startswith("Zu")]
    assert names[names.index("ZuStem"):names.index("ZuKnob") + 1] == ["ZuStem", *CLASSES, "ZuKnob"]
    for cls in CLASSES:
        assert getattr(zu, cls).__bases__ == (object,)
        assert str(inspect.signature(getattr(zu, cls))) == (
            "(win, x0, y0, w, h, title='', cb1='#003355', cb2='#000000', cf1='#ffffff', cf2='#00eeff', "
            "cf3='#ffff00', xlow=0, xhigh=0, ylow=0, yhigh=0, xarray=0, yarray=0, rx=1, ry=1)")
        for port in ("setValue2D", "addValue2D", "setValue2DFast", "setValue2DX", "addValue2DX", "setValue2DXFast"):
            expected = "(self, dx, x)" if "2DX" in port else "(self, t, x)"
            assert str(inspect.signature(getattr(getattr(zu, cls), port))) == expected
        for reset in ("resetDown1", "resetDown2"):
            assert list(inspect.signature(getattr(getattr(zu, cls), reset)).parameters) == ["self", "event1"]


@pytest.mark.parametrize("cls", CLASSES)
def test_designer_text_constructs_positionally(tk_win, cls):
    p = eval(f"zu.{cls}(win,10,20,700,210,{DESIGNER_TEXT})", {"zu": zu, "win": tk_win})
    tk_win.update()
    assert (p.t10, p.t20, p.x10, p.x20, p.t1, p.t2, p.x1, p.x2) == (1, 10000, 0, 0, 1, 10000, 0, 0)
    assert (p.x0, p.y0, p.w, p.h, p.t, p.x, p.curve, p.tt, p.xx, p.line2, p.line3) == (
        10, 20, 700, 210, 0, 0, 0, [], [], 0, 0)
    assert p.ax.get_xlim() == (1, 10000)
    # The semilog plots keep linear axes until their first curve; the log-log
    # plot shows its empty log-log axes at once.
    empty = ("log", "log") if cls == "ZuLoglog" else ("linear", "linear")
    assert (p.ax.get_xscale(), p.ax.get_yscale()) == empty and list(p.ax.lines) == []
    p.setValue2D(np.arange(1.0, 10001.0), np.arange(1.0, 10001.0))
    assert (p.ax.get_xscale(), p.ax.get_yscale()) == SCALES[cls]
    assert p.ax.get_xlim() == (1, 10000) and (p.x1, p.x2) == (0, 0)


@pytest.mark.parametrize("cls", CLASSES)
def test_title_is_shown_nowhere(tk_win, cls):
    p = make(tk_win, cls, title="Spectrum")
    assert p.ax.get_title() == "" and p.fig.texts == [] and p.fig._suptitle is None


# (attribute, x, y, glyph) at (100, 50), 400 x 300: the column reads ▲ ▼ ↺ ▼ ▲
# from the top, the row ◄ ► ↺ ► ◄ from the left.
BUTTONS = [("ax1", 478, 130, "▲"), ("ax2", 478, 150, "▼"), ("ax5", 478, 180, "↺"), ("ax3", 478, 210, "▼"),
           ("ax4", 478, 230, "▲"), ("ax7", 240, 328, "◄"), ("ax8", 270, 328, "►"), ("ax6", 300, 328, "↺"),
           ("ax10", 330, 328, "►"), ("ax9", 360, 328, "◄")]


@pytest.mark.parametrize("cls", CLASSES)
def test_buttons_margins_and_resize(tk_win, cls):
    p = make(tk_win, cls, 100, 50, 400, 300)
    assert geometry_of(p.chart.get_tk_widget()) == (100, 50, 400, 300)
    for name, x, y, glyph in BUTTONS:
        assert geometry_of(getattr(p, name)) == (x, y, 18, 18), name
        assert getattr(p, name).cget("text") == glyph
    assert geometry_of(p.ax0) == (239, 326, 121, 22)  # 300 - 400/6.6, width 400/3.3
    assert margins(p) == pytest.approx((60 / 400, 1 - 25 / 400, 1 - 10 / 300, 28 / 300))
    assert p.txt0.place_info()["width"] == "1" and p.txt0.cget("text") == ""

    p.resize(1.5, 1.5)
    tk_win.update()
    assert geometry_of(p.chart.get_tk_widget()) == (150, 75, 600, 450)
    assert geometry_of(p.ax1)[:2] == (728, 230)
    assert margins(p)[:2] == pytest.approx((0.1, 1 - 25 / 600))
    p.resize(1, 1)
    tk_win.update()
    for name, x, y, _ in BUTTONS:
        assert geometry_of(getattr(p, name))[:2] == (x, y)
    assert margins(p) == pytest.approx((60 / 400, 1 - 25 / 400, 1 - 10 / 300, 28 / 300))
    assert (p.x0, p.y0, p.w, p.h) == (100, 50, 400, 300)


def test_resize_truncates_from_the_stored_height(tk_win):
    p = make(tk_win, "ZuSemilogY", 100, 50, 400, 301)
    p.resize(0.5, 0.5)
    tk_win.update()
    assert geometry_of(p.chart.get_tk_widget()) == (50, 25, 200, 150)
    assert margins(p)[2:] == pytest.approx((1 - 10 / 150, 28 / 150))


def test_loglog_layout_and_its_resize(tk_win):
    p = make(tk_win, "ZuLoglog", 10, 20, 700, 210)
    assert (p.t, p.x, p.t1, p.t2, p.x1, p.x2) == (0, 0, 0, 0, 0, 0)
    assert margins(p) == pytest.approx((60 / 700, 1 - 25 / 700, 1 - 10 / 210, 28 / 210))
    for _ in range(2):  # the ratios apply to the stored geometry, never accumulate
        p.resize(2, 1)
        tk_win.update()
        assert geometry_of(p.chart.get_tk_widget()) == (20, 20, 1400, 210)
        assert geometry_of(p.ax1)[:2] == (1398, 55) and geometry_of(p.ax7)[:2] == (660, 208)
        assert geometry_of(p.ax0) == (round(720 - 1400 / 6.6), 206, round(1400 / 3.3), 22)
        assert margins(p) == pytest.approx((60 / 1400, 1 - 25 / 1400, 1 - 10 / 210, 28 / 210))
    assert (p.x0, p.y0, p.w, p.h) == (10, 20, 700, 210)


def test_the_rescaler_reaches_the_controls_after_the_plots_down_to_a_tenth(tk_win):
    plots = [make(tk_win, cls, 0, 310 * k, 400, 300) for k, cls in enumerate(CLASSES)]
    plots[0].setInner1(MouseEvent("motion_notify_event", plots[0].chart, 200, 100, button=MouseButton.LEFT))
    label = zu.ZuLabel(tk_win, 500, 10, 100, 30)
    rs = zu.ZuResize(1000, 1000)
    for ctrl in (*plots, label):
        rs.addZuWidget(ctrl)
    rs.resize(100, 100)
    tk_win.update()
    assert label.ax.place_info()["x"] == "50"
    for p in plots:
        assert geometry_of(p.chart.get_tk_widget())[2:] == (40, 30)
        left, right, top, bottom = margins(p)
        assert left < right and bottom < top
    assert plots[0].line2 == 0
    rs.resize(1000, 1000)
    tk_win.update()
    assert margins(plots[2]) == pytest.approx((60 / 400, 1 - 25 / 400, 1 - 10 / 300, 28 / 300))


@pytest.mark.parametrize("w, h", [(85, 38), (1, 1), (0, 0), (-40, 300), (float("nan"), 300), (1e308, 39)])
def test_set_border_keeps_valid_fractions_at_any_size(tk_win, w, h):
    p = make(tk_win, "ZuLoglog")
    p.setBorder(w, h)
    left, right, top, bottom = margins(p)
    assert 0 <= left < right <= 1 and 0 <= bottom < top <= 1
    with pytest.raises(TypeError, match=r"^ZuLoglog\.setBorder: w must be a real number, got '400'$"):
        p.setBorder("400", 300)


# --- the axis buttons, pressed with the mouse -------------------------------------

VERTICAL = {"ax1": "upDown11", "ax2": "downDown11", "ax3": "downDown12", "ax4": "upDown12"}
HORIZONTAL = {"ax7": "leftDown21", "ax8": "rightDown21", "ax9": "leftDown22", "ax10": "rightDown22"}
# From the stored limits 2 and 10, on either axis and either scale.
FROM_2_10 = {"ax1": (1.6, 8.0), "ax2": (2.5, 12.5), "ax3": (2.2, 10.2), "ax4": (1.8, 9.8),
             "ax7": (1.6, 8.0), "ax8": (2.5, 12.5), "ax9": (2.2, 10.2), "ax10": (1.8, 9.8)}


@pytest.mark.parametrize("cls", CLASSES)
def test_buttons_step_from_two_and_ten(tk_win, cls):
    p = make(tk_win, cls, xlow=2, xhigh=10, ylow=2, yhigh=10)
    p.setValue2D(np.arange(1.0, 20.0), np.arange(1.0, 20.0))
    for button, expected in FROM_2_10.items():
        p.setXlim(2, 10)
        p.setYlim(2, 10)
        click(getattr(p, button))
        vertical = button in VERTICAL
        stored = (p.x1, p.x2) if vertical else (p.t1, p.t2)
        shown = p.ax.get_ylim() if vertical else p.ax.get_xlim()
        assert stored == pytest.approx(expected) and shown == pytest.approx(stored), button
        assert ((p.t1, p.t2) if vertical else (p.x1, p.x2)) == (2, 10)
    p.setValue2D(np.arange(1.0, 20.0), np.arange(1.0, 20.0))  # a step outlives new data
    assert p.ax.get_xlim() == pytest.approx((1.8, 9.8))
    click(p.ax6)
    click(p.ax5)
    assert (p.t1, p.t2, p.x1, p.x2) == (2, 10, 2, 10) and p.ax.get_xlim() == (2, 10)


@pytest.mark.parametrize("cls, button, start, expected", [
    ("ZuLoglog", "ax1", (1, 100), (0.8, 80)),
    ("ZuLoglog", "ax2", (1, 100), (1.25, 125)),
    ("ZuLoglog", "ax9", (10, 410), (20, 420)),
    # A shift that would take a logarithmic axis's lower limit to 0 is not applied ...
    ("ZuLoglog", "ax10", (10, 410), (10, 410)),
    ("ZuSemilogY", "ax4", (1, 41), (1, 41)),
    # ... but on a linear axis it is.
    ("ZuSemilogY", "ax10", (10, 410), (0, 400)),
    ("ZuSemilogX", "ax4", (1, 41), (0, 40)),
    # A reversed pair shifts with the sign of its span.
    ("ZuSemilogX", "ax10", (410, 10), (420, 20)),
])
def test_buttons_on_logarithmic_and_linear_axes(tk_win, cls, button, start, expected):
    vertical = button in VERTICAL
    p = make(tk_win, cls, **(dict(ylow=start[0], yhigh=start[1]) if vertical else dict(xlow=start[0], xhigh=start[1])))
    p.setValue2D(np.arange(1.0, 50.0), np.arange(1.0, 50.0))
    p.setInner1(MouseEvent("motion_notify_event", p.chart, 200, 100, button=MouseButton.LEFT))
    click(getattr(p, button))
    assert ((p.x1, p.x2) if vertical else (p.t1, p.t2)) == pytest.approx(expected)
    assert (p.ax.get_ylim() if vertical else p.ax.get_xlim()) == pytest.approx(expected)
    assert p.line2 == 0 and p.txt0.place_info()["width"] == "1"  # the crosshair goes either way


def test_buttons_start_from_the_shown_range_of_an_automatic_logarithmic_axis(tk_win):
    # The designer's default vertical pair 0, 0 leaves the axis automatic.
    p = eval(f"zu.ZuLoglog(win,0,0,400,300,{DESIGNER_TEXT})", {"zu": zu, "win": tk_win})
    tk_win.update()
    p.setValue2D(np.arange(1.0, 101.0), np.arange(1.0, 101.0) ** 2)
    shown = p.ax.get_ylim()
    click(p.ax1)
    assert (p.x1, p.x2) == pytest.approx(np.array(shown) / 1.25) and p.ax.get_ylim() == pytest.approx((p.x1, p.x2))
    zoomed = p.ax.get_ylim()
    click(p.ax5)  # reset to the equal constructor pair: the view waits for the next replace
    assert (p.x1, p.x2) == (0, 0) and p.ax.get_ylim() == zoomed and p.line2 == 0
    p.setValue2D(np.arange(1.0, 101.0), np.arange(1.0, 101.0) ** 2)
    assert p.ax.get_ylim() == pytest.approx(shown)


def test_reset_restores_the_constructor_pair_even_one_a_logarithmic_axis_cannot_show(tk_win):
    p = make(tk_win, "ZuSemilogX", xlow=0, xhigh=100, ylow=-1, yhigh=1)
    t = np.arange(1.0, 1001.0)
    p.setValue2D(t, np.sin(t))
    assert (p.t1, p.t2) == (1e-11, 100)  # replaced by the limit setter
    p.setXlim(5, 50)
    p.setYlim(-5, 5)
    click(p.ax6)
    click(p.ax5)
    assert (p.t1, p.t2, p.x1, p.x2) == (0, 100, -1, 1)
    assert p.ax.get_ylim() == (-1, 1)
    lo, hi = p.ax.get_xlim()
    assert 0 < lo < 1 and hi > 1000  # the pair it cannot show leaves the axis automatic
    # The stored pair cannot be read logarithmically; the crosshair reads the shown range.
    p.setInner1(MouseEvent("motion_notify_event", p.chart, 60, 30, button=MouseButton.LEFT))
    assert float(p.txt0.cget("text").split(" , ")[0]) == pytest.approx(lo, rel=1e-5)


# --- limits ----------------------------------------------------------------------------

@pytest.mark.parametrize("cls", CLASSES)
@pytest.mark.parametrize("pair, log_stored", [
    ((-1, 10), (1e-11, 10)),
    ((-3, 0), (1e-11, 2e-11)),
    ((0, 100), (1e-11, 100)),
    ((100, 10), (100, 10)),  # never sorted
])
def test_set_xlim_replaces_non_positive_limits_on_a_logarithmic_axis_only(tk_win, monkeypatch, cls, pair, log_stored):
    p = make(tk_win, cls)
    p.setValue2D(np.arange(1.0, 20.0), np.arange(1.0, 20.0))
    draws = counting_draws(p, monkeypatch)
    p.setXlim(*pair)
    expected = log_stored if SCALES[cls][0] == "log" else pair
    assert (p.t1, p.t2) == expected and p.ax.get_xlim() == pytest.approx(expected) and len(draws) == 1
    p.setXlim(5, 5)  # an equal pair changes nothing
    assert (p.t1, p.t2) == expected and len(draws) == 1


@pytest.mark.parametrize("cls", CLASSES)
def test_set_ylim_keeps_what_it_is_given(tk_win, cls):
    p = make(tk_win, cls)
    p.setValue2D(np.arange(1.0, 20.0), np.arange(1.0, 20.0))
    p.setYlim(-1, 10)
    assert (p.x1, p.x2) == (-1, 10)
    if SCALES[cls][1] == "log":  # an axis that cannot show the pair keeps to the data
        lo, hi = p.ax.get_ylim()
        assert 0 < lo < 1 and hi > 19
    else:
        assert p.ax.get_ylim() == (-1, 10)
    p.setYlim(3, 3)
    assert (p.x1, p.x2) == (-1, 10)


# --- data ports --------------------------------------------------------------------------

@pytest.mark.parametrize("cls", CLASSES)
def test_replace_renders_once_and_shows_the_stored_limits(tk_win, monkeypatch, cls):
    p = make(tk_win, cls, xlow=0, xhigh=100, ylow=1, yhigh=50)
    draws = counting_draws(p, monkeypatch)
    x = np.array([1.0, 3.0, 2.0, 5.0, 4.0])
    p.setValue2DX(0.5, x)
    (line,) = p.ax.lines
    np.testing.assert_array_equal(line.get_xdata(), [0, 0.5, 1, 1.5, 2])
    np.testing.assert_array_equal(line.get_ydata(), x)
    assert mpl.colors.to_hex(line.get_color()) == "#ffff00" and p.x is x and len(draws) == 1
    assert (p.ax.get_xscale(), p.ax.get_yscale()) == SCALES[cls]
    assert p.ax.get_xlim() == pytest.approx((1e-11 if SCALES[cls][0] == "log" else 0, 100))
    assert p.ax.get_ylim() == (1, 50)
    assert p.ax.xaxis.get_gridlines()[0].get_linestyle() == "-."


@pytest.mark.parametrize("cls", CLASSES)
def test_curves_overlays_and_the_fast_port(tk_win, monkeypatch, cls):
    p = make(tk_win, cls)
    t = np.arange(1.0, 6.0)
    p.setValue2D(t, t)
    main = p.ax.lines[0]
    p.addValue2D(t, 2 * t)
    p.addValue2DX(1.0, 3 * t)
    assert len(p.ax.lines) == 3 and len(p.tt) == len(p.xx) == 2
    np.testing.assert_array_equal(p.tt[1], np.arange(5.0))
    p.setValue2D(t, t)
    assert len(p.ax.lines) == 1 and (p.tt, p.xx) == ([], [])

    main = p.ax.lines[0]
    draws = counting_draws(p, monkeypatch)
    p.setValue2DFast(t, 4 * t)
    first = p.curve[0]
    p.setValue2DFast(t, 0)  # the placeholder stores and draws nothing
    assert p.curve[0] is first and p.x == 0 and len(draws) == 1
    p.setValue2DXFast(1.0, 5 * t)
    assert list(p.ax.lines) == [main, p.curve[0]] and first.axes is None and len(draws) == 2
    np.testing.assert_array_equal(p.curve[0].get_xdata(), np.arange(5.0))
    assert (p.ax.get_xscale(), p.ax.get_yscale()) == SCALES[cls]
    p.setValue2D(t, t)  # clears the fast line; the next fast call has nothing to remove
    p.setValue2DFast(t, 6 * t)
    assert len(p.ax.lines) == 2 and (p.tt, p.xx) == ([], [])


def test_placeholders_store_without_drawing_a_semilog_curve(tk_win, monkeypatch):
    p = make(tk_win, "ZuSemilogY")
    p.setValue2D(np.arange(1.0, 4.0), np.arange(1.0, 4.0))
    line = p.ax.lines[0]
    draws = counting_draws(p, monkeypatch)
    t = np.arange(3.0)
    p.setValue2D(t, 5)
    assert p.t is t and p.x == 5 and list(p.ax.lines) == [line] and draws == []
    with pytest.raises(TypeError, match=r"^ZuSemilogY\.setValue2DX: x must be an array of values, got 0$"):
        p.setValue2DX(0.1, 0)
    q = make(tk_win, "ZuLoglog", xlow=1, xhigh=100)
    q.setValue2D(np.arange(1.0, 4.0), np.arange(1.0, 4.0))
    q.setValue2D(0, 0)  # the log-log plot shows its empty axes again
    assert list(q.ax.lines) == [] and (q.ax.get_xscale(), q.ax.get_yscale()) == ("log", "log")
    assert q.ax.get_xlim() == (1, 100)


def test_addvalue_makes_a_new_semilog_axis_logarithmic(tk_win):
    p = make(tk_win, "ZuSemilogY")
    p.addValue2D(np.arange(1.0, 4.0), np.arange(1.0, 4.0))
    assert (p.ax.get_xscale(), p.ax.get_yscale()) == ("linear", "log") and len(p.tt) == 1


def test_a_failed_fast_drawing_leaves_the_line_as_it_was_for_the_next_call(tk_win, monkeypatch):
    p = make(tk_win, "ZuSemilogX")
    t = np.arange(1.0, 6.0)
    p.setValue2DFast(t, t)
    first = p.curve[0]

    def fails(*args, **kwargs):
        raise RuntimeError("no drawing")

    monkeypatch.setattr(p.ax, "semilogx", fails)
    with pytest.raises(RuntimeError):
        p.setValue2DFast(t, 2 * t)
    assert p.curve == [first] and first.axes is p.ax and p.ax.lines[:] == [first]
    np.testing.assert_array_equal(first.get_ydata(), t)
    monkeypatch.undo()
    p.setValue2DFast(t, 3 * t)
    p.setValue2DFast(t, 4 * t)
    (line,) = p.ax.lines
    np.testing.assert_array_equal(line.get_ydata(), 4 * t)


def picture(p):
    return (list(p.ax.lines), p.ax.get_xlim(), p.ax.get_ylim(), (p.t1, p.t2, p.x1, p.x2), id(p.t), id(p.x),
            p.curve, len(p.tt))


T3 = np.arange(1.0, 4.0)


REFUSED = [
    ("setValue2D", (np.arange(1.0, 5.0), T3), ValueError, "setValue2D: t and x must be of equal length, got 4 and 3"),
    ("addValue2D", ([1, 2], T3), ValueError, "addValue2D: t and x must be of equal length, got 2 and 3"),
    ("setValue2DFast", (T3, [1.0]), ValueError, "setValue2DFast: t and x must be of equal length, got 3 and 1"),
    ("setValue2D", (np.array([]), np.array([])), ValueError,
     "setValue2D: x must hold at least one sample, got array([], dtype=float64)"),
    ("setValue2DXFast", (0.1, []), ValueError, "setValue2DXFast: x must hold at least one sample, got []"),
    ("addValue2DX", (0.1, np.ones((2, 2, 2))), ValueError, "addValue2DX: x must have one or two dimensions"),
    ("setValue2D", (T3, "abc"), TypeError, "setValue2D: x must be an array of values, not a text"),
    ("setValue2DX", ("0.1", T3), TypeError, "setValue2DX: dx must be a real number, got '0.1'"),
    ("setXlim", ("1", 10), TypeError, "setXlim: tt1 must be a number, not a text, got '1'"),
    ("setXlim", (None, 10), TypeError, "setXlim: tt1 must be a real number, got None"),
    ("setYlim", (1, np.nan), ValueError, "setYlim: xx2 must be finite, got nan"),
    # Texts among numbers would be taken for categories, and refused by then.
    ("setValue2DXFast", (0.1, np.array([1.0, "a", 2.0], dtype=object)), TypeError,
     "setValue2DXFast: x must be an array of values, not of texts"),
    ("setValue2D", (T3, np.array([1.0, [1, 2], 2.0], dtype=object)), TypeError,
     "setValue2D: x must be an array of numbers"),
]


@pytest.mark.parametrize("cls", CLASSES)
def test_bad_input_is_refused_before_anything_changes(tk_win, cls):
    p = make(tk_win, cls, xlow=1, xhigh=50)
    p.setValue2D(np.arange(1.0, 5.0), np.arange(1.0, 5.0))
    p.setValue2DFast(np.arange(1.0, 5.0), np.arange(2.0, 6.0))
    p.addValue2D(np.arange(1.0, 5.0), np.arange(3.0, 7.0))
    before = picture(p)
    for port, args, error, message in REFUSED:
        with pytest.raises(error, match=re.escape(f"{cls}.{message}")):
            getattr(p, port)(*args)
        assert picture(p) == before, port


def test_a_stored_limit_that_is_no_number_refuses_the_replace(tk_win):
    p = make(tk_win, "ZuSemilogY")
    p.setValue2D(T3, T3)
    p.t1 = "left"  # written by a script, past the setter
    with pytest.raises(TypeError, match=r"^ZuSemilogY\.setValue2D: t1 must be a real number, got 'left'$"):
        p.setValue2D(T3, 2 * T3)
    assert len(p.ax.lines) == 1 and p.ax.lines[0].get_ydata()[0] == 1


@pytest.mark.parametrize("kwargs, message", [
    (dict(xlow="1"), "xlow must be a number, not a text, got '1'"),
    (dict(yhigh=np.inf), "yhigh must be finite, got inf"),
    (dict(xlow=2 ** 64), "xlow must be an int within 64 bits or a float, got 18446744073709551616"),
    # Tick decades past the largest float, which matplotlib meets only when it draws.
    (dict(xlow=1e308), "xlow and xhigh must be a range the logarithmic axis can label, got 1e+308 and 0"),
    (dict(ylow=1e-300, yhigh=1e308), "ylow and yhigh must be a range the logarithmic axis can label, got 1e-300 and 1e+308"),
    (dict(xarray=T3, yarray=T3[:2]), "t and x must be of equal length, got 3 and 2"),
])
def test_constructor_limits_that_are_no_numbers_are_refused_before_anything_is_made(tk_win, tk_errors, kwargs, message):
    before = len(tk_win.winfo_children())
    with pytest.raises((TypeError, ValueError), match=re.escape("ZuLoglog.__init__: " + message) + "$"):
        zu.ZuLoglog(tk_win, 0, 0, 400, 300, **kwargs)
    tk_win.update()
    assert len(tk_win.winfo_children()) == before and tk_errors == []
    zu.ZuLoglog(tk_win, 0, 0, 400, 300, xlow=1e300, xhigh=1e305)  # near the top, and still labelled
    tk_win.update()
    assert tk_errors == []


@pytest.mark.parametrize("cls, kwargs, refused", [
    ("ZuLoglog", dict(ylow=-3, yhigh=3), "ylow and yhigh"),
    ("ZuLoglog", dict(ylow=5, yhigh=0), "ylow and yhigh"),
    ("ZuSemilogY", dict(ylow=0, yhigh=3), "ylow and yhigh"),
    # The horizontal limit setter replaces a limit of 0 or below, so the
    # constructor's pair takes the same replacement; an equal pair is automatic.
    ("ZuLoglog", dict(xlow=-3, xhigh=3), None),
    ("ZuLoglog", dict(ylow=-3, yhigh=-3), None),
    ("ZuSemilogX", dict(ylow=-3, yhigh=3), None),
])
def test_constructor_limits_a_logarithmic_axis_cannot_show_are_refused_before_anything_is_made(
        tk_win, tk_errors, cls, kwargs, refused):
    before = len(tk_win.winfo_children())
    if refused:
        got = ", ".join(str(v) for v in kwargs.values())
        with pytest.raises(ValueError, match=re.escape(
                f"{cls}.__init__: {refused} must both be above 0 on the logarithmic axis, or equal for an automatic "
                f"range, got {got.replace(', ', ' and ')}") + "$"):
            getattr(zu, cls)(tk_win, 10, 10, 700, 210, **kwargs)
        assert len(tk_win.winfo_children()) == before
    else:
        p = getattr(zu, cls)(tk_win, 10, 10, 700, 210, **kwargs)
        p.setValue2D(T3, T3)
    tk_win.update()
    assert tk_errors == []


@pytest.mark.parametrize("cls, first_curve", [("ZuLoglog", True), ("ZuSemilogY", True), ("ZuSemilogY", False)])
def test_a_limit_pair_the_axes_cannot_draw_is_not_stored(tk_win, tk_errors, cls, first_curve):
    # A semilog plot's axes are linear until its first curve, which the
    # pair would break: it is judged on the scale the curve brings.
    p = make(tk_win, cls)
    if first_curve:
        p.setValue2D(T3, T3)
    shown = p.ax.get_ylim()
    with pytest.raises(OverflowError, match=re.escape(  # matplotlib's ticks of 308 decades would overflow
            f"{cls}.setYlim: xx1 and xx2 must be a range the axis can label, got 1e+300 and 1e+308") + "$"):
        p.setYlim(1e300, 1e308)
    assert (p.x1, p.x2) == (0, 0) and p.ax.get_ylim() == shown
    p.setValue2D(T3, 2 * T3)  # the next good update is shown
    pump(tk_win)
    assert p.ax.get_yscale() == "log" and p.ax.get_ylim()[1] > shown[1] and tk_errors == []


def test_a_workers_limit_check_writes_nothing_to_the_axes(tk_win, tk_errors, monkeypatch):
    # Laying the axes out (apply_aspect) writes them; only the GUI thread may.
    p = make(tk_win, "ZuLoglog")
    p.setValue2D(T3, T3)
    gui, writers = threading.get_ident(), []
    real = p.ax.apply_aspect
    monkeypatch.setattr(p.ax, "apply_aspect", lambda *a: (writers.append(threading.get_ident()), real(*a)))
    refused = []
    worker = threading.Thread(target=lambda: refused.extend(
        [pytest.raises(OverflowError, p.setYlim, 1e300, 1e308), p.setYlim(1e290, 1e300)]))
    worker.start()
    worker.join(30)
    assert len(refused) == 2 and set(writers) <= {gui}
    assert delivered(tk_win)
    assert (p.x1, p.x2) == (1e290, 1e300) and tk_errors == []


# --- the crosshair and the pop-out, through matplotlib's events -----------------------

def move(p, x, y, button=MouseButton.LEFT):
    p.chart.callbacks.process("motion_notify_event", MouseEvent("motion_notify_event", p.chart, x, y, button=button))


def read(p):
    return p.txt0.cget("text")


@pytest.mark.parametrize("cls, limits, x, y, shown", [
    ("ZuSemilogX", (1, 100, 0, 1), 217.5, 160, "10.000000 , 0.500000"),
    ("ZuSemilogX", (1, 100, 0, 1), 60, 30, "1.000000 , 0.000000"),
    ("ZuSemilogX", (1, 100, 0, 1), 375, 290, "100.000000 , 1.000000"),
    ("ZuSemilogX", (1, 100, 0, 1), 28.5, 30, f"{10 ** -0.2:.6f} , 0.000000"),  # in the margin: below the range
    ("ZuSemilogY", (0, 1, 1, 100), 217.5, 160, "0.500000 , 10.000000"),
    ("ZuSemilogY", (0, 1, 1, 100), 60, 300, f"0.000000 , {10 ** (2 * 270 / 260):.6f}"),
    ("ZuLoglog", (1, 100, 1, 100), 217.5, 160, "10.000000 , 10.000000"),
    ("ZuLoglog", (100, 1, 1, 10000), 60, 160, "100.000000 , 100.000000"),  # a reversed pair reads reversed
])
def test_crosshair_reads_the_pointer_on_the_axis_scales(tk_win, cls, limits, x, y, shown):
    p = make(tk_win, cls, 5, 40, 400, 300)
    p.setXlim(*limits[:2])
    p.setYlim(*limits[2:])
    if x == int(x):
        move(p, x, y)
    else:  # matplotlib's events carry whole pixels; a script's may not
        p.setInner1(SimpleNamespace(x=x, y=y, button=MouseButton.LEFT))
    assert read(p) == shown
    assert p.line2[0] in p.ax.lines and p.line3[0] in p.ax.lines
    assert p.line3[0].get_xdata()[0] == pytest.approx(float(shown.split(" , ")[0]))
    info = p.txt0.place_info()  # 5 + 800/3 - 24, 40 + 14, 400/3
    assert (info["x"], info["y"], info["width"], info["height"]) == ("248", "54", "133", "20")
    assert (p.ax.get_xscale(), p.ax.get_yscale()) == SCALES[cls]


@pytest.mark.parametrize("cls", CLASSES)
def test_crosshair_without_fixed_limits_reads_the_shown_range(tk_win, cls):
    # The designer's vertical pair 0, 0 (automatic): no math domain error,
    # the view's own limits; also before any data.
    p = eval(f"zu.{cls}(win,0,0,400,300,{DESIGNER_TEXT})", {"zu": zu, "win": tk_win})
    tk_win.update()
    for data in (False, True):
        if data:
            p.setValue2D(np.arange(1.0, 101.0), np.arange(1.0, 101.0))
        move(p, 60, 290)
        left, top = read(p).split(" , ")
        assert left == "1.000000" and float(top) == pytest.approx(p.ax.get_ylim()[1], rel=1e-5)
        assert (p.ax.get_xscale(), p.ax.get_yscale()) == SCALES[cls]
    lines = list(p.ax.lines)
    move(p, 100, 100, button=MouseButton.RIGHT)  # another button changes nothing
    move(p, 100, 100, button=None)
    assert list(p.ax.lines) == lines


def test_crosshair_does_not_refit_the_axes_or_survive_a_button(tk_win):
    p = make(tk_win, "ZuLoglog")
    p.setValue2D(np.arange(1.0, 11.0), np.arange(1.0, 11.0))
    shown = p.ax.get_xlim(), p.ax.get_ylim()
    for x in (60, 200, 375):
        move(p, x, 100)
    assert (p.ax.get_xlim(), p.ax.get_ylim()) == shown and len(p.ax.lines) == 3
    click(p.ax6)
    assert len(p.ax.lines) == 1 and p.line2 == 0 and p.txt0.place_info()["width"] == "1"


def double_click(p, x=200, y=150):
    p.chart.callbacks.process("button_press_event",
                              MouseEvent("button_press_event", p.chart, x, y, button=MouseButton.LEFT, dblclick=True))


def pop_outs(win):
    return [w for w in win.winfo_children() if isinstance(w, tk.Toplevel)]


@pytest.mark.parametrize("cls", CLASSES)
def test_each_double_click_opens_one_more_window(tk_win, monkeypatch, cls):
    import matplotlib.pyplot as plt

    monkeypatch.setattr(plt, "show", lambda *a, **k: pytest.fail("plt.show called"))
    p = make(tk_win, cls)
    t = np.arange(1.0, 6.0)
    p.setValue2D(t, t ** 2)
    p.chart.callbacks.process("button_press_event",
                              MouseEvent("button_press_event", p.chart, 200, 150, button=MouseButton.LEFT))
    assert pop_outs(tk_win) == []
    double_click(p)
    double_click(p, 210)
    windows = pop_outs(tk_win)
    assert len(windows) == 2 and all(w.winfo_exists() for w in windows)
    assert plt.get_fignums() == [] and all(w.master is tk_win for w in windows)
    for w in windows:
        w.destroy()


def test_pop_out_draws_the_stored_curve_on_the_class_scales(tk_win, monkeypatch):
    made = []

    class Recorded(zu.FigureCanvasTkAgg):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, **kwargs)
            made.append(self)

    p = make(tk_win, "ZuSemilogY")
    monkeypatch.setattr(zu, "FigureCanvasTkAgg", Recorded)
    t = np.arange(1.0, 6.0)
    p.setValue2D(t, t ** 2)
    p.addValue2D(t, t)  # overlays stay out of the pop-out
    double_click(p)
    (canvas,) = made
    (ax,) = canvas.figure.axes
    (line,) = ax.lines
    np.testing.assert_array_equal(line.get_ydata(), t ** 2)
    assert (ax.get_xscale(), ax.get_yscale()) == ("linear", "log")
    assert canvas.get_tk_widget().winfo_toplevel().master is tk_win
    canvas.get_tk_widget().winfo_toplevel().destroy()


# --- the hand-off ------------------------------------------------------------------------

@pytest.mark.parametrize("cls", CLASSES)
def test_ports_called_from_a_worker_run_on_the_tk_thread(tk_win, tk_errors, cls):
    p = make(tk_win, cls)
    drawn = []
    p.chart.draw = lambda: drawn.append(threading.get_ident())
    t = np.arange(1.0, 5.0)

    def job():
        for k in range(1, 20):
            p.setValue2D(t, t * k)
            p.addValue2DX(1.0, t + k)
        p.setValue2DFast(t, t)
        p.setXlim(1, 10)

    worker = threading.Thread(target=job)
    worker.start()
    worker.join(30)
    assert drawn == [] and p.x == 0  # nothing shown before the Tk thread looks
    assert delivered(tk_win)
    assert set(drawn) == {threading.get_ident()}
    # The newest replace, every overlay queued after it, the fast curve, the limits.
    assert p.ax.lines[0].get_ydata()[0] == 19 and [x[0] for x in p.xx] == [20]
    assert p.curve[0].get_ydata()[0] == 1 and (p.t1, p.t2) == (1, 10) and tk_errors == []
