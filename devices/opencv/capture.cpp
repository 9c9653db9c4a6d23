#include "capture.hpp"

#include "block_commands.hpp"
#include "waker.hpp"

#include <memory>
#include <thread>

namespace zuvo::opencv {

using devices::Commanding;

namespace {

bool greater(const py::handle& v, long long than) {
    const int r = PyObject_RichCompareBool(v.ptr(), py::int_(than).ptr(), Py_GT);
    if (r < 0) throw py::error_already_set();
    return r != 0;
}

bool isWorker(const py::handle& t) {
    return py::isinstance(t, G("cameraThread"_k)) || py::isinstance(t, G("videoThread"_k));
}

// The stop command; with the block's command lock held.
void stop(const py::object& block, Commanding& held) {
    block.attr("st"_k) = 0;
    held.withdraw();
    if (py::hasattr(block, "Rec"_k)) requestStop(block.attr("Rec"_k));
}

// The start command: the new worker is built without the lock (through
// Python code, which lets other threads run) and launched with it, unless
// a stop came meanwhile. `claim` is the start's, taken under the lock.
void start(const py::object& block, const Commands& c, std::uint64_t claim) {
    py::object worker;
    try {
        if (c.check) c.check(block);
        worker = c.make(block);
        worker.attr("_block"_k) = block;
    } catch (...) {
        Commanding(block).takeOver(claim);
        throw;
    }
    Commanding held(block);
    if (!held.takeOver(claim)) return;
    // Launched under the lock: starting a thread waits only for it to begin,
    // and a worker takes this lock only when an error ends it.
    devices::follow(worker, block);
    launchWorker(block, worker);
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
    Commanding held(block);
    if (py::getattr(block, "Rec"_k, py::none()).is(worker)) block.attr("st"_k) = 0;
}

bool awaitPrevious(const py::object& worker) {
    return devices::awaitPredecessor(worker, [](const py::object& w) { return !pyEquals(w.attr("st"_k), 0); });
}

void command(const py::object& block, const py::object& v, const Commands& c) {
    const bool toggle = greater(v, c.toggleAbove);
    bool starts = !toggle && pyEquals(v, 0);
    bool stops = !toggle && !starts && pyEquals(v, 1);
    if (!toggle && !starts && !stops) return;
    std::uint64_t claim = 0;
    {
        // What the command does is decided at once with what it changes:
        // two toggles from two threads leave the block as it was.
        Commanding held(block);
        if (toggle) {
            // A start in progress counts as started.
            stops = held.starting() || pyEquals(block.attr("st"_k), 1);
            starts = !stops && pyEquals(block.attr("st"_k), 0);
        }
        if (stops) {
            stop(block, held);
            return;
        }
        if (!starts || held.starting()) return;
        if (py::hasattr(block, "Rec"_k) && pyEquals(block.attr("st"_k), 1) && running(block.attr("Rec"_k))) return;
        claim = held.claim();
        if (claim == 0) return;
    }
    start(block, c, claim);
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
