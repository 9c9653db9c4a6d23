"""Picture displays: a picture in a label, on a canvas, and in a grid of cells."""
import numpy as np
import pytest
from PIL import Image, ImageTk

import zuvo.zuvoControlls as zu
from tests.helpers import delivered, from_worker, pump
from tests.tk_controls.widgets import placed


@pytest.fixture
def pictures(tmp_path):
    """A 640 x 480 picture, a second picture, and files that are no picture."""
    big = Image.new("RGB", (640, 480), (200, 30, 40))
    big.paste((10, 220, 30), (0, 0, 320, 240))
    other = Image.new("RGB", (100, 50), (0, 0, 255))
    paths = {"big": tmp_path / "big.png", "other": tmp_path / "other.jpg", "text": tmp_path / "notes.png",
             "cut": tmp_path / "cut.png"}
    big.save(paths["big"])
    other.save(paths["other"])
    paths["text"].write_text("no picture here")
    paths["cut"].write_bytes(paths["big"].read_bytes()[:200])
    return big, other, {k: str(v) for k, v in paths.items()}


def double_click(widget):
    for _ in range(2):
        widget.event_generate("<ButtonPress-1>", x=5, y=5)
        widget.event_generate("<ButtonRelease-1>", x=5, y=5)
    pump(widget)


def photo_size(photo):
    return photo.width(), photo.height()


# --- the picture in a label ---------------------------------------------------

def test_photo_shows_rescales_and_covers_in_one_label(tk_win, pictures, monkeypatch):
    _, _, paths = pictures
    p = zu.ZuPhoto(tk_win, 10, 20, 300, 200, 2, 2)
    assert (p.x0, p.y0, p.w, p.h) == (20, 40, 600, 400) and p.pilImage is None
    label = p.ax
    p.resize(2, 2)
    pump(tk_win)
    assert placed(label) == (20, 40, 600, 400)

    p.setFile(paths["big"])
    assert p.ax is label and p.pilImage.size == (640, 480) and photo_size(p.img) == (600, 400)
    assert label.cget("image") == str(p.img)
    filters = []
    real = Image.Image.resize
    monkeypatch.setattr(Image.Image, "resize", lambda im, size, *a, **k: filters.append((im.size, a)) or
                        real(im, size, *a, **k))
    p.resize(1.5, 1.5)
    assert filters == [((640, 480), (Image.Resampling.LANCZOS,))]
    assert photo_size(p.img) == (900, 600) and placed(label) == (30, 60, 900, 600)
    assert (p.x0, p.y0, p.w, p.h) == (20, 40, 600, 400)

    # A new file comes back at the construction size, in the same label:
    # no earlier label is left showing an older picture beside it.
    p.setFile(paths["other"])
    assert placed(label) == (20, 40, 600, 400) and p.pilImage.size == (100, 50)
    assert [w for w in tk_win.winfo_children() if w.winfo_class() == "Label"] == [label]

    # Covered keeps the picture loaded, and a resize shows it again.
    p.delFile()
    assert label.cget("image") == "" and p.pilImage.size == (100, 50)
    p.resize(0.5, 0.5)
    pump(tk_win)
    assert label.cget("image") == str(p.img) and photo_size(p.img) == (300, 200)
    assert placed(label) == (10, 20, 300, 200)
    p.delFile()
    p.setFile(paths["big"])
    assert label.cget("image") == str(p.img)


@pytest.mark.parametrize("name, error", [("missing", FileNotFoundError), ("text", Exception), ("cut", Exception)])
def test_photo_keeps_its_picture_after_a_bad_file(tk_win, pictures, name, error):
    _, _, paths = pictures
    p = zu.ZuPhoto(tk_win, 0, 0, 300, 200)
    p.setFile(paths["big"])
    before = (p.pilImage, p.pilImage1, p.img)
    with pytest.raises(error):
        p.setFile(paths.get(name, "/no/such/picture.png"))
    assert (p.pilImage, p.pilImage1, p.img) == before
    p.resize(2, 2)
    assert photo_size(p.img) == (600, 400)


# --- the picture on a canvas ---------------------------------------------------

def canvas_pictures(d):
    return [(d.ax.coords(i), d.ax.itemcget(i, "image")) for i in d.ax.find_all()]


