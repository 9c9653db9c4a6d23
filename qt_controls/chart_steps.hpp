// Steps the Qt chart displays share beyond the figure panel: the double
// click that opens a pop-out, the pop-out's own figure, and the checks of
// what their ports draw.
#pragma once

#include "control_frame.hpp"
#include "pyfunc.hpp"

#include <functional>

namespace zuvo::qt {

// A matplotlib mouse event of a double click (any button).
bool doubleClick(const py::object& event);

// A new pyplot figure filled by `draw` and shown in its own window. Never
// pyplot's current figure, which may be a display's; and never pyplot's
// show(), which would also open a window for every display whose figure
// pyplot made. A figure that fails to draw is closed unshown.
void popOut(const std::function<void(const py::object& fig)>& draw);

// Refuses samples that draw nothing or holes: an empty array, or a value
// that is not finite.
void requireSamples(const py::object& v, const char* name);

// A figure needs at least one pixel each way.
void requireArea(const Geometry& g);

}  // namespace zuvo::qt
