"""The lamp: one oval whose fill shows the state, an arbitrary colour until
the next redraw, resize from the construction size, refused colours."""
import inspect
import threading

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import delivered, pump
from tests.tk_controls.widgets import placed

GREEN, YELLOW, RED = "#00aa00", "#cccc00", "#cc0000"


def lamp(win, *args, **kw):
    return zu.ZuLamp(win, 10, 20, 60, 60, *args, **kw)


def ovals(l):
    """(box, fill, outline, width) of every item on the canvas."""
    ax = l.ax
    return [(ax.coords(i), ax.itemcget(i, "fill"), ax.itemcget(i, "outline"), ax.itemcget(i, "width"))
            for i in ax.find_all()]


def test_signature_and_methods():
    assert str(inspect.signature(zu.ZuLamp)) == (
        "(win, x0, y0, w, h, cb='#00aa00', cb1='#cccc00', cb2='#cc0000', cf='#888888', lw=5, val=0, rx=1, ry=1)")
    assert [k for k in vars(zu.ZuLamp) if not k.startswith("__")] == [
        "drawLamp", "setValueSingle", "setValueColor", "resize"]


def test_designer_text_builds_the_default_lamp(tk_win):
    tk_win.configure(bg="#123456")
    l = eval("zu.ZuLamp(win, 10, 20, 60, 60, '#00aa00','#cccc00','#cc0000','#888888',5,0)",
             {"zu": zu, "win": tk_win})
    pump(tk_win)
    assert placed(l.ax) == (10, 20, 60, 60) and l.ax.cget("bg") == "#123456"
    assert ovals(l) == [([3, 3, 54, 54], GREEN, "#888888", "5.0")] and l.ax.find_all() == (l.L,)
    assert (l.x0, l.y0, l.w0, l.h0, l.w, l.h, l.border, l.v) == (10, 20, 60, 60, 60, 60, 5, 0)
    assert not hasattr(l, "getValueSingle")


@pytest.mark.parametrize("v, fill", [(0, GREEN), (1, YELLOW), (2, RED), (1.0, YELLOW), (True, YELLOW)])
def test_each_state_shows_one_oval_of_its_fill(tk_win, v, fill):
    l = lamp(tk_win, val=2)
    l.setValueSingle(v)
    assert [o[1] for o in ovals(l)] == [fill] and l.ax.find_all() == (l.L,) and l.v == v


@pytest.mark.parametrize("v", [3, -1, 0.5])
def test_other_states_leave_the_canvas_empty_until_a_lamp_state(tk_win, v):
    l = lamp(tk_win)
    l.setValueSingle(v)
    assert ovals(l) == [] and l.L not in l.ax.find_all()
    l.resize(1, 1)
    assert ovals(l) == []
    l.setValueSingle(0)
    assert [o[1] for o in ovals(l)] == [GREEN] and l.ax.find_all() == (l.L,)


def test_a_fixed_colour_lasts_until_the_next_redraw(tk_win):
    l = lamp(tk_win, val=1)
    l.setValueColor("#0000ff", "#000000")
    assert ovals(l) == [([3, 3, 54, 54], "#0000ff", "#000000", "5.0")] and l.v == 1
    l.resize(1, 1)
    assert ovals(l) == [([3, 3, 54, 54], YELLOW, "#888888", "5.0")]
    l.drawLamp(2)  # draws a state without storing it
    assert [o[1] for o in ovals(l)] == [RED] and l.v == 1


def test_resize_draws_from_the_construction_size(tk_win):
    l = lamp(tk_win)
    l.resize(2, 2)
    pump(tk_win)
    assert placed(l.ax) == (20, 40, 120, 120) and ovals(l)[0][0] == [3, 3, 114, 114]
    assert (l.w, l.h, l.w0, l.h0, l.x0, l.y0) == (120, 120, 60, 60, 10, 20)
    l.resize(0.1, 0.1)  # narrower than the margins: the box turns over, Tk still draws it
    assert len(ovals(l)) == 1 and l.ax.find_all() == (l.L,)


def test_rescaler_moves_the_lamp_with_the_window(tk_win):
    l = lamp(tk_win, val=2)
    r = zu.ZuResize(1000, 700)
    r.addZuWidget(l)
    r.resize(1500, 1400)
    pump(tk_win)
    assert placed(l.ax) == (15, 40, 90, 120) and ovals(l)[0][:2] == ([3, 3, 84, 114], RED)


@pytest.mark.parametrize("args, error, name", [
    (("nocolour", "#000000"), ValueError, "cb"),
    (("#0000ff", "#12"), ValueError, "cf"),
    ((None, "#000000"), TypeError, "cb"),
])
def test_a_colour_tk_refuses_leaves_the_lamp_as_it_was(tk_win, args, error, name):
    l = lamp(tk_win)
    before, item = ovals(l), l.L
    with pytest.raises(error, match=f"ZuLamp.setValueColor: {name} must be a colour"):
        l.setValueColor(*args)
    assert ovals(l) == before and l.L == item


def test_a_broken_stored_colour_keeps_the_old_oval(tk_win):
    l = lamp(tk_win)
    before, item = ovals(l), l.L
    l.cb1 = "nocolour"  # the attributes are public
    with pytest.raises(Exception, match="nocolour"):
        l.setValueSingle(1)
    assert ovals(l) == before and l.L == item


@pytest.mark.parametrize("bad, error", [
    (dict(cb2="nocolour"), ValueError), (dict(lw=-1), ValueError), (dict(lw=float("nan")), ValueError),
    (dict(val="1"), TypeError),
])
def test_refused_construction_makes_no_canvas(tk_win, bad, error):
    before = len(tk_win.winfo_children())
    with pytest.raises(error, match="ZuLamp.__init__: " + next(iter(bad))):
        lamp(tk_win, **bad)
    assert len(tk_win.winfo_children()) == before


def test_states_from_a_worker_are_drawn_on_the_tk_thread(tk_win):
    l = lamp(tk_win)
    t = threading.Thread(target=lambda: [l.setValueSingle(k % 3) for k in range(100)])
    t.start()
    t.join()
    assert delivered(tk_win)
    assert l.v == 0 and [o[1] for o in ovals(l)] == [GREEN]
