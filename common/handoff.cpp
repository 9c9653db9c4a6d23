#include "handoff.hpp"

#include "arguments.hpp"
#include "display_guard.hpp"

#include <pythread.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <vector>
#include <string>

namespace zuvo {

namespace {

struct Attached {
    py::object watch;  // weak reference to the control
    std::shared_ptr<GuiQueue> queue;
    py::object host;
};

// Never destroyed: entries hold Python objects, and the process may end
// with controls alive.
std::unordered_map<PyObject*, Attached>& attached() {
    static auto* map = new std::unordered_map<PyObject*, Attached>();
    return *map;
}

py::object hostOf(const py::handle& control) {
    auto& map = attached();
    auto found = map.find(control.ptr());
    return found == map.end() ? py::none() : found->second.host;
}

}  // namespace

GuiQueue::GuiQueue() : guiThread_(PyThread_get_thread_ident()) {}

namespace {
// Where the drain running on this thread began its current slice.
thread_local const GuiQueue::Clock::time_point* sliceBegan = nullptr;
}  // namespace

GuiQueue::Clock::duration GuiQueue::held() { return sliceBegan ? Clock::now() - *sliceBegan : Clock::duration{}; }

bool GuiQueue::onGuiThread() const { return PyThread_get_thread_ident() == guiThread_; }

// Every change of the queue happens with the interpreter lock held, which
// orders the pushes of workers and the drain of the GUI thread. A released
// payload may run a finalizer that calls a port again, so calls and
// payloads that leave the queue are released only once the queue is
// consistent.
std::list<GuiQueue::Call> GuiQueue::takePending(const Key& key) {
    std::list<Call> taken;
    auto found = newest_.find(key);
    if (found != newest_.end()) {
        taken.splice(taken.end(), calls_, found->second);
        newest_.erase(found);
    }
    return taken;
}

void GuiQueue::markBusy() {
    if (idle_) {
        idle_ = false;
        busySince_ = Clock::now();
    }
}

void GuiQueue::append(const py::handle& function, Args&& bound, bool newest) {
    markBusy();
    const std::uint64_t seq = nextSeq_++;
    PyObject* control = bound[0].ptr();
    calls_.push_back({py::reinterpret_borrow<py::object>(function), std::move(bound), newest, seq});
    if (newest) newest_[Key{function.ptr(), control}] = std::prev(calls_.end());
    lastOf_[control] = seq;
}

void GuiQueue::wakeOnce() {
    // One wake-up stands for every call until the drain that it brings has
    // ended: pushes meanwhile post nothing, so a fast feed cannot flood the
    // toolkit's own event queue.
    if (woken_) return;
    woken_ = true;
    if (wake) wake();
}

namespace {
// Which queued calls of its control a call of `function` with the arguments
// `bound` replaces (replacesCalls); empty where it replaces none. Asked
// before the queue is looked at: a port's judgement of its arguments may
// run Python code, and other threads change the queue meanwhile.
using ReplacedTest = std::function<bool(const GuiQueue::Call&)>;
ReplacedTest replacedByCallOf(const py::handle& function, const Args& bound);
}  // namespace

void GuiQueue::push(const py::handle& function, Args&& bound, Pending mode) {
    std::list<Call> superseded;
    Args replaced;
    if (mode == Pending::Newest) {
        const Key key{function.ptr(), bound[0].ptr()};
        ReplacedTest replaces;
        bool judged = false;
        for (auto found = newest_.find(key); found != newest_.end(); found = newest_.find(key)) {
            Call& waiting = *found->second;
            auto last = lastOf_.find(key.second);
            if (last != lastOf_.end() && last->second == waiting.seq) {
                // Nothing of this control waits behind it: the newer payload
                // takes its place in the queue.
                replaced.swap(waiting.bound);
                waiting.bound = std::move(bound);
                wakeOnce();
                return;
            }
            // Calls of the control wait behind it. Where the newer payload
            // replaces every one of them (a clear after the curves added
            // since), they go with the pending payload and it takes that
            // one's place: the control keeps its turn, and a feed that keeps
            // adding never keeps its replace from the screen. The judgement
            // may run Python code, which lets other threads change the
            // queue: it is looked at again after it.
            if (!judged) {
                replaces = replacedByCallOf(function, bound);
                judged = true;
                continue;
            }
            const auto mine = [&](const Call& c) { return c.bound[0].ptr() == key.second; };
            if (replaces &&
                std::all_of(found->second, calls_.end(), [&](const Call& c) { return !mine(c) || replaces(c); })) {
                for (auto it = std::next(found->second); it != calls_.end();) {
                    const auto next = std::next(it);
                    if (mine(*it)) {
                        auto entry = newest_.find(Key{it->function.ptr(), key.second});
                        if (it->newest && entry != newest_.end() && entry->second == it) newest_.erase(entry);
                        superseded.splice(superseded.end(), calls_, it);
                    }
                    it = next;
                }
                replaced.swap(waiting.bound);
                waiting.bound = std::move(bound);
                lastOf_[key.second] = waiting.seq;
                wakeOnce();
                return;
            }
            superseded = takePending(key);
            break;
        }
    }
    append(function, std::move(bound), mode == Pending::Newest);
    wakeOnce();
}

void GuiQueue::putBack(std::list<Call>& call) {
    if (call.empty() || closed_) return;
    Call& c = call.front();
    const Key key{c.function.ptr(), c.bound[0].ptr()};
    // A newer payload of that port came meanwhile: it stands for this one.
    if (c.newest && newest_.count(key)) return;
    const std::uint64_t seq = c.seq;
    auto at = std::find_if(calls_.begin(), calls_.end(), [seq](const Call& x) { return x.seq > seq; });
    calls_.splice(at, call, call.begin());
    if (c.newest) newest_[key] = std::prev(at);
    auto last = lastOf_.find(key.second);
    if (last == lastOf_.end() || last->second < seq) lastOf_[key.second] = seq;
    markBusy();
}

namespace {
KeptInterrupt keptInterrupt = nullptr;
}  // namespace

bool GuiQueue::run(std::list<Call>& call, bool raiseInterrupt) {
    Call& c = call.front();
    PyObject* outer = running_;
    running_ = c.bound[0].ptr();
    try {
        callBound(c.function, c.bound);
        running_ = outer;
        return false;
    } catch (py::error_already_set& e) {
        running_ = outer;
        // An error that stands for an interrupt the toolkit kept is dealt
        // with as that interrupt, as if the call had raised it.
        py::object kept = keptInterrupt ? keptInterrupt(e.value()) : py::object();
        const bool interrupt = kept || interrupts(e);
        if (interrupt) {
            putBack(call);
            wakeOnce();
        }
        if (kept && (!report || raiseInterrupt)) {
            PyErr_SetRaisedException(kept.release().ptr());
            throw py::error_already_set();
        }
        if (!report || (interrupt && raiseInterrupt)) throw;
        // A payload the control refuses ends that call only, as a failed
        // event handler does; the next payload is shown.
        try {
            if (kept)
                report(py::type::of(kept), kept, kept.attr("__traceback__"));
            else
                report(e.type(), e.value(), e.trace() ? e.trace() : py::none());
        } catch (py::error_already_set& failed) {
            failed.discard_as_unraisable("reporting a failed delivery");
        }
        return interrupt;
    }
}

namespace {

// The pictures held back on the GUI thread (see drawingHeld). Never
// destroyed: it holds Python objects.
struct HeldPictures {
    unsigned long thread = 0;
    int depth = 0;                     // runs of waiting calls under way on `thread`
    std::vector<py::object> canvases;  // asked to draw meanwhile, not drawn since
};

HeldPictures& heldPictures() {
    static auto* held = new HeldPictures();
    return *held;
}

struct HoldPictures {
    HoldPictures() {
        HeldPictures& h = heldPictures();
        if (h.depth++ == 0) h.thread = PyThread_get_thread_ident();
    }
    ~HoldPictures() { --heldPictures().depth; }
    HoldPictures(const HoldPictures&) = delete;
    HoldPictures& operator=(const HoldPictures&) = delete;
};

// An interrupt ended the run: what it held is drawn when the toolkit next
// has the time, not in the middle of the interrupt.
void drawHeldWhenIdle() noexcept {
    std::vector<py::object> canvases;
    canvases.swap(heldPictures().canvases);
    for (const py::object& canvas : canvases) {
        try {
            canvas.attr("draw_idle"_k)();
        } catch (py::error_already_set& e) {
            e.discard_as_unraisable("asking a held picture to be drawn");
        }
    }
}

}  // namespace

namespace {

// The adds' bodies (Pending::Adds) under way on this thread.
thread_local int addsRunning = 0;

struct AddRuns {
    AddRuns() { ++addsRunning; }
    ~AddRuns() { --addsRunning; }
    AddRuns(const AddRuns&) = delete;
    AddRuns& operator=(const AddRuns&) = delete;
};

// The canvases whose pictures wait for the end of the drain's slice on the
// GUI thread (deferDrawing). Never destroyed: it holds Python objects.
std::vector<py::object>& deferredCanvases() {
    static auto* canvases = new std::vector<py::object>();
    return *canvases;
}

// How long the last picture of a slice's adds took to draw, on this thread.
thread_local GuiQueue::Clock::duration deferredTook{};

// A slice goes on for as long as its adds' last picture took, at the most.
constexpr GuiQueue::Clock::duration kLongestSlice = std::chrono::seconds(1);

void forget(std::vector<py::object>& cs, const py::handle& canvas) {
    auto found = std::find_if(cs.begin(), cs.end(), [&](const py::object& c) { return c.is(canvas); });
    if (found != cs.end()) cs.erase(found);
}

}  // namespace

bool addRuns() { return addsRunning > 0; }

namespace {
// The guards of the adds whose bodies run on this thread, innermost last.
thread_local std::vector<DisplayState*> addGuards;
}  // namespace

void changingArtist(const py::handle& artist) {
    if (!addGuards.empty()) addGuards.back()->alsoTake(artist);
}

bool deferDrawing(const py::handle& canvas) {
    if (addsRunning == 0 || !sliceBegan) return false;
    drawChanged(canvas.attr("figure"_k));
    auto& cs = deferredCanvases();
    if (std::none_of(cs.begin(), cs.end(), [&](const py::object& c) { return c.is(canvas); }))
        cs.push_back(py::reinterpret_borrow<py::object>(canvas));
    return true;
}

void deferredPictureTook(GuiQueue::Clock::duration took) { deferredTook = took; }

bool drawingHeld(const py::handle& canvas) {
    HeldPictures& h = heldPictures();
    auto& cs = h.canvases;
    if (h.depth > 0 && h.thread == PyThread_get_thread_ident()) {
        if (std::none_of(cs.begin(), cs.end(), [&](const py::object& c) { return c.is(canvas); }))
            cs.push_back(py::reinterpret_borrow<py::object>(canvas));
        return true;
    }
    if (deferDrawing(canvas)) return true;
    // Drawn now, with whatever was held or deferred for it.
    forget(cs, canvas);
    forget(deferredCanvases(), canvas);
    return false;
}

namespace {
// An interrupt ended the slice: its pictures are drawn when the toolkit
// next has the time.
void drawDeferredWhenIdle() noexcept {
    std::vector<py::object> canvases;
    canvases.swap(deferredCanvases());
    for (const py::object& canvas : canvases) {
        try {
            canvas.attr("draw_idle"_k)();
        } catch (py::error_already_set& e) {
            e.discard_as_unraisable("asking a deferred picture to be drawn");
        }
    }
}
}  // namespace

GuiQueue::Clock::duration GuiQueue::drawDeferred() {
    auto& cs = deferredCanvases();
    if (cs.empty()) return {};
    const Clock::time_point began = Clock::now();
    while (!cs.empty()) {
        py::object canvas = std::move(cs.front());
        cs.erase(cs.begin());
        if (closed_) continue;
        try {
            canvas.attr("draw"_k)();
        } catch (py::error_already_set& e) {
            if (interrupts(e) || !report) {
                cs.insert(cs.begin(), std::move(canvas));
                drawDeferredWhenIdle();
                throw;
            }
            try {
                report(e.type(), e.value(), e.trace() ? e.trace() : py::none());
            } catch (py::error_already_set& failed) {
                failed.discard_as_unraisable("reporting a failed drawing");
            }
        }
    }
    const Clock::duration took = Clock::now() - began;
    deferredTook = took;
    return took;
}

void drawHeldPictures(const std::function<void(py::error_already_set&)>& report) {
    HeldPictures& h = heldPictures();
    // An outer run of waiting calls draws them when its own call ends.
    if (h.depth > 0) return;
    while (!h.canvases.empty()) {
        py::object canvas = std::move(h.canvases.front());
        h.canvases.erase(h.canvases.begin());
        try {
            canvas.attr("draw"_k)();
        } catch (py::error_already_set& e) {
            report(e);
        }
    }
}

namespace {

// The controls whose port bodies run on this thread: a port that a body
// calls on its own control (a setter that hands on to another) runs under
// the guard of the outer call, which stands for both.
thread_local std::vector<PyObject*> guarded;

// The controls whose waiting calls run now, on this thread, without their
// pictures (drawingSuperseded); innermost last.
thread_local std::vector<PyObject*> superseding;

struct Superseded {
    explicit Superseded(PyObject* control) {
        superseding.push_back(control);
        guarded.push_back(control);
    }
    ~Superseded() {
        superseding.pop_back();
        guarded.pop_back();
    }
    Superseded(const Superseded&) = delete;
    Superseded& operator=(const Superseded&) = delete;
};

bool among(const std::vector<PyObject*>& ports, const GuiQueue::Call& call) {
    return std::find(ports.begin(), ports.end(), call.function.ptr()) != ports.end();
}

bool replacedBy(const GuiQueue::Superseding& by, const GuiQueue::Call& call) {
    return among(by.replaces, call) && (!by.each || by.each(call.bound, *by.bound));
}

}  // namespace

bool drawingSuperseded(const py::handle& control) {
    return !superseding.empty() && superseding.back() == control.ptr();
}

void drawInFull() { refuse(PyExc_RuntimeError, "the picture of a waiting call is to be drawn after all"); }

bool GuiQueue::runQuietly(std::list<Call>& call) {
    Call& c = call.front();
    PyObject* self = c.bound[0].ptr();
    py::dict attrs = py::getattr(c.bound[0], "__dict__"_k);
    py::dict before = py::reinterpret_steal<py::dict>(PyDict_Copy(attrs.ptr()));
    if (!before) throw py::error_already_set();
    PyObject* outer = running_;
    running_ = self;
    try {
        Superseded quiet(self);
        callBound(c.function, c.bound);
        running_ = outer;
        return true;
    } catch (py::error_already_set& e) {
        running_ = outer;
        // The body rebinds attributes only (see redrawsCalls): as they were,
        // the call is as if not made.
        attrs.clear();
        if (PyDict_Update(attrs.ptr(), before.ptr()) < 0) throw py::error_already_set();
        py::object kept = keptInterrupt ? keptInterrupt(e.value()) : py::object();
        if (!kept && !interrupts(e)) return false;
        putBack(call);
        wakeOnce();
        if (kept) {
            PyErr_SetRaisedException(kept.release().ptr());
            throw py::error_already_set();
        }
        throw;
    }
}

GuiQueue::Call GuiQueue::redrawCall(const py::handle& control, const py::object& redraw) {
    Args bound;
    bound.push_back(py::reinterpret_borrow<py::object>(control));
    return {redraw, std::move(bound), false, nextSeq_++};
}

bool GuiQueue::runWaitingOf(const py::handle& control, const Superseding& by, std::list<Call>& replaced,
                            bool& superseded) {
    PyObject* self = control.ptr();
    if (closed_ || running_ == self || !lastOf_.count(self)) return false;
    std::list<Call> mine;
    for (auto it = calls_.begin(); it != calls_.end();) {
        auto next = std::next(it);
        if (it->bound[0].ptr() == self) {
            if (it->newest) newest_.erase(Key{it->function.ptr(), self});
            mine.splice(mine.end(), calls_, it);
        }
        it = next;
    }
    lastOf_.erase(self);
    while (!mine.empty() && replacedBy(by, mine.back())) replaced.splice(replaced.begin(), mine, std::prev(mine.end()));
    // How many run in full, from the front: the rest, up to those set
    // aside, leave their pictures to this call.
    std::size_t full = mine.size();
    if (!by.redraws.empty() && !by.redraw.is_none())
        for (auto it = mine.rbegin(); it != mine.rend() && (among(by.redraws, *it) || replacedBy(by, *it)); ++it)
            --full;
    HoldPictures hold;
    bool ran = false;
    for (std::size_t at = 0; !mine.empty(); ++at) {
        std::list<Call> call;
        call.splice(call.end(), mine, mine.begin());
        if (alive && !alive(call.front().bound[0], hostOf(call.front().bound[0]))) continue;
        ran = true;
        try {
            // A quiet call that raised runs again in full, as any call, and
            // is refused or drawn under the guard of what the display shows.
            if (at >= full && runQuietly(call))
                superseded = true;
            else
                run(call, true);
        } catch (...) {
            // The script's own call is interrupted with them: what had not
            // run goes back to its place, and the picture of those that ran
            // without one is drawn once the script goes on.
            while (!mine.empty()) {
                std::list<Call> back;
                back.splice(back.end(), mine, mine.begin());
                putBack(back);
            }
            while (!replaced.empty()) {
                std::list<Call> back;
                back.splice(back.end(), replaced, replaced.begin());
                putBack(back);
            }
            if (superseded) {
                std::list<Call> back;
                back.push_back(redrawCall(control, by.redraw));
                putBack(back);
            }
            drawHeldWhenIdle();
            throw;
        }
    }
    return ran;
}

void GuiQueue::runSetAside(std::list<Call>& calls, bool interrupted) {
    HoldPictures hold;
    while (!calls.empty()) {
        std::list<Call> call;
        call.splice(call.end(), calls, calls.begin());
        if (interrupted) {
            putBack(call);
            continue;
        }
        if (alive && !alive(call.front().bound[0], hostOf(call.front().bound[0]))) continue;
        // One that an interrupt ends was put back; the rest follow it.
        interrupted = run(call, false);
    }
    if (interrupted) wakeOnce();
}

void GuiQueue::drain() {
    // A port that lets the GUI process its events (a draw that updates)
    // may bring the drain back in; the drain that runs goes on.
    if (draining_) return;
    draining_ = true;
    Clock::time_point slice = Clock::now();
    struct Mark {
        const Clock::time_point* outer = sliceBegan;
        explicit Mark(const Clock::time_point* mine) { sliceBegan = mine; }
        ~Mark() { sliceBegan = outer; }
    } mark(&slice);
    Clock::duration spent{};
    // What the slices ran beyond the budget, as long as their adds'
    // pictures take to draw: no hold of the loop, which then draws them.
    Clock::duration allowed{};
    // Each picture of adds lends its time to the slice after it alone, so a
    // feed that stops gives the loop its short slices back.
    auto budget = [] {
        const Clock::duration b = std::clamp(deferredTook, kBudget, kLongestSlice);
        deferredTook = {};
        return b;
    };
    Clock::duration sliceBudget = budget();
    auto endSlice = [&] {
        const Clock::duration took = Clock::now() - slice;
        spent += took;
        allowed += std::clamp(took - kBudget, Clock::duration{}, sliceBudget - kBudget);
        drawDeferred();
    };
    // Calls queued from now on wait for the next drain, so a feed faster
    // than the GUI cannot keep it here.
    const std::uint64_t end = nextSeq_;
    bool ran = false;
    while (!calls_.empty() && !closed_ && calls_.front().seq < end) {
        if (ran && interrupted && interrupted()) break;
        if (ran && Clock::now() - slice >= sliceBudget) {
            if (!yieldTurn || (stopsWhenFed && nextSeq_ > end)) break;
            try {
                endSlice();
            } catch (...) {
                draining_ = false;
                throw;
            }
            yieldTurn();
            slice = Clock::now();
            sliceBudget = budget();
            continue;
        }
        std::list<Call> call;
        call.splice(call.end(), calls_, calls_.begin());
        Call& c = call.front();
        PyObject* control = c.bound[0].ptr();
        if (c.newest) {
            auto found = newest_.find(Key{c.function.ptr(), control});
            if (found != newest_.end() && found->second == call.begin()) newest_.erase(found);
        }
        auto last = lastOf_.find(control);
        if (last != lastOf_.end() && last->second == c.seq) lastOf_.erase(last);
        if (alive && !alive(c.bound[0], hostOf(c.bound[0]))) continue;
        ran = true;
        try {
            // An interrupted call waits at the head of the queue; the drain
            // ends with the loop it ends.
            if (run(call, false)) break;
        } catch (...) {
            draining_ = false;
            drawDeferredWhenIdle();
            throw;
        }
    }
    try {
        endSlice();
    } catch (...) {
        draining_ = false;
        throw;
    }
    draining_ = false;
    fed_ = nextSeq_ > end;
    const Clock::time_point now = Clock::now();
    if (calls_.empty() || closed_) {
        woken_ = false;
        idle_ = true;
        lastOf_.clear();
    } else {
        // The wake-up stays taken: what came meanwhile runs after the rest.
        woken_ = true;
        const double tookMs = std::chrono::duration<double, std::milli>(spent - allowed).count();
        double rest = 0;
        if (tookMs > kSlowMs || (tookMs > kRestAfterMs && now - busySince_ > kSustained))
            rest = std::clamp(kRest * (tookMs - kRestOffsetMs), kShortestRestMs, kLongestRestMs);
        if (rest >= 1 && wakeLater)
            wakeLater(static_cast<int>(rest));
        else if (wake)
            wake();
    }
    if (settle && !closed_) settle();
}

void GuiQueue::close() {
    closed_ = true;
    std::list<Call> dropped;
    dropped.swap(calls_);
    newest_.clear();
    lastOf_.clear();
}

namespace {

PortHooks& portHooks() {
    static PortHooks hooks;
    return hooks;
}

// The ports that replace what earlier calls of others showed (replacesCalls),
// by function. Never destroyed: entries hold Python objects.
struct Replacing {
    std::vector<py::object> functions;
    std::vector<PyObject*> replaces;
    std::vector<PyObject*> redraws;  // see redrawsCalls
    py::object redraw = py::none();
    ReplacesWhen when = nullptr;
    ReplacesEach each = nullptr;
};
std::unordered_map<PyObject*, Replacing>& replacing() {
    static auto* map = new std::unordered_map<PyObject*, Replacing>();
    return *map;
}

ReplacedTest replacedByCallOf(const py::handle& function, const Args& bound) {
    auto r = replacing().find(function.ptr());
    if (r == replacing().end() || (r->second.when && !r->second.when(bound))) return {};
    const Replacing& by = r->second;
    return [&by, &bound](const GuiQueue::Call& call) {
        return among(by.replaces, call) && (!by.each || by.each(call.bound, bound));
    };
}

// A port's call on the GUI thread, while its body runs: what the control
// showed, given back if the body refuses the payload, whichever step
// refuses it; kept on by a display that draws the payload later.
class PortPass : public Gate::Pass {
public:
    // The call's arguments are kept only for a toolkit that keeps the call.
    // `queue`: the control's; `held`: waiting calls of the control ran
    // first, their pictures held until this call has ended; `setAside`:
    // those this call replaces, run only if it is refused, after `redraw`
    // where that is no None (waiting calls ran without their pictures).
    PortPass(const py::handle& function, const Args& bound, std::shared_ptr<GuiQueue> queue, bool held,
             std::list<GuiQueue::Call>&& setAside, const py::object& redraw, bool adds)
        : function_(function),
          bound_(portHooks().after ? bound : Args{}),
          shown_(bound[0], adds ? DisplayState::Taken::Added : DisplayState::Taken::All),
          queue_(std::move(queue)),
          held_(held),
          setAside_(std::move(setAside)) {
        if (!redraw.is_none()) setAside_.push_front(queue_->redrawCall(bound[0], redraw));
        guarded.push_back(bound[0].ptr());
        if (adds) {
            add_.emplace();
            addGuards.push_back(&shown_);
        }
    }
    ~PortPass() override {
        endAdd();
        if (!released_) guarded.pop_back();
    }
    void taken() noexcept override {
        endAdd();
        // What the hook runs (a drawing of the payload, calls given again to
        // find the one that fails) is no longer this call's body.
        guarded.pop_back();
        released_ = true;
        if (portHooks().after) {
            try {
                portHooks().after(function_, bound_, std::move(shown_));
            } catch (py::error_already_set& e) {
                e.discard_as_unraisable("keeping what a display showed");
            } catch (...) {
            }
        }
        drawHeld();
    }
    void refused(py::error_already_set* raised) noexcept override {
        endAdd();
        shown_.restore();
        bool interrupt = false;
        if (raised) {
            try {
                interrupt = interrupts(*raised);
                namePort(raised->value(), py::str(function_.attr("__qualname__")));
            } catch (py::error_already_set& e) {
                e.discard_as_unraisable("naming a port in its error");
            } catch (...) {
            }
        }
        // Refused, the call replaces nothing: what it would have replaced
        // is shown, as if the calls had run in the order they were made.
        // Each runs under a guard of its own, not under this call's.
        if (!setAside_.empty()) {
            held_ = held_ || !interrupt;
            guarded.pop_back();
            released_ = true;
            try {
                queue_->runSetAside(setAside_, interrupt);
            } catch (py::error_already_set& e) {
                e.discard_as_unraisable("running the calls a refused call replaced");
            } catch (...) {
            }
        }
        drawHeld();
    }

private:
    py::handle function_;  // held by the call
    Args bound_;           // the body takes its arguments from the call's
    DisplayState shown_;
    bool released_ = false;  // off the guarded controls
    std::shared_ptr<GuiQueue> queue_;
    bool held_;
    std::list<GuiQueue::Call> setAside_;
    std::optional<AddRuns> add_;  // while an add's body runs

