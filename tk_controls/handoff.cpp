// The Tk side of the GUI hand-off (common/handoff.hpp): one queue per Tk
// interpreter, woken through a pipe that Tcl watches (or polled where Tcl
// cannot watch pipes), closed when the interpreter's root window is
// destroyed; and Ctrl-C that ends the loop it was pressed in, tkinter's
// main loop or a script's own loop of update() calls, wherever it lands.
#include "controls.hpp"
#include "handoff.hpp"
#include "held_handler.hpp"
#include "kept_error.hpp"
#include "python_frames.hpp"
#include "platform.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// The bind tag that only the root window carries: its <Destroy> is the
// root's own, not that of one of its children.
constexpr const char* kRootTag = "ZuvoGuiRoot";

// When the next drain comes after an update() call that drained once while
// a feed kept the queue busy: the call has returned by then, or handles the
// timer's event alone.
constexpr int kUpdatePauseMs = 10;

struct Pipe {
    int read = -1, write = -1;
    ~Pipe() { shut(); }
    void shut() {
        if (read >= 0) ::close(read);
        if (write >= 0) ::close(write);
        read = write = -1;
    }
    // One byte says "look at the queue"; a full pipe already says it.
    void poke() const {
        const char byte = 1;
        if (write >= 0) [[maybe_unused]]
            auto n = ::write(write, &byte, 1);
    }
    void empty() const {
        char bytes[256];
        while (read >= 0 && ::read(read, bytes, sizeof bytes) > 0) {
        }
    }
};

// The queues by root window; an entry holds its root until the root is
// destroyed. Never destroyed itself: the process may end with windows open.
struct RootQueue {
    py::object root;
    std::shared_ptr<GuiQueue> queue;
};
std::unordered_map<PyObject*, RootQueue>& queues() {
    static auto* map = new std::unordered_map<PyObject*, RootQueue>();
    return *map;
}

// Ctrl-C on a running Tk instrument. Python raises KeyboardInterrupt in
// whatever Python code runs next, and in a busy instrument that is a
// callback of Tcl's: a drain's call, a timer's tick, a redraw run when Tk is
// idle, a weak reference's callback in the middle of a draw. tkinter hands
// what a callback raises to the root's report_callback_exception, which
// prints it and goes on, so the instrument would run on; the interpreter
// prints what a weak reference's callback raises and goes on too. Instead,
// anything that is no Exception (KeyboardInterrupt, SystemExit) ends the
// loop it was pressed in: tkinter's main loop raises it, and a script's own
// loop of update() calls gets it from the update() call it landed in. The
// blocks' workers stop as when the window closes.

// Where tkinter's loops stand, for the process: the innermost mainloop() on
// the Python stack (None outside one), and the plain `update` commands running
// in the interpreters of roots made on the main thread, the one that takes
// signals (a Tcl trace keeps them, whoever called them), innermost last, each
// with the Python frame it was called from and whether a drain ran in it: so
// whether what runs now runs inside an update() that a script or a handler
// called. Tcl does not always run the trace (runs were seen where the start
// or the end of an update() call was not traced), so a count is checked
// against the stack: an entry whose frame has returned is gone, and an update() call of
// tkinter's on the stack counts whether or not its start was seen.
struct UpdateCall {
    py::object frame;  // held, so that no later frame takes its address
    bool drained = false;
};
std::vector<UpdateCall> g_updates;

py::object mainLoopFrame() {
    py::object tkinter = py::module_::import("tkinter");
    return frameRunning(
        {tkinter.attr("Misc"_k).attr("mainloop"_k).attr("__code__"_k), tkinter.attr("mainloop"_k).attr("__code__"_k)});
}

// The running update() calls as the stack has them: entries whose call has
// returned unseen are dropped; none left while tkinter's update() runs on
// the stack (its start unseen): that one.
void pruneUpdates() {
    while (!g_updates.empty() && !g_updates.back().frame.is_none() && !onStack(g_updates.back().frame))
        g_updates.pop_back();
}

