"""The entry grid: cells laid out row by row, filled and read by flat index,
typed into by the user, re-placed by resize."""
import inspect

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump
from tests.tk_controls.widgets import placed


def grid(win, *args, **kw):
    g = zu.ZuList(win, 10, 20, 300, 90, *args, **kw)
    pump(win)
    return g


def test_signature_and_methods():
    assert str(inspect.signature(zu.ZuList)) == (
        "(win, x0, y0, w, h, cb='#eeeeff', cf='#000000', N=3, M=4, fsize=12, rx=1, ry=1)")
    assert [k for k in vars(zu.ZuList) if not k.startswith("__")] == ["setItems", "getItems", "resize"]


def test_designer_text_lays_out_cells_row_by_row(tk_win):
    g = eval("zu.ZuList(win, 10, 20, 300, 90, '#eeeeff','#000000',3,4,12)", {"zu": zu, "win": tk_win})
    pump(tk_win)
    assert placed(g.ax) == (10, 20, 300, 90) and (g.N, g.M, len(g.axx)) == (3, 4, 12)
    assert [str(g.ax.cget(k)) for k in ("highlightbackground", "highlightthickness")] == ["#eeeeff", "1"]
    assert [placed(c) for c in g.axx[:5]] == [(0, 0, 75, 30), (75, 0, 75, 30), (150, 0, 75, 30),
                                              (225, 0, 75, 30), (0, 30, 75, 30)]
    assert placed(g.axx[2 * 4 + 3]) == (225, 60, 75, 30)
    cell = g.axx[0]
    assert [str(cell.cget(k)) for k in ("bg", "fg", "justify", "state")] == ["#eeeeff", "#000000", "center", "normal"]
    assert cell.tk.splitlist(cell.cget("font")) == ("Arial", "12") and cell.get() == ""
    assert placed(zu.ZuList(tk_win, 0, 0, 303, 90).axx[1])[2] == 75  # truncated, not rounded


def test_set_and_get_by_flat_index(tk_win):
    g = grid(tk_win)
    g.setItems(1, 2, "a much longer text")
    g.setItems(1, 2, "t")
    assert g.getItems(1, 2) == "t" and g.axx[6].get() == "t"
    g.setItems(0, 4, 3.5)  # only the flat index counts: the first cell of row 1
    assert g.getItems(1, 0) == "3.5"
    for i, j in [(3, 0), (2, 4), (-1, 0), (0, -1)]:
        with pytest.raises(IndexError, match=r"ZuList.setItems: the cell i \* M \+ j"):
            g.setItems(i, j, "x")
        with pytest.raises(IndexError):
            g.getItems(i, j)
    with pytest.raises(TypeError, match="ZuList.getItems: i"):
        g.getItems("1", 0)
    assert [c.get() for c in g.axx] == ["", "", "", "", "3.5", "", "t", "", "", "", "", ""]


def test_text_typed_by_the_user_is_read_back(tk_win):
    g = grid(tk_win)
    g.setItems(2, 1, "ab")
    cell = g.axx[9]
    cell.focus_force()
    pump(tk_win)
    cell.icursor("end")
    for key in ("c", "d", "BackSpace", "e"):
        cell.event_generate("<KeyPress>", keysym=key)
    pump(tk_win)
    assert g.getItems(2, 1) == "abce"


def test_resize_places_the_same_cells_at_the_new_scale(tk_win):
    g = grid(tk_win)
    cells = list(g.axx)
    for k in range(12):
        g.setItems(0, k, f"c{k}")
    g.resize(0.5, 0.5)
    pump(tk_win)
    assert placed(g.ax) == (5, 10, 150, 45) and (g.x0, g.y0, g.w, g.h) == (10, 20, 300, 90)
    assert placed(g.axx[11]) == (111, 30, 37, 15) and g.axx == cells
    assert [c.get() for c in g.axx] == [f"c{k}" for k in range(12)]
    r = zu.ZuResize(1000, 700)
    r.addZuWidget(g)
    r.resize(2000, 700)
    pump(tk_win)
    assert placed(g.ax) == (20, 20, 600, 90) and placed(g.axx[11]) == (450, 60, 150, 30)


def test_cells_may_be_zero_pixels(tk_win):
    g = zu.ZuList(tk_win, 0, 0, 3, 2, N=4, M=5)
    pump(tk_win)
    assert len(g.axx) == 20 and placed(g.axx[19]) == (0, 0, 0, 0)
    g.resize(10, 10)
    pump(tk_win)
    assert placed(g.axx[19]) == (24, 15, 6, 5)


@pytest.mark.parametrize("bad, error", [
    (dict(N=0), ZeroDivisionError), (dict(M=0), ZeroDivisionError), (dict(N=-2), ValueError),
    (dict(N=129, M=128), ValueError), (dict(M=2**40), ValueError), (dict(N=2.0), TypeError),
    (dict(cb="nocolour"), ValueError), (dict(fsize=None), TypeError),
])
def test_refused_construction_makes_no_frame(tk_win, bad, error):
    before = len(tk_win.winfo_children())
    name = "N \\* M" if bad.get("M", 0) > 100 else next(iter(bad))
    with pytest.raises(error, match="ZuList.__init__: " + name):
        grid(tk_win, **bad)
    assert len(tk_win.winfo_children()) == before
