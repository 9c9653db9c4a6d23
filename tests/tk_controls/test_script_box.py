"""The script box: user text compiled as it changes, run with in1..in8."""
import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump
from tests.tk_controls.widgets import placed


def typed(box, text, key="a"):
    """Puts text into the box as an edit would, then releases a key in it."""
    box.ax.delete("1.0", "end")
    box.ax.insert("1.0", text)
    box.ax.focus_force()
    pump(box.ax)
    box.ax.event_generate(f"<KeyRelease-{key}>")
    pump(box.ax)


def test_default_box(tk_win, capsys):
    s = eval("zu.ZuScript(win,20,70,600,200,'#ffffff','#000000')", {"zu": zu, "win": tk_win})
    assert s.getValueString() == "print(0)\n\n" and s.data == "print(0)\n"
    assert s.doScript() == (None,) * 8 and capsys.readouterr().out == "0\n"
    assert (s.ax.cget("bg"), s.ax.cget("fg")) == ("#ffffff", "#000000")


def test_outputs_inputs_and_fresh_names_per_call(tk_win):
    s = zu.ZuScript(tk_win, 0, 0, 300, 100, txt="out1=in1*2")
    assert s.doScript(3) == (6,) + (None,) * 7
    assert s.doScript(in1="ab") == ("abab",) + (None,) * 7
    with pytest.raises(TypeError):
        s.doScript()
    s.setValueString("try:\n    seen\nexcept NameError:\n    seen = 0\nout8 = seen\nseen = 1\n")
    assert s.doScript()[7] == 0 and s.doScript()[7] == 0


def test_text_names_are_visible_inside_its_functions(tk_win):
    s = zu.ZuScript(tk_win, 0, 0, 300, 100)
    s.setValueString("import math\n"
                     "def half(v):\n    return v / 2\n"
                     "def root_half(v):\n    return math.sqrt(half(v))\n"
                     "out2 = root_half(in2)\n")
    assert s.doScript(None, 32) == (None, 4.0) + (None,) * 6


def test_key_release_recompiles_and_reports_text_that_does_not_compile(tk_win, tk_errors):
    s = zu.ZuScript(tk_win, 0, 0, 300, 100, txt="out1=in1*2")
    typed(s, "out1=in1*3")
    assert s.data == "out1=in1*3\n" and s.doScript(3)[0] == 9 and tk_errors == []
    code = s.code
    typed(s, "out1=(in1*", key="parenleft")
    typed(s, "out1=(in1*", key="Left")  # a key that changes nothing still compiles
    assert [type(e) for e in tk_errors] == [SyntaxError, SyntaxError]
    # The typed text is kept; the last text that compiled runs until it compiles.
    assert s.data == "out1=(in1*\n" and s.code is code and s.doScript(3)[0] == 9
    typed(s, "out1=(in1*4)", key="Left")
    assert s.doScript(3)[0] == 12 and len(tk_errors) == 2


def test_setValueString_shows_the_text_and_raises_for_text_that_does_not_compile(tk_win):
    s = zu.ZuScript(tk_win, 0, 0, 300, 100, txt="out1=1")
    s.setValueString("out1=2")
    assert s.getValueString() == "out1=2\n" and s.data == "out1=2"
    with pytest.raises(SyntaxError):
        s.setValueString("out1=(")
    assert s.getValueString() == "out1=(\n" and s.doScript()[0] == 2
    # What no text can be is refused before the box changes.
    for bad, error in ((b"out1=3", TypeError), ("out1='\ud800'", UnicodeEncodeError)):
        with pytest.raises(error):
            s.setValueString(bad)
        assert s.data == "out1=(" and s.getValueString() == "out1=(\n" and s.doScript()[0] == 2


@pytest.mark.parametrize("kw, error", [({"txt": "x=("}, SyntaxError), ({"txt": 5}, TypeError),
                                       ({"cb": "no colour"}, ValueError)])
def test_bad_construction_leaves_no_box(tk_win, kw, error):
    before = len(tk_win.winfo_children())
    with pytest.raises(error):
        zu.ZuScript(tk_win, 0, 0, 300, 100, **kw)
    assert len(tk_win.winfo_children()) == before


def test_resize(tk_win):
    s = zu.ZuScript(tk_win, 10, 20, 300, 100)
    s.resize(0.5, 2)
    pump(tk_win)
    assert placed(s.ax) == (5, 40, 150, 200) and (s.x0, s.y0, s.w, s.h) == (10, 20, 300, 100)
