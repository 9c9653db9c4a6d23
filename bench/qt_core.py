"""Image conversions of the Qt control module against the numpy forms a user
writes: qimage2CV against the one-copy and the two-copy numpy form, with the
machine's copy rate for scale; cv2Qimage against wrapping the array by hand
(a packed array) and against packing a view with numpy first (a BGR frame
shown as RGB). Runs offscreen; timed through bench/timing.py."""
import os

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

import numpy as np
from PyQt5.QtGui import QColor, QImage
from PyQt5.QtWidgets import QApplication

import zuvo.zuvoQTControlls as zu
from bench.timing import compare, header, line

SIZES = [(640, 480), (1920, 1080)]


def same_image(a, b):
    return 0.0 if a == b else float("inf")


def numpy_one_copy(img):
    ptr = img.constBits()
    ptr.setsize(img.byteCount())
    return np.frombuffer(ptr, np.uint8).reshape(img.height(), img.width(), 4).copy()


def numpy_two_copies(img):
    ptr = img.constBits()
    ptr.setsize(img.byteCount())
    return np.array(ptr).reshape(img.height(), img.width(), 4).copy()


def by_hand(a):
    return QImage(a.data, a.shape[1], a.shape[0], a.strides[0], QImage.Format_RGB888)


def run():
    app = QApplication.instance() or QApplication([])
    header("Qt image conversions (one thread)")
    rng = np.random.default_rng(0)
    for w, h in SIZES:
        n = f"{w}x{h}"
        frame = QImage(w, h, QImage.Format_ARGB32)
        frame.fill(QColor(10, 20, 30, 40))
        frame.setPixelColor(w - 1, h - 1, QColor(1, 2, 3, 4))
        one = compare(lambda: zu.qimage2CV(frame), lambda: numpy_one_copy(frame), tol=0)
        src = np.empty(w * h * 4, np.uint8)
        dst = np.empty_like(src)
        copy = compare(lambda: np.copyto(dst, src), lambda: np.copyto(dst, src), same="same copy")
        line("qimage2CV vs one-copy numpy", n, one, f"machine copy rate reached {copy.ours / one.ours:.0%}")
        line("qimage2CV vs two-copy numpy", n,
             compare(lambda: zu.qimage2CV(frame), lambda: numpy_two_copies(frame), tol=0))
        rgb = rng.integers(0, 256, (h, w, 3), dtype=np.uint8)
        line("cv2Qimage packed vs by hand", n,
             compare(lambda: zu.cv2Qimage(rgb), lambda: by_hand(rgb), same=same_image, tol=0))
        bgr = rgb[..., ::-1]
        line("cv2Qimage BGR view vs packed by numpy", n,
             compare(lambda: zu.cv2Qimage(bgr), lambda: by_hand(np.ascontiguousarray(bgr)), same=same_image, tol=0))
    del app


if __name__ == "__main__":
    run()
