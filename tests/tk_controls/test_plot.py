"""ZuPlot and ZuStem: the frame (geometry, buttons, margins, resize) and the
data ports, read back from the matplotlib axes they draw into."""
import inspect
import re
import threading
from fractions import Fraction

import matplotlib as mpl
import numpy as np
import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import delivered

# The designer's default parameter text for both plots, as generated
# scripts write it after the window and the geometry.
DEFAULT_TEXT = "'','#003355','#000000','#ffffff','#00eeff','#ffff00',0,0,0,0,0,0"


def build(win, cls="ZuPlot", geometry="0,0,700,210", text=DEFAULT_TEXT):
    return eval(f"zu.{cls}(win,{geometry},{text})", {"zu": zu, "win": win})


@pytest.fixture
def plot(tk_win):
    p = build(tk_win)
    tk_win.update()
    return p


@pytest.fixture
def draws(plot, monkeypatch):
    """Counts renderings of the plot's canvas."""
    calls = []
    real = plot.chart.draw
    monkeypatch.setattr(plot.chart, "draw", lambda: (calls.append(1), real()))
    return calls


def curve(plot):
    (line,) = plot.ax.lines
    return line.get_xdata(), line.get_ydata()


@pytest.mark.parametrize("cls", ["ZuPlot", "ZuStem"])
def test_default_text_builds_an_empty_automatic_plot(tk_win, cls):
    p = build(tk_win, cls)
    tk_win.update()
    assert (p.t10, p.t20, p.x10, p.x20, p.t1, p.t2, p.x1, p.x2) == (0,) * 8
    assert (p.x0, p.y0, p.w, p.h) == (0, 0, 700, 210)
    assert (p.t, p.x, p.tt, p.xx, p.ccc, p.line2, p.line3) == (0, 0, [], [], None, 0, 0)
    assert (p.xscale, p.yscale) == (0, 0)
    assert hasattr(p, "add") == (cls == "ZuPlot")
    assert p.plt is zu.plt and len(p.ax.lines) == 0 and len(p.ax.collections) == 0
    widget = p.chart.get_tk_widget()
    assert (widget.winfo_x(), widget.winfo_y(), widget.winfo_width(), widget.winfo_height()) == (0, 0, 700, 210)
    sp = p.fig.subplotpars
    assert (sp.left, sp.right, sp.top, sp.bottom) == pytest.approx((60 / 700, 675 / 700, 200 / 210, 28 / 210))
    assert mpl.colors.to_hex(p.fig.patch.get_facecolor()) == "#003355"
    assert mpl.colors.to_hex(p.ax.get_facecolor()) == "#000000"
    assert p.txt0.place_info()["width"] == "1"


def test_signatures_keep_the_generated_scripts_order():
    common = "(win, x0, y0, w, h, title='', cb1='#003355', cb2='#000000', cf1='#ffffff', cf2='#00eeff', " \
             "cf3='#ffff00', xlow=0, xhigh=0, ylow=0, yhigh=0, xarray=0, yarray=0, {}, rx=1, ry=1)"
    assert str(inspect.signature(zu.ZuPlot)) == common.format("xtype=0, ytype=0")
    assert str(inspect.signature(zu.ZuStem)) == common.format("xscale=0, yscale=0")
    assert str(inspect.signature(zu.ZuPlot.setValue2DX)) == "(self, dx, x, c=None, lw=None)"
    assert str(inspect.signature(zu.ZuStem.setValue2DX)) == "(self, dx, x)"


# (attribute, x, y) on screen for ZuPlot(win, 0, 0, 700, 210): the column
# reads ▲ ▼ ↺ ▼ ▲ from the top, the row ◄ ► ↺ ► ◄ from the left.
BUTTONS = [("ax1", 678, 35, "▲"), ("ax2", 678, 55, "▼"), ("ax5", 678, 85, "↺"), ("ax3", 678, 115, "▼"),
           ("ax4", 678, 135, "▲"), ("ax7", 290, 188, "◄"), ("ax8", 320, 188, "►"), ("ax6", 350, 188, "↺"),
           ("ax10", 380, 188, "►"), ("ax9", 410, 188, "◄")]


