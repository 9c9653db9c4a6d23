// How a thread of the script ends inside the package when the interpreter
// ends under it.
//
// CPython 3.12 ends a daemon thread that asks for the interpreter lock
// during the shutdown with pthread_exit(), which unwinds the thread's whole
// stack. Every frame of ours on that stack would then run its cleanups: the
// destructors of the Python objects it holds, without the interpreter lock,
// freeing memory of an interpreter that is being torn down (a crash), or a
// noexcept frame that ends the process with std::terminate (an abort). The
// thread may be anywhere in the package when that happens: in a kernel that
// let go of the lock, inside numpy called by a port, in a Python callback a
// block's thread runs.
//
// So the package's frames never take part in that unwinding: this module's
// own copy of the C++ personality routine, which the unwinder consults for
// each frame of ours, parks the thread for good at the first such frame it
// meets while the interpreter ends. The thread runs nothing more and goes
// with the process, as Python 3.14 itself parks such threads instead of
// unwinding them. It does not hold the interpreter lock (the interpreter
// drops it before ending a thread), but it keeps every lock of ours it
// held: a block's command lock or a port's reader lock is held across
// Python calls, which let go of the interpreter lock and ask for it again.
// Each parked thread is therefore noted in one record that every module of
// the package shares, so that the thread that runs the shutdown stops
// waiting for such a holder (owned_mutex.hpp) and goes on without it.
// Exceptions and every other unwinding go to the C++ runtime's routine
// unchanged. (Where threads are not ended by unwinding, as on Windows,
// there is nothing to stand in front of.)
#include "thread_end.hpp"

#include <Python.h>

#include <atomic>

#if defined(__GLIBCXX__) && defined(__linux__)
#include <dlfcn.h>
#include <unistd.h>
#include <unwind.h>
#define ZUVO_PARKS_THREADS 1
#endif

namespace zuvo::threadEnd {

namespace {

// The parked threads, in the order they were parked. A parked thread never
// ends, so its id is never given to another thread. Beyond the capacity a
// thread is not noted, and a wait for it ends by its patience.
struct Parked {
    static constexpr int capacity = 1024;
    std::atomic<int> count{0};
    std::atomic<ThreadId> threads[capacity]{};
};

// The record lives in the interpreter's dictionary for extensions, where
// each module finds the one the first module made; it is never freed, since
// parked threads outlive every module. It is looked up when the module is
// loaded (an import holds the interpreter lock), not while a thread is
// being ended, when no Python call may be made.
constexpr const char* kRecordName = "zuvo.parkedThreads.1";

Parked* sharedRecord() {
    if (!Py_IsInitialized() || !PyGILState_Check()) return new Parked();
    PyObject* dict = PyInterpreterState_GetDict(PyInterpreterState_Get());
    if (!dict) {
        PyErr_Clear();
        return new Parked();
    }
    PyObject* found = PyDict_GetItemString(dict, kRecordName);
    if (found && PyCapsule_IsValid(found, kRecordName))
        return static_cast<Parked*>(PyCapsule_GetPointer(found, kRecordName));
    auto* record = new Parked();
    PyObject* capsule = PyCapsule_New(record, kRecordName, nullptr);
    if (!capsule || PyDict_SetItemString(dict, kRecordName, capsule) < 0) PyErr_Clear();
    Py_XDECREF(capsule);
    return record;
}

Parked* const record = sharedRecord();

}  // namespace

ThreadId current() {
#ifdef ZUVO_PARKS_THREADS
    // The kernel's number of the thread, as the C library notes a mutex's
    // holder.
    static thread_local const ThreadId mine = static_cast<ThreadId>(gettid());
    return mine;
#else
    return static_cast<ThreadId>(PyThread_get_thread_ident());
#endif
}

bool parked(ThreadId thread) {
    const int n = record->count.load(std::memory_order_acquire);
    for (int i = 0; i < n && i < Parked::capacity; ++i)
        if (record->threads[i].load(std::memory_order_acquire) == thread) return true;
    return false;
}

bool shuttingDown() {
#if PY_VERSION_HEX >= 0x030D0000
    return Py_IsFinalizing() != 0;
#else
    return _Py_IsFinalizing() != 0;
#endif
}

bool ShutdownWait::hopeless(ThreadId holder) const {
    return (holder != 0 && parked(holder)) || std::chrono::steady_clock::now() >= giveUp_;
}

}  // namespace zuvo::threadEnd

#ifdef ZUVO_PARKS_THREADS

namespace {

using Personality = _Unwind_Reason_Code (*)(int, _Unwind_Action, _Unwind_Exception_Class, _Unwind_Exception*,
                                            _Unwind_Context*);

Personality runtimePersonality() {
    // The C++ runtime this module is linked with, whose routine ours stands
    // in front of.
    if (void* lib = dlopen("libstdc++.so.6", RTLD_NOW | RTLD_NOLOAD)) {
        void* found = dlsym(lib, "__gxx_personality_v0");
        dlclose(lib);
        if (found) return reinterpret_cast<Personality>(found);
    }
    return reinterpret_cast<Personality>(dlsym(RTLD_NEXT, "__gxx_personality_v0"));
}

Personality runtime() {
    static const Personality found = runtimePersonality();
    return found;
}

// Looked up when the module is loaded, not in the middle of an unwinding.
const Personality atLoad = runtime();

bool interpreterEnding() { return zuvo::threadEnd::shuttingDown() || !Py_IsInitialized(); }

[[noreturn]] void parkForGood() {
    using namespace zuvo::threadEnd;
    // Noted by a plain system call: the thread may never have touched the
    // module's thread-local storage, which would be made for it now.
    const int slot = record->count.fetch_add(1, std::memory_order_acq_rel);
    if (slot < Parked::capacity)
        record->threads[slot].store(static_cast<ThreadId>(gettid()), std::memory_order_release);
    for (;;) pause();
}

}  // namespace

extern "C" __attribute__((visibility("hidden"))) _Unwind_Reason_Code __gxx_personality_v0(int version,
                                                                                          _Unwind_Action actions,
                                                                                          _Unwind_Exception_Class kind,
                                                                                          _Unwind_Exception* unwinding,
                                                                                          _Unwind_Context* context) {
    if ((actions & _UA_FORCE_UNWIND) && interpreterEnding()) parkForGood();
    return runtime()(version, actions, kind, unwinding, context);
}

#endif
