"""The waterfall and colour-mesh displays: layers and meshes read back from
their axes against numpy and plain matplotlib, buttons driven by real Tk
events, the dialogs replaced by recorders, pop-outs by matplotlib's own
mouse events."""
import threading
import tkinter as tk
import types

import matplotlib as mpl
import matplotlib.pyplot as plt
import numpy as np
import pytest
from matplotlib.backend_bases import MouseButton, MouseEvent
from matplotlib.figure import Figure

import zuvo.zuvoControlls as zu
from tests.helpers import click, delivered

FALL_TEXT = "'#113344','#000000','#ffffff','#00eeff',0.1,0.1,0.1,0,0"
MESH_TEXT = "'#113344','#000000','#ffffff','#00eeff'"


def geometry_of(widget):
    widget.update()
    return widget.winfo_x(), widget.winfo_y(), widget.winfo_width(), widget.winfo_height()


def press(p, dblclick):
    return p.setInner(MouseEvent("button_press_event", p.fig.canvas, 10, 10, MouseButton.RIGHT, dblclick=dblclick))


def toplevels(win):
    return [w for w in win.winfo_toplevel().winfo_children() if isinstance(w, tk.Toplevel)]


class Dialog:
    """Stands in for simpledialog: records each question, gives the answer."""

    def __init__(self, answer):
        self.answer, self.asked = answer, []

    def askstring(self, title, prompt, **kw):
        self.asked.append((title, prompt, kw.get("initialvalue")))
        return self.answer


@pytest.fixture
def dialog(monkeypatch):
    def answering(answer):
        d = Dialog(answer)
        monkeypatch.setattr(zu, "simpledialog", types.SimpleNamespace(askstring=d.askstring))
        return d
    return answering


def layers(p):
    """The vertices of the areas the last redraw made, rearmost first."""
    return [p.ccc[i].get_paths()[0].vertices for i in range(p.cccM)]


# --- ZuwaterFall -------------------------------------------------------------------

def make_fall(win, *args, **kwargs):
    p = zu.ZuwaterFall(win, 10, 20, 600, 300, *args, **kwargs)
    win.update()
    return p


def test_waterfall_builds_from_the_designer_text_with_its_buttons(tk_win):
    p = eval(f"zu.ZuwaterFall(tk_win, 10, 20, 600, 300, {FALL_TEXT})")
    assert (p.MM, p.cccM, p.fscale, p.xDist0, p.flow) == (0, 0, 1, 0.1, 0)
    assert p.ccc.shape == (8192,) and not hasattr(p, "Z")
    assert geometry_of(p.chart.get_tk_widget()) == (10, 20, 600, 300)
    buttons = [("↺", 30, 40, 18), ("▲", 30, 70, 18), ("▼", 30, 95, 18), ("◄", 60, 40, 18), ("►", 85, 40, 18),
               ("#", 60, 72, 24)]
    for i, (text, x, y, size) in enumerate(buttons):
        b = getattr(p, f"ax{i}")
        assert (b.cget("text"), geometry_of(b)) == (text, (x, y, size, size))
        assert (b.cget("bg"), b.cget("fg")) == ("#113344", "#ffffff")
    assert p.ax.get_yticks().size == 0 and not any(s.get_visible() for s in p.ax.spines.values())
    p.resize(1.5, 1)
    assert geometry_of(p.chart.get_tk_widget()) == (15, 20, 900, 300) and geometry_of(p.ax4)[:2] == (90, 40)
    assert (p.w1, p.h1, p.x0, p.w) == (900, 300, 10, 600)


