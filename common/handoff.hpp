// The hand-off of a control's input port to the GUI thread.
//
// A worker thread (a generator's, a timer block's) delivers its payload by
// calling the input ports of its consumers. For a control, that call must
// neither wait for the GUI nor touch the toolkit off its thread: the port
// checks what it can check without the toolkit, puts the call into its
// GUI's queue and returns at once, and the GUI thread runs it the next time
// it looks at its events. On the GUI thread itself a port runs at once, as
// any method does.
//
// A port that replaces what is shown keeps only its newest pending call
// (`Pending::Newest`): a GUI slower than its feed shows the latest payload
// instead of falling behind. A port whose every call matters (appended
// text, a toggle, an added curve) queues them all (`Pending::Every`).
//
// Fair under load. Pending calls run in the order they were made. A newer
// call of a newest port takes the place of the pending one, so a display
// late in a round of several keeps its turn however fast the feed, also
// where later calls of the same control wait behind it that the newer call
// clears (overlays before a replace: they go with the pending one); only
// where one it does not clear waits behind it does it move to the end.
// A drain runs the calls that were pending when it started, never drops one
// for a newer call behind it, and gives the toolkit a turn (input, timers,
// repaints) whenever it has used its time budget. A slow display fed for
// long gets a rest after each drain of about as long as the drain. So the
// window keeps answering however slow a display is to draw, and a display
// fed faster than it draws keeps drawing.
//
// This file is the toolkit-neutral part. A toolkit supplies a GuiQueue's
// wake-ups, its error report and its end-of-drain step, and attaches each
// control to the queue of its window when the control is made.
#pragma once

#include "display_guard.hpp"
#include "pyfunc.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zuvo {

// `Adds`: every call queued, as `Every`, of a port that only adds to what
// is shown (a curve over the others, a trace, a frame). Its call is guarded
// for what an add changes (DisplayState::Taken::Added), and in a drain its
// picture is drawn once for the calls of the slice (deferDrawing), so a
// feed of adds costs what each adds, not a picture of all it added before.
enum class Pending { Newest, Every, Adds };

class GuiQueue {
public:
    using Clock = std::chrono::steady_clock;
    // A drain takes a turn of the toolkit after this long: about a frame,
    // so a few displays fed together take turns and input, timers and
    // repaints go through between them.
    static constexpr Clock::duration kBudget = std::chrono::milliseconds(20);
    // After a drain of D > kRestAfterMs, where a display takes long to
    // draw, the toolkit gets a rest of kRest * (D - kRestOffsetMs) ms, at
    // least kShortestRestMs and at most kLongestRestMs: about as long as the
    // drain, so a timer of 50 ms keeps ten ticks a second while a display
    // of most of a second still shows a new payload every two seconds. A
    // drain under kSlowMs rests only once the feed has kept the queue busy
    // for kSustained: a backlog that clears within it runs straight through
    // (as `update` or `processEvents` called once expects), and plots of
    // tens of ms get no rest however long they are fed.
    static constexpr double kRestAfterMs = 100;
    static constexpr double kSlowMs = 300;
    static constexpr Clock::duration kSustained = std::chrono::seconds(1);
    static constexpr double kRestOffsetMs = 40;
    static constexpr double kRest = 1.1;
    static constexpr double kShortestRestMs = 60;
    static constexpr double kLongestRestMs = 1500;

    // The thread that runs the GUI: the one that makes the queue.
    GuiQueue();

    // Asks the GUI thread to drain soon. Called with the interpreter lock
    // held, from any thread; must not call the toolkit.
    std::function<void()> wake;
    // Asks for a drain after `ms` milliseconds, from the GUI thread. None
    // given: `wake`.
    std::function<void(int ms)> wakeLater;
    // Lets the toolkit handle what it has pending, in the middle of a drain
    // (Qt: processEvents); a drain then goes on with the calls it took. None
    // given: a drain that has used its budget ends and wakes the GUI again,
    // behind what the toolkit has to do (Tk, whose `update` goes on to the
    // next drain).
    std::function<void()> yieldTurn;
    // Whether a drain that gives the toolkit its turns (`yieldTurn`) still
    // stops at its budget while a feed adds calls, as one without does: the
    // toolkit's call that runs it (a script's own processEvents(), a turn of
    // exec() that a quit waits behind) then returns whatever the feed, and
    // the next drain comes with the next turn. A backlog that no feed adds
    // to still runs through.
    bool stopsWhenFed = false;
    // Runs on the GUI thread after each drain (Tk: the pending redisplay,
    // which never gets an idle moment while a feed keeps the queue busy).
    std::function<void()> settle;
    // Whether an interrupt waits to end the loop the drain runs in: the
    // drain stops after the call it came in, and leaves the rest queued.
    std::function<bool()> interrupted;
    // Reports a call that failed while draining, on the GUI thread, with
    // the error's type, value and traceback (None where it has none).
    std::function<void(const py::object& type, const py::object& value, const py::object& trace)> report;
    // Whether a control can still take a call (its widget not deleted),
    // given the window it was made on; calls to one that cannot are
    // dropped. None given: all can.
    std::function<bool(const py::handle& control, const py::handle& host)> alive;

