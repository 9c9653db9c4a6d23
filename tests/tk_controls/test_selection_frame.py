"""The designer's selection frame: body moves and handle resizes driven by
press and release on the widget that got the press (as Tk's pointer grab
delivers them), what each reports, and sizes that never drop below one
pixel."""
import inspect
import shutil
import subprocess

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump
from tests.tk_controls.widgets import placed

X0, Y0, W, H = 100, 50, 100, 100


@pytest.fixture
def frame(tk_win):
    f = zu.ZuSize(tk_win, "ctl7", X0, Y0, W, H, "#ddddff", "#0000ff", "Label")
    f.reports = []
    f.addCallBackSize(lambda *a: f.reports.append(a))
    pump(tk_win)
    return f


def drag(widget, start, by):
    (x, y), (dx, dy) = start, by
    widget.event_generate("<ButtonPress-1>", x=x, y=y)
    widget.event_generate("<ButtonRelease-1>", x=x + dx, y=y + dy)
    widget.update()


def box(f):
    return f.x0, f.y0, f.w, f.h


def test_signature_and_methods():
    assert str(inspect.signature(zu.ZuSize)) == "(win, ID, x0, y0, w, h, cb, cf, txt, rx=1, ry=1)"
    assert [k for k in vars(zu.ZuSize) if not k.startswith("__")] == [
        "addCallBackSize", "drawDot", "delDot", "reDraw", "mouseDown", "moveUp", "topleftUp", "toprightUp",
        "bottomleftUp", "bottomrightUp", "middleleftUp", "middlerightUp", "middletopUp", "middlebottomUp"]


def test_construction(tk_win, frame):
    ax = frame.ax
    assert placed(ax) == (X0, Y0, W, H) and (frame.ID, frame.txt, frame.cf) == ("ctl7", "Label", "#0000ff")
    assert [str(ax.cget(k)) for k in ("bg", "highlightthickness", "highlightbackground", "cursor")] == [
        "#ddddff", "1", "#0000ff", "fleur"]
    assert ax.coords(frame.ax0) == [50, 50] and ax.itemcget(frame.ax0, "text") == "Label"
    spots = {f"ax{k}": placed(getattr(frame, f"ax{k}")) for k in range(1, 9)}
    assert spots == {"ax1": (0, 0, 8, 8), "ax2": (91, 0, 8, 8), "ax3": (0, 91, 8, 8), "ax4": (91, 91, 8, 8),
                     "ax5": (0, 46, 8, 8), "ax6": (91, 46, 8, 8), "ax7": (46, 0, 8, 8), "ax8": (46, 91, 8, 8)}
    assert frame.ax1.cget("cursor") == "top_left_corner" and frame.ax6.cget("cursor") == "sb_h_double_arrow"
    assert (frame.xD, frame.yD, frame.reports) == (None, None, [])
    scaled = zu.ZuSize(tk_win, 1, 15, 10, 20, 20, "#ffffff", "#000000", "s", rx=1.5)
    assert box(scaled) == (22, 10, 30, 20)
    assert not hasattr(frame, "resize")


def test_body_click_and_moves(frame):
    drag(frame.ax, (50, 50), (0, 0))
    assert frame.reports == [("ctl7", X0, Y0, W, H)] * 2
    frame.reports.clear()
    drag(frame.ax, (5, 20), (20, 10))  # pressed in the band along the left edge: one report, after the move
    assert frame.reports == [("ctl7", X0 + 20, Y0 + 10, W, H)]
    assert placed(frame.ax) == (X0 + 20, Y0 + 10, W, H)
    frame.reports.clear()
    drag(frame.ax, (40, 60), (-30, 5))
    assert frame.reports == [("ctl7", X0 + 20, Y0 + 10, W, H), ("ctl7", X0 - 10, Y0 + 15, W, H)]


