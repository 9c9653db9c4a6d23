// The periodic worker thread, and the start/stop/tick protocol of the blocks
// that own one (timer, signal generator, serial block).
//
// A block that owns a worker keeps `st` (1 while running), `msec` (the
// period) and `Rec` (its current worker) in its instance dictionary and hands
// its own bound `timeIntervalEvent` to the worker as the function to call.
#pragma once

#include "pyfunc.hpp"

namespace zuvo {

// Whether a worker is a daemon thread. The signal module's workers take the
// flag of the thread that creates them, as any thread made without one does:
// a script whose daemon thread starts a timer or a generator ends with its
// main thread. The serial module's keep the process alive until stopped, as
// the device workers do.
enum class WorkerDaemon { never, likeCreator };

// Binds the class `timeIntervalThread(msec, fun)` in the module being built;
// the module's globals must already hold `threading` and `time`.
void defineTimeIntervalThread(WorkerDaemon daemon = WorkerDaemon::never);

// Starts a new worker for `owner` (st = 1, Rec = the worker), calling
// owner.timeIntervalEvent every owner.msec milliseconds. A period that the
// worker could not sleep raises here, before anything changes, instead of
// killing the worker silently; if the thread cannot start, st and Rec are
// put back as they were. `beforeStart` runs once the new worker is the
// owner's current one and before it starts: a reset done there cannot be
// undone by the last tick of the worker it replaces, which from then on is
// dropped.
void startWorker(const py::object& owner, const std::function<void()>& beforeStart = {});

// The start of any worker thread an owner keeps in `Rec`: marks the owner
// running with `worker` (st = 1, Rec = worker), runs `beforeStart`, starts
// the thread; if either raises, st and Rec are put back as they were.
void launchWorker(const py::object& owner, const py::object& worker, const std::function<void()>& beforeStart = {});

// Marks `owner` stopped and asks its worker to end (st = 0, Rec.st = 1).
void stopWorker(const py::object& owner);

// Asks `worker` to end (st = 1) and wakes it from its sleep; a worker of
// another kind (a stand-in a test put in the module) simply ends after its
// sleep.
void requestStop(const py::object& worker);

// Asks every thread that `isMine` accepts to end (requestStop), then waits up
// to `patience` seconds in all for them to finish what they hold: the
// module's side of registerWorkerExit.
void stopThreads(double patience, bool (*isMine)(const py::handle& thread));

// One tick of `owner`, run by its worker. A stopped worker that has already
// been replaced by a newer start still delivers its last tick after waking;
// that tick belongs to the old run and is dropped here. When `body` raises on
// the owner's current worker the worker dies with the exception, so the
// owner is marked stopped: the next start command then creates a fresh worker.
void runTick(const py::object& owner, const std::function<void()>& body);

}  // namespace zuvo
