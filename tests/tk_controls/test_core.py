"""Module load, colour texts, gradient fills, number functions, the
rescaler and the tooltip of the Tk control module."""
import math
import subprocess
import sys
import tkinter as tk

import matplotlib
import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump


def test_import_opens_nothing_and_sets_fast_style():
    code = (
        "import tkinter, matplotlib, matplotlib.pyplot as plt\n"
        "import zuvo.zuvoControlls as zu, PIL.Image, scipy.signal, matplotlib.style as s\n"
        "assert tkinter._default_root is None and plt.get_fignums() == []\n"
        "assert zu.Image is PIL.Image and zu.signal is scipy.signal and zu.mpl is matplotlib\n"
        "assert 'fast' in s.library\n"
        "fast = s.library['fast']\n"
        "assert all(matplotlib.rcParams[k] == v for k, v in fast.items())\n"
        "import threading; assert threading.active_count() == 1\n"
        "print('ok')\n"
    )
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120)
    assert out.stdout.strip() == "ok", out.stderr


def test_module_names_in_order():
    names = list(vars(zu))
    funcs = ["fig2Image", "floatCut", "hex2rgb", "rgb", "getGradientColor", "drawGradientRect",
             "drawGradientRoundRect", "drawGradientoval", "isNumber", "textWindow", "insertButton"]
    assert [n for n in names if n in funcs] == funcs
    imports = ["tk", "ttk", "filedialog", "simpledialog", "signal", "Decimal", "re", "plt", "mpl",
               "PolyCollection", "FigureCanvasTkAgg", "cm", "mplstyle", "MouseButton", "mcolors",
               "np", "math", "base64", "ImageTk", "io"]
    assert [n for n in names if n in imports] == imports
    assert names.index("io") < names.index("fig2Image")
    assert zu.Scrollbar is tk.Scrollbar and zu.VERTICAL == tk.VERTICAL
    assert names.index("ToolTip") < names.index("ZuResize")


@pytest.mark.parametrize("text, expected", [
    ("#FFaa00", (255, 170, 0)), ("#00ff00ff", (0, 255, 0)), ("x102030", (16, 32, 48)),
    ("#102030", (16, 32, 48)), ("#00000f", (0, 0, 15)), ("#12345", (18, 52, 5)),
])
def test_hex2rgb(text, expected):
    assert zu.hex2rgb(text) == expected


@pytest.mark.parametrize("bad", ["#12", "#fff", "red", "#gg0000", "", "#1234"])
def test_hex2rgb_rejects_bad_text(bad):
    with pytest.raises(ValueError, match="colour text"):
        zu.hex2rgb(bad)


def test_rgb_round_trip_lower_case():
    assert zu.rgb(255, 0, 16) == "#ff0010"
    assert zu.rgb(0, 0, 0) == "#000000"
    assert zu.rgb(256, 0, 0) == "#1000000"
    for c in [(0, 0, 0), (255, 255, 255), (1, 128, 254), (171, 205, 239)]:
        text = zu.rgb(*c)
        assert text == text.lower() and zu.hex2rgb(text) == c and zu.hex2rgb(text.upper()) == c
    with pytest.raises(TypeError):
        zu.rgb(1.5, 0, 0)


def python_ramp(c1, c2, n):
    """The ramp computed the slow way, as a user would write it."""
    (r1, g1, b1), (r2, g2, b2) = zu.hex2rgb(c1), zu.hex2rgb(c2)
    rr, gr, br = (r2 - r1) / n, (g2 - g1) / n, (b2 - b1) / n
    return ["#%02x%02x%02x" % (int(r1 + rr * k), int(g1 + gr * k), int(b1 + br * k)) for k in range(n)]


def test_gradient_colours():
    assert zu.getGradientColor("#000000", "#ffffff", 4) == ["#000000", "#3f3f3f", "#7f7f7f", "#bfbfbf"]
    assert zu.getGradientColor("#ffffff", "#000000", 4) == ["#ffffff", "#bfbfbf", "#7f7f7f", "#3f3f3f"]
    assert zu.getGradientColor("#ABCDEF", "#000000", 1) == ["#abcdef"]
    assert zu.getGradientColor("#000000", "#ffffff", -3) == []
    assert zu.getGradientColor("#ff0000", "#010000", 26)[13] == "#7f0000"
    for c1, c2, n in [("#003355", "#ffee00", 37), ("#ff8800", "#0011aa", 200), ("#123456", "#123456", 5)]:
        assert zu.getGradientColor(c1, c2, n) == python_ramp(c1, c2, n)


