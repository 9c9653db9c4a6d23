#include "worker.hpp"

#include "arguments.hpp"
#include "shared.hpp"
#include "waker.hpp"

#include <memory>
#include <thread>

namespace zuvo {

namespace {

bool isTimeIntervalThread(const py::handle& t) { return py::isinstance(t, G("timeIntervalThread"_k)); }

// Stops every worker of this module and waits up to `patience` seconds in
// all for them to end their current tick.
void stopWorkers(double patience) { stopThreads(patience, &isTimeIntervalThread); }

}  // namespace

void defineTimeIntervalThread(WorkerDaemon daemon) {
    py::object base = G("threading"_k).attr("Thread"_k);
    Class c("timeIntervalThread", py::make_tuple(base));
    c.def("__init__", {"self", "msec", "fun"}, [base, daemon](Self self, Arg<"msec"> msec, Arg<"fun"> fun) {
        if (daemon == WorkerDaemon::likeCreator)
            base.attr("__init__"_k)(self);
        else
            base.attr("__init__"_k)(self, py::arg("daemon") = false);
        self.attr("st"_k) = 0;
        self.attr("msec"_k) = msec;
        self.attr("fun"_k) = fun;
        attachWaker(self);
    });
    c.def("run", {"self"}, [](Self self) {
        const std::shared_ptr<Waker> waker = wakerOf(self);
        for (;;) {
            if (!pyEquals(self.attr("st"_k), 0)) return;
            // The period is read afresh each cycle (it is public) and turned
            // into a plain double before the sleep: no Python temporary
            // lives across it.
            double seconds = 0.0;
            {
                py::object msec = self.attr("msec"_k);
                requirePeriod(msec, "msec");
                seconds = toFloat(msec / py::int_(1000));
            }
            if (waker)
                waker->sleep(seconds);
            else
                G("time"_k).attr("sleep"_k)(seconds);
            self.attr("fun"_k)();
        }
    });
    c.finish();

    registerWorkerExit("_stopWorkers", &stopWorkers);
}

void startWorker(const py::object& owner, const std::function<void()>& beforeStart) {
    py::object msec = owner.attr("msec"_k);
    requirePeriod(msec, "msec");
    launchWorker(owner, G("timeIntervalThread"_k)(msec, owner.attr("timeIntervalEvent"_k)), beforeStart);
}

void launchWorker(const py::object& owner, const py::object& worker, const std::function<void()>& beforeStart) {
    py::object oldSt = owner.attr("st"_k);
    py::object oldRec = py::getattr(owner, "Rec", py::none());
    const bool hadRec = py::hasattr(owner, "Rec");
    // Running before the thread exists, so that a first tick (msec 0) or a
    // worker that fails at once already finds the owner marked as running
    // with it and can unmark it.
    owner.attr("st"_k) = 1;
    owner.attr("Rec"_k) = worker;
    try {
        if (beforeStart) beforeStart();
        worker.attr("start"_k)();
    } catch (...) {
        owner.attr("st"_k) = oldSt;
        if (hadRec)
            owner.attr("Rec"_k) = oldRec;
        else
            py::delattr(owner, "Rec");
        throw;
    }
}

void stopWorker(const py::object& owner) {
    owner.attr("st"_k) = 0;
    requestStop(owner.attr("Rec"_k));
}

void requestStop(const py::object& worker) {
    worker.attr("st"_k) = 1;
    if (auto w = wakerOf(worker)) w->wake();
}

void stopThreads(double patience, bool (*isMine)(const py::handle& thread)) {
    py::object threading = py::module_::import("threading");
    py::list mine;
    for (py::handle t : threading.attr("enumerate"_k)()) {
        if (!isMine(t)) continue;
        py::object worker = py::reinterpret_borrow<py::object>(t);
        requestStop(worker);
        mine.append(worker);
    }
    if (patience <= 0.0) return;
    py::object monotonic = py::module_::import("time").attr("monotonic"_k);
    const double deadline = toFloat(monotonic()) + patience;
    for (py::handle t : mine) {
        const double left = deadline - toFloat(monotonic());
        if (left < 0.0) break;
        // One whose start is still under way cannot be joined yet; asked to
        // stop before it runs, it ends as soon as it does.
        if (!truthy(t.attr("is_alive"_k)())) continue;
        t.attr("join"_k)(left);
    }
}

void runTick(const py::object& owner, const std::function<void()>& body) {
    // Every tick passes here, so the common case (called by the owner's
    // current worker, or by a script on a block never started) stays cheap:
    // no failed attribute lookup, no module lookups.
    static PyObject* recName = PyUnicode_InternFromString("Rec");
    PyObject* found = nullptr;
#if PY_VERSION_HEX >= 0x030D0000
    if (PyObject_GetOptionalAttr(owner.ptr(), recName, &found) < 0) throw py::error_already_set();
#else
    if (_PyObject_LookupAttr(owner.ptr(), recName, &found) < 0) throw py::error_already_set();
#endif
    auto rec = py::reinterpret_steal<py::object>(found);
    py::object current;
    bool onCurrentWorker = false;
    if (rec) {
        current = G("threading"_k).attr("current_thread"_k)();
        onCurrentWorker = current.is(rec);
        if (!onCurrentWorker && py::isinstance(current, G("timeIntervalThread"_k)) &&
            !pyEquals(current.attr("st"_k), 0))
            return;
    }
    try {
        body();
    } catch (...) {
        if (onCurrentWorker) {
            current.attr("st"_k) = 1;
            // A stop and a new start during the failed tick left a new
            // worker running: the owner stays marked as running with it.
            if (py::getattr(owner, "Rec", py::none()).is(current)) owner.attr("st"_k) = 0;
        }
        throw;
    }
}

}  // namespace zuvo