@pytest.mark.parametrize("cls, args, kwargs, message", [
    ("ZuwaterFall", (32700, 0, 100, 100), {}, "16-bit range"),
    ("ZuColormesh", (0, 32660, 100, 100), {}, "16-bit range"),
    ("ZuwaterFall", (0, 0, 0, 100), {}, "at least 1 pixel"),
    ("ZuwaterFall", (0, 0, 100, 100), {"xDist": float("nan")}, "xDist must be finite"),
    ("ZuwaterFall", (0, 0, 100, 100), {"cb1": "C0"}, "cb1"),  # matplotlib's, not Tk's
    ("ZuwaterFall", (0, 0, 100, 100), {"cf2": "nocolour"}, "cf2"),
    ("ZuColormesh", (0, 0, 100, 100), {"cf1": "nocolour"}, "cf1"),
])
def test_constructors_refuse_before_making_anything(tk_win, cls, args, kwargs, message):
    before = tk_win.winfo_children()
    with pytest.raises(ValueError, match=message):
        getattr(zu, cls)(tk_win, *args, **kwargs)
    assert tk_win.winfo_children() == before


@pytest.mark.parametrize("d, columns", [
    (0, [[0, 0, 1, 2]] * 3),   # new spectra at the back
    (1, [[2, 1, 0, 0]] * 3),   # at the front
    (2, [[0, 0, 0, 0]] * 3),   # buffer unchanged, still redrawn
])
def test_add_frame_rolls_the_buffer(tk_win, d, columns):
    p = make_fall(tk_win)
    ff = np.array([0.0, 100, 200])
    p.addFrame(4, ff, np.ones(3), d)
    p.addFrame(4, [5.0, 6, 7], 2 * np.ones(3), d)  # later frequencies and M are ignored
    assert np.array_equal(p.Sxx, np.array(columns, float))
    assert p.MM == 4 and list(p.tt) == [0, 1, 2, 3] and list(p.ff) == [0, 100, 200]
    assert p.Z is p.Sxx and p.cccM == 4 and len(p.ax.collections) == 4
    assert p.ax.get_ylim() == (0, 3)
    for M in (1, 10):  # the buffer's own columns, whatever a later M says
        p.addFrame(M, ff, 3 * np.ones(3), d)
        assert p.Sxx.shape == (3, 4) and (d != 0 or p.Sxx[:, 3].tolist() == [3, 3, 3])


def spectra():
    """M 100 frames on 0..5000 Hz; values 0..1, the rearmost frame peaking at 1."""
    ff = np.linspace(0, 5000, 11)
    Z = np.zeros((11, 100))
    Z[5, 99] = 1.0
    return np.arange(100), ff, Z


def test_layers_follow_the_steps_of_the_defaults(tk_win):
    p = make_fall(tk_win)
    tt, ff, Z = spectra()
    p.setValue3D(tt, ff, Z)
    assert p.ax.get_xlim() == (0, 5000) and p.ax.get_ylim() == (0, 99)
    rear, front = layers(p)[0], layers(p)[-1]
    dx, dy, fz = 5, 0.891, 9.9
    assert rear[:, 0].min() == pytest.approx(99 * dx) and rear[:, 1].max() == pytest.approx(1 * fz + 99 * dy)
    assert front[:, 0].min() == 0 and front[:, 1].max() == 0
    # every layer as plain matplotlib draws the same steps
    ref = Figure().add_subplot()
    k = 40
    area = ref.stackplot(ff + k * dx, fz * Z[:, k] + k * dy, colors=["#000000"], edgecolor="#00eeff")[0]
    assert np.allclose(layers(p)[99 - k], area.get_paths()[0].vertices)
    assert mpl.colors.to_hex(p.ccc[0].get_facecolor()[0]) == "#000000"
    assert mpl.colors.to_hex(p.ccc[0].get_edgecolor()[0]) == "#00eeff"


def test_buttons_scale_and_reset_and_the_band_limits(tk_win):
    p = make_fall(tk_win)
    p.setValue3D(*spectra())
    click(p.ax4)
    click(p.ax4)
    assert p.fscale == pytest.approx(0.64) and p.ax.get_xlim() == pytest.approx((0, 3200))
    assert layers(p)[0][:, 0].min() == pytest.approx(99 * 3.2)
    click(p.ax1)
    assert p.zDist == pytest.approx(0.125)
    click(p.ax0)
    assert (p.zDist, p.fscale) == (0.1, 1) and p.ax.get_xlim() == (0, 5000)
    click(p.ax3)
    click(p.ax2)
    assert (p.fscale, p.zDist) == pytest.approx((1.25, 0.08))
    band = make_fall(tk_win, flow=100, fhigh=1000)
    band.setValue3D(*spectra())
    click(band.ax4)
    assert band.ax.get_xlim() == pytest.approx((100, 800))


