"""The picture displays: one picture in a label, and a grid of them; what
each payload kind shows, what is refused with the picture kept, and frames
from a worker thread."""
import threading
import time

import cv2
import numpy as np
import pytest
from PIL import Image
from PyQt5.QtCore import QRect
from PyQt5.QtGui import QColor, QImage, QPixmap
from PyQt5.QtWidgets import QApplication

import zuvo.zuvoQTControlls as zu
from tests.devices.opencv_media import write_video
from tests.helpers import from_worker


def geometry(widget):
    r = widget.geometry()
    return r.x(), r.y(), r.width(), r.height()


def colour_at(label, x=None, y=None):
    """The colour a label shows at (x, y), its middle by default."""
    img = label.grab().toImage()
    x = img.width() // 2 if x is None else x
    y = img.height() // 2 if y is None else y
    return img.pixelColor(x, y).getRgb()[:3]


def solid(colour, h=240, w=320):
    return np.full((h, w, 3), colour, np.uint8)


def test_image_from_its_designer_text_and_resize(win):
    d = eval("zu.ZuImage(win,20,70,420,260,'#dddddd')", {"zu": zu, "win": win})
    assert geometry(d.ax) == (20, 70, 420, 260) and d.bg == "#dddddd"
    assert d.ax.styleSheet() == "background-color : #dddddd; color: #ffffff;" and d.ax.pixmap() is None
    d.resize(1.5, 1.5)
    d.resize(2, 2)
    assert geometry(d.ax) == (40, 140, 840, 520)
    assert geometry(zu.ZuImage(win, 101, 0, 10, 10, rx=0.5).ax)[0] == 50


def red_qimage():
    img = QImage(100, 50, QImage.Format_RGB32)
    img.fill(QColor(255, 0, 0))
    return img


# Every Image kind shows pure red, stretched over the whole label.
@pytest.mark.parametrize("payload", [
    lambda: solid((255, 0, 0)),
    lambda: np.ascontiguousarray(solid((0, 0, 255))[:, :, ::-1]),
    lambda: solid((0, 0, 255))[:, :, ::-1],  # a reversed-stride view
    lambda: solid((9, 9, 255))[::2, ::3, ::-1][:, :, :3].copy() * 0 + np.array([255, 0, 0], np.uint8),
    red_qimage,
    lambda: QPixmap.fromImage(red_qimage()),
    lambda: Image.new("RGB", (30, 20), (255, 0, 0)),
    lambda: Image.new("RGBA", (30, 20), (255, 0, 0, 128)),
    # A 32-bit frame as the recorder and the player send it.
    lambda: zu.qimage2CV(red_qimage()),
], ids=["rgb", "packed", "reversed", "copy", "qimage", "qpixmap", "pillow", "pillow-rgba", "qimage2CV"])
def test_image_shows_every_image_kind_stretched(win, payload):
    d = zu.ZuImage(win, 0, 0, 420, 260)
    d.setValueImage(payload())
    assert d.ax.hasScaledContents()
    for x, y in ((1, 1), (210, 130), (418, 258)):
        assert colour_at(d.ax, x, y) == (255, 0, 0)


def test_image_grey_and_the_array_ports(win):
    d = zu.ZuImage(win, 0, 0, 320, 240)
    d.setValueImgArray(np.full((24, 32), 77, np.uint8))
    assert colour_at(d.ax) == (77, 77, 77)
    d.setValueImArray(solid((0, 255, 0)))
    assert colour_at(d.ax) == (0, 255, 0) and d.ax.pixmap().size().width() == 320
    # The pixmap owns its pixels: the array may change once shown.
    a = solid((0, 0, 255))
    d.setValueImage(a)
    a[:] = 0
    assert colour_at(d.ax) == (0, 0, 255)


@pytest.mark.parametrize("port, bad, error", [
    ("setValueImage", np.zeros((240, 320, 2), np.uint8), ValueError),
    ("setValueImage", np.zeros((240, 320, 3)), TypeError),
    ("setValueImage", np.zeros(5, np.uint8), IndexError),
    ("setValueImgArray", np.zeros((4, 4, 5), np.uint8), ValueError),
    ("setValueImgArray", "red.png", AttributeError),
    ("setValueImArray", [[1, 2, 3]], AttributeError),
    ("setValueImgArray", None, TypeError),
    ("setValueString", 42, TypeError),
])
def test_image_keeps_its_picture_after_bad_input(win, port, bad, error):
    d = zu.ZuImage(win, 0, 0, 100, 100)
    d.setValueImage(solid((255, 0, 0), 10, 10))
    with pytest.raises(error):
        getattr(d, port)(bad)
    assert colour_at(d.ax) == (255, 0, 0)
    d.setValueImage(solid((0, 255, 0), 10, 10))
    assert colour_at(d.ax) == (0, 255, 0)