def test_gradient_colours_bad_n():
    with pytest.raises(ZeroDivisionError):
        zu.getGradientColor("#000000", "#ffffff", 0)
    with pytest.raises(TypeError):
        zu.getGradientColor("#000000", "#ffffff", 2.5)


class FakeCanvas:
    """Records create_line calls; optionally fails at the n-th line."""

    def __init__(self, fail_at=None):
        self.lines, self.deleted, self.fail_at = [], [], fail_at

    def create_line(self, *xy, **opts):
        if self.fail_at is not None and len(self.lines) == self.fail_at:
            raise tk.TclError("canvas gone")
        assert opts.keys() == {"width", "fill"} and opts["width"] == 1
        self.lines.append((xy, opts["fill"]))
        return len(self.lines)

    def delete(self, *ids):
        self.deleted.extend(ids)


def test_gradient_rect():
    c = FakeCanvas()
    ids = zu.drawGradientRect(c, 10, 20, 3, 5, "#000000", "#ffffff", 0)
    assert ids == [1, 2, 3]
    assert [xy for xy, _ in c.lines] == [(10, 20, 10, 25), (11, 20, 11, 25), (12, 20, 12, 25)]
    c = FakeCanvas()
    assert zu.drawGradientRect(c, 0, 0, 4, 2, "#000000", "#ffffff", 1) == [1, 2]
    assert [xy for xy, _ in c.lines] == [(0, 0, 4, 0), (0, 1, 4, 1)]
    assert zu.drawGradientRect(FakeCanvas(), 0, 0, 4, 2, "#000000", "#ffffff", 2) == []


def test_round_rect_zero_radius_is_rect():
    a, b = FakeCanvas(), FakeCanvas()
    assert len(zu.drawGradientRoundRect(a, 1, 1, 50, 9, "#112233", "#ddeeff", 0, 1)) == 9
    zu.drawGradientRect(b, 1, 1, 50, 9, "#112233", "#ddeeff", 1)
    assert a.lines == b.lines


@pytest.mark.parametrize("h, r", [(40, 8), (10, 5), (9, 7), (6, 6), (3, 30), (1, 1)])
def test_round_rect_returns_every_line_it_draws(h, r):
    c = FakeCanvas()
    ids = zu.drawGradientRoundRect(c, 0, 0, 100, h, "#000000", "#ffffff", r, 1)
    assert ids == list(range(1, len(c.lines) + 1)) and len(ids) == h
    rows = [xy[1] for xy, _ in c.lines]
    assert all(0 <= y < max(h, 1) for y in rows)
    for (x1, y1, x2, y2), _ in c.lines:
        assert y1 == y2 and 0 <= x1 <= x2 <= 100


@pytest.mark.parametrize("h, r", [(40, 8), (10, 5), (9, 5), (3, 2), (2, 1)])
def test_round_rect_keeps_every_radius_that_fits(h, r):
    # Up to (h + 1) / 2 each pass draws exactly one line of its own, so the
    # radius is drawn as given: top arc, straight part, bottom arc.
    cc = zu.getGradientColor("#000000", "#ffffff", h)
    expect = []
    for x in range(h):
        if x < r:
            dx = r - math.sqrt(r * r - x * x)
            expect.append(((dx, r - x, 100 - dx, r - x), cc[r - x]))
        elif x <= h - r:
            expect.append(((0, x, 100, x), cc[x]))
        else:
            dx = r - math.sqrt(r * r - (x - (h - r)) ** 2)
            expect.append(((dx, x, 100 - dx, x), cc[x]))
    c = FakeCanvas()
    zu.drawGradientRoundRect(c, 0, 0, 100, h, "#000000", "#ffffff", r, 1)
    assert [(pytest.approx(xy), col) for xy, col in c.lines] == expect


def test_round_rect_arc_geometry():
    c = FakeCanvas()
    zu.drawGradientRoundRect(c, 0, 0, 100, 40, "#000000", "#ffffff", 8, 1)
    cc = zu.getGradientColor("#000000", "#ffffff", 40)
    (x1, y1, x2, _), col = c.lines[3]  # top arc, pass 3
    dx = 8 - math.sqrt(64 - 9)
    assert (x1, y1, x2, col) == (pytest.approx(dx), 5, pytest.approx(100 - dx), cc[5])


