#include "control_frame.hpp"

#include "arguments.hpp"
#include "shared.hpp"

#include <algorithm>
#include <cmath>

#include <string>

namespace zuvo {

namespace {

// X keeps window positions and sizes in 16 bits: a larger one ends the
// process with an X error at the next update, so it is refused before
// anything is placed.
constexpr long long kLeast = -32768, kMost = 32767;

long long pixels(const py::int_& v, bool& fits) {
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(v.ptr(), &overflow);
    if (overflow || n < kLeast || n > kMost) fits = false;
    return n;
}

// What keeps v out of float arithmetic: the requirement it fails, or
// nothing.
std::string floatFlaw(const py::handle& v) {
    const double d = PyFloat_AsDouble(v.ptr());
    if (d == -1.0 && PyErr_Occurred()) {
        PyErr_Clear();
        return "must be a number a float can hold";
    }
    return std::isfinite(d) ? "" : "must be a finite number";
}

// The error of one step of int(v * r), raised again with its own class
// under the name of the factor that caused it, or of both when two finite
// factors overflow together.
[[noreturn]] void refuseProduct(const py::handle& v, const py::handle& r, const char* vName, const char* rName) {
    py::error_already_set e;
    PyObject* type = nullptr;
    for (PyObject* known : {PyExc_ValueError, PyExc_TypeError, PyExc_OverflowError, PyExc_ZeroDivisionError})
        if (e.type().ptr() == known) type = known;
    // Any other error (of a number type's own arithmetic) travels as it is.
    if (!type) throw e;
    for (auto [f, name] : {std::pair{v, vName}, {r, rName}})
        if (std::string must = floatFlaw(f); !must.empty())
            throw ArgumentError(type, std::string(name) + " " + must + ", got " + shortRepr(f));
    throw ArgumentError(type, std::string(vName) + " * " + rName + " must be a finite number, got " + shortRepr(v) +
                                  " * " + shortRepr(r));
}

// int(v * r) of two real numbers. A text would multiply by repetition
// (a text ratio times a width of a million is a megabyte of digits), so
// only numbers are taken.
py::int_ scaledPixels(const py::handle& v, const py::handle& r, const char* vName, const char* rName) {
    requireNumber(v, vName);
    requireNumber(r, rName);
    PyObject* product = PyNumber_Multiply(v.ptr(), r.ptr());
    if (!product) refuseProduct(v, r, vName, rName);
    auto owned = py::reinterpret_steal<py::object>(product);
    PyObject* whole = PyNumber_Long(product);
    if (!whole) refuseProduct(v, r, vName, rName);
    return py::reinterpret_steal<py::int_>(whole);
}

// A negative size is named by what made it negative: the size itself, or
// the ratio that scaled it.
void requireSize(const py::handle& v, const py::handle& r, const py::int_& scaled, const char* vName,
                 const char* rName) {
    if (!(scaled < py::int_(0))) return;
    if (py::reinterpret_borrow<py::object>(v) < py::int_(0)) refuseValue(vName, "must not be negative", v);
    refuseValue(rName, std::string("must not make ") + vName + " negative", r);
}

}  // namespace

Geometry scaleGeometry(const py::object& x0, const py::object& y0, const py::object& w, const py::object& h,
                       const py::object& rx, const py::object& ry, const GeometryNames& n) {
    Geometry g{scaledPixels(x0, rx, n.x0, n.rx), scaledPixels(y0, ry, n.y0, n.ry), scaledPixels(w, rx, n.w, n.rx),
               scaledPixels(h, ry, n.h, n.ry)};
    requireSize(w, rx, g.w, n.w, n.rx);
    requireSize(h, ry, g.h, n.h, n.ry);
    bool fits = true;
    const long long x = pixels(g.x0, fits), y = pixels(g.y0, fits), wide = pixels(g.w, fits), high = pixels(g.h, fits);
    if (!fits || x + wide > kMost || y + high > kMost)
        refuse(PyExc_ValueError, "the scaled geometry must lie within the screen's 16-bit range (" +
                                     std::to_string(kLeast) + " to " + std::to_string(kMost) +
                                     "), got x0=" + std::string(py::str(g.x0)) + ", y0=" + std::string(py::str(g.y0)) +
                                     ", w=" + std::string(py::str(g.w)) + ", h=" + std::string(py::str(g.h)));
    return g;
}

std::vector<Param> frameParams(std::initializer_list<Param> own) {
    std::vector<Param> p{"self", "win", "x0", "y0", "w", "h"};
    p.insert(p.end(), own.begin(), own.end());
    p.emplace_back("rx", 1);
    p.emplace_back("ry", 1);
    return p;
}

namespace {
FrameHook g_frameHook = nullptr;
}  // namespace

void setFrameHook(FrameHook hook) { g_frameHook = hook; }

Frame Frame::bind(Args& a, const char* winName) {
    const std::size_t r = a.size() - 2;
    Frame f{a[0], a[1], a[2], a[3], a[4], a[5], a[r], a[r + 1], winName};
    if (g_frameHook) g_frameHook(f);
    return f;
}

const Geometry& Frame::store(const Geometry& g) const {
    self.attr("x0"_k) = g.x0;
    self.attr("y0"_k) = g.y0;
    self.attr("w"_k) = g.w;
    self.attr("h"_k) = g.h;
    return g;
}

Geometry scaledFromStored(const py::object& self, const py::object& rx, const py::object& ry) {
    return scaleGeometry(self.attr("x0"_k), self.attr("y0"_k), self.attr("w"_k), self.attr("h"_k), rx, ry);
}

void addCommonResize(Class& c, Placer place) {
    c.def("resize", {"self", "rx", "ry"},
          [place](Self self, Arg<"rx"> rx, Arg<"ry"> ry) { place(self.attr("ax"_k), scaledFromStored(self, rx, ry)); });
}

void setLinked(const py::object& self, const py::object& value, py::handle name) {
    py::object var = self.attr(name);
    if (!PyLong_Check(var.ptr())) var.attr("set"_k)(value);
}

void addGetter(Class& c, const char* method, py::handle attr) {
    c.def(method, {"self"}, [attr](Self self) { return self.attr(attr); });
}

long long gridCellSize(long long span, long long n) {
    const long long rest = span - 5 * (n - 1);
    return rest >= 0 ? rest / n : -((-rest + n - 1) / n);
}

std::pair<long long, long long> gridShape(const Geometry& g, const py::handle& N, const py::handle& M) {
    const long long rows = integer(N, "N", 1), columns = integer(M, "M", 1);
    if (gridCellSize(toInt(g.w), columns) < 1) refuseValue("M", "must leave cells at least 1 pixel wide", M);
    if (gridCellSize(toInt(g.h), rows) < 1) refuseValue("N", "must leave cells at least 1 pixel high", N);
    return {rows, columns};
}

long long storeGrid(const py::object& self, const py::object& win, std::pair<long long, long long> shape) {
    self.attr("win"_k) = win;
    self.attr("N"_k) = py::int_(shape.first);
    self.attr("M"_k) = py::int_(shape.second);
    const long long KK = shape.first * shape.second;
    self.attr("KK"_k) = py::int_(KK);
    return KK;
}

void layoutGrid(const py::object& self, const Geometry& g, Placer place) {
    const long long N = toInt(self.attr("N"_k)), M = toInt(self.attr("M"_k));
    const long long ww = std::max(0LL, gridCellSize(toInt(g.w), M)), hh = std::max(0LL, gridCellSize(toInt(g.h), N));
    self.attr("ww"_k) = py::int_(ww);
    self.attr("hh"_k) = py::int_(hh);
    py::list ax = self.attr("ax"_k);
    const long long x0 = toInt(g.x0), y0 = toInt(g.y0);
    long long k = 0;
    for (long long i = 0; i < N; ++i)
        for (long long j = 0; j < M; ++j, ++k)
            place(ax[k], {py::int_(x0 + j * (ww + 5)), py::int_(y0 + i * (hh + 5)), py::int_(ww), py::int_(hh)});
}

std::size_t gridCell(const py::object& self, const py::handle& k) {
    const long long KK = toInt(self.attr("KK"_k));
    const long long i = integer(k, "k");
    if (i < -KK || i >= KK)
        refuse(PyExc_IndexError, "k must be a cell from " + std::to_string(-KK) + " to " + std::to_string(KK - 1) +
                                     ", got " + shortRepr(k));
    return static_cast<std::size_t>(i < 0 ? i + KK : i);
}

}  // namespace zuvo
