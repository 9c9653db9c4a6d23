"""Scales, push and image buttons, button groups: construction from the
designer's parameter texts, real mouse events, setters, resize."""
import os
import tkinter as tk

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import click, pump

ICON = os.path.dirname(zu.__file__) + "/imgs/a1.png"

# (class, design geometry, the designer's default parameter text)
DESIGNER = [
    ("ZuButton", (10, 10, 100, 40), "'#00aacc','#eeee00','Button',12,101"),
    ("ZuLabel", (120, 10, 100, 30), "'#bbeeff','#000000','Label',12"),
    ("ZuEntry", (230, 10, 100, 30), "'#ffffff','#000000','100',12"),
    ("ZuHScale", (10, 60, 200, 50), "'#002266','#000000',0,100,50,11"),
    ("ZuVScale", (220, 60, 50, 200), "'#002266','#000000',0,100,50,11"),
    ("ZuIcon", (280, 60, 60, 60), "ICON,400"),
    ("ZuProgress", (10, 270, 200, 40), "'#00dd00','#003355',0,50,0"),
    ("ZuProgress", (350, 60, 40, 200), "'#00dd00','#003355',1,50,0"),
    ("ZuHButtonGroup", (10, 320, 240, 36), "'#003355','#ffffff','start,stop,file',12,0"),
    ("ZuVButtonGroup", (400, 60, 100, 100), "'#008800','#ffffff','start,stop,file',12,0"),
]


def main_widget(ctrl):
    return ctrl.ax[0] if isinstance(ctrl.ax, list) else ctrl.ax


def placed(widget):
    info = widget.place_info()
    return tuple(int(info[k]) for k in ("x", "y", "width", "height"))


def recorder(log, name):
    return lambda value: log.append((name, value))


# Generated scripts pass these parameters by position: their order is an interface.
INTERFACE = {
    "ZuHScale": ("cb cf mlow mhigh val fsize", "setInner setValueSingle getValueSingle addCallBackSingle resize"),
    "ZuVScale": ("cb cf mlow mhigh val fsize", "setInner setValueSingle getValueSingle addCallBackSingle resize"),
    "ZuButton": ("cb cf txt fsize val", "setInner addCallBackSingle resize"),
    "ZuHButtonGroup": ("cb cf txt fsize val", "setInner getValueSingle addCallBackSingle resize"),
    "ZuVButtonGroup": ("cb cf txt fsize val", "setInner getValueSingle addCallBackSingle resize"),
    "ZuEntry": ("cb cf txt fsize", "setInner isNumber setValueString getValueString addCallBackString "
                                   "setValueSingle getValueSingle addCallBackSingle resize"),
    "ZuLabel": ("cb cf txt fsize d", "setValueSingle getValueSingle setValueString getValueString resize"),
    "ZuProgress": ("cb cf d dt val", "Run stop setVSOnOff setVSPosition getVSPosition resize"),
    "ZuIcon": ("filename val", "setInner addCallBackSingle resize"),
}


def test_class_interfaces_and_order():
    import inspect

    names = [n for n in vars(zu) if n in INTERFACE]
    assert names == list(INTERFACE)
    for name, (params, methods) in INTERFACE.items():
        cls = getattr(zu, name)
        assert cls.__bases__ == (object,) and type(cls) is type
        assert list(inspect.signature(cls).parameters) == ["win", "x0", "y0", "w", "h", *params.split(), "rx", "ry"]
        assert [k for k in vars(cls) if k == "__init__" or not k.startswith("__")] == ["__init__", *methods.split()]


