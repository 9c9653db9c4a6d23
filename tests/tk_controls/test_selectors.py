"""Radio and check button groups: real clicks on the items, the index and
the label reported, the layout of columns and rows, bad arguments."""
import tkinter as tk

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import click, pump
from tests.tk_controls.widgets import placed

GROUPS = ["ZuRadioBut", "ZuCheckButton"]

# Designer type code, class, size and parameter text.
DESIGNER = [
    (6, "ZuRadioBut", 120, 120, "'#003355','#007799','#ffff00','A,B,C,D',12,0,0"),
    (7, "ZuCheckButton", 120, 120, "'#003355','#007799','#ffff00','A,B,C,D',12,0,0"),
    (81, "ZuRadioBut", 200, 30, "'#003355','#007799','#ffff00','A,B,C,D',12,0,1"),
    (82, "ZuCheckButton", 200, 30, "'#003355','#007799','#ffff00','A,B,C,D',12,0,1"),
]


def chosen(group):
    """The items that show as chosen: the variable holds their value."""
    key = "onvalue" if isinstance(group.ax[0], tk.Checkbutton) else "value"
    return [i for i, b in enumerate(group.ax) if int(b.cget(key)) == group.var.get()]


def wire(group):
    log = []
    for port, name in (("addCallBackString", "string"), ("addCallBackSingle", "single")):
        for k in (1, 2):
            getattr(group, port)(lambda v, tag=f"{name}{k}": log.append((tag, v)))
    return log


@pytest.mark.parametrize("code, cls, w, h, text", DESIGNER, ids=[str(r[0]) for r in DESIGNER])
def test_designer_text_builds_the_group(tk_win, code, cls, w, h, text):
    g = eval(f"zu.{cls}(win, 10, 20, {w}, {h}, {text})", {"zu": zu, "win": tk_win})
    log = wire(g)
    pump(tk_win)
    assert [b.cget("text") for b in g.ax] == ["A", "B", "C", "D"] and g.M == 4
    if h == 120:
        assert [placed(b) for b in g.ax] == [(10, 20 + 30 * i, 120, 31) for i in range(4)]
    else:
        assert [placed(b) for b in g.ax] == [(10 + 50 * i, 20, 51, 30) for i in range(4)]
    b = g.ax[2]
    assert (b.cget("bg"), b.cget("activebackground"), b.cget("fg"), b.cget("activeforeground"),
            b.cget("selectcolor"), b.cget("anchor"), b.cget("font")) == \
        ("#003355", "#003355", "#ffff00", "#ffff00", "#007799", "w", "Arial 12")
    assert (g.getValueSingle(), g.getValueString(), chosen(g), log) == (0, "A", [0], [])
    assert (g.bg, g.fg, g.data, g.d) == ("#003355", "#ffff00", "A,B,C,D", h == 30)


@pytest.mark.parametrize("cls", GROUPS)
def test_click_reports_index_then_label(tk_win, cls):
    g = getattr(zu, cls)(tk_win, 10, 20, 120, 120, val=1)
    log = wire(g)
    pump(tk_win)
    click(g.ax[3])
    assert log == [("single1", 3), ("single2", 3), ("string1", "D"), ("string2", "D")]
    assert (g.v, g.getValueString(), chosen(g)) == (3, "D", [3])


def test_radio_reports_the_chosen_item_again(tk_win):
    g = zu.ZuRadioBut(tk_win, 10, 20, 120, 120)
    log = wire(g)
    pump(tk_win)
    for item in (2, 2, 0, 0):
        click(g.ax[item])
    assert [v for tag, v in log if tag == "single1"] == [2, 2, 0, 0]
    assert [v for tag, v in log if tag == "string2"] == ["C", "C", "A", "A"]
    assert chosen(g) == [0]


def test_check_group_turns_one_item_on(tk_win):
    g = zu.ZuCheckButton(tk_win, 10, 20, 200, 30, d=1)
    log = wire(g)
    pump(tk_win)
    steps = []
    # an item that is off; the chosen item again (item 0 takes over); item 0 while it is on
    for item in (2, 1, 1, 0):
        log.clear()
        click(g.ax[item])
        steps.append((chosen(g), log[0][1], log[-1][1]))
    assert steps == [([2], 2, "C"), ([1], 1, "B"), ([0], 0, "A"), ([0], 0, "A")]


