"""Timer, colour bar, spin box, combo box, list box and text box: built from
the designer's parameter texts, driven by real events, setters, resize and
bad input."""
import inspect
import time
import tkinter as tk
import tkinter.ttk as ttk

import matplotlib
import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import click, pump

# (class, design geometry, the designer's default parameter text, what it shows)
DESIGNER = [
    ("ZuTimer", (10, 10, 100, 40), "'#00aacc','#eeee00',100,11", "0"),
    ("ZuSpinBox", (120, 10, 120, 32), "'#ccffcc','#000000',20,5,0,100,12", "20"),
    ("ZuComboBox", (250, 10, 120, 30), "'#0099aa','#000000','1.Sin,2.Square,3.SawTooth,4.Random',12,0", "1.Sin"),
    ("ZuListBox", (10, 60, 140, 100), "'#ddffdd','#000000','1.Sin,2.Square,3.SawTooth,4.Random',12,0", "1.Sin"),
    ("ZuText", (160, 60, 120, 100), "'#ffffff','#000000','AAAAAA',11", "AAAAAA"),
]


def shown(ctrl):
    ax = ctrl.ax
    if isinstance(ax, tk.Label):
        return ax.cget("text")
    if isinstance(ax, tk.Listbox):
        return ax.get(ax.curselection())
    if isinstance(ax, tk.Text):
        return ax.get("1.0", "end-1c")
    return ax.get()


def placed(widget):
    info = widget.place_info()
    return tuple(int(info[k]) for k in ("x", "y", "width", "height"))


@pytest.fixture
def tk_errors(tk_root, monkeypatch):
    """Errors that event handlers and timer callbacks hand to Tk."""
    errors = []
    monkeypatch.setattr(tk_root, "report_callback_exception", lambda *exc: errors.append(exc[1]))
    return errors


def click_row(listbox, row):
    listbox.update()
    y = listbox.bbox(row)[1] + 2
    listbox.event_generate("<Button-1>", x=5, y=y)
    listbox.event_generate("<ButtonRelease-1>", x=5, y=y)
    listbox.update()


def pick(combo, row):
    """Open the drop-down list and release the mouse on a row of it."""
    pump(combo.ax)
    combo.ax.focus_force()
    pump(combo.ax)
    combo.ax.event_generate("<Down>")
    pump(combo.ax, 30)
    popdown = combo.ax.tk.call("ttk::combobox::PopdownWindow", combo.ax) + ".f.l"
    y = combo.ax.tk.call(popdown, "bbox", row)[1] + 2
    combo.ax.tk.call("event", "generate", popdown, "<Motion>", "-x", 5, "-y", y)
    combo.ax.tk.call("event", "generate", popdown, "<ButtonRelease-1>", "-x", 5, "-y", y)
    combo.ax.update()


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
    for cls, (x, y, w, h), text, display in DESIGNER:
        ctrl = eval(f"zu.{cls}(win,{x},{y},{w},{h},{text})", {"zu": zu, "win": tk_win})
        assert (ctrl.x0, ctrl.y0, ctrl.w, ctrl.h) == (x, y, w, h)
        ctrls.append(ctrl)
    pump(tk_win)
    for ctrl, (_, _, _, display) in zip(ctrls, DESIGNER):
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


@pytest.mark.parametrize("cls", ["ZuTimer", "ZuSpinBox", "ZuComboBox", "ZuListBox", "ZuText"])
def test_geometry_truncates_and_resize_does_not_accumulate(tk_win, cls):
    ctrl = getattr(zu, cls)(tk_win, 10, 21, 99, 41, rx=1.5, ry=0.5)
    assert (ctrl.x0, ctrl.y0, ctrl.w, ctrl.h) == (15, 10, 148, 20)
    first = placed(ctrl.ax)
    ctrl.resize(2, 0.5)
    assert placed(ctrl.ax) == (30, 5, 296, 10)
    with pytest.raises(TypeError):
        ctrl.resize(None, 1)
    ctrl.resize(1, 1)
    assert placed(ctrl.ax) == first and (ctrl.x0, ctrl.y0, ctrl.w, ctrl.h) == (15, 10, 148, 20)


