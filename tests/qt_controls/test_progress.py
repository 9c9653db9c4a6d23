"""The Qt progress bar: its style text, orientation and positions."""
import threading

import numpy as np
import pytest
from PyQt5.QtCore import Qt

import zuvo.zuvoQTControlls as zu
from tests.helpers import delivered

STYLE = ("QProgressBar {border: 2px solid grey; border-radius:5px; background-color: #aaaaaa; color: #ffffff; "
         "text-align:center; font-size:12px}            QProgressBar::chunk {background-color: #00aa00;}")


def rect(widget):
    return widget.geometry().getRect()


def test_defaults_style_and_geometry(win):
    bar = zu.ZuProgress(win, 10.7, 10, 200, 40)
    assert (bar.x0, bar.y0, bar.w, bar.h) == (10, 10, 200, 40) and rect(bar.ax) == (10, 10, 200, 40)
    assert (bar.cb1, bar.cb2, bar.cb3, bar.fsize, bar.value) == ("#aaaaaa", "#00aa00", "#ffffff", 12, 50)
    assert bar.CSS() == STYLE and bar.ax.styleSheet() == STYLE
    assert bar.ax.orientation() == Qt.Horizontal and bar.getValueSingle() == 50
    assert (bar.ax.minimum(), bar.ax.maximum()) == (0, 100) and not bar.ax.isVisible()
    bar.setStyleSheet("")
    bar.resize(2, 0.5)
    assert bar.ax.styleSheet() == "" and rect(bar.ax) == (20, 5, 400, 20) and (bar.w, bar.h) == (200, 40)
    bar.cb2 = "#123456"
    bar.setStyleSheet(bar.CSS())
    bar.resize(1, 1)
    assert "background-color: #123456;}" in bar.ax.styleSheet() and rect(bar.ax) == (10, 10, 200, 40)


@pytest.mark.parametrize("params, orientation", [
    (("#00dd00", "#003355", 0, 50, 0), Qt.Horizontal),   # the designer's "Progress"
    (("#00dd00", "#003355", 1, 50, 0), Qt.Vertical),     # the designer's "VProgress"
    (("#00dd00", "#003355", 2, "x", 0), Qt.Vertical),
    (("#00dd00", "#003355", 0.0, None, 0), Qt.Horizontal),
    (("#00dd00", "#003355", False, 50, 0), Qt.Horizontal),
])
def test_designer_texts_and_orientation(win, params, orientation):
    bar = zu.ZuProgress(win, 0, 0, 200, 40, *params)
    assert bar.ax.orientation() == orientation and bar.getValueSingle() == 0 and bar.value == 0
    assert "background-color: #00dd00;" in bar.CSS() and "chunk {background-color: #003355;}" in bar.CSS()


@pytest.mark.parametrize("v, shown", [
    (70, 70), (42.7, 42), (np.float64(99.9), 99), (np.int16(3), 3), (True, 1),
    # beyond the range the bar shows its end, not an older position
    (150, 100), (-5, 0), (-0.5, 0), (10 ** 30, 100),
])
def test_positions(win, v, shown):
    bar = zu.ZuProgress(win, 0, 0, 200, 40, val=20)
    bar.setValueSingle(v)
    assert bar.getValueSingle() == shown and bar.value is v
    bar.setVSPosition(30)
    assert bar.getValueSingle() == 30 and bar.value == 30


@pytest.mark.parametrize("v, kind, must", [
    ("50", TypeError, "must be a real number"), (None, TypeError, "must be a real number"),
    (1j, TypeError, "must be a real number"), (float("nan"), ValueError, "must be a finite number"),
    (float("inf"), ValueError, "must be a finite number"), (10 ** 400, ValueError, "must be a number a float can hold"),
])
def test_refused_positions_leave_the_bar(win, v, kind, must):
    bar = zu.ZuProgress(win, 0, 0, 200, 40, val=20)
    for port in ("setValueSingle", "setVSPosition"):
        with pytest.raises(kind, match=f"^ZuProgress.{port}: v {must}, got "):
            getattr(bar, port)(v)
        assert bar.value == 20 and bar.getValueSingle() == 20
    children = len(win.children())
    with pytest.raises(kind, match=f"^ZuProgress.__init__: val {must}, got "):
        zu.ZuProgress(win, 0, 0, 200, 40, val=v)
    assert len(win.children()) == children


def test_an_orientation_of_several_values_is_refused_before_the_bar_exists(win):
    children = len(win.children())
    with pytest.raises(ValueError, match=r"^ZuProgress\.__init__: d must be 0 \(horizontal\) or another single value "
                                         r"\(vertical\), got array\(\[0, 1\]\)$"):
        zu.ZuProgress(win, 0, 0, 200, 40, d=np.array([0, 1]))
    assert len(win.children()) == children


def test_a_text_in_the_parent_place_is_refused(qapp):
    with pytest.raises(TypeError, match="^ZuProgress.__init__: win must be a Qt widget or None, got 'abc'$"):
        zu.ZuProgress("abc", 0, 0, 200, 40)


def test_a_worker_position_is_shown_by_the_gui_thread(win, qapp):
    bar = zu.ZuProgress(win, 0, 0, 200, 40, val=0)
    worker = threading.Thread(target=lambda: [bar.setVSPosition(v) for v in (10, 20, 33.3)])
    worker.start()
    worker.join()
    # only the newest pending position is kept
    assert bar.getValueSingle() == 0 and bar.value == 0
    assert delivered(win)
    assert bar.getValueSingle() == 33 and bar.value == 33.3