// Which loop runs, for the looks at the wake-up socket: a loop begins (a new
// number) with the outermost update() call of a script's own loop, and with
// a main loop that runs inside no loop seen before. A look knows whether the
// last look that emptied the socket ran in the same loop; where it did not,
// what the socket holds may have come before this loop began (a Ctrl-C whose
// handler ran in the script's own code, or one whose KeyboardInterrupt ended
// an earlier loop), and nothing tells it from one that came since.
std::uint64_t g_loop = 0;
std::uint64_t g_lookedIn = 0;

void syncUpdates() {
    pruneUpdates();
    if (!g_updates.empty()) return;
    py::object call = frameRunning({py::module_::import("tkinter").attr("Misc"_k).attr("update"_k).attr("__code__"_k)});
    if (call.is_none()) return;
    g_updates.push_back({call});
    if (mainLoopFrame().is_none()) ++g_loop;
}

// The outermost main loop seen running (its frame, held so that no later
// frame takes its address).
py::object& seenMainLoop() {
    static auto* loop = new py::object();
    return *loop;
}

// The innermost main loop on the stack (None outside one), its beginning
// counted: a main loop begins a loop of its own where neither an earlier one
// nor an update() call runs around it. Nothing of ours runs as tkinter's
// main loop starts, so it is seen at the first look or drain inside it.
py::object mainLoopNow() {
    syncUpdates();
    py::object loop = mainLoopFrame();
    py::object& seen = seenMainLoop();
    if (loop.is_none() || loop.is(seen) || (seen && onStack(seen))) return loop;
    seen = loop;
    if (g_updates.empty() || !calledFrom(loop, g_updates.front().frame)) ++g_loop;
    return loop;
}

// Tcl waits for events with the interpreter lock released, and a Ctrl-C
// then waits for the next event before Python sees it. The interpreter's
// wake-up socket wakes Tcl (one watch for the process, as long as a root
// with controls lives); tkinter's main loop then runs the signal's handler.
// The watch also ends the loop by a Ctrl-C whose KeyboardInterrupt went
// where nothing ended the loop with it (a script's own `except`), unless a
// handler of the script's takes Ctrl-C.
struct SignalWatch {
    py::object reading;
    py::object tkapp;  // the first watching root's interpreter (null: none)
    int roots = 0;
};
SignalWatch& signalWatch() {
    static auto* watch = new SignalWatch();
    return *watch;
}

// Whether a loop runs that has begun since the last look at the socket.
bool loopBegan() {
    if (signalWatch().reading.is_none()) return false;
    const bool looping = !mainLoopNow().is_none() || !g_updates.empty();
    return looping && g_lookedIn != g_loop;
}

// The main loop being ended (its frame, held until a later look finds it
// gone): a second Ctrl-C while it ends adds nothing.
py::object& endingLoop() {
    static auto* loop = new py::object();
    return *loop;
}

bool ending(const py::object& loop) {
    py::object& held = endingLoop();
    if (held && !held.is(loop)) held = py::object();
    return held && !loop.is_none();
}

// An interrupt that landed inside update() while no main loop runs, raised
// by the update() call when it returns: the exception itself, so that a
// script's handler that calls sys.exit(3) ends the process with status 3
// (null: none).
py::object& afterUpdate() {
    static auto* raised = new py::object();
    return *raised;
}

int raiseHeld(void* raised) {
    PyErr_SetRaisedException(static_cast<PyObject*>(raised));
    return -1;
}

// Raises what ended an update() call in the Python code that called it,
// where the interpreter next looks for pending calls: the call itself, as
// it returns (the update trace runs on the main thread, the one that runs
// pending calls). Where the interpreter's queue of them is full, the
// exception's type is raised there instead: the loop ends all the same.
void raiseAfterUpdate(py::object raised) {
    PyObject* held = raised.release().ptr();
    if (Py_AddPendingCall(&raiseHeld, held) == 0) return;
    PyThreadState_SetAsyncExc(PyThread_get_thread_ident(), reinterpret_cast<PyObject*>(Py_TYPE(held)));
    Py_DECREF(held);
}