# ---- timer ------------------------------------------------------------------

def test_timer_default_period_counts_ticks_not_clock(tk_win):
    t = zu.ZuTimer(tk_win, 10, 10, 100, 40)
    got, labels = [], []
    t.addCallBackSingle(lambda ms: (got.append(ms), labels.append(t.ax.cget("text"))))
    assert t.N == 125 and t.getValueSingle() == 0 and t.ax.cget("text") == "0"
    t.setValueSingle("start")
    pump(tk_win, 560)
    t.setValueSingle("stop")
    # 560 ms hold at most four 125 ms ticks; a slow machine may deliver fewer.
    assert 1 <= len(got) <= 4
    assert got == [125, 250, 375, 500][:len(got)]
    assert labels == ["0.125", "0.25", "0.375", "0.5"][:len(got)]


def test_timer_toggles_and_runs_one_chain(tk_win, tk_errors):
    t = zu.ZuTimer(tk_win, 10, 10, 100, 40, dt=20)
    first, second = [], []
    t.addCallBackSingle(first.append)
    t.addCallBackSingle(lambda ms: second.append((ms, len(first))))
    started = time.monotonic()
    t.setValueSingle(0)
    pump(tk_win, 300)
    t.resize(2, 2)
    pump(tk_win, 100)
    t.setValueSingle(0)
    n = len(first)
    assert 3 <= n <= (time.monotonic() - started) * 1000 // 20 and first == [20 * (k + 1) for k in range(n)]
    assert second == [(ms, k + 1) for k, ms in enumerate(first)]
    assert t.st == 0 and t.getValueSingle() == 0 and t.ax.cget("text") == str(first[-1] / 1000)
    pump(tk_win, 100)
    assert len(first) == n
    # Start, stop and start again within one period: still one chain of ticks.
    first.clear()
    started = time.monotonic()
    t.setValueSingle(5)
    t.setValueSingle(5)
    t.setValueSingle(5)
    late = []
    pump(tk_win, 50)
    t.addCallBackSingle(late.append)
    pump(tk_win, 150)
    t.setValueSingle(1)
    assert 2 <= len(first) <= (time.monotonic() - started) * 1000 // 20
    assert first == [20 * (k + 1) for k in range(len(first))]
    assert late and late == first[len(first) - len(late):]
    assert tk_errors == []


def test_timer_failures(tk_win, tk_errors):
    t = zu.ZuTimer(tk_win, 10, 10, 100, 40, dt=12.5)
    with pytest.raises(tk.TclError):
        t.setValueSingle(0)
    assert t.st == 0
    # A consumer that raises ends its tick only; the next tick still comes.
    t.N = 20
    after = []

    def boom(ms):
        raise RuntimeError("consumer")

    t.addCallBackSingle(boom)
    t.addCallBackSingle(after.append)
    t.setValueSingle(0)
    pump(tk_win, 150)
    t.setValueSingle(0)
    assert len(tk_errors) >= 2 and all(isinstance(e, RuntimeError) for e in tk_errors)
    assert after == []


# ---- colour bar -------------------------------------------------------------

def expected_fills(name, h):
    cmap = matplotlib.colormaps[name]
    fills = []
    for k in range(h):
        r, g, b = (int(c * 255) for c in cmap(k / h)[:3])
        fills.append(f"#{r:02x}{g:02x}{b:02x}")
    return fills[::-1]


def fills(bar):
    return [bar.ax.itemcget(i, "fill") for i in bar.axx]


