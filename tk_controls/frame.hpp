// The control frame shared by the Tk widget controls: scaled geometry,
// placement, `resize`, consumer lists and the linked variable.
#pragma once

#include "core.hpp"

#include <initializer_list>

namespace zuvo::tk {

struct Geometry {
    py::int_ x0, y0, w, h;
};

// int(x0 * rx), int(y0 * ry), int(w * rx), int(h * ry), computed as Python
// computes them (truncation toward zero; errors before anything is made).
Geometry scaleGeometry(const py::object& x0, const py::object& y0, const py::object& w, const py::object& h,
                       const py::object& rx, const py::object& ry);

// The parameter list of a frame constructor: self, win, x0, y0, w, h, the
// class's own parameters, rx=1, ry=1.
std::vector<Param> frameParams(std::initializer_list<Param> own);

// Index of the first class parameter in the bound arguments of a frame
// constructor (after self, win, x0, y0, w, h), and of rx and ry.
constexpr std::size_t kOwn = 6;
inline std::size_t rxIndex(const Args& a) { return a.size() - 2; }

// Scales the constructor's geometry and stores it in x0, y0, w, h.
Geometry storeGeometry(const py::object& self, const Args& a);

// widget.place(x=, y=, width=, height=).
void place(const py::object& widget, const Geometry& g);

// Adds resize(rx, ry) in the common form: place `ax` at the stored geometry
// times the ratios.
void addCommonResize(Class& c);
// Adds addCallBackSingle (-> callBack) and/or addCallBackString (-> callBack1).
void addCallBackPorts(Class& c, bool single, bool string);

// Sets the linked variable `name` (default "var") when it is not an integer.
void setLinked(const py::object& self, const py::object& value, const char* name = "var");

// The stored geometry times the given ratios.
Geometry scaledFromStored(const py::object& self, const py::object& rx, const py::object& ry);

// Calls every consumer of the list attribute `list` with the attribute
// `attr`, read afresh for each call (a consumer may change it); the list's
// length is read once.
void deliverAttr(const py::object& self, const char* list, const char* attr);

// Raises ValueError (TypeError for a non-text, non-number) naming `what`
// unless Tk reads v as a number: the check of a number setter, made before
// it changes anything. Tcl's own parse decides, so " 12 " and "0x10" pass.
void requireTkNumber(const py::object& widget, const py::object& v, const char* what);

// "{:.6g}".format(v); a value it cannot format raises the same error type
// with a message naming `what`.
py::str formatG6(const py::object& v, const char* what);

// Item list texts of the choice controls: split at every "," with nothing
// stripped; a text that is not a str raises TypeError naming `what`.
py::list splitItems(const py::object& txt, const char* what);
// The index of the last item equal to `text`; 0 when none is.
long long lastEqualIndex(const py::list& items, const py::object& text);
}  // namespace zuvo::tk