// The interpreter of a running main loop: the loop's own where its frame
// names it (None: none to be found).
py::object loopTkapp(const py::object& loop) {
    py::object self = py::reinterpret_steal<py::object>(PyFrame_GetLocals(reinterpret_cast<PyFrameObject*>(loop.ptr())))
                          .attr("get"_k)("self"_k);
    if (py::hasattr(self, "tk"_k)) return self.attr("tk"_k);
    if (!queues().empty()) return queues().begin()->second.root.attr("tk"_k);
    py::object root = py::getattr(py::module_::import("tkinter"), "_default_root"_k, py::none());
    return root.is_none() ? root : root.attr("tk"_k);
}

// tkinter's main loop looks, after each event, whether a Tcl command made
// from a Python function failed, and raises what it raised (kept_error.hpp):
// it does so whatever windows are left, so a root destroyed in the same
// event ends the loop too, and nothing is left armed for a later loop.
void endMainLoop(const py::object& loop, py::object raised) {
    if (ending(loop)) return;
    py::object tkapp = loopTkapp(loop);
    if (tkapp.is_none()) return;
    endingLoop() = loop;
    keepError(tkapp, std::move(raised));
}

// Ends the loop that `value` (no Exception) was raised in.
void interrupt(const py::object& value) {
    // What the socket holds from before the loop goes, so that nothing
    // read there later ends the loop a second time.
    if (loopBegan()) {
        g_lookedIn = g_loop;
        takeCtrlC(signalWatch().reading);
    }
    py::object loop = mainLoopFrame();
    if (!loop.is_none()) return endMainLoop(loop, value);
    syncUpdates();
    if (!g_updates.empty() && !afterUpdate()) afterUpdate() = value;
}

py::object keyboardInterrupt() { return py::handle(PyExc_KeyboardInterrupt)(); }

// Whether one of tkinter's loops runs (a main loop on the Python stack, or
// an update() call of the main thread's roots), which an interrupt can end.
// Otherwise a callback's errors are reported as tkinter reports them.
bool inLoop() {
    syncUpdates();
    return !g_updates.empty() || !mainLoopFrame().is_none();
}

// Runs a handler that Tcl calls (a wake-up, a drain's timer, the signal
// watch, the update trace). What it raises is never handed back to tkinter,
// whose main loop would end with it in place of an interrupt that already
// ends it, or Tk would show a Tcl error: an interrupt ends the loop, an error
// is reported as a callback's (to the queue's report where there is one).
void handled(const std::function<void()>& body, const std::weak_ptr<GuiQueue>& queue = {}) {
    try {
        body();
    } catch (py::error_already_set& e) {
        try {
            py::object value = e.value();
            if (PyExceptionInstance_Check(value.ptr()) && !PyErr_GivenExceptionMatches(value.ptr(), PyExc_Exception))
                return interrupt(value);
            auto q = queue.lock();
            if (!q || !q->report) return e.discard_as_unraisable("a handler of the GUI hand-off");
            q->report(e.type(), value, e.trace() ? e.trace() : py::none());
        } catch (py::error_already_set& failed) {
            failed.discard_as_unraisable("reporting an error of the GUI hand-off");
        }
    }
}

