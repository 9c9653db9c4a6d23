// What the painted instruments of the Qt module (bar meters, dial gauge,
// lamp) and the gradient knob share: each is its own QWidget, frameless and
// translucent, painting everything in paintEvent.
//
// A paint never raises for the numbers it is given: a range or a value that
// cannot be drawn leaves the indicator out and a missing label blank, so a
// script that sets an attribute directly sees the rest of the instrument.
// What a constructor can check it refuses before the widget exists.
#pragma once

#include "frame.hpp"
#include "common/kernels/dial.hpp"
#include "qt_side.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace zuvo::qt {

// The constructor's lead and trail of a painted control: its parent is
// named `parent`, not `win`. Bound as the common frame is, so the control
// joins its application's GUI queue.
struct Painted {
    static constexpr std::array<std::string_view, 6> lead{"self", "parent", "x0", "y0", "w", "h"};
    static constexpr std::array<std::string_view, 2> trail{"rx", "ry"};
    static Painted bind(Args& a) { return {Frame::bind(a, "parent")}; }
    Frame f;

    // The scaled geometry checked (paintedGeometry), before anything else
    // is made; the parent was checked as the arguments were bound.
    Geometry checked(bool square) const;
    // The widget made at g (makePainted) and g stored.
    void open(const Geometry& g) const;
};
// self, parent, x0, y0, w, h, the class's own parameters, rx=1, ry=1.
std::vector<Param> paintedParams(std::initializer_list<Param> own);

// The scaled geometry; a square of the scaled width for the knob, the
// gauge and the lamp (the design height has no effect there).
Geometry paintedGeometry(const Frame& f, bool square);
// The same from the stored geometry, for resize(rx, ry).
Geometry storedGeometry(const py::object& self, const py::object& rx, const py::object& ry, bool square);

// Base widget made with `parent`, frameless and translucent, placed at g.
// Call it after every check: a refused argument leaves no child behind.
void makePainted(const Frame& f, const Geometry& g);

// mlow and mhigh of a scale: real numbers whose difference is finite and
// not 0. Equal bounds are the ZeroDivisionError the drawing would raise.
void requireRange(const py::handle& mlow, const py::handle& mhigh);
// The label items of txt: at least six (IndexError, the drawing's own).
py::list sixLabels(const py::handle& txt);
// A label font size in points: an integer from 1 to 1000.
py::int_ pointSize(const py::handle& v, const char* name);

// The value and range of a scale: mlow and mhigh as requireRange takes
// them, val a real number; stored as v, vmin and vmax when checked.
void requireScale(const py::handle& mlow, const py::handle& mhigh, const py::handle& val);
void storeScale(const py::object& self, const py::handle& mlow, const py::handle& mhigh, const py::handle& val);
// Colour texts stored under their parameter names.
void storeColours(const py::object& self, std::initializer_list<std::pair<const char*, py::handle>> colours);

// setValueSingle(v): stores v and repaints at once. `numeric`: v must be a
// real number (refused before it is stored: a paint would only leave it
// out, far from its sender).
void addValueSetter(Class& c, bool numeric);
// resize(rx, ry) of the widget itself, from the construction geometry.
void addPaintedResize(Class& c, bool square);
// The class made, its setValueSingle an input port and `handlers` guarded.
py::object finishPainted(Class& c, std::initializer_list<const char*> handlers, PortCheck check = nullptr);

// A real number as a double; nothing for anything else (a paint's read).
std::optional<double> realOf(const py::handle& v);
// (v - vmin) and (vmax - vmin) of the stored value and range, when all
// three are real numbers and the range is not 0.
using kernels::Span;
std::optional<Span> spanOf(const py::object& self);
// The dial instruments (gradient knob, gauge): where the pointer stands for
// the stored value, scale (v - vmin) / (vmax - vmin), or nothing when the
// attributes (which a script may replace) give no place: every finite value
// has one, however far outside the range.
std::optional<double> pointerShare(const py::object& self, double scale);
// A value the pointer can show: any finite number, refused before it is
// stored (a paint would leave NaN or an infinity out, far from its sender).
void requireShown(const py::handle& v, const char* name);
// setValueSingle(v) of a dial: v checked as requireShown, stored, and
// painted at once.
void addDialSetter(Class& c);
// Whether every coordinate fits a Qt int after truncation.
bool drawable(std::initializer_list<double> coords);
// int() of Python: truncation toward zero (only of drawable coordinates).
inline int trunc(double d) { return static_cast<int>(d); }
// Item i of the label list, or "" when there is none.
py::object labelAt(const py::object& t1, std::size_t i);

// The start of every paint: a real paint event handed to the base widget,
// then a painter on the widget with the instruments' render hints.
py::object startPaint(const py::object& self, const py::object& event);
// QPen(QColor(colour), width) and QBrush(QColor(colour)).
py::object pen(const py::handle& colour, const py::handle& width);
py::object brush(const py::handle& colour);

}  // namespace zuvo::qt
