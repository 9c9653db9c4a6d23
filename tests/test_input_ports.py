"""Input ports of the controls, on each toolkit.

Every input port that the designer's catalogue offers for a control is a
queued port of the class a generated script constructs: called from a
worker, it returns at once and leaves the control alone (the GUI thread runs
it later). The script box has no input port in the catalogue, and neither
toolkit queues its setValueString.

Every input port of every control refuses, in the worker that calls it, a
payload that its body refuses without asking the toolkit, with the body's
own error: the GUI thread never sees it. Each refusal is the house one and
names the port that was called, and a refused call leaves what the control
shows as it was: its figures' pixels and its widgets' values.

Each toolkit is checked in a process of its own (Tk and Qt never share one):
the test runs this file as a module, which reports what it found as JSON."""
import json
import os
import re
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[1]

# Offered ports that a class lacks where its description leaves them out.
ABSENT = {
    # The Qt bar is set to a position only: it has no animation to start.
    ("qt", "ZuProgress", "setVSOnOff"),
}
# Ports whose refusal depends on what a worker must not look at: the GUI
# thread refuses for them. Whether a microphone is there is Qt's to say.
# The Tk combo box refuses items that leave its current index pointing at
# none (the index a payload set earlier).
REFUSED_BY_STATE = {"ZuAudioIn.setValueSingle", "ZuAudioIn.setVSOnOff", "ZuComboBox.updateItems"}
# The plain attributes a port's check reads in the worker, as its body does
# ("tk Cls.port" where one toolkit's control alone reads them).
READ_BY_CHECK = {
    "ZuDigital.setValueSingle": ["dec"],  # what it refuses, and how, depends on its decimals
    # Whether a value puts the drawing beyond any screen depends on the range and the size.
    "tk ZuRuler.setValueSingle": ["vmin", "vmax", "w", "h"],
    "tk ZuHRuler.setValueSingle": ["vmin", "vmax", "w", "h"],
    "tk ZuHSlider.setValueSingle": ["w", "h", "dw", "dh", "vmin", "vmax"],
    "tk ZuVSlider.setValueSingle": ["w", "h", "dw", "dh", "vmin", "vmax"],
    # A grid's count of axes or cells, fixed when it is made, bounds its numbers.
    **{f"ZuSubPlot.{port}": ["axes"] for port in ("setValue2D1", "setValue2D2", "setValue2D3", "setValue2D4",
                                                  "setValue2DX")},
    **{f"ZuSubImages.{port}": ["KK"] for port in ("setValueImage", "setValueImage1", "setValueImage2",
                                                  "setValueImage3", "setValueImageK", "setValueImgArrayK")},
}


PROBES = {"test_every_offered_input_port_is_queued": "queued",
          "test_a_worker_bad_payload_is_refused_in_the_worker": "refused"}


@pytest.fixture(scope="module")
def child(request):
    """A child process for each probe that this module's selected tests
    read, all started at once, and the function that waits for one's
    report."""
    from tests.helpers import reporting_children
    keys = {(item.callspec.params["toolkit"], PROBES[item.originalname])
            for item in request.session.items if item.module is request.module and item.originalname in PROBES}
    with reporting_children({key: ["tests.test_input_ports", *key] for key in keys}) as report:
        yield lambda toolkit, probe_name: report((toolkit, probe_name))


# Each probe is a child's sweep of some thousands of calls, a minute or more
# on a busy machine: the tests that wait for one have a limit to match.
@pytest.mark.timeout(900)
@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_every_offered_input_port_is_queued(child, toolkit):
    found = child(toolkit, "queued")
    assert found["faults"] == []
    assert {tuple(a) for a in found["absent"]} == {(cls, port) for tk, cls, port in ABSENT if tk == toolkit}
    assert found["queued"] >= 50  # the catalogue's controls were found and checked
    # Not a port: a worker's call runs it there and then, so the worker sees its refusal.
    assert found["script"].startswith("TypeError('ZuScript.setValueString: ")


