"""The setters of the LCD, the combo box and the notebook called from a
worker thread: the worker never waits and never touches Qt, the GUI thread
runs only the newest pending call of each, and on the GUI thread the
setters stay synchronous."""
import threading
import time

import pytest
from PyQt5.QtWidgets import QWidget

import zuvo.zuvoQTControlls as zu
from tests.helpers import (backlog_cases, backlog_outcome, called_behind_a_backlog, delivered, drawings, from_worker,
                           one_picture, part_backlog_cases, part_backlog_outcome, seconds, within_backlog_bound)

CALLS = 10_000


class Recorder:
    """Stands in for a widget: notes the thread and arguments of every call,
    then makes it on the real widget."""

    def __init__(self, widget):
        self.widget, self.calls = widget, []

    def __getattr__(self, name):
        real = getattr(self.widget, name)
        if not callable(real):
            return real

        def call(*args):
            self.calls.append((threading.get_ident(), name, args))
            return real(*args)
        return call


@pytest.fixture
def controls(qapp):
    win = QWidget()
    lcd = zu.ZuLCDNumber(win, 0, 0, 100, 36)
    combo = zu.ZuComboBox(win, 0, 40, 120, 30)
    book = zu.ZuNoteBook(win, 0, 80, 300, 200)
    lcd.ax, combo.ax, book.axx = Recorder(lcd.ax), Recorder(combo.ax), Recorder(book.axx)
    reached = []
    combo.addCallBackSingle(lambda v: reached.append(threading.get_ident()))
    book.addCallBackSingle(lambda v: reached.append(threading.get_ident()))
    yield lcd, combo, book, reached
    win.deleteLater()


def feed(lcd, combo, book):
    for i in range(CALLS):
        lcd.setValueSingle(i)
        combo.setValueSingle(i % 4)
        book.setValueSingle(i % 4)


def recorders(lcd, combo, book):
    return lcd.ax, combo.ax, book.axx


def test_a_worker_never_waits_and_only_the_newest_call_runs(qapp, controls):
    lcd, combo, book, reached = controls
    worker = threading.Thread(target=feed, args=(lcd, combo, book))
    worker.start()
    worker.join(timeout=30)  # the GUI thread runs no event meanwhile
    assert not worker.is_alive()
    assert all(r.calls == [] for r in recorders(lcd, combo, book)) and reached == []
    assert delivered(qapp)
    assert [c[1:] for c in lcd.ax.calls] == [("display", (CALLS - 1,))]
    assert [c[1:] for c in combo.ax.calls if c[1] == "setCurrentIndex"] == [("setCurrentIndex", (3,))]
    assert [c[1:] for c in book.axx.calls] == [("setCurrentIndex", (3,))]
    assert (lcd.getValueSingle(), combo.getValueSingle(), book.axx.currentIndex()) == (CALLS - 1, 3, 3)
    assert reached == [threading.get_ident()] * 2


def test_with_the_event_loop_running_every_qt_call_is_on_the_gui_thread(qapp, controls):
    lcd, combo, book, reached = controls
    worker = threading.Thread(target=feed, args=(lcd, combo, book))
    worker.start()
    deadline = time.monotonic() + 30
    while worker.is_alive() and time.monotonic() < deadline:
        qapp.processEvents()
    worker.join(timeout=1)
    assert delivered(qapp)
    gui = threading.get_ident()
    calls = [c for r in recorders(lcd, combo, book) for c in r.calls]
    assert calls and {c[0] for c in calls} == {gui} and set(reached) == {gui}
    assert lcd.ax.value() == CALLS - 1
    assert (combo.ax.currentIndex(), combo.getValueSingle(), book.axx.currentIndex()) == (3, 3, 3)


def test_on_the_gui_thread_the_setters_run_at_once(controls):
    lcd, combo, book, reached = controls
    lcd.setValueSingle(42)
    combo.setValueSingle(2)
    book.setPage(1)
    assert (lcd.ax.value(), combo.ax.currentIndex(), book.axx.currentIndex()) == (42, 2, 1)
    assert len(reached) == 2


def test_the_progress_bar_takes_a_worker_position_the_same_way(qapp):
    win = QWidget()
    bar = zu.ZuProgress(win, 0, 0, 200, 30)
    bar.ax = Recorder(bar.ax)
    worker = threading.Thread(target=lambda: [bar.setValueSingle(i % 100) for i in range(CALLS)])
    worker.start()
    worker.join(timeout=30)
    assert bar.ax.calls == []
    assert delivered(qapp)
    assert [c[1:] for c in bar.ax.calls] == [("setValue", (99,))]
    assert bar.getValueSingle() == 99
    win.deleteLater()