// A look at the Ctrl-Cs that came, from inside a loop of tkinter's: runs a
// signal's handler that has not run yet, and ends the loop by a Ctrl-C whose
// handler has run but whose KeyboardInterrupt ended nothing. Python's
// handler runs in whatever Python code comes next, and code that drops what
// it raises (an `except` of a library, a look-up that clears every error)
// would lose the interrupt; its byte in the wake-up socket stays. Since the
// handler trips its flag before it writes the byte, a byte taken here whose
// handler does not run now had run before. The first look in a loop (as the
// outermost update() call begins, at the first sight of a main loop) takes
// what came before the loop, where that handler ran in the script's own code
// (a KeyboardInterrupt there was the script's to decide on) or ended an
// earlier loop: one Ctrl-C, one KeyboardInterrupt. Every later look is
// inside the loop, where nothing of the script's runs and nothing of ours
// drops one.
void lookForCtrlC() {
    const bool ctrlC = takeCtrlC(signalWatch().reading);
    py::object loop = mainLoopNow();
    if (loop.is_none() && g_updates.empty()) return;
    const bool first = std::exchange(g_lookedIn, g_loop) != g_loop;
    if (PyErr_CheckSignals() < 0) return interrupt(py::reinterpret_steal<py::object>(PyErr_GetRaisedException()));
    if (!ctrlC || first || !pythonTakesCtrlC()) return;
    if (!loop.is_none()) return endMainLoop(loop, keyboardInterrupt());
    interrupt(keyboardInterrupt());
}

void onSignals() { lookForCtrlC(); }

// The first look in a loop that has begun since the last, as soon as
// anything of ours runs in it: before anything reads the socket as a
// Ctrl-C of this loop's.
void lookIfLoopBegan() {
    handled([] {
        if (loopBegan()) lookForCtrlC();
    });
}

// A Ctrl-C's handler run in a Python function that Tcl called (matplotlib
// blits through one, and a draw spends much of its time there) leaves its
// KeyboardInterrupt, or the SystemExit of a script's handler, with tkinter,
// and a TclError of no meaning in the code that called Tcl: an update()
// loop would go on, the TclError would be reported as the payload's
// failure, and a later main loop would raise the interrupt a second time.
// The interrupt that a TclError stands for, taken from tkinter (null: none):
// only the main loop raises it, so outside one it is taken for good, the
// update() call or the script's own call raising it instead. Inside one it
// is left with tkinter, which ends the loop with it; tkinter is asked there
// only while a Ctrl-C's byte waits, since the look forgets a quit() of the
// same event.
py::object keptBehind(const py::handle& error) {
    try {
        const SignalWatch& watch = signalWatch();
        if (!watch.tkapp || !py::isinstance(error, G("tk"_k).attr("TclError"_k)) || !onMainThread()) return {};
        py::object loop = mainLoopFrame();
        const bool inMainLoop = !loop.is_none();
        if (inMainLoop && !ctrlCWaits()) return {};
        py::object tkapp = inMainLoop ? loopTkapp(loop) : watch.tkapp;
        if (tkapp.is_none()) return {};
        py::object kept = takeKeptError(tkapp, inMainLoop);
        if (!kept) return {};
        const bool interrupt = !PyErr_GivenExceptionMatches(kept.ptr(), PyExc_Exception);
        if (inMainLoop || !interrupt) keepError(tkapp, kept);
        return interrupt ? kept : py::object();
    } catch (py::error_already_set& e) {
        e.discard_as_unraisable("looking for an interrupt behind a Tcl error");
        return {};
    }
}

// At the end of an update() call that runs in no main loop: what tkinter
// kept meanwhile (a SystemExit of a timer's tick or of a script's handler
// run there) would wait for a main loop that may never come; an interrupt
// among it is raised by the update() call, as the main loop would raise it
// (one for the call: a Ctrl-C already ending it adds nothing).
void takeKeptAfterUpdate() {
    const SignalWatch& watch = signalWatch();
    if (!watch.tkapp || !mainLoopFrame().is_none()) return;
    py::object kept = takeKeptError(watch.tkapp, false);
    if (!kept) return;
    if (PyErr_GivenExceptionMatches(kept.ptr(), PyExc_Exception)) return keepError(watch.tkapp, kept);
    if (!afterUpdate()) afterUpdate() = kept;
}

