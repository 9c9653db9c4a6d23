// Drawing steps of the chart displays that do not depend on the toolkit:
// each takes the matplotlib figure (or axes) it draws on and plain Python
// values, so the Tk and Qt displays of the same name draw alike. None of
// them renders; the caller's canvas does that with its draw().
#pragma once

#include "pyfunc.hpp"

namespace zuvo::charts {

// The pop-out of a bar chart: bars of t and x in matplotlib's own colours,
// with a grid, on a new axes of the empty figure `fig`.
void barPopOut(const py::object& fig, const py::object& t, const py::object& x);

}  // namespace zuvo::charts