def geometry_of(widget):
    return widget.winfo_x(), widget.winfo_y(), widget.winfo_width(), widget.winfo_height()


def test_buttons_and_resize_positions(plot, tk_win):
    for name, x, y, glyph in BUTTONS:
        label = getattr(plot, name)
        assert geometry_of(label) == (x, y, 18, 18), name
        assert label.cget("text") == glyph
    assert geometry_of(plot.ax0) == (244, 186, 212, 22)  # 350 - 700/6.6, width 700/3.3

    plot.resize(2, 0.5)
    tk_win.update()
    assert geometry_of(plot.chart.get_tk_widget()) == (0, 0, 1400, 105)
    assert geometry_of(plot.ax1)[:2] == (1378, -18)  # y = 52.5 - 70, rounded by Tk
    assert geometry_of(plot.ax6)[:2] == (700, 83)
    sp = plot.fig.subplotpars
    assert (sp.left, sp.bottom) == pytest.approx((60 / 1400, 28 / 105))

    plot.resize(1, 1)  # ratios apply to the constructor's geometry, never accumulate
    tk_win.update()
    for name, x, y, _ in BUTTONS:
        assert geometry_of(getattr(plot, name))[:2] == (x, y)
    assert geometry_of(plot.chart.get_tk_widget()) == (0, 0, 700, 210)


def test_scaled_construction_and_a_window_too_small_for_the_margins(tk_win):
    p = zu.ZuPlot(tk_win, 10, 20, 700, 211, rx=1.5, ry=0.5)
    assert (p.x0, p.y0, p.w, p.h) == (15, 10, 1050, 105)
    p.resize(0.05, 1)  # 52 pixels wide: widgets move, the margins stay usable
    tk_win.update()
    assert p.chart.get_tk_widget().winfo_width() == 52
    assert p.fig.subplotpars.left == pytest.approx(60 / 1050)


@pytest.mark.parametrize("kwargs, message", [
    (dict(w=80), "w and h must leave more than 85 x 38 pixels for the margins, got w=80, h=210"),
    (dict(h=38), "w and h must leave more than 85 x 38 pixels for the margins, got w=700, h=38"),
    (dict(cb2="#00335"), "cb2 must be a colour text like '#003355', got '#00335'"),
    (dict(cf1="tab:blue"), "cf1 must be a colour that Tk knows, got 'tab:blue'"),
])
def test_bad_geometry_or_colour_is_refused_before_anything_is_made(tk_win, kwargs, message):
    before = len(tk_win.winfo_children())
    args = dict(win=tk_win, x0=0, y0=0, w=700, h=210) | kwargs
    with pytest.raises(ValueError, match=re.escape("ZuPlot.__init__: " + message) + "$"):
        zu.ZuPlot(**args)
    assert len(tk_win.winfo_children()) == before
    with pytest.raises(ValueError, match=r"^ZuPlot\.setBorder: w must exceed 85 pixels, got 85$"):
        zu.ZuPlot(tk_win, 0, 0, 700, 210).setBorder(85, 210)


def test_setValue2DX_draws_on_index_times_interval(plot, draws):
    x = np.array([1.0, 3.0, 2.0])
    plot.setValue2DX(0.5, x)
    t, y = curve(plot)
    np.testing.assert_array_equal(t, [0, 0.5, 1.0])
    np.testing.assert_array_equal(y, x)
    np.testing.assert_array_equal(plot.t, np.arange(3) * 0.5)
    assert plot.x is x and plot.ccc is plot.ax.lines[0]
    assert plot.ax.get_xlim() == (0, 1.0) and plot.ax.get_ylim() == (1, 3)
    assert len(draws) == 1

    plot.setValue2DX(-0.5, x)  # a falling abscissa still gets an ascending range
    assert plot.ax.get_xlim() == (-1.0, 0)
    plot.setValue2DXFast(2, x)
    np.testing.assert_array_equal(curve(plot)[0], [0, 2, 4])
    with pytest.raises(TypeError):
        plot.setValue2DXFast(2, x, "r")