def test_colour_bar_draws_map_bottom_up(tk_win):
    bar = zu.ZuColorBar(tk_win, 10, 10, 20, 50, "cool", ry=2)
    assert (bar.h, len(bar.axx)) == (100, 100)
    assert fills(bar) == expected_fills("cool", 100)
    assert fills(bar)[-1] == "#00ffff" and bar.ax.coords(bar.axx[0]) == [0, 0, 20, 0]
    bar.reDraw(5, 6, 30, 40)
    assert (bar.x0, bar.y0, bar.w, bar.h) == (5, 6, 30, 40) and placed(bar.ax) == (5, 6, 30, 40)
    assert len(bar.ax.find_all()) == 40
    for _ in range(3):
        bar.changeMap("viridis")
    assert len(bar.ax.find_all()) == 40 and fills(bar) == expected_fills("viridis", 40)
    assert bar.rgb(0, 128, 255) == "#0080ff" and bar.rgb(300, 0, 0) == "#12c0000"
    assert zu.ZuColorBar(tk_win, 0, 0, 20, 1, "cool", ry=0.5).axx == []
    assert not hasattr(bar, "resize")


def test_colour_bar_bad_input_keeps_the_bar(tk_win):
    children = len(tk_win.winfo_children())
    with pytest.raises(KeyError):
        zu.ZuColorBar(tk_win, 10, 10, 20, 50, "no-such-map")
    assert len(tk_win.winfo_children()) == children
    bar = zu.ZuColorBar(tk_win, 10, 10, 20, 30, "cool")
    before = fills(bar)
    with pytest.raises(KeyError):
        bar.changeMap("no-such-map")
    with pytest.raises(TypeError):
        bar.reDraw(0, 0, 20, 12.5)
    with pytest.raises(tk.TclError):
        bar.reDraw(0, 0, "wide", 12)
    assert bar.cc == "cool" and (bar.x0, bar.y0, bar.w, bar.h) == (10, 10, 20, 30)
    assert fills(bar) == before and len(bar.ax.find_all()) == 30


# ---- spin box ---------------------------------------------------------------

def test_spin_box_reports_every_step(tk_win):
    s = zu.ZuSpinBox(tk_win, 10, 10, 120, 32, "#ccffcc", "#000000", 20, 5, 0, 100, 12)
    log = []
    linked = s.var = tk.DoubleVar(value=-1)
    s.addCallBackSingle(lambda v: log.append(("a", v, linked.get())))
    s.addCallBackSingle(lambda v: log.append(("b", v)))
    pump(tk_win)
    click(s.ax, x=115, y=5)          # the up arrow
    s.ax.focus_force()
    s.ax.event_generate("<Down>")
    s.ax.event_generate("<Down>")
    s.ax.invoke("buttonup")
    assert log == [("a", 25.0, 25.0), ("b", 25.0), ("a", 20.0, 20.0), ("b", 20.0),
                   ("a", 15.0, 15.0), ("b", 15.0), ("a", 20.0, 20.0), ("b", 20.0)]
    assert all(type(entry[1]) is float for entry in log)
    s.var = 0
    s.ax.invoke("buttonup")
    assert log[-2:] == [("a", 25.0, 20.0), ("b", 25.0)]


def test_spin_box_setter_and_typing_call_nothing(tk_win):
    s = zu.ZuSpinBox(tk_win, 10, 10, 120, 32, val=2, step=0.5, mlow=0, mhigh=100)
    log = []
    s.var = tk.DoubleVar(value=-1)
    s.addCallBackSingle(log.append)
    s.setValueSingle(7)
    assert s.ax.get() == "7" and s.getValueSingle() == 7.0
    s.setValueSingle(150)
    assert s.getValueSingle() == 150.0
    s.ax.delete(0, "end")
    s.ax.insert(0, "3.5")
    s.ax.event_generate("<Return>")
    pump(tk_win)
    assert s.getValueSingle() == 3.5 and log == [] and s.var.get() == -1


@pytest.mark.parametrize("val, lo, hi, field", [(2, 0, 10, "2.0"), (2.3, 0, 10, "2.3"), (150, 0, 100, "100.0"),
                                                (5, 10, 20, "10.0")])
def test_spin_box_start_value_against_bounds(tk_win, val, lo, hi, field):
    # The value is set before the widget gets its bounds: Tk keeps one inside
    # them, moves one outside to the nearer bound, and writes it with the
    # step's decimals (the default step is 0.5).
    s = zu.ZuSpinBox(tk_win, 10, 10, 120, 32, val=val, mlow=lo, mhigh=hi)
    assert s.ax.get() == field and s.v.get() == float(field)