    void endAdd() noexcept {
        if (!add_) return;
        add_.reset();
        addGuards.pop_back();
    }

    // The last picture of the calls that ran first, where this call did not
    // draw it; a drawing that fails is theirs, reported as a drain reports.
    void drawHeld() noexcept {
        if (!held_) return;
        try {
            drawHeldPictures([this](py::error_already_set& e) {
                if (!queue_->report) return e.discard_as_unraisable("drawing a held picture");
                queue_->report(e.type(), e.value(), e.trace() ? e.trace() : py::none());
            });
        } catch (py::error_already_set& e) {
            e.discard_as_unraisable("drawing a held picture");
        } catch (...) {
        }
    }
};

class PortGate : public Gate {
public:
    PortGate(Pending mode, PortCheck check) : mode_(mode), check_(check) {}

    bool divert(const py::handle& function, Args& bound, std::unique_ptr<Pass>& pass) override {
        if (bound.empty()) return false;
        std::shared_ptr<GuiQueue> queue = guiOf(bound[0]);
        if (!queue) return false;
        if (queue->onGuiThread()) {
            if (std::find(guarded.begin(), guarded.end(), bound[0].ptr()) != guarded.end()) return false;
            // What waits for this control was called before: it runs first,
            // but for what this call replaces.
            static const std::vector<PyObject*> none;
            static const py::object* noRedraw = new py::object(py::none());
            auto r = replacing().find(function.ptr());
            const bool replaces = r != replacing().end() && (!r->second.when || r->second.when(bound));
            const GuiQueue::Superseding by{replaces ? r->second.replaces : none, replaces ? r->second.redraws : none,
                                           replaces ? r->second.redraw : *noRedraw, replaces ? r->second.each : nullptr,
                                           &bound};
            std::list<GuiQueue::Call> setAside;
            bool superseded = false;
            const bool ran = queue->runWaitingOf(bound[0], by, setAside, superseded);
            try {
                pass = std::make_unique<PortPass>(function, bound, queue, ran, std::move(setAside),
                                                  superseded ? by.redraw : *noRedraw, mode_ == Pending::Adds);
            } catch (...) {
                if (superseded) setAside.push_front(queue->redrawCall(bound[0], by.redraw));
                queue->runSetAside(setAside, true);  // back to their places
                throw;
            }
            return false;
        }
        // A window that is gone takes no more payloads, quietly: the
        // blocks feeding it may run until the script ends.
        if (queue->closed()) return true;
        if (check_) check_(bound);
        queue->push(function, std::move(bound), mode_);
        return true;
    }

