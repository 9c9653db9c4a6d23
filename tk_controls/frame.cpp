#include "frame.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

py::int_ scaled(const py::object& v, const py::object& ratio) {
    return py::int_(v * ratio);
}

}  // namespace

Geometry scaleGeometry(const py::object& x0, const py::object& y0, const py::object& w, const py::object& h,
                       const py::object& rx, const py::object& ry) {
    Geometry g;
    g.x0 = scaled(x0, rx);
    g.y0 = scaled(y0, ry);
    g.w = scaled(w, rx);
    g.h = scaled(h, ry);
    return g;
}

std::vector<Param> frameParams(std::initializer_list<Param> own) {
    std::vector<Param> p{"self", "win", "x0", "y0", "w", "h"};
    p.insert(p.end(), own.begin(), own.end());
    p.emplace_back("rx", 1);
    p.emplace_back("ry", 1);
    return p;
}

Geometry storeGeometry(const py::object& self, const Args& a) {
    const std::size_t r = rxIndex(a);
    Geometry g = scaleGeometry(a[2], a[3], a[4], a[5], a[r], a[r + 1]);
    self.attr("x0"_k) = g.x0;
    self.attr("y0"_k) = g.y0;
    self.attr("w"_k) = g.w;
    self.attr("h"_k) = g.h;
    return g;
}

void place(const py::object& widget, const Geometry& g) {
    widget.attr("place"_k)("x"_a = g.x0, "y"_a = g.y0, "width"_a = g.w, "height"_a = g.h);
}

Geometry scaledFromStored(const py::object& self, const py::object& rx, const py::object& ry) {
    return scaleGeometry(self.attr("x0"_k), self.attr("y0"_k), self.attr("w"_k), self.attr("h"_k), rx, ry);
}

void addCommonResize(Class& c) {
    c.def("resize", {"self", "rx", "ry"}, [](Args& a) {
        Geometry g = scaledFromStored(a[0], a[1], a[2]);
        place(a[0].attr("ax"_k), g);
    });
}

void addCallBackPorts(Class& c, bool single, bool string) {
    if (single) c.def("addCallBackSingle", {"self", "fun"}, [](Args& a) { a[0].attr("callBack"_k).attr("append"_k)(a[1]); });
    if (string)
        c.def("addCallBackString", {"self", "fun"}, [](Args& a) { a[0].attr("callBack1"_k).attr("append"_k)(a[1]); });
}

void setLinked(const py::object& self, const py::object& value, const char* name) {
    py::object var = self.attr(name);
    if (!PyLong_Check(var.ptr())) var.attr("set"_k)(value);
}

void deliverAttr(const py::object& self, const char* list, const char* attr) {
    deliverEach(self.attr(list), [&] { return py::make_tuple(self.attr(attr)); });
}

void requireTkNumber(const py::object& widget, const py::object& v, const char* what) {
    try {
        widget.attr("tk"_k).attr("getdouble"_k)(v);
    } catch (py::error_already_set& e) {
        const std::string msg = std::string(what) + " must be a number, got " + reprText(v);
        if (e.matches(PyExc_TypeError)) throw py::type_error(msg);
        if (e.matches(PyExc_ValueError) || e.matches(G("tk"_k).attr("TclError"_k))) throw py::value_error(msg);
        throw;
    }
}

py::str formatG6(const py::object& v, const char* what) {
    PyObject* text = PyObject_Format(v.ptr(), py::str(".6g").ptr());
    if (!text) {
        py::error_already_set e;
        const std::string msg = std::string(what) + " must be a number, got " + reprText(v);
        if (e.matches(PyExc_TypeError)) throw py::type_error(msg);
        if (e.matches(PyExc_ValueError)) throw py::value_error(msg);
        throw e;
    }
    return py::reinterpret_steal<py::str>(text);
}

py::list splitItems(const py::object& txt, const char* what) {
    if (!py::isinstance<py::str>(txt))
        throw py::type_error(std::string(what) + " must be a comma-separated text, got " + reprText(txt));
    return txt.attr("split"_k)(",");
}

long long lastEqualIndex(const py::list& items, const py::object& text) {
    long long index = 0;
    const auto m = static_cast<long long>(py::len(items));
    for (long long n = 0; n < m; ++n)
        if (text.equal(items[py::int_(n)])) index = n;
    return index;
}

}  // namespace zuvo::tk