@pytest.mark.parametrize("cls", GROUPS)
def test_resize_works_from_the_construction_geometry(tk_win, cls):
    g = getattr(zu, cls)(tk_win, 10, 20, 120, 120)
    pump(tk_win)
    start = [placed(b) for b in g.ax]
    g.resize(1.5, 1.5)
    pump(tk_win)
    assert [placed(b) for b in g.ax] == [(15, y, 180, 46) for y in (30, 75, 120, 165)]
    assert [b.cget("font") for b in g.ax] == ["Arial 12"] * 4
    g.resize(1, 1)
    assert [placed(b) for b in g.ax] == start and (g.x0, g.y0, g.w, g.h) == (10, 20, 120, 120)


def test_fractional_pitch_and_rows(tk_win):
    column = zu.ZuRadioBut(tk_win, 10, 20, 120, 100, txt="a,b,c")
    row = zu.ZuCheckButton(tk_win, 200, 20, 100, 30, txt="a,b,c", d=1)
    pump(tk_win)
    # The pitch 33.33... keeps its fraction; Tk rounds each placement on its own.
    assert [placed(b) for b in column.ax] == [(10, 20, 120, 34), (10, 53, 120, 34), (10, 87, 120, 34)]
    assert [b.winfo_y() for b in column.ax] == [20, 53, 87]
    assert [placed(b) for b in row.ax] == [(200, 20, 34, 30), (233, 20, 34, 30), (267, 20, 34, 30)]


@pytest.mark.parametrize("txt, val, labels, shown", [
    ("", 0, [""], ""),                      # no text: one item with an empty label
    ("a,,b", 1, ["a", "", "b"], ""),
    (" x,y", 0, [" x", "y"], " x"),         # labels are not stripped
    ("a,b,c", -1, ["a", "b", "c"], "c"),    # -1 chooses the last item
])
def test_item_lists(tk_win, txt, val, labels, shown):
    g = zu.ZuRadioBut(tk_win, 0, 0, 100, 90, txt=txt, val=val)
    pump(tk_win)
    assert g.l1 == labels and [b.cget("text") for b in g.ax] == labels
    assert g.getValueSingle() == val and g.getValueString() == shown
    assert chosen(g) == [val % len(labels)]


def test_layout_other_than_column_or_row_places_nothing(tk_win):
    g = zu.ZuCheckButton(tk_win, 0, 0, 100, 90, d=2)
    g.resize(2, 2)
    pump(tk_win)
    assert [b.place_info() for b in g.ax] == [{}] * 4 and chosen(g) == [0]


@pytest.mark.parametrize("cls", GROUPS)
@pytest.mark.parametrize("kw, err, message", [
    ({"val": 4}, IndexError, "val must be the index of one of the 4 items (-4 to 3), got 4"),
    ({"val": -5}, IndexError, "val must be the index of one of the 4 items (-4 to 3), got -5"),
    ({"val": 1.0}, TypeError, "val must be an integer, got 1.0"),
    ({"txt": None}, TypeError, "txt must be a comma-separated text, got None"),
    ({"cb1": "#12345"}, ValueError, "cb1 must be a colour that Tk knows, got '#12345'"),
    ({"cf": 7}, TypeError, "cf must be a colour text"),
    ({"fsize": 10**6}, ValueError, "fsize must be a font size"),
])
def test_bad_arguments_make_no_widget(tk_win, cls, kw, err, message):
    before = tk_win.winfo_children()
    with pytest.raises(err) as e:
        getattr(zu, cls)(tk_win, 0, 0, 100, 100, **kw)
    assert str(e.value).startswith(f"{cls}.__init__: {message}")
    assert tk_win.winfo_children() == before


def test_group_in_a_second_tk_root_reads_its_own_clicks():
    other = tk.Tk()
    try:
        g = zu.ZuRadioBut(other, 0, 0, 100, 100, val=1)
        log = []
        g.addCallBackSingle(log.append)
        other.update()
        click(g.ax[3])
        assert log == [3] and g.getValueString() == "D"
    finally:
        other.destroy()
