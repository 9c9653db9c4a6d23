// The start and stop commands of a device block, which may come from several
// threads at once (a timer's consumer and a button, say). A start builds its
// worker, stream or port through Python code, during which the interpreter
// lets other threads run: a second start in that time would build one of its
// own, which no later stop would reach.
//
// So each block has one lock for its commands and the number of the start in
// progress. A start claims the block under the lock, builds without it, and
// takes the block over only if its claim still stands; a stop withdraws the
// claim, and the start undoes what it built. Meanwhile a second start is no
// command, as a start while the block runs is none; a start that comes while
// a withdrawn start is still building makes that one stand again, instead of
// building a second device beside it. The lock is held for checks and
// assignments and for starting a new worker thread (which waits for the
// thread to begin, and for nothing that takes this lock); never while a
// device opens, while waiting for a running worker, nor across a Tk call,
// which from another thread waits for the GUI thread, whose own command
// could be waiting for the lock. It is waited for with the interpreter lock
// released.
//
// A block's device is let go of after the lock, too: a stop closes its port
// or stops its sound once it has marked the block stopped, and a withdrawn
// start undoes what it built. Each such release is announced under the lock
// (LettingGo), and a start waits for the releases under way before it opens
// anything: one block never holds two devices at once. Blocks whose worker
// thread opens the device have each new worker wait for the one before it
// instead (awaitPredecessor), so that no command waits for a worker.
//
// The state lives beside the block, not in its instance dictionary: the
// block's attributes are its documented ones.
#pragma once

#include "owned_mutex.hpp"
#include "shared.hpp"
#include "thread_end.hpp"
#include "waker.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace zuvo::devices {

struct CommandState {
    OwnedMutex lock;
    // The claim of the start in progress, 0 for none; read without the lock
    // by a start that waits for a release.
    std::atomic<std::uint64_t> pending = 0;
    std::uint64_t building = 0;  // the start building, withdrawn or not, until it takes over or gives up
    std::uint64_t issued = 0;
    // The releases under way (the thread of each), and what a waiting start
    // is woken by: their end, or a withdrawal of its claim. The gate is
    // never held across a Python call.
    std::mutex gate;
    std::condition_variable changed;
    std::vector<threadEnd::ThreadId> releasing;
    // The Tcl command of the block's timer tick, for blocks with one
    // (status_label.hpp).
    std::string tickCommand;

    void notify() {
        {
            std::lock_guard<std::mutex> g(gate);
        }
        changed.notify_all();
    }
};

namespace detail {

struct CommandEntry {
    std::shared_ptr<CommandState> state;
    py::object ref;  // the block's weak reference, whose callback drops the entry
};

// Touched only with the interpreter lock held; never destroyed, so that a
// block that outlives the module's teardown finds it still there.
inline std::unordered_map<PyObject*, CommandEntry>& commandTable() {
    static auto* table = new std::unordered_map<PyObject*, CommandEntry>();
    return *table;
}

}  // namespace detail

inline std::shared_ptr<CommandState> commandStateOf(const py::object& block) {
    auto& table = detail::commandTable();
    PyObject* key = block.ptr();
    if (auto it = table.find(key); it != table.end()) return it->second.state;
    py::cpp_function forget([key](py::handle) { detail::commandTable().erase(key); });
    PyObject* ref = PyWeakref_NewRef(key, forget.ptr());
    if (!ref) throw py::error_already_set();
    // Making the reference may have run other threads' Python code, and one
    // of them may have entered the block first: the first entry counts.
    auto [it, added] = table.emplace(
        key, detail::CommandEntry{std::make_shared<CommandState>(), py::reinterpret_steal<py::object>(ref)});
    return it->second.state;
}

// Holds a block's command lock for its lifetime.
class Commanding {
public:
    explicit Commanding(const py::object& block) : state_(commandStateOf(block)), lock_(state_->lock) {}

    bool starting() const { return state_->pending != 0; }

    // A start begins: its claim, or 0 when a start is building already (a
    // withdrawn one then stands again, and this start is no command).
    std::uint64_t claim() {
        if (state_->building != 0) {
            state_->pending = state_->building;
            return 0;
        }
        state_->building = ++state_->issued;
        state_->pending = state_->building;
        return state_->building;
    }

    // Whether the start of `claim` may take the block over (no stop came
    // since it began); it is no longer in progress afterwards. Also how a
    // start that failed gives its claim up. A start that may not undoes what
    // it built under a LettingGo made before the lock is let go.
    bool takeOver(std::uint64_t claim) {
        if (state_->building == claim) state_->building = 0;
        const bool stands = state_->pending == claim;
        if (stands) state_->pending = 0;
        return stands;
    }