def test_setValue2D_draws_the_given_abscissa_and_style(plot):
    t = np.linspace(1, 2, 50)
    x = np.sin(t)
    plot.setValue2D(t, x)
    line = plot.ccc
    np.testing.assert_array_equal(line.get_xdata(), t)
    assert mpl.colors.to_hex(line.get_color()) == "#ffff00"
    assert line.get_linewidth() == mpl.rcParams["lines.linewidth"]
    assert plot.ax.get_xlim() == (1, 2) and plot.ax.get_ylim() == (x.min(), x.max())
    assert plot.ax.xaxis.get_gridlines()[0].get_linestyle() == "-."

    plot.setValue2D(t, x, lw=2)
    assert plot.ccc.get_linewidth() == 2 and mpl.colors.to_hex(plot.ccc.get_color()) == "#ffff00"
    plot.setValue2D(t, x, "r--")
    assert plot.ccc.get_color() == "r" and plot.ccc.get_linestyle() == "--"
    assert len(plot.ax.lines) == 1


@pytest.mark.parametrize("values, expected", [
    ([2.0, 2.0, 2.0], (1.8, 2.2)),
    ([-2.0, -2.0, -2.0], (-2.2, -1.8)),  # a constant negative curve keeps its axis upright
])
def test_automatic_vertical_range(plot, values, expected):
    plot.setValue2D(np.arange(3.0), np.array(values))
    assert plot.ax.get_ylim() == pytest.approx(expected)
    assert plot.ccc in plot.ax.lines
    assert (plot.x1, plot.x2) == (0, 0)  # the automatic range is never stored


# matplotlib takes no NaN or infinite limit: an automatic axis refuses such
# samples before anything changes; a fixed axis draws them as a gap.
@pytest.mark.parametrize("port, t, x, name", [
    ("setValue2D", [0.0, 1.0, 2.0], [1.0, np.nan, 2.0], "x"),
    ("setValue2D", [0.0, 1.0, 2.0], [np.inf, 1.0, 2.0], "x"),
    ("setValue2D", [0.0, np.nan, 2.0], [1.0, 2.0, 3.0], "t"),
    ("setValue2DFast", [0.0, 1.0, 2.0], [np.nan] * 3, "x"),
    ("setValue2DX", 0.5, [1.0, -np.inf, 2.0], "x"),
    ("setValue2DXFast", 1e308, [1.0, 2.0, 3.0], "t"),  # the abscissa overflows
])
@pytest.mark.filterwarnings("ignore::RuntimeWarning")
def test_non_finite_samples_on_an_automatic_axis_are_refused(plot, port, t, x, name):
    good = np.arange(3.0), np.array([1.0, 2.0, 3.0])
    plot.setValue2D(*good)
    plot.addValue2D(*good, "r")
    before = (plot.t, plot.x, plot.ccc, plot.tt, list(plot.ax.get_children()), plot.ax.get_ylim())
    with pytest.raises(ValueError, match=f"^ZuPlot.{port}: {name} must hold only finite samples on an automatic axis"):
        getattr(plot, port)(np.array(t) if isinstance(t, list) else t, np.array(x))
    assert (plot.t, plot.x, plot.ccc, plot.tt, list(plot.ax.get_children()), plot.ax.get_ylim()) == before


@pytest.mark.filterwarnings("ignore::UserWarning")
def test_non_finite_samples_on_fixed_axes_draw_as_a_gap(tk_win):
    p = zu.ZuPlot(tk_win, 0, 0, 300, 200, xlow=0, xhigh=3, ylow=-1, yhigh=5,
                  xarray=np.array([0.0, np.nan, 2.0]), yarray=np.array([1.0, 2.0, np.inf]))
    assert np.isnan(p.ccc.get_xdata()[1]) and p.ax.get_xlim() == (0, 3) and p.ax.get_ylim() == (-1, 5)
    p.setYlim(0, 0)  # the vertical axis automatic again: the infinite sample is refused there
    with pytest.raises(ValueError, match="x must hold only finite samples"):
        p.setValue2D(p.t, p.x)


