// What the fast displays of the Qt module share: the chart plot and the
// chart waterfall (Qt Charts), the scrolling colour mesh and the stacked
// curves (a painter on a pixmap).
#pragma once

#include "frame.hpp"
#include "qt_side.hpp"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace zuvo::qt {

// --- the chart displays ----------------------------------------------------

// Every point of `series` replaced in one step by n points that `fill`
// writes as flat x, y pairs into the memory it is given. The points reach
// Qt natively: building a QPointF object per sample costs more than Qt's
// own drawing of them.
void replacePoints(const py::object& series, std::size_t n, const std::function<void(double*)>& fill);

// A QPolygonF of n points that `fill` writes as flat x, y pairs.
py::object polygonOf(std::size_t n, const std::function<void(double*)>& fill);
// Runs of lines (x1, y1, x2, y2 each, flat), run k drawn with its pen:
// lines first .. first + count - 1 of `lines`. The painter keeps the last pen.
struct PenRun {
    py::object pen;
    std::size_t first, count;
};
void drawLineRuns(const py::object& painter, const std::vector<double>& lines, const std::vector<PenRun>& runs);
// button.clicked connected to handler(), which runs behind the guard.
void onClicked(const py::object& button, const py::object& handler);

// The values of a data port's x: a numpy array of one dimension, or column
// 0 of one of two; finite numbers. `t` holds at least as many.
struct Curve {
    Doubles t, x;
    std::size_t n() const { return static_cast<std::size_t>(x.size()); }
};
Curve curveOf(const py::handle& t, const py::handle& x);
Doubles valuesOf(const py::handle& x);
// A data port's check on the calling thread: curveOf(t, x), and the same of
// a 2DX delivery (abscissas(dx, x), x).
void checkCurveOf(const py::object& t, const py::object& x);
void checkSteppedCurve(const py::object& dx, const py::object& x);
// Limits a display scales by: finite real numbers.
void requireLimits(std::initializer_list<std::pair<py::handle, const char*>> limits);
// np.arange(len(x)) * float(dx), the abscissas of a 2DX delivery.
py::object abscissas(const py::handle& dx, const py::handle& x);

// cv (a chart view with its legend hidden), ct, and the axes X (bottom) and
// Y (left).
void makeChart(const py::object& self);
// wdi, the container of cv at g, and its zero-margin layout lay.
void makeContainer(const py::object& self, const py::object& win, const Geometry& g);
// setXlim(t1, t2) and setYlim(x1, x2): the limits stored, and the range set
// when they differ.
void addLimitSetters(Class& c);
// The colours every chart display applies: view, chart background and
// border (c1), grid (c2), axis lines and labels (c3).
struct ChartColours {
    py::object style, c1, c2, c3;
};
ChartColours chartColours(const py::handle& c1, const py::handle& c2, const py::handle& c3);
void applyChartColours(const py::object& self, const ChartColours& c);
// QColor of a colour text: a str naming a colour QColor knows.
py::object colourOf(const py::handle& v, const char* name);
// A 20 x 20 push button of the window at (x, y), its clicked connected.
py::object overlayButton(const py::object& win, const char* text, int x, int y, const py::object& handler);

// --- the pixmap displays ---------------------------------------------------

// A new canvas of w x h pixels filled with `fill`, a painter opened on it,
// stored as canvas and pt.
void openCanvas(const py::object& self, int w, int h, const py::handle& fill);
// The canvas taken to a new size: a new one filled with `fill`, the old
// picture's rectangle `from` drawn stretched into `to` of the new one, the
// old painter ended and its pen, brush and hints carried over. False when
// the size is the same.
struct Rect {
    int x, y, w, h;
};
bool resizeCanvas(const py::object& self, int w, int h, const py::handle& fill, const Rect& from, const Rect& to);
// cb, cf, ylow, yhigh, xlow and xhigh stored, and the label ax made at g.
void storeLook(const py::object& self, const py::object& win, const Geometry& g, const py::object& cb,
               const py::object& cf, const py::object& ylow, const py::object& yhigh, const py::object& xlow,
               const py::object& xhigh);
// The background of a picture: the canvas filled with cb, a rectangle of
// cb with round corners outlined with the painter's pen, then the pen made
// cf, 1 pixel wide. Returns the canvas's width and height.
std::pair<int, int> paintBackground(const py::object& self);
// The canvas handed to the label ax again, stretched to the label's size.
void showCanvas(const py::object& self);
// float(text) or int(text) of a field's text with `prefix` removed; None
// when it does not convert.
py::object fieldNumber(const py::object& field, const char* prefix, bool integral);

}  // namespace zuvo::qt
