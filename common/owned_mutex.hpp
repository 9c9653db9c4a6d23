// The lock of ours that may be held across a Python call: a block's command
// lock, a port's reader lock. A thread holding it lets go of the
// interpreter lock inside such a call (a port's flushInput, a thread's
// start) and asks for it again, and the interpreter's shutdown ends and
// parks a thread right there (thread_end.cpp), still holding it. So the
// mutex knows its holder: the thread that runs the shutdown waits for it
// only while the holder can still let go, and then goes on without it and
// does what it can (closes the port, stops the sound). Every other time it
// is an ordinary recursive mutex, waited for without the interpreter lock.
//
// A std::mutex is enough where it is never held across a take of the
// interpreter lock, the only place where a thread is ended (the release
// gate of block_commands.hpp, a worker's waker).
#pragma once

#include "thread_end.hpp"
#include "waker.hpp"

#include <chrono>
#include <mutex>

namespace zuvo {

class OwnedMutex {
public:
    // Takes the mutex, with the interpreter lock held. False only when the
    // thread that runs the shutdown found it held by a thread that will not
    // let go: the caller then goes on without it.
    bool lock() {
        if (m_.try_lock()) return true;
        if (threadEnd::shuttingDown()) return lockAtShutdown();
        withoutInterpreter([this] { m_.lock(); });
        return true;
    }

    void unlock() { m_.unlock(); }

private:
    bool lockAtShutdown() {
        const threadEnd::ShutdownWait wait;
        bool got = false;
        withoutInterpreter([&] {
            while (!got && !wait.hopeless(holder())) got = m_.try_lock_for(std::chrono::milliseconds(2));
        });
        return got;
    }

    // The thread that holds the mutex (0: none, or not known). The C
    // library notes it in the mutex as soon as the mutex is taken, which is
    // also where a thread that took it without the interpreter lock stands
    // when it is ended taking the interpreter lock back; reading it costs
    // the mutex's ordinary use nothing.
    threadEnd::ThreadId holder() {
#ifdef __GLIBC__
        return static_cast<threadEnd::ThreadId>(__atomic_load_n(&m_.native_handle()->__data.__owner, __ATOMIC_RELAXED));
#else
        return 0;
#endif
    }

    std::recursive_timed_mutex m_;
};

// Holds an OwnedMutex for its lifetime, where it could be taken.
class Owning {
public:
    explicit Owning(OwnedMutex& m) : m_(m), held_(m.lock()) {}
    ~Owning() {
        if (held_) m_.unlock();
    }
    Owning(const Owning&) = delete;
    Owning& operator=(const Owning&) = delete;

private:
    OwnedMutex& m_;
    bool held_;
};

}  // namespace zuvo