# The array ports take pixels only: anything else is refused by the
# parameter's name, in a worker as on the GUI thread; what is no array at all
# is also the AttributeError that looking up its buffer would raise.
NO_ARRAY = "data must be a numpy array of uint8 of shape (height, width), "


@pytest.mark.parametrize("make, port, args, error, words", [
    (lambda w: zu.ZuImage(w, 0, 0, 100, 100), "setValueImgArray", (None,), AttributeError, NO_ARRAY),
    (lambda w: zu.ZuImage(w, 0, 0, 100, 100), "setValueImArray", ([[1, 2, 3]],), AttributeError, NO_ARRAY),
    (lambda w: zu.ZuSubImages(w, 0, 0, 600, 400), "setValueImgArrayK", (0, None), AttributeError, NO_ARRAY),
    (lambda w: zu.ZuImage(w, 0, 0, 100, 100), "setValueImgArray", (np.zeros((4, 4, 3)),), TypeError,
     "data must be an array of uint8, got an array of float64"),
    (lambda w: zu.ZuSubImages(w, 0, 0, 600, 400), "setValueImgArrayK", (0, np.zeros((4, 4, 2), np.uint8)),
     ValueError, "data must be an array of shape (height, width), (height, width, 3) or (height, width, 4)"),
    # an array of one dimension has no width: the IndexError of reading it, in the refusal's words
    (lambda w: zu.ZuImage(w, 0, 0, 100, 100), "setValueImArray", (np.zeros(5, np.uint8),), IndexError,
     "data must be an array of shape (height, width), (height, width, 3) or (height, width, 4), "
     "got an array of shape (5,)"),
    (lambda w: zu.ZuSubImages(w, 0, 0, 600, 400), "setValueImage2", (np.zeros(3),), IndexError,
     "data must be an array of shape (height, width), (height, width, 3) or (height, width, 4), "
     "got an array of shape (3,)"),
])
def test_array_ports_refuse_what_is_no_pixel_array_in_the_worker_too(win, make, port, args, error, words):
    d = make(win)
    method = getattr(d, port)
    raised = from_worker(lambda: method(*args))
    with pytest.raises(error) as here:
        method(*args)
    assert isinstance(here.value, (TypeError, ValueError))
    assert str(here.value).startswith(f"{type(d).__name__}.{port}: {words}")
    assert type(raised) is type(here.value) and str(raised) == str(here.value)


def test_image_ignores_other_payloads_and_reads_files(win, tmp_path):
    d = zu.ZuImage(win, 0, 0, 100, 100)
    d.setValueImage(solid((255, 0, 0), 10, 10))

    class Sub(np.ndarray):
        pass

    for other in ("text", 3, None, solid((0, 255, 0), 10, 10).view(Sub)):
        d.setValueImage(other)
        assert colour_at(d.ax) == (255, 0, 0)
    d.setValueImgArray(solid((0, 255, 0), 10, 10).view(Sub))
    assert colour_at(d.ax) == (0, 255, 0)
    path = tmp_path / "blue.png"
    Image.new("RGB", (8, 8), (0, 0, 255)).save(path)
    d.setValueString(str(path))
    assert colour_at(d.ax) == (0, 0, 255)
    d.setValueString(str(tmp_path / "missing.png"))
    assert d.ax.pixmap().isNull()


# --- frames from a worker thread ------------------------------------------------


class OnThread:
    """Forwards to the label, noting the thread of every pixmap set."""

    def __init__(self, label):
        self.label, self.threads = label, []

    def setPixmap(self, pixmap):
        self.threads.append(threading.get_ident())
        self.label.setPixmap(pixmap)

    def __getattr__(self, name):
        return getattr(self.label, name)


def play(path, port, fps, frames, done):
    """Reads the video's frames as a capture block delivers them: RGB
    arrays, on this thread, at `fps` frames a second (0: no pacing)."""
    cap = cv2.VideoCapture(path)
    sent = 0
    while sent < frames:
        ok, bgr = cap.read()
        if not ok:
            cap.set(cv2.CAP_PROP_POS_FRAMES, 0)
            continue
        port(cv2.cvtColor(bgr, cv2.COLOR_BGR2RGB))
        sent += 1
        if fps:
            time.sleep(1 / fps)
    done.set()


def run_until(qapp, done, timeout=120):
    end = time.monotonic() + timeout
    while not done.is_set() and time.monotonic() < end:
        qapp.processEvents()
        time.sleep(0.002)
    for _ in range(5):
        qapp.processEvents()
    assert done.is_set()


def rss_kib():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * 4


