"""The script box: text typed by a person, compiled as it changes, and run
by doScript (its current text, one namespace, out1..out8 back)."""
import pytest
from PyQt5.QtCore import Qt
from PyQt5.QtGui import QTextCursor
from PyQt5.QtTest import QTest

import zuvo.zuvoQTControlls as zu


def geometry(widget):
    r = widget.geometry()
    return r.x(), r.y(), r.width(), r.height()


def plain_exec(text, *inputs):
    """What doScript gives, as a user writes it with exec."""
    names = {f"in{k + 1}": v for k, v in enumerate(inputs + (None,) * (8 - len(inputs)))}
    exec(compile(text, "", "exec"), names)
    return tuple(names.get(f"out{k}") for k in range(1, 9))


def plain_exec_code(code):
    names = {}
    exec(code, names)
    return tuple(names.get(f"out{k}") for k in range(1, 9))


def typed(box, text):
    """Types `text` at the end of the box's text, key by key."""
    box.ax.show()
    box.ax.moveCursor(QTextCursor.End)
    for ch in text:
        if ch == "\n":
            QTest.keyClick(box.ax, Qt.Key_Return)
        else:
            QTest.keyClicks(box.ax, ch)


def test_from_its_designer_text_and_the_defaults(win, capsys):
    s = eval("zu.ZuScript(win,10,20,600,200,'#ffffff','#000000')", {"zu": zu, "win": win})
    assert geometry(s.ax) == (10, 20, 600, 200)
    d = zu.ZuScript(win, 0, 0, 300, 100)
    assert d.ax.toPlainText() == d.getValueString() == "a=1\nprint(a)\n" and d.ax.font().pointSize() == 12
    assert d.ax.styleSheet() == ("QPlainTextEdit{border : 1px solid ; border-color : #bbbbbb; "
                                 "background-color : #bbbbbb; color: #000000; }")
    assert d.doScript() == (None,) * 8
    assert capsys.readouterr().out == "1\n"


SCRIPTS = [
    ("out1 = in1 * 2", (3,)),
    ("out2 = in1 + in8", (1, 0, 0, 0, 0, 0, 0, 10)),
    ("out5 = 'five'", ()),
    # Top-level helpers are seen inside the text's own functions.
    ("k = 10\ndef f():\n    return in1 + k\nout1 = f()", (4,)),
    ("import math\ndef g(x):\n    return math.floor(x)\nout3 = g(in2)", (0, 2.5)),
    ("acc = []\nacc.append(in1)\nout1 = list(acc)", (7,)),
    ("in1.append(1)\nout1 = len(in1)", ([0],)),
]


@pytest.mark.parametrize("text, inputs", SCRIPTS)
def test_doscript_gives_what_plain_exec_gives(win, text, inputs):
    s = zu.ZuScript(win, 0, 0, 300, 100, txt=text)
    arg = lambda: tuple(list(v) if isinstance(v, list) else v for v in inputs)  # noqa: E731
    assert s.doScript(*arg()) == plain_exec(text, *arg())
    # Nothing survives between runs.
    assert s.doScript(*arg()) == plain_exec(text, *arg())


def test_keyword_inputs_and_a_script_error_reach_the_caller(win):
    s = zu.ZuScript(win, 0, 0, 300, 100, txt="out1 = in1 * 2")
    assert s.doScript(in1=4) == (8,) + (None,) * 7
    with pytest.raises(TypeError):
        s.doScript()  # None * 2


def test_typing_compiles_as_it_goes_and_an_unfinished_line_is_reported(win, hook_errors):
    s = zu.ZuScript(win, 0, 0, 400, 200, txt="out1 = 1\n")
    typed(s, "out1 = (in1 + 1")
    assert s.data == s.ax.toPlainText() == "out1 = 1\nout1 = (in1 + 1"
    # Every change that leaves the text not compiling is reported, and
    # doScript, which runs the text as it stands, raises the same error.
    assert hook_errors and {type(e) for e in hook_errors} == {SyntaxError}
    # `code` is that of the last text that compiled ("out1 = 1\nout1 ").
    assert plain_exec_code(s.code)[0] == 1
    code = s.code
    with pytest.raises(SyntaxError):
        s.doScript(5)
    hook_errors.clear()
    typed(s, ") * 2")
    assert s.doScript(5) == (12,) + (None,) * 7 and s.code is not code
    assert [type(e) for e in hook_errors] == [SyntaxError] * 2  # after "*" and "* "


def test_doscript_runs_the_text_it_holds_now(win):
    s = zu.ZuScript(win, 0, 0, 300, 100, txt="out1 = 1")
    s.data = "out1 = in1 + 1"
    assert s.doScript(1)[0] == 2


def test_setvaluestring_is_a_change_of_the_editor(win, hook_errors):
    s = zu.ZuScript(win, 0, 0, 300, 100)
    s.setValueString("out1 = 1\n")
    assert s.ax.toPlainText() == s.getValueString() == "out1 = 1\n" and s.doScript() == (1,) + (None,) * 7
    assert hook_errors == []
    code = s.code
    # A text that does not compile is taken as a typed one is: the editor
    # shows it, the change's SyntaxError goes to the guard's report, the
    # last code that compiled stays, and doScript raises until it compiles.
    for bad in ("out1 = (", "x = '\0'"):
        s.setValueString(bad)
        assert s.ax.toPlainText() == s.getValueString() == bad and s.code is code
        assert [type(e) for e in hook_errors] == [SyntaxError]
        with pytest.raises(SyntaxError):
            s.doScript()
        hook_errors.clear()
    # No text at all, or one no script can be made of, changes nothing.
    for bad, error in ((5, TypeError), ("out1 = '\ud800'", UnicodeEncodeError)):
        with pytest.raises(error):
            s.setValueString(bad)
        assert s.ax.toPlainText() == s.getValueString() == "x = '\0'" and hook_errors == []


def test_onchanged_called_directly_raises(win, hook_errors):
    s = zu.ZuScript(win, 0, 0, 300, 100, txt="out1 = 1")
    s.ax.blockSignals(True)
    s.ax.setPlainText("out1 = (")
    with pytest.raises(SyntaxError):
        s.onChanged()
    assert s.data == "out1 = (" and plain_exec_code(s.code)[0] == 1 and hook_errors == []


@pytest.mark.parametrize("txt, error", [("out1 = (", SyntaxError), (3, TypeError)])
def test_a_text_that_does_not_compile_is_refused_before_the_editor_is_made(win, txt, error):
    before = len(win.children())
    with pytest.raises(error):
        zu.ZuScript(win, 0, 0, 300, 100, txt=txt)
    assert len(win.children()) == before


def test_resize_scales_from_the_constructed_geometry(win):
    s = zu.ZuScript(win, 101, 20, 100, 40, rx=0.5)
    assert geometry(s.ax) == (50, 20, 50, 40)
    s.resize(1.5, 1.5)
    s.resize(2, 2)
    assert geometry(s.ax) == (100, 40, 100, 80)