def test_redraws_replace_the_layers(tk_win):
    p = make_fall(tk_win)
    ff = np.arange(6.0)
    for _ in range(2):
        p.setValue3D(np.arange(5), ff, np.random.rand(6, 5))
    assert p.cccM == 5 and len(p.ax.collections) == 5
    p.setValue3D(np.arange(3), ff, np.random.rand(6, 3))
    assert p.cccM == 3 and list(p.ax.collections) == [p.ccc[i] for i in range(3)]


def test_a_constant_matrix_draws_flat(tk_win, recwarn):
    p = make_fall(tk_win)
    p.addFrame(4, np.arange(3.0), np.ones(3), 2)  # the zero buffer
    assert [v[:, 1].max() for v in layers(p)] == pytest.approx([3 * 0.675, 2 * 0.675, 0.675, 0])
    p.setValue3D(np.arange(4), np.arange(3.0), np.full((3, 4), 7.0))
    assert np.isfinite(np.concatenate(layers(p))).all()
    assert not [w for w in recwarn if issubclass(w.category, RuntimeWarning)]


def test_bad_frames_and_data_leave_buffer_and_picture(tk_win):
    p = make_fall(tk_win)
    ff = np.arange(3.0)
    p.addFrame(4, ff, np.ones(3), 0)
    shown, buffer = list(p.ax.collections), p.Sxx.copy()
    bad = [
        (lambda: p.addFrame(4, ff, np.ones(4), 0), ValueError, r"Amp must hold one value per frequency \(3\), got 4"),
        (lambda: p.addFrame(4, ff, [1.0, np.nan, 1.0], 1), ValueError, "Amp must hold finite values"),
        (lambda: p.addFrame(4, ff, "abc", 0), TypeError, "Amp must be an array of numbers"),
        (lambda: p.setValue3D(np.arange(4), ff, np.ones((3, 5))), ValueError, r"\(3 x 4\), got 3 x 5"),
        (lambda: p.setValue3D(np.arange(4), ff, np.full((3, 4), np.inf)), ValueError, "Z must hold finite"),
        (lambda: p.setValue3D(np.arange(8193), ff, np.ones((3, 8193))), ValueError, "at most 8192"),
    ]
    for call, error, message in bad:
        with pytest.raises(error, match=message):
            call()
        assert np.array_equal(p.Sxx, buffer) and p.Z is p.Sxx and list(p.ax.collections) == shown
    fresh = make_fall(tk_win)
    with pytest.raises(ValueError, match=r"^ZuwaterFall.addFrame: M must be at most 8192"):
        fresh.addFrame(8193, ff, np.ones(3), 0)
    assert fresh.MM == 0 and not hasattr(fresh, "Sxx")
    p.addFrame(4, ff, 2 * np.ones(3), 0)
    assert p.Sxx[:, 3].tolist() == [2, 2, 2] and p.cccM == 4


def test_a_redraw_that_fails_half_way_keeps_the_old_layers(tk_win, monkeypatch):
    p = make_fall(tk_win)
    p.setValue3D(np.arange(4), np.arange(3.0), np.random.rand(3, 4))
    shown = list(p.ax.collections)
    calls = []
    real = p.ax.stackplot

    def failing(*a, **k):
        calls.append(1)
        if len(calls) == 3:
            raise MemoryError
        return real(*a, **k)
    monkeypatch.setattr(p.ax, "stackplot", failing)
    with pytest.raises(MemoryError):
        p.setValue3D(np.arange(6), np.arange(3.0), np.random.rand(3, 6))
    assert list(p.ax.collections) == shown and p.cccM == 4
    monkeypatch.undo()
    p.setValue3D(np.arange(6), np.arange(3.0), np.random.rand(3, 6))
    assert p.cccM == 6 and len(p.ax.collections) == 6


