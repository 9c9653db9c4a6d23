// The rule for an exception raised in a handler that Qt calls (a slot, a
// paint or mouse handler, a drain of the GUI hand-off), where PyQt5 aborts
// the process on one that escapes.
#pragma once

#include <pybind11/pybind11.h>

namespace zuvo {

namespace py = pybind11;

// Takes the exception being raised (from the error indicator, or from `e`):
// an Exception goes to sys.excepthook and the application carries on; any
// other (KeyboardInterrupt, SystemExit) ends the application as it ends a
// Python program: the Qt event loop quits and the exception is raised again
// where Python code resumes after it (with no loop running, as soon as the
// handler has returned).
void reportRaised();
void reportRaised(py::error_already_set& e);
// Whether such an exception is on its way to end the application.
bool applicationEnding();
// Runs `look` after each guarded handler that returns (a toolkit's side
// looks there for what a handler's code may have dropped); its exception
// is the handler's.
void afterGuardedCalls(void (*look)());

}  // namespace zuvo