@pytest.mark.parametrize("bad, error", [("abc", ValueError), ("", ValueError), (None, TypeError),
                                        ([1], TypeError)])
def test_spin_box_rejects_non_numbers(tk_win, bad, error):
    s = zu.ZuSpinBox(tk_win, 10, 10, 120, 32, val=4)
    with pytest.raises(error, match="v must be a number"):
        s.setValueSingle(bad)
    assert s.ax.get() == "4.0" and s.getValueSingle() == 4.0


# ---- combo box --------------------------------------------------------------

def test_combo_box_reports_index_then_text(tk_win):
    c = zu.ZuComboBox(tk_win, 10, 10, 120, 30)
    log = []
    c.var = tk.IntVar(value=-1)
    c.addCallBackString(lambda t: log.append(("text", t)))
    c.addCallBackSingle(lambda i: log.append(("a", i, c.var.get())))
    c.addCallBackSingle(lambda i: log.append(("b", i)))
    assert (c.l1, c.M, c.getValueSingle(), c.getValueString()) == (
        ["1.Sin", "2.Square", "3.SawTooth", "4.Random"], 4, 0, "1.Sin")
    pick(c, 2)
    assert log == [("a", 2, 2), ("b", 2), ("text", "3.SawTooth")]
    assert c.getValueSingle() == 2 and c.getValueString() == "3.SawTooth"
    # A consumer that selects another item changes the text sent after it,
    # not the index.
    log.clear()
    c.addCallBackSingle(lambda i: c.setValueSingle(0))
    pick(c, 3)
    assert log == [("a", 3, 3), ("b", 3), ("text", "1.Sin")]


def test_combo_box_items_split_raw_and_last_equal_wins(tk_win):
    c = zu.ZuComboBox(tk_win, 10, 10, 120, 30, txt="A,B,A")
    log = []
    c.addCallBackSingle(log.append)
    c.addCallBackString(log.append)
    pick(c, 0)
    assert log == [2, "A"]
    assert zu.ZuComboBox(tk_win, 10, 50, 120, 30, txt="a, b").l1 == ["a", " b"]
    empty = zu.ZuComboBox(tk_win, 10, 90, 120, 30, txt="")
    assert (empty.l1, empty.M, empty.ax.get()) == ([""], 1, "")


def test_combo_box_setters_call_nothing(tk_win):
    c = zu.ZuComboBox(tk_win, 10, 10, 120, 30)
    log = []
    c.var = tk.IntVar(value=-1)
    c.addCallBackSingle(log.append)
    c.addCallBackString(log.append)
    c.setValueSingle(1)
    assert c.ax.get() == "2.Square" and c.getValueSingle() == 1
    c.updateItems("X,Y,Z")
    assert c.ax.cget("values") == ("X", "Y", "Z") and c.ax.get() == "Y" and c.M == 3 and c.v == 1
    # Typed text is neither reported nor returned.
    c.ax.delete(0, "end")
    c.ax.insert(0, "typed")
    c.ax.event_generate("<Return>")
    pump(tk_win)
    assert c.getValueString() == "Y" and log == [] and c.var.get() == -1


def test_combo_box_selects_clam_and_shares_its_style(tk_win):
    ttk.Style().theme_use("default")
    zu.ZuComboBox(tk_win, 10, 10, 120, 30, cb="#112233")
    assert ttk.Style().theme_use() == "clam"
    zu.ZuComboBox(tk_win, 10, 50, 120, 30, cb="#445566", cf="#000000")
    style = ttk.Style()
    assert style.lookup("TCombobox", "fieldbackground") == "#445566"
    assert style.lookup("TCombobox", "foreground") == "#000000"


@pytest.mark.parametrize("bad, error", [(4, ValueError), (-1, ValueError), (1.0, TypeError), ("1", TypeError)])
def test_combo_box_rejects_bad_index(tk_win, bad, error):
    c = zu.ZuComboBox(tk_win, 10, 10, 120, 30, val=3)
    with pytest.raises(error, match="v"):
        c.setValueSingle(bad)
    assert c.v == 3 and c.ax.get() == "4.Random"
    with pytest.raises(error, match="val"):
        zu.ZuComboBox(tk_win, 10, 10, 120, 30, val=bad)