    bool onGuiThread() const;
    bool closed() const { return closed_; }
    // How long the drain running on this thread has kept the toolkit from
    // its own events since its last turn (zero outside a drain).
    static Clock::duration held();

    // Queues function(*bound), where bound[0] is the control.
    void push(const py::handle& function, Args&& bound, Pending mode);
    struct Call {
        py::object function;
        Args bound;
        bool newest;        // replaced by a later call of its port
        std::uint64_t seq;  // the order it was queued in
    };
    // A call made on the GUI thread, while calls of the same control wait:
    // those run first, so that the control ends as if its calls had run in
    // the order they were made. Not while a drain runs a call of that
    // control (the body's own port calls). An interrupt in one of them puts
    // it back and is raised here. Their pictures are not drawn: the call
    // that made them wait draws the last (`drawHeldPictures`), so a backlog
    // holds the window about as long as one picture does, not one per
    // payload. Whether any ran. Those at the end that the call replaces
    // (calls of the ports `replaces`, see replacesCalls) are not run but
    // set aside in `replaced`, for `runSetAside` should the call be refused.
    // Those at the end, before them, whose pictures the call draws anew
    // (calls of the ports `redraws`, or of `replaces` followed by one of
    // those) run without building their pictures (drawingSuperseded):
    // `superseded` tells whether any did, so that a refused call draws
    // what they left (`redraw`, called with the control). A run that an
    // interrupt ends queues that drawing.
    struct Superseding {
        const std::vector<PyObject*>& replaces;
        const std::vector<PyObject*>& redraws;
        const py::object& redraw;
        // Of the calls of `replaces`, those this judges replaced by the
        // call's own arguments `bound` (null: all of them).
        bool (*each)(const Args& waiting, const Args& bound) = nullptr;
        const Args* bound = nullptr;
    };
    bool runWaitingOf(const py::handle& control, const Superseding& by, std::list<Call>& replaced, bool& superseded);
    // `redraw(control)` as a call the queue runs, for runSetAside.
    Call redrawCall(const py::handle& control, const py::object& redraw);
    // Runs the calls that a refused call on the GUI thread had set aside, as
    // a drain runs them, their pictures held; where that call was
    // interrupted, they go back to their places in the queue instead.
    void runSetAside(std::list<Call>& calls, bool interrupted);
    // Runs pending calls (GUI thread), within the budget. Where the adds of
    // a slice leave their pictures to its end (deferDrawing), the slice
    // runs about as long as that picture took to draw last, so that a turn
    // of the toolkit holds about two pictures' worth at the most and a
    // display fed faster than it draws still shows most of its time.
    void drain();
    // The window is gone: pending and later calls are dropped quietly.
    void close();
    std::size_t pending() const { return calls_.size(); }
    // Whether calls came while the last drain ran: a feed that outruns the
    // GUI, rather than a backlog that a few drains clear.
    bool fedWhileDraining() const { return fed_; }

private:
    using Key = std::pair<PyObject*, PyObject*>;  // (function, control)
    // Runs a call taken out of the queue, as a drain does: a failure is
    // reported; an interrupt (Ctrl-C, SystemExit) is no refusal of the
    // payload, which goes back to its place in the queue to be shown once
    // the script goes on, and is raised (`raiseInterrupt`) or reported.
    // Returns whether it was put back.
    bool run(std::list<Call>& call, bool raiseInterrupt);
    // Runs a waiting call whose picture a later call draws anew
    // (drawingSuperseded), guarding the control's attributes alone, which
    // is all its body changes meanwhile: whether it ran so. Where it raised
    // (or asked for its picture: drawInFull), its attributes are given back
    // and it is to run in full; an interrupt puts it back and is raised.
    bool runQuietly(std::list<Call>& call);
    void putBack(std::list<Call>& call);
    // Removes the pending newest call of `key`, if any, and hands it over
    // to be released by the caller once the queue is consistent again.
    std::list<Call> takePending(const Key& key);
    void append(const py::handle& function, Args&& bound, bool newest);
    // The queue gets a call while idle: a busy spell starts.
    void markBusy();
    void wakeOnce();