@pytest.mark.timeout(900)
@pytest.mark.parametrize("toolkit", ["tk", "qt"])
def test_a_worker_bad_payload_is_refused_in_the_worker(child, toolkit):
    found = child(toolkit, "refused")
    assert found["unmade"] == []  # every class with an input port was made and tried
    faults = [f for f in found["faults"] if f.split("(")[0] not in REFUSED_BY_STATE]
    assert faults == []
    assert found["refused"] >= 60


# --- run in a child process ------------------------------------------------------

NAN = float("nan")


def hostile_values():
    """Values no port takes everywhere, put in place of one parameter of a
    payload the port takes: numbers past the floats or past a C long, data
    numpy cannot shape, nothing, texts and colours only Windows or no one
    knows."""
    import numpy as np
    return [None, NAN, float("inf"), 1e308, 2 ** 64, np.zeros(3), [1, [2, 3]], [], "abc", 1j,
            np.array(["a", 1], dtype=object), np.zeros(5, np.uint8), "rgb:gg/00/00", "SystemButtonFace"]


class OwnConversionError(Exception):
    """What a value's own conversion raises: it travels in its own words,
    but in the worker, before the control is touched."""


class FloatThatFails(float):
    def __float__(self):
        raise OwnConversionError("__float__ of a script's own number")


class IntThatFails(int):
    def __float__(self):
        raise OwnConversionError("__float__ of a script's own integer")

    def __index__(self):
        raise OwnConversionError("__index__ of a script's own integer")


class ArrayThatFails:
    """A sequence whose conversion to an array fails."""

    def __init__(self, n):
        self.n = n

    def __len__(self):
        return self.n

    def __getitem__(self, i):
        if not 0 <= i < self.n:
            raise IndexError(i)
        return 1.0

    def __array__(self, dtype=None, copy=None):
        raise OwnConversionError("__array__ of a script's own sequence")


def array_without_length(v):
    """An ndarray subclass of `v`'s values whose len() fails."""
    import numpy as np

    class Unmeasured(np.ndarray):
        def __len__(self):
            raise OwnConversionError("__len__ of a script's own array")

    return v.view(Unmeasured)


def picture_modes():
    """A small Pillow picture in each mode Pillow makes."""
    from PIL import Image
    found = []
    for mode in ("1", "L", "LA", "La", "P", "PA", "RGB", "RGBA", "RGBa", "RGBX", "CMYK", "YCbCr", "LAB", "HSV",
                 "I", "F", "I;16", "I;16B", "I;16L", "I;16N"):
        try:
            found.append(Image.new(mode, (4, 4)))
        except (ValueError, OSError):
            pass
    return found


def of_its_kind(v):
    """Hostile values that only a parameter given `v` meets: for an array of
    numbers, arrays of its shape holding texts (numbers written out, which
    numpy reads as numbers), Python floats as objects, complex numbers,
    fields (a structured and a record array), masked values, None among
    numbers, Decimal and Fraction, and objects whose len() or conversion
    fails; for a number, one whose own conversion fails, Decimal and
    Fraction; for an integer, the indices -1 and 0; for a text, lone
    surrogates; for a picture's array, pictures of every mode."""
    import decimal
    import fractions

    import numpy as np
    if isinstance(v, np.ndarray) and v.dtype.kind in "biuf" and v.size:
        fields = np.zeros(v.shape, dtype=[("a", "f8"), ("b", "f8")])
        mask = np.zeros(v.shape, bool)
        mask.flat[0] = True
        with_none = v.astype(object)
        with_none.flat[0] = None
        numbers = [[kind(repr(float(e))) for e in v] for kind in (decimal.Decimal, fractions.Fraction)
                   if v.ndim == 1]
        return [v.astype(str), v.astype(object), v + 1j, fields, fields.view(np.recarray),
                np.ma.masked_array(v, mask=mask), np.ma.masked_array(v), with_none.tolist(),
                *numbers, array_without_length(v), ArrayThatFails(len(v)),
                *(picture_modes() if v.dtype == np.uint8 and v.ndim == 2 else [])]
    if isinstance(v, str):
        return ["\ud800", v + "\udcff"]
    if type(v) is float:
        return [FloatThatFails(v), decimal.Decimal(repr(v)), fractions.Fraction(v)]
    if type(v) is int:
        return [k for k in (-1, 0) if v != k] + [IntThatFails(v), decimal.Decimal(v), fractions.Fraction(v)]
    return []