def test_combo_box_refuses_items_that_lose_the_current_index(tk_win):
    c = zu.ZuComboBox(tk_win, 10, 10, 120, 30, val=3)
    with pytest.raises(ValueError, match="index"):
        c.updateItems("X,Y")
    with pytest.raises(TypeError, match="txt"):
        c.updateItems(["X", "Y"])
    assert c.M == 4 and c.ax.cget("values")[3] == "4.Random" and c.getValueString() == "4.Random"


# ---- list box ---------------------------------------------------------------

def test_list_box_reports_every_click(tk_win, tk_errors):
    lb = zu.ZuListBox(tk_win, 10, 10, 140, 100, "#ddffdd", "#000000", "1.Sin,2.Square,3.SawTooth,4.Random", 12, 0)
    log = []
    lb.varx = tk.IntVar(value=-1)
    lb.addCallBackString(lambda t: log.append(("text", t)))
    lb.addCallBackSingle(lambda i: log.append(("a", i, lb.varx.get())))
    lb.addCallBackSingle(lambda i: log.append(("b", i)))
    assert lb.ax.get(0, "end") == ("1.Sin", "2.Square", "3.SawTooth", "4.Random")
    assert lb.ax.curselection() == (0,) and lb.getValueString() == "1.Sin"
    # The very first click counts like every other one.
    click_row(lb.ax, 3)
    click_row(lb.ax, 1)
    assert log == [("a", 3, 3), ("b", 3), ("text", "4.Random"), ("a", 1, 1), ("b", 1), ("text", "2.Square")]
    assert lb.sum == 2 and lb.getValueSingle() == 1
    assert tk_errors == []


def test_list_box_losing_its_selection_reports_nothing(tk_win, tk_errors):
    first = zu.ZuListBox(tk_win, 10, 10, 140, 100)
    other = zu.ZuListBox(tk_win, 200, 10, 140, 100, txt="x,y")
    log = []
    first.addCallBackSingle(log.append)
    click_row(first.ax, 2)
    click_row(other.ax, 1)            # takes the selection away from `first`
    other.setValueSingle(0)
    click_row(first.ax, 3)
    assert log == [2, 3] and first.v == 3 and tk_errors == []


def test_list_box_items_and_setters(tk_win):
    lb = zu.ZuListBox(tk_win, 10, 10, 140, 100, txt="A,B,A")
    log = []
    lb.varx = tk.IntVar(value=-1)
    lb.addCallBackSingle(log.append)
    lb.addCallBackString(log.append)
    lb.setValueSingle(2)
    assert lb.ax.curselection() == (2,) and lb.getValueSingle() == 2 and log == [] and lb.varx.get() == -1
    click_row(lb.ax, 0)
    assert log == [2, "A"]
    lb.updateItems("one two, three")
    assert lb.ax.get(0, "end") == ("one two", " three") and lb.ax.curselection() == ()
    assert (lb.M, lb.v, tk_win.getvar(str(lb.var))) == (2, 2, ("one two", " three"))
    with pytest.raises(IndexError, match="names no item"):
        lb.getValueString()
    click_row(lb.ax, 1)
    assert log[-2:] == [1, " three"]
    empty = zu.ZuListBox(tk_win, 200, 10, 140, 100, txt="")
    assert (empty.l1, empty.M, empty.ax.size()) == ([""], 1, 1)


@pytest.mark.parametrize("bad, error", [(4, ValueError), (-1, ValueError), (1.5, TypeError), ("end", TypeError)])
def test_list_box_rejects_bad_index(tk_win, bad, error):
    lb = zu.ZuListBox(tk_win, 10, 10, 140, 100, val=1)
    with pytest.raises(error, match="v"):
        lb.setValueSingle(bad)
    assert lb.v == 1 and lb.ax.curselection() == (1,)
    with pytest.raises(error, match="val"):
        zu.ZuListBox(tk_win, 10, 10, 140, 100, val=bad)


# ---- text box ---------------------------------------------------------------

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
