#include "charts.hpp"

#include "arguments.hpp"
#include "platform.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace zuvo::charts {

using namespace pybind11::literals;

void barPopOut(const py::object& fig, const py::object& t, const py::object& x) {
    py::object ax = fig.attr("add_subplot"_k)(111);
    ax.attr("bar"_k)(t, x);
    ax.attr("grid"_k)();
}

void pieSettings(const py::object& rcParams) {
    py::list families;
    families.append("FangSong");
    const std::string name = py::str(py::module_::import("sys").attr("platform"));
    for (const std::string& f : platform::chineseFallbackFamilies(name)) families.append(f);
    rcParams["font.sans-serif"] = families;
    rcParams["axes.unicode_minus"] = false;
}

void checkPie(const py::object& t, const py::object& x) {
    if (PyUnicode_Check(x.ptr()) || PyBytes_Check(x.ptr())) refuseType("x", "must be a sequence of numbers", x);
    py::object values;
    try {
        values = py::module_::import("numpy").attr("asarray"_k)(x, "dtype"_a = "float64");
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
        refuseType("x", "must be a sequence of numbers", x);
    }
    if (py::object(values.attr("ndim"_k)).cast<long>() != 1) refuseValue("x", "must be one-dimensional", x);
    const auto n = py::len(values);
    double sum = 0;
    for (py::handle v : values) {
        const double d = v.cast<double>();
        if (!std::isfinite(d)) refuseValue("x", "must hold finite values", x);
        if (d < 0) refuseValue("x", "must hold no negative value", x);
        sum += d;
    }
    if (!(sum > 0)) refuseValue("x", "must have a positive sum", x);
    if (t.is_none()) return;
    if (PyUnicode_Check(t.ptr())) refuseType("t", "must be a sequence of labels, not one text", t);
    const Py_ssize_t nt = PyObject_Length(t.ptr());
    if (nt < 0) {
        PyErr_Clear();
        refuseType("t", "must be a sequence of labels", t);
    }
    if (static_cast<std::size_t>(nt) != n)
        refuse(PyExc_ValueError,
               "t and x must be of equal length, got " + std::to_string(nt) + " and " + std::to_string(n));
}

void drawPie(const py::object& ax, const py::object& title, const py::object& t, const py::object& x) {
    ax.attr("clear"_k)();
    ax.attr("set_title"_k)(title);
    ax.attr("pie"_k)(x, "labels"_a = t);
    ax.attr("grid"_k)();
}

void piePopOut(const py::object& fig, const py::object& t, const py::object& x) {
    fig.attr("add_subplot"_k)(111).attr("pie"_k)(x, "labels"_a = t);
}

namespace {

bool isText(const py::handle& v) {
    return PyUnicode_Check(v.ptr()) || PyBytes_Check(v.ptr()) || PyByteArray_Check(v.ptr());
}

// A sequence of values: matplotlib takes a text, or texts, as categories.
Py_ssize_t valuesLength(const py::object& v, const char* name) {
    if (isText(v)) refuseType(name, "must be an array of values, not a text", v);
    const Py_ssize_t n = PyObject_Length(v.ptr());
    if (n < 0) {
        PyErr_Clear();
        refuseType(name, "must be an array of values", v);
    }
    py::object a;
    try {
        a = py::module_::import("numpy").attr("asarray"_k)(v);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
        refuseValue(name, "must be an array of values of one shape", v);
    }
    const std::string kind = py::str(a.attr("dtype"_k).attr("kind"_k));
    if (kind == "U" || kind == "S" || kind == "O") refuseType(name, "must be an array of numbers", v);
    if (py::object(a.attr("ndim"_k)).cast<long>() > 2) refuseValue(name, "must have one or two dimensions", v);
    return n;
}

}  // namespace

void checkCurve(const py::object& t, const py::object& x, const py::object& fmt) {
    const Py_ssize_t nt = valuesLength(t, "t"), nx = valuesLength(x, "x");
    if (nt != nx)
        refuse(PyExc_ValueError,
               "t and x must be of equal length, got " + std::to_string(nt) + " and " + std::to_string(nx));
    if (!PyUnicode_Check(fmt.ptr())) refuseType("cf3", "must be a colour text like '#ffff00'", fmt);
    try {
        py::module_::import("matplotlib.axes._base").attr("_process_plot_format"_k)(fmt);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError)) throw;
        refuseValue("cf3", "must be a colour that matplotlib knows", fmt);
    }
}

void drawPolar(const py::object& ax, const py::object& title, const py::object& cf1, const py::object& cf2,
               const py::object& cf3, const py::object& t, const py::object& x) {
    ax.attr("clear"_k)();
    ax.attr("set_title"_k)(title, "color"_a = cf1);
    ax.attr("plot"_k)(t, x, cf3);
    ax.attr("grid"_k)("color"_a = cf2, "linestyle"_a = "-.", "linewidth"_a = 0.5);
}

void polarPopOut(const py::object& fig, const py::object& t, const py::object& x, const py::object& tt,
                 const py::object& xx) {
    py::object ax = fig.attr("add_subplot"_k)(111, "projection"_a = "polar");
    if (!PyLong_Check(x.ptr())) ax.attr("plot"_k)(t, x);
    const auto n = std::min(py::len(tt), py::len(xx));
    for (std::size_t i = 0; i < n; ++i) ax.attr("plot"_k)(tt[py::int_(i)], xx[py::int_(i)]);
}

}  // namespace zuvo::charts