    unsigned long guiThread_;
    bool closed_ = false;
    bool woken_ = false;
    bool draining_ = false;
    bool fed_ = false;
    bool idle_ = true;               // nothing queued since the last drain that emptied the queue
    Clock::time_point busySince_{};  // when the queue last got a call while idle
    std::uint64_t nextSeq_ = 0;
    std::list<Call> calls_;
    std::map<Key, std::list<Call>::iterator> newest_;
    // The newest queued call of each control that has calls queued (as
    // `seq`; may name one that a GUI-thread call took out, which only makes
    // a replaced call move to the end where it could have stayed).
    std::unordered_map<PyObject*, std::uint64_t> lastOf_;
    PyObject* running_ = nullptr;     // the control whose queued call runs now
    Clock::duration deferredTook_{};  // the last drawing of a slice's deferred pictures
    // Draws the pictures the slice's adds deferred; returns how long it took.
    Clock::duration drawDeferred();
};

// While a GUI-thread call runs the calls of its control that waited, a
// canvas of the package only notes that it is to draw (`drawingHeld`, asked
// by its `draw` before it renders: true, and the drawing is left out). The
// canvases noted are drawn once, after the call that ran them
// (`drawHeldPictures`), unless that call drew them itself meanwhile.
bool drawingHeld(const py::handle& canvas);
// Draws what was held on this thread; a drawing that fails is reported
// through `report`, the rest still drawn.
void drawHeldPictures(const std::function<void(py::error_already_set&)>& report);

// Whether the drawing of `canvas` waits for the end of the drain's slice:
// an add's body runs in a drain on this thread. What the add changed is
// drawn now, alone, on a renderer nothing shows (drawChanged), so a payload
// that cannot be drawn is refused at its call, at the cost of what it
// added; the canvas is drawn once, as the slice ends, with all the adds of
// the slice.
bool deferDrawing(const py::handle& canvas);
// Whether `function` is a port that only adds to what is shown
// (Pending::Adds).
bool addsOnly(const py::handle& function);
// Whether an add's body runs now on this thread.
bool addRuns();
// An add's body is about to change `artist`, which was there before it (a
// trace that takes off the one it replaces): its guard takes the artist as
// it is, so that a refusal gives it back too. Nothing where no add runs.
void changingArtist(const py::handle& artist);
// How long a picture of adds took to draw where the toolkit draws it
// after the slice (a Qt canvas on screen, at its paint): the slices of the
// drain on this thread go by it as by their own deferred pictures.
void deferredPictureTook(GuiQueue::Clock::duration took);

// The controls and the GUI each belongs to. An entry ends with its control.
// `host` is the window the control was made on (for `GuiQueue::alive`).
void attachToGui(const py::object& control, std::shared_ptr<GuiQueue> queue, py::object host = py::none());
std::shared_ptr<GuiQueue> guiOf(const py::handle& control);

// What a port can check of its arguments without the toolkit (bound[0] is
// the control), run on the calling thread before a call is queued: it
// raises as the port's body would, so a worker's bad payload fails in the
// worker and nothing is queued.
using PortCheck = void (*)(const Args& bound);
// The first check of a port whose `v` must be a real number, a finite one,
// or an integer.
void checkRealV(const Args& bound);
void checkFiniteV(const Args& bound);
void checkIntegerV(const Args& bound);
// integer(v, name) as a check of its own, where a body's first check of an
// index is its type and the rest depends on what the control holds.
void requireInteger(const py::handle& v, const char* name);

// A port's check that is its body's own, so the two never disagree:
// `&checkValue<qtValue>` runs qtValue(v, "v") on the port's first value
// (`checkValue<f, "data", 2>`: f(data, "data") on its second), and
// `&checkWith<charts::checkPieData>` runs checkPieData(t, x) on its values
// in order.
template <auto check, Name name = "v", std::size_t at = 1>
void checkValue(const Args& bound) {
    if (bound.size() > at) check(bound[at], name.text);
}

