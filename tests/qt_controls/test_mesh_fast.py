"""The scrolling colour mesh, read from the label's grab(): colours of the
bands, the scroll, the fields (typed with QTest), reset and resize."""
import numpy as np
import pytest
from PyQt5.QtCore import Qt
from PyQt5.QtTest import QTest

import zuvo.zuvoQTControlls as zu

BG = (0, 51, 85)


def pixel(mesh, x, y):
    return mesh.ax.grab().toImage().pixelColor(x, y).getRgb()[:3]


def type_into(field, text):
    field.clear()
    QTest.keyClicks(field, text)
    QTest.keyClick(field, Qt.Key_Return)


@pytest.fixture
def mesh(win):
    # ww 360, hh 260: the band's lines are at 384 to 386 (pen width 2), the
    # scroll carries the frame's right edge into 384 and 385, so 386 is read; abscissa a lies at
    # y = 280 - int(a * 0.052).
    return zu.ZuMeshFast(win, 10, 20, 400, 300)


def test_the_generated_line(win):
    mesh = zu.ZuMeshFast(win, 20, 70, 1000, 400, M=400, xlow=0, xhigh=5000, ylow=0, yhigh=0.25)
    assert [f.text() for f in (mesh.t1, mesh.t2, mesh.t3, mesh.t4)] == ["0.00", "5000.00", "0.0000", "0.2500"]
    assert mesh.but.text() == "图象重置" and mesh.but.geometry().getRect() == (940, 196, 60, 20)
    assert (mesh.ww, mesh.hh, mesh.kkk, len(mesh.mColor)) == (960, 360, 0, 256)


def test_values_take_their_colours_and_the_band_scrolls(mesh):
    assert pixel(mesh, 0, 0) == BG   # outside the rounded corner: filled, not left as it was
    mesh.setValue2D([1000, 3000, 4000], np.array([0.5, 1.5, 0.0]))
    assert pixel(mesh, 386, 170) == (127, 128, 128)      # 0.5: index 127
    assert pixel(mesh, 386, 100) == (255, 0, 0)          # above yhigh: red
    assert pixel(mesh, 386, 240) == BG                   # below the first abscissa
    mesh.setValue2D([1000, 3000], np.array([[-1.0, 9.0], [0.0, 0.0]]))
    assert pixel(mesh, 386, 170) == (0, 255, 255)        # column 0, below ylow: cyan
    assert pixel(mesh, 381, 170) == (127, 128, 128)      # the older band, moved 3 pixels left
    assert mesh.kkk == 2


def test_the_limits_are_open_and_frames_of_one_sample_only_scroll(mesh):
    mesh.setValue2D([0, 2500, 6000, 5000], np.ones(4))   # only 2500 lies inside: its segment ends above the band
    assert pixel(mesh, 386, 250) == BG and pixel(mesh, 386, 10) == (255, 0, 0)
    mesh.setValue2D([2500], np.ones(1))
    assert pixel(mesh, 386, 100) == BG and pixel(mesh, 381, 100) == (255, 0, 0)


def test_fields_set_limits_from_the_next_frame(mesh, hook_errors):
    type_into(mesh.t2, "2500")
    type_into(mesh.t1, "abc")
    assert (mesh.xlow, mesh.xhigh) == (0, 2500.0) and mesh.t1.text() == "abc" and not hook_errors
    mesh.setValue2D([1250, 2400], np.array([1.0, 1.0]))   # y from 150 up to 31
    assert pixel(mesh, 386, 100) == (255, 0, 0) and pixel(mesh, 386, 200) == BG
    type_into(mesh.t1, "2500")   # a span of nothing: frames scroll and draw no band
    mesh.setValue2D([1250, 2400], np.array([1.0, 1.0]))
    assert pixel(mesh, 386, 100) == BG and pixel(mesh, 381, 100) == (255, 0, 0) and not hook_errors


def test_reset_clears_and_keeps_the_limits(mesh):
    mesh.t2.setText("1234")
    mesh.setValue2D([1000, 3000], np.array([1.0, 1.0]))
    QTest.mouseClick(mesh.but, Qt.LeftButton)
    assert pixel(mesh, 386, 200) == BG and mesh.kkk == 0 and (mesh.xhigh, mesh.t2.text()) == (5000, "1234")


def test_a_refused_frame_draws_nothing(mesh):
    mesh.setValue2D([1000, 3000], np.array([1.0, 1.0]))
    before = mesh.canvas.toImage()
    for t, x in (([1000], np.ones(2)), ([0, 1], np.zeros((2, 2, 2))), ([0, 1], "ab")):
        with pytest.raises((ValueError, TypeError)):
            mesh.setValue2D(t, x)
    assert mesh.canvas.toImage() == before and mesh.kkk == 1


def test_after_resize_frames_draw_in_the_new_size(mesh):
    ring = mesh.canvas.toImage().pixelColor(200, 0).getRgb()
    mesh.setValue2D([1000, 3000], np.array([1.0, 1.0]))
    mesh.resize(2, 1.5)
    assert mesh.canvas.toImage().pixelColor(400, 0).getRgb() == ring  # the outline as constructed
    assert mesh.ax.geometry().getRect() == (20, 30, 800, 450)
    assert mesh.t1.geometry().getRect() == (740, 56, 60, 20) and mesh.but.geometry().getRect() == (740, 156, 60, 20)
    assert (mesh.canvas.width(), mesh.canvas.height(), mesh.ww, mesh.hh) == (800, 450, 760, 410)
    assert (mesh.x0, mesh.y0, mesh.w, mesh.h) == (10, 20, 400, 300)
    assert pixel(mesh, 781, 250) == (255, 0, 0)     # the old band, stretched with the picture
    mesh.setValue2D([1000, 3000], np.array([0.5, 0.5]))
    assert pixel(mesh, 786, 300) == (127, 128, 128)  # y = 430 - int(a * 0.082)


@pytest.mark.parametrize("cls", [zu.ZuMeshFast, zu.ZuArrayX])
def test_the_painter_keeps_its_pixmap(win, cls):
    # A display's attributes go in no fixed order when it is freed: the
    # pixmap first must not leave the painter ending on freed memory.
    display = cls(win, 10, 20, 300, 200)
    display.resize(1.5, 1.5)
    del display.canvas
    del display.pt
    display.ax.grab()