// What report_callback_exception does in front of the report it replaced
// (`report`): a KeyboardInterrupt ends the loop, and so does an Exception
// that a library made of a Ctrl-C (BeforeReport, or an interrupt tkinter
// keeps behind a TclError), which is then not reported, also while the loop
// already ends by a first Ctrl-C.
void reportCallbackError(const py::object& value, const std::function<void(const py::handle& value)>& report) {
    if (!PyExceptionInstance_Check(value.ptr()) || !inLoop()) return report(value);
    if (!PyErr_GivenExceptionMatches(value.ptr(), PyExc_Exception)) return interrupt(value);
    if (py::object kept = keptBehind(value)) return interrupt(kept);
    lookIfLoopBegan();
    BeforeReport before = beforeReport();
    if (before.turned) return interrupt(keyboardInterrupt());
    report(value);
    if (before.raised) reportCallbackError(before.raised, report);
}

// Puts that in front of the root's report_callback_exception, as the root's
// own attribute (the way tkinter lets an application replace it): every
// callback of tkinter's and the hand-off's drain report there.
void chainReport(const py::object& root) {
    py::dict own = root.attr("__dict__"_k);
    py::object previous = py::none();
    if (own.contains("report_callback_exception"_k)) previous = own["report_callback_exception"_k];
    // The root keeps the report; the report must not keep the root.
    auto weakRoot = py::reinterpret_steal<py::object>(PyWeakref_NewRef(root.ptr(), nullptr));
    if (!weakRoot) throw py::error_already_set();
    root.attr("report_callback_exception"_k) =
        makeCallable("report_callback_exception", {"exc", "val", "tb"},
                     [previous, weakRoot](Arg<"exc"> exc, Arg<"val"> val, Arg<"tb"> tb) {
                         reportCallbackError(val, [&](const py::handle& value) {
                             const bool given = value.is(val);
                             py::object kind = given ? py::object(exc) : py::object(py::type::of(value));
                             py::object trace = given ? py::object(tb) : py::object(value.attr("__traceback__"_k));
                             if (!previous.is_none()) return void(previous(kind, value, trace));
                             py::object root = weakRoot();
                             if (!root.is_none())
                                 py::type::of(root).attr("report_callback_exception"_k)(root, kind, value, trace);
                         });
                     });
}

// Counts the plain `update` commands running (update() of tkinter, or the
// command called any other way); when the last returns, an interrupt that
// landed inside it is raised by the Python code that called it, where the
// interpreter next looks for pending exceptions: the update() call itself.
// `a`: what an execution trace of Tcl's is called with, the command first
// and the step last.
void countUpdates(const py::tuple& a) {
    if (a.size() < 2 || py::str(a[0]).cast<std::string>() != "update") return;
    // A look may raise what it looks for (a socket call that a signal
    // interrupts runs the handler): that is an interrupt inside this
    // update() call, and the count stays right whatever the look raises.
    if (py::str(a[a.size() - 1]).cast<std::string>() == "enter") {
        pruneUpdates();
        PyObject* caller = reinterpret_cast<PyObject*>(PyEval_GetFrame());
        g_updates.push_back({caller ? py::reinterpret_borrow<py::object>(caller) : py::none()});
        if (g_updates.size() > 1) return;
        if (mainLoopFrame().is_none()) ++g_loop;
        handled(lookForCtrlC);
        return;
    }
    syncUpdates();
    if (g_updates.size() == 1) {
        handled(lookForCtrlC);
        handled(takeKeptAfterUpdate);
    }
    if (!g_updates.empty()) g_updates.pop_back();
    if (!g_updates.empty() || !afterUpdate()) return;
    raiseAfterUpdate(std::exchange(afterUpdate(), py::object()));
}

void traceUpdates(const py::object& tkapp, const std::string& name) {
    tkapp.attr("createcommand"_k)(
        name, makeCallable("_updates", {"*args"}, [](Arg<"args"> args) { handled([&] { countUpdates(args); }); }));
    tkapp.attr("call"_k)("trace", "add", "execution", "update", py::make_tuple("enter", "leave"), name);
}