def test_image_draws_stretched_centred_and_rescales_from_the_unscaled_picture(tk_win, pictures):
    big, _, _ = pictures
    d = zu.ZuImage(tk_win, 10, 20, 420, 260)
    assert d.ax.cget("bg") == "#dddddd" and d.getValueImage() is None and d.ax.find_all() == ()
    d.resize(2, 2)
    pump(tk_win)
    assert placed(d.ax) == (10, 20, 420, 260)

    d.setValueImage(big)
    assert d.getValueImage() is big and photo_size(d.img) == (420, 260)
    assert canvas_pictures(d) == [([210.0, 130.0], str(d.img))]
    d.resize(2, 1.5)
    pump(tk_win)
    assert placed(d.ax) == (20, 30, 840, 390) and (d.ww, d.hh) == (840, 390)
    assert photo_size(d.img) == (840, 390) and canvas_pictures(d) == [([420.0, 195.0], str(d.img))]
    assert d.getValueImage() is big


def test_image_takes_arrays_files_and_the_catalogue_port(tk_win, pictures):
    _, _, paths = pictures
    d = zu.ZuImage(tk_win, 0, 0, 421, 261)
    bgr = np.zeros((260, 420, 3), np.uint8)
    bgr[..., 0] = 255
    for port in ("setValueImage", "setValueImgArray", "setValueImArray"):
        getattr(d, port)(bgr)
        pic = d.getValueImage()
        assert isinstance(pic, Image.Image) and pic.mode == "RGB" and pic.size == (420, 260)
        assert pic.getpixel((0, 0)) == (255, 0, 0)  # channels shown as they come
        assert canvas_pictures(d) == [([210.0, 130.0], str(d.img))]
    d.setValueString(paths["big"])
    assert d.getValueImage().size == (640, 480) and len(d.ax.find_all()) == 1


@pytest.mark.parametrize("port, bad, error", [
    ("setValueString", "/no/such/picture.png", FileNotFoundError),
    ("setValueString", "text", Exception),
    ("setValueString", "cut", Exception),
    ("setValueImage", [[1, 2], [3, 4]], TypeError),
    ("setValueImage", "a text", TypeError),
    ("setValueImage", np.zeros((4, 4, 7), np.uint8), TypeError),
    ("setValueImgArray", 3.5, TypeError),
    ("setValueImgArray", np.zeros((2, 2), complex), TypeError),
])
def test_image_keeps_its_picture_after_bad_input(tk_win, pictures, port, bad, error):
    big, _, paths = pictures
    d = zu.ZuImage(tk_win, 0, 0, 200, 100)
    d.setValueImage(big)
    before = (d.pilImage, d.img, canvas_pictures(d))
    with pytest.raises(error):
        getattr(d, port)(paths.get(bad, bad) if isinstance(bad, str) else bad)
    assert (d.pilImage, d.img, canvas_pictures(d)) == before
    d.resize(2, 2)
    assert photo_size(d.img) == (400, 200)


def test_image_holds_one_item_over_many_frames(tk_win):
    d = zu.ZuImage(tk_win, 0, 0, 160, 120)
    frame = np.zeros((120, 160, 3), np.uint8)
    for i in range(200):
        frame[:] = i
        d.setValueImage(frame)
        if i % 50 == 0:
            d.resize(1 + i / 100, 1)
    pump(tk_win)
    assert len(d.ax.find_all()) == 1 and len(tk_win.tk.call("image", "names")) < 50


def shown_pixels(d):
    return d.ax.tk.call(str(d.img), "data")


# Frames of every mode Pillow makes of an array, and others a camera or a
# file may give; each after a frame of the same size in another mode.
def palette_frame():
    p = Image.new("P", (8, 6))
    p.putpalette([0, 0, 0, 250, 10, 10] + [90] * 762)
    p.paste(1, (0, 0, 4, 6))
    return p


FRAMES = {
    "RGB": np.dstack([np.full((6, 8), v, np.uint8) for v in (200, 30, 40)]),
    "F": np.linspace(0, 255, 48).reshape(6, 8),
    "F, one row": np.zeros(8),
    "I": np.arange(48, dtype=np.int32).reshape(6, 8) * 5,
    "1": np.eye(6, 8, dtype=bool),
    "LA": np.full((6, 8, 2), 120, np.uint8),
    "RGBA": np.full((6, 8, 4), 77, np.uint8),
    "L": np.full((6, 8), 99, np.uint8),
    "CMYK": Image.new("CMYK", (8, 6), (10, 200, 30, 0)),
    "HSV": Image.new("HSV", (8, 6), (20, 200, 200)),
    "I;16": Image.new("I;16", (8, 6), 30000),
    "P": palette_frame(),
}


def test_image_frames_of_any_mode_show_as_on_a_new_display(tk_win, tk_errors):
    # A frame of the shown size goes into the shown photo image; that must
    # show what a new photo image of it shows, whatever mode came before.
    d = zu.ZuImage(tk_win, 0, 0, 24, 18)
    names = list(FRAMES)
    for name in names + names[::-1] + names[::2]:
        fresh = zu.ZuImage(tk_win, 40, 0, 24, 18)
        fresh.setValueImage(FRAMES[name])
        d.setValueImage(FRAMES[name])
        assert shown_pixels(d) == shown_pixels(fresh), name
        assert len(d.ax.find_all()) == 1
        fresh.ax.destroy()
    pump(tk_win)
    assert tk_errors == []