def test_designer_texts_construct_and_rescaler_drives_all(tk_win):
    ctrls = []
    for cls, (x, y, w, h), text in DESIGNER:
        ctrl = eval(f"zu.{cls}(win,{x},{y},{w},{h},{text})", {"zu": zu, "win": tk_win, "ICON": ICON})
        assert (ctrl.x0, ctrl.y0, ctrl.w, ctrl.h) == (x, y, w, h)
        ctrls.append(ctrl)
    pump(tk_win)
    for ctrl in ctrls:
        if not isinstance(ctrl.ax, list):
            assert placed(ctrl.ax) == (ctrl.x0, ctrl.y0, ctrl.w, ctrl.h)
    rs = zu.ZuResize(1000, 700)
    for ctrl in ctrls:
        rs.addZuWidget(ctrl)
    rs.resize(1500, 350)
    pump(tk_win)
    for ctrl in ctrls:
        x, y, w, h = placed(main_widget(ctrl))
        assert (x, y) == (int(ctrl.x0 * 1.5), int(ctrl.y0 * 0.5))
        if not isinstance(ctrl.ax, list):
            assert (w, h) == (int(ctrl.w * 1.5), int(ctrl.h * 0.5))
    rs.resize(1000, 700)
    for ctrl in ctrls:
        if not isinstance(ctrl.ax, list):
            assert placed(ctrl.ax) == (ctrl.x0, ctrl.y0, ctrl.w, ctrl.h)


@pytest.mark.parametrize("cls, args", [
    ("ZuHScale", ()), ("ZuButton", ()), ("ZuEntry", ()), ("ZuProgress", ()), ("ZuIcon", (ICON,)),
])
def test_geometry_is_truncated_and_resize_does_not_accumulate(tk_win, cls, args):
    ctrl = getattr(zu, cls)(tk_win, 10, 21, 99, 41, *args, rx=1.5, ry=0.5)
    assert (ctrl.x0, ctrl.y0, ctrl.w, ctrl.h) == (15, 10, 148, 20)
    first = placed(ctrl.ax)
    ctrl.resize(2, 2)
    assert placed(ctrl.ax) == (30, 20, 296, 40)
    ctrl.resize(1, 1)
    assert placed(ctrl.ax) == first and (ctrl.x0, ctrl.y0, ctrl.w, ctrl.h) == (15, 10, 148, 20)
    with pytest.raises(TypeError):
        ctrl.resize(None, 1)
    assert placed(ctrl.ax) == first


# ---------------------------------------------------------------- scales

def drag(scale, start, end):
    """Press on the slider at `start`, drag it to `end`, release."""
    x0, y0 = scale.coords(start)
    x1, y1 = scale.coords(end)
    scale.event_generate("<ButtonPress-1>", x=x0, y=y0)
    scale.event_generate("<B1-Motion>", x=x1, y=y1)
    scale.event_generate("<ButtonRelease-1>", x=x1, y=y1)
    scale.update()


@pytest.mark.parametrize("cls", ["ZuHScale", "ZuVScale"])
def test_scale_release_delivers_after_linked_variable(tk_win, cls):
    s = getattr(zu, cls)(tk_win, 20, 20, 300 if cls == "ZuHScale" else 60, 60 if cls == "ZuHScale" else 300)
    pump(tk_win)
    assert s.getValueSingle() == 10 and s.ax.get() == 10
    log = []
    var = tk.DoubleVar(tk_win)
    s.var = var
    s.addCallBackSingle(lambda v: log.append(("first", v, var.get())))
    s.addCallBackSingle(recorder(log, "second"))
    s.addCallBackSingle(recorder(log, "second"))
    drag(s.ax, 10, 42)
    assert log == [("first", 42, 42.0), ("second", 42), ("second", 42)]
    assert s.v == 42 and s.getValueSingle() == 42
    s.var = 0
    log.clear()
    drag(s.ax, 42, 60)
    assert var.get() == 42.0 and [v for _, v, *_ in log] == [60, 60, 60]


def test_scale_consumer_changing_value_reaches_later_consumers(tk_win):
    s = zu.ZuHScale(tk_win, 20, 20, 300, 60)
    pump(tk_win)
    log = []
    s.addCallBackSingle(lambda v: (log.append(v), s.setValueSingle(7)))
    s.addCallBackSingle(log.append)
    drag(s.ax, 10, 42)
    assert log == [42, 7]


def test_scale_setter_moves_slider_only(tk_win):
    s = zu.ZuHScale(tk_win, 20, 20, 300, 60)
    var = tk.DoubleVar(tk_win, value=-1)
    s.var = var
    log = []
    s.addCallBackSingle(log.append)
    s.setValueSingle(150)
    pump(tk_win)
    assert s.ax.get() == 100 and s.getValueSingle() == 150
    assert log == [] and var.get() == -1
    for bad, err in [("abc", ValueError), ("", ValueError), (None, TypeError), ([1], TypeError)]:
        with pytest.raises(err, match="v must be a number"):
            s.setValueSingle(bad)
    assert s.v == 150 and s.ax.get() == 100
    s.setValueSingle(" 12 ")
    assert s.ax.get() == 12