# Limits numpy cannot take, and first data the first drawing would refuse:
# refused under the constructor's name before any widget is made.
@pytest.mark.parametrize("cls, kwargs, error, message", [
    ("ZuPlot", dict(xlow=2 ** 64), ValueError, "xlow must be an int within 64 bits or a float, got 18446744073709551616"),
    ("ZuStem", dict(yhigh=-2 ** 70), ValueError, "yhigh must be an int within 64 bits or a float, got -1180591620717411303424"),
    ("ZuStem", dict(ylow=Fraction(1, 2)), TypeError, "ylow must be a float, an int or a numpy number, got Fraction(1, 2)"),
    ("ZuPlot", dict(xarray=np.arange(2.0), yarray=np.array([1.0, np.nan])), ValueError,
     "x must hold only finite samples on an automatic axis, got array([ 1., nan])"),
    ("ZuPlot", dict(xarray=np.arange(3.0), yarray=np.arange(2.0)), ValueError, "t and x must be of equal length, got 3 and 2"),
    ("ZuStem", dict(xarray=np.arange(2.0), yarray=np.ones((2, 2))), ValueError, "x must be one-dimensional, got array("),
])
def test_bad_limits_or_first_data_are_refused_before_anything_is_made(tk_win, cls, kwargs, error, message):
    before = len(tk_win.winfo_children())
    with pytest.raises(error, match=re.escape(f"{cls}.__init__: {message}")):
        getattr(zu, cls)(tk_win, 10, 10, 300, 200, **kwargs)
    assert len(tk_win.winfo_children()) == before


def test_fixed_limits_hold_until_set_equal(plot):
    t = np.arange(100) * 0.5
    plot.setXlim(0, 10)
    plot.setYlim(5, -5)  # a reversed pair runs the axis downwards
    plot.setValue2D(t, np.sin(t))
    assert plot.ax.get_xlim() == (0, 10) and plot.ax.get_ylim() == (5, -5)
    plot.setXlim(5, 6)
    with pytest.warns(UserWarning, match="identical low and high xlims"):
        plot.setXlim(3, 3)  # equal: matplotlib widens it now; automatic from the next replace on
    plot.setValue2D(t, np.sin(t))
    assert plot.ax.get_xlim() == (0, 49.5)
    with pytest.raises(ValueError, match="xx1 must be finite, got nan"):
        plot.setYlim(np.nan, 1)  # refused before it is stored: the plot keeps working
    assert (plot.x1, plot.x2) == (5, -5)
    plot.setValue2D(t, np.sin(t))
    assert plot.ax.get_ylim() == (5, -5)


def test_int_values_store_and_draw_nothing(plot, draws):
    t = np.arange(3.0)
    plot.setValue2D(t, [1, 2, 3])
    line = plot.ccc
    plot.setValue2D(t, 5)
    assert plot.t is t and plot.x == 5 and plot.ccc is line and len(draws) == 1
    with pytest.raises(TypeError):
        plot.setValue2DX(0.1, 0)
    assert plot.x == 5


@pytest.mark.parametrize("t, x, message", [
    (np.arange(4.0), np.arange(3.0), "t and x must be of equal length, got 4 and 3"),
    (np.array([]), np.array([]), "t must hold at least one sample, got array([], dtype=float64)"),
])
def test_refused_data_leave_the_picture_and_the_stored_data(plot, draws, t, x, message):
    good_t, good_x = np.arange(3.0), np.array([1.0, 2.0, 0.0])
    plot.setValue2D(good_t, good_x)
    line = plot.ccc
    with pytest.raises(ValueError, match=re.escape("ZuPlot.setValue2D: " + message) + "$"):
        plot.setValue2D(t, x)
    assert plot.t is good_t and plot.x is good_x
    assert list(plot.ax.lines) == [line] and len(draws) == 1


