"""What every canvas instrument shares: construction from the designer's
parameter text, resize from the construction geometry, the window rescaler,
one moving item, and input ports fed from a worker thread."""
import threading

import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import delivered, pump
from tests.tk_controls.widgets import placed

# Class, designer size and parameter text, and the attributes of the moving items.
DESIGNER = [
    ("ZuKnob", 120, 120, "'#004466','#222222','#888888','0,100',0,100,20,12", ["L"]),
    ("ZuGKnob", 120, 120, "'#00aadd','#004466','#000000','#ee0000','0,100',0,100,20,12", ["L"]),
    ("ZuRuler", 110, 200, "'#ffffff','#000088','#000000','#aa0000','#aaaaaa','100,80,60,40,20,0',0,100,20,10",
     ["L"]),
    ("ZuHRuler", 200, 80, "'#eeeeee','#000088','#000000','#aa0000','#aaaaaa','100,80,60,40,20,0',0,100,20,10",
     ["L"]),
    ("ZuHSlider", 260, 30, "'#444444','#880000','#008822',8,20,0,100,20", ["L", "L1"]),
    ("ZuVSlider", 30, 260, "'#444444','#880000','#008822',8,20,0,100,20", ["L", "L1"]),
    ("ZuGauge", 160, 160, "'#ffffff','#444444','#ffffff','#aa0000','100,80,60,40,20,0',0,100,20,1,11", ["L", "L1"]),
]
IDS = [row[0] for row in DESIGNER]


def make(win, row, x0=10, y0=20):
    cls, w, h, text, _ = row
    return eval(f"zu.{cls}(win, {x0}, {y0}, {w}, {h}, {text})", {"zu": zu, "win": win})


def picture(ctrl):
    """Every item in stacking order: kind, rounded coordinates, options that show."""
    ax = ctrl.ax
    out = []
    for i in ax.find_all():
        opts = {k: ax.itemcget(i, k) for k in ("fill", "width", "text") if k in ax.itemconfigure(i)}
        out.append((ax.type(i), tuple(round(c, 6) for c in ax.coords(i)), tuple(sorted(opts.items()))))
    return out


@pytest.mark.parametrize("row", DESIGNER, ids=IDS)
def test_designer_text_builds_and_resize_comes_back(tk_win, row):
    ctrl = make(tk_win, row)
    pump(tk_win)
    assert ctrl.getValueSingle() == 20
    start, where = picture(ctrl), placed(ctrl.ax)
    ctrl.resize(2, 1)
    pump(tk_win)
    wide = placed(ctrl.ax)
    assert wide[0] == 2 * where[0] and wide[1] == where[1]
    if row[0] in ("ZuKnob", "ZuGKnob", "ZuGauge"):
        assert wide[2:] == where[2:]  # square: the smaller side wins
    else:
        assert wide[2] == 2 * where[2] and picture(ctrl) != start
    ctrl.resize(1, 1)
    pump(tk_win)
    assert picture(ctrl) == start and placed(ctrl.ax) == where


@pytest.mark.parametrize("row", DESIGNER, ids=IDS)
def test_updates_replace_only_the_moving_items(tk_win, row):
    ctrl = make(tk_win, row)
    still = set(ctrl.ax.find_all()) - {getattr(ctrl, a) for a in row[4]}
    for v in (0, 35.5, 100, -20, 150, 70):
        ctrl.setValueSingle(v)
    moving = {getattr(ctrl, a) for a in row[4]}
    assert set(ctrl.ax.find_all()) == still | moving and len(moving) == len(row[4])
    assert ctrl.getValueSingle() == 70


def test_window_rescaler_drives_all_seven(tk_win):
    controls = [make(tk_win, row, x0=10 + 130 * k, y0=10) for k, row in enumerate(DESIGNER)]
    resizer = zu.ZuResize(1000, 700)
    for c in controls:
        resizer.addZuWidget(c)
    pump(tk_win)
    before = [placed(c.ax) for c in controls]
    resizer.resize(1500, 700)
    pump(tk_win)
    for c, (x, y, w, h) in zip(controls, before):
        x1, y1, w1, h1 = placed(c.ax)
        assert (x1, y1) == (int(x * 1.5), y)
        assert w1 == (w if c.__class__.__name__ in ("ZuKnob", "ZuGKnob", "ZuGauge") else int(w * 1.5))
    resizer.resize(1000, 700)
    pump(tk_win)
    assert [placed(c.ax) for c in controls] == before


@pytest.mark.parametrize("row", DESIGNER, ids=IDS)
def test_worker_thread_values_are_drawn_on_the_tk_thread(tk_win, row):
    ctrl = make(tk_win, row)
    pump(tk_win)
    values = [float(v) for v in range(100)]
    t = threading.Thread(target=lambda: [ctrl.setValueSingle(v) for v in values])
    t.start()
    t.join()
    assert delivered(tk_win)
    assert ctrl.getValueSingle() == 99.0
    assert len([i for i in ctrl.ax.find_all() if i in {getattr(ctrl, a) for a in row[4]}]) == len(row[4])


def test_resize_that_cannot_draw_the_value_changes_nothing(tk_win):
    # Flat (no division height), the ruler draws any value; ten times higher, this one lies beyond any screen.
    r = zu.ZuRuler(tk_win, 0, 0, 110, 30, val=1e16)
    pump(tk_win)
    before = picture(r), placed(r.ax), (r.w, r.h)
    with pytest.raises(ValueError, match="ZuRuler.resize: v"):
        r.resize(1, 10)
    pump(tk_win)
    assert (picture(r), placed(r.ax), (r.w, r.h)) == before