def test_scale_options_and_ranges(tk_win):
    tk_win.configure(bg="#123456")
    s = zu.ZuHScale(tk_win, 0, 0, 200, 50)
    tk_win.configure(bg="#654321")
    assert s.ax.cget("bg") == "#123456" and s.ax.cget("troughcolor") == "#002266"
    assert s.ax.cget("font") == "Arial 12" and s.ax.cget("highlightthickness") == 0
    assert (s.bg, s.fg, s.vmin, s.vmax, s.var, s.callBack) == ("#002266", "#000000", 0, 100, 0, [])
    for low, high, res in [(0, 1, 0.01), (-5, 5, 0.1), (100, 0, -1.0), (3, 3, 0.0)]:
        assert float(zu.ZuHScale(tk_win, 0, 0, 200, 50, mlow=low, mhigh=high, val=low).ax.cget("resolution")) == res
    v = zu.ZuVScale(tk_win, 0, 0, 50, 200)
    pump(tk_win)
    assert v.ax.cget("orient") == "vertical" and v.ax.coords(0)[1] < v.ax.coords(100)[1]


def test_scale_bad_start_value_leaves_no_widget(tk_win):
    before = len(tk_win.winfo_children())
    with pytest.raises(ValueError, match="val must be a number, got 'abc'"):
        zu.ZuHScale(tk_win, 0, 0, 200, 50, val="abc")
    with pytest.raises(TypeError):
        zu.ZuHScale(tk_win, 0, 0, 200, 50, mlow="a")
    assert len(tk_win.winfo_children()) == before


# ---------------------------------------------------------------- buttons

def test_button_reports_constant_on_release_only(tk_win):
    b = zu.ZuButton(tk_win, 20, 20, 100, 40)
    pump(tk_win)
    assert (b.ax.cget("text"), b.ax.cget("font"), b.ax.cget("bg"), b.ax.cget("fg")) == \
        ("Button", "Arial 12", "#00aacc", "#eeee00")
    log = []
    f = recorder(log, "f")
    b.addCallBackSingle(f)
    b.addCallBackSingle(recorder(log, "g"))
    b.addCallBackSingle(f)
    click(b.ax)
    assert log == [("f", 101), ("g", 101), ("f", 101)]
    log.clear()
    # press inside, leave, release outside: the release still goes to the button
    b.ax.event_generate("<ButtonPress-1>", x=5, y=5)
    b.ax.event_generate("<Leave>")
    b.ax.event_generate("<ButtonRelease-1>", x=300, y=300)
    pump(tk_win)
    assert [v for _, v in log] == [101] * 3
    log.clear()
    b.ax.focus_force()
    pump(tk_win)
    b.ax.event_generate("<KeyPress-space>")
    b.ax.event_generate("<KeyRelease-space>")
    b.ax.invoke()
    pump(tk_win, 50)
    assert log == []
    b.v = 7
    click(b.ax)
    assert [v for _, v in log] == [7] * 3


def test_icon_picture_and_resize(tk_win, monkeypatch):
    from PIL import Image

    monkeypatch.chdir(os.path.dirname(ICON) + "/..")
    icon = zu.ZuIcon(tk_win, 30, 40, 60, 60)
    pump(tk_win)
    opened = icon.pilImage
    assert icon.data == "imgs/a1.png" and opened.size == Image.open(ICON).size
    assert icon.pilImage1.size == (60, 60) and (icon.img.width(), icon.img.height()) == (60, 60)
    log = []
    icon.addCallBackSingle(log.append)
    click(icon.ax)
    assert log == [103]
    icon.resize(2, 1.5)
    pump(tk_win)
    assert icon.pilImage is opened and icon.pilImage1.size == (120, 90)
    assert icon.ax.cget("image") == str(icon.img) and placed(icon.ax) == (60, 60, 120, 90)
    icon.resize(1, 1)
    assert icon.pilImage1.size == (60, 60) and placed(icon.ax) == (30, 40, 60, 60)
    shown, photo = icon.pilImage1, icon.img
    with pytest.raises(ValueError):
        icon.resize(0, 1)
    assert icon.pilImage1 is shown and icon.img is photo and placed(icon.ax) == (30, 40, 60, 60)