# What an optional parameter whose default is None is given in its place,
# to be made hostile: a line width.
OPTIONAL_STAND_IN = {"lw": 1.5}


def bad_payloads(required, good, optional=()):
    """Payloads for a port whose required parameters are `required` and
    which takes `good`: the wrong type everywhere, NaN everywhere, data of
    the wrong shape, and `good` with one parameter at a time made hostile;
    then each of its `optional` (name, default) pairs given a hostile value
    of its default's kind, the others their defaults."""
    import numpy as np
    t = np.arange(1.0, 9.0)
    shapes = {
        ("t", "x"): [(t, t[:3]), (t, "abc"), (t, np.ones((8, 2, 2)))],
        ("t", "y"): [(t, t[:3]), (t, "abc")],
        ("dx", "x"): [(0.1, "abc"), ("0.1", t)],
        ("dt", "y"): [(0.1, "abc"), ("0.1", t)],
        ("dt", "xData"): [(0.1, "abc"), ("0.1", t)],
        ("x", "y", "z"): [(t, t, t[:3]), (t, "abc", t)],
        ("tt", "ff", "Z"): [(t, t, np.ones((2, 2))), ("ab", t, np.ones((8, 8)))],
        ("data",): [(np.ones((2, 2, 7)),), ("abc",)],
        ("k", "data"): [(0, np.ones((2, 2, 7))), ("0", np.ones((4, 4))), (0, None)],
        ("tt1", "tt2"): [("1", 2)], ("xx1", "xx2"): [("1", 2)], ("t1", "t2"): [("1", 2)], ("x1", "x2"): [("1", 2)],
        ("y1", "y2"): [("1", 2)], ("cb", "cf"): [(5, "#000000"), ("abc", "#000000"), ("#000000", "#00")],
        ("v",): [("abc",), (np.complex64(1j),)], ("M", "ff", "Amp", "d"): [(None, t, t, 0)],
    }
    spoilt = [good[:i] + (v,) + good[i + 1:] for i in range(len(required))
              for v in hostile_values() + of_its_kind(good[i])]
    defaults = tuple(d for _, d in optional)
    spoilt += [good + defaults[:j] + (v,) + defaults[j + 1:] for j, (name, d) in enumerate(optional)
               for v in of_its_kind(OPTIONAL_STAND_IN.get(name, d))]
    return [(None,) * len(required), (NAN,) * len(required)] + shapes.get(required, []) + spoilt


def good_payload(cls_name, port, required):
    """A payload the port's checks take, for a port of class `cls_name`
    whose required parameters are `required` (an int stands for no data
    where the port takes one)."""
    import numpy as np
    from matplotlib.figure import Figure
    t = np.arange(1.0, 9.0)
    mesh = (*np.meshgrid(np.arange(4.0), np.arange(3.0)), np.arange(12.0).reshape(3, 4))
    by_class = {"ZuPlotSurface.setValue3D": mesh, "ZuPlotContour.setValue3D": mesh}
    by_port = {"setValueString": ("text",), "setValueFig": (Figure(),), "setCmap": ("cool",),
               "updateItems": ("a,b",), "setValue3DC": (t, t, t), "addValue3DC": (t, t, t)}
    by_params = {
        ("t", "x"): (t, t), ("t", "y"): (t, t), ("dx", "x"): (0.1, t), ("dt", "y"): (0.1, t), ("dt", "xData"): (0.1, t),
        ("x", "y", "z"): (t, t, t),
        ("tt", "ff", "Z"): (np.arange(4.0), np.arange(3.0), np.ones((3, 4))), ("data",): (np.zeros((4, 4), np.uint8),),
        ("k", "data"): (0, np.zeros((4, 4), np.uint8)), ("M", "ff", "Amp", "d"): (4, t, t, 0), ("M", "t", "y"): (0, t, t),
        ("M", "dt", "y"): (0, 0.1, t), ("k", "t", "x"): (1, t, t), ("cb", "cf"): ("#000000", "#ffffff"),
    }
    return (by_class.get(f"{cls_name}.{port}") or by_port.get(port) or by_params.get(required)
            or (1,) * len(required))


