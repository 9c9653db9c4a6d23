"""Every control class: the parameter order generated scripts rely on, construction
from the designer's parameter texts, design geometry and resize by the rescaler."""
import inspect

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump
from tests.tk_controls.widgets import ICON, main_widget, placed, shown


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
    names = [n for n in vars(zu) if n in INTERFACE]
    assert names == list(INTERFACE)
    for name, (params, methods) in INTERFACE.items():
        cls = getattr(zu, name)
        assert cls.__bases__ == (object,) and type(cls) is type
        assert list(inspect.signature(cls).parameters) == ["win", "x0", "y0", "w", "h", *params.split(), "rx", "ry"]
        assert [k for k in vars(cls) if k == "__init__" or not k.startswith("__")] == ["__init__", *methods.split()]


def test_classes_in_order_as_plain_classes():
    names = [n for n in vars(zu) if n.startswith("Zu") or n == "ToolTip"]
    assert names[0] == "ZuColorBar"
    mine = ["ZuProgress", "ZuTimer", "ZuSpinBox", "ZuComboBox", "ZuListBox", "ZuText", "ZuIcon"]
    assert [n for n in names if n in mine] == mine
    assert names.index("ZuIcon") == names.index("ZuProgress") + 6
    for name in mine[1:-1] + ["ZuColorBar"]:
        assert getattr(zu, name).__bases__ == (object,)
    assert str(inspect.signature(zu.ZuColorBar)) == "(win, x0, y0, w, h, cc, rx=1, ry=1)"
    assert list(inspect.signature(zu.ZuTimer).parameters)[-4:] == ["dt", "fsize", "rx", "ry"]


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


# (class, design geometry, the designer's default parameter text, what it shows)
DISPLAYS = [
    ("ZuTimer", (10, 10, 100, 40), "'#00aacc','#eeee00',100,11", "0"),
    ("ZuSpinBox", (120, 10, 120, 32), "'#ccffcc','#000000',20,5,0,100,12", "20"),
    ("ZuComboBox", (250, 10, 120, 30), "'#0099aa','#000000','1.Sin,2.Square,3.SawTooth,4.Random',12,0", "1.Sin"),
    ("ZuListBox", (10, 60, 140, 100), "'#ddffdd','#000000','1.Sin,2.Square,3.SawTooth,4.Random',12,0", "1.Sin"),
    ("ZuText", (160, 60, 120, 100), "'#ffffff','#000000','AAAAAA',11", "AAAAAA"),
]


def test_designer_texts_show_their_values_and_rescale(tk_win):
    ctrls = []
    for cls, (x, y, w, h), text, display in DISPLAYS:
        ctrl = eval(f"zu.{cls}(win,{x},{y},{w},{h},{text})", {"zu": zu, "win": tk_win})
        assert (ctrl.x0, ctrl.y0, ctrl.w, ctrl.h) == (x, y, w, h)
        ctrls.append(ctrl)
    pump(tk_win)
    for ctrl, (_, _, _, display) in zip(ctrls, DISPLAYS):
        assert shown(ctrl) == display
        assert placed(ctrl.ax) == (ctrl.x0, ctrl.y0, ctrl.w, ctrl.h)
    assert ctrls[0].N == 100 and ctrls[1].getValueSingle() == 20.0
    rs = zu.ZuResize(1000, 700)
    for ctrl in ctrls:
        rs.addZuWidget(ctrl)
    rs.resize(2000, 350)
    for ctrl in ctrls:
        assert placed(ctrl.ax) == (ctrl.x0 * 2, ctrl.y0 // 2, ctrl.w * 2, ctrl.h // 2)
    rs.resize(1000, 700)
    for ctrl in ctrls:
        assert placed(ctrl.ax) == (ctrl.x0, ctrl.y0, ctrl.w, ctrl.h)


@pytest.mark.parametrize("cls, args", [
    ("ZuHScale", ()), ("ZuButton", ()), ("ZuEntry", ()), ("ZuProgress", ()), ("ZuIcon", (ICON,)),
    ("ZuTimer", ()), ("ZuSpinBox", ()), ("ZuComboBox", ()), ("ZuListBox", ()), ("ZuText", ()),
])
def test_geometry_is_truncated_and_resize_does_not_accumulate(tk_win, cls, args):
    ctrl = getattr(zu, cls)(tk_win, 10, 21, 99, 41, *args, rx=1.5, ry=0.5)
    assert (ctrl.x0, ctrl.y0, ctrl.w, ctrl.h) == (15, 10, 148, 20)
    first = placed(ctrl.ax)
    for ratios, where in [((2, 2), (30, 20, 296, 40)), ((2, 0.5), (30, 5, 296, 10))]:
        ctrl.resize(*ratios)
        assert placed(ctrl.ax) == where
    ctrl.resize(1, 1)
    assert placed(ctrl.ax) == first and (ctrl.x0, ctrl.y0, ctrl.w, ctrl.h) == (15, 10, 148, 20)
    with pytest.raises(TypeError):
        ctrl.resize(None, 1)
    assert placed(ctrl.ax) == first
