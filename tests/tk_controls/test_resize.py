"""The window rescaler: ratios to every control in order, limits, errors."""
import pytest

import zuvo.zuvoControlls as zu


class Recorder:
    def __init__(self, name, log):
        self.name, self.log = name, log

    def resize(self, rx, ry):
        self.log.append((self.name, rx, ry))


def test_resize_ratios_order_and_limits():
    log = []
    rs = zu.ZuResize(1000, 700)
    a, b = Recorder("a", log), Recorder("b", log)
    rs.addZuWidget(a)
    rs.addZuWidget(b)
    rs.addZuWidget(a)
    rs.resize(1000, 700)
    assert log == []
    rs.resize(1500, 700)
    assert log == [("a", 1.5, 1.0), ("b", 1.5, 1.0), ("a", 1.5, 1.0)]
    assert all(type(r) is float for _, r, _ in log)
    assert (rs.wNew, rs.hNew, rs.wOld, rs.hOld) == (1500, 700, 1000, 700)
    log.clear()
    for w, h in [(1500, 700), (99, 500), (500, 99)]:
        rs.resize(w, h)
    assert log == []
    rs.resize(100, 100)
    rs.resize(1000, 700)
    assert log[0] == ("a", 0.1, 100 / 700) and log[-1] == ("a", 1.0, 1.0) and len(log) == 6


def test_resize_errors_propagate():
    rs = zu.ZuResize(0, 700)
    with pytest.raises(ZeroDivisionError):
        rs.resize(500, 500)
    assert rs.wNew == 500
    rs = zu.ZuResize(1000, 700)
    log = []
    rs.addZuWidget(object())
    rs.addZuWidget(Recorder("late", log))
    with pytest.raises(AttributeError):
        rs.resize(800, 800)
    assert log == []
