"""Pixel arrays and Qt images both ways, and the 256-step colour tables."""
import gc
import sys
import weakref

import numpy as np
import pytest
from PIL import Image
from PyQt5.QtGui import QColor, QImage, QPainter

import zuvo.zuvoQTControlls as zu


def shown(img):
    """What a 24-bit image shows, as an (h, w, 3) array read pixel by pixel."""
    return np.array([[img.pixelColor(x, y).getRgb()[:3] for x in range(img.width())]
                     for y in range(img.height())], np.uint8).reshape(img.height(), img.width(), 3)


def numpy_qimage2cv(img):
    """The conversion as a user writes it with numpy."""
    ptr = img.constBits()
    ptr.setsize(img.byteCount())
    return np.array(ptr).reshape(img.height(), img.width(), 4).copy()


def test_an_array_is_shown_over_its_own_memory_which_the_image_keeps_alive(qapp):
    a = np.arange(18, dtype=np.uint8).reshape(2, 3, 3)
    img = zu.cv2Qimage(a)
    assert (img.width(), img.height(), img.bytesPerLine(), img.format()) == (3, 2, 9, QImage.Format_RGB888)
    assert img.pixelColor(1, 0).getRgb() == (3, 4, 5, 255)
    a[1, 2] = (200, 100, 50)
    assert img.pixelColor(2, 1).getRgb() == (200, 100, 50, 255)

    alive = weakref.ref(a)
    expected = a.copy()
    del a
    gc.collect()
    assert alive() is not None
    assert (shown(img) == expected).all()
    del img
    gc.collect()
    assert alive() is None


base = np.arange(5 * 4 * 3, dtype=np.uint8).reshape(5, 4, 3)


@pytest.mark.parametrize("view", [
    base[1:3, 1:3],                                             # a crop: rows longer than the image
    base[..., ::-1],                                            # BGR to RGB
    base.transpose(1, 0, 2),
    base[-1:, :2],                                              # one row at the end of its buffer
    np.broadcast_to(np.array([9, 8, 7], np.uint8), (3, 2, 3)),  # one pixel everywhere
], ids=["crop", "flip", "transpose", "last-row", "broadcast"])
def test_views_are_shown_as_they_are_and_never_read_past_their_end(qapp, view):
    before = base.copy()
    img = zu.cv2Qimage(view)
    assert img.bytesPerLine() == 3 * view.shape[1]
    assert (shown(img) == view).all()
    assert (base == before).all()


def test_a_read_only_array_stays_unchanged_when_its_image_is_painted(qapp):
    raw = bytes(12)
    img = zu.cv2Qimage(np.frombuffer(raw, np.uint8).reshape(2, 2, 3))
    painter = QPainter(img)
    painter.fillRect(0, 0, 2, 2, QColor(255, 0, 0))
    painter.end()
    assert img.pixelColor(0, 0).getRgb() == (255, 0, 0, 255)
    assert raw == bytes(12)


def test_an_empty_array_gives_a_null_image(qapp):
    assert zu.cv2Qimage(np.zeros((0, 5, 3), np.uint8)).isNull()


@pytest.mark.parametrize("image, kind, text", [
    (np.zeros((2, 3, 2), np.uint8), ValueError,
     "cv2Qimage: image must be an array of shape (height, width), (height, width, 3) or (height, width, 4), "
     "got an array of shape (2, 3, 2)"),
    (np.zeros((2, 3, 4, 1), np.uint8), ValueError,
     "cv2Qimage: image must be an array of shape (height, width), (height, width, 3) or (height, width, 4), "
     "got an array of shape (2, 3, 4, 1)"),
    (np.broadcast_to(np.zeros(4, np.uint8), (30000, 30000, 4)), ValueError,
     "cv2Qimage: image must hold at most 2147483647 bytes, the most a Qt image holds, "
     "got an array of shape (30000, 30000, 4)"),
    (np.zeros((2, 3, 3)), TypeError, "cv2Qimage: image must be an array of uint8, got an array of float64"),
    (np.broadcast_to(np.zeros(3, np.uint8), (40000, 40000, 3)), ValueError,
     "cv2Qimage: image must hold at most 2147483647 bytes, the most a Qt image holds, "
     "got an array of shape (40000, 40000, 3)"),
    ([[1, 2, 3]], AttributeError, "'list' object has no attribute 'data'"),
    (np.zeros(3, np.uint8), IndexError, "tuple index out of range"),
])
def test_what_is_no_rgb_pixel_array_is_refused(qapp, image, kind, text):
    with pytest.raises(kind) as e:
        zu.cv2Qimage(image)
    assert str(e.value) == text


