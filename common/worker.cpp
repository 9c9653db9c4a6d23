#include "worker.hpp"

#include "shared.hpp"

namespace zuvo {

void defineTimeIntervalThread() {
    py::object base = G("threading").attr("Thread");
    Class c("timeIntervalThread", py::make_tuple(base));
    c.def("__init__", {"self", "msec", "fun"}, [base](Args& a) {
        // A worker keeps the process alive until its owner stops it, even
        // when a daemon thread happens to start it.
        base.attr("__init__")(a[0], py::arg("daemon") = false);
        a[0].attr("st") = 0;
        a[0].attr("msec") = a[1];
        a[0].attr("fun") = a[2];
    });
    c.def("run", {"self"}, [](Args& a) {
        const py::object& self = a[0];
        const py::int_ thousand(1000);
        for (;;) {
            if (!pyEquals(self.attr("st"), 0)) return;
            // time.sleep lets go of the interpreter lock while it waits.
            G("time").attr("sleep")(py::object(self.attr("msec")) / thousand);
            self.attr("fun")();
        }
    });
    c.finish();
}

namespace {

void checkPeriod(const py::object& msec) {
    PyObject* q = PyNumber_TrueDivide(msec.ptr(), py::int_(1000).ptr());
    double seconds = -1.0;
    if (q) {
        seconds = PyFloat_AsDouble(q);
        Py_DECREF(q);
    }
    if (PyErr_Occurred()) {
        PyErr_Clear();
        throw py::type_error("msec must be a number of milliseconds, got " + reprText(msec));
    }
    if (!(seconds >= 0.0)) throw py::value_error("msec must not be negative, got " + reprText(msec));
}

}  // namespace

void startWorker(const py::object& owner, const std::function<void()>& beforeStart) {
    py::object msec = owner.attr("msec");
    checkPeriod(msec);
    py::object worker = G("timeIntervalThread")(msec, owner.attr("timeIntervalEvent"));
    py::object oldSt = owner.attr("st");
    py::object oldRec = py::getattr(owner, "Rec", py::none());
    const bool hadRec = py::hasattr(owner, "Rec");
    // Running before the thread exists, so that a first tick (msec 0) that
    // fails already finds the block marked as running and can unmark it.
    owner.attr("st") = 1;
    owner.attr("Rec") = worker;
    try {
        if (beforeStart) beforeStart();
        worker.attr("start")();
    } catch (...) {
        owner.attr("st") = oldSt;
        if (hadRec)
            owner.attr("Rec") = oldRec;
        else
            py::delattr(owner, "Rec");
        throw;
    }
}

void stopWorker(const py::object& owner) {
    owner.attr("st") = 0;
    owner.attr("Rec").attr("st") = 1;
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
        current = G("threading").attr("current_thread")();
        onCurrentWorker = current.is(rec);
        if (!onCurrentWorker && py::isinstance(current, G("timeIntervalThread")) &&
            !pyEquals(current.attr("st"), 0))
            return;
    }
    try {
        body();
    } catch (...) {
        if (onCurrentWorker) {
            current.attr("st") = 1;
            // A stop and a new start during the failed tick left a new
            // worker running: the owner stays marked as running with it.
            if (py::getattr(owner, "Rec", py::none()).is(current)) owner.attr("st") = 0;
        }
        throw;
    }
}

}  // namespace zuvo
