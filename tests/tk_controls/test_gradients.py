"""Gradient colour ramps and the gradient fills drawn with them."""
import math
import tkinter as tk

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump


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
    with pytest.raises(ZeroDivisionError, match="^getGradientColor: N must not be 0, got 0$"):
        zu.getGradientColor("#000000", "#ffffff", 0)
    with pytest.raises(TypeError, match="^getGradientColor: N must be an integer, got 2.5$"):
        zu.getGradientColor("#000000", "#ffffff", 2.5)


# One colour and one line per pixel row or column: more than the screen's
# 16-bit range shows nothing more, and 2**31 of them once ended in
# std::bad_alloc.
@pytest.mark.parametrize("fill, name", [
    (lambda cv, n: zu.getGradientColor("#000000", "#ffffff", n), "getGradientColor: N"),
    (lambda cv, n: zu.drawGradientRect(cv, 0, 0, n, 10, "#000000", "#ffffff", 0), "drawGradientRect: w"),
    (lambda cv, n: zu.drawGradientRect(cv, 0, 0, 10, n, "#000000", "#ffffff", 1), "drawGradientRect: h"),
    (lambda cv, n: zu.drawGradientRoundRect(cv, 0, 0, 10, n, "#000000", "#ffffff", 3, 1),
     "drawGradientRoundRect: h"),
    (lambda cv, n: zu.drawGradientoval(cv, 0, 0, 10, n, "#000000", "#ffffff"), "drawGradientoval: h"),
])
def test_fills_beyond_the_screen_range_are_refused(fill, name):
    cv = FakeCanvas()
    for n in (32768, 2**31, 2**63 - 1):
        with pytest.raises(ValueError, match=f"^{name} must be at most 32767, the screen's 16-bit range, got {n}$"):
            fill(cv, n)
    with pytest.raises(ValueError, match=f"^{name} must be an integer a C long long can hold, got {2**63}$"):
        fill(cv, 2**63)
    assert cv.lines == []
    assert len(fill(cv, 32767)) > 0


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
    with pytest.raises(TypeError, match="^drawGradientRoundRect: h must be an integer, got 10.5$"):
        zu.drawGradientRoundRect(FakeCanvas(), 0, 0, 10, 10.5, "#000000", "#ffffff", 2, 1)
    with pytest.raises(ValueError, match="^drawGradientoval: C1 must be a colour text like '#003355', got '#00'$"):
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
