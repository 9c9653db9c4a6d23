// What the Qt controls add to the shared frame: the Qt side of the GUI
// hand-off, and the exception guard on every method Qt calls.
#pragma once

#include "control_frame.hpp"
#include "handoff.hpp"
#include "pyfunc.hpp"

namespace zuvo::qt {

// Makes the controls' input ports hand worker calls to the GUI thread and
// guards the methods Qt calls; after every class is defined.
void defineQtSide();

}  // namespace zuvo::qt
