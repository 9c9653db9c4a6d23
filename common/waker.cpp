/*
 * Carries out the worker's stoppable sleep, its ownership by the thread object through a capsule,
 * and a module's two exit hooks. A run loop sleeps on its waker; a stop finds it through wakerOf
 * and wakes it at once.
 */
#include "waker.hpp"

#include "module_body.hpp"
#include "names.hpp"

#include <string>

namespace zuvo {

void Waker::wake() {
    {
        // Set under the mutex, so a sleeper between its check and its wait cannot miss it.
        std::lock_guard<std::mutex> lock(m);
        woken = true;
    }
    cv.notify_all();
}

void Waker::sleep(double seconds) {
    withoutInterpreter([&] {
        std::unique_lock<std::mutex> lock(m);
        auto stop = [this] { return woken; };
        // Beyond a year the pause is as good as forever (and would overflow
        // the clock's arithmetic).
        if (seconds > 3.2e7)
            cv.wait(lock, stop);
        else
            cv.wait_for(lock, std::chrono::duration<double>(seconds), stop);
        // A wake that came while no one slept ends the next sleep at once; clearing the flag lets
        // later sleeps wait again.
        woken = false;
    });
}

void attachWaker(const py::object& thread) {
    // A heap shared_ptr in the capsule lets wakerOf hand out copies that outlive the thread
    // object.
    auto* waker = new std::shared_ptr<Waker>(std::make_shared<Waker>());
    thread.attr("_wake"_k) = py::capsule(waker, [](void* p) { delete static_cast<std::shared_ptr<Waker>*>(p); });
}

std::shared_ptr<Waker> wakerOf(const py::object& thread) {
    py::object capsule = py::getattr(thread, "_wake"_k, py::none());
    if (capsule.is_none() || !PyCapsule_CheckExact(capsule.ptr())) return nullptr;
    return *capsule.cast<py::capsule>().get_pointer<std::shared_ptr<Waker>>();
}

void registerWorkerExit(const char* name, void (*stop)(double patience)) {
    py::object atExit = makeCallable(name, {}, [stop]() { stop(3.0); });
    py::module_::import("atexit").attr("register"_k)(atExit);
    py::object threading = py::module_::import("threading");
    py::object registerAtExit = attrIfAny(threading, "_register_atexit"_k);
    if (!registerAtExit) return;
    py::object ofWindows = makeCallable(std::string(name) + "OfWindows", {}, [stop]() {
        py::object loaded = py::module_::import("sys").attr("modules"_k);
        // Only with a window module loaded are workers stopped, without waiting.
        for (const char* gui : {"zuvo.zuvoControlls", "zuvo.zuvoQTControlls"})
            if (loaded.contains(gui)) return stop(0.0);
    });
    registerAtExit(ofWindows);
}

}  // namespace zuvo
