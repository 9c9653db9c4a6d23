// What the line plots and the bar charts of both toolkits accept as data,
// limits and colours. Every check runs before the axes are cleared, so
// refused data leave the picture as it was; the messages name the parameter.
#pragma once

#include "labelling.hpp"
#include "pyfunc.hpp"

#include <cstddef>
#include <functional>
#include <vector>

namespace zuvo::charts {

// The tests the plots make on their stored values: Python's `a != b`, and
// isinstance(x, int) (bools included), the designer's "no data yet".
bool differ(const py::object& a, const py::object& b);
bool isInt(const py::object& x);
// A text of any kind (str, bytes, bytearray): matplotlib would take it as
// categories, one per character.
bool isText(const py::handle& v);

// numpy's view of a sequence (the object itself when it is an array); None
// when numpy cannot make one array of it.
py::object asArray(const py::object& v);

// Refuses (TypeError) a t or x that is no array of values: a text, an array
// of texts, anything without a length; and (ValueError) a ragged sequence,
// of which numpy makes no array.
void requireCurve(const py::object& t, const py::object& x);
// Refuses t and x of different lengths (when both have one).
void checkSameLength(const py::object& t, const py::object& x);
// Refuses samples matplotlib would draw as nothing or refuse half-way: more
// dimensions than `maxDims`, no sample at all, and (when `nanRefused`) a NaN
// sample. A curve takes NaN as a gap.
void requireSamples(const py::object& v, const char* name, long maxDims, bool nanRefused = true);

// Refuses a curve format that matplotlib would refuse only when it draws,
// after the axes have been cleared: judged by matplotlib's own parser.
void requireFormat(const py::object& fmt, const char* name);
// Any colour matplotlib accepts (through the module's `mpl`).
void requirePlotColour(const py::handle& v, const char* name);

// An axis limit: a finite real number (the zoom computes with it) that
// numpy takes as one number.
void requireLimit(const py::object& v, const char* name);
// A number numpy takes as one (no int beyond 64 bits, no Fraction).
void requireNumpyNumber(const py::object& v, const char* name);

// The constructor parameters of the line plots and bar charts: self, win,
// x0, y0, w, h, title, the five colours, the two limit pairs, xarray,
// yarray, rx, ry, with the designer's defaults.
std::vector<Param> plotParams();

// np.arange(n) * step: the times of n samples step apart. A step that is no
// real number, or an int numpy's int64 samples cannot be multiplied by, is
// refused under `name` (the latter as OverflowError and ValueError at once).
py::object sampleTimes(std::size_t n, const py::object& step, const char* name);
// np.arange(len(x)) * dx: the abscissa of a 2DX payload.
py::object abscissa(const py::object& dx, const py::object& x);

// The pop-out of a curve: the curve drawn by the Axes method `draw` (plot,
// stem, semilogx, ...) in matplotlib's own colours, then the overlays
// tt[i], xx[i] (any lengths; none when tt is None) in order, with a grid, on
// a new axes of the empty figure `fig`. The designer's placeholder 0 in
// place of values draws no curve. Returns the axes.
py::object curvePopOut(const py::object& fig, const char* draw, const py::object& t, const py::object& x,
                       const py::object& tt, const py::object& xx);

// --- redrawing a curve in place ----------------------------------------------
//
// A replace clears the axes and draws them anew. When only the data change,
// the same picture comes from moving the curve's points (Line2D.set_data),
// setting the limits the replace would set, and rendering: about half the
// time. The picture is the same only when the axes hold what the last full
// replace left there. That replace marks its line with the style it was
// drawn in; a later replace reuses the line only while the mark matches
// and the line is the axes' only artist (no overlay, no crosshair), and
// only for data that plot would draw as one plain curve.

// v is a one-dimensional array (or sequence) of plain numbers: plot draws
// it as one curve, with no units and no mask.
bool plainSeries(const py::object& v);
// `line` is still marked with `mark` and is the only artist on `ax`.
bool reusable(const py::object& ax, const py::object& line, const py::object& mark);
// Marks a line freshly drawn by a full replace.
void markDrawn(const py::object& line, const py::object& mark);
// Moves the line's points, and keeps the axes' data limits as plot leaves
// them for a new line.
void moveCurve(const py::object& ax, const py::object& line, const py::object& t, const py::object& x);
// Data a curve moved in place shows as the clear and rebuild shows them: at
// least one point with both coordinates finite. Without one, the rebuild's
// fit falls back on the data range the axes held before, which a moved
// curve has already replaced. For plain series (plainSeries).
bool someFinitePoint(const py::object& t, const py::object& x);
// Hands an axis of `ax` ('x' or 'y') back to matplotlib's fit, upright as a
// cleared axis runs: a fit keeps the direction the axis shows, also one an
// earlier inverted pair left.
void fitUpright(const py::object& ax, char axis);

// The stems of matplotlib's stem (marker line, stem lines, base line) move
// the same way, for finite plain samples: then their data limits are those
// of the marker and base lines alone, which relim refits.
bool finiteSeries(const py::object& v);
// The stem container of the last full replace, still marked with `mark` and
// alone on `ax`; else None.
py::object movableStems(const py::object& ax, const py::object& mark);
// Moves the stems to (t, x), from 0 up as stem draws them, and refits the
// axes' data limits.
void moveStems(const py::object& ax, const py::object& stems, const py::object& t, const py::object& x);

// --- bars redrawn in place -----------------------------------------------------
//
// bar() makes a Rectangle per bar and fits the data limits to each one's
// corners, about half a millisecond a bar. When only the heights change
// (the same abscissas, as many bars, the same style) the same picture comes
// from setting the heights of the rectangles there are and refitting the
// vertical data limits: the horizontal ones depend on the abscissas and
// widths alone, and stay as the full replace fitted them. A full replace
// marks its bars with their style and abscissas; the bars are reused while
// both match, no bar was restyled, they are the axes' only artists, and the
// heights are finite plain numbers (a NaN bar adds nothing to the limits,
// which the reused ones would then lack).

// ax.bar(t, x, color=colour), the data limits fitted once for all bars
// where they are finite. Returns the bars.
py::object drawBars(const py::object& ax, const py::object& t, const py::object& x, const py::object& colour);
// The bar charts' (both toolkits'): huge t and x that the bars of drawBars
// give a range matplotlib cannot label, on the axes self.ax whose stored
// pair (t1, t2 and x1, x2) is equal (requireLabelledFit; of finite bars
// the trial makes one rectangle and fits the limits to the corners of all).
// The chart is read for huge data alone.
void requireLabelledBars(const py::object& self, const py::object& t, const py::object& x);
// That as a port's check, after the toolkit's check `data` of the bars;
// the integer placeholder passes.
template <void (*data)(const py::object&, const py::object&)>
void barsPort(const Args& b) {
    if (b.size() < 3 || PyLong_Check(b[2].ptr())) return;
    data(b[1], b[2]);
    requireLabelledBars(b[0], b[1], b[2]);
}
// Marks the bars just drawn by a full replace of t, x in style `mark`, and
// has the first of them draw them all in one pass from then on.
void markBars(const py::object& ax, const py::object& t, const py::object& x, const py::object& mark);
// Shows heights x at abscissas t in place when the bars on `ax` allow it,
// with the limits a replace of self's stored pairs (t1, t2 and x1, x2;
// equal: automatic) would give; false (nothing touched) when they do not.
bool barsInPlace(const py::object& self, const py::object& ax, const py::object& t, const py::object& x,
                 const py::object& mark);

}  // namespace zuvo::charts
