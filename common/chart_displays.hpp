// Drawing steps of the chart displays that do not depend on the toolkit:
// each takes the matplotlib figure (or axes) it draws on and plain Python
// values, so the Tk and Qt displays of the same name draw alike. None of
// them renders; the caller's canvas does that with its draw(). The checks
// run before anything is cleared, so refused data leave the picture.
#pragma once

#include "control_frame.hpp"
#include "pyfunc.hpp"

namespace zuvo::charts {

// --- what the charts take as numbers ------------------------------------------

// The array numpy makes of `v`, as float64, for a chart that draws numbers.
// numpy would read an array of texts as numbers when they are written so,
// but matplotlib takes the texts as categories; an array of objects (Python
// floats too) fails in the pie's, the 3-D axes' and the meshes' drawing only
// once the picture is cleared; complex numbers would be drawn by their real
// part alone. So an array must hold booleans, integers or floats. A text,
// and data numpy cannot shape, are refused too.
py::object realNumbers(const py::object& v, const char* name);
// The same rule on the kind of `a`, an array numpy made of `v`.
void requireRealKind(const py::object& a, const py::object& v, const char* name);
// Complex numbers refused in an array `a` made of `v`, where objects are
// taken (the bars, which draw them as matplotlib converts them).
void refuseComplex(const py::object& a, const py::object& v, const char* name);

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
// The same without the format: what a curve's data alone is refused for.
void checkCurveData(const py::object& t, const py::object& x);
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
// `rows` allows it) the coordinates of its columns and rows, or one of each.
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

// --- 3-D points -------------------------------------------------------------------

// Stretches the 3-D `ax` over its figure `fig`, past every edge (which cuts
// away the margin matplotlib leaves around a 3-D box), with a box as much
// wider than deep as the w x h control is wider than high.
void stretch3D(const py::object& fig, const py::object& ax, double w, double h);
// Refuses a data set that matplotlib would not draw in style `s`: x, y and z
// no one-dimensional arrays of numbers of one length, a colour `c` that the
// style draws with and matplotlib refuses, a style that is no number.
void checkPoints(const py::object& x, const py::object& y, const py::object& z, const py::object& c,
                 const py::object& s);
// What a 3-D display's every redraw applies: its limits (a pair of equal
// values leaves that axis to the data), colours and grid, and the stretched
// layout when `rate` is not 0.
struct Look3D {
    py::object cb1, cb2, cf1, cf2;
    py::object limits[6];  // xlow, xhigh, ylow, yhigh, zlow, zhigh
    py::object rate;
    double w, h;
};
// Refuses a look that would fail half-way through a redraw.
void checkLook(const Look3D& look);
// Replaces what `ax` shows by the checked data set in style `s` (0 a line,
// 1 stems, 2 points, anything else nothing) on the styled, empty axes.
void drawPoints(const py::object& fig, const py::object& ax, const Look3D& look, const py::object& x,
                const py::object& y, const py::object& z, const py::object& c, const py::object& s);
// Draws one more checked data set over what `ax` shows.
void addPoints(const py::object& ax, const py::object& x, const py::object& y, const py::object& z, const py::object& c,
               const py::object& s);
// The pop-out: the data set (the integer placeholder too, a single point
// before any data) and the overlays xx[i], yy[i], zz[i] as lines in
// matplotlib's colour cycle, on new 3-D axes of `fig`.
void pointsPopOut(const py::object& fig, const py::object& x, const py::object& y, const py::object& z,
                  const py::object& xx, const py::object& yy, const py::object& zz);

// --- what the displays of both toolkits share around the drawing ---------------

// A press of matplotlib's that is a double click (any button).
bool doubleClick(const py::object& event);

// The constructor parameters the Tk and Qt twins share (after the frame's).
std::vector<Param> polarParams();
// The polar display's checked arguments, kept on self as both twins read
// them (with empty stores tt and xx of the curves drawn).
void storePolarArgs(const py::object& self, const py::handle& tarray, const py::handle& rarray, const py::handle& title,
                    const py::handle& cb1, const py::handle& cf1, const py::handle& cf2, const py::handle& cf3);
std::vector<Param> plot3DParams();
std::vector<Param> surfaceParams();
// Refuses a geometry that scales to no pixel: requireFigureSize (charts.hpp).
void requireArea(const Geometry& g);

// The look of a 3-D display, read from its attributes; and its colours and
// limits stored there.
Look3D look3D(const py::object& self);
void storeLook3D(const py::object& self, const Look3D& look);
// A 3-D display's main data: checked with its look, stored with the overlay
// lists emptied, and drawn unless `x` is the integer placeholder.
void showPoints(const py::object& self, const py::object& x, const py::object& y, const py::object& z,
                const py::object& c, const py::object& s);
// One overlay: checked, kept for the pop-out, drawn over the picture
// (unless `x` is the integer placeholder).
void overlayPoints(const py::object& self, const py::object& x, const py::object& y, const py::object& z,
                   const py::object& c, const py::object& s);

// The ports of the pie, polar, surface and contour displays: each checks
// what it is given, stores it, and (unless the values, radii or x are the
// integer placeholder of no data) draws it and renders the display's
// `chart`. A refusal leaves data and picture as they were.
void showPie(const py::object& self, const py::object& t, const py::object& x);
void showPolar(const py::object& self, const py::object& t, const py::object& x);
// The polar overlay: drawn over the picture, then kept for the pop-out.
void overlayPolar(const py::object& self, const py::object& t, const py::object& x);
void showSurface(const py::object& self, const py::object& x, const py::object& y, const py::object& z);
// The contour's data with its levels `scale` and its colour map `color`,
// which a refusal names `colourMapName`.
void checkContour(const py::object& self, const py::object& x, const py::object& y, const py::object& z,
                  const char* colourMapName);
void showContour(const py::object& self, const py::object& x, const py::object& y, const py::object& z,
                 const char* colourMapName);

// What those ports refuse in their data alone, whatever the display holds:
// their checks on the calling thread (an integer placeholder passes).
void checkPieData(const py::object& t, const py::object& x);
void checkPolarData(const py::object& t, const py::object& x);
void checkSurfaceData(const py::object& x, const py::object& y, const py::object& z);
void checkContourData(const py::object& x, const py::object& y, const py::object& z);
void checkPointsData(const py::object& x, const py::object& y, const py::object& z, const py::object& c,
                     const py::object& s);

// Huge data (holdsHuge) that the display's axes would draw and then fail
// on, refused by their ports and bodies before anything is stored or
// drawn; the display is read for such data alone. The polar radii x are
// judged by the radial axis's fit (requireLabelledFit) to the curve alone
// or, for an overlay, over what the axes hold. The 3-D points are drawn as
// the display draws them, on 3-D axes laid out and turned as its axes are,
// and the drawing worked out: its projection of a range beyond the floats
// is singular, and its ticks overflow as the flat axes' do (refused as
// numpy's LinAlgError, OverflowError and ValueError at once).
void requireLabelledRadii(const py::object& self, const py::object& t, const py::object& x, bool overlay);
void requireShownPoints(const py::object& self, const py::object& x, const py::object& y, const py::object& z,
                        const py::object& c, const py::object& s, bool overlay);

// Those as ports' checks, after the toolkit's check `data` of the values:
// `&charts::polarPort<checkPolarData, false>`.
template <void (*data)(const py::object&, const py::object&), bool overlay>
void polarPort(const Args& b) {
    if (b.size() < 3) return;
    data(b[1], b[2]);
    requireLabelledRadii(b[0], b[1], b[2], overlay);
}
template <void (*data)(const py::object&, const py::object&, const py::object&, const py::object&, const py::object&),
          bool overlay>
void pointsPort(const Args& b) {
    if (b.size() < 6) return;
    data(b[1], b[2], b[3], b[4], b[5]);
    requireShownPoints(b[0], b[1], b[2], b[3], b[4], b[5], overlay);
}

}  // namespace zuvo::charts
