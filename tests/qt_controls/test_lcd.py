"""ZuLCDNumber: a read-out of the value last handed to it."""
import os
import subprocess
import sys
from pathlib import Path

import pytest
from PyQt5.QtGui import QColor
from PyQt5.QtWidgets import QLCDNumber
import numpy as np

import zuvo.zuvoQTControlls as zu


def colours(widget):
    image = widget.grab().toImage()
    return {image.pixelColor(x, y).name() for x in range(0, image.width(), 2) for y in range(0, image.height(), 2)}


def test_generated_line_shows_flat_digits_in_its_colours(win):
    # The Qt generator's rewrite of the designer's digital read-out.
    lcd = zu.ZuLCDNumber(win, 10, 170, 100, 36, cb='#000000', cf='#00ffaa', L=8, val=10.5)
    assert lcd.ax.geometry().getRect() == (10, 170, 100, 36)
    assert (lcd.getValueSingle(), lcd.ax.value(), lcd.ax.digitCount()) == (10.5, 10.5, 8)
    assert lcd.ax.segmentStyle() == QLCDNumber.Flat
    assert lcd.Css() == "QLCDNumber{color: #00ffaa; background-color : #000000;}" == lcd.ax.styleSheet()
    assert {"#000000", "#00ffaa"} <= colours(lcd.ax)
    assert list(vars(lcd)) == ["x0", "y0", "w", "h", "bg", "fg", "value", "ax"]


def test_defaults_and_values_kept_as_given(win):
    lcd = zu.ZuLCDNumber(win, 0, 0, 100, 36)
    assert (lcd.getValueSingle(), lcd.ax.intValue(), lcd.ax.digitCount()) == (10, 10, 8)
    for v, shown in [(3.25, 3.25), ("12.5", 12.5), (np.float32(2.5), 2.5), (np.int64(7), 7), (2**40, 2.0**40),
                     (True, 1)]:
        lcd.setValueSingle(v)
        assert lcd.getValueSingle() is v and lcd.ax.value() == shown


def test_a_refused_value_leaves_the_read_out_as_it_was(win):
    lcd = zu.ZuLCDNumber(win, 0, 0, 100, 36, val=4)
    for bad, kind in [(None, TypeError), (1j, TypeError), ([1], TypeError), (10**400, ValueError)]:
        with pytest.raises(kind, match=r"ZuLCDNumber.setValueSingle: v must be"):
            lcd.setValueSingle(bad)
        assert (lcd.getValueSingle(), lcd.ax.value()) == (4, 4)
    before = len(win.findChildren(QLCDNumber))
    for kw, kind in [({"val": None}, TypeError), ({"L": 8.0}, TypeError), ({"L": 2**40}, ValueError)]:
        with pytest.raises(kind, match=r"ZuLCDNumber.__init__: "):
            zu.ZuLCDNumber(win, 0, 0, 100, 36, **kw)
    assert len(win.findChildren(QLCDNumber)) == before


def test_an_edited_tk_parameter_text_arrives_positionally(win):
    # "'#000000','#00ffaa',0,3,22" is not rewritten: L 0, val 3, rx 22.
    lcd = zu.ZuLCDNumber(win, 10, 170, 100, 36, '#000000', '#00ffaa', 0, 3, 22)
    assert (lcd.x0, lcd.y0, lcd.w, lcd.h, lcd.ax.digitCount(), lcd.getValueSingle()) == (220, 170, 2200, 36, 0, 3)
    assert lcd.ax.grab().width() == 2200
    with pytest.raises(ValueError, match=r"ZuLCDNumber.__init__: the scaled geometry must lie within the screen's "
                                         r"16-bit range .*x0=33000"):
        zu.ZuLCDNumber(win, 1500, 170, 100, 36, '#000000', '#00ffaa', 0, 3, 22)


def test_resize_and_restyle(win):
    lcd = zu.ZuLCDNumber(win, 10, 20, 100, 36)
    lcd.resize(0.5, 0.5)
    assert (lcd.ax.geometry().getRect(), lcd.ax.digitCount()) == ((5, 10, 50, 18), 8)
    lcd.resize(1, 1)
    assert lcd.ax.geometry().getRect() == (10, 20, 100, 36)
    lcd.setStyleSheet("")
    assert "#00ffaa" not in colours(lcd.ax)
    lcd.fg = "#ff0000"
    lcd.setStyleSheet(lcd.Css())
    assert "#ff0000" in colours(lcd.ax)


def test_controls_made_before_the_application_are_refused_not_aborted():
    # Qt ends the process when a widget comes before the application.
    code = ("import zuvo.zuvoQTControlls as zu\n"
            "for name in ('ZuLCDNumber', 'ZuListBox', 'ZuComboBox', 'ZuNoteBook'):\n"
            "    try:\n"
            "        getattr(zu, name)(None, 10, 10, 120, 40)\n"
            "    except RuntimeError as e:\n"
            "        print(e)\n")
    env = {k: v for k, v in os.environ.items() if k != "MPLBACKEND"}
    env.update(PYTHONPATH=str(Path(__file__).resolve().parents[2]), QT_QPA_PLATFORM="offscreen")
    proc = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env, timeout=60)
    assert proc.returncode == 0, proc.stderr
    assert proc.stdout.split("\n")[:4] == [
        f"{name}.__init__: a QApplication must exist before a Qt control is made"
        for name in ("ZuLCDNumber", "ZuListBox", "ZuComboBox", "ZuNoteBook")]
