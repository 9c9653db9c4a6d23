"""The scatter display: coloured and plain sets, stored and replayed."""
import numpy as np
import pytest

import zuvo.zuvoControlls as zu
from tests.helpers import pump


@pytest.fixture
def sc(tk_win):
    return eval("zu.ZuScatter(win,20,70,700,300,'#ffffff','#000000','#00eeff','cool',5,0,0,0,0,0,0)",
                {"zu": zu, "win": tk_win})


def test_sets_offsets_limits_and_counters(sc):
    a, b = np.arange(5.0), np.arange(5.0) ** 2
    sc.zlow, sc.zhigh, sc.xlow, sc.xhigh = 0, 10, -1, 6
    sc.setValue3DC(a, b, a)
    assert (sc.add, sc.add1) == (1, 0) and sc.tt[0] is a
    coll = sc.ax.collections[0]
    np.testing.assert_allclose(coll.get_offsets(), np.c_[a, b])
    assert coll.get_clim() == (0, 10) and sc.ax.get_xlim() == (-1, 6)
    sc.addValue3DC(b, a, b)
    sc.addValue2D(a, a)
    assert (sc.add, sc.add1) == (2, 1) and len(sc.ax.collections) == 3
    sc.setValue2D(a, b, "#ff0000")
    assert (sc.add, sc.add1) == (2, 1) and len(sc.ax.collections) == 1


@pytest.mark.parametrize("call", [
    lambda s, a: s.setValue3DC(a, a[:-1], a),
    lambda s, a: s.setValue3DC(a, a, a[:2]),
    lambda s, a: s.setValue2D(a, a[:-1]),
    lambda s, a: s.addValue2D(a, a, "no colour"),
])
def test_bad_sets_keep_the_display(sc, call):
    a = np.arange(5.0)
    sc.setValue3DC(a, a, a)
    with pytest.raises(ValueError):
        call(sc, a)
    assert (sc.add, sc.add1, len(sc.ax.collections)) == (1, 0, 1)


def test_double_click_replays_coloured_then_plain_sets(sc, tk_win, monkeypatch):
    a = np.arange(4.0)
    sc.setValue2D(a, a)
    sc.addValue2D(a, -a)
    sc.setValue3DC(a, a, a)
    sc.addValue3DC(a, a + 1, a)
    replayed = []

    class Press:
        dblclick = False

    assert sc.setInner(Press()) == 0
    before = set(tk_win.winfo_children())
    Press.dblclick = True
    import matplotlib.axes
    real = matplotlib.axes.Axes.scatter
    monkeypatch.setattr(matplotlib.axes.Axes, "scatter",
                        lambda ax, x, y, **kw: replayed.append(("c" in kw, list(y))) or real(ax, x, y, **kw))
    sc.setInner(Press())
    pump(tk_win)
    assert replayed == [(True, [0, 1, 2, 3]), (True, [1, 2, 3, 4]), (False, [0, 1, 2, 3]), (False, [0, -1, -2, -3])]
    opened = [w for w in tk_win.winfo_children() if w not in before]
    assert len(opened) == 1


def test_double_click_with_empty_stores_opens_nothing(sc, tk_win):
    sc.xlow, sc.xhigh = 0, 5
    before = set(tk_win.winfo_children())

    class Press:
        dblclick = True

    assert sc.setInner(Press()) is None
    pump(tk_win)
    assert set(tk_win.winfo_children()) == before


@pytest.mark.parametrize("kw", [{"cmap": "no such map"}, {"cb1": "nope"}, {"xlow": "a"}])
def test_bad_construction(tk_win, kw):
    with pytest.raises((ValueError, TypeError)):
        zu.ZuScatter(tk_win, 0, 0, 300, 200, **kw)
