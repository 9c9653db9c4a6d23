"""What a worker's call of a Tk port judges without Tk (colour names, numbers
as Tcl reads them) against Tk's own judgement on the GUI thread, and the
text controls that judge their colours before any widget exists."""
import threading
from decimal import Decimal
from fractions import Fraction
from pathlib import Path

import matplotlib.colors as mcolors
import numpy as np
import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import delivered


def worker_outcomes(port, payloads):
    """For each payload, the refusal a worker's call of `port` raised, or None."""
    out = []

    def job():
        for args in payloads:
            try:
                port(*args)
                out.append(None)
            except (TypeError, ValueError) as e:
                out.append(e)

    worker = threading.Thread(target=job)
    worker.start()
    worker.join(60)
    return out


def gui_outcome(port, args):
    try:
        port(*args)
    except (TypeError, ValueError) as e:
        return e
    return None


def same(a, b):
    return (a is None and b is None) or (a is not None and b is not None and type(a) is type(b) and str(a) == str(b))


def colour_names():
    rgb = Path("/usr/share/X11/rgb.txt")
    x11 = [line.split(None, 3)[3].strip() for line in rgb.read_text().splitlines()[1:]] if rgb.exists() else []
    xkcd = [n.removeprefix("xkcd:") for n in mcolors.XKCD_COLORS]  # many are no X11 name
    odd = ["abc", "", "red ", " red", "red0", "red5", "gray101", "grey 50", "gray007", "AliceBlue", "ALICE BLUE",
           "alice  blue", "#fff", "#ffff", "#fffffffff", "#ffffffffffff", "#fffffffffffff", "#ggg", "#", "rebeccapurple",
           "rgb:ff/00/00", "crimson", "LightGoldenrod3", "lightgoldenrod5", "DarkSlateGray4", "navy blue",
           "rgb:gg/00/00", "rgb:f/0/0", "rgb:fffff/0/0", "rgb:1/2", "RGB:ff/00/00/zz", "hsv:1/2/3", "SystemButtonFace"]
    return sorted(set(x11 + [n.upper() for n in x11[::7]] + list(mcolors.CSS4_COLORS) + xkcd + odd))


def test_worker_judges_a_colour_name_as_tk_does(tk_win, tk_errors):
    lamp = zu.ZuLamp(tk_win, 0, 0, 40, 40)
    names = colour_names()
    there = worker_outcomes(lamp.setValueColor, [(n, "#000000") for n in names])
    faults = [(n, t, here) for n, t in zip(names, there)
              if not same(t, here := gui_outcome(lamp.setValueColor, (n, "#000000")))]
    assert faults == []
    assert sum(t is None for t in there) > 700 and sum(t is not None for t in there) > 300
    assert delivered(tk_win)
    assert tk_errors == []


NUMBERS = [" 12 ", "0x10", "-0x1F", "0o17", "0b101", "017", "1e3", ".5", "5.", "+5", "inf", "-Infinity", "1e400",
           "abc", "", " ", "nan", "-NaN", "1..2", "1e", "--1", "0x", "1 2", "0b2",
           np.complex64(1j), np.complex128(2 + 0j), Fraction(1, 3), Fraction(2), Decimal("2.5"), Decimal("nan"),
           np.float32(2.5), np.int64(3), np.bool_(True), True, 7, 2.5, float("nan"), None, b"5", [1]]


@pytest.mark.parametrize("make, port, getter", [
    (lambda w: zu.ZuHScale(w, 0, 0, 200, 60), "setValueSingle", "getValueSingle"),
    (lambda w: zu.ZuVScale(w, 0, 0, 60, 200), "setValueSingle", "getValueSingle"),
    (lambda w: zu.ZuProgress(w, 0, 0, 200, 20), "setVSPosition", "getVSPosition"),
])
def test_worker_judges_a_number_as_tcl_reads_it(tk_win, tk_errors, make, port, getter):
    control = make(tk_win)
    there = worker_outcomes(getattr(control, port), [(v,) for v in NUMBERS])
    assert delivered(tk_win)
    faults = []
    for v, t in zip(NUMBERS, there):
        control.v = keep = object()  # a refused value is never stored
        shown = getattr(control, getter)()
        here = gui_outcome(getattr(control, port), (v,))
        if not same(t, here) or (here is not None and (control.v is not keep or getattr(control, getter)() != shown)):
            faults.append((v, t, here))
    assert faults == []
    assert sum(t is not None for t in there) == 20
    assert tk_errors == []


@pytest.mark.parametrize("cls", ["ZuText", "ZuListBox", "ZuSpinBox"])
@pytest.mark.parametrize("colours", [dict(cb="nocolour"), dict(cf="#12345")])
def test_a_refused_colour_leaves_no_widget(tk_win, cls, colours):
    before = len(tk_win.winfo_children())
    name = next(iter(colours))
    with pytest.raises(ValueError, match=rf"^{cls}.__init__: {name} must be a colour that Tk knows, got "):
        getattr(zu, cls)(tk_win, 10, 10, 100, 100, **colours)
    assert len(tk_win.winfo_children()) == before