# The ports no payload may be tried on: any call of it opens a file chooser.
UNTRIED = {"setSelectfile"}


def open_toolkit(toolkit):
    """The control module, a shown window to make controls on, and what
    must stay alive meanwhile."""
    if toolkit == "tk":
        import tkinter as tk
        root = tk.Tk()
        root.geometry("1000x700+0+0")
        root.update()
        import zuvo.zuvoControlls as zu
        return zu, root, root
    from PyQt5.QtWidgets import QApplication, QWidget
    app = QApplication([])
    import zuvo.zuvoQTControlls as zu
    win = QWidget()
    win.resize(1000, 700)
    win.show()
    app.processEvents()
    return zu, win, app


def from_worker(method, args):
    """What calling `method(*args)` on a worker thread gave."""
    return from_one_worker(method, [args])[0]


def from_one_worker(method, payloads):
    """What calling `method(*args)` gave for each `args` of `payloads`, all
    called in turn on one worker thread. A thread for each call would wait
    for the scheduler twice a call, which on a machine with every core busy
    costs more than the calls themselves."""
    import threading
    got = [{} for _ in payloads]

    def job():
        for args, outcome in zip(payloads, got):
            try:
                outcome["returned"] = method(*args)
            except BaseException as e:  # noqa: BLE001 - reported as found
                outcome["raised"] = e

    worker = threading.Thread(target=job)
    worker.start()
    worker.join(300)
    for outcome in got:
        if not outcome:
            outcome["raised"] = TimeoutError("still running after 300 s")
    return got


def generated_controls(toolkit):
    """(designer name, class name, argument text after the window) of every
    catalogue kind that the toolkit's generated script constructs from its
    control module, as the script writes it."""
    import zuvo.zuvoCodeGenerator as mCode
    slots = 500
    found = []
    for code in range(1000):
        if not mCode.typeToName(code):
            continue
        name, par, _, w, h = mCode.getInitControlPar(code, 1)
        lists = {"type": [0, code], "used": [1, 1], "name": ["win", name], "x0": [0, 20], "y0": [0, 70],
                 "w": [1000, w], "h": [700, h], "bg": ["#ddeeee"] * 2, "fg": ["#000000"] * 2, "par": ["", par]}
        for k, v in lists.items():
            v.extend([v[0] if k in ("bg", "fg") else type(v[0])()] * (slots - 2))
        args = [lists[k] for k in ("type", "used", "name", "x0", "y0", "w", "h")]
        if toolkit == "tk":
            script = mCode.toPythonScriptNew(0, 0, 0, *args, lists["par"])[1]
        else:
            script = mCode.toPyqt(0, *args, lists["bg"], lists["fg"], lists["par"])[1]
        line = re.search(rf"\bm{re.escape(name)}=zu\.(\w+)\((?:self\.)?win,(.*)\)$", script, re.M)
        if line:
            found.append((name, line[1], line[2]))
    return found


