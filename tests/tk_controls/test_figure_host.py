"""The figure host: the application's figure restyled and embedded."""
import matplotlib.colors as mcolors
import pytest
from matplotlib.figure import Figure

import zuvo.zuvoControlls as zu
from tests.helpers import pump
from tests.tk_controls.widgets import placed


def app_figure():
    fig = Figure(figsize=(4, 2))
    ax = fig.add_subplot(111)
    ax.plot([0, 1, 2], [1, 0, 1])
    ax.scatter([0, 1], [0, 1], color="red")
    ax.set_xlabel("t")
    return fig


def rgb(c):
    return mcolors.to_hex(c)


def test_placeholder_then_restyled_figures_replacing_each_other(tk_win):
    h = eval("zu.ZuFigure(win,20,70,700,200,None,None,None,None,None,True)", {"zu": zu, "win": tk_win})
    assert h.ax.cget("bg") == "#eeeeff" and h.chart is None and placed(h.ax) == (20, 70, 700, 200)
    h.resize(2, 1)
    assert placed(h.ax) == (40, 70, 1400, 200)
    h.resize(1, 1)

    s = zu.ZuFigure(tk_win, 101, 0, 400, 200, "#003355", "#000000", "#ffffff", "#00eeff", "#ffff00", rx=1.5)
    assert s.ax.cget("bg") == "#003355" and (s.x0, s.x00) == (151, 151)
    fig = app_figure()
    s.setValueFig(fig)
    pump(tk_win)
    ax = fig.axes[0]
    assert s.ax is None and s.chart.figure is fig
    assert rgb(fig.get_facecolor()) == "#003355" and rgb(ax.get_facecolor()) == "#000000"
    assert rgb(ax.xaxis.label.get_color()) == "#ffffff" and rgb(ax.spines["top"].get_edgecolor()) == "#00eeff"
    assert rgb(ax.get_lines()[0].get_color()) == "#ffff00"
    assert rgb(ax.collections[0].get_facecolor()[0]) == "#ff0000"  # points keep their colour
    first = s.chart.get_tk_widget()
    s.resize(2, 2)
    other = app_figure()
    s.setValueFig(other)
    pump(tk_win)
    assert not first.winfo_exists() and placed(s.chart.get_tk_widget()) == (302, 0, 1200, 400)


@pytest.mark.parametrize("tight, tightened", [(1, True), (True, True), ("True", False), (False, False)])
def test_tight_only_when_equal_to_true(tk_win, tight, tightened):
    fig = app_figure()
    before = fig.subplotpars.left
    zu.ZuFigure(tk_win, 0, 0, 400, 200, tight=tight).setValueFig(fig)
    assert (fig.subplotpars.left != before) == tightened


def test_a_bad_figure_keeps_the_shown_one(tk_win):
    h = zu.ZuFigure(tk_win, 0, 0, 400, 200)
    with pytest.raises(TypeError):
        h.setValueFig("no figure")
    assert h.ax.winfo_exists()
    fig = app_figure()
    h.setValueFig(fig)
    shown = h.chart
    with pytest.raises(TypeError):
        h.setValueFig(None)
    assert h.chart is shown and shown.get_tk_widget().winfo_exists()
    h.resize(2, 2)
    with pytest.raises(ValueError):
        zu.ZuFigure(tk_win, 0, 0, 400, 200, cf2="not a colour")


def test_double_click_opens_a_picture_window(tk_win):
    h = zu.ZuFigure(tk_win, 0, 0, 400, 200)
    h.setValueFig(app_figure())
    pump(tk_win)

    class Press:
        dblclick = False

    assert h.setInner(Press()) == 0
    before = set(tk_win.winfo_children())
    Press.dblclick = True
    assert h.setInner(Press()) is None
    opened = [w for w in tk_win.winfo_children() if w not in before]
    assert len(opened) == 1 and opened[0].winfo_class() == "Toplevel"
