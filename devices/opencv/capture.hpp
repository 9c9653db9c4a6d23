// What the camera and the video-file frame sources share: their capture
// workers (threads that a stop wakes from their pacing sleep), the start and
// stop commands of their blocks, and the choice of the picture a delivery
// hands out.
//
// A block keeps `st` (1 once started by command) and `Rec` (its newest
// worker); a worker keeps its own `st` (0 while it should read, 1 once a
// stop is asked for or it has finished): the two flags have opposite senses.
#pragma once

#include "shared.hpp"
#include "worker.hpp"

#include <functional>

namespace zuvo::opencv {

// The classes, in the module's order (camera.cpp, video.cpp).
void defineCameraThread();
void defineZuCameraCV();
void defineVideoThread();
void defineZuVideoCV();

// Stops the running workers of the module when a script with windows ends,
// and at the interpreter's exit (see common/worker.hpp for the timers).
void stopWorkersAtExit();

// The base-class set-up of a worker: a thread that is never a daemon (it
// keeps the process alive until stopped, even when a daemon thread made it),
// with the means to wake it from its sleep.
void initWorker(const py::object& self);

// Sleeps `seconds` (nothing for 0, NaN or less; until woken for infinity)
// with the interpreter lock released; a stop request ends the sleep at once.
// Holds no Python object while it sleeps.
void pause(const py::object& worker, double seconds);

// True while `worker` runs and no stop has been asked for.
bool running(const py::object& worker);

// A worker ended by an error: the block that started it is marked stopped
// (st 0) while the worker is still its newest, so that the block's next
// start command starts again.
void tellBlock(const py::object& worker);

// Waits until the workers the block ran before this one have let go of their
// source (common/block_commands.hpp); false when this worker was stopped
// meanwhile, and then opens nothing.
bool awaitPrevious(const py::object& worker);

// The block side of the start and stop commands.
struct Commands {
    // v above `toggleAbove` toggles: it starts a stopped block, stops a
    // started one.
    long long toggleAbove;
    // Checks the block's parameters before anything changes (a refusal
    // leaves the block as it was).
    std::function<void(const py::object& block)> check;
    // A new worker for the block, not started; it waits for the previous
    // one to end before it opens its source (awaitPrevious).
    std::function<py::object(const py::object& block)> make;
};

// setValueSingle(v): 0 starts, 1 stops, above `toggleAbove` toggles, every
// other value does nothing. A start while the block's worker runs, or while
// another thread's start is under way, is ignored (the running worker goes
// on); a stop also ends a start under way, whose worker then never starts;
// a stop before any start does nothing. Commands may come from any threads
// (common/block_commands.hpp).
void command(const py::object& block, const py::object& v, const Commands& c);

// The worker whose picture a delivery of `block` hands out: the worker that
// calls (a delivery runs on it), or `Rec` for a call from any other thread.
// Null when there is nothing to hand out: no worker was ever started, or the
// calling worker is one that a stop and a newer start have replaced (the
// frame it still had in hand belongs to a finished run).
py::object pictureSource(const py::object& block);

}  // namespace zuvo::opencv
