// Steps the Qt chart displays share beyond the figure panel and the drawing
// steps of common/chart_displays.*: the pop-out's own figure, and the check
// of the samples their ports draw.
#pragma once

#include "pyfunc.hpp"

#include <functional>

namespace zuvo::qt {

// A new pyplot figure filled by `draw` and shown in its own window. Never
// pyplot's current figure, which may be a display's; and never pyplot's
// show(), which would also open a window for every display whose figure
// pyplot made. A figure that fails to draw is closed unshown.
void popOut(const std::function<void(const py::object& fig)>& draw);

// Refuses samples that draw nothing or holes: an empty array, or a value
// that is not finite.
void requireSamples(const py::object& v, const char* name);

}  // namespace zuvo::qt
