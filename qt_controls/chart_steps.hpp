// A step the Qt chart displays share beyond the figure panel (whose
// popOutFigure opens their pop-outs) and the drawing steps of
// common/chart_displays.*: the check of the samples their ports draw.
#pragma once

#include "pyfunc.hpp"

namespace zuvo::qt {

// Refuses samples that draw nothing or holes: an empty array, or a value
// that is not finite.
void requireSamples(const py::object& v, const char* name);

}  // namespace zuvo::qt
