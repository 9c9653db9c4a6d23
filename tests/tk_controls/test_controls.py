"""Every control class: the parameter order generated scripts rely on, construction
from the designer's parameter texts, design geometry and resize by the rescaler."""
import inspect
import subprocess
import sys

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


# Calls that once ended the process inside Tk or X (Tk's conversion walking
# into a list that holds itself or failing on str(), fonts and windows too
# large for X, a scale laying out an infinite range without end), each in a
# process of its own. Every line the case prints is compared.
SETUP = """
import tkinter as tk
import zuvo.zuvoControlls as zu
from tests.tk_controls.widgets import ICON
root = tk.Tk(); root.geometry("400x300+0+0"); win = tk.Toplevel(root); root.update()
class Boom(Exception): pass
class BadStr:
    def __str__(self): raise Boom()
    def __repr__(self): return "BadStr()"
loop = []; loop.append(loop)
def outcome(call):
    try:
        result = call(); root.update(); return "ok"
    except Exception as e:
        return f"{type(e).__name__}: {e}"
"""

CRASHED_BEFORE = [
    ("print(outcome(lambda: zu.ZuButton(win, 0, 0, 50, 20, fsize=BadStr())))",
     "TypeError: ZuButton.__init__: fsize must be an integer, got BadStr()"),
    ("print(outcome(lambda: zu.ZuLabel(win, 0, 0, 50, 20, fsize=loop)))",
     "TypeError: ZuLabel.__init__: fsize must be an integer, got [[...]]"),
    ("print(outcome(lambda: zu.ZuComboBox(win, 0, 0, 50, 20, fsize=40000)))",
     "ValueError: ZuComboBox.__init__: fsize must be a font size from -1000 to 1000, got 40000"),
    ("lab = zu.ZuLabel(win, 0, 0, 10, 10, d=1)\nprint(outcome(lambda: lab.resize(400, 1)))",
     "ValueError: ZuLabel.resize: the scaled font size must be a font size from -1000 to 1000, got 4800"),
    ("t = zu.ZuText(win, 0, 0, 100, 40, txt='a')\nprint(outcome(lambda: t.setValueString(loop)), repr(t.ax.get('1.0', 'end-1c')))\n"
     "print(outcome(lambda: t.setValueString(BadStr())), repr(t.ax.get('1.0', 'end-1c')), t.data is loop)",
     "ok '[[...]]'\nBoom:  '[[...]]' True"),
    ("e = zu.ZuEntry(win, 0, 0, 100, 20, txt=loop)\nprint(e.ax.get())\n"
     "lab = zu.ZuLabel(win, 0, 0, 50, 20)\n"
     "print(outcome(lambda: lab.setValueString([1, loop])), lab.ax.cget('text'))",
     "[[...]]\nok [1, [[...]]]"),
    ("print(outcome(lambda: zu.ZuHScale(win, 0, 0, 50, 20, cb=loop)))",
     "ValueError: ZuHScale.__init__: cb must be a colour that Tk knows, got '[[...]]'"),
    ("i = zu.ZuIcon(win, 0, 0, 50, 50, ICON)\nprint(outcome(lambda: i.resize(1, 1024)), i.ax.place_info()['height'])",
     "ValueError: ZuIcon.resize: the scaled geometry must lie within the screen's 16-bit range (-32768 to 32767), "
     "got x0=0, y0=0, w=50, h=51200 50"),
    ("bar = zu.ZuColorBar(win, 0, 0, 20, 30, 'cool')\nprint(outcome(lambda: bar.reDraw(0, 0, '2000000', 12)))\n"
     "print(outcome(lambda: bar.reDraw(32000, 0, 1000, 12)), bar.w, len(bar.ax.find_all()))",
     "ValueError: ZuColorBar.reDraw: the scaled geometry must lie within the screen's 16-bit range (-32768 to 32767), "
     "got x0=0, y0=0, w=2000000, h=12\n"
     "ValueError: ZuColorBar.reDraw: the scaled geometry must lie within the screen's 16-bit range (-32768 to 32767), "
     "got x0=32000, y0=0, w=1000, h=12 20 30"),
    ("t = zu.ZuTimer(win, 0, 0, 50, 20, dt=loop)\np = zu.ZuProgress(win, 0, 0, 50, 20, dt=loop)\n"
     "print(outcome(lambda: t.setValueSingle(0)), t.st)\nprint(outcome(lambda: p.Run(0)))",
     'TclError: bad argument "[[...]]": must be cancel, idle, info, or an integer 0\n'
     'TclError: bad argument "[[...]]": must be cancel, idle, info, or an integer'),
    ("b = tk.Button(win); b.place(x=0, y=0); tip = zu.ToolTip(b, loop)\nprint(outcome(tip.enter))\n"
     "print(outcome(lambda: zu.insertButton(win, 0, 0, 10, 10, '#ffffff', '#000000', loop, print)))",
     "ok\nok"),
    ("lb = zu.ZuListBox(win, 0, 0, 80, 60, txt='a,\\ud800')\nprint(lb.ax.get(0, 'end'), lb.getValueString())\n"
     "print(outcome(lambda: lb.updateItems('\\udcff,b')), lb.ax.get(0, 'end'))",
     "('a', '?') a\nok ('?', 'b')"),
    ("print(outcome(lambda: zu.insertButton(win, 0, loop, 10, 10, '#ffffff', '#000000', 'Go', print)))",
     "TypeError: insertButton: y0 must be a real number, got [[...]]"),
    ("print(outcome(lambda: zu.ZuHScale(win, 0, 0, 50, 20, mlow=float('-inf'))))",
     "ValueError: ZuHScale.__init__: mlow must be a finite number, got -inf"),
    ("print(outcome(lambda: zu.ZuVScale(win, 0, 0, 50, 20, mlow=-1e308, mhigh=1e308)))",
     "ValueError: ZuVScale.__init__: mhigh - mlow must be finite, got inf"),
]


@pytest.mark.parametrize("case, expected", CRASHED_BEFORE)
def test_calls_that_ended_the_process_now_raise_or_work(case, expected):
    code = SETUP + case + "\n"
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120)
    assert out.returncode == 0, out.stderr[-2000:]
    assert out.stdout.strip() == expected, out.stderr[-2000:]