    const char* name() const override { return mode_ == Pending::Newest ? "newest" : "every"; }

private:
    Pending mode_;
    PortCheck check_;
};

}  // namespace

void attachToGui(const py::object& control, std::shared_ptr<GuiQueue> queue, py::object host) {
    PyObject* key = control.ptr();
    auto& map = attached();
    if (map.count(key)) {
        map[key].queue = std::move(queue);
        map[key].host = std::move(host);
        return;
    }
    py::cpp_function ended([key](py::handle) { attached().erase(key); });
    PyObject* watch = PyWeakref_NewRef(key, ended.ptr());
    // A control that cannot be watched stays synchronous on every thread.
    if (!watch) {
        PyErr_Clear();
        return;
    }
    map.emplace(key, Attached{py::reinterpret_steal<py::object>(watch), std::move(queue), std::move(host)});
}

std::shared_ptr<GuiQueue> guiOf(const py::handle& control) {
    auto& map = attached();
    if (map.empty()) return nullptr;
    auto found = map.find(control.ptr());
    return found == map.end() ? nullptr : found->second.queue;
}

bool onMainThread() {
    py::object threading = py::module_::import("threading");
    return threading.attr("current_thread"_k)().is(threading.attr("main_thread"_k)());
}

namespace {

// The wake-up socket's two ends, made once and kept open to the process's
// end (the interpreter may write to it until then).
py::object*& signalPair() {
    static py::object* pair = nullptr;
    return pair;
}

// The pair's writing end while the interpreter writes to it, or -1.
int& wakeFd() {
    static int fd = -1;
    return fd;
}

// What the wake-up socket holds: whether a SIGINT is among it. `peek`
// leaves it there.
bool holdsCtrlC(const py::object& reading, bool peek) {
    bool ctrlC = false;
    py::object flags = peek ? py::module_::import("socket").attr("MSG_PEEK"_k) : py::object(py::int_(0));
    try {
        while (true) {
            const std::string got = py::bytes(reading.attr("recv"_k)(4096, flags));
            ctrlC = ctrlC || got.find(static_cast<char>(SIGINT)) != std::string::npos;
            if (got.empty() || peek) break;
        }
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_BlockingIOError)) throw;
    }
    return ctrlC;
}

}  // namespace

