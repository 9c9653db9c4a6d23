// The entry, the push buttons, the file button, the label and the text box
// of the Qt module, and the checks they share: each runs before anything is
// stored or made, since PyQt5 refuses a wrong kind only once the widget
// already stands in the window.
#pragma once

#include "frame.hpp"
#include "qt_side.hpp"

#include <string>

namespace zuvo::qt {

void defineZuEntry();
void defineZuButton();
void defineZuGButton();
void defineZuIcon();
void defineZuFileBut();
void defineZuLabel();
void defineZuText();

// The style of the plain and the file buttons.
inline constexpr const char* kButtonStyle = "background-color : #xx; color: #yy;  padding: 5px; ";

// A text as Qt's text setters take it: a str, nothing else.
inline void requireText(const py::handle& v, const char* name) {
    if (!PyUnicode_Check(v.ptr())) refuseType(name, "must be a text", v);
}

// A font of `v` points. Below 1 Qt ignores the size with only a warning,
// and glyphs thousands of points high exhaust the font engine.
inline py::object fontOf(const py::handle& v, const char* name) {
    const long long n = integer(v, name);
    if (n < 1 || n > 1000) refuseValue(name, "must be a font size from 1 to 1000 points", v);
    return pointFont(py::int_(n));
}

// float(v), or None where float() refuses v's value (ValueError); any other
// error of the conversion travels on.
inline py::object floatOrNone(const py::handle& v) {
    PyObject* f = PyNumber_Float(v.ptr());
    if (f) return py::reinterpret_steal<py::object>(f);
    if (!PyErr_ExceptionMatches(PyExc_ValueError)) throw py::error_already_set();
    PyErr_Clear();
    return py::none();
}

// Connects the clicked signal of `button` to self.setInner(): the slot
// drops clicked's checked flag, which setInner does not take.
void connectClicked(const py::object& self, const py::object& button, const std::string& owner);

}  // namespace zuvo::qt
