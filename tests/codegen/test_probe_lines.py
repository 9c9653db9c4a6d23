"""Probe lines on a real Tk canvas: where a wire runs, its colour by line
type, and the redraw after a control moved."""
import tkinter as tk
from types import SimpleNamespace

import pytest

import zuvo.zuvoCodeGenerator as mCode


@pytest.fixture
def canvas(tk_win):
    c = tk.Canvas(tk_win, width=900, height=650)
    c.pack()
    tk_win.update()
    return c


class Design:
    """The designer's model: 500 control slots, slot 0 the window."""

    def __init__(self):
        self.used = [0] * 500
        self.names = [""] * 500
        self.x0, self.y0, self.w, self.h = ([0] * 500 for _ in range(4))
        self.used[0], self.names[0] = 1, "win"

    def place(self, slot, name, x0, y0, w, h, used=1):
        self.used[slot], self.names[slot] = used, name
        self.x0[slot], self.y0[slot], self.w[slot], self.h[slot] = x0, y0, w, h

    def geometry(self):
        return self.names, self.x0, self.y0, self.w, self.h


@pytest.fixture
def design():
    d = Design()
    d.place(1, "Knob1", 100, 200, 50, 30)
    d.place(2, "Plot1", 300, 100, 25, 40)
    return d


def test_the_line_runs_from_above_one_centre_to_above_the_other(canvas, design):
    item = mCode.drawProbeX(canvas, "Knob1", "Plot1", *design.geometry(), "#992200")
    assert canvas.coords(item) == [125, 185, 312.5, 80]
    assert float(canvas.itemcget(item, "width")) == 3 and canvas.itemcget(item, "fill") == "#992200"
    stub = mCode.drawProbeX(canvas, "Knob1", "Knob1", *design.geometry(), c="#00aa00")
    assert canvas.coords(stub) == [125, 185, 125, 175]


def test_slot_lookup(canvas, design):
    design.place(7, "Plot1", 10, 10, 20, 20, used=0)  # a free slot keeps its name and counts; the later one wins
    design.place(350, "Lamp1", 400, 300, 60, 60)  # any of the 500 slots can be an end
    item = mCode.drawProbeX(canvas, "Lamp1", "Knob1", *design.geometry(), "#000000")
    assert canvas.coords(item) == [430, 300, 125, 175]
    assert canvas.coords(mCode.drawProbeX(canvas, "Knob1", "Plot1", *design.geometry(), "#000000"))[2:] == [20, -20]


def test_an_end_that_no_control_holds_draws_nothing(canvas, design):
    before = canvas.find_all()
    with pytest.raises(ValueError, match=r"drawProbeX: n1 must be the instance name of a placed control, got 'X'"):
        mCode.drawProbeX(canvas, "X", "Y", *design.geometry(), "#000000")
    with pytest.raises(ValueError, match="n2 must be"):
        mCode.drawProbeX(canvas, "Knob1", "Y", *design.geometry(), "#000000")
    design.x0[2] = "300"
    with pytest.raises(TypeError, match=r"controlX0Group\[2\] must be a real number"):
        mCode.drawProbeX(canvas, "Knob1", "Plot1", *design.geometry(), "#000000")
    design.x0[2] = float("inf")
    with pytest.raises(ValueError, match="must be a finite number"):
        mCode.drawProbeX(canvas, "Knob1", "Plot1", *design.geometry(), "#000000")
    with pytest.raises(IndexError, match="controlNameGroup has no entry 100"):
        mCode.drawProbeX(canvas, "Knob1", "Plot1", design.names[:100], *design.geometry()[1:], "#000000")
    assert canvas.find_all() == before


def test_getControlList(design):
    assert mCode.getControlList([1] + [0] * 499, design.names) == (0, [])
    design.place(499, "Last1", 0, 0, 1, 1, used=2)
    design.place(3, "Free1", 0, 0, 1, 1, used=0.0)
    assert mCode.getControlList(design.used, design.names) == (3, ["Knob1", "Plot1", "Last1"])
    with pytest.raises(IndexError, match="controlGroup has no entry 120"):
        mCode.getControlList(design.used[:120], design.names)


def lines(design, wires):
    """The designer's probe-line arrays for wires (first end, second end, type)."""
    return SimpleNamespace(ids=[0] * len(wires), s1=[w[0] for w in wires], s2=[w[1] for w in wires],
                           types=[w[2] for w in wires])


def redraw(canvas, design, p, n=None):
    return mCode.redrawAllProbeX(canvas, len(p.ids) if n is None else n, p.ids, p.s1, p.s2, p.types,
                                 *design.geometry())


COLOURS = [(1, "#992200"), (2, "#00aa00"), (3, "#009999"), (4, "#990099"), (5, "#0000aa"), (6, "#000000"),
           (0, "#0000aa"), (7, "#0000aa"), (8, "#0000aa"), (9, "#0000aa"), ("1", "#0000aa"), (1.0, "#992200")]


def test_redraw_colours_each_line_by_its_type_and_follows_a_move(canvas, design):
    p = lines(design, [("Knob1", "Plot1", t) for t, _ in COLOURS])
    other = canvas.create_rectangle(0, 0, 50, 50)
    assert redraw(canvas, design, p) is p.ids
    assert [canvas.itemcget(i, "fill") for i in p.ids] == [c for _, c in COLOURS]
    first = list(p.ids)
    design.x0[1], design.y0[1] = 500, 400  # the knob moved
    redraw(canvas, design, p)
    assert not set(first) & set(p.ids)
    assert not set(first) & set(canvas.find_all())
    assert canvas.coords(p.ids[0]) == [525, 385, 312.5, 80]
    assert list(canvas.find_all()) == [other] + p.ids  # above every other item, line 0 lowest


def test_a_failed_redraw_keeps_every_id_on_the_canvas(canvas, design):
    design.place(3, "Lamp1", 400, 300, 60, 60)
    p = lines(design, [("Knob1", "Plot1", 1), ("Knob1", "Lamp1", 2), ("Plot1", "Knob1", 3)])
    redraw(canvas, design, p)
    before = list(p.ids)
    design.names[3] = "Lamp2"  # renamed, the wire not yet
    with pytest.raises(ValueError, match=r"redrawAllProbeX: probLineS2\[1\] must be"):
        redraw(canvas, design, p)
    assert p.ids[0] != before[0] and p.ids[1:] == before[1:]
    assert set(p.ids) <= set(canvas.find_all())


def test_counts_below_one_do_nothing(canvas, design):
    p = lines(design, [("Knob1", "Plot1", 1)])
    assert redraw(canvas, design, p, n=0) is None and p.ids == [0]
    redraw(canvas, design, p)
    items = list(canvas.find_all())
    assert mCode.delAllProbe(canvas, 0, p.ids) == 0 and mCode.delAllProbe(canvas, -1, p.ids) is None
    assert list(canvas.find_all()) == items
    assert mCode.delAllProbe(win=canvas, N=1, probLine=p.ids) == 0 and canvas.find_all() == ()
    with pytest.raises(TypeError, match="delAllProbe: N must be an integer"):
        mCode.delAllProbe(canvas, 1.5, p.ids)
