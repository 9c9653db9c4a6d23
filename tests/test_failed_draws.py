"""A display whose work on a payload fails half-way is never left stuck or
half-drawn, as a user sees it, on each toolkit.

For every input port of every control that holds a matplotlib figure, a
payload the port takes is made to fail: at the n-th change matplotlib
reports of the figure (an artist going stale: a cleared axes, a removed
curve, new limits), for n from the first change to past the last, as a
refusal of matplotlib's or a value's own conversion would; and in the
drawing itself (an artist of the axes whose draw raises, a curve's draw
that raises), where the display draws: in the port on Tk, in the paint
that follows on a Qt display on screen. Each failure is reported once and
nothing later: raised to the caller of a port on the GUI thread; through
the toolkit's report of a paint or of a worker's delivery
(sys.excepthook on Qt, the root's report_callback_exception on Tk),
naming the port. The display then shows what it showed before, and the
next payload, and each of the control's buttons pressed as a person
would, show exactly what a twin shows (made the same way in a window of
its own and given only the payloads taken). For a line plot, the bar
chart, the waterfall and the monitor the failing calls come from a
worker too.

Then the faults a user meets: a waterfall given frequencies near the
largest float, and a figure that its script made undrawable before giving
it to its display again.

Each toolkit is checked in a process of its own (see test_input_ports),
both started at once."""
import json
import os
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[1]
TOOLKITS = ["tk", "qt"]


@pytest.fixture(scope="module")
def child(request):
    """A child process for each toolkit this module's selected tests read,
    all started at once, and the function that waits for one's report."""
    from tests.helpers import reporting_children
    toolkits = {item.callspec.params["toolkit"] for item in request.session.items
                if item.module is request.module and hasattr(item, "callspec")}
    with reporting_children({t: ["tests.test_failed_draws", t] for t in toolkits}) as report:
        yield report


@pytest.mark.timeout(900)
@pytest.mark.parametrize("toolkit", TOOLKITS)
def test_a_display_that_fails_to_draw_shows_what_it_showed_then_the_next_payload(child, toolkit):
    found = child(toolkit)
    assert found["faults"] == [], "\n".join(found["faults"])
    # the displays were found, and failures landed inside their ports' work
    # and their drawing, on the GUI thread and from workers
    assert found["displays"] >= 15, found
    assert found["failed"]["stale"] >= 300 and found["failed"]["artist"] >= 30, found
    assert found["failed"]["line"] >= 50 and found["failed"]["worker"] >= 30, found
    assert found["pressed"] >= 25, found


# --- run in a child process ------------------------------------------------------

# The displays whose failing calls also come from a worker: a line plot, the
# bar chart, the waterfall and the monitor.
FROM_WORKERS = {"ZuPlot", "ZuPlotBar", "ZuwaterFall", "ZuMonitor"}
# A failure lands on each of a port's first steps, where a display clears
# what it shows and starts its new picture, then on every fourth-fold step
# to the end of its drawing (most steps are the drawing's, which the
# failing artist and curve meet too). The next payload is compared with
# the twin after the first failure; the failures after it follow one
# another, and the payload that ends the sweep (the first the failure no
# longer reaches) is compared.
DENSE_STEPS = 5
GROWTH = 4
LAST_STEP = 5000