py::object signalSocket() {
    py::object*& pair = signalPair();
    if (!pair) {
        pair = new py::object(py::module_::import("socket").attr("socketpair"_k)());
        for (py::handle end : *pair) end.attr("setblocking"_k)(false);
    }
    py::object setWakeupFd = py::module_::import("signal").attr("set_wakeup_fd"_k);
    py::object fd = (*pair)[py::int_(1)].attr("fileno"_k)();
    py::object before = setWakeupFd(fd, py::arg("warn_on_full_buffer") = false);
    if (before.equal(py::int_(-1)) || before.equal(fd)) {
        wakeFd() = fd.cast<int>();
        return (*pair)[py::int_(0)];
    }
    setWakeupFd(before);
    wakeFd() = -1;
    return py::none();
}

int signalWakeFd() { return wakeFd(); }

bool takeCtrlC(const py::object& reading) { return !reading.is_none() && holdsCtrlC(reading, false); }

bool pythonTakesCtrlC() {
    py::object signal = py::module_::import("signal");
    return signal.attr("getsignal"_k)(static_cast<int>(SIGINT)).is(signal.attr("default_int_handler"_k));
}

BeforeReport beforeReport() {
    BeforeReport r;
    if (!onMainThread()) return r;
    if (PyErr_CheckSignals() < 0) {
        r.raised = py::reinterpret_steal<py::object>(PyErr_GetRaisedException());
        return r;
    }
    if (signalPair() && pythonTakesCtrlC()) r.turned = holdsCtrlC((*signalPair())[py::int_(0)], true);
    return r;
}