// The same check of each of the port's first values, by name:
// `&checkValues<requireLimit, "tt1", "tt2">`.
template <auto check, Name... names>
void checkValues(const Args& bound) {
    if (bound.size() <= sizeof...(names)) return;
    std::size_t at = 1;
    (check(bound[at++], names.text), ...);
}

template <class F>
struct CheckArity;
template <class R, class... A>
struct CheckArity<R (*)(A...)> : std::integral_constant<std::size_t, sizeof...(A)> {};

template <auto check>
void checkWith(const Args& bound) {
    constexpr std::size_t n = CheckArity<decltype(check)>::value;
    if (bound.size() <= n) return;
    [&]<std::size_t... I>(std::index_sequence<I...>) { check(bound[I + 1]...); }(std::make_index_sequence<n>{});
}

// Ctrl-C while a GUI runs. Python runs a signal's handler in whatever Python
// code comes next on the main thread: in a GUI that is mostly a drain's call
// or a redraw, whose KeyboardInterrupt the toolkit's side turns into the end
// of the application. Where a library called that code and turned the
// KeyboardInterrupt into an error of its own (matplotlib's drawing does),
// only the signal's byte in the interpreter's wake-up socket still tells of
// the Ctrl-C. These are the parts both toolkits share.

bool onMainThread();
// The reading end of the interpreter's wake-up socket for signals (one pair
// for the process, kept to its end, handed to `signal.set_wakeup_fd` here),
// or None where the wake-up descriptor is someone else's. Main thread only.
py::object signalSocket();
// The writing end of that socket while the interpreter's wake-up descriptor
// is ours (as signalSocket() last found it), or -1.
int signalWakeFd();
// Empties the wake-up socket: whether a SIGINT was among what it held.
bool takeCtrlC(const py::object& reading);
// Whether SIGINT's handler is Python's own: a script that set its own
// decides for itself what a Ctrl-C does.
bool pythonTakesCtrlC();

// What a Ctrl-C makes of an Exception about to be reported on the GUI
// thread, while nothing ends the application yet.
struct BeforeReport {
    // The exception is what a library made of a Ctrl-C: Python's own handler
    // has run, the signal's byte still waits, and no KeyboardInterrupt has
    // ended the application. The Ctrl-C ends it instead, and the error,
    // which only stands for it, is not reported.
    bool turned = false;
    // What a signal's handler raised here, which had not run when the error
    // came (so the error is a real one, and is reported first): dealt with
    // as if raised in the handler that reports.
    py::object raised;
};
BeforeReport beforeReport();

// Puts the hook that `make` builds over the one it finds in sys.`name`
// (excepthook, unraisablehook) in front of it, once: a hook of ours
// already there (`ours`) is kept.
void chainSysHook(const char* name, py::object*& ours, const std::function<py::object(py::object)>& make);
// Python runs a signal's handler in whatever Python code comes next, and
// that may be a weak reference's callback or a finalizer (matplotlib's
// transforms drop their links through such callbacks all through a draw),
// where the interpreter only prints what is raised: a Ctrl-C landing there
// would be lost. The hook put in front of sys.unraisablehook hands such an
// interrupt (any exception that is no Exception, on the main thread) to
// `end` while `looping()` says a GUI loop runs there; anything else goes to
// the hook it replaced.
void chainUnraisableInterrupts(const std::function<bool()>& looping,
                               const std::function<void(const py::object& value)>& end);

// What a toolkit adds after a port's body returned on the GUI thread: a
// display that draws its picture later (a Qt canvas on screen, at its next
// paint) keeps what it showed before the body (`shown`) and the call
// (`function`, `bound`) until then, so that a drawing that fails there is
// the port's failure.
struct PortHooks {
    std::function<void(const py::handle& function, const Args& bound, DisplayState&& shown)> after;
};
void setPortHooks(PortHooks hooks);
// The note that names the port an Exception came from, once: a failure in
// the drawing of a payload speaks matplotlib's words, which name no port.
void namePort(const py::handle& error, const std::string& port);
// Whether a Ctrl-C's byte waits in the wake-up socket: its handler has
// run, or is about to, and no look has taken it since (main thread).
bool ctrlCWaits();
// Whether an Exception stands for a Ctrl-C: a library turned the
// KeyboardInterrupt of Python's own handler into an error of its own, and
// the signal's byte still waits (main thread).
bool standsForCtrlC();
// Whether what a call raised ends the application rather than refusing
// its payload: an interrupt (KeyboardInterrupt, SystemExit), or an error
// that stands for a Ctrl-C.
bool interrupts(const py::error_already_set& e);
// A toolkit may keep what a Python function that it called raised and fail
// its own call with an error of its own in its place (tkinter does): a
// Ctrl-C's handler run there leaves that error in the queued call's body,
// in place of its KeyboardInterrupt or a script handler's SystemExit. The
// toolkit hands the queue the way to take the interrupt that an error
// stands for, if it keeps one (null: none); the call then ends as if it had
// raised that interrupt.
using KeptInterrupt = py::object (*)(const py::handle& error);
void setKeptInterrupt(KeptInterrupt take);

