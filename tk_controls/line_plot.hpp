// The Tk line plots: ZuPlot and its stem variant ZuStem share one frame (the
// figure on its Tk canvas, the margins, the axis buttons, the crosshair and
// resize) and differ in how they draw data.
#pragma once

#include "frame.hpp"

#include <optional>
#include <utility>

namespace zuvo::tk {

void defineZuPlot();
void defineZuStem();

namespace plot {

enum class Kind { Line, Stem };

// A pair of axis limits, as Python numbers.
struct Limits {
    py::object lo, hi;
};

// The constructor shared by both plots (line_plot.cpp).
std::vector<Param> constructorParams(Kind kind);
void construct(Args& a, Kind kind);

// setBorder, delCursor, resize, setXlim, setYlim (line_plot.cpp).
void addFrameMethods(Class& c);
// The ten zoom, shift and reset handlers (plot_buttons.cpp).
void addAxisButtons(Class& c, Kind kind);
// setInner1 and setInner (crosshair.cpp).
void addCrosshair(Class& c);
void addPopOut(Class& c, Kind kind);

// np.arange(len(x)) * dx: the abscissa of a 2DX payload.
py::object abscissa(const py::object& dx, const py::object& x);

// The range a line plot gives an automatic axis for these values: the
// finite data range (values: widened when constant). Empty data raises
// ValueError naming `what`; data without a finite value gives no range.
std::optional<Limits> autoRange(const py::object& data, bool values, const char* what);

// ValueError when t and x have different lengths (both must have one).
void checkSameLength(const py::object& t, const py::object& x, const char* port);

// The limits an axis shows: the stored pair when it is fixed, else the range
// the axes show now ("x" or "y").
Limits shownLimits(const py::object& self, const char* lo, const char* hi, char axis);

// The same tests the ports use: Python's `a != b` and isinstance(x, int).
bool differ(const py::object& a, const py::object& b);
bool isInt(const py::object& x);

// The plot's grid (cf2, dash-dot, half a point) and its logarithmic axes.
void grid(const py::object& self);
void setLogScales(const py::object& self);

// Applies the automatic range of one axis ('x' or 'y') to the axes now, the
// way the next replace of this plot kind would.
void applyAutomatic(const py::object& self, Kind kind, char axis);

}  // namespace plot
}  // namespace zuvo::tk