def probe_queued(toolkit):
    import threading

    import zuvo.zuvoAppendPath as mPath
    import zuvo.zuvoCodeGenerator as mCode

    zu, win, _app = open_toolkit(toolkit)
    gui = threading.get_ident()
    touched = []  # attributes of a control read or set off the GUI thread

    def watched(cls):
        """`cls` with every use of an instance's attributes off the GUI
        thread recorded: a port's body reaches its control through them."""
        def __getattribute__(self, name):
            if threading.get_ident() != gui:
                touched.append(name)
            return super(spy, self).__getattribute__(name)

        def __setattr__(self, name, value):
            if threading.get_ident() != gui:
                touched.append(name)
            super(spy, self).__setattr__(name, value)

        spy = type(cls.__name__, (cls,), {"__getattribute__": __getattribute__, "__setattr__": __setattr__})
        return spy

    faults, absent, queued = [], [], 0
    for name, cls_name, params in generated_controls(toolkit):
        cls = getattr(zu, cls_name, None)
        if not isinstance(cls, type):
            faults.append(f"{name}: the generated script constructs zu.{cls_name}, which the module lacks")
            continue
        offered = [p for p in mCode.setMenu1(name) if p]
        missing = [p for p in offered if not callable(getattr(cls, p, None))]
        absent += [[cls_name, p] for p in missing]
        offered = [p for p in offered if p not in missing]
        if not offered:
            continue
        control = eval(f"cls(win,{params})", {"cls": watched(cls), "win": win, "mPath": mPath})
        for port in offered:
            touched.clear()
            got = from_worker(getattr(control, port), good_payload(cls_name, port, required_of(getattr(cls, port))))
            read = READ_BY_CHECK.get(f"{toolkit} {cls_name}.{port}", READ_BY_CHECK.get(f"{cls_name}.{port}", []))
            if got != {"returned": None} or touched != read:
                faults.append(f"{cls_name}.{port}: {got}, touched {touched}")
            else:
                queued += 1
    script = zu.ZuScript(win, 20, 70, 300, 100)
    got = from_worker(script.setValueString, [1])
    # Exits without looking at the GUI's events again: the queued calls were
    # made with placeholder values and are never run.
    return {"faults": faults, "absent": absent, "queued": queued, "script": repr(got.get("raised", got))}


def required_of(function):
    import inspect
    return tuple(p.name for p in list(inspect.signature(function).parameters.values())[1:]
                 if p.default is inspect.Parameter.empty and p.kind is p.POSITIONAL_OR_KEYWORD)


def optional_of(function):
    """(name, default) of each optional parameter a payload can give by place."""
    import inspect
    return tuple((p.name, p.default) for p in list(inspect.signature(function).parameters.values())[1:]
                 if p.default is not inspect.Parameter.empty and p.kind is p.POSITIONAL_OR_KEYWORD)


# Classes no catalogue kind constructs, made as their own tests make them.
MADE = {
    "tk": {"ZuInfo": "20,70,200,100,'#ffffff','#000000','#0000aa','text'",
           "ZuMenuBut": "20,70,100,30,'#00aacc','#ffffff','Pick','A,B',0",
           "ZuPhoto": "20,70,200,150",
           "ZuPlotFast": "20,70,400,200",
           "ZuSpecgram": "20,70,517,380,'#eeeeee','#000033','#ffffff',0.001,0,256,128,60,'jet'",
           "ZuSubPlots": "20,70,600,400,'#003355','#000000','#ffffff','#006677','#ffff00',2,2"},
    "qt": {"ZuPlot": "20,70,600,250",
           "ZuLCDNumber": "20,70,200,60",
           "ZuPlotFast": "20,70,400,200",
           "ZuWaterFallFast": "20,70,400,200"},
}
MADE_WITHOUT_WINDOW = {"ZuAudioIn"}


def figures_of(control):
    """The canvases of the matplotlib figures a control holds (in its
    attributes, or in lists there)."""
    from matplotlib.backend_bases import FigureCanvasBase
    from matplotlib.figure import Figure
    found = {}
    for v in vars(control).values():
        for item in v if isinstance(v, list) else [v]:
            canvas = item.canvas if isinstance(item, Figure) else item
            if isinstance(canvas, FigureCanvasBase):
                found[id(canvas)] = canvas
    return list(found.values())


def rendered(canvases):
    """Each figure's pixels as its canvas renders it now: a figure that
    changed since its last rendering (matplotlib marks it stale) is
    rendered again, so a change the control has not yet drawn shows too."""
    pictures = []
    for canvas in canvases:
        try:
            if canvas.figure.stale:
                canvas.draw()
            pictures.append(bytes(canvas.buffer_rgba()))
        except Exception as e:  # noqa: BLE001 - a figure that no longer draws has changed
            pictures.append(f"no picture: {e!r}")
    return pictures