@pytest.mark.parametrize("port, bad, refused", [
    ("setValueImage", Image.new("LAB", (4, 4)), "ValueError: ZuImage.setValueImage: data must be a picture in a "
                                                "mode Tk can show, got <PIL.Image.Image image mode=LAB size=4x4"),
    ("setValueImage", Image.new("La", (4, 4)), "ValueError: ZuImage.setValueImage: data must be a picture in a "
                                               "mode Tk can show, got <PIL.Image.Image image mode=La size=4x4"),
    ("setValueString", b"pic\x00.png", "ValueError: ZuImage.setValueString: fname must be a path with no null "
                                       "character, got b'pic\\x00.png'"),
    ("setValueString", "pic\x00.png", "ValueError: ZuImage.setValueString: fname must be a path with no null "
                                      "character, got 'pic\\x00.png'"),
])
def test_image_refuses_what_tk_cannot_show_in_the_worker_that_sends_it(tk_win, tk_errors, pictures, port, bad,
                                                                       refused):
    big, _, _ = pictures
    d = zu.ZuImage(tk_win, 0, 0, 200, 100)
    d.setValueImage(big)
    before = (d.pilImage, d.img, canvas_pictures(d), shown_pixels(d))
    there = from_worker(lambda: getattr(d, port)(bad))
    with pytest.raises(ValueError) as here:
        getattr(d, port)(bad)
    assert f"{type(here.value).__name__}: {here.value}".startswith(refused), here.value
    assert type(there) is type(here.value) and str(there) == str(here.value)
    assert delivered(tk_win)
    assert (d.pilImage, d.img, canvas_pictures(d), shown_pixels(d)) == before and tk_errors == []


@pytest.mark.parametrize("name, error", [("missing", FileNotFoundError), ("text", OSError), ("cut", OSError)])
def test_image_file_that_cannot_be_read_is_refused_in_the_ports_name(tk_win, tk_errors, pictures, name, error):
    big, _, paths = pictures
    path = paths.get(name, "/no/such/picture.png")
    d = zu.ZuImage(tk_win, 0, 0, 200, 100)
    d.setValueImage(big)
    before = (d.pilImage, d.img, canvas_pictures(d))
    # The disk is looked at once, on the thread that shows the picture.
    assert from_worker(lambda: d.setValueString(path)) is None
    assert delivered(tk_win)
    with pytest.raises(error) as here:
        d.setValueString(path)
    assert isinstance(here.value, ValueError) and isinstance(tk_errors[0], error)
    reason = {"missing": "No such file or directory", "text": "cannot identify image file"}.get(name, "")
    assert str(here.value).startswith("ZuImage.setValueString: fname must be the path of a readable picture file "
                                      f"({reason}"), here.value
    shown = repr(path) if len(repr(path)) <= 60 else repr(path)[:57] + "..."
    assert str(here.value).endswith(f"), got {shown}") and str(tk_errors[0]) == str(here.value)
    assert (d.pilImage, d.img, canvas_pictures(d)) == before


def test_image_double_click_opens_the_picture_in_a_window_of_its_own_interpreter(tk_win, pictures):
    big, _, _ = pictures
    d = zu.ZuImage(tk_win, 0, 0, 200, 100)
    before = set(tk_win.winfo_children())
    double_click(d.ax)
    assert set(tk_win.winfo_children()) == before
    d.setValueImage(big)
    double_click(d.ax)
    opened = [w for w in tk_win.winfo_children() if w not in before and w.winfo_class() == "Toplevel"]
    assert len(opened) == 1
    opened[0].destroy()


def test_image_from_its_designer_text(tk_win):
    d = eval("zu.ZuImage(win,20,70,420,260,'#dddddd')", {"zu": zu, "win": tk_win})
    assert placed(d.ax) == (20, 70, 420, 260) and d.bg == "#dddddd"
    with pytest.raises(ValueError):
        zu.ZuImage(tk_win, 0, 0, 10, 10, "no colour")


# --- the grid of pictures --------------------------------------------------------

def cells(g):
    return [placed(label) for label in g.ax]


