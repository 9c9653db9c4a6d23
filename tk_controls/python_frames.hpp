// Where the Python stack stands, for the Tk side of the hand-off, which
// tells tkinter's loops apart by the frames that run them.
#pragma once

#include "pyfunc.hpp"

#include <initializer_list>

namespace zuvo::tk {

// The innermost frame that runs one of `codes`, or None.
py::object frameRunning(std::initializer_list<py::handle> codes);
// Whether `frame` is on the stack.
bool onStack(const py::object& frame);
// Whether `outer` is `frame` or one of the frames that called it.
bool calledFrom(py::object frame, const py::object& outer);

}  // namespace zuvo::tk
