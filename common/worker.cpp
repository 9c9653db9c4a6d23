#include "worker.hpp"

#include "arguments.hpp"
#include "shared.hpp"

namespace zuvo {

void defineTimeIntervalThread() {
    py::object base = G("threading"_k).attr("Thread"_k);
    Class c("timeIntervalThread", py::make_tuple(base));
    c.def("__init__", {"self", "msec", "fun"}, [base](Self self, Arg<"msec"> msec, Arg<"fun"> fun) {
        // A worker keeps the process alive until its owner stops it, even
        // when a daemon thread happens to start it.
        base.attr("__init__"_k)(self, py::arg("daemon") = false);
        self.attr("st"_k) = 0;
        self.attr("msec"_k) = msec;
        self.attr("fun"_k) = fun;
    });
    c.def("run", {"self"}, [](Self self) {
        const py::int_ thousand(1000);
        for (;;) {
            if (!pyEquals(self.attr("st"_k), 0)) return;
            // time.sleep lets go of the interpreter lock while it waits.
            G("time"_k).attr("sleep"_k)(py::object(self.attr("msec"_k)) / thousand);
            self.attr("fun"_k)();
        }
    });
    c.finish();
}

void startWorker(const py::object& owner, const std::function<void()>& beforeStart) {
    py::object msec = owner.attr("msec"_k);
    requirePeriod(msec, "msec");
    py::object worker = G("timeIntervalThread"_k)(msec, owner.attr("timeIntervalEvent"_k));
    py::object oldSt = owner.attr("st"_k);
    py::object oldRec = py::getattr(owner, "Rec", py::none());
    const bool hadRec = py::hasattr(owner, "Rec");
    // Running before the thread exists, so that a first tick (msec 0) that
    // fails already finds the block marked as running and can unmark it.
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
    owner.attr("Rec"_k).attr("st"_k) = 1;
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
