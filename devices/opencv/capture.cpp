#include "capture.hpp"

#include "waker.hpp"

#include <memory>
#include <thread>

namespace zuvo::opencv {

namespace {

bool greater(const py::handle& v, long long than) {
    const int r = PyObject_RichCompareBool(v.ptr(), py::int_(than).ptr(), Py_GT);
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

bool isWorker(const py::handle& t) {
    return py::isinstance(t, G("cameraThread"_k)) || py::isinstance(t, G("videoThread"_k));
}

void start(const py::object& block, const Commands& c) {
    const bool hadRec = py::hasattr(block, "Rec"_k);
    py::object rec = hadRec ? py::object(block.attr("Rec"_k)) : py::object(py::none());
    if (hadRec && pyEquals(block.attr("st"_k), 1) && running(rec)) return;
    if (c.check) c.check(block);
    py::object worker = c.make(block);
    worker.attr("_block"_k) = block;
    if (c.afterPrevious && hadRec) worker.attr("_after"_k) = rec;
    launchWorker(block, worker);
}

void stop(const py::object& block) {
    block.attr("st"_k) = 0;
    if (py::hasattr(block, "Rec"_k)) requestStop(block.attr("Rec"_k));
}

// Asks every running worker of this module to end, then waits up to
// `patience` seconds in all for them to finish the frame in hand.
void stopAll(double patience) { stopThreads(patience, &isWorker); }

}  // namespace

void initWorker(const py::object& self) {
    G("threading"_k).attr("Thread"_k).attr("__init__"_k)(self, py::arg("daemon") = false);
    attachWaker(self);
}

void pause(const py::object& worker, double seconds) {
    if (!(seconds > 0.0)) return;
    if (auto w = wakerOf(worker))
        w->sleep(seconds);
    else
        G("time"_k).attr("sleep"_k)(seconds);
}

bool running(const py::object& worker) {
    return pyEquals(worker.attr("st"_k), 0) && truthy(worker.attr("is_alive"_k)());
}

void tellBlock(const py::object& worker) {
    py::object block = py::getattr(worker, "_block"_k, py::none());
    if (block.is_none()) return;
    if (py::getattr(block, "Rec"_k, py::none()).is(worker)) block.attr("st"_k) = 0;
}

py::object predecessorOf(const py::object& worker) { return py::getattr(worker, "_after"_k, py::none()); }

void setPredecessor(const py::object& worker, const py::object& before) { worker.attr("_after"_k) = before; }

void command(const py::object& block, const py::object& v, const Commands& c) {
    py::object cmd = v;
    if (greater(cmd, c.toggleAbove)) {
        if (pyEquals(block.attr("st"_k), 0))
            cmd = py::int_(0);
        else if (pyEquals(block.attr("st"_k), 1))
            cmd = py::int_(1);
    }
    if (pyEquals(cmd, 0))
        start(block, c);
    else if (pyEquals(cmd, 1))
        stop(block);
}

py::object pictureSource(const py::object& block) {
    py::object current = G("threading"_k).attr("current_thread"_k)();
    if (!isWorker(current)) {
        // Called by a script: the newest worker's picture, if any was started.
        if (!py::hasattr(block, "Rec"_k)) return py::object();
        return block.attr("Rec"_k);
    }
    if (current.is(py::getattr(block, "Rec"_k, py::none()))) return current;
    if (!pyEquals(current.attr("st"_k), 0)) return py::object();
    return current;
}

void stopWorkersAtExit() { registerWorkerExit("_stopSources", &stopAll); }

}  // namespace zuvo::opencv