@pytest.mark.parametrize("port, args, error, message", [
    ("setValue2D", (np.arange(3.0), "x" * 1000), TypeError, "setValue2D: x must be an array of values, not a text"),
    ("setValue2DX", ("0.001", np.arange(3.0)), TypeError, "setValue2DX: dx must be a real number, got '0.001'"),
    ("addValue2D1", (b"abc", np.arange(3.0), "r"), TypeError, "addValue2D1: t must be an array of values, not a text"),
    ("addValue2DX1", (0.001, "x" * 1000, "r"), TypeError, "addValue2DX1: x must be an array of values, not a text"),
    ("setXlim", ("#zzzzzz", 1), TypeError, "setXlim: tt1 must be a number, not a text"),
    ("setYlim", (0, "x" * 1000), TypeError, "setYlim: xx2 must be a number, not a text"),
    ("addValue2D", (np.arange(3.0), np.ones(3), None, 1e308), ValueError,
     "addValue2D: lw must be a line width of at most 32767 points, got 1e+308"),
])
def test_texts_are_no_curves(plot, draws, port, args, error, message):
    # A text would become one category per character: refused before the axes change.
    plot.setValue2D(np.arange(3.0), np.array([1.0, 2.0, 0.0]))
    lines, limits = list(plot.ax.lines), plot.ax.get_xlim()
    with pytest.raises(error, match=re.escape("ZuPlot." + message)):
        getattr(plot, port)(*args)
    assert list(plot.ax.lines) == lines and plot.ax.get_xlim() == limits
    assert plot.ax.xaxis.units is None


def picture(p):
    """What a refused call must leave as it was: the drawn artists, the shown
    and stored limits and the stored data."""
    return (list(p.ax.lines), list(p.ax.collections), p.ax.get_xlim(), p.ax.get_ylim(),
            (p.t1, p.t2, p.x1, p.x2), id(p.t), id(p.x))


def drawn(tk_win, cls, **kwargs):
    p = getattr(zu, cls)(tk_win, 0, 0, 700, 210, **kwargs)
    p.setValue2D(np.arange(3.0), np.array([1.0, 2.0, 0.0]))
    return p


T3 = np.arange(3.0)
NOT_KNOWN = "must be a colour or line format that matplotlib knows, like 'r--', got "


@pytest.mark.parametrize("cls, cf3, port, args, error, message", [
    ("ZuPlot", None, "setValue2D", (T3, T3, "zz"), ValueError, "setValue2D: c " + NOT_KNOWN + "'zz'"),
    ("ZuPlot", None, "setValue2D", (T3, T3, "rr"), ValueError, "setValue2D: c " + NOT_KNOWN + "'rr'"),  # two colours
    ("ZuPlot", None, "setValue2D", (T3, T3, "-.-"), ValueError, "setValue2D: c " + NOT_KNOWN + "'-.-'"),
    ("ZuPlot", None, "setValue2D", (T3, T3, "C"), ValueError, "setValue2D: c " + NOT_KNOWN + "'C'"),
    ("ZuPlot", None, "setValue2DX", (1.0, T3, "r-x-"), ValueError, "setValue2DX: c " + NOT_KNOWN + "'r-x-'"),
    ("ZuPlot", None, "setValue2D", (T3, T3, 5), TypeError,
     "setValue2D: c must be a colour or line format text like 'r--', got 5"),
    ("ZuPlot", "nocolour", "setValue2D", (T3, T3), ValueError, "setValue2D: cf3 " + NOT_KNOWN + "'nocolour'"),
    ("ZuPlot", "nocolour", "setValue2D_old", (T3, T3), ValueError,
     "setValue2D_old: cf3 " + NOT_KNOWN + "'nocolour'"),
    # A port that hands its data on refuses them in its own name.
    ("ZuStem", "nocolour", "setValue2DXFast", (1.0, T3), ValueError,
     "setValue2DXFast: cf3 " + NOT_KNOWN + "'nocolour'"),
])
def test_a_refused_curve_format_leaves_the_picture(tk_win, cls, cf3, port, args, error, message):
    p = drawn(tk_win, cls)
    if cf3 is not None:
        p.cf3 = cf3
    before = picture(p)
    with pytest.raises(error, match=re.escape(f"{cls}.{message}") + "$"):
        getattr(p, port)(*args)
    assert picture(p) == before


