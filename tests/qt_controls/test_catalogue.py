"""The designer's catalogue against the Qt controls: the line a generated Qt
script writes for a new control constructs its class, and the class has the
ports the catalogue offers for it. Classes not built yet are skipped."""
import pytest

import zuvo.zuvoAppendPath as mPath
import zuvo.zuvoCodeGenerator as mCode
import zuvo.zuvoQTControlls as zu

CODES = [c for c in range(1000) if mCode.typeToName(c)]
# Ports the catalogue names that these Qt classes do not have yet.
WAITING = {("ZuProgress", "setVSOnOff"), ("ZuNoteBook", "addCallBackString"), ("ZuPlay", "addCallBack2DXAll")}
# Parameter texts a generated Qt script writes in place of the designer's.
QT_TEXTS = {71: ("44100,8192,200,11", "Fs=44100,nChunk=4"),
            72: ("'#00aacc','#eeee00',11,200,''", "cb='#00aacc',cf='#eeee00',fsize=11,mfile='',mShow=1,nChunk=4")}


@pytest.mark.parametrize("code", [c for c in CODES if c != 412], ids=mCode.typeToName)
def test_the_generated_line_constructs_the_qt_class(code, win):
    cls = mCode.typeToName(code)
    if not isinstance(getattr(zu, cls, None), type):
        pytest.skip(f"{cls} is not a class of the Qt control module (yet)")
    name, params, _, w, h = mCode.getInitControlPar(code, 1)
    if code in QT_TEXTS:
        params = params.replace(*QT_TEXTS[code])
    obj = eval(f"zu.{cls}(win,20,70,{w},{h},{params})", {"zu": zu, "win": win, "mPath": mPath})
    offered = {p for p in mCode.setMenu0(name) + mCode.setMenu1(name) if p}
    missing = {p for p in offered if not callable(getattr(obj, p, None))}
    assert not {(cls, p) for p in missing} - WAITING
    if missing:
        pytest.skip(f"waits for the Qt controls' own work: {cls} has no {', '.join(sorted(missing))}")