@pytest.mark.parametrize("held", [0.0, 0.25])
def test_a_timer_due_during_a_long_delivery_runs_before_the_repaint(qapp, win, held):
    """Qt repaints before it runs the timers that came due, so a timer would
    wait for a long delivery and the render that follows it together; a
    quick delivery repaints on the turn it is made."""
    import numpy as np
    from PyQt5.QtCore import QEvent, QObject, QTimer

    plot = zu.ZuPlot(win, 0, 0, 400, 200)
    plot.wdi.show()
    t = np.arange(100.0)
    plot.setValue2D(t, np.sin(t))
    deadline = time.monotonic() + 5
    while plot.chart._zuvoStale and time.monotonic() < deadline:
        qapp.processEvents()
    events = []
    fit = plot.ax.autoscale_view

    def slow_fit(*args, **kwargs):
        time.sleep(held)
        fit(*args, **kwargs)
        events.append("delivered")
    plot.ax.autoscale_view = slow_fit

    class Paints(QObject):
        def eventFilter(self, obj, ev):
            if ev.type() == QEvent.Paint and "delivered" in events:
                events.append("paint")
            return False
    paints = Paints()
    plot.chart.installEventFilter(paints)
    timer = QTimer()
    timer.timeout.connect(lambda: "delivered" in events and events.append("tick"))
    timer.start(20)
    worker = threading.Thread(target=plot.setValue2D, args=(t, np.cos(t)))
    worker.start()
    worker.join()
    deadline = time.monotonic() + 10
    while "paint" not in events and time.monotonic() < deadline:
        qapp.processEvents()
    timer.stop()
    after = [e for e in events if e != "delivered"]
    assert after and after[0] == ("tick" if held else "paint"), events
    assert not plot.chart._zuvoStale
    assert list(plot.ax.lines[0].get_ydata()) == list(np.cos(t))



def test_a_call_the_gui_thread_refuses_keeps_the_workers_waiting_payload(qapp, win):
    """Whichever step refuses it (the port's check, or its body half-way
    through drawing), a refused call changes nothing: the payload a worker
    left waiting is still shown."""
    import numpy as np
    plot = zu.ZuPlot(win, 0, 0, 400, 200)
    t = np.arange(8.0)
    plot.setValue2D(t, t)
    figure = plot.ax.figure

    def failing(artist, stale):
        # the refused payload's curve only, not the worker's before it
        if any(line.get_ydata()[-1] < 0 for line in plot.ax.lines):
            raise RuntimeError("drawing failed")

    for refused, error in (((t, "abc"), TypeError), ((t, -t), RuntimeError)):
        worker = threading.Thread(target=plot.setValue2D, args=(t, t * 0 + 5))
        worker.start()
        worker.join(30)
        figure.stale_callback = failing if error is RuntimeError else None
        try:
            with pytest.raises(error):
                plot.setValue2D(*refused)
        finally:
            figure.stale_callback = None
        # The worker's call came first: it is shown, as if the calls had run
        # in the order they were made.
        assert list(plot.ax.lines[0].get_ydata()) == [5.0] * 8
        assert delivered(win)
        assert list(plot.ax.lines[0].get_ydata()) == [5.0] * 8
        plot.setValue2D(t, t)


def test_a_gui_thread_call_that_changes_nothing_keeps_the_workers_earlier_payload(qapp, win):
    """A display ends as if its calls had run in the order they were made:
    a worker's payload that waits, then a call on the GUI thread that takes
    nothing and raises nothing."""
    from PIL import Image
    book = zu.ZuNoteBook(win, 0, 0, 300, 200)
    image = zu.ZuImage(win, 0, 210, 120, 80)
    picture = Image.new("RGB", (30, 20), (200, 10, 10))
    for control, port, waiting, nothing, shown in (
            (book, "setPage", 1, 99, lambda: book.axx.currentIndex()),
            (image, "setValueImage", picture, "text", lambda: image.ax.pixmap() and image.ax.pixmap().width())):
        before = shown()
        worker = threading.Thread(target=getattr(control, port), args=(waiting,))
        worker.start()
        worker.join(30)
        getattr(control, port)(nothing)
        assert delivered(win)
        assert shown() != before, port
    assert book.axx.currentIndex() == 1



def shown(plot):
    """What a plot shows and keeps: its curves, limits, overlays and data."""
    curves = [(list(line.get_xdata()), list(line.get_ydata())) for line in plot.ax.lines]
    return curves, plot.ax.get_xlim(), plot.ax.get_ylim(), len(plot.tt), repr(plot.x)