# Refused by every line plot before anything is stored or drawn, and, for a
# call from a worker, in the worker.
REFUSED = [
    ("ZuPlot", "setValue2DX", (None, T3), TypeError, "dx must be a real number, got None"),
    ("ZuStem", "addValue2DX", ("0.1", T3), TypeError, "dx must be a real number, got '0.1'"),
    ("ZuPlot", "setValue2DX", (0.1, None), TypeError, "x must be an array of values, got None"),
    ("ZuStem", "setValue2DXFast", (0.1, 5.0), TypeError, "x must be an array of values, got 5.0"),
    ("ZuPlot", "setValue2D", (None, T3), TypeError, "t must be an array of values, got None"),
    ("ZuPlot", "addValue2D", (T3, 2.0), TypeError, "x must be an array of values, got 2.0"),
    ("ZuPlot", "setValue2D", (T3, np.array(["a", "b", "c"])), TypeError,
     "x must be an array of values, not of texts, got array(['a', 'b', 'c'], dtype='<U1')"),
    ("ZuStem", "setValue2D", (T3, [1, "a", 3]), TypeError, "x must be an array of values, not of texts, got [1, 'a', 3]"),
    ("ZuStem", "setValue2D", (T3, np.ones((3, 2))), ValueError, "x must be one-dimensional, got array([[1., 1.],"),
    ("ZuPlot", "setXlim", ([1, 2], 3), TypeError, "tt1 must be a real number, got [1, 2]"),
    ("ZuPlot", "setXlim", (None, 3), TypeError, "tt1 must be a real number, got None"),
    ("ZuStem", "setYlim", (0, np.array([1, 2])), TypeError, "xx2 must be a real number, got array([1, 2])"),
    ("ZuStem", "setYlim", (1 + 2j, 3), TypeError, "xx1 must be a real number, got (1+2j)"),
    ("ZuPlot", "setXlim", (0, np.inf), ValueError, "tt2 must be finite, got inf"),
    ("ZuPlot", "setValue2D", (T3, T3, "r", 1e9), ValueError, "lw must be a line width of at most 32767 points, got 1000000000.0"),
    ("ZuPlot", "addValue2D1", (T3, T3, None), TypeError, "c must be a colour or line format text like 'r--', got None"),
    # numpy takes a dict for one value: no samples to draw.
    ("ZuPlot", "setValue2DX", (0.001, {"a": 1}), TypeError, "x must be an array of values, got {'a': 1}"),
    ("ZuSemilogX", "setValue2DX", (0.001, {"a": 1}), TypeError, "x must be an array of values, got {'a': 1}"),
    ("ZuStem", "setValue2DX", (0.001, {"a": 1}), ValueError, "x must be one-dimensional, got {'a': 1}"),
    ("ZuSemilogY", "setValue2D", ([], []), ValueError, "x must hold at least one sample, got []"),
    ("ZuLoglog", "addValue2DX", (0.5, np.ones((2, 2, 2))), ValueError, "x must have one or two dimensions, got array("),
    ("ZuLoglog", "setValue2DFast", (T3, T3[:2]), ValueError, "t and x must be of equal length, got 3 and 2"),
    ("ZuLoglog", "setYlim", (np.nan, 1), ValueError, "xx1 must be finite, got nan"),
]


@pytest.mark.parametrize("cls, port, args, error, message", REFUSED)
def test_refused_numeric_arguments_read_in_the_house_form(tk_win, cls, port, args, error, message):
    p = drawn(tk_win, cls)
    before = picture(p)
    with pytest.raises(error, match=re.escape(f"{cls}.{port}: {message}")):
        getattr(p, port)(*args)
    assert picture(p) == before


@pytest.mark.parametrize("cls", ["ZuPlot", "ZuStem", "ZuSemilogX", "ZuSemilogY", "ZuLoglog"])
def test_a_worker_sending_a_bad_payload_is_refused_in_its_own_thread(tk_win, tk_errors, cls):
    p = drawn(tk_win, cls)
    before = picture(p)
    refused = [row for row in REFUSED if row[0] == cls] + [(cls, "setValue2D", (None, None), TypeError,
                                                            "t must be an array of values, got None")]
    got = []

    def job():
        for _, port, args, error, message in refused:
            try:
                getattr(p, port)(*args)
                got.append(None)
            except error as e:
                got.append(str(e).startswith(f"{cls}.{port}: {message}") or str(e))
        p.setValue2D(T3, T3)  # delivered, once the Tk thread looks

    worker = threading.Thread(target=job)
    worker.start()
    worker.join(30)
    assert got == [True] * len(refused)
    assert picture(p) == before
    assert delivered(tk_win)
    assert p.t is T3 and tk_errors == []