class TkImage:
    """A Tk image by its name, as Pillow's getimage reads a photo."""

    def __init__(self, tk, name):
        self.tk, self.name = tk, name

    def __str__(self):
        return self.name

    def width(self):
        return int(self.tk.call("image", "width", self.name))

    def height(self):
        return int(self.tk.call("image", "height", self.name))


def picture_of(tk, image):
    """The pixels of a Tk image (a photo copied through Pillow in one step:
    Tk's own `data` takes tens of milliseconds for a display's picture)."""
    if str(tk.call("image", "type", image)) != "photo":
        return str(tk.call(image, "data"))
    from PIL import ImageTk
    return ImageTk.getimage(TkImage(tk, image)).tobytes()


def tk_values(top, skipped):
    """What every widget under `top` shows: its options and place, a
    canvas's items, the text, entries and selection of the widgets that
    hold them, the values of their variables and the pixels of their
    pictures (but the images in `skipped`, which a figure's canvas renders)."""
    tk = top.tk
    found, paths = [], [str(top)]
    while paths:
        path = paths.pop()
        paths.extend(tk.splitlist(tk.call("winfo", "children", path)))
        kind = tk.call("winfo", "class", path)
        options = {str(o[0]): str(o[-1]) for o in map(tk.splitlist, tk.splitlist(tk.call(path, "configure")))
                   if len(o) == 5}
        row = [path, kind, options]
        manager = tk.call("winfo", "manager", path)
        if manager in ("place", "pack", "grid"):
            row.append(str(tk.call(manager, "info", path)))
        images = [options.get("-image", "")]
        if kind == "Canvas":
            for item in tk.splitlist(tk.call(path, "find", "all")):
                shape = str(tk.call(path, "type", item))
                row.append((shape, str(tk.call(path, "coords", item)), str(tk.call(path, "itemconfigure", item))))
                if shape == "image":
                    images.append(str(tk.call(path, "itemcget", item, "-image")))
        elif kind == "Listbox":
            row.append((str(tk.call(path, "get", 0, "end")), str(tk.call(path, "curselection"))))
        elif kind == "Text":
            row.append(str(tk.call(path, "get", "1.0", "end")))
        elif kind in ("Entry", "Spinbox", "TEntry", "TCombobox", "TSpinbox", "Scale", "TScale"):
            row.append(str(tk.call(path, "get")))
        for option in ("-variable", "-textvariable", "-listvariable"):
            if options.get(option):
                row.append(str(tk.call("set", options[option])) if tk.call("info", "exists", options[option]) else None)
        for image in images:
            if image and image not in skipped:
                row.append(picture_of(tk, image))
        found.append(row)
    return found


def qt_values(slot):
    """What `slot` and every widget on it show, as a screen would: its
    picture, painted by the widgets."""
    image = slot.grab(slot.childrenRect()).toImage()
    if image.isNull():
        return None  # nothing on it
    bits = image.constBits()
    bits.setsize(image.sizeInBytes())
    return bytes(bits)


def shown_by(control, slot):
    """What a control shows: (its figures, its widgets)."""
    canvases = figures_of(control)
    pictures = rendered(canvases)
    if slot is None:
        return pictures, None
    if hasattr(slot, "tk"):
        return pictures, tk_values(slot, {str(c._tkphoto) for c in canvases if hasattr(c, "_tkphoto")})
    return pictures, qt_values(slot)


def slot_for(toolkit, win):
    """A window of its own for the next control, over the ones before it
    (a Qt one is shown, with the widgets on it, once the control is made)."""
    if toolkit == "tk":
        import tkinter as tk
        slot = tk.Frame(win, width=1000, height=700)
        slot.place(x=0, y=0)
        return slot
    from PyQt5.QtWidgets import QWidget
    slot = QWidget(win)
    slot.setGeometry(0, 0, 1000, 700)
    return slot


def called(cls_name, port, args):
    """The call as a fault names it: arrays by their type and shape, other
    values by the start of their repr."""
    import numpy as np
    shown = [f"array[{a.dtype}]{a.shape}" if isinstance(a, np.ndarray) else repr(a)[:24] for a in args]
    return f"{cls_name}.{port}({', '.join(shown)})"