def test_a_replace_on_the_gui_thread_behind_hundreds_of_overlays_draws_one_picture(qapp, win, hook_errors):
    import numpy as np
    t = np.arange(1024) / 1000
    plot = zu.ZuPlot(win, 0, 0, 700, 250)  # not on screen: each payload would be drawn at once
    plot.setValue2D(t, np.sin(t))
    assert from_worker(lambda: [plot.addValue2D(t, np.sin(t * 20 + k)) for k in range(300)]) is None
    drawn = drawings(plot.ax.figure)
    took = seconds(plot.setValue2D, t, np.cos(t))  # a button's slot
    assert len(drawn) == 1
    # Broken, the call draws each of the 300 pictures first.
    picture = one_picture(plot)
    assert took < 20 * picture, (took, picture)
    assert [list(line.get_ydata()) for line in plot.ax.lines] == [list(np.cos(t))] and plot.tt == []
    assert delivered(win)
    assert len(plot.ax.lines) == 1 and hook_errors == []


@pytest.mark.parametrize("case", ["replaced", "in order", "refused"])
def test_a_call_on_the_gui_thread_ends_as_if_its_waiting_calls_ran_first(qapp, win, hook_errors, case):
    import numpy as np
    t = np.arange(64.0)
    waiting = [("setValue2D", (t, t)), ("addValue2D", (t, -t)), ("addValue2DX", (0.5, t * 2))]
    called = {"replaced": ("setValue2DX", (0.25, t)), "in order": ("addValue2D", (t, t * 3)),
              "refused": ("setValue2D", (t, t[:5]))}[case]
    plot, twin = zu.ZuPlot(win, 0, 0, 400, 200), zu.ZuPlot(win, 0, 210, 400, 200)
    outcomes, drawn = called_behind_a_backlog(plot, twin, waiting, called)
    assert outcomes[0] == outcomes[1] and (outcomes[0] is not None) == (case == "refused")
    assert shown(plot) == shown(twin)
    assert drawn == 1
    assert delivered(win)
    assert shown(plot) == shown(twin) and hook_errors == []


QT_BACKLOGS = [case for case in backlog_cases() if "qt" in case[2]]


@pytest.mark.parametrize("case", QT_BACKLOGS, ids=[case[0] for case in QT_BACKLOGS])
def test_a_call_on_the_gui_thread_behind_hundreds_of_queued_calls_costs_what_its_picture_does(qapp, win, hook_errors,
                                                                                             case):
    found = backlog_outcome(zu, win, case, 300)
    # The display ends as its twin, given the calls in order, and goes on
    # from there alike.
    assert found["outcomes"] == [None, None] and found["same"] == [True, True]
    assert within_backlog_bound(case, found), found
    assert delivered(win) and hook_errors == []


@pytest.mark.parametrize("case", QT_BACKLOGS, ids=[case[0] for case in QT_BACKLOGS])
def test_a_refused_call_on_the_gui_thread_still_shows_the_queued_calls_before_it(qapp, win, hook_errors, case):
    found = backlog_outcome(zu, win, case, 20, refused=True)
    assert found["outcomes"][0] is not None and found["outcomes"][0] == found["outcomes"][1]
    assert found["same"] == [True, True]
    assert delivered(win)
    assert hook_errors == []


@pytest.mark.parametrize("case", part_backlog_cases(), ids=[case[0] for case in part_backlog_cases()])
def test_a_call_that_replaces_one_part_of_a_display_leaves_the_calls_for_other_parts_to_run(qapp, win, hook_errors, case):
    assert part_backlog_outcome(zu, win, case) == (True, True)
    assert delivered(win) and hook_errors == []


@pytest.mark.parametrize("shown", [False, True])
def test_a_workers_adds_share_their_drawings_and_one_that_cannot_be_drawn_is_refused_alone(qapp, win, hook_errors,
                                                                                           shown):
    import numpy as np
    from tests.helpers import picture, undrawable_curves, worker_adds
    plot = zu.ZuPlot(win, 0, 0, 400, 200)
    twin = zu.ZuPlot(win, 0, 220, 400, 200)
    if shown:
        plot.wdi.show()
    with undrawable_curves():
        drawn, came = worker_adds(win, plot, twin, 60, bad_at=31)
        assert came
        assert [str(e) for e in hook_errors] == ["this curve cannot be drawn"]
        assert any("ZuPlot.addValue2D" in n for n in hook_errors[0].__notes__)
        assert drawn <= 20  # a drawing per slice of the drain (or paint), not per curve
        assert len(plot.ax.lines) == len(plot.xx) == 59
        assert np.array_equal(picture(plot), picture(twin))


def test_an_add_costs_what_it_adds_not_what_the_plot_holds(qapp, win):
    from tests.helpers import add_costs
    few, many = add_costs(zu, win)
    # The guard of an add once copied every curve drawn before it: 1200
    # curves made each add about seven times dearer.
    assert many < 4 * few, (few, many)