def test_overlays_and_the_next_replace(plot):
    t = np.arange(5.0)
    plot.setValue2D(t, t)
    plot.addValue2D(t, t * 2, "r")
    plot.addValue2DX(1.0, t * 3)
    assert (len(plot.tt), len(plot.xx), plot.add) == (2, 2, 1)
    np.testing.assert_array_equal(plot.tt[1], t)
    assert plot.ax.get_ylim() == (0, 4)  # overlays do not move the limits
    plot.addValue2DX1(1.0, t, "g")
    assert plot.add == 1 and len(plot.ax.lines) == 4 and mpl.colors.to_hex(plot.ax.lines[3].get_color()) == "#008000"
    plot.setValue2D(t, t)
    assert (plot.tt, plot.xx, plot.add, len(plot.ax.lines)) == ([], [], 0, 1)


def test_log_axes_and_the_older_port(tk_win):
    p = zu.ZuPlot(tk_win, 0, 0, 700, 210, xtype=1, ytype=True)
    t = np.arange(1.0, 11.0)
    p.setValue2D(t, t)
    assert (p.ax.get_xscale(), p.ax.get_yscale()) == ("log", "log")
    line = p.ccc
    p.setValue2D_old(t, t * 2)
    assert p.ax.get_xscale() == "linear" and p.ccc is line
    lo, hi = p.ax.get_ylim()
    assert lo < 2 and hi > 20  # matplotlib's own margins


def test_initial_arrays_are_drawn_by_the_constructor(tk_win):
    t, x = np.arange(4.0), np.array([0.0, 1.0, 0.0, -1.0])
    p = zu.ZuPlot(tk_win, 0, 0, 700, 210, xarray=t, yarray=x, xlow=10, xhigh=0)
    np.testing.assert_array_equal(p.ccc.get_ydata(), x)
    assert p.ax.get_xlim() == (10, 0)  # the constructor's pair, first value at the left
    s = zu.ZuStem(tk_win, 0, 220, 700, 210, xarray=t, yarray=x)
    assert s.ccc is None and len(s.ax.containers) == 1


def test_stem_ports(tk_win):
    s = build(tk_win, "ZuStem")
    x = np.array([1.0, -2.0, 3.0, 0.5])
    s.setValue2DX(0.5, x)
    (stems,) = s.ax.containers
    np.testing.assert_array_equal(stems.markerline.get_xdata(), [0, 0.5, 1.0, 1.5])
    np.testing.assert_array_equal(stems.markerline.get_ydata(), x)
    lo, hi = s.ax.get_xlim()
    assert lo < 0 and hi > 1.5  # fitted by matplotlib, with its margins
    s.addValue2DX(0.5, x)
    assert len(s.tt) == 1 and len(s.ax.containers) == 2
    s.setXlim(0, 10)
    s.setValue2D(np.arange(4.0), x)
    assert s.ax.get_xlim() == (0, 10) and s.tt == [] and len(s.ax.containers) == 1
    for bad in (lambda: s.setValue2D([1], [1], "r"), lambda: s.setValue2DX(1, [1], "r", 2)):
        with pytest.raises(TypeError):
            bad()
    with pytest.raises(ValueError, match=re.escape("ZuStem.setValue2D: x must hold at least one sample, got []")):
        s.setValue2D([], [])
    assert len(s.ax.containers) == 1
    s.setValue2D(np.arange(3.0), 5)
    assert s.x == 5 and len(s.ax.containers) == 1


def test_stem_log_axes_stay_through_overlays(tk_win):
    s = zu.ZuStem(tk_win, 0, 0, 700, 210, xscale=1)
    s.setValue2D(np.arange(1.0, 5.0), np.ones(4))
    s.addValue2D(np.arange(1.0, 5.0), np.ones(4) * 2)
    assert s.ax.get_xscale() == "log" and s.ax.get_yscale() == "linear"