def test_scale_buttons_and_views_before_any_data_do_nothing(tk_win, tk_errors, dialog):
    p = make_fall(tk_win)
    asked = dialog("1")
    for b in (p.ax0, p.ax1, p.ax4, p.ax5):
        click(b)
    assert tk_errors == [] and asked.asked == [] and (p.zDist, p.fscale) == (0.125, 0.8)
    assert press(p, True) is None and toplevels(tk_win) == []


@pytest.fixture
def figures_made(monkeypatch):
    """Every Figure made through pyplot's module (the pop-outs make theirs so)."""
    made = []

    def making(*a, **k):
        made.append(Figure(*a, **k))
        return made[-1]
    monkeypatch.setattr(plt, "Figure", making)
    return made


@pytest.mark.parametrize("answer, shown", [("2", 2), ("-1", 3), (None, None), ("", None)])
def test_frame_dialog_shows_one_spectrum(tk_win, dialog, figures_made, answer, shown):
    p = make_fall(tk_win)
    tt, ff, Z = np.arange(4), np.arange(5.0), np.random.rand(5, 4)
    p.setValue3D(tt, ff, Z)
    asked = dialog(answer)
    figures, made = plt.get_fignums(), len(figures_made)
    click(p.ax5)
    assert asked.asked == [("", "显示的频谱序列号：<4", None)]
    if shown is None:
        assert toplevels(tk_win) == [] and len(figures_made) == made
        return
    (ax,) = figures_made[-1].axes
    (line,) = ax.lines
    assert np.array_equal(line.get_xdata(), ff) and np.array_equal(line.get_ydata(), Z[:, shown])
    assert ax.xaxis.get_gridlines()[0].get_visible()
    assert len(toplevels(tk_win)) == 1 and plt.get_fignums() == figures


def test_frame_dialog_refuses_a_frame_outside_and_a_text(tk_win, dialog, tk_errors):
    p = make_fall(tk_win)
    p.setValue3D(np.arange(4), np.arange(5.0), np.random.rand(5, 4))
    for answer, error in (("4", IndexError), ("x", ValueError)):
        dialog(answer)
        click(p.ax5)
        assert isinstance(tk_errors[-1], error)
    assert "frame 4 is not one of the 4 frames" in str(tk_errors[0])
    assert toplevels(tk_win) == []


def test_double_click_opens_the_3d_view(tk_win, figures_made):
    p = make_fall(tk_win)
    tt, ff = np.arange(1, 4), np.array([0.0, 10, 20, 30])
    Z = -np.arange(12.0).reshape(4, 3)
    p.setValue3D(tt, ff, Z)
    assert press(p, False) == 0 and toplevels(tk_win) == []
    figures = plt.get_fignums()
    assert press(p, True) is None
    assert len(toplevels(tk_win)) == 1 and plt.get_fignums() == figures
    (ax,) = figures_made[-1].axes
    assert ax.name == "3d" and ax.get_xlim() == (0, 30) and ax.get_ylim() == (0, 3) and ax.get_zlim() == (0, 11)
    (poly,) = ax.collections
    # one polygon per frame, its magnitudes closed on the base line
    assert len(poly.get_paths()) == 3


# --- ZuColormesh ---------------------------------------------------------------------

def make_mesh(win, *args, **kwargs):
    p = zu.ZuColormesh(win, 10, 20, 600, 300, *args, **kwargs)
    win.update()
    return p


def mesh_data():
    return np.linspace(0, 0.98, 50), np.linspace(0, 441, 30), np.random.rand(30, 50)


