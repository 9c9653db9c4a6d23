// What the text controls (entry, push buttons, file button, label, text
// box) share: each checks before anything is stored or made, since PyQt5
// refuses a wrong kind only once the widget already stands in the window.
#pragma once

#include "frame.hpp"

#include <string>

namespace zuvo::qt {

// float(v), or None where float() refuses v's value (ValueError); any other
// error of the conversion travels on.
inline py::object floatOrNone(const py::handle& v) {
    PyObject* f = PyNumber_Float(v.ptr());
    if (f) return py::reinterpret_steal<py::object>(f);
    if (!PyErr_ExceptionMatches(PyExc_ValueError)) throw py::error_already_set();
    PyErr_Clear();
    return py::none();
}

// What every text control checks first, in this order: the parent, the
// scaled geometry, the text `txt` and the font size `fSize`.
struct TextLook {
    Geometry g;
    py::object font;
};
inline TextLook checkText(const Frame& f, const py::handle& txt, const py::handle& fSize) {
    requireParent(f.win, "win");
    const Geometry g = f.scaled();
    requireText(txt, "txt");
    return {g, fontOf(fSize, "fSize")};
}

// setValueString(v): `data` takes the text v, then the widget shows it
// through its method `show` (setText, setPlainText). A non-text changes
// nothing.
void addSetValueString(Class& c, py::handle show);

// Connects the clicked signal of `button` to self.setInner(): the slot
// drops clicked's checked flag, which setInner does not take.
void connectClicked(const py::object& self, const py::object& button, const std::string& owner);

// The push button `ax` of a text button: placed, its clicks reported to
// setInner, showing `txt` in `style` and `look`'s font.
void makeTextButton(const py::object& self, const Frame& f, const TextLook& look, const py::handle& txt,
                    const py::str& style, const char* owner);

// The plain and the file button: what they store first (the scaled
// geometry, bg, fg, v and data, in this order), and their button, in the
// plain button style of bg and fg.
void storePlainButton(const Frame& f, const TextLook& look, const py::object& cb, const py::object& cf,
                      const py::object& val, const py::object& txt);
void makePlainButton(const py::object& self, const Frame& f, const TextLook& look, const py::handle& txt,
                     const char* owner);

}  // namespace zuvo::qt
