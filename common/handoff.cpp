#include "handoff.hpp"

#include <pythread.h>

#include <unordered_map>

namespace zuvo {

GuiQueue::GuiQueue() : guiThread_(PyThread_get_thread_ident()) {}

bool GuiQueue::onGuiThread() const { return PyThread_get_thread_ident() == guiThread_; }

// Every change of the queue happens with the interpreter lock held, which
// orders the pushes of workers and the drain of the GUI thread. A released
// payload may run a finalizer that calls a port again, so calls that leave
// the queue are released only once the queue is consistent.
std::list<GuiQueue::Call> GuiQueue::takePending(const Key& key) {
    std::list<Call> taken;
    auto found = newest_.find(key);
    if (found != newest_.end()) {
        taken.splice(taken.end(), calls_, found->second);
        newest_.erase(found);
    }
    return taken;
}

void GuiQueue::push(const py::handle& function, Args&& bound, Pending mode) {
    const Key key{function.ptr(), bound[0].ptr()};
    std::list<Call> superseded;
    if (mode == Pending::Newest) superseded = takePending(key);
    calls_.push_back({py::reinterpret_borrow<py::object>(function), std::move(bound), mode == Pending::Newest});
    if (mode == Pending::Newest) newest_[key] = std::prev(calls_.end());
    if (!woken_) {
        woken_ = true;
        if (wake) wake();
    }
}

void GuiQueue::forget(const py::handle& function, const py::handle& self) {
    if (!newest_.empty()) takePending(Key{function.ptr(), self.ptr()});
}

void GuiQueue::drain() {
    // A port that lets the GUI process its events (a draw that updates)
    // may bring the drain back in: the calls it would find are newer than
    // the rest of this batch, so they wait for the next drain.
    if (draining_) return;
    draining_ = true;
    woken_ = false;
    std::list<Call> batch;
    batch.swap(calls_);
    newest_.clear();
    struct Done {
        GuiQueue& q;
        ~Done() {
            q.draining_ = false;
            // Calls queued meanwhile get a wake-up of their own: a nested
            // drain may have taken theirs.
            if (!q.calls_.empty() && !q.closed_) {
                q.woken_ = true;
                if (q.wake) q.wake();
            }
        }
    } done{*this};
    while (!batch.empty() && !closed_) {
        std::list<Call> call;
        call.splice(call.end(), batch, batch.begin());
        // Drawing an older payload while a newer one waits would only make
        // the newer one wait longer.
        const Call& c = call.front();
        if (c.newest && newest_.count(Key{c.function.ptr(), c.bound[0].ptr()})) continue;
        if (alive && !alive(c.bound[0])) continue;
        try {
            callBound(call.front().function, call.front().bound);
        } catch (py::error_already_set& e) {
            // A payload the control refuses ends that call only, as a
            // failed event handler does; the next payload is shown.
            if (!report) throw;
            try {
                report(e.type(), e.value(), e.trace() ? e.trace() : py::none());
            } catch (py::error_already_set& failed) {
                failed.discard_as_unraisable("reporting a failed delivery");
            }
        }
    }
}

void GuiQueue::close() {
    closed_ = true;
    std::list<Call> dropped;
    dropped.swap(calls_);
    newest_.clear();
}

namespace {

struct Attached {
    py::object watch;  // weak reference to the control
    std::shared_ptr<GuiQueue> queue;
};

// Never destroyed: entries hold Python objects, and the process may end
// with controls alive.
std::unordered_map<PyObject*, Attached>& attached() {
    static auto* map = new std::unordered_map<PyObject*, Attached>();
    return *map;
}

class PortGate : public Gate {
public:
    explicit PortGate(Pending mode) : mode_(mode) {}

    bool divert(const py::handle& function, Args& bound) override {
        if (bound.empty()) return false;
        std::shared_ptr<GuiQueue> queue = guiOf(bound[0]);
        if (!queue) return false;
        if (queue->onGuiThread()) {
            if (mode_ == Pending::Newest) queue->forget(function, bound[0]);
            return false;
        }
        // A window that is gone takes no more payloads, quietly: the
        // blocks feeding it may run until the script ends.
        if (!queue->closed()) queue->push(function, std::move(bound), mode_);
        return true;
    }

private:
    Pending mode_;
};

}  // namespace

void attachToGui(const py::object& control, std::shared_ptr<GuiQueue> queue) {
    PyObject* key = control.ptr();
    auto& map = attached();
    if (map.count(key)) {
        map[key].queue = std::move(queue);
        return;
    }
    py::cpp_function ended([key](py::handle) { attached().erase(key); });
    PyObject* watch = PyWeakref_NewRef(key, ended.ptr());
    // A control that cannot be watched stays synchronous on every thread.
    if (!watch) {
        PyErr_Clear();
        return;
    }
    map.emplace(key, Attached{py::reinterpret_steal<py::object>(watch), std::move(queue)});
}

std::shared_ptr<GuiQueue> guiOf(const py::handle& control) {
    auto& map = attached();
    if (map.empty()) return nullptr;
    auto found = map.find(control.ptr());
    return found == map.end() ? nullptr : found->second.queue;
}

void makeInputPort(const py::object& cls, const char* name, Pending mode) {
    setGate(cls.attr(key(name)), std::make_shared<PortGate>(mode));
}

}  // namespace zuvo