def test_mesh_builds_from_the_designer_text(tk_win):
    p = eval(f"zu.ZuColormesh(tk_win, 10, 20, 600, 300, {MESH_TEXT})")
    assert p.LL == ["bwr", "rainbow", "cool", "viridis", "Blues", "Reds", "Greys"]
    assert (p.cmap, p.variable.get(), p.t1, p.t2, p.x1, p.x2, p.ylog) == ("bwr", "bwr", 0, 0, 0, 0, 0)
    assert geometry_of(p.chart.get_tk_widget()) == (10, 20, 600, 300)
    assert [geometry_of(getattr(p, f"ax{i}")) for i in range(3)] == [(65, 50, 26, 26), (100, 50, 26, 26),
                                                                      (65, 85, 26, 26)]
    assert (p.ax1.cget("text"), p.ax2.cget("text")) == ("X", "Y")
    p.resize(2, 0.5)
    assert geometry_of(p.chart.get_tk_widget()) == (20, 10, 1200, 150)
    assert [geometry_of(getattr(p, f"ax{i}"))[:2] for i in range(3)] == [(75, 40), (110, 40), (75, 75)]
    assert (p.w1, p.h1, p.w) == (1200, 150, 600)


def test_mesh_draws_as_pcolormesh_and_keeps_its_limits(tk_win):
    p = make_mesh(tk_win)
    tt, ff, Z = mesh_data()
    p.setValue3D(tt, ff, Z)
    (quad,) = p.ax.collections
    ref = Figure().add_subplot().pcolormesh(tt, ff, Z, cmap="bwr")
    assert np.array_equal(quad.get_array(), ref.get_array())
    assert np.array_equal(quad.get_coordinates(), ref.get_coordinates()) and quad.cmap.name == "bwr"
    assert p.tt is tt and p.Z is Z
    p.setXlim(0.1, 0.5)
    p.setYlim(400, 100)
    p.setValue3D(tt, ff, Z)
    assert p.ax.get_xlim() == (0.1, 0.5) and p.ax.get_ylim() == (400, 100)
    with pytest.warns(UserWarning):
        p.setXlim(0.3, 0.3)  # applied at once, matplotlib widens it
    p.setValue3D(tt, ff, Z)
    assert p.ax.get_xlim() == pytest.approx((0, 0.98), abs=0.03)


@pytest.mark.parametrize("ylog, scale", [(1, "log"), (1.0, "log"), (True, "log"), (0, "linear"), (2, "linear"),
                                         (np.ones(2), "linear")])
def test_mesh_log_axis(tk_win, ylog, scale):
    p = make_mesh(tk_win, ylog=ylog)
    tt, ff, Z = mesh_data()
    p.setValue3D(tt, ff + 1, Z)
    assert p.ax.get_yscale() == scale


@pytest.mark.parametrize("answer, limits", [
    ("0.1, 0.5", (0.1, 0.5)),
    ("0.1,0.5,0.9", (0.1, 0.5)),
    (None, (0, 0)),
    ("", (0, 0)),
])
def test_range_dialogs_offer_the_rounded_extremes_and_apply_the_answer(tk_win, dialog, answer, limits):
    p = make_mesh(tk_win)
    p.setValue3D(*mesh_data())
    asked = dialog(answer)
    click(p.ax1)
    click(p.ax2)
    assert asked.asked == [("", "设定X轴显示范围：   ", "0.0,  0.98"), ("", "设定Y轴显示范围：   ", "0.0,  440.0")]
    assert (p.t1, p.t2) == limits and (p.x1, p.x2) == limits
    if limits != (0, 0):
        assert p.ax.get_xlim() == limits and p.ax.get_ylim() == limits


def test_range_dialogs_refuse_bad_answers_and_open_only_with_data(tk_win, dialog, tk_errors):
    p = make_mesh(tk_win)
    asked = dialog("0.1, 0.5")
    click(p.ax1)
    click(p.ax2)
    assert asked.asked == [] and tk_errors == []
    p.setValue3D(*mesh_data())
    for answer, error in (("0.5", IndexError), ("0.1,", ValueError), ("nan, 1", ValueError)):
        dialog(answer)
        click(p.ax1)
        assert isinstance(tk_errors[-1], error) and (p.t1, p.t2) == (0, 0)
    assert "two numbers separated by a comma" in str(tk_errors[0])


