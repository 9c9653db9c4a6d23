// The threads that the interpreter's shutdown has ended inside the package
// (thread_end.cpp parks them), as every module of the package sees them:
// one module's lock may be held by a thread that another module's frame
// parked (a block's thread inside a port of another module, say).
#pragma once

#include <chrono>
#include <cstdint>

namespace zuvo::threadEnd {

using ThreadId = std::uintptr_t;

// The calling thread, numbered as the C library notes a mutex's holder
// (the kernel's number of the thread).
ThreadId current();

// Whether `thread` has been parked for good by any module of the package.
bool parked(ThreadId thread);

// Whether the interpreter is shutting down. Asked with the interpreter lock
// held, a true answer also means that the caller is the thread that runs
// the shutdown: no other thread gets the interpreter lock back from then
// on.
bool shuttingDown();

// How the thread that runs the shutdown waits for something another thread
// holds (a lock, a release under way). Every such holder lets go only with
// the interpreter lock, so one that is ended when it asks for it never
// lets go: once it has been parked (at once, when it was waiting for the
// interpreter lock) the wait is over. A holder that is still busy without
// the interpreter lock (reading a port, say) is given `patience` to get
// there; one that is blocked without it for good (waiting for a thread
// that will never run) is waited for no longer than that either.
class ShutdownWait {
public:
    static constexpr std::chrono::milliseconds patience{1000};

    ShutdownWait() : giveUp_(std::chrono::steady_clock::now() + patience) {}
    // Whether waiting for `holder` (0: no one) is over for good.
    bool hopeless(ThreadId holder) const;

private:
    std::chrono::steady_clock::time_point giveUp_;
};

}  // namespace zuvo::threadEnd