def test_oval_geometry():
    c = FakeCanvas()
    ids = zu.drawGradientoval(c, 0, 0, 10, 10, "#000000", "#ffffff")
    cc = zu.getGradientColor("#000000", "#ffffff", 10)
    assert len(ids) == 8
    half = [4, math.sqrt(15), math.sqrt(12), math.sqrt(7)]
    expect = []
    for y, x in enumerate(half):
        expect.append(((5 - x, 5.0 - y, 5 + x, 5.0 - y), cc[4 - y]))
        expect.append(((5 - x, 5.0 + y, 5 + x, 5.0 + y), cc[4 + y]))
    for (xy, col), (exy, ecol) in zip(c.lines, expect):
        assert xy == pytest.approx(exy) and col == ecol
    for h in (1, 2, 3):
        assert zu.drawGradientoval(FakeCanvas(), 0, 0, 10, h, "#000000", "#ffffff") == []
    for w, error in ((math.inf, OverflowError), (math.nan, ValueError)):
        with pytest.raises(error):
            zu.drawGradientoval(c := FakeCanvas(), 0, 0, w, 10, "#000000", "#ffffff")
        assert c.lines == []


def test_failed_fill_leaves_nothing_behind():
    c = FakeCanvas(fail_at=3)
    with pytest.raises(tk.TclError):
        zu.drawGradientRect(c, 0, 0, 10, 10, "#000000", "#ffffff", 0)
    assert c.deleted == [1, 2, 3]
    with pytest.raises(TypeError):
        zu.drawGradientRoundRect(FakeCanvas(), 0, 0, 10, 10.5, "#000000", "#ffffff", 2, 1)
    with pytest.raises(ValueError):
        zu.drawGradientoval(c := FakeCanvas(), 0, 0, 10, 10, "#00", "#ffffff")
    assert c.lines == []


def test_fills_on_a_real_canvas(tk_win):
    cv = tk.Canvas(tk_win, width=200, height=100)
    cv.place(x=0, y=0)
    ids = zu.drawGradientRoundRect(cv, 1, 1, 198, 98, "#003355", "#00aaff", 20, 1)
    ids += zu.drawGradientoval(cv, 0, 0, 100, 100, "#ffffff", "#000000")
    pump(cv)
    assert set(ids) == set(cv.find_all())
    cv.delete(*ids)
    assert cv.find_all() == ()


@pytest.mark.parametrize("x, n, expected", [
    (3.14159, None, 3.1), (123456, 2, 120000.0), (99999, 2, 100000.0), (0.000123456, 3, 0.000123),
    (12345.678, 4, 12350.0), (3.14159265, 5, 3.1416), (3.14159265, 6, 3.14159), (2.5, 1, 2.0),
    (1.5, 1, 2.0), (2.0, 2.0, 2.0),
])
def test_float_cut(x, n, expected):
    result = zu.floatCut(x) if n is None else zu.floatCut(x, n)
    assert result == expected and type(result) is float


def test_float_cut_numpy_and_errors():
    import numpy as np

    assert zu.floatCut(np.float64(3.14159)) == zu.floatCut(3.14159, 2) == 3.1
    with pytest.raises(ValueError, match="n must be 1 to 6"):
        zu.floatCut(1.0, 7)
    with pytest.raises((TypeError, ValueError)):
        zu.floatCut("abc")


@pytest.mark.parametrize("value, expected", [
    ("12", True), (" 7 ", True), ("-3.5e2", True), ("1_000", True), ("inf", True), ("nan", True),
    ("(3)", True), ("2j", True), ("1+2j", True), (3.5, True), (True, True),
    ("", False), ("abc", False), ("1,5", False),
])
def test_is_number(value, expected):
    assert zu.isNumber(value) is expected


def test_is_number_none_raises():
    with pytest.raises(TypeError):
        zu.isNumber(None)


def test_fig2image_pixel_size():
    import matplotlib.figure

    fig = matplotlib.figure.Figure(figsize=(2, 1.5))
    fig.add_subplot().plot([0, 1], [1, 0])
    img = zu.fig2Image(fig)
    assert img.mode == "RGB" and img.size == (400, 300)


class Recorder:
    def __init__(self, name, log):
        self.name, self.log = name, log

    def resize(self, rx, ry):
        self.log.append((self.name, rx, ry))


def test_resize_ratios_order_and_limits():
    log = []
    rs = zu.ZuResize(1000, 700)
    a, b = Recorder("a", log), Recorder("b", log)
    rs.addZuWidget(a)
    rs.addZuWidget(b)
    rs.addZuWidget(a)
    rs.resize(1000, 700)
    assert log == []
    rs.resize(1500, 700)
    assert log == [("a", 1.5, 1.0), ("b", 1.5, 1.0), ("a", 1.5, 1.0)]
    assert all(type(r) is float for _, r, _ in log)
    assert (rs.wNew, rs.hNew, rs.wOld, rs.hOld) == (1500, 700, 1000, 700)
    log.clear()
    for w, h in [(1500, 700), (99, 500), (500, 99)]:
        rs.resize(w, h)
    assert log == []
    rs.resize(100, 100)
    rs.resize(1000, 700)
    assert log[0] == ("a", 0.1, 100 / 700) and log[-1] == ("a", 1.0, 1.0) and len(log) == 6


