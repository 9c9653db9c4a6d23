/*
 * Gives the painted instruments their shared steps, in the order a constructor uses them. First
 * the scaled geometry, where a square control takes its height from its scaled width. Next the
 * argument checks, which refuse before any widget is made. Then the frameless, translucent widget,
 * followed by storing the geometry, scale and colours. Setters store v and repaint at once. The
 * paint-time readers (realOf, spanOf, pointerShare, labelAt) return nothing or a blank for
 * unusable attributes instead of raising, and startPaint opens each paint with a painter the
 * caller must end.
 */
#include "painted.hpp"

#include <cmath>
#include <limits>

namespace zuvo::qt {

Geometry paintedGeometry(const Frame& f, bool square) {
    if (!square) return f.scaled();
    // The height is the scaled width: 0 stands in for it, so that ry
    // scales only the top edge.
    Geometry g = scaleGeometry(f.x0, f.y0, f.w, py::int_(0), f.rx, f.ry);
    g.h = g.w;
    return g;
}

Geometry storedGeometry(const py::object& self, const py::object& rx, const py::object& ry, bool square) {
    if (!square) return scaledFromStored(self, rx, ry);
    // The same square trick as paintedGeometry, applied to the stored x0, y0 and w.
    Geometry g = scaleGeometry(self.attr("x0"_k), self.attr("y0"_k), self.attr("w"_k), py::int_(0), rx, ry);
    g.h = g.w;
    return g;
}

void makePainted(const Frame& f, const Geometry& g) {
    const py::object& self = f.self;
    // self is itself a QWidget subclass, so the base constructor is run explicitly with the
    // parent.
    G("QWidget"_k).attr("__init__"_k)(self, f.win);
    py::object Qt = G("Qt"_k);
    // The flag is OR-ed into the present flags, so the flags already set stay.
    self.attr("setWindowFlags"_k)(self.attr("windowFlags"_k)() | Qt.attr("FramelessWindowHint"_k));
    self.attr("setAttribute"_k)(Qt.attr("WA_TranslucentBackground"_k));
    place(self, g);
}

Geometry Painted::checked(bool square) const { return paintedGeometry(f, square); }

void Painted::open(const Geometry& g) const {
    makePainted(f, g);
    f.store(g);
}

std::vector<Param> paintedParams(std::initializer_list<Param> own) {
    // The order is the lead, then the class's own parameters, then rx and ry, both defaulting to
    // 1.
    std::vector<Param> p{"self", "parent", "x0", "y0", "w", "h"};
    p.insert(p.end(), own.begin(), own.end());
    p.emplace_back("rx", 1);
    p.emplace_back("ry", 1);
    return p;
}

void requireRange(const py::handle& mlow, const py::handle& mhigh) {
    const double lo = number(mlow, "mlow"), hi = number(mhigh, "mhigh");
    // Finiteness is checked for each bound first, so the difference below is only tested on finite
    // numbers. For example, mlow=-1e308 and mhigh=1e308 pass these checks, but hi - lo overflows
    // to inf and is refused at the last check.
    if (!std::isfinite(lo)) refuseValue("mlow", "must be a finite number", mlow);
    if (!std::isfinite(hi)) refuseValue("mhigh", "must be a finite number", mhigh);
    // For example, mlow=5 and mhigh=5.0 compare equal as doubles and are refused here.
    if (hi == lo) refuse(PyExc_ZeroDivisionError, "mlow and mhigh must differ, got " + shortRepr(mlow) + " for both");
    if (!std::isfinite(hi - lo)) refuseValue("mhigh", "must lie within a float's range of mlow", mhigh);
}

py::list sixLabels(const py::handle& txt) {
    py::list list = items(txt, "txt");
    // Five items are refused; seven or more are accepted.
    if (py::len(list) < 6)
        refuse(PyExc_IndexError, "txt must hold six label texts separated by ',', got " + shortRepr(txt));
    return list;
}

py::int_ pointSize(const py::handle& v, const char* name) {
    const long long n = integer(v, name);
    // For example, 0 and 1001 are refused, while 12 passes.
    if (n < 1 || n > 1000) refuseValue(name, "must be a point size from 1 to 1000", v);
    return py::int_(n);
}

void requireScale(const py::handle& mlow, const py::handle& mhigh, const py::handle& val) {
    requireRange(mlow, mhigh);
    requireNumber(val, "val");
}

void storeScale(const py::object& self, const py::handle& mlow, const py::handle& mhigh, const py::handle& val) {
    self.attr("v"_k) = val;
    self.attr("vmin"_k) = mlow;
    self.attr("vmax"_k) = mhigh;
}

void storeColours(const py::object& self, std::initializer_list<std::pair<const char*, py::handle>> colours) {
    for (const auto& [name, colour] : colours) self.attr(key(name)) = colour;
}

void addValueSetter(Class& c, bool numeric) {
    c.def("setValueSingle", {"self", "v"}, [numeric](Self self, Arg<"v"> v) {
        // With `numeric` false, any object is stored, and it is left to the paint to skip what it
        // cannot read.
        if (numeric) requireNumber(v, "v");
        self.attr("v"_k) = v;
        self.attr("repaint"_k)();
    });
}

void addPaintedResize(Class& c, bool square) {
    c.def("resize", {"self", "rx", "ry"},
          [square](Self self, Arg<"rx"> rx, Arg<"ry"> ry) { place(self, storedGeometry(self, rx, ry, square)); });
}

py::object finishPainted(Class& c, std::initializer_list<const char*> handlers, PortCheck check) {
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Newest, check}});
    guardHandlers(cls, handlers);
    return cls;
}

