// The Qt side of the GUI hand-off (common/handoff.hpp): one queue for the
// application, woken by a queued signal to an object of the GUI thread and
// closed when the application quits; the exception guard on the methods Qt
// calls, and what makes Ctrl-C end an application whose loop is idle or busy
// in a handler that is not ours.
#include "qt_side.hpp"

#include <pythread.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "frame.hpp"

#include "guard.hpp"
#include "held_ctrl_c.hpp"
#include "shared.hpp"

namespace zuvo::qt {

using namespace pybind11::literals;

namespace {

struct AppQueue {
    py::object app, waker;
    std::shared_ptr<GuiQueue> queue;
    bool wakesOnSignals = false;
};

// Which loop runs, for the looks at the wake-up socket: each processEvents()
// call of a script's own loop begins one, and so does each exec() (the
// dispatcher's first turn inside it), but not a processEvents() of a drain
// that gives the toolkit its turn. A look knows whether the last look that
// emptied the socket ran in the same loop; the first look in a loop, at its
// first turn, before anything of Python's runs in it, takes what came
// before: a Ctrl-C whose handler ran in the script's own code (its
// KeyboardInterrupt was the script's to decide on) or whose
// KeyboardInterrupt already ended an earlier loop. One Ctrl-C, one
// KeyboardInterrupt.
struct Looks {
    py::object reading = py::none();  // the wake-up socket; None: not ours
    unsigned long thread = 0;         // the main thread, which runs the application
    std::uint64_t loop = 0, lookedIn = 0;
    bool inExec = false;  // an exec() has had its first turn and not ended
    int yielding = 0;     // drains inside a processEvents() of their own
    // The Python code that called the last processEvents() of a script's
    // own loop: its frame and the instruction it stood at.
    py::object caller;
    int callerAt = -1;
};
Looks& looks() {
    static auto* l = new Looks();
    return *l;
}

// The application's queue. Never destroyed: the process may end with the
// application alive.
AppQueue*& current() {
    static AppQueue* q = nullptr;
    return q;
}

// A control whose widget Qt has deleted (its window closed) takes no call:
// a painted control is the widget; the others hold it in `ax` (a tab
// widget in `axx`).
bool alive(const py::handle& control, const py::handle&) {
    py::object isdeleted = py::module_::import("PyQt5.sip").attr("isdeleted"_k);
    py::object wrapper = G("QObject"_k);
    if (py::isinstance(control, wrapper)) return !truthy(isdeleted(control));
    for (py::handle name : {"ax"_k, "axx"_k}) {
        py::object widget = py::getattr(control, name, py::none());
        if (py::isinstance(widget, wrapper)) return !truthy(isdeleted(widget));
    }
    return true;
}

// An exception that ends the application where it lands (no Exception:
// KeyboardInterrupt, SystemExit) on the thread that takes signals.
bool endsApplication(const py::handle& value) {
    return PyExceptionInstance_Check(value.ptr()) && !PyErr_GivenExceptionMatches(value.ptr(), PyExc_Exception) &&
           onMainThread();
}

// reportRaised for an exception held as a value.
py::object reportRaisedValue(const py::handle& value) {
    PyErr_SetRaisedException(value.inc_ref().ptr());
    reportRaised();
    return py::none();
}

// Runs `body` as a guarded handler runs: what it raises goes to reportRaised.
void guarded(void (*body)()) {
    try {
        body();
    } catch (py::error_already_set& e) {
        reportRaised(e);
    }
}

// Ends the application by a Ctrl-C whose KeyboardInterrupt nothing raised
// where it ends it (a library turned it, a script caught it).
void endByCtrlC() {
    PyErr_SetNone(PyExc_KeyboardInterrupt);
    reportRaised();
}

// PyQt5 aborts the process when an exception escapes a Python method that
// Qt calls and that is not ours (matplotlib's canvas handlers, a script's
// own overrides and slots), unless sys.excepthook is not Python's own: then
// it hands the exception to the hook and goes on. The application puts a
// hook in front of the one it finds, so that Ctrl-C landing in such a
// method (the interpreter raises it in whatever Python code runs next) ends
// the application as it does in our handlers. Every Exception that a
// handler raises comes here too, ours through the guard: one that a library
// made of a Ctrl-C reads as the Ctrl-C it was. Otherwise, and with no
// Python code running below it (the uncaught exception that ends a script),
// it is the hook it replaced.
void chainExcepthook() {
    static py::object* ours = nullptr;
    chainSysHook("excepthook", ours, [](py::object previous) {
        return makeCallable("excepthook", {"kind", "value", "tb"},
                            [previous](Arg<"kind"> kind, Arg<"value"> value, Arg<"tb"> tb) -> py::object {
                                if (!PyEval_GetFrame()) return previous(kind, value, tb);
                                if (endsApplication(value)) return reportRaisedValue(value);
                                if (applicationEnding() || !PyErr_GivenExceptionMatches(value.ptr(), PyExc_Exception))
                                    return previous(kind, value, tb);
                                BeforeReport before = beforeReport();
                                if (before.turned) {
                                    endByCtrlC();
                                    return py::none();
                                }
                                py::object result = previous(kind, value, tb);
                                if (before.raised) reportRaisedValue(before.raised);
                                return result;
                            });
    });
}

// A script's own SIGINT handler is held while exec() runs (held_ctrl_c.hpp),
// and run by the look that the signal's byte wakes, at the latest when the
// handler of Qt's that the Ctrl-C came in returns: what it raises there
// ends the loop as raised. Held again afterwards, as long as exec() runs
// (if the handler raised, by the next turn).
void runHeldHandler() {
    if (!ctrlCNoted()) return;
    releaseCtrlC();
    if (PyErr_CheckSignals() < 0) throw py::error_already_set();
    if (looks().inExec) holdCtrlC();
}

// A look at the Ctrl-Cs that came, on the main thread: runs a signal's
// handler that has not run yet (its exception raised here), and ends the
// application by a Ctrl-C whose handler ran before but whose
// KeyboardInterrupt raised nothing where it ends it, inside the loop: a
// script's own `except` in a slot, a library that made an error of it and
// reported it elsewhere, one that dropped it. With Python's own handler in
// place, a Ctrl-C that is not already ending the application ends it here.
void lookForCtrlC() {
    Looks& l = looks();
    const bool ctrlC = takeCtrlC(l.reading);
    const bool first = std::exchange(l.lookedIn, l.loop) != l.loop;
    if (PyErr_CheckSignals() < 0) throw py::error_already_set();
    runHeldHandler();
    if (ctrlC && !first && !applicationEnding() && pythonTakesCtrlC()) endByCtrlC();
}

// exec() has returned, or a turn outside it tells that it has: a Ctrl-C
// noted for the script's handler is pending for it, to run where Python
// next looks.
void endExec() {
    looks().inExec = false;
    releaseCtrlC();
}

int loopLevel() { return G("QThread"_k).attr("currentThread"_k)().attr("loopLevel"_k)().cast<int>(); }

// A turn of the event dispatcher: the start of a processEvents() call, or a
// wake-up inside exec().
void dispatcherTurn() {
    Looks& l = looks();
    if (loopLevel() == 0) {
        endExec();
        if (l.yielding == 0) {
            ++l.loop;
            PyFrameObject* caller = PyEval_GetFrame();
            l.caller = caller ? py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(caller)) : py::object();
            l.callerAt = caller ? PyFrame_GetLasti(caller) : -1;
        }
    } else if (!l.inExec) {
        l.inExec = true;
        l.caller = py::object();
        ++l.loop;
    }
    if (l.lookedIn != l.loop) lookForCtrlC();
    // At every turn of exec(), since a handler that the loop's code set
    // has put Python's C handler back.
    if (l.inExec) holdCtrlC();
}

// Whether Qt's event loop runs around the code that runs now: exec(), or
// the processEvents() call of a script's own loop (its caller on the stack,
// still at that call). A handler that the script calls itself, between its
// processEvents() calls, runs in no loop.
bool inEventLoop() {
    if (loopLevel() > 0) return true;
    Looks& l = looks();
    if (!l.caller || PyFrame_GetLasti(reinterpret_cast<PyFrameObject*>(l.caller.ptr())) != l.callerAt) return false;
    auto frame = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(PyEval_GetFrame()));
    while (frame) {
        if (frame.is(l.caller)) return true;
        frame = py::reinterpret_steal<py::object>(
            reinterpret_cast<PyObject*>(PyFrame_GetBack(reinterpret_cast<PyFrameObject*>(frame.ptr()))));
    }
    return false;
}

