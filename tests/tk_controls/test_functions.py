"""The module functions: colour texts, number texts, figure to image, the text
window and the button factory."""
import tkinter as tk

import numpy as np
import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump


@pytest.mark.parametrize("text, expected", [
    ("#FFaa00", (255, 170, 0)), ("#00ff00ff", (0, 255, 0)), ("x102030", (16, 32, 48)),
    ("#102030", (16, 32, 48)), ("#00000f", (0, 0, 15)), ("#12345", (18, 52, 5)),
])
def test_hex2rgb(text, expected):
    assert zu.hex2rgb(text) == expected


@pytest.mark.parametrize("bad", ["#12", "#fff", "red", "#gg0000", "", "#1234"])
def test_hex2rgb_rejects_bad_text(bad):
    with pytest.raises(ValueError, match=f"^hex2rgb: rgb must be a colour text like '#003355', got {bad!r}$"):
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
    with pytest.raises(ValueError, match="^floatCut: n must be 1 to 6, got 7$"):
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


# Wrong kinds of argument to the module's functions and the colour bar's
# drawing, each refused in the one form under the name of the function
# called (the fills and the bar once named the ramp and map functions they
# call), the canvases as they were: (call on a canvas and a bar, error,
# message).
ZEROS = "array([0., 0., 0.])"
REFUSED = [
    (lambda cv, bar: zu.drawGradientRect(cv, 0, 0, 10, 10, object, "#ffffff", 0), TypeError,
     "drawGradientRect: C1 must be a colour text like '#003355', got <class 'object'>"),
    (lambda cv, bar: zu.drawGradientRect(cv, 0, 0, 0, 10, "#000000", "#ffffff", 0), ZeroDivisionError,
     "drawGradientRect: w must not be 0, got 0"),
    (lambda cv, bar: zu.drawGradientRect(cv, "x", 0, 10, 10, "#000000", "#ffffff", 0), TypeError,
     "drawGradientRect: x0 must be a real number, got 'x'"),
    (lambda cv, bar: zu.drawGradientRect(cv, 0, 0, 10, 10, "#000000", "#ffffff", np.zeros(3)), ValueError,
     f"drawGradientRect: st must be a single value, not an array of them, got {ZEROS}"),
    (lambda cv, bar: zu.drawGradientRoundRect(cv, 0, 0, 10, 10, "#000000", "#nothex", 2, 1), ValueError,
     "drawGradientRoundRect: C2 must be a colour text like '#003355', got '#nothex'"),
    (lambda cv, bar: zu.drawGradientoval(cv, None, 0, 10, 10, "#000000", "#ffffff"), TypeError,
     "drawGradientoval: x0 must be a real number, got None"),
    (lambda cv, bar: zu.drawGradientoval(cv, 0, 0, "wide", 10, "#000000", "#ffffff"), ValueError,
     "drawGradientoval: w must be a number, got 'wide'"),
    (lambda cv, bar: zu.drawGradientoval(cv, 0, 0, 10, 10, "#00", "#ffffff"), ValueError,
     "drawGradientoval: C1 must be a colour text like '#003355', got '#00'"),
    (lambda cv, bar: zu.getGradientColor("#000000", "#ffffff", np.zeros(3)), TypeError,
     f"getGradientColor: N must be an integer, got {ZEROS}"),
    (lambda cv, bar: zu.floatCut(1 + 2j, 2), TypeError, "floatCut: x must be a number, got (1+2j)"),
    (lambda cv, bar: zu.floatCut(1.5, np.zeros(3)), ValueError, f"floatCut: n must be 1 to 6, got {ZEROS}"),
    (lambda cv, bar: zu.floatCut(None), TypeError, "floatCut: x must be a number, got None"),
    (lambda cv, bar: zu.insertButton(cv, 0, 0, 10, 10, "#ffffff", "#000000", "b", np.zeros(3)), TypeError,
     f"insertButton: fun must be a function to call on a click, got {ZEROS}"),
    (lambda cv, bar: zu.insertButton(cv, 0, 0, 10, 10, "nocolour", "#000000", "b", None), ValueError,
     "insertButton: bg1 must be a colour that Tk knows, got 'nocolour'"),
    (lambda cv, bar: bar.drawColorRect(0, 0, 20, 60, object), TypeError,
     "ZuColorBar.drawColorRect: cc must be the name of a matplotlib colour map such as 'viridis', "
     "got <class 'object'>"),
    (lambda cv, bar: bar.drawColorRect(0, 0, 20, 60, "nomap"), KeyError,
     "ZuColorBar.drawColorRect: cc must be the name of a matplotlib colour map such as 'viridis', got 'nomap'"),
    (lambda cv, bar: bar.drawColorRect(None, 0, 20, 60, "viridis"), TypeError,
     "ZuColorBar.drawColorRect: x0 must be a real number, got None"),
]


@pytest.mark.parametrize("call, error, message", REFUSED,
                         ids=[f"{c[2].split(':')[0]}-{i}" for i, c in enumerate(REFUSED)])
def test_wrong_kinds_are_refused_in_the_one_form(tk_win, call, error, message):
    cv = tk.Canvas(tk_win, width=100, height=100)
    bar = zu.ZuColorBar(tk_win, 0, 0, 20, 60, "viridis")
    lines = bar.ax.find_all()
    with pytest.raises(error) as info:
        call(cv, bar)
    assert str(info.value) == message
    assert cv.find_all() == () and cv.winfo_children() == [] and bar.ax.find_all() == lines



@pytest.mark.parametrize("args, plain, message", [
    ((5, 0, 0, 10, 10, "#ffffff", "#000000"), AttributeError, "insertButton: win must be a Tk window, got 5"),
    (("win", 0, 0, 10, 10, "#ffffff", "nocolour"), tk.TclError,
     "insertButton: fg1 must be a colour that Tk knows, got 'nocolour'"),
])
def test_insert_button_refusals_keep_the_class_tkinter_raised(tk_win, args, plain, message):
    args = tuple(tk_win if a == "win" else a for a in args)
    with pytest.raises(plain) as info:
        zu.insertButton(*args, "b", None)
    assert isinstance(info.value, TypeError if plain is AttributeError else ValueError)
    assert str(info.value) == message and tk_win.winfo_children() == []
