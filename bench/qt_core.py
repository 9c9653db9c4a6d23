"""Image conversions of the Qt control module against the numpy forms a user
writes: qimage2CV against the one-copy and the two-copy numpy form, with the
machine's copy rate for scale; cv2Qimage against wrapping the array by hand
(a packed array) and against packing a view with numpy first (a BGR frame
shown as RGB). Runs offscreen."""
import os
import statistics
import time

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

import numpy as np
from PyQt5.QtGui import QColor, QImage
from PyQt5.QtWidgets import QApplication

import zuvo.zuvoQTControlls as zu

SIZES = [(640, 480), (1920, 1080)]


def calls_per_sample(fn, least=0.002):
    """Calls that one timed sample repeats, so that it lasts at least `least` seconds."""
    n = 1
    while True:
        t = time.perf_counter()
        for _ in range(n):
            fn()
        if time.perf_counter() - t >= least:
            return n
        n *= 2


def compare(fns, repeats=21):
    """Seconds per call of each function: median and spread (interquartile
    range over median), after a warm-up. The functions take turns within each
    repeat, each repeat starting with the next one: the allocator's state
    that one side leaves (a trimmed heap, pages to fault in again) falls on
    every side alike."""
    for fn in fns:
        fn()
    counts = [calls_per_sample(fn) for fn in fns]
    samples = [[] for _ in fns]
    for r in range(repeats):
        for k in range(len(fns)):
            i = (r + k) % len(fns)
            fn, n, out = fns[i], counts[i], samples[i]
            t = time.perf_counter()
            for _ in range(n):
                fn()
            out.append((time.perf_counter() - t) / n)
    result = []
    for out in samples:
        q = statistics.quantiles(out, n=4)
        med = statistics.median(out)
        result.append((med, (q[2] - q[0]) / med))
    return result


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


def row(case, ours, peer, note=""):
    (a, sa), (b, sb) = ours, peer
    print(f"{case:34} {a * 1e6:10.1f} ±{sa:4.0%} {b * 1e6:10.1f} ±{sb:4.0%} {b / a:7.2f}x  {note}")


def run():
    app = QApplication.instance() or QApplication([])
    print(f"{'case':34} {'zuvo us':>10} {'':5} {'numpy us':>10} {'':5} {'ratio':>7}")
    rng = np.random.default_rng(0)
    for w, h in SIZES:
        frame = QImage(w, h, QImage.Format_ARGB32)
        frame.fill(QColor(10, 20, 30, 40))
        frame.setPixelColor(w - 1, h - 1, QColor(1, 2, 3, 4))
        assert (zu.qimage2CV(frame) == numpy_one_copy(frame)).all()
        # in pairs: the two-copy form's larger allocations would otherwise
        # shape the heap the others find
        ours, one = compare([lambda: zu.qimage2CV(frame), lambda: numpy_one_copy(frame)])
        src = np.empty(w * h * 4, np.uint8)
        dst = np.empty_like(src)
        (copy, _), = compare([lambda: np.copyto(dst, src)])
        row(f"qimage2CV {w}x{h}", ours, one, f"one-copy form; machine copy rate reached {copy / ours[0]:.0%}")
        row(f"qimage2CV {w}x{h}", *compare([lambda: zu.qimage2CV(frame), lambda: numpy_two_copies(frame)]),
            "two-copy form")

        rgb = rng.integers(0, 256, (h, w, 3), dtype=np.uint8)
        assert zu.cv2Qimage(rgb) == by_hand(rgb)
        ours, peer = compare([lambda: zu.cv2Qimage(rgb), lambda: by_hand(rgb)])
        row(f"cv2Qimage {w}x{h} packed", ours, peer, "no copy on either side")
        bgr = rgb[..., ::-1]
        assert zu.cv2Qimage(bgr) == by_hand(np.ascontiguousarray(bgr))
        ours, peer = compare([lambda: zu.cv2Qimage(bgr), lambda: by_hand(np.ascontiguousarray(bgr))])
        row(f"cv2Qimage {w}x{h} BGR view", ours, peer, "one copy on either side")
    del app


if __name__ == "__main__":
    run()
