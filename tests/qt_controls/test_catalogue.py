"""The designer's catalogue against the Qt controls: the line a generated Qt
script writes for a new control constructs its class, and the class has the
ports the catalogue offers for it. Rows for which the Qt script makes no Qt
control (blocks, devices, user functions, the Tk-only fast plot) are skipped
with what they are."""
import re

import pytest

import zuvo.zuvoAppendPath as mPath
import zuvo.zuvoCodeGenerator as mCode
import zuvo.zuvoQTControlls as zu

CODES = [c for c in range(1, 1000) if mCode.typeToName(c)]
# Ports the catalogue offers (it knows no toolkit) that the Qt classes are
# described without: the Qt progress bar has no on/off input, the Qt tab
# control no text output, the Qt player no whole-signal output.
QT_ABSENT = {("ZuProgress", "setVSOnOff"), ("ZuNoteBook", "addCallBackString"), ("ZuPlay", "addCallBack2DXAll")}
# What the lines of other modules' aliases make.
ELSEWHERE = {"dsp": "a processing block of zuvoDSP", "zucv": "a device block of zuOpenCV",
             "comDriver": "a device block of zuvoSerial"}


def qt_script(code):
    """A generated Qt script whose one control, X1, is of this code, placed at 20, 100."""
    name, params, _, w, h = mCode.getInitControlPar(code, 1)
    kinds, used, x0, y0, ws, hs = ([0] * 500 for _ in range(6))
    names, pars, bg, fg = [""] * 500, [""] * 500, ["#ffffff"] * 500, ["#000000"] * 500
    used[0] = used[1] = 1
    ws[0], hs[0] = 1000, 700
    kinds[1], names[1], x0[1], y0[1], ws[1], hs[1], pars[1] = code, "X1", 20, 100, w, h, params
    return mCode.toPyqt(0, kinds, used, names, x0, y0, ws, hs, bg, fg, pars)[1]


@pytest.mark.parametrize("code", [c for c in CODES if c != 412], ids=mCode.typeToName)
def test_the_generated_line_constructs_the_qt_class(code, win):
    script = qt_script(code)
    lines = re.findall(r"^ {8}self\.mX1=(\w+)\.(\w+)(\(.*\))$", script, re.M)
    if not lines:
        what = "a user function: the Qt script writes a method" if "def mX1(" in script else "Tk only"
        pytest.skip(f"{mCode.typeToName(code)} is no Qt control ({what})")
    if lines[0][0] != "zu":
        pytest.skip(f"{lines[0][0]}.{lines[0][1]} is {ELSEWHERE[lines[0][0]]}, not a Qt control")
    # The option menu's second line puts a combo box under the same name: the
    # object wired is the last one made.
    for _, cls, args in lines:
        obj = eval(f"zu.{cls}{args.replace('self.win', 'win', 1)}", {"zu": zu, "win": win, "mPath": mPath})
    name = mCode.getInitControlPar(code, 1)[0]
    offered = {p for p in mCode.setMenu0(name) + mCode.setMenu1(name) if p}
    missing = {(cls, p) for p in offered if not callable(getattr(obj, p, None))}
    assert missing <= QT_ABSENT