# Handle, drag, and the box after it (None: nothing changes, nothing is reported).
HANDLES = [
    ("ax1", (-10, -5), (X0 - 10, Y0 - 5, W + 10, H + 5)),
    ("ax1", (10, -5), None),
    ("ax2", (6, 1), None),
    ("ax2", (6, -4), (X0, Y0 - 4, W + 6, H + 4)),
    ("ax3", (-4, 3), (X0 - 4, Y0, W + 4, H + 3)),
    ("ax4", (0, 7), (X0, Y0, W, H + 7)),
    ("ax4", (0, 0), (X0, Y0, W, H)),
    ("ax5", (-7, 30), (X0 - 7, Y0, W + 7, H)),
    ("ax5", (30, 0), (X0 + 30, Y0, W - 30, H)),
    ("ax6", (-40, -9), (X0, Y0, W - 40, H)),
    ("ax7", (50, 12), (X0, Y0 + 12, W, H - 12)),
    ("ax8", (3, -20), (X0, Y0, W, H - 20)),
    # Edges dragged across the opposite edge stop at one pixel, the opposite edge kept.
    ("ax5", (W + 20, 0), (X0 + W - 1, Y0, 1, H)),
    ("ax6", (-W, 0), (X0, Y0, 1, H)),
    ("ax7", (0, H), (X0, Y0 + H - 1, W, 1)),
    ("ax8", (0, -3 * H), (X0, Y0, W, 1)),
]


@pytest.mark.parametrize("handle, by, after", HANDLES)
def test_handle_drags(frame, handle, by, after):
    widgets = [getattr(frame, f"ax{k}") for k in range(1, 9)]
    drag(getattr(frame, handle), (3, 4), by)
    if after is None:
        assert frame.reports == [] and box(frame) == (X0, Y0, W, H)
        assert [getattr(frame, f"ax{k}") for k in range(1, 9)] == widgets and widgets[0].winfo_exists()
        return
    assert frame.reports == [("ctl7", *after)] and box(frame) == after
    x0, y0, w, h = after
    assert placed(frame.ax) == after
    assert placed(frame.ax4)[:2] == (w - 9, h - 9) and frame.ax.coords(frame.ax0) == [w / 2, h / 2]
    assert not any(old.winfo_exists() for old in widgets)


def test_a_one_pixel_frame_can_still_grow(frame):
    drag(frame.ax6, (3, 4), (-500, 0))
    drag(frame.ax6, (3, 4), (-5, 0))  # no smaller
    drag(frame.ax4, (3, 4), (40, 0))
    assert [r[3] for r in frame.reports] == [1, 1, 41]


def test_releases_without_a_press_and_repeated_consumers(frame):
    frame.ax.event_generate("<ButtonRelease-1>", x=70, y=70)
    frame.ax8.event_generate("<ButtonRelease-1>", x=3, y=30)
    assert frame.reports == [] and box(frame) == (X0, Y0, W, H)
    frame.addCallBackSize(frame.callBack[0])
    drag(frame.ax, (50, 50), (1, 1))
    assert frame.reports == [("ctl7", X0, Y0, W, H)] * 2 + [("ctl7", X0 + 1, Y0 + 1, W, H)] * 2


def test_redraw_of_an_assigned_geometry_and_a_refused_one(frame):
    frame.x0, frame.w = 10, 60
    frame.reDraw()
    assert placed(frame.ax) == (10, Y0, 60, H) and frame.reports == [("ctl7", 10, Y0, 60, H)]
    handles = frame.ax1
    frame.w = -5
    with pytest.raises(ValueError, match="^ZuSize.reDraw: w must not be negative, got -5$"):
        frame.reDraw()
    assert frame.ax1 is handles and handles.winfo_exists() and placed(frame.ax) == (10, Y0, 60, H)


@pytest.mark.skipif(shutil.which("xdotool") is None, reason="needs xdotool to move the real pointer")
def test_a_drag_with_the_real_pointer(tk_win, frame):
    def pointer(widget, x, y):
        return str(widget.winfo_rootx() + x), str(widget.winfo_rooty() + y)

    # The bottom right handle, pulled out by (30, 20) beyond the frame.
    start = pointer(frame.ax4, 4, 4)
    end = pointer(frame.ax4, 34, 24)
    subprocess.run(["xdotool", "mousemove", *start, "mousedown", "1", "mousemove", *end, "mouseup", "1"], check=True)
    pump(tk_win, 100)
    assert frame.reports == [("ctl7", X0, Y0, W + 30, H + 20)]
    # The body, moved left and up.
    start = pointer(frame.ax, 60, 60)
    end = pointer(frame.ax, 45, 52)
    subprocess.run(["xdotool", "mousemove", *start, "mousedown", "1", "mousemove", *end, "mouseup", "1"], check=True)
    pump(tk_win, 100)
    assert frame.reports[1:] == [("ctl7", X0, Y0, W + 30, H + 20), ("ctl7", X0 - 15, Y0 - 8, W + 30, H + 20)]
