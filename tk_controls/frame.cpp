#include "frame.hpp"

#include "instrument.hpp"

#include <cmath>

namespace zuvo::tk {

using namespace pybind11::literals;

void place(const py::object& widget, const Geometry& g) {
    widget.attr("place"_k)("x"_a = g.x0, "y"_a = g.y0, "width"_a = g.w, "height"_a = g.h);
}

void addResize(Class& c) { addCommonResize(c, place); }

void requireWindow(const py::handle& win, const char* name) {
    if (!py::isinstance(win, G("tk"_k).attr("Misc"_k))) refuseType(name, "must be a Tk window", win);
}

void requireFloat(const py::handle& v, const char* name) {
    PyObject* f = PyNumber_Float(v.ptr());
    if (f) {
        const double d = PyFloat_AS_DOUBLE(f);
        Py_DECREF(f);
        // Every number option of Tk refuses a NaN, after the body would
        // have stored it.
        if (std::isnan(d)) refuseValue(name, "must be a number", v);
        return;
    }
    py::error_already_set e;
    if (e.matches(PyExc_TypeError)) refuseType(name, "must be a number", v);
    if (e.matches(PyExc_ValueError)) refuseValue(name, "must be a number", v);
    throw e;
}

void requireTkNumberType(const py::handle& v, const char* name) {
    if (PyUnicode_Check(v.ptr())) return;
    if (!PyNumber_Check(v.ptr())) {
        // A Tcl value, like a text, is read by Tcl itself on the GUI thread.
        if (py::str(py::type::handle_of(v).attr("__module__")).equal(py::str("_tkinter"))) return;
        refuseType(name, "must be a number", v);
    }
    requireFloat(v, name);
}

void requireTkNumber(const py::object& widget, const py::object& v, const char* name) {
    requireTkNumberType(v, name);
    try {
        // A text Tcl reads as NaN is refused as the float is.
        if (std::isnan(toFloat(widget.attr("tk"_k).attr("getdouble"_k)(v)))) refuseValue(name, "must be a number", v);
    } catch (py::error_already_set& e) {
        if (e.matches(PyExc_TypeError)) refuseType(name, "must be a number", v);
        if (e.matches(PyExc_ValueError) || e.matches(G("tk"_k).attr("TclError"_k)))
            refuseValue(name, "must be a number", v);
        throw;
    }
}

void storeColours(const py::object& self, const py::object& cb, const py::object& cf) {
    self.attr("bg"_k) = cb;
    self.attr("fg"_k) = cf;
}

TextLook textControl(const Frame& f, const py::object& cb, const py::object& cf, const py::object& txt,
                     const py::object& fsize) {
    TextLook look{py::int_(fontSize(fsize, "fsize")), tkText(txt), tkText(cb), tkText(cf), {}};
    // Judged before the widget exists: a colour Tk refuses leaves nothing
    // behind in the window.
    requireTkColours(f.win, {{look.bg, "cb"}, {look.fg, "cf"}});
    look.g = f.store();
    storeColours(f.self, cb, cf);
    f.self.attr("data"_k) = txt;
    return look;
}

void mount(const py::object& self, const py::object& ax, const py::object& fsize, const Geometry& g) {
    self.attr("ax"_k) = ax;
    ax.attr("configure"_k)("font"_a = py::make_tuple("Arial", fsize));
    place(ax, g);
}

bool horizontalForm(const py::object& d) {
    const char* const must = "must be 0 or 1";
    const int form = choiceOf(d, 0, 1, "d", must);
    if (form < 0) refuseValue("d", must, d);
    return form == 0;
}

}  // namespace zuvo::tk