def test_colour_maps_from_the_menu_and_the_setter(tk_win):
    p = make_mesh(tk_win)
    p.ax0["menu"].invoke(2)  # before data: kept for the first mesh
    assert p.cmap == "cool"
    p.setValue3D(*mesh_data())
    assert p.ax.collections[0].cmap.name == "cool"
    p.setCmap("viridis")
    assert (p.cmap, p.variable.get(), p.ax.collections[0].cmap.name) == ("viridis", "cool", "viridis")
    shown = p.ax.collections[0]
    with pytest.raises(ValueError, match="^ZuColormesh.setCmap: ss must be a colour map that matplotlib knows"):
        p.setCmap("nocmap")
    assert p.cmap == "viridis" and list(p.ax.collections) == [shown]
    p.setValue3D(*mesh_data())
    assert p.ax.collections[0].cmap.name == "viridis"


@pytest.mark.parametrize("tt, ff, Z, error", [
    (np.arange(5), np.arange(4), np.ones((4, 6)), ValueError),
    (np.arange(6), np.arange(4), np.ones((4, 5)), ValueError),  # edges for one axis only
    (np.arange(5), np.arange(4), np.ones(4), ValueError),
    ("abc", np.arange(4), np.ones((4, 5)), TypeError),
    ([0, np.nan, 2, 3, 4], np.arange(4), np.ones((4, 5)), ValueError),
])
def test_mesh_refuses_data_pcolormesh_cannot_draw(tk_win, tt, ff, Z, error):
    p = make_mesh(tk_win)
    good = mesh_data()
    p.setValue3D(*good)
    shown = p.ax.collections[0]
    with pytest.raises(error):
        p.setValue3D(tt, ff, Z)
    assert p.tt is good[0] and list(p.ax.collections) == [shown]
    p.setValue3D(np.arange(6), np.arange(5), np.ones((4, 5)))  # cell edges
    p.setValue3D(np.arange(5), np.arange(4), np.ones((4, 5)))  # cell centres


def test_mesh_limits_refuse_what_matplotlib_cannot_show(tk_win):
    p = make_mesh(tk_win)
    for bad in (np.nan, "1"):
        with pytest.raises((ValueError, TypeError), match="^ZuColormesh.setXlim: tt2 must"):
            p.setXlim(0, bad)
    assert (p.t1, p.t2) == (0, 0)
    # An int beyond 64 bits is a limit like any other: the axes take its float.
    p.setValue3D(*mesh_data())
    p.setXlim(2**64, 1)
    p.reDraw()
    assert (p.t1, p.t2) == (2**64, 1) and p.ax.get_xlim() == (2.0**64, 1.0)


def test_mesh_pop_out_has_a_colour_bar_and_needs_data(tk_win, figures_made):
    p = make_mesh(tk_win, ylog=1)
    figures = plt.get_fignums()
    assert press(p, True) is None and toplevels(tk_win) == []
    p.setValue3D(*mesh_data())
    assert press(p, False) == 0
    press(p, True)
    assert len(toplevels(tk_win)) == 1 and plt.get_fignums() == figures
    mesh_ax, bar_ax = figures_made[-1].axes
    assert mesh_ax.get_yscale() == "linear" and mesh_ax.collections[0].cmap.name == "bwr"


def test_a_worker_hands_its_data_to_the_tk_thread(tk_win):
    p = make_mesh(tk_win)
    fall = make_fall(tk_win)
    data = mesh_data()
    t = threading.Thread(target=lambda: (p.setValue3D(*data), fall.addFrame(3, np.arange(4.0), np.ones(4), 0)))
    t.start()
    t.join()
    assert not hasattr(p, "Z")
    assert delivered(tk_win)
    assert p.Z is data[2] and fall.Sxx[:, 2].tolist() == [1, 1, 1, 1]