def test_resize_errors_propagate():
    rs = zu.ZuResize(0, 700)
    with pytest.raises(ZeroDivisionError):
        rs.resize(500, 500)
    assert rs.wNew == 500
    rs = zu.ZuResize(1000, 700)
    log = []
    rs.addZuWidget(object())
    rs.addZuWidget(Recorder("late", log))
    with pytest.raises(AttributeError):
        rs.resize(800, 800)
    assert log == []


def test_tooltip_opens_on_enter_and_closes_after_a_second(tk_win):
    b = tk.Button(tk_win, text="hover")
    b.place(x=30, y=40, width=80, height=30)
    pump(b)
    tip = zu.ToolTip(b)
    assert tip.text == "widget info"
    b.event_generate("<Enter>")
    pump(b, 100)
    assert tip.tw.winfo_exists()
    label = tip.tw.winfo_children()[0]
    assert label.cget("text") == "widget info" and label.cget("background") == "#ffff66"
    assert tip.tw.winfo_rootx() == b.winfo_rootx() + 25
    pump(b, 1200)
    assert not tip.tw.winfo_exists()
    b.event_generate("<Enter>")
    pump(b, 50)
    b.event_generate("<Leave>")
    pump(b, 50)
    assert not tip.tw.winfo_exists()


def test_tooltip_on_canvas_and_leave_first(tk_win):
    cv = tk.Canvas(tk_win)
    cv.place(x=0, y=0, width=100, height=100)
    pump(cv)
    tip = zu.ToolTip(cv, "canvas tip")
    tip.close()  # before any <Enter>: nothing to close
    cv.event_generate("<Enter>")
    pump(cv, 50)
    assert tip.tw.winfo_exists()
    assert tip.tw.winfo_rooty() == cv.winfo_rooty() + 20
    tip.eTimer()
    pump(cv)
    assert not tip.tw.winfo_exists()


def test_text_window(tk_root, monkeypatch):
    seen = {}

    def fake_mainloop(self, n=0):
        seen["title"] = self.title()
        self.update()
        seen["size"] = (self.winfo_width(), self.winfo_height())
        text = [w for w in self.winfo_children() if isinstance(w, tk.Text)][0]
        seen["text"] = text.get("1.0", "end-1c")
        self.destroy()

    monkeypatch.setattr(tk.Misc, "mainloop", fake_mainloop)
    assert zu.textWindow("T", 600, 400, "abc") == 1
    assert seen == {"title": "T", "size": (600, 400), "text": "abc"}


def test_insert_button_calls_on_press(tk_win):
    events = []
    b = zu.insertButton(tk_win, 10, 10, 80, 30, "#00aacc", "#ffffff", "Go", events.append)
    pump(b)
    assert b.cget("text") == "Go" and b.place_info()["width"] == "80"
    b.event_generate("<ButtonPress-1>", x=5, y=5)
    pump(b)
    assert len(events) == 1 and isinstance(events[0], tk.Event)
    b.event_generate("<ButtonRelease-1>", x=5, y=5)
    pump(b)
    assert len(events) == 1


def test_failed_import_reports_the_missing_name():
    code = (
        "import sys, matplotlib, matplotlib.style as s, PIL\n"
        "import matplotlib.backends.backend_tkagg\n"  # holds its own ImageTk
        "tk_bridge = sys.modules['PIL.ImageTk']\n"
        "sys.modules['PIL.ImageTk'] = None\n"
        "del PIL.ImageTk\n"
        "try:\n"
        "    import zuvo.zuvoControlls\n"
        "except ImportError as e:\n"
        "    print(isinstance(e, ImportError), 'ImageTk' in str(e))\n"
        "print(all(matplotlib.rcParams[k] == v for k, v in s.library['fast'].items()))\n"
        "sys.modules['PIL.ImageTk'] = PIL.ImageTk = tk_bridge\n"
        "import zuvo.zuvoControlls as zu\n"
        "print(hasattr(zu, 'ZuResize'))\n"
    )
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120)
    assert out.stdout.split() == ["True"] * 4, out.stderr
