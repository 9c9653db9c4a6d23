"""Canvas sliders: the drawing read back from the canvas, a real drag, the release, bad inputs."""
import math
import tkinter as tk

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump
from tests.tk_controls.widgets import placed, recorder

SIZE = {"ZuHSlider": (260, 30), "ZuVSlider": (30, 260)}


def slider(win, cls="ZuHSlider", **kw):
    s = getattr(zu, cls)(win, 20, 20, *SIZE[cls], **kw)
    pump(win)
    return s


def at(s, p, q=15):
    """Event coordinates for p along the travel and q across it."""
    return {"x": q, "y": p} if isinstance(s, zu.ZuVSlider) else {"x": p, "y": q}


def press(s, p, q=15):
    s.ax.event_generate("<ButtonPress-1>", **at(s, p, q))
    s.ax.update()


def move(s, p):
    s.ax.event_generate("<Motion>", **at(s, p))
    s.ax.update()


def release(s, p=0):
    s.ax.event_generate("<ButtonRelease-1>", **at(s, p))
    s.ax.update()


def picture(s):
    return [s.ax.coords(i) for i in s.ax.find_all()]


@pytest.mark.parametrize(
    "cls, val, track, bar, thumb",
    [
        ("ZuHSlider", 10, (10, 11, 250, 19), (10, 11, 34, 19), (24, 5, 44, 25)),
        ("ZuHSlider", 150, (10, 11, 250, 19), (10, 11, 370, 19), (360, 5, 380, 25)),
        # Below the range the bar lies between the thumb and the start of the travel.
        ("ZuHSlider", -10, (10, 11, 250, 19), (-14, 11, 10, 19), (-24, 5, -4, 25)),
        ("ZuVSlider", 10, (11, 10, 19, 250), (11, 226, 19, 250), (5, 216, 25, 236)),
        ("ZuVSlider", 100, (11, 10, 19, 250), (11, 10, 19, 250), (5, 0, 25, 20)),
    ],
)
def test_slider_drawing(tk_win, cls, val, track, bar, thumb):
    s = slider(tk_win, cls, val=val)
    # Track, bar, thumb, bottom to top, and nothing else.
    assert s.ax.find_all() == (s.axx, s.L1, s.L)
    assert [s.ax.coords(i) for i in (s.axx, s.L1, s.L)] == [list(map(float, r)) for r in (track, bar, thumb)]
    assert [s.ax.itemcget(s.axx, o) for o in ("fill", "outline")] == ["#444444"] * 2
    assert [s.ax.itemcget(s.L1, o) for o in ("fill", "outline")] == ["#880000"] * 2
    assert [s.ax.itemcget(s.L, o) for o in ("fill", "outline", "width")] == ["#008822", "#008822", "1.0"]
    assert s.v is val and s.getValueSingle() is val


def test_slider_attributes_and_canvas(tk_win):
    tk_win.configure(bg="#123456")
    s = slider(tk_win, cb="#010203", cf="red", cf1="#aabbcc", dh=5, dw=7, mlow=-1, mhigh=3, val=2, rx=1.5)
    tk_win.configure(bg="#654321")
    assert vars(s) == {
        "x0": 30, "y0": 20, "w0": 390, "h0": 30, "w": 390, "h": 30,
        "bg1": "#010203", "fg": "red", "fg1": "#aabbcc", "v": 2, "var": 0, "ax": s.ax,
        "st": 0, "vmin": -1, "vmax": 3, "dh": 2.5, "dw": 3.5, "callBack": [],
        "L": s.L, "L1": s.L1, "axx": s.axx,
    }
    assert type(s.dh) is float and type(s.dw) is float
    assert placed(s.ax) == (30, 20, 390, 30)
    assert s.ax.cget("bg") == "#123456" and s.ax.cget("highlightthickness") == "0" and s.ax.cget("cursor") == ""
    assert s.ax.coords(s.axx) == [3.5, 12.5, 386.5, 17.5]


@pytest.mark.parametrize(
    "x, y, drags",
    [(24, 15, True), (44, 15, True), (34, 0, True), (34, 29, True), (23, 15, False), (45, 15, False)],
)
@pytest.mark.parametrize("cls", ["ZuHSlider", "ZuVSlider"])
def test_slider_press_hits_the_thumb_column_only(tk_win, tk_errors, cls, x, y, drags):
    # In the vertical slider the thumb of 10 sits at y = 216..236: the same test mirrored.
    s = slider(tk_win, cls)
    press(s, x if cls == "ZuHSlider" else 260 - x, y)
    assert s.st == int(drags)
    move(s, 130)
    assert s.v == (50.0 if drags else 10)
    release(s)
    assert s.st == 0 and tk_errors == []


@pytest.mark.parametrize(
    "cls, path, value",
    [
        ("ZuHSlider", [130], 50.0),
        ("ZuHSlider", [250], 100.0),
        ("ZuHSlider", [10], 0.0),
        # Beyond either end the motion is ignored, not clamped: the last accepted place stays.
        ("ZuHSlider", [130, 255], 50.0),
        ("ZuHSlider", [130, 5], 50.0),
        ("ZuHSlider", [255], 10),
        ("ZuVSlider", [130], 50.0),
        ("ZuVSlider", [250], 0.0),
        ("ZuVSlider", [10], 100.0),
        ("ZuVSlider", [130, 5], 50.0),
    ],
)
def test_slider_drag_values(tk_win, tk_errors, cls, path, value):
    s = slider(tk_win, cls)
    press(s, 34 if cls == "ZuHSlider" else 226)
    for p in path:
        move(s, p)
    assert s.v == value and type(s.v) is type(value)
    centre = 10 + 240 * (value / 100)
    thumb = s.ax.coords(s.L)
    assert (thumb[0] + 10 if cls == "ZuHSlider" else 260 - (thumb[1] + 10)) == centre
    assert len(s.ax.find_all()) == 3 and tk_errors == []