@pytest.mark.parametrize("cls", ["ZuPlot", "ZuStem"])
def test_axis_buttons_past_the_screen_range_are_refused_before_anything_moves(tk_win, cls):
    # The button column of a low plot reaches below the plot and the row
    # reaches left of a narrow one: X ends the process for a window placed
    # beyond its 16-bit range.
    edge = "the axis buttons of the scaled geometry must lie within the screen's 16-bit range (-32768 to 32767), got "
    before = len(tk_win.winfo_children())
    for geometry, shown in [((0, 32727, 300, 40), "x0=0, y0=32727, w=300, h=40"),
                            ((-32768, 0, 100, 100), "x0=-32768, y0=0, w=100, h=100")]:
        with pytest.raises(ValueError, match=re.escape(f"{cls}.__init__: {edge}{shown}") + "$"):
            getattr(zu, cls)(tk_win, *geometry)
    assert len(tk_win.winfo_children()) == before
    p = getattr(zu, cls)(tk_win, 0, 16342, 300, 40)
    tk_win.update()
    placed = [geometry_of(getattr(p, name)) for name, *_ in BUTTONS]
    with pytest.raises(ValueError, match=re.escape(f"{cls}.resize: {edge}x0=0, y0=32684, w=300, h=80") + "$"):
        p.resize(1, 2)
    tk_win.update()
    assert [geometry_of(getattr(p, name)) for name, *_ in BUTTONS] == placed
    assert geometry_of(p.chart.get_tk_widget()) == (0, 16342, 300, 40)


def left_behind(win, make, n=6):
    """What n calls of `make` leave behind in the interpreter once their
    widgets are destroyed, after three calls that fill the caches they use:
    the objects the collector tracks (instances, functions, bound methods,
    weak references, containers), the items held in lists, dicts and sets
    (a number or an array kept in a table), Tcl commands (every callback Tk
    holds: bindings, timers) and Tk images. Counts, not bytes: each is the
    same from one construction to the next, where traced bytes move by
    hundreds per construction and take tens of constructions to settle."""
    import gc
    import tkinter as tk

    def made(count):
        for _ in range(count):
            make()
            for child in win.winfo_children():
                child.destroy()

    def held():
        gc.collect()
        # matplotlib's Tk canvas binds the mouse wheel and the destruction
        # of a widget on its window; each binding lets go at its next event
        # once its canvas is gone.
        win.event_generate("<MouseWheel>", delta=120)
        tk.Frame(win).destroy()
        gc.collect()
        objects = gc.get_objects()
        items = sum(len(o) for o in objects if type(o) in (list, dict, set))
        return [len(objects), items, len(win.tk.call("info", "commands")), len(win.tk.call("image", "names"))]

    made(3)
    before = held()
    made(n)
    return [after - b for after, b in zip(held(), before)]


@pytest.fixture(scope="module")
def plain_canvas_leaves(tk_root):
    """What a plain FigureCanvasTkAgg with its axes leaves behind in its
    window per construction (nothing of its own, today)."""
    import tkinter as tk

    from matplotlib.backends.backend_tkagg import FigureCanvasTkAgg
    from matplotlib.figure import Figure

    win = tk.Toplevel(tk_root)

    def plain():
        fig = Figure(figsize=(3, 2))
        canvas = FigureCanvasTkAgg(fig, win)
        canvas.get_tk_widget().place(x=10, y=10, width=300, height=200)
        fig.add_subplot(111)
        canvas.draw()

    try:
        return left_behind(win, plain)
    finally:
        win.destroy()


@pytest.mark.parametrize("cls", ["ZuPlot", "ZuStem"])
def test_repeated_construction_keeps_no_more_than_a_plain_canvas(tk_win, cls, plain_canvas_leaves):
    # A plot kept alive (by a binding on its window, a registry, a pending
    # timer) leaves thousands of objects per construction; a weak reference
    # or a callback left in a table one or two, a value one item, a picture
    # one Tk image.
    kept = left_behind(tk_win, lambda: getattr(zu, cls)(tk_win, 10, 10, 300, 200))
    assert all(k <= p for k, p in zip(kept, plain_canvas_leaves)), (kept, plain_canvas_leaves)