void chainSysHook(const char* name, py::object*& ours, const std::function<py::object(py::object)>& make) {
    py::object sys = py::module_::import("sys");
    py::object previous = sys.attr(name);
    if (ours && previous.is(*ours)) return;
    py::object hook = make(previous);
    delete ours;
    ours = new py::object(hook);
    sys.attr(name) = hook;
}

void chainUnraisableInterrupts(const std::function<bool()>& looping,
                               const std::function<void(const py::object& value)>& end) {
    static py::object* ours = nullptr;
    chainSysHook("unraisablehook", ours, [&](py::object previous) {
        return makeCallable(
            "unraisablehook", {"unraisable"}, [previous, looping, end](Arg<"unraisable"> unraisable) -> py::object {
                py::object value = unraisable.attr("exc_value"_k);
                if (!PyExceptionInstance_Check(value.ptr()) ||
                    PyErr_GivenExceptionMatches(value.ptr(), PyExc_Exception) || !onMainThread() || !looping())
                    return previous(unraisable);
                end(value);
                return py::none();
            });
    });
}

void checkRealV(const Args& bound) {
    if (bound.size() > 1) requireNumber(bound[1], "v");
}

void checkFiniteV(const Args& bound) {
    if (bound.size() > 1) finiteNumber(bound[1], "v");
}

