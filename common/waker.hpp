// How the package's worker threads wait without the interpreter lock: a
// sleep that a stop wakes at once, and the one way C++ work lets go of the
// interpreter lock.
#pragma once

#include "pyfunc.hpp"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace zuvo {

// The interpreter lock let go for a stretch of C++ work that holds no
// Python object (a kernel over a buffer its caller keeps alive, a wait).
// During the interpreter's shutdown the lock is given back only to the
// thread that runs the shutdown; any other thread is ended where it asks
// for it, and parked there for good (see thread_end.cpp), so nothing of
// ours runs in it after that; a lock of ours it held stays held
// (owned_mutex.hpp).
class Unlocked {
public:
    Unlocked() : state_(PyEval_SaveThread()) {}
    ~Unlocked() { PyEval_RestoreThread(state_); }
    Unlocked(const Unlocked&) = delete;
    Unlocked& operator=(const Unlocked&) = delete;

private:
    PyThreadState* state_;
};

// Runs `wait` without the interpreter lock (see Unlocked). `wait` must
// hold no Python object.
template <class F>
void withoutInterpreter(F&& wait) {
    Unlocked unlocked;
    wait();
}

// A worker's sleep on a condition variable, which a stop ends at once
// (a stopped timer of a long period, or a capture source in its pause,
// then lets go without delay). Owned by the thread object, through a
// capsule in its `_wake` attribute. Its mutex is held only between takes
// of the interpreter lock, so no thread ended at the shutdown holds it.
struct Waker {
    std::mutex m;
    std::condition_variable cv;
    bool woken = false;

    void wake();
    // Called with the interpreter lock held; holds no Python object while
    // it waits.
    void sleep(double seconds);
};

// Gives `thread` its waker.
void attachWaker(const py::object& thread);
// The waker of `thread`, or none for a thread of another kind (a stand-in a
// test put in the module).
std::shared_ptr<Waker> wakerOf(const py::object& thread);

// The exit rule of a module's workers, registered once per module. `stop`
// stops every worker of the module and waits up to `patience` seconds for
// them; `name` names the two hooks (name, name + "OfWindows").
// - A second Ctrl-C while workers run interrupts the interpreter's wait for
//   them, and it shuts down under their feet. Once the exit has got this far
//   (a normal exit waits for running workers first), they are stopped and
//   given a moment to finish.
// - A script with windows lives as long as its main loop. When its main
//   thread has finished (the window was closed), the workers still feeding
//   the closed window are stopped before the interpreter waits for its
//   threads, so the script ends at once. A script without windows keeps its
//   workers, which may be all it runs.
void registerWorkerExit(const char* name, void (*stop)(double patience));

}  // namespace zuvo