def probe_refused(toolkit):
    """For each input port and bad payload: the body's refusal on the GUI
    thread against what the same call from a worker gives, and what the
    control shows before and after the calls. A call taken but refused
    when its picture is drawn (on Qt a display on screen draws when it is
    painted) is refused late too."""
    import zuvo.zuvoAppendPath as mPath
    from tests.helpers import delivered

    zu, win, _app = open_toolkit(toolkit)
    reported = []  # what the toolkit reports of its handlers' errors
    sys.excepthook = lambda kind, value, tb: reported.append(value)
    made = {}
    for _, cls_name, params in generated_controls(toolkit):
        made.setdefault(cls_name, params)
    made.update(MADE[toolkit])
    with_ports = {n: c for n, c in vars(zu).items()
                  if isinstance(c, type) and any(getattr(f, "__gate__", None) for f in vars(c).values())}
    unmade = sorted(set(with_ports) - set(made) - MADE_WITHOUT_WINDOW)
    faults, refused = [], 0

    def showing(control, slot):
        """What the control shows, and the error that keeps it from showing it."""
        reported.clear()
        now = shown_by(control, slot)
        return now, next(iter(reported + [p for p in now[0] if isinstance(p, str)]), None)

    for cls_name, cls in sorted(with_ports.items()):
        if cls_name in unmade:
            continue
        if cls_name in MADE_WITHOUT_WINDOW:
            control, slot = cls(), None
        else:
            slot = slot_for(toolkit, win)
            control = eval(f"cls(win,{made[cls_name]})", {"cls": cls, "win": slot, "mPath": mPath})
            if toolkit == "qt":
                slot.show()
        shown, failed = showing(control, slot)
        for port, function in sorted(vars(cls).items()):
            if not getattr(function, "__gate__", None) or port in UNTRIED:
                continue
            required = required_of(function)
            good = good_payload(cls_name, port, required)
            payloads = bad_payloads(required, good, optional_of(function) if len(good) == len(required) else ())
            # The worker's calls touch nothing the GUI thread's calls depend
            # on (they queue, or refuse), so they can all be made first; what
            # they queued is shown before the GUI thread calls the port.
            results = from_one_worker(getattr(control, port), payloads)
            delivered(win)
            shown, failed = showing(control, slot)
            for args, got in zip(payloads, results):
                there = got.get("raised")
                try:
                    getattr(control, port)(*args)
                    here = None
                except Exception as e:  # noqa: BLE001 - compared below
                    here = e
                said = called(cls_name, port, args)
                now, fails = showing(control, slot)
                if here is None and fails is not None and failed is None:
                    faults.append(f"{said}: taken, then refused when shown: {fails!r}")
                elif here is not None and now != shown:
                    what = " and ".join(w for w, a, b in zip(("its figure", "its widgets"), now, shown) if a != b)
                    faults.append(f"{said}: refused after changing {what}: {here!r}")
                shown, failed = now, fails
                named = all(str(e).startswith(f"{cls_name}.{port}: ") or isinstance(e, OwnConversionError)
                            for e in (here, there) if e is not None)
                if there is None and isinstance(here, FileNotFoundError):
                    continue  # whether a file is there is known where it is read, on the GUI thread
                if there is None and here is not None:
                    faults.append(f"{said}: refused only on the GUI thread: {here!r}")
                elif there is not None and (here is None or type(there) is not type(here) or str(there) != str(here)):
                    faults.append(f"{said}: the worker got {there!r}, the GUI thread {here!r}")
                elif not named:
                    faults.append(f"{said}: refused in other words than the port's own: {here!r}")
                elif there is not None:
                    refused += 1
    return {"unmade": unmade, "faults": faults, "refused": refused}


if __name__ == "__main__":
    toolkit, probe_name = sys.argv[1:3]
    found = {"queued": probe_queued, "refused": probe_refused}[probe_name](toolkit)
    print(json.dumps(found), flush=True)
    os._exit(0)