    // A stop: the start in progress, if any, will not take the block over.
    // Whether there was one.
    bool withdraw() {
        const bool was = state_->pending.exchange(0) != 0;
        if (was) state_->notify();
        return was;
    }

    const std::shared_ptr<CommandState>& state() const { return state_; }

private:
    std::shared_ptr<CommandState> state_;
    Owning lock_;
};

// A release of the block's device after the command lock: announced while
// the lock is held, ended when this goes out of scope.
class LettingGo {
public:
    explicit LettingGo(const Commanding& held) : state_(held.state()), thread_(threadEnd::current()) {
        std::lock_guard<std::mutex> g(state_->gate);
        state_->releasing.push_back(thread_);
    }
    LettingGo(const LettingGo&) = delete;
    LettingGo& operator=(const LettingGo&) = delete;
    ~LettingGo() {
        {
            std::lock_guard<std::mutex> g(state_->gate);
            auto& releasing = state_->releasing;
            releasing.erase(std::find(releasing.begin(), releasing.end(), thread_));
        }
        state_->changed.notify_all();
    }

private:
    std::shared_ptr<CommandState> state_;
    threadEnd::ThreadId thread_;
};

// Called by the start of `claim` without the command lock, before it opens
// anything: waits until no release of the block's device is under way.
// False when a stop withdrew the claim meanwhile: the start has then given
// its claim up, and opens nothing.
inline bool awaitReleases(const py::object& block, std::uint64_t claim) {
    std::shared_ptr<CommandState> state = commandStateOf(block);
    // At the shutdown, a release in a thread that was ended there never
    // ends: once that is sure, the start goes on as if it had.
    const bool atShutdown = threadEnd::shuttingDown();
    const threadEnd::ShutdownWait shutdown;
    auto released = [&] {
        for (threadEnd::ThreadId thread : state->releasing)
            if (!atShutdown || !shutdown.hopeless(thread)) return false;
        return true;
    };
    auto settled = [&] { return released() || state->pending != claim; };
    for (;;) {
        {
            std::unique_lock<std::mutex> g(state->gate);
            if (!settled()) {
                g.unlock();
                withoutInterpreter([&] {
                    std::unique_lock<std::mutex> w(state->gate);
                    if (!atShutdown) {
                        state->changed.wait(w, settled);
                        return;
                    }
                    // A parked thread tells no one: its release is looked
                    // at again and again.
                    while (!settled()) state->changed.wait_for(w, std::chrono::milliseconds(2));
                });
            }
        }
        Commanding held(block);
        if (state->pending != claim) {
            // Withdrawn, and not made to stand again by a later start.
            held.takeOver(claim);
            return false;
        }
        std::lock_guard<std::mutex> g(state->gate);
        if (released()) return true;
    }
}

// Links a new worker of `block` to the block's newest one, for
// awaitPredecessor.
inline void follow(const py::object& worker, const py::object& block) {
    if (py::hasattr(block, "Rec")) worker.attr("_after") = block.attr("Rec");
}

// A new worker of a block waits until the block's previous workers have let
// go of the device (`_after`, set by the start that launched it): one that
// is still open does not open a second time. A worker stopped while it
// waited never opened the device and leaves the one it waited for as its
// own predecessor, so that a later worker waits for that one too (stops and
// starts in quick succession make such chains); a worker drops the link
// once nothing before it can hold the device, so finished workers are not
// kept alive. `stopped(worker)` tells a stop request. Returns false when
// this worker was stopped meanwhile.
template <class Stopped>
bool awaitPredecessor(const py::object& self, Stopped stopped) {
    py::object before = py::getattr(self, "_after", py::none());
    while (!before.is_none()) {
        // A worker with a waker is woken by its stop at once: one stopped
        // while it waits lets go of what it holds without delay.
        std::shared_ptr<Waker> waker = wakerOf(self);
        while (!stopped(self) && truthy(before.attr("is_alive")())) {
            if (waker)
                waker->sleep(0.05);
            else
                before.attr("join")(0.05);
        }
        if (stopped(self)) {
            self.attr("_after") = before;
            return false;
        }
        // Ended: it held the device and let go, or it gave up waiting for
        // the worker before it, which may still hold it.
        before = py::getattr(before, "_after", py::none());
    }
    if (py::hasattr(self, "_after")) self.attr("_after") = py::none();
    return !stopped(self);
}

}  // namespace zuvo::devices
