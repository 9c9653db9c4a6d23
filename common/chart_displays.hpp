// Drawing steps of the chart displays that do not depend on the toolkit:
// each takes the matplotlib figure (or axes) it draws on and plain Python
// values, so the Tk and Qt displays of the same name draw alike. None of
// them renders; the caller's canvas does that with its draw(). The checks
// run before anything is cleared, so refused data leave the picture.
#pragma once

#include "pyfunc.hpp"

namespace zuvo::charts {

// The pop-out of a bar chart: bars of t and x in matplotlib's own colours,
// with a grid, on a new axes of the empty figure `fig`.
void barPopOut(const py::object& fig, const py::object& t, const py::object& x);

// --- pie -----------------------------------------------------------------------

// The process-wide settings a pie makes in matplotlib's rcParams: Chinese
// labels ask for FangSong (with the platform's families after it, where
// FangSong is missing) and tick labels write the ASCII minus.
void pieSettings(const py::object& rcParams);
// Refuses labels t and values x that matplotlib would not draw as a pie:
// values that are no numbers, negative or not finite, no positive sum, a
// label count that differs.
void checkPie(const py::object& t, const py::object& x);
// Replaces what `ax` shows by the titled pie of checked data, with a grid.
void drawPie(const py::object& ax, const py::object& title, const py::object& t, const py::object& x);
// The pop-out: the pie without title or grid on a new axes of `fig`.
void piePopOut(const py::object& fig, const py::object& t, const py::object& x);

// --- polar ---------------------------------------------------------------------

// Refuses angles t and radii x that are no arrays of values or differ in
// length, and a curve format `fmt` (a colour text) that matplotlib refuses.
void checkCurve(const py::object& t, const py::object& x, const py::object& fmt);
// Refuses a colour text `fmt` that matplotlib would refuse as a curve's
// format only when it draws (the name of the colour parameter is cf3).
void checkCurveFormat(const py::object& fmt);
// Replaces what the polar `ax` shows by one titled curve with a grid.
void drawPolar(const py::object& ax, const py::object& title, const py::object& cf1, const py::object& cf2,
               const py::object& cf3, const py::object& t, const py::object& x);
// The pop-out: the main curve (unless its radii are still the integer
// placeholder) and the overlays tt[i], xx[i] in matplotlib's colour cycle,
// on new polar axes of `fig`.
void polarPopOut(const py::object& fig, const py::object& t, const py::object& x, const py::object& tt,
                 const py::object& xx);

// --- surface and contour --------------------------------------------------------

// Refuses a grid that matplotlib would not draw: z not a two-dimensional
// array of at least 2 x 2 numbers; x and y neither of z's shape nor (when
// `rows` allows it) the coordinates of its columns and rows.
void checkMesh(const py::object& x, const py::object& y, const py::object& z, bool rows);
// Refuses a colour map that matplotlib does not know.
void checkColourMap(const py::object& cmap, const char* name);
// Refuses contour levels that are no count of at least 1 nor increasing
// boundaries.
void checkLevels(const py::object& scale);
// Replaces what `fig` shows by the titled surface of a checked grid in
// `cmap`, with its colour bar, laid out to fill a w x h figure.
void drawSurface(const py::object& fig, const py::object& title, double w, double h, const py::object& x,
                 const py::object& y, const py::object& z, const py::object& cmap);
void surfacePopOut(const py::object& fig, const py::object& x, const py::object& y, const py::object& z,
                   const py::object& cmap);
// Replaces what `fig` shows by the titled filled contour with its colour bar.
void drawContour(const py::object& fig, const py::object& title, const py::object& x, const py::object& y,
                 const py::object& z, const py::object& scale, const py::object& cmap);
void contourPopOut(const py::object& fig, const py::object& x, const py::object& y, const py::object& z,
                   const py::object& scale, const py::object& cmap);

}  // namespace zuvo::charts