def test_grid_layout_and_resize(tk_win):
    g = zu.ZuSubImages(tk_win, 0, 0, 600, 400)
    assert (g.N, g.M, g.KK, g.ww, g.hh) == (2, 3, 6, 196, 197)
    assert [(x, y) for x, y, _, _ in cells(g)] == [(0, 0), (201, 0), (402, 0), (0, 202), (201, 202), (402, 202)]
    assert [label.cget("text") for label in g.ax] == [str(k) for k in range(6)]
    g.resize(2, 2)
    assert (g.ww, g.hh) == (396, 397) and cells(g)[4] == (401, 402, 396, 397)
    g.resize(1, 1)
    assert (g.ww, g.hh) == (196, 197) and cells(g)[5] == (402, 202, 196, 197)

    d = eval("zu.ZuSubImages(win,20,30,600,400,'#dddddd',2,2)", {"zu": zu, "win": tk_win})
    assert cells(d) == [(20, 30, 297, 197), (322, 30, 297, 197), (20, 232, 297, 197), (322, 232, 297, 197)]
    s = zu.ZuSubImages(tk_win, 7, 9, 601, 401, N=2, M=2, rx=1.5, ry=1.5)
    assert (s.x0, s.y0, s.w, s.h, s.ww, s.hh) == (10, 13, 901, 601, 448, 298)


def test_grid_shows_pictures_per_cell(tk_win, pictures):
    big, _, _ = pictures
    g = zu.ZuSubImages(tk_win, 0, 0, 600, 400, N=2, M=2)
    rgb = np.full((30, 40, 3), 7, np.uint8)
    g.setValueImage2(rgb)
    assert g.getValueImageK(2).size == (40, 30) and photo_size(g.img[2]) == (297, 197)
    assert g.ax[2].cget("image") == str(g.img[2]) and g.getValueImageK(0) is None
    g.setValueImageK(-1, big)
    assert g.getValueImageK(3) is big
    g.setValueImgArrayK(1, rgb)
    assert isinstance(g.pilImage[1], Image.Image) and isinstance(g.img[1], ImageTk.PhotoImage)
    g.resize(2, 2)
    assert photo_size(g.img[3]) == (297, 197)  # shown pictures keep their size
    g.setValueImage(big)
    assert photo_size(g.img[0]) == (597, 397)


@pytest.mark.parametrize("call, error", [
    (lambda g, p: g.setValueImageK(4, p), IndexError),
    (lambda g, p: g.setValueImageK(-5, p), IndexError),
    (lambda g, p: g.getValueImageK(4), IndexError),
    (lambda g, p: g.setValueImageK(1, "picture"), TypeError),
    (lambda g, p: g.setValueImgArrayK(1, [1, 2]), TypeError),
])
def test_grid_refuses_bad_cells_and_pictures_unchanged(tk_win, pictures, call, error):
    big, _, _ = pictures
    g = zu.ZuSubImages(tk_win, 0, 0, 600, 400, N=2, M=2)
    g.setValueImage1(big)
    before = (list(g.pilImage), list(g.img))
    with pytest.raises(error):
        call(g, big)
    assert (list(g.pilImage), list(g.img)) == before
    small = zu.ZuSubImages(tk_win, 0, 0, 600, 400, N=1, M=1)
    with pytest.raises(IndexError):
        small.setValueImage1(big)


@pytest.mark.parametrize("kw", [{"N": 0}, {"M": 0}, {"N": 500}, {"cb": "nothing"}])
def test_grid_refuses_grids_without_cells(tk_win, kw):
    before = len(tk_win.winfo_children())
    with pytest.raises(ValueError):
        zu.ZuSubImages(tk_win, 0, 0, 600, 400, **kw)
    assert len(tk_win.winfo_children()) == before


def resident_bytes():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * 4096


def test_video_frames_played_into_the_display_keep_one_item_and_flat_memory(tk_win, tmp_path):
    cv2 = pytest.importorskip("cv2")
    zucv = pytest.importorskip("zuvo.zuOpenCV")
    path = str(tmp_path / "clip.avi")
    out = cv2.VideoWriter(path, cv2.VideoWriter_fourcc(*"MJPG"), 1000, (64, 48))
    for k in range(1000):
        out.write(np.full((48, 64, 3), k % 256, np.uint8))
    out.release()

    d = zu.ZuImage(tk_win, 0, 0, 420, 260)
    video = zucv.ZuVideoCV(mfile=path, rate=0)
    frames = []
    video.addCallBackImage(d.setValueImage)
    video.addCallBackImage(lambda picture: frames.append(None))
    video.setValueSingle(0)
    memory = {}
    while video.Rec.is_alive() or len(frames) < 1000:
        pump(tk_win, 5)
        if len(frames) >= 300 and not memory:
            memory["early"] = resident_bytes()
        assert len(frames) >= 1000 or video.Rec.is_alive(), "the video ended early"
    video.Rec.join(5)
    assert delivered(tk_win)
    assert len(frames) == 1000 and d.getValueImage().size == (64, 48)
    assert len(d.ax.find_all()) == 1
    assert resident_bytes() - memory["early"] < 16 * 2**20
