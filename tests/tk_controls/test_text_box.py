"""The text box: what the user types stays in the widget."""
import zuvo.zuvoControlls as zu
from tests.helpers import pump
from tests.tk_controls.widgets import shown


def test_text_box_keeps_its_own_text(tk_win):
    t = zu.ZuText(tk_win, 10, 10, 120, 100)
    assert t.getValueString() == "" and shown(t) == ""
    t.setValueString("line 1\nline 2\n" * 50)
    t.setValueString("short")
    assert shown(t) == "short"
    t.ax.focus_force()
    pump(tk_win)
    t.ax.mark_set("insert", "end")
    for key in ("x", "y"):
        t.ax.event_generate(f"<KeyPress-{key}>")
    pump(tk_win)
    assert shown(t) == "shortxy" and t.getValueString() == "short"
    t.setValueString(42)
    assert shown(t) == "42" and t.getValueString() == 42