// A root that makes a queue on the main thread (the one that takes signals)
// joins the watch; true where it did. `byFile`: Tcl watches the socket;
// otherwise the queue's poll looks at it.
bool watchSignals(const py::object& tkapp, bool byFile) {
    if (!onMainThread()) return false;
    SignalWatch& watch = signalWatch();
    if (watch.roots++ == 0) {
        watch.tkapp = tkapp;
        watch.reading = signalSocket();
        // What came while nothing watched is old news.
        takeCtrlC(watch.reading);
        if (byFile && !watch.reading.is_none())
            tkapp.attr("createfilehandler"_k)(
                watch.reading, G("tk"_k).attr("READABLE"_k),
                makeCallable("_signals", {"file", "mask"}, [](Arg<"file">, Arg<"mask">) { handled(onSignals); }));
    }
    return true;
}

void unwatchSignals(const py::object& tkapp, bool byFile) {
    SignalWatch& watch = signalWatch();
    if (--watch.roots > 0) return;
    if (byFile && !watch.reading.is_none()) tkapp.attr("deletefilehandler"_k)(watch.reading);
    watch.reading = py::none();
    watch.tkapp = py::object();
}

std::shared_ptr<GuiQueue> makeQueue(const py::object& root) {
    auto queue = std::make_shared<GuiQueue>();
    std::weak_ptr<GuiQueue> weak = queue;
    py::object tkapp = root.attr("tk"_k);
    queue->report = [root](const py::object& type, const py::object& value, const py::object& trace) {
        root.attr("report_callback_exception"_k)(type, value, trace);
    };
    // What a port drew is on the screen before the next drain starts: Tk
    // redraws only when idle, and a busy queue leaves it no idle moment.
    queue->interrupted = [] { return bool(afterUpdate()); };
    queue->settle = [tkapp] { tkapp.attr("call"_k)("update", "idletasks"); };
    // A control made on a window that is gone (a closed Toplevel, a
    // destroyed frame) takes no more calls.
    queue->alive = [](const py::handle&, const py::handle& host) {
        if (!py::isinstance(host, G("tk"_k).attr("Misc"_k))) return true;
        try {
            return truthy(host.attr("winfo_exists"_k)());
        } catch (py::error_already_set& e) {
            if (!e.matches(G("tk"_k).attr("TclError"_k))) throw;
            return false;
        }
    };

    // One Tcl command runs the drain, whether a wake-up or a rest's timer
    // brings it; `later` holds the id of a pending timer, to cancel with
    // the window.
    const std::string command = "zuvo_drain_" + std::to_string(reinterpret_cast<std::uintptr_t>(queue.get()));
    auto later = std::make_shared<py::object>(py::none());
    const std::string platformName = py::str(py::module_::import("sys").attr("platform"_k));
    const bool byFile = platform::guiWake(platformName) == platform::GuiWake::Pipe;
    std::shared_ptr<Pipe> pipe;
    if (byFile) {
        pipe = std::make_shared<Pipe>();
        int fds[2];
        if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
            PyErr_SetFromErrno(PyExc_OSError);
            throw py::error_already_set();
        }
        pipe->read = fds[0];
        pipe->write = fds[1];
        queue->wake = [pipe] { pipe->poke(); };
        queue->wakeLater = [tkapp, command, later](int ms) { *later = tkapp.attr("call"_k)("after", ms, command); };
        // Tcl's `update` handles events until none is ready, and a feed
        // faster than the displays draw always has a drain ready: an
        // update() call that has drained once while a feed kept the queue
        // busy drains no more, and leaves the next drain to a timer, so the
        // call returns after one drain however slow the machine. A backlog
        // that no feed adds to runs straight through, as update() called
        // once expects, and the main loop drains as soon as it is woken.
        auto drainNow = [weak, tkapp, command, later] {
            auto q = weak.lock();
            if (!q) return;
            // An update() call that an interrupt is to end drains no more:
            // it returns, and raises it, once Tk has handled what it has.
            if (afterUpdate() || (!g_updates.empty() && g_updates.back().drained && q->fedWhileDraining())) {
                if (later->is_none()) *later = tkapp.attr("call"_k)("after", kUpdatePauseMs, command);
                return;
            }
            lookIfLoopBegan();
            drainHoldingCtrlC(*q);
            if (!g_updates.empty()) g_updates.back().drained = true;
        };
        tkapp.attr("createcommand"_k)(command, makeCallable("_drain", {}, [weak, later, drainNow]() {
                                          *later = py::none();
                                          handled(drainNow, weak);
                                      }));
        py::object onReadable =
            makeCallable("_wake", {"file", "mask"}, [weak, pipe, drainNow](Arg<"file">, Arg<"mask">) {
                pipe->empty();
                handled(drainNow, weak);
            });
        tkapp.attr("createfilehandler"_k)(pipe->read, G("tk"_k).attr("READABLE"_k), onReadable);
    } else {
        // Polled: the next look comes after the rest a drain asks for, or
        // after the poll's period.
        auto rest = std::make_shared<int>(0);
        queue->wakeLater = [rest](int ms) { *rest = ms; };
        tkapp.attr("createcommand"_k)(command, makeCallable("_drain", {}, [weak, tkapp, command, later, rest]() {
                                          *later = py::none();
                                          auto q = weak.lock();
                                          if (!q || q->closed()) return;
                                          *rest = 0;
                                          lookIfLoopBegan();
                                          handled([&] { drainHoldingCtrlC(*q); }, weak);
                                          if (q->closed()) return;
                                          if (!signalWatch().reading.is_none()) handled(onSignals);
                                          *later = tkapp.attr("call"_k)("after", std::max(platform::kGuiPollMs, *rest),
                                                                        command);
                                      }));
        *later = tkapp.attr("call"_k)("after", platform::kGuiPollMs, command);
    }

    chainReport(root);
    const bool watching = watchSignals(tkapp, byFile);
    if (watching) {
        traceUpdates(tkapp, command + "_updates");
        chainUnraisableInterrupts(inLoop, interrupt);
    }

    PyObject* rootKey = root.ptr();
    py::object closeQueue =
        makeCallable("_close", {"event"}, [weak, pipe, tkapp, rootKey, command, later, watching, byFile](Arg<"event">) {
            if (auto q = weak.lock()) q->close();
            if (watching) unwatchSignals(tkapp, byFile);
            if (pipe && pipe->read >= 0) {
                tkapp.attr("deletefilehandler"_k)(pipe->read);
                pipe->shut();
            }
            if (!later->is_none()) tkapp.attr("call"_k)("after", "cancel", *later);
            *later = py::none();
            tkapp.attr("deletecommand"_k)(command);
            queues().erase(rootKey);
        });
    py::tuple tags = root.attr("bindtags"_k)();
    root.attr("bindtags"_k)(tags + py::make_tuple(kRootTag));
    root.attr("bind_class"_k)(kRootTag, "<Destroy>", closeQueue);
    return queue;
}

// Every control made on a Tk window joins its interpreter's queue; anything
// else in the window's place is refused before the control reaches for its
// Tk interpreter. Where no queue can be made (the window is gone), the
// control stays synchronous and its own constructor reports what is wrong.
void attachControl(const Frame& f) {
    requireWindow(f.win, f.winName);
    py::object root;
    try {
        root = f.win.attr("_root"_k)();
        auto& map = queues();
        auto found = map.find(root.ptr());
        std::shared_ptr<GuiQueue> queue;
        if (found != map.end()) {
            queue = found->second.queue;
        } else {
            queue = makeQueue(root);
            map.emplace(root.ptr(), RootQueue{root, queue});
        }
        attachToGui(f.self, queue, f.win);
    } catch (py::error_already_set& e) {
        if (!e.matches(G("tk"_k).attr("TclError"_k))) throw;
    }
}

}  // namespace

void defineHandOff() {
    setFrameHook(&attachControl);
    setKeptInterrupt(&keptBehind);
}

}  // namespace zuvo::tk
