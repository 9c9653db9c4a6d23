"""Check-box and radio-button groups: items, places, styles, what clicks and
the setter report, and refused indices."""
import numpy as np
import pytest
from PyQt5.QtCore import QPoint, Qt
from PyQt5.QtTest import QTest

import zuvo.zuvoQTControlls as zu

CHECK_CSS = "QCheckBox::hover{color: #xx;}            QCheckBox{color: #yy;}"
RADIO_CSS = "QRadioButton::hover{color: #xx;}            QRadioButton{color: #yy;}"
BOTH = [zu.ZuCheckButton, zu.ZuRadioBut]


def rects(g):
    return [item.geometry().getRect() for item in g.ax]


def click(item):
    item.show()
    # On the indicator: only the indicator and the text take clicks.
    QTest.mouseClick(item, Qt.LeftButton, pos=QPoint(8, item.height() // 2))


def recorder(g):
    seen = []
    g.addCallBackSingle(lambda v: seen.append(("single", v)))
    g.addCallBackString(lambda t: seen.append(("string", t)))
    return seen


@pytest.mark.parametrize("cls, template, hover", [(zu.ZuCheckButton, CHECK_CSS, "#007799"),
                                                 (zu.ZuRadioBut, RADIO_CSS, "#005577")])
def test_defaults_layout_and_style(win, cls, template, hover):
    g = cls(win, 10, 20, 100, 120)
    assert len(template) == (63 if cls is zu.ZuCheckButton else 69)
    assert list(vars(g)) == ["x0", "y0", "w", "h", "bg", "fg", "value", "d", "callBack1", "callBack", "l1", "M",
                             "bGroup", "ax"]
    assert [i.text() for i in g.ax] == g.l1 == ["A", "B", "C", "D"] and g.M == 4 and g.fg == hover
    assert rects(g) == [(10, 20 + 30 * i, 100, 30) for i in range(4)]
    assert [i.isChecked() for i in g.ax] == [True, False, False, False] and g.value == 0
    css = template.replace("#xx", hover).replace("#yy", "#003355")
    assert g.Css() == css and {i.styleSheet() for i in g.ax} == {css}
    assert {i.font().pointSize() for i in g.ax} == {11} and g.bGroup.exclusive()
    g.resize(2, 0.5)
    assert rects(g) == [(20, 10 + 15 * i, 200, 15) for i in range(4)] and (g.x0, g.h) == (10, 120)
    g.setStyleSheet("")
    g.resize(1, 1)
    assert rects(g) == [(10, 20 + 30 * i, 100, 30) for i in range(4)]
    assert {i.styleSheet() for i in g.ax} == {""} and {i.font().pointSize() for i in g.ax} == {11}


@pytest.mark.parametrize("cls, at, text, checked, cells", [
    (zu.ZuRadioBut, (10, 20, 120, 120), "'#003355','#007799','#ffff00','A,B,C,D',12,0,0", 0,
     [(10, 20 + 30 * i, 120, 30) for i in range(4)]),
    (zu.ZuCheckButton, (10, 20, 120, 120), "'#003355','#007799','#ffff00','A,B,C,D',12,0,0", 0,
     [(10, 20 + 30 * i, 120, 30) for i in range(4)]),
    (zu.ZuRadioBut, (0, 0, 200, 30), "'#003355','#007799','#ffff00','A,B,C,D',12,0,1", 0,
     [(50 * i, 0, 50, 30) for i in range(4)]),
    (zu.ZuCheckButton, (0, 0, 200, 30), "'#003355','#007799','#ffff00','A,B,C,D',12,2,1", 2,
     [(50 * i, 0, 50, 30) for i in range(4)]),
])
def test_designer_texts(win, cls, at, text, checked, cells):
    g = cls(win, *at, *eval("(" + text + ",)"))
    assert rects(g) == cells and g.getValueSingle() == checked and g.ax[checked].isChecked()
    assert g.bg == "#003355" and g.fg == "#ffff00" and {i.font().pointSize() for i in g.ax} == {12}
    assert "#007799" not in g.ax[0].styleSheet()


@pytest.mark.parametrize("cls", BOTH)
def test_clicks_report_index_then_text_once(win, cls):
    g = cls(win, 0, 0, 300, 30, txt="low,mid,high", d=1)
    seen = recorder(g)
    click(g.ax[2])
    click(g.ax[2])  # the checked item stays checked and reports nothing
    click(g.ax[0])
    assert seen == [("single", 2), ("string", "high"), ("single", 0), ("string", "low")]
    assert g.getValueSingle() == 0 and g.getValueString() == "low"
    assert [i.isChecked() for i in g.ax] == [True, False, False]


def test_every_item_reports_past_the_thirteenth(win):
    g = zu.ZuRadioBut(win, 0, 0, 100, 450, txt=",".join(str(i) for i in range(15)))
    seen = recorder(g)
    click(g.ax[13])
    click(g.ax[14])
    click(g.ax[13])
    assert seen == [("single", 13), ("string", "13"), ("single", 14), ("string", "14"), ("single", 13),
                    ("string", "13")]


@pytest.mark.parametrize("cls", BOTH)
def test_setter_reports_the_new_index_once(win, cls):
    g = cls(win, 0, 0, 100, 120)
    seen = recorder(g)
    g.setValueSingle(2)
    assert seen == [("single", 2), ("string", "C")] and g.value == 2 and g.ax[2].isChecked()
    g.setValueSingle(2)
    assert len(seen) == 2
    # A consumer that sets the group again: the inner set is reported in
    # full, and the group ends where the inner set put it.
    g.addCallBackSingle(lambda v: g.setValueSingle(3) if v == 1 else None)
    seen.clear()
    g.setValueSingle(1)
    assert [s for s in seen if s[0] == "single"][:2] == [("single", 1), ("single", 3)]
    assert g.getValueSingle() == 3 and g.ax[3].isChecked() and g.getValueString() == "D"


@pytest.mark.parametrize("bad, kind", [(4, IndexError), (-1, IndexError), (10 ** 30, ValueError), (1.5, TypeError),
                                       ("1", TypeError), (None, TypeError)])
def test_bad_index_is_refused_and_nothing_changes(win, bad, kind):
    g = zu.ZuCheckButton(win, 0, 0, 100, 120, val=1)
    seen = recorder(g)
    with pytest.raises(kind):
        g.setValueSingle(bad)
    assert g.value == 1 and g.ax[1].isChecked() and g.getValueString() == "B" and seen == []
    click(g.ax[3])
    assert seen == [("single", 3), ("string", "D")]


@pytest.mark.parametrize("cls", BOTH)
@pytest.mark.parametrize("kw, kind", [({"val": 4}, IndexError), ({"val": -1}, IndexError), ({"val": "0"}, TypeError),
                                      ({"fSize": 0}, ValueError), ({"fSize": 11.5}, TypeError),
                                      ({"txt": 5}, TypeError), ({"d": np.zeros((2, 2))}, ValueError)])
def test_bad_construction_leaves_no_items(win, cls, kw, kind):
    before = len(win.children())
    with pytest.raises(kind, match=rf"^{cls.__name__}\.__init__: {next(iter(kw))} must be "):
        cls(win, 0, 0, 100, 120, **kw)
    assert len(win.children()) == before


def test_item_texts_other_layouts_and_consumer_errors(win, hook_errors):
    g = zu.ZuCheckButton(win, 0, 0, 200, 60, txt="a, b,", d=2)
    assert g.l1 == ["a", " b", ""] and g.M == 3
    placed = rects(g)
    g.resize(2, 2)
    assert rects(g) == placed
    row = zu.ZuRadioBut(win, 0, 0, 200, 30, txt="x,y,z", d=1)
    assert [r[0] for r in rects(row)] == [0, 66, 132] and {r[2] for r in rects(row)} == {66}
    seen = []
    row.addCallBackSingle(lambda v: 1 / 0)
    row.addCallBackSingle(seen.append)
    click(row.ax[1])
    assert len(hook_errors) == 1 and isinstance(hook_errors[0], ZeroDivisionError) and seen == []
    assert row.getValueSingle() == 1
    row.callBack1.pop(0)
    click(row.ax[2])
    assert seen == [2]
