#include "held_ctrl_c.hpp"

#include "handoff.hpp"
#include "names.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace zuvo {

namespace {

// What a Ctrl-C's handler touches (it may run on any thread, between any
// two instructions): lock-free atomics only.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

struct Record {
    std::atomic<bool> noted{false};
    // Where the signal's byte goes (the wake-up socket's writing end), or -1.
    std::atomic<int> wakeFd{-1};
    // The C handler that holds: the one of the module that made the record.
    void (*handler)(int) = nullptr;
    // The action it stands in for, while it is in place.
    struct sigaction saved{};
};

Record* record();

void noteCtrlC(int) {
    const int saved = errno;
    Record* r = record();
    r->noted.store(true);
    const int fd = r->wakeFd.load();
    if (fd >= 0) {
        const unsigned char byte = SIGINT;
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

// The record lives in the interpreter's dictionary for extensions, where
// each module finds the one the first module made (see thread_end.cpp); it
// is never freed, since a C handler of ours may be in place to the
// process's end. It is looked up when the module is loaded, with the
// interpreter lock held, so the handler never looks for it.
constexpr const char* kRecordName = "zuvo.heldCtrlC.1";

Record* sharedRecord() {
    auto made = [] {
        auto* r = new Record();
        r->handler = &noteCtrlC;
        return r;
    };
    if (!Py_IsInitialized() || !PyGILState_Check()) return made();
    PyObject* dict = PyInterpreterState_GetDict(PyInterpreterState_Get());
    if (!dict) {
        PyErr_Clear();
        return made();
    }
    PyObject* found = PyDict_GetItemString(dict, kRecordName);
    if (found && PyCapsule_IsValid(found, kRecordName))
        return static_cast<Record*>(PyCapsule_GetPointer(found, kRecordName));
    Record* r = made();
    PyObject* capsule = PyCapsule_New(r, kRecordName, nullptr);
    if (!capsule || PyDict_SetItemString(dict, kRecordName, capsule) < 0) PyErr_Clear();
    Py_XDECREF(capsule);
    return r;
}

Record* const theRecord = sharedRecord();

Record* record() { return theRecord; }

bool inPlace(const struct sigaction& action, void (*handler)(int)) {
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == handler;
}

// Whether Python's record of the handler is one of the script's own.
bool scriptHandles() {
    py::object signal = py::module_::import("signal");
    py::object handler = signal.attr("getsignal"_k)(static_cast<int>(SIGINT));
    return PyCallable_Check(handler.ptr()) && !handler.is(signal.attr("default_int_handler"_k));
}

}  // namespace

void holdCtrlC() {
    Record* r = record();
    struct sigaction current{};
    if (::sigaction(SIGINT, nullptr, &current) != 0) return;
    if (inPlace(current, r->handler)) {
        // Held by another module's loop, maybe, whose socket may not be
        // the one Python writes to.
        if (const int fd = signalWakeFd(); fd >= 0) r->wakeFd.store(fd);
        return;
    }
    if (inPlace(current, SIG_DFL) || inPlace(current, SIG_IGN) || !scriptHandles()) return;
    // A handler that has not run yet runs before anything is held (where it
    // raises, nothing is); it may set another.
    if (PyErr_CheckSignals() < 0) throw py::error_already_set();
    if (::sigaction(SIGINT, nullptr, &current) != 0 || inPlace(current, SIG_DFL) || inPlace(current, SIG_IGN) ||
        !scriptHandles())
        return;
    r->wakeFd.store(signalWakeFd());
    r->saved = current;
    struct sigaction held = current;
    held.sa_flags &= ~SA_SIGINFO;
    held.sa_handler = r->handler;
    ::sigaction(SIGINT, &held, nullptr);
}

bool releaseCtrlC() {
    Record* r = record();
    struct sigaction current{};
    if (::sigaction(SIGINT, nullptr, &current) == 0 && inPlace(current, r->handler))
        ::sigaction(SIGINT, &r->saved, nullptr);
    // After the action is Python's again: a Ctrl-C that came before is
    // noted, one after is Python's.
    if (!r->noted.exchange(false)) return false;
    PyErr_SetInterruptEx(SIGINT);
    return true;
}

bool ctrlCNoted() { return record()->noted.load(); }

}  // namespace zuvo