// After a handler of ours that Qt called: a Ctrl-C whose KeyboardInterrupt
// a library dropped in it (a drawing) ends the loop from here, inside the
// processEvents() call that ran it, since the first look of the next call
// would take it for one the script had.
void lookAfterHandler() {
    Looks& l = looks();
    if (l.reading.is_none() || PyThread_get_thread_ident() != l.thread || !inEventLoop()) return;
    lookForCtrlC();
}

// Python runs a signal's handler only when it next runs Python code, and an
// idle event loop runs none: Ctrl-C would wait for the next event. The
// interpreter writes each signal it catches to its wake-up socket; a
// notifier on the other end wakes the loop, and the handler runs in a
// guarded slot (its KeyboardInterrupt ends the application). The handlers
// stay what the script made them. Without the socket a timer looks for a
// pending signal instead. Both belong to the thread that makes them: made
// on the application's thread (true), or not yet. Only the main thread
// takes signals: an application elsewhere has nothing to wake for.
bool wakeOnSignals(const py::object& app) {
    py::object address = py::module_::import("PyQt5.sip").attr("unwrapinstance"_k);
    if (!address(G("QThread"_k).attr("currentThread"_k)()).equal(address(app.attr("thread"_k)()))) return false;
    if (!onMainThread()) return true;
    py::object reading = signalSocket();
    looks().reading = reading;
    looks().thread = PyThread_get_thread_ident();
    // Guarded by hand, with no look after the look.
    py::object handle = makeCallable("_handleSignals", {"*args"}, [](Arg<"args">) { guarded(lookForCtrlC); });
    py::object QSocketNotifier = G("QSocketNotifier"_k);
    if (!reading.is_none()) {
        py::object notifier = QSocketNotifier(reading.attr("fileno"_k)(), QSocketNotifier.attr("Read"_k), app);
        notifier.attr("activated"_k).attr("connect"_k)(handle);
        afterGuardedCalls(&lookAfterHandler);
        py::object turn = makeCallable("_dispatcherTurn", {}, [] { guarded(dispatcherTurn); });
        py::object dispatcher = G("QAbstractEventDispatcher"_k).attr("instance"_k)();
        for (py::handle step : {"awake"_k, "aboutToBlock"_k}) dispatcher.attr(step).attr("connect"_k)(turn);
        py::object ended = makeCallable("_execEnded", {}, [] { guarded(endExec); });
        app.attr("aboutToQuit"_k).attr("connect"_k)(ended);
        return true;
    }
    py::object timer = G("QTimer"_k)(app);
    timer.attr("timeout"_k).attr("connect"_k)(handle);
    timer.attr("start"_k)(100);
    return true;
}

