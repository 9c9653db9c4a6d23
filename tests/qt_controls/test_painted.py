"""What the painted instruments and the gradient knob share: construction
from the designer's parameter texts, scaling, the hand-off of values from a
worker thread, and errors in paints and consumers kept inside the
application."""
import threading

import pytest
from PyQt5.QtGui import QColor

import zuvo.zuvoQTControlls as zu
from tests.helpers import delivered

# The designer's default parameter texts, as generated scripts pass them.
DESIGNED = {
    "ZuGKnob": ((120, 120), ('#00aadd', '#004466', '#000000', '#ee0000', '0,100', 0, 100, 20, 12)),
    "ZuRuler": ((110, 200), ('#ffffff', '#000088', '#000000', '#aa0000', '#aaaaaa', '100,80,60,40,20,0', 0, 100, 20,
                             10)),
    "ZuGauge": ((160, 160), ('#ffffff', '#444444', '#ffffff', '#aa0000', '100,80,60,40,20,0', 0, 100, 20, 1, 11)),
    "ZuLamp": ((60, 60), ('#00aa00', '#cccc00', '#cc0000', '#888888', 5, 0)),
    "ZuHRuler": ((200, 80), ('#eeeeee', '#000088', '#000000', '#aa0000', '#aaaaaa', '100,80,60,40,20,0', 0, 100, 20,
                             10)),
}
SQUARE = {"ZuGKnob", "ZuGauge", "ZuLamp"}


def blob(widget, colour, tol=40):
    """The bounding box (left, top, right, bottom) of the opaque pixels of
    the widget's picture within `tol` of `colour`, or None."""
    img = widget.grab().toImage()
    ref = QColor(colour).getRgb()[:3]
    xs, ys = [], []
    for y in range(img.height()):
        for x in range(img.width()):
            c = img.pixelColor(x, y)
            if c.alpha() == 255 and sum(abs(a - b) for a, b in zip(c.getRgb()[:3], ref)) < tol:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def pixel(widget, x, y):
    return widget.grab().toImage().pixelColor(x, y)


def designed(win, name, x0=30, y0=40):
    (w, h), text = DESIGNED[name]
    return getattr(zu, name)(win, x0, y0, w, h, *text)


