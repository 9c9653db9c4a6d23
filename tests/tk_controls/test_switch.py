"""The slide switch: real presses on its halves, what the consumers get, the
track and knob drawn and redrawn by resize."""
import numpy as np
import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump
from tests.tk_controls.widgets import placed

LEFT_KNOB, RIGHT_KNOB = [6.0, 5.0, 32.0, 30.0], [48.0, 5.0, 74.0, 30.0]


def press(switch, x):
    switch.ax.event_generate("<ButtonPress-1>", x=x, y=switch.h // 2)
    switch.ax.event_generate("<ButtonRelease-1>", x=x, y=switch.h // 2)
    pump(switch.ax)


def knob(switch):
    found = switch.ax.coords(switch.L)
    return found or None


@pytest.fixture
def switch(tk_win):
    # the designer's parameter text (type code 35)
    s = eval("zu.ZuSwitch(win, 10, 20, 80, 36, '#004466','#aaddee')", {"zu": zu, "win": tk_win})
    pump(tk_win)
    return s


def test_designer_text_draws_track_and_knob_at_the_left(switch):
    ax = switch.ax
    assert placed(ax) == (10, 20, 80, 36) and ax.cget("highlightthickness") == "0"
    assert [ax.coords(i) for i in (switch.b1, switch.b2, switch.b3)] == \
        [[18.0, 0.0, 62.0, 35.0], [0.0, 0.0, 36.0, 35.0], [44.0, 0.0, 79.0, 35.0]]
    assert [ax.type(i) for i in ax.find_all()] == ["rectangle", "oval", "oval", "oval"]
    assert ax.find_all()[-1] == switch.L and knob(switch) == LEFT_KNOB
    assert {ax.itemcget(i, "fill") for i in (switch.b1, switch.b2, switch.b3)} == {"#004466"}
    assert ax.itemcget(switch.L, "fill") == ax.itemcget(switch.L, "outline") == "#aaddee"
    assert (switch.v, switch.callBack, switch.w0, switch.h0, switch.cb, switch.cf) == (0, [], 80, 36, "#004466", "#aaddee")


def test_presses_move_the_knob_and_report_its_end(switch):
    log = []
    switch.addCallBackSingle(lambda v: log.append(("first", v)))
    switch.addCallBackSingle(lambda v: log.append(("second", v)))
    knob_id = switch.L
    press(switch, 39)  # the left half, where the knob is: nothing
    assert (log, switch.L, switch.v) == ([], knob_id, 0)
    press(switch, 40)  # the middle column of an even width is the right half
    assert log == [("first", 0), ("second", 0)] and switch.v == 1 and knob(switch) == RIGHT_KNOB
    assert len(switch.ax.find_all()) == 4
    press(switch, 70)
    assert len(log) == 2
    press(switch, 3)
    assert log[2:] == [("first", 1), ("second", 1)] and knob(switch) == LEFT_KNOB


def test_resize_redraws_from_the_construction_geometry(switch):
    press(switch, 60)
    switch.resize(2, 1)
    pump(switch.ax)
    assert placed(switch.ax) == (20, 20, 160, 36) and (switch.w, switch.h) == (160, 36)
    assert switch.ax.coords(switch.b3) == [124.0, 0.0, 159.0, 35.0]
    assert knob(switch) == [128.0, 5.0, 154.0, 30.0] and len(switch.ax.find_all()) == 4
    switch.resize(1, 1)
    pump(switch.ax)
    assert placed(switch.ax) == (10, 20, 80, 36) and knob(switch) == RIGHT_KNOB
    assert (switch.x0, switch.w0, switch.v) == (10, 80, 1)
    with pytest.raises(ValueError, match="^ZuSwitch.resize: the scaled geometry"):
        switch.resize(10**6, 1)
    assert placed(switch.ax) == (10, 20, 80, 36) and knob(switch) == RIGHT_KNOB


def test_draw_button_moves_only_the_picture(switch):
    log = []
    switch.addCallBackSingle(log.append)
    switch.drawButton(1)
    assert knob(switch) == RIGHT_KNOB and switch.v == 0
    press(switch, 60)  # still a move: v was 0
    assert log == [0]
    switch.drawButton(2)
    assert knob(switch) is None and len(switch.ax.find_all()) == 3


def shown(switch):
    ax = switch.ax
    return [(i, ax.type(i), ax.coords(i)) for i in ax.find_all()], placed(ax), switch.L, switch.w, switch.h


@pytest.mark.parametrize("call, name", [
    (lambda s: s.drawButton(np.zeros(64)), "drawButton"),
    (lambda s: (setattr(s, "v", np.ones(2)), s.resize(2, 1)), "resize"),  # the stored position, redrawn
])
def test_a_position_that_is_no_single_value_changes_nothing(switch, call, name):
    switch.drawButton(1)
    before = shown(switch)
    with pytest.raises(ValueError) as info:
        call(switch)
    assert str(info.value).startswith(f"ZuSwitch.{name}: v must be 0 (left), 1 (right) or another single value "
                                      "(no knob), got array([")
    pump(switch.ax)
    assert shown(switch) == before


def test_scaled_construction_and_bad_colours(tk_win):
    s = zu.ZuSwitch(tk_win, 10, 20, 81, 36, rx=0.5)
    assert (s.w0, s.w, s.x0) == (40, 40, 5)
    before = tk_win.winfo_children()
    with pytest.raises(ValueError, match="^ZuSwitch.__init__: cf must be a colour that Tk knows, got 'nocolour'$"):
        zu.ZuSwitch(tk_win, 0, 0, 80, 36, cf="nocolour")
    assert tk_win.winfo_children() == before