class Probe:
    """The checks of one toolkit, in its own process."""

    def __init__(self, toolkit):
        import warnings

        from tests import draw_failures
        from tests.test_input_ports import MADE, generated_controls, open_toolkit

        warnings.simplefilter("ignore")  # a plot's own warnings on limits it widens
        self.d, self.toolkit = draw_failures, toolkit
        self.zu, self.win, self.app = open_toolkit(toolkit)
        self.made = {}
        for _, cls_name, params in generated_controls(toolkit):
            self.made.setdefault(cls_name, params)
        self.made.update(MADE[toolkit])
        self.reports = self.d.Reports()
        # In place before the first control is made: the hand-off puts its own in front.
        if toolkit == "tk":
            import tkinter as tk
            self.win.report_callback_exception = self.reports.hook
            self.zu.simpledialog = self.d.Dialogs
            self.twins = tk.Toplevel(self.win)
            self.twins.geometry("1000x700+0+0")
            self.twins.update()
            # The pointer off every window: the canvas item under it carries Tk's tag "current".
            self.win.event_generate("<Motion>", warp=True, x=1350, y=880)
        else:
            from PyQt5.QtWidgets import QWidget
            sys.excepthook = self.reports.hook
            self.twins = QWidget()
            self.twins.resize(1000, 700)
            self.twins.show()
        sys.unraisablehook = self.reports.unraisable
        self.faults = []
        self.failed = {"stale": 0, "artist": 0, "line": 0, "worker": 0}
        self.displays = self.pressed = 0

    # --- a control and its twin ---

    def make(self, cls_name, window):
        import zuvo.zuvoAppendPath as mPath
        from tests.test_input_ports import slot_for
        slot = slot_for(self.toolkit, window)
        control = eval(f"cls(win,{self.made[cls_name]})",
                       {"cls": getattr(self.zu, cls_name), "win": slot, "mPath": mPath})
        if self.toolkit == "qt":
            slot.show()
        return control, slot

    def pair(self, cls_name):
        """The control and its twin, each on a slot of its own window."""
        self.cls_name, self.twin_has, self.last_taken, self.newest = cls_name, None, None, False
        self.control, self.slot = self.make(cls_name, self.win)
        self.twin, self.twin_slot = self.make(cls_name, self.twins)

    def put_away(self, *slots):
        for slot in slots:
            slot.place_forget() if self.toolkit == "tk" else slot.hide()

    def fault(self, kind, said, what, args=None):
        from tests.test_input_ports import called
        call = called(self.cls_name, self.port, args) if args is not None else f"{self.cls_name}.{self.port}"
        self.faults.append(" ".join(w for w in (f"[{kind}]", call, said) if w) + f": {what}")

    def call(self, control, args):
        getattr(control, self.port)(*args)

    def on_twin(self, args):
        """Gives the twin a payload the display took."""
        self.twin_has = self.d.key_of(args)
        try:
            self.call(self.twin, args)
        except Exception as e:  # noqa: BLE001 - reported as found
            self.fault("twin", "", f"the twin refused what the display took: {e!r}", args)

    def took(self, kind, said, what, args):
        """The display took `args`: it against the twin given them too;
        the display's screen. A port that shows the newest payload shows
        the same for the same payload, whichever it showed before (the
        hand-off drops the ones a newer payload overtakes), so the twin's
        screen for a payload is taken once; the twin is given it again
        before a difference counts."""
        self.last_taken = args
        key = self.d.key_of(args) if self.newest else None
        if key in self.seen_on_twin:
            if self.compare(kind, said, what, self.seen_on_twin[key], quiet=True):
                return self.shown
        self.on_twin(args)
        self.compare(kind, said, what)
        if key is not None:
            self.seen_on_twin[key] = self.twin_screen
        return self.shown

    def sync_twin(self):
        """The twin given the payload the display showed last (it may show
        another one it was given earlier, whose screen it had taken)."""
        if self.last_taken is not None and self.twin_has != self.d.key_of(self.last_taken):
            self.on_twin(self.last_taken)
        self.seen_on_twin = {}

    def compare(self, kind, said, what, theirs=None, quiet=False):
        """The display against its twin (or the twin's screen `theirs`),
        and no report meanwhile; whether they are the same. `quiet`: a
        difference is not yet a fault."""
        d = self.d
        self.shown = d.screen(self.control, self.slot)
        if theirs is None:
            theirs = self.twin_screen = d.screen(self.twin, self.twin_slot)
        d.turn(self.win)
        late = self.reports.take()
        if late:
            self.fault(kind, said, f"reported later: {late!r}")
        differ = d.differs(self.shown, theirs)
        if differ and not quiet:
            self.fault(kind, said, f"{what} shows {differ} otherwise than its twin")
        return not differ

    def rendered_by_paint(self, done):
        """On a Qt display on screen the picture is rendered by the next
        paint: lets Qt run until it was (or `done()`)."""
        if self.toolkit == "qt":
            self.d.turn_until(self.win, lambda: done() or not any(c.figure.stale for c in self.canvases), 5.0)

    # --- the walk ---

    def display(self, cls_name):
        from tests.test_input_ports import UNTRIED, figures_of
        cls = getattr(self.zu, cls_name)
        ports = sorted(p for p, f in vars(cls).items() if getattr(f, "__gate__", None) and p not in UNTRIED)
        if not ports:
            return
        self.pair(cls_name)
        self.canvases = figures_of(self.control)
        if self.canvases:
            self.displays += 1
            for port in ports:
                self.port_checks(cls, port)
            self.press_buttons()
        self.put_away(self.slot, self.twin_slot)

    def port_checks(self, cls, port):
        """Whether the port takes a payload, and if so its failures."""
        d = self.d
        self.port, self.i = port, 0
        self.series = lambda i: d.payload(self.cls_name, port, getattr(cls, port), i)
        try:
            self.call(self.control, self.series(0))
        except Exception:  # noqa: BLE001 - a payload of another shape: not this test's
            return False
        self.newest = getattr(cls, port).__gate__ == "newest"
        self.seen_on_twin, self.last_taken = {}, None
        self.shown = self.took("twin", "", "the payload", self.series(0))
        n = 1
        while n < LAST_STEP and self.attempt("stale", lambda: d.failing_at(self.canvases, n), f"at step {n}",
                                             then=n == 1):
            n = n + 1 if n < DENSE_STEPS else n * GROWTH
        self.attempt("artist", lambda: d.failing_artists(self.canvases), "")
        self.attempt("line", lambda: d.failing_lines(self.canvases), "")
        if self.cls_name in FROM_WORKERS:
            self.attempt("stale", lambda: d.failing_at(self.canvases, 1), "at step 1 from a worker", worker=True)
            self.attempt("artist", lambda: d.failing_artists(self.canvases), "from a worker", worker=True)
        self.sync_twin()
        return True

    def next_payload(self):
        self.i += 1
        return self.series(self.i)

    def attempt(self, kind, injection, said, worker=False, then=True):
        """One call of the port with the next payload while `injection`
        fails, and what follows (`then`: the next payload, against the
        twin); whether the failure came."""
        from tests.helpers import delivered, from_worker
        d, control = self.d, self.control
        once, undo = injection()
        before = self.shown  # an artist added draws nothing
        self.reports.take()
        once.armed = True
        args = self.next_payload()
        raised = None
        try:
            if worker:
                raised = from_worker(lambda: self.call(control, args))
                if raised is not None:
                    self.fault(kind, said, f"the worker's call raised {raised!r}", args)
                    undo()
                    return False
                if not delivered(self.win):
                    self.fault(kind, said, "the worker's payload never came", args)
            else:
                self.call(control, args)
        except Exception as e:  # noqa: BLE001 - judged below
            raised = e
        if raised is None:
            self.rendered_by_paint(lambda: once.fired)
        undo()
        if not once.fired:
            # The port's work ended before this step: the payload was taken.
            if raised is not None:
                self.fault(kind, said, f"raised {raised!r} with nothing failing", args)
                self.shown = d.screen(control, self.slot)
            else:
                self.shown = self.took(kind, said, "the payload", args)
            return False
        self.failed["worker" if worker else kind] += 1
        if worker:
            delivered(self.win)
        d.turn(self.win)
        now = d.screen(control, self.slot)
        d.turn(self.win)
        reported = self.reports.take()
        told = ([raised] if raised is not None else []) + reported
        if not told:
            # matplotlib itself got over the failure, and the payload was taken
            self.shown = self.took(kind, said, "the payload", args)
            return True
        if len(told) != 1:
            self.fault(kind, said, f"reported {len(told)} times: {told!r}", args)
        for e in told:
            if not isinstance(e, d.Failure):
                self.fault(kind, said, f"reported {e!r} in place of the failure", args)
            elif e is not raised and not d.names(e, f"{self.cls_name}.{self.port}"):
                self.fault(kind, said, f"the report does not name the port: {e!r}", args)
        what = d.differs(now, before)
        if what:
            self.fault(kind, said, f"{what} changed", args)
        self.shown = now
        if then:
            self.next_good(kind, f"{said} then the next payload".strip())
        return True

    def next_good(self, kind, said):
        args = self.next_payload()
        try:
            self.call(self.control, args)
        except Exception as e:  # noqa: BLE001 - reported as found
            self.fault(kind, said, f"refused: {e!r}", args)
            self.shown = self.d.screen(self.control, self.slot)
            return
        self.shown = self.took(kind, said, "it", args)

    def press_buttons(self, kind="buttons"):
        """Presses each of the control's buttons and the twin's, in turn,
        comparing after each."""
        d = self.d
        mine, theirs = d.buttons(self.slot), d.buttons(self.twin_slot)
        if [n for n, _ in mine] != [n for n, _ in theirs]:
            self.fault(kind, "", "the twin has other buttons")
            return
        for (name, press), (_, twin_press) in zip(mine, theirs):
            self.pressed += 1
            press()
            twin_press()
            self.compare(kind, f"after its failures, button {name}", "pressed, it")

    # --- faults users meet ---

    def waterfall_past_the_floats(self):
        """A waterfall given frequencies up to near the largest float: the
        call is refused, or its drawing fails and is reported once; either
        way the picture stays, and the next frames and the buttons work."""
        import numpy as np
        from tests.test_input_ports import figures_of
        d = self.d
        self.pair("ZuwaterFall")
        self.canvases = figures_of(self.control)
        tt, ff = np.arange(4.0), np.arange(30.0)
        Z = np.abs(np.sin(np.outer(ff, tt + 1.0)))
        self.port, said = "setValue3D", "with frequencies near the largest float"
        for control in (self.control, self.twin):
            control.setValue3D(tt, ff, Z)
        self.compare("in place", "", "the payload")
        before = self.shown
        self.reports.take()
        huge = (tt, np.linspace(0, 1.7e308, 30), Z)
        try:
            self.control.setValue3D(*huge)
            raised = None
        except Exception as e:  # noqa: BLE001 - judged below
            raised = e
        if raised is None:
            self.rendered_by_paint(lambda: bool(self.reports.got))
        d.turn(self.win)
        now = d.screen(self.control, self.slot)
        d.turn(self.win)
        told = ([raised] if raised is not None else []) + self.reports.take()
        if not told:
            self.fault("in place", said, "taken, and drawn without a word", huge)
        elif len(told) != 1:
            self.fault("in place", said, f"reported {len(told)} times: {told!r}", huge)
        for e in told:
            if e is not raised and not d.names(e, "ZuwaterFall.setValue3D"):
                self.fault("in place", said, f"the report does not name the port: {e!r}", huge)
        what = d.differs(now, before)
        if what:
            self.fault("in place", said, f"{what} changed", huge)
        for port, args in (("setValue3D", (tt, ff * 2, Z[::-1])), ("addFrame", (4, ff, np.cos(ff) ** 2, 0))):
            self.port = port
            try:
                self.call(self.control, args)
            except Exception as e:  # noqa: BLE001 - reported as found
                self.fault("in place", f"after a setValue3D {said}", f"refused: {e!r}", args)
                continue
            self.on_twin(args)
            self.compare("in place", f"after a setValue3D {said}", "it")
        self.port = "setValue3D"
        self.press_buttons("in place")
        self.put_away(self.slot, self.twin_slot)

    def figure_made_undrawable(self):
        """A script sets a line of the figure its display shows to values
        near the largest float and gives the figure again: the call is
        refused naming the port, the picture stays, nothing comes later."""
        import numpy as np
        from matplotlib.figure import Figure
        d = self.d
        self.cls_name, self.port = "ZuFigure", "setValueFig"
        self.control, self.slot = self.make("ZuFigure", self.win)
        fig = Figure(figsize=(7, 2))
        line, = fig.add_subplot().plot(np.arange(8.0), np.arange(8.0))
        self.control.setValueFig(fig)
        d.turn(self.win)
        # The figure is the script's: what it shows is its window's pixels.
        shown = d.screen(self.control, self.slot)[1]
        line.set_ydata(np.array([1.7e308, -1.7e308] * 4))
        line.axes.relim()
        line.axes.autoscale_view()
        self.reports.take()
        said = "given again once its line reaches near the largest float"
        try:
            self.control.setValueFig(fig)
            raised = None
        except Exception as e:  # noqa: BLE001 - judged below
            raised = e
        for _ in range(3):
            d.turn(self.win)
        now = d.screen(self.control, self.slot)[1]
        d.turn(self.win)
        later = self.reports.take()
        if raised is None:
            self.fault("in place", said, "taken, though it cannot be drawn")
        elif not d.names(raised, "ZuFigure.setValueFig"):
            self.fault("in place", said, f"refused in words that do not name the port: {raised!r}")
        if later:
            self.fault("in place", said, f"reported after the call returned: {later!r}")
        if now != shown:
            self.fault("in place", said, "its picture changed")
        self.put_away(self.slot)


def probe(toolkit):
    from tests.test_input_ports import MADE_WITHOUT_WINDOW
    p = Probe(toolkit)
    for cls_name, cls in sorted(vars(p.zu).items()):
        if isinstance(cls, type) and cls_name in p.made and cls_name not in MADE_WITHOUT_WINDOW:
            p.display(cls_name)
    p.waterfall_past_the_floats()
    p.figure_made_undrawable()
    return {"faults": p.faults, "displays": p.displays, "failed": p.failed, "pressed": p.pressed}


if __name__ == "__main__":
    print(json.dumps(probe(sys.argv[1])), flush=True)
    os._exit(0)
