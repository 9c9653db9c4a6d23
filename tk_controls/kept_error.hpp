// What tkinter keeps of a Python function that Tcl called. A function made
// a Tcl command (tkinter's callbacks, and commands a library makes itself,
// as matplotlib does for its blit) that raises fails its Tcl call, and
// tkinter keeps what it raised for its main loop, which raises it after the
// event: the Tcl call that ran the function raises a TclError of no meaning
// in its place, and nothing else ever raises the kept exception. One
// exception is kept for the process, whichever interpreter's command
// failed.
#pragma once

#include "pyfunc.hpp"

namespace zuvo::tk {

// Takes the exception tkinter keeps (null: none), through `tkapp` (an
// interpreter of this thread). Asked to run while more windows live than
// there can be, tkinter's main loop returns at once and raises it; its start
// and end clear tkinter's flags for quit() and for running a main loop,
// which mean nothing outside one. Inside one, `dispatching` says so: the
// flag for running is set back (the quit() flag cannot be).
py::object takeKeptError(const py::object& tkapp, bool dispatching);

// Has tkinter keep `raised`, in place of what it kept, as if a Python
// function called by Tcl had raised it: a command that raises it, called
// here directly rather than from an event, so that Tk reports no Tcl error
// (which it would show in a dialog).
void keepError(const py::object& tkapp, py::object raised);

}  // namespace zuvo::tk