def test_slider_with_reversed_range_drags(tk_win):
    s = slider(tk_win, mlow=100, mhigh=0, val=90)  # 100 at the left end, 0 at the right
    press(s, 34)
    move(s, 130)
    assert s.v == 50.0
    move(s, 255)  # beyond the right end: ignored
    assert s.v == 50.0


def test_slider_motion_without_a_drag_changes_nothing(tk_win):
    s = slider(tk_win)
    before = picture(s)
    move(s, 130)
    press(s, 100)
    move(s, 130)
    assert s.v == 10 and picture(s) == before


@pytest.mark.parametrize("cls", ["ZuHSlider", "ZuVSlider"])
def test_slider_release_sets_variable_then_consumers_in_order(tk_win, tk_errors, cls):
    s = slider(tk_win, cls)
    var = tk.DoubleVar(tk_win, value=-1)
    s.var = var
    log = []
    s.addCallBackSingle(lambda v: log.append(("first", v, var.get())))
    s.addCallBackSingle(recorder(log, "second"))
    s.addCallBackSingle(recorder(log, "second"))
    press(s, 34 if cls == "ZuHSlider" else 226)
    move(s, 130)
    assert log == [] and var.get() == -1
    release(s, 130)
    assert log == [("first", 50.0, 50.0), ("second", 50.0), ("second", 50.0)]
    assert s.st == 0 and tk_errors == []


def test_slider_release_without_drag_still_delivers(tk_win):
    s = slider(tk_win)
    log = []
    s.addCallBackSingle(log.append)
    press(s, 200)
    release(s, 200)
    assert log == [10] and type(log[0]) is int
    # A consumer added during a release waits for the next one.
    s.addCallBackSingle(lambda v: s.addCallBackSingle(lambda v: log.append(("late", v))))
    log.clear()
    release(s)
    assert log == [10]
    release(s)
    assert log == [10, 10, ("late", 10)]


def test_slider_setter_moves_thumb_only(tk_win):
    s = slider(tk_win)
    var = tk.DoubleVar(tk_win, value=-1)
    s.var = var
    log = []
    s.addCallBackSingle(log.append)
    for v in range(200):
        s.setValueSingle(v)
    s.setValueSingle(150)
    pump(tk_win)
    thumb = s.ax.coords(s.L)
    assert (thumb[0] + thumb[2]) / 2 == 370
    assert s.getValueSingle() == 150 and log == [] and var.get() == -1
    # Still the track, one bar and one thumb, in that order.
    assert s.ax.find_all() == (s.axx, s.L1, s.L)
    s.drawButton(50)
    assert s.ax.coords(s.L) == [120.0, 5.0, 140.0, 25.0] and s.v == 150


def test_slider_without_travel_ignores_motion(tk_win, tk_errors):
    # A canvas as long as the thumb is wide leaves no travel to divide by.
    s = zu.ZuHSlider(tk_win, 0, 0, 20, 30)
    pump(tk_win)
    press(s, 10)
    assert s.st == 1
    before = picture(s)
    move(s, 15)
    assert s.v == 10 and picture(s) == before and tk_errors == []


@pytest.mark.parametrize(
    "kw, err, text",
    [
        ({"dh": "8"}, TypeError, "dh must be"),
        ({"dw": None}, TypeError, "dw must be"),
        ({"dw": math.inf}, ValueError, "dw must be a finite number"),
        ({"dh": math.nan}, ValueError, "dh must be a finite number"),
        ({"mlow": 5, "mhigh": 5}, ZeroDivisionError, "mhigh must differ from mlow"),
        ({"val": "10"}, TypeError, "val must be"),
        ({"val": math.nan}, ValueError, "val must be a finite number"),
        ({"val": 1e300}, ValueError, "val puts the drawing beyond any screen"),
        ({"cf1": "nocolour"}, ValueError, "cf1 must be a colour that Tk knows"),
        ({"cb": 3}, TypeError, "cb must be a colour text"),
    ],
)
def test_slider_bad_construction_makes_nothing(tk_win, kw, err, text):
    before = tk_win.winfo_children()
    with pytest.raises(err, match=f"^ZuVSlider.__init__: {text}"):
        zu.ZuVSlider(tk_win, 0, 0, 30, 260, **kw)
    assert tk_win.winfo_children() == before


@pytest.mark.parametrize(
    "v, err, text",
    [
        (None, TypeError, "v must be"),
        ("50", TypeError, "v must be"),
        (math.inf, ValueError, "v must be a finite number"),
        (1e300, ValueError, "v puts the drawing beyond any screen"),
    ],
)
def test_slider_bad_value_keeps_picture_and_value(tk_win, v, err, text):
    s = slider(tk_win)
    before = picture(s)
    with pytest.raises(err, match=f"^ZuHSlider.setValueSingle: {text}"):
        s.setValueSingle(v)
    with pytest.raises(err, match=f"^ZuHSlider.drawButton: {text}"):
        s.drawButton(v)
    assert s.v == 10 and picture(s) == before


def test_slider_equal_bounds_after_construction(tk_win, tk_errors):
    s = slider(tk_win)
    before = picture(s)
    s.vmax = 0
    with pytest.raises(ZeroDivisionError):
        s.setValueSingle(50)
    assert s.v == 10 and picture(s) == before
    # A press divides by the range too; the error goes to Tk's report.
    press(s, 34)
    assert s.st == 0 and len(tk_errors) == 1 and isinstance(tk_errors[0], ZeroDivisionError)