def test_icon_missing_file_makes_no_widget(tk_win, tmp_path):
    before = len(tk_win.winfo_children())
    with pytest.raises(FileNotFoundError):
        zu.ZuIcon(tk_win, 0, 0, 60, 60, str(tmp_path / "none.png"))
    assert len(tk_win.winfo_children()) == before


# ---------------------------------------------------------------- button groups

def test_row_group_default_cells_and_delivery(tk_win):
    g = zu.ZuHButtonGroup(tk_win, 10, 20, 240, 36)
    pump(tk_win)
    assert [b.cget("text") for b in g.ax] == ["Start", "Stop", "File"] and g.M == 3
    assert [placed(b) for b in g.ax] == [(10, 20, 80, 36), (90, 20, 80, 36), (170, 20, 80, 36)]
    b = g.ax[1]
    assert (b.cget("activebackground"), b.cget("activeforeground"), b.cget("font")) == \
        ("#00aacc", "#eeee00", "Arial 12")
    assert g.getValueSingle() == 0
    var = tk.IntVar(tk_win, value=-1)
    g.var = var
    log = []
    g.addCallBackSingle(lambda v: log.append((v, var.get())))
    g.addCallBackSingle(log.append)
    click(g.ax[1])
    assert log == [(1, 1), 1] and g.vv == 1 and g.getValueSingle() == 1
    g.resize(2, 0.5)
    pump(tk_win)
    assert [placed(b) for b in g.ax] == [(20, 10, 160, 18), (180, 10, 160, 18), (340, 10, 160, 18)]
    assert [b.cget("font") for b in g.ax] == ["Arial 12"] * 3
    g.resize(1, 1)
    assert placed(g.ax[2]) == (170, 20, 80, 36)


def test_column_group_fractional_cells(tk_win):
    g = zu.ZuVButtonGroup(tk_win, 10, 20, 100, 100)
    pump(tk_win)
    assert [placed(b) for b in g.ax] == [(10, 20, 100, 33), (10, 53, 100, 33), (10, 87, 100, 33)]
    # the cells tile the column with their fractions
    assert [b.winfo_y() for b in g.ax] == [20, 53, 87]


@pytest.mark.parametrize("txt, val, press, items, expected", [
    ("A,B,A", 0, 0, ["A", "B", "A"], 2),        # equal items: the last one wins
    ("A,B,A", 0, 2, ["A", "B", "A"], 2),
    ("A,,B", 5, 1, ["A", "", "B"], 6),           # empty item: a blank button
    ("", 3, 0, [""], 3),                         # no item text: one button
    ("one", 0, 0, ["one"], 0),
    ("x, y", 0, 1, ["x", " y"], 1),              # items are not stripped
    ("a,b,c", 0.5, 2, ["a", "b", "c"], 2.5),
])
def test_group_items(tk_win, txt, val, press, items, expected):
    g = zu.ZuHButtonGroup(tk_win, 0, 0, 300, 40, txt=txt, val=val)
    pump(tk_win)
    assert g.l1 == items and len(g.ax) == len(items) and g.data == txt
    log = []
    g.addCallBackSingle(log.append)
    click(g.ax[press])
    assert log == [expected] and g.getValueSingle() == expected
    if len(items) == 1:
        assert placed(g.ax[0]) == (0, 0, 300, 40)


def test_group_without_consumers_and_bad_items(tk_win):
    g = zu.ZuVButtonGroup(tk_win, 0, 0, 100, 90, txt="a,b,c", val=10)
    pump(tk_win)
    click(g.ax[2])
    assert g.vv == 2 and g.var == 0 and g.getValueSingle() == 12
    # a text the items do not contain (changed from elsewhere) reports index 0
    g.ax[1].configure(text="zzz")
    log = []
    g.addCallBackSingle(log.append)
    click(g.ax[1])
    assert log == [10] and g.vv == 0
    with pytest.raises(TypeError, match="txt must be a comma-separated text"):
        zu.ZuHButtonGroup(tk_win, 0, 0, 100, 30, txt=None)