void checkIntegerV(const Args& bound) {
    if (bound.size() > 1) integer(bound[1], "v");
}

void requireInteger(const py::handle& v, const char* name) { integer(v, name); }

void setPortHooks(PortHooks hooks) { portHooks() = std::move(hooks); }

void namePort(const py::handle& error, const std::string& port) {
    if (!PyErr_GivenExceptionMatches(error.ptr(), PyExc_Exception)) return;
    const std::string said = py::str(error).cast<std::string>();
    if (said.find(port) != std::string::npos) return;
    py::object notes = py::getattr(error, "__notes__", py::none());
    const std::string note = port + ": the payload was not shown; the display keeps what it showed";
    if (!notes.is_none())
        for (py::handle n : notes)
            if (py::str(n).cast<std::string>().find(port) != std::string::npos) return;
    error.attr("add_note")(note);
}

bool ctrlCWaits() { return signalPair() && onMainThread() && holdsCtrlC((*signalPair())[py::int_(0)], true); }

bool standsForCtrlC() { return pythonTakesCtrlC() && ctrlCWaits(); }

bool interrupts(const py::error_already_set& e) { return !e.matches(PyExc_Exception) || standsForCtrlC(); }

void setKeptInterrupt(KeptInterrupt take) { keptInterrupt = take; }

