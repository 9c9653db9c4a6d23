// The choice groups (check boxes, radio buttons) and the value controls
// (scroll-bar scales, sliders, spin box, dial) of the Qt module, and what
// they share: whole numbers for Qt's int setters, and the slot that turns a
// widget's change signal into the control's onChanged().
#pragma once

#include "frame.hpp"
#include "qt_side.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace zuvo::qt {

void defineZuCheckButton();
void defineZuRadioBut();
void defineZuHScale();
void defineZuVScale();
void defineZuHSlider();
void defineZuVSlider();
void defineZuSpinBox();
void defineZuKnob();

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

// A point size for an item or box font: Qt ignores one below 1 with only
// a warning, and glyphs thousands of points high exhaust the font engine.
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

// The slot of a change signal: the value the signal carries is dropped,
// and onChanged() reads the widget itself.
inline py::object changeSlot(const py::object& self, const std::string& owner) {
    py::object slot =
        makeCallable(owner + ".onChanged", {"*args"}, [self](Arg<"args">) { self.attr("onChanged"_k)(); });
    setGuarded(slot);
    return slot;
}

}  // namespace zuvo::qt
