"""The gradient button: its shaded face and caption, the release that sends
its number (with the real pointer, whose grab decides which canvas gets the
release), resize at any scale."""
import inspect
import shutil
import subprocess

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump
from tests.tk_controls.widgets import placed


def button(win, *args, **kw):
    b = zu.ZuGButton(win, 10, 20, 100, 40, *args, **kw)
    pump(win)
    return b


def face_fills(b):
    """The fills the face rows should carry: row y of a face h high with
    corner radius r takes colour y of the ramp, the rows of the top arcs
    drawn from the middle outward."""
    n = b.h - 2
    ramp = zu.getGradientColor(b.cb1, b.cb2, n)
    r = min(b.r, (n + 1) // 2, n - 1)
    return [ramp[r - x] if x < r else ramp[x] for x in range(n)]


def picture(b):
    ax = b.ax
    return [(ax.type(i), [round(c, 6) for c in ax.coords(i)], ax.itemcget(i, "fill")) for i in ax.find_all()]


def test_signature_and_methods():
    assert str(inspect.signature(zu.ZuGButton)) == ("(win, x0, y0, w, h, cb1='#00aacc', cb2='#eeee00', cf='#000000', "
                                                    "R=10, txt='GButton', fsize=12, val=102, rx=1, ry=1)")
    assert [k for k in vars(zu.ZuGButton) if not k.startswith("__")] == ["mouseUp", "addCallBackSingle", "resize"]


def test_face_and_caption(tk_win):
    tk_win.configure(bg="#123456")
    b = button(tk_win)
    ax = b.ax
    assert placed(ax) == (10, 20, 100, 40) and ax.cget("bg") == "#123456"
    assert len(b.axx) == 38 and [ax.itemcget(i, "fill") for i in b.axx] == face_fills(b)
    rows = sorted(ax.coords(i)[1] for i in b.axx)
    assert rows[0] >= 1 and rows[-1] == 38  # inside the one-pixel margin
    full = [ax.coords(i) for i in b.axx if ax.coords(i)[0] == 1]
    assert full and all(c[2] == 99 for c in full)
    assert ax.coords(b.tt) == [50, 20] and ax.itemcget(b.tt, "text") == "GButton"
    assert ax.tk.splitlist(ax.itemcget(b.tt, "font")) == ("times new roman", "12")
    assert list(ax.find_all()) == b.axx + [b.tt]  # the caption on top
    assert (b.v, b.r, b.fsize, b.cf, b.cb1, b.cb2, b.callBack) == (102, 10, 12, "#000000", "#00aacc", "#eeee00", [])


def test_designer_text_and_a_square_face(tk_win):
    b = eval("zu.ZuGButton(win, 0, 0, 100, 40, '#00aacc','#eeee00','#000000',12,'GButton1',12,101)",
             {"zu": zu, "win": tk_win})
    assert b.v == 101 and b.ax.itemcget(b.tt, "text") == "GButton1"
    assert [b.ax.itemcget(i, "fill") for i in b.axx] == face_fills(b)
    square = button(tk_win, R=0)
    assert [square.ax.itemcget(i, "fill") for i in square.axx] == zu.getGradientColor("#00aacc", "#eeee00", 38)


def test_release_sends_the_number_to_every_consumer_in_order(tk_win):
    b = button(tk_win)
    b.ax.event_generate("<ButtonRelease-1>", x=50, y=20)  # nobody registered: nothing happens
    log = []
    b.addCallBackSingle(lambda v: log.append(("a", v)))
    b.addCallBackSingle(lambda v: log.append(("b", v)))
    for x, y in [(50, 20), (0, 0), (99, 39)]:  # the face, the corners outside the rounded shape
        b.ax.event_generate("<ButtonPress-1>", x=x, y=y)
        b.ax.event_generate("<ButtonRelease-1>", x=x, y=y)
    assert log == [("a", 102), ("b", 102)] * 3


@pytest.mark.skipif(shutil.which("xdotool") is None, reason="needs xdotool to move the real pointer")
def test_the_real_pointer_grab_decides_which_canvas_reports(tk_win):
    b = button(tk_win)
    other = zu.ZuGButton(tk_win, 200, 20, 100, 40, val=7)
    pump(tk_win)
    log = []
    b.addCallBackSingle(log.append)
    other.addCallBackSingle(log.append)

    def drag(a, c):
        ax, ay = a.ax.winfo_rootx() + 50, a.ax.winfo_rooty() + 20
        cx, cy = c.ax.winfo_rootx() + 50, c.ax.winfo_rooty() + 20
        subprocess.run(["xdotool", "mousemove", str(ax), str(ay), "mousedown", "1", "mousemove", str(cx), str(cy),
                        "mouseup", "1"], check=True)
        pump(tk_win, 100)

    drag(b, other)  # pressed on b, released over the other: b reports, the other does not
    assert log == [102]
    drag(other, b)
    assert log == [102, 7]


def test_resize_redraws_from_the_construction_geometry(tk_win):
    b = button(tk_win)
    start, ids = picture(b), b.axx + [b.tt]
    b.resize(1, 1)
    assert picture(b) == start and not set(b.axx + [b.tt]) & set(ids)
    b.txt = "Later"  # shows at the next resize only
    assert b.ax.itemcget(b.tt, "text") == "GButton"
    b.resize(2, 2)
    pump(tk_win)
    assert placed(b.ax) == (20, 40, 200, 80) and (b.x0, b.y0, b.w, b.h) == (10, 20, 100, 40)
    assert len(b.axx) == 78 and b.ax.coords(b.tt) == [100, 40] and b.ax.itemcget(b.tt, "text") == "Later"
    assert b.ax.tk.splitlist(b.ax.itemcget(b.tt, "font")) == ("times new roman", "12")
    half = zu.ZuGButton(tk_win, 0, 0, 101, 40, rx=0.5)
    assert half.w == 50 and half.ax.coords(half.tt) == [25, 20]


@pytest.mark.parametrize("ratio, lines", [(0.07, 0), (0.05, 0), (0, 0), (0.1, 2), (0.5, 18)])
def test_a_tiny_scale_keeps_the_caption_and_draws_what_fits(tk_win, ratio, lines):
    b = button(tk_win)
    b.resize(ratio, ratio)
    assert len(b.axx) == lines and list(b.ax.find_all()) == b.axx + [b.tt]
    b.resize(1, 1)
    assert len(b.axx) == 38


def test_the_rescaler_pass_goes_on_past_a_tiny_button(tk_win):
    small = zu.ZuGButton(tk_win, 10, 10, 30, 20)
    lamp = zu.ZuLamp(tk_win, 100, 10, 60, 60)
    r = zu.ZuResize(1000, 700)
    r.addZuWidget(small)
    r.addZuWidget(lamp)
    r.resize(100, 100)
    pump(tk_win)
    assert small.axx == [] and small.ax.type(small.tt) == "text"
    assert placed(lamp.ax) == (10, 1, 6, 8)


def test_a_redraw_that_cannot_draw_deletes_nothing(tk_win):
    b = button(tk_win)
    start = picture(b)
    b.cb2 = "yellow"  # not a "#rrggbb" text: the gradient cannot be computed
    with pytest.raises(ValueError, match="C2"):
        b.resize(2, 2)
    assert picture(b) == start
    b.cb2, b.cf = "#eeee00", "nocolour"  # the caption fails after the new face is drawn
    with pytest.raises(Exception, match="nocolour"):
        b.resize(2, 2)
    assert picture(b) == start


@pytest.mark.parametrize("bad, error", [
    (dict(cb1="red"), ValueError), (dict(cf="nocolour"), ValueError), (dict(R=2.5), TypeError),
    (dict(fsize=10**6), ValueError),
])
def test_refused_construction_makes_no_canvas(tk_win, bad, error):
    before = len(tk_win.winfo_children())
    with pytest.raises(error, match="ZuGButton.__init__: " + next(iter(bad))):
        button(tk_win, **bad)
    assert len(tk_win.winfo_children()) == before
