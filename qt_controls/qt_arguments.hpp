// The argument checks of the Qt controls. Every value goes through these
// before Qt sees it: PyQt5 refuses a float, an int beyond C int or a wrong
// kind only after the control has changed (and a constructor would leave its
// widget in the window).
#pragma once

#include "arguments.hpp"
#include "pyfunc.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

namespace zuvo::qt {

// An integer a Qt int parameter takes.
inline int qtInt(const py::handle& v, const char* name) {
    const long long n = integer(v, name);
    if (n < INT_MIN || n > INT_MAX) refuseValue(name, "must be an integer from -2147483648 to 2147483647", v);
    return static_cast<int>(n);
}

// A row, item or tab index: any integer. One beyond C int names no item,
// as every index outside the items does, so it is given to Qt as -1.
inline int qtIndex(const py::handle& v, const char* name) {
    const long long n = integer(v, name);
    return n < INT_MIN || n > INT_MAX ? -1 : static_cast<int>(n);
}

// A value for a QAbstractSlider or QSpinBox: any real number, rounded to
// the nearest whole number (halves away from zero). Entries and knobs
// deliver floats, and PyQt5 refuses a float only after the control has
// changed. Values beyond C int are held at its ends, where the widget
// brings them to its range as it does any value outside it.
inline py::int_ qtValue(const py::handle& v, const char* name) {
    const double d = number(v, name);
    if (std::isnan(d)) refuseValue(name, "must be a number, not NaN", v);
    const double held = std::clamp(std::round(d), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
    return py::int_(static_cast<long long>(held));
}

// A bound of a value range, rounded as values are; a bound no int holds
// would give the widget a range other than the one asked for.
inline py::int_ qtBound(const py::handle& v, const char* name) {
    const double d = number(v, name);
    const double r = std::round(d);
    if (!std::isfinite(d) || r < INT_MIN || r > INT_MAX)
        refuseValue(name, "must be a finite number from -2147483648 to 2147483647", v);
    return py::int_(static_cast<long long>(r));
}

// A point size for a control's font: Qt ignores one below 1 with only a
// warning, and glyphs thousands of points high exhaust the font engine.
inline py::int_ fontPoints(const py::handle& v, const char* name) {
    const long long n = integer(v, name);
    if (n < 1 || n > 1000) refuseValue(name, "must be a font size from 1 to 1000 points", v);
    return py::int_(n);
}

// A single step: rounded, at least 1, so that the arrows and keys always
// move the value (a span under 100 gives a hundredth below 1).
inline py::int_ qtStep(double step) {
    const double r = std::round(std::abs(step));
    return py::int_(static_cast<long long>(std::clamp(r, 1.0, static_cast<double>(INT_MAX))));
}

// A text as Qt's text setters take it: a str, nothing else.
inline void requireText(const py::handle& v, const char* name) {
    if (!PyUnicode_Check(v.ptr())) refuseType(name, "must be a text", v);
}

// PyQt5 passes None on to Qt's own handlers as a null event, which they
// dereference: only a real event of `kind` goes on.
inline void requireEvent(const py::handle& event, py::handle kind, const char* must) {
    if (!py::isinstance(event, G(kind))) refuseType("event", must, event);
}

}  // namespace zuvo::qt