// A port of `cls` whose call leaves nothing shown of what earlier calls of
// the ports `replaced` of the same control showed (a replace of the curve
// that clears the overlays and curves before it), where `when(bound)`
// holds (null: always). Its call on the GUI thread runs before the calls of
// those ports that wait at the end of its control's queue: they run only
// where it is refused, so a backlog of overlays costs nothing when a
// replace follows it. Ports the class does not have are left out.
// Where the call replaces only part of what is shown (a cell of a grid, one
// sub-plot), `each(waiting, bound)` tells, from the waiting call's own
// arguments and the call's, whether it replaces a waiting call: the last
// that it does not replace, and all before it, run first.
using ReplacesWhen = bool (*)(const Args& bound);
using ReplacesEach = bool (*)(const Args& waiting, const Args& bound);
void replacesCalls(const py::object& cls, const char* port, std::initializer_list<const char*> replaced,
                   ReplacesWhen when = nullptr, ReplacesEach each = nullptr);
// The part of its control a call names (a cell, a sub-plot) as `v` gives
// it, for a ReplacesEach: an exact int that is no negative, else -1, which
// names no part (a negative number counts from the end, which only the
// control's size resolves: such a call is left to run).
inline long long partNumber(const py::handle& v) {
    if (!PyLong_CheckExact(v.ptr())) return -1;
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(v.ptr(), &overflow);
    return overflow || n < 0 ? -1 : n;
}

// A replace whose value `at` is data (`replacesWithDataAt<1>`: its first):
// an int there is only stored.
template <std::size_t at>
bool replacesWithDataAt(const Args& bound) {
    return bound.size() > at && !PyLong_Check(bound[at].ptr());
}
// The same of its second value, where most replaces take their data.
inline bool replacesWithData(const Args& bound) { return replacesWithDataAt<2>(bound); }

// A port of `cls` whose call draws the control's picture anew from what the
// control keeps, where earlier calls of the ports `redrawn` also keep what
// the call does not replace (a waterfall's setValue3D after frames, whose
// rolling buffer the next frame goes on from). Those calls, waiting at the
// end of the control's queue when it is called on the GUI thread, still run
// in order, but a body may leave out building the picture that this call
// builds anew (`drawingSuperseded`); where the call is refused, the method
// `redraw` of the control draws what they left. Ports the class lacks are
// left out.
void redrawsCalls(const py::object& cls, const char* port, std::initializer_list<const char*> redrawn,
                  const char* redraw, ReplacesWhen when = nullptr);
// Whether the body running now on the GUI thread is a waiting call of
// `control` whose picture a later call of the control draws anew: it keeps
// its data and leaves the picture as it is. Meanwhile it may only rebind
// the control's attributes, all that is guarded: where it must draw after
// all (building the picture could refuse the call), it calls drawInFull
// first, and the call is made again in full, its picture built.
bool drawingSuperseded(const py::handle& control);
[[noreturn]] void drawInFull();

// Makes the method `name` of class `cls` an input port with the hand-off.
void makeInputPort(const py::object& cls, const char* name, Pending mode, PortCheck check = nullptr);

// The input ports of a class, listed right after it is made, on either
// toolkit: `inputPorts(cls, {{"setValueSingle", Pending::Newest, &checkRealV}})`.
// A port whose calls each change what is there (a start/stop toggle, an
// overlaid curve) loses none of them (Pending::Every).
struct InputPort {
    const char* method;
    Pending mode;
    PortCheck check = nullptr;
};
void inputPorts(const py::object& cls, std::initializer_list<InputPort> ports);

}  // namespace zuvo
