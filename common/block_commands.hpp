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
// command, as a start while the block runs is none. The lock is held for
// checks and assignments and for starting a new worker thread (which waits
// for the thread to begin, and for nothing that takes this lock); never
// while a device opens, while waiting for a running worker, nor across a Tk
// call, which from another thread waits for the GUI thread, whose own
// command could be waiting for the lock. It is waited for with the
// interpreter lock released.
//
// The state lives beside the block, not in its instance dictionary: the
// block's attributes are its documented ones.
#pragma once

#include "shared.hpp"
#include "waker.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace zuvo::devices {

struct CommandState {
    std::recursive_mutex lock;
    std::uint64_t pending = 0;  // the claim of the start in progress, 0 for none
    std::uint64_t issued = 0;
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
    explicit Commanding(const py::object& block) : state_(commandStateOf(block)), lock_(state_->lock, std::defer_lock) {
        if (!lock_.try_lock()) withoutInterpreter([this] { lock_.lock(); });
    }

    bool starting() const { return state_->pending != 0; }

    // A start begins; its claim.
    std::uint64_t claim() { return state_->pending = ++state_->issued; }

    // Whether the start of `claim` may take the block over (no stop came
    // since it began); it is no longer in progress afterwards. Also how a
    // start that failed gives its claim up.
    bool takeOver(std::uint64_t claim) {
        const bool stands = state_->pending == claim;
        if (stands) state_->pending = 0;
        return stands;
    }

    // A stop: the start in progress, if any, will not take the block over.
    // Whether there was one.
    bool withdraw() {
        const bool was = state_->pending != 0;
        state_->pending = 0;
        return was;
    }

private:
    std::shared_ptr<CommandState> state_;
    std::unique_lock<std::recursive_mutex> lock_;
};

}  // namespace zuvo::devices