def test_video_frames_from_a_worker_show_on_the_gui_thread_and_memory_stays_flat(qapp, win, tmp_path):
    path = write_video(tmp_path / "clip.avi", frames=30, fps=30)
    d = zu.ZuImage(win, 0, 0, 320, 240)
    g = zu.ZuSubImages(win, 0, 250, 320, 240, N=1, M=2)
    spy, cell = OnThread(d.ax), OnThread(g.ax[1])
    d.ax, g.ax[1] = spy, cell
    done = threading.Event()
    threading.Thread(target=play, args=(path, d.setValueImage, 30, 30, done)).start()
    run_until(qapp, done)
    gui = threading.get_ident()
    assert spy.threads and set(spy.threads) == {gui}
    assert colour_at(spy.label, 2, 120)[0] > 200  # the red mark at the left edge

    both = lambda frame: (d.setValueImage(frame), g.setValueImage1(frame))  # noqa: E731
    done = threading.Event()
    threading.Thread(target=play, args=(path, both, 0, 100, done)).start()
    run_until(qapp, done)
    before = rss_kib()
    done = threading.Event()
    threading.Thread(target=play, args=(path, both, 0, 1000, done)).start()
    run_until(qapp, done)
    assert rss_kib() - before < 20_000
    assert set(spy.threads) == set(cell.threads) == {gui}


# --- the grid -------------------------------------------------------------------


def test_grid_from_its_designer_text_layout_and_resize(win):
    g = eval("zu.ZuSubImages(win,10,20,600,400,'#dddddd',2,2)", {"zu": zu, "win": win})
    assert (g.ww, g.hh) == (297, 197)
    g = zu.ZuSubImages(win, 10, 20, 600, 400)
    assert (g.N, g.M, g.KK, g.ww, g.hh) == (2, 3, 6, 196, 197)
    assert [geometry(a) for a in g.ax] == [(x, y, 196, 197) for y in (20, 222) for x in (10, 211, 412)]
    assert [a.text() for a in g.ax] == list("012345")
    assert g.ax[0].styleSheet() == "background-color : #dddddd; color: #ffffff;"
    g.resize(0.5, 0.5)
    assert (g.ww, g.hh, geometry(g.ax[4])[:2]) == (96, 97, (106, 112))
    g.resize(1, 1)
    assert (g.ww, g.hh, geometry(g.ax[4])) == (196, 197, (211, 222, 196, 197))
    one = zu.ZuSubImages(win, 0, 0, 50, 40, N=1, M=1)
    assert geometry(one.ax[0]) == (0, 0, 50, 40)


def test_grid_shows_pictures_per_cell_and_records_every_payload(win):
    g = zu.ZuSubImages(win, 0, 0, 600, 400)
    red, green = solid((255, 0, 0), 10, 10), solid((0, 255, 0), 10, 10)
    assert g.getValueImageK(2) is None
    g.setValueImage2(red)  # top right on the default grid
    g.setValueImage3(QImage(green.data, 10, 10, 30, QImage.Format_RGB888).copy())  # bottom left
    g.setValueImgArrayK(-1, green)  # the last cell, counted back
    assert colour_at(g.ax[2]) == (255, 0, 0) and colour_at(g.ax[3]) == (0, 255, 0)
    assert colour_at(g.ax[5]) == (0, 255, 0) and g.getValueImageK(2) is red and g.getValueImageK(5) is green
    g.setValueImageK(2, "no picture")
    assert colour_at(g.ax[2]) == (255, 0, 0) and g.getValueImageK(2) == "no picture"
    assert g.ax[0].pixmap() is None and g.ax[0].text() == "0"


@pytest.mark.parametrize("call, error", [
    (lambda g: g.setValueImageK(4, None), IndexError),
    (lambda g: g.setValueImageK(-5, None), IndexError),
    (lambda g: g.setValueImageK(1.5, None), TypeError),
    (lambda g: g.setValueImgArrayK(1, np.zeros((3, 3, 2), np.uint8)), ValueError),
    (lambda g: g.setValueImgArrayK(1, None), TypeError),
    (lambda g: g.setValueImageK(1, np.zeros((3, 3)),), TypeError),
    (lambda g: g.getValueImageK(9), IndexError),
])
def test_grid_refuses_bad_cells_and_pictures_unchanged(win, call, error):
    g = zu.ZuSubImages(win, 0, 0, 600, 400, N=2, M=2)
    red = solid((255, 0, 0), 10, 10)
    g.setValueImage1(red)
    with pytest.raises(error):
        call(g)
    assert colour_at(g.ax[1]) == (255, 0, 0) and g.getValueImageK(1) is red


def test_grid_setvalueimage3_on_a_grid_of_three_cells_is_refused(win):
    g = zu.ZuSubImages(win, 0, 0, 300, 100, N=1, M=3)
    with pytest.raises(IndexError):
        g.setValueImage3(solid((255, 0, 0), 4, 4))


@pytest.mark.parametrize("kw", [dict(N=0), dict(M=0), dict(M=-2), dict(M=200)])
def test_grid_refuses_grids_without_cells(win, kw):
    before = len(win.children())
    with pytest.raises(ValueError):
        zu.ZuSubImages(win, 0, 0, 600, 400, **kw)
    assert len(win.children()) == before