std::optional<double> realOf(const py::handle& v) {
    if (!isRealNumber(v)) return std::nullopt;
    const double d = PyFloat_AsDouble(v.ptr());
    // PyFloat_AsDouble signals failure by returning -1.0 with an error set. A real -1.0 comes back
    // with no error and is kept.
    if (d == -1.0 && PyErr_Occurred()) {
        PyErr_Clear();
        return std::nullopt;
    }
    return d;
}

std::optional<Span> spanOf(const py::object& self) {
    auto v = realOf(self.attr("v"_k)), lo = realOf(self.attr("vmin"_k)), hi = realOf(self.attr("vmax"_k));
    // Equal bounds give nothing, so a caller that divides by the range never divides by 0.
    if (!v || !lo || !hi || *hi == *lo) return std::nullopt;
    return Span{*v - *lo, *hi - *lo};
}

std::optional<double> pointerShare(const py::object& self, double scale) {
    auto v = realOf(self.attr("v"_k)), lo = realOf(self.attr("vmin"_k)), hi = realOf(self.attr("vmax"_k));
    if (!v || !lo || !hi || *hi == *lo) return std::nullopt;
    // A NaN or infinite value or bound gives no pointer place. A finite value far out of range,
    // such as 1e6 on 0..100, still gets one.
    if (!std::isfinite(*v) || !std::isfinite(*lo) || !std::isfinite(*hi)) return std::nullopt;
    return kernels::dialShare(*v, *lo, *hi, scale);
}

void requireShown(const py::handle& v, const char* name) { finiteNumber(v, name); }

void addDialSetter(Class& c) {
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        requireShown(v, "v");
        self.attr("v"_k) = v;
        self.attr("repaint"_k)();
    });
}

bool drawable(std::initializer_list<double> coords) {
    for (double c : coords)
        if (!(c > -2147483648.0 && c < 2147483648.0)) return false;
    return true;
}

py::object labelAt(const py::object& t1, std::size_t i) {
    // Anything other than a list or tuple, or an index past its end, falls through to the blank
    // label.
    if (PyList_Check(t1.ptr()) || PyTuple_Check(t1.ptr()))
        if (i < static_cast<std::size_t>(py::len(t1))) return t1[py::int_(i)];
    return py::str("");
}

py::object startPaint(const py::object& self, const py::object& event) {
    requireEvent(event, "QPaintEvent"_k, "must be a QPaintEvent");
    // The base class handles the event before the painter is opened on the widget.
    G("QWidget"_k).attr("paintEvent"_k)(self, event);
    py::object QPainter = G("QPainter"_k);
    py::object painter = QPainter(self);
    painter.attr("setRenderHints"_k)(QPainter.attr("Antialiasing"_k) | QPainter.attr("SmoothPixmapTransform"_k));
    return painter;
}

py::object pen(const py::handle& colour, const py::handle& width) { return G("QPen"_k)(G("QColor"_k)(colour), width); }

py::object brush(const py::handle& colour) { return G("QBrush"_k)(G("QColor"_k)(colour)); }

}  // namespace zuvo::qt