@pytest.mark.parametrize("name", DESIGNED)
def test_designer_text_constructs_and_resize_scales_the_construction_geometry(win, name):
    c = designed(win, name)
    (w, h), text = DESIGNED[name]
    assert c.parent() is win and not c.isVisible()
    assert c.geometry().getRect() == (30, 40, w, h)
    assert c.v == 20 if name != "ZuLamp" else c.v == 0
    c.resize(2, 0.5)
    side = (2 * w, 2 * w) if name in SQUARE else (2 * w, h // 2)
    assert c.geometry().getRect() == (60, 20, *side)
    c.resize(2, 0.5)
    assert c.geometry().getRect() == (60, 20, *side)  # ratios do not compound
    c.resize(1, 1)
    assert c.geometry().getRect() == (30, 40, w, h) and (c.x0, c.y0, c.w, c.h) == (30, 40, w, h)
    wide = getattr(zu, name)(win, 10, 10, w, h // 2, *text, rx=1.5, ry=0.5)
    assert wide.geometry().getRect() == ((15, 5, int(1.5 * w), int(1.5 * w)) if name in SQUARE
                                         else (15, 5, int(1.5 * w), h // 4))


@pytest.mark.parametrize("name", DESIGNED)
def test_refused_geometry_and_parent_make_no_widget(win, name):
    children = len(win.children())
    with pytest.raises(ValueError):
        getattr(zu, name)(win, 0, 0, 70000, 100)
    with pytest.raises(TypeError, match=f"^{name}.__init__: parent must be a Qt widget or None, got 'abc'$"):
        getattr(zu, name)("abc", 0, 0, 100, 100)
    assert len(win.children()) == children


def gui_recorder(name):
    """A subclass noting the thread of every paint, as a user's own class
    would extend the control."""
    base = getattr(zu, name)

    class Recorded(base):
        def paintEvent(self, event):
            self.painted.append(threading.get_ident())
            base.paintEvent(self, event)
    return Recorded


def test_values_from_a_worker_are_painted_on_the_gui_thread_only(qapp, win):
    made = []
    for i, name in enumerate(DESIGNED):
        (w, h), text = DESIGNED[name]
        c = gui_recorder(name)(win, 10 + 210 * (i % 3), 10 + 210 * (i // 3), w, h, *text)
        c.painted = []
        c.show()
        made.append(c)
    qapp.processEvents()
    for c in made:
        c.painted.clear()

    def feed():
        for v in range(1, 501):
            for c in made:
                c.setValueSingle(v % 3 if isinstance(c, zu.ZuLamp) else v / 10)
    worker = threading.Thread(target=feed)
    worker.start()
    worker.join(timeout=30)
    assert not worker.is_alive()
    # the worker neither waited for the GUI nor painted
    assert [c.painted for c in made] == [[]] * len(made)
    assert [c.v for c in made] == [20, 20, 20, 0, 20]
    assert delivered(win)
    gui = threading.get_ident()
    assert all(c.painted and set(c.painted) == {gui} for c in made)
    assert [c.v for c in made] == [50.0, 50.0, 50.0, 2, 50.0]  # the newest value only
    # on the GUI thread a value repaints at once
    before = len(made[1].painted)
    made[1].setValueSingle(30)
    assert len(made[1].painted) == before + 1 and made[1].v == 30


@pytest.mark.parametrize("name, colour", [("ZuRuler", "cf3"), ("ZuHRuler", "cf1"), ("ZuGauge", "cf"),
                                          ("ZuLamp", "cf"), ("ZuGKnob", "cb")])
def test_a_paint_that_raises_is_reported_and_the_control_paints_again(win, hook_errors, name, colour):
    c = designed(win, name)
    good = getattr(c, colour)
    setattr(c, colour, object())
    c.grab()
    assert len(hook_errors) == 1 and isinstance(hook_errors[0], TypeError)
    setattr(c, colour, good)
    c.grab()
    assert len(hook_errors) == 1
    c.paintEvent(None)
    assert str(hook_errors[1]) == f"{name}.paintEvent: event must be a QPaintEvent, got None"


def test_a_generator_worker_feeds_the_instruments_and_the_knob_through_the_gui_thread(qapp, win):
    import time

    import zuvo.zuvoDSP as dsp
    made = {}
    for i, name in enumerate(("ZuGauge", "ZuRuler", "ZuGKnob")):
        (w, h), text = DESIGNED[name]
        made[name] = c = gui_recorder(name)(win, 10 + 210 * i, 10, w, h, *text)
        c.painted = []
        c.show()
    gen = dsp.ZuGenerator(0, 44100, 4096, 0.6, 100, 0, 50)
    par = dsp.ZuWavePar()
    gen.addCallBack2DX(par.setValue2DX)
    par.addCallBackVSRMS(made["ZuGauge"].setValueSingle)
    par.addCallBackVSPP(made["ZuRuler"].setValueSingle)
    par.addCallBackVSFre(made["ZuGKnob"].setValueSingle)
    qapp.processEvents()
    gen.setVSOnOff(0)
    try:
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and made["ZuGKnob"].v == 20:
            qapp.processEvents()
            time.sleep(0.01)
    finally:
        gen.setVSOnOff(1)
    assert delivered(win)
    gui = threading.get_ident()
    assert all(set(c.painted) == {gui} for c in made.values())
    assert abs(made["ZuGauge"].v - 0.424) < 0.01 and abs(made["ZuRuler"].v - 1.2) < 0.01
    assert abs(made["ZuGKnob"].v - 100) < 5