void makeQueue(const py::object& app) {
    auto queue = std::make_shared<GuiQueue>();
    std::weak_ptr<GuiQueue> weak = queue;
    // As in any handler Qt calls: an Exception is reported and the
    // application goes on; Ctrl-C or sys.exit() ends it.
    queue->report = [](const py::object&, const py::object& value, const py::object&) { reportRaisedValue(value); };
    queue->alive = &alive;
    // An object of the GUI thread with one signal: emitted from a worker,
    // the queued connection runs the drain on the GUI thread. Emitting is
    // safe from any thread and waits for nothing.
    py::object QObject = G("QObject"_k);
    py::dict ns;
    ns["fire"] = G("pyqtSignal"_k)();
    ns["__module__"] = moduleName();
    py::object wakerType = py::type::of(QObject)("_GuiWake", py::make_tuple(QObject), ns);
    py::object waker = wakerType();
    py::object drain = makeCallable("_drain", {}, [weak]() {
        auto q = weak.lock();
        if (!q) return;
        q->drain();
        // As after a handler (lookAfterHandler); a drain runs only inside
        // the event loop.
        Looks& l = looks();
        if (!l.reading.is_none() && PyThread_get_thread_ident() == l.thread) guarded(lookForCtrlC);
    });
    waker.attr("fire"_k).attr("connect"_k)(drain, G("Qt"_k).attr("QueuedConnection"_k));
    py::object signal = waker.attr("fire"_k);
    queue->wake = [signal] { signal.attr("emit"_k)(); };
    // The next drain after a rest: a timer of the GUI thread, so the rest
    // is spent on input, timers and repaints.
    py::object rest = G("QTimer"_k)(waker);
    rest.attr("setSingleShot"_k)(true);
    rest.attr("timeout"_k).attr("connect"_k)(drain);
    queue->wakeLater = [rest](int ms) { rest.attr("start"_k)(ms); };
    // Between the slices of a drain Qt handles its input, timers and
    // repaints; so a backlog that a script's processEvents() call finds is
    // shown when that call returns (under a feed, a budget's worth of it).
    py::object processEvents = G("QApplication"_k).attr("processEvents"_k);
    queue->yieldTurn = [processEvents] {
        struct Yielding {
            Yielding() { ++looks().yielding; }
            ~Yielding() { --looks().yielding; }
        } yielding;
        processEvents();
    };
    // Under a feed, each drain ends at its budget: a script's own
    // processEvents() call returns, and exec() reaches a quit or a close.
    queue->stopsWhenFed = true;
    py::object close = makeCallable("_close", {}, [weak]() {
        if (auto q = weak.lock()) q->close();
    });
    app.attr("aboutToQuit"_k).attr("connect"_k)(close);
    chainExcepthook();
    // A Ctrl-C landing in a weak reference's callback ends the application
    // as one raised in a handler does, while its loop runs: exec(), or the
    // processEvents() call of a script's own loop.
    chainUnraisableInterrupts(inEventLoop, [](const py::object& value) { reportRaisedValue(value); });
    current() = new AppQueue{app, waker, queue};
}

void attachControl(const Frame& f) {
    requireParent(f.win, f.winName);
    attachToApplication(f.self);
}

}  // namespace

// Every control made while an application exists joins its queue. Made
// before there is one, a control stays synchronous.
void attachToApplication(const py::object& block) {
    py::object app = G("QApplication"_k).attr("instance"_k)();
    if (app.is_none()) return;
    AppQueue* q = current();
    if (!q || !q->app.is(app)) {
        makeQueue(app);
        q = current();
    }
    if (!q->wakesOnSignals) q->wakesOnSignals = wakeOnSignals(app);
    attachToGui(block, q->queue);
}

void defineQtSide() { setFrameHook(&attachControl); }

void guardHandlers(const py::object& cls, std::initializer_list<const char*> methods) {
    for (const char* method : methods) setGuarded(cls.attr(key(method)));
}

}  // namespace zuvo::qt