@pytest.mark.parametrize("make, form, pixel", [
    (lambda: np.array([[7, 9], [200, 3]], np.uint8), QImage.Format_Grayscale8, (200, 200, 200)),
    # Four bytes a pixel as a Qt 32-bit frame holds them (qimage2CV's arrays).
    (lambda: np.array([[[0] * 4, [0] * 4], [in_memory(10, 20, 30, 255), [0] * 4]], np.uint8),
     QImage.Format_RGB32, (10, 20, 30)),
    (lambda: Image.new("RGB", (2, 2), (10, 20, 30)), QImage.Format_RGB888, (10, 20, 30)),
    (lambda: Image.new("L", (2, 2), 200), QImage.Format_Grayscale8, (200, 200, 200)),
    (lambda: Image.new("RGBA", (2, 2), (10, 20, 30, 0)), QImage.Format_RGB888, (10, 20, 30)),
])
def test_grey_four_byte_and_pillow_pictures(qapp, make, form, pixel):
    img = zu.cv2Qimage(make())
    assert (img.width(), img.height(), img.format()) == (2, 2, form)
    assert img.pixelColor(0, 1).getRgb()[:3] == pixel


def test_a_transposed_grey_array_is_packed_first(qapp):
    a = np.arange(12, dtype=np.uint8).reshape(3, 4)
    img = zu.cv2Qimage(a.T)
    assert (img.width(), img.height(), img.bytesPerLine()) == (3, 4, 3)
    assert [img.pixelColor(x, 2).red() for x in range(3)] == [2, 6, 10]


def in_memory(r, g, b, a):
    """The bytes of one 32-bit pixel as Qt lays them out in memory."""
    return [b, g, r, a] if sys.byteorder == "little" else [a, r, g, b]


def test_a_32_bit_image_is_copied_into_an_array_of_its_own(qapp):
    img = QImage(640, 480, QImage.Format_ARGB32)
    img.fill(QColor(10, 20, 30, 40))
    img.setPixelColor(5, 7, QColor(1, 2, 3, 4))
    arr = zu.qimage2CV(img)
    assert arr.shape == (480, 640, 4) and arr.dtype == np.uint8 and arr.flags.owndata
    assert (arr == numpy_qimage2cv(img)).all()
    assert list(arr[7, 5]) == in_memory(1, 2, 3, 4)

    arr[0, 0] = 0
    assert img.pixelColor(0, 0).getRgb() == (10, 20, 30, 40)
    img.fill(QColor(0, 0, 0))
    assert list(arr[1, 1]) == in_memory(10, 20, 30, 40)


def test_pixels_go_round_through_both_conversions(qapp):
    rgb = np.random.default_rng(1).integers(0, 256, (31, 17, 3), dtype=np.uint8)
    back = zu.qimage2CV(zu.cv2Qimage(rgb).convertToFormat(QImage.Format_RGB32))
    assert (back[..., [2, 1, 0]] == rgb).all() and (back[..., 3] == 255).all()


class LookAlike:
    """Answers like a QImage, with a pointer to nothing."""

    def constBits(self):
        return 16

    def width(self):
        return 100

    height = width

    def byteCount(self):
        return 40000


@pytest.mark.parametrize("qimage, kind, text", [
    (QImage(640, 2, QImage.Format_RGB888), ValueError, "cannot reshape array of size 3840 into shape (2,640,4)"),
    (5, AttributeError, "'int' object has no attribute 'constBits'"),
    (LookAlike(), TypeError, "qimage2CV: qimage must be a QImage, got <"),
])
def test_images_that_are_not_32_bit_are_refused(qapp, qimage, kind, text):
    with pytest.raises(kind) as e:
        zu.qimage2CV(qimage)
    assert str(e.value).startswith(text)


def test_a_null_image_gives_an_empty_array(qapp):
    assert zu.qimage2CV(QImage()).shape == (0, 0, 4)


@pytest.mark.parametrize("start, end", [
    ((0, 0, 0), (100, 100, 100)),
    ((0, 255, 255), (255, 0, 0)),
    ((200, 7, 0), (100, 7, 255)),
    ((12, 34, 56), (12, 34, 56)),
    ((0.5, 10.7, np.int64(3)), (np.float32(99.9), 0, 254.99)),
])
def test_colour_tables_truncate_numpys_linspace(qapp, start, end):
    table = zu.gradientColor(start, end)
    assert len(table) == 256 and all(isinstance(c, QColor) for c in table)
    expected = [[int(v) for v in np.linspace(start[k], end[k], 256)] for k in range(3)]
    assert [[c.red() for c in table], [c.green() for c in table], [c.blue() for c in table]] == expected


def test_a_grey_ramp_runs_through_the_documented_levels(qapp):
    table = zu.gradientColor((0, 0, 0), (100, 100, 100))
    assert [table[i].red() for i in (0, 1, 2, 3, 127, 128, 254, 255)] == [0, 0, 0, 1, 49, 50, 99, 100]
    assert [c.getRgb() for c in zu.gradientColor((0, 255, 255), (255, 0, 0))] == [
        (i, 255 - i, 255 - i, 255) for i in range(256)]


@pytest.mark.parametrize("start, end, kind, text", [
    ((0, 0), (1, 1, 1), IndexError, "tuple index out of range"),
    ((0, 0, float("nan")), (1, 1, 1), ValueError, "cannot convert float NaN to integer"),
    ((0, 0, 0), (1, "1", 1), TypeError, "gradientColor: end_color[1] must be"),
])
def test_colour_tables_refuse_what_is_no_colour(qapp, start, end, kind, text):
    with pytest.raises(kind) as e:
        zu.gradientColor(start, end)
    assert str(e.value).startswith(text)