namespace {

// The entry of `port`, made where it has none: a port may both replace
// some calls and draw others anew.
Replacing& replacingOf(const py::object& cls, const char* port, ReplacesWhen when) {
    py::object function = cls.attr(port);
    Replacing& r = replacing()[function.ptr()];
    if (r.functions.empty()) r.functions.push_back(std::move(function));
    r.when = when;
    return r;
}

void addPorts(Replacing& r, std::vector<PyObject*>& to, const py::object& cls,
              std::initializer_list<const char*> names) {
    for (const char* name : names) {
        py::object function = py::getattr(cls, name, py::none());
        if (function.is_none()) continue;
        to.push_back(function.ptr());
        r.functions.push_back(std::move(function));
    }
}

}  // namespace

void replacesCalls(const py::object& cls, const char* port, std::initializer_list<const char*> replaced,
                   ReplacesWhen when, ReplacesEach each) {
    Replacing& r = replacingOf(cls, port, when);
    r.each = each;
    addPorts(r, r.replaces, cls, replaced);
}

void redrawsCalls(const py::object& cls, const char* port, std::initializer_list<const char*> redrawn,
                  const char* redraw, ReplacesWhen when) {
    Replacing& r = replacingOf(cls, port, when);
    r.redraw = cls.attr(redraw);
    addPorts(r, r.redraws, cls, redrawn);
}

namespace {
// The ports that only add to what is shown. Never destroyed: it holds
// Python objects.
std::vector<py::object>& addingPorts() {
    static auto* ports = new std::vector<py::object>();
    return *ports;
}
}  // namespace

void makeInputPort(const py::object& cls, const char* name, Pending mode, PortCheck check) {
    py::object function = cls.attr(key(name));
    setGate(function, std::make_shared<PortGate>(mode, check));
    if (mode == Pending::Adds) addingPorts().push_back(std::move(function));
}

bool addsOnly(const py::handle& function) {
    const auto& ports = addingPorts();
    return std::any_of(ports.begin(), ports.end(), [&](const py::object& f) { return f.is(function); });
}

void inputPorts(const py::object& cls, std::initializer_list<InputPort> ports) {
    for (const InputPort& p : ports) makeInputPort(cls, p.method, p.mode, p.check);
}

}  // namespace zuvo
