#include "shared.hpp"

#include <cmath>
#include <cstdlib>

namespace zuvo {

long long toInt(const py::handle& v) {
    py::int_ i(py::reinterpret_borrow<py::object>(v));
    const long long n = PyLong_AsLongLong(i.ptr());
    if (n == -1 && PyErr_Occurred()) throw py::error_already_set();
    return n;
}

std::string reprText(const py::handle& v) { return py::repr(v).cast<std::string>(); }

namespace {

// One channel as `rgb` writes it: hex(c) without its first two characters,
// left-padded with "0" to two characters (so -5 gives "x5", as hex does).
std::string channelText(long long c) {
    static const char* digits = "0123456789abcdef";
    unsigned long long u = c < 0 ? 0ULL - static_cast<unsigned long long>(c) : static_cast<unsigned long long>(c);
    std::string s;
    do {
        s.insert(s.begin(), digits[u % 16]);
        u /= 16;
    } while (u);
    if (c < 0) return "x" + s;
    if (s.size() < 2) s.insert(s.begin(), '0');
    return s;
}

}  // namespace

std::string rgbText(long long r, long long g, long long b) {
    return "#" + channelText(r) + channelText(g) + channelText(b);
}

void defineHex2rgb() {
    def("hex2rgb", {"rgb"}, [](Arg<"rgb"> rgb) {
        auto c = colourText(rgb, "rgb");
        return py::make_tuple(c[0], c[1], c[2]);
    });
}

void defineRgb() {
    def("rgb", {"r", "g", "b"}, [](Arg<"r"> r, Arg<"g"> g, Arg<"b"> b) {
        return py::str(rgbText(integer(r, "r"), integer(g, "g"), integer(b, "b")));
    });
}

bool readsAsComplex(const py::handle& v, const char* name) {
    auto complexType = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyComplex_Type));
    try {
        complexType(v);
    } catch (py::error_already_set& e) {
        if (e.matches(PyExc_ValueError)) return false;
        // What complex() takes no kind of (None, a list, an array of
        // several values) is refused as it refuses it, in the house words.
        if (e.matches(PyExc_TypeError)) refuseType(name, "must be a text or a number", v);
        // A number, but one no complex number holds.
        if (e.matches(PyExc_OverflowError))
            refuseAs(overflowValueError(), name, "must be a number a float can hold", v);
        ownConversionFailed(v, std::move(e));
    }
    return true;
}

void defineIsNumber() {
    def("isNumber", {"txt"}, [](Arg<"txt"> txt) { return py::bool_(readsAsComplex(txt, "txt")); });
}

namespace {

// A window size as the rescaler compares it: a real number, and not NaN,
// which passes every comparison and would reach every control as its ratio.
void requireWindowSize(const py::handle& v, const char* name) {
    requireNumber(v, name);
    const double d = PyFloat_AsDouble(v.ptr());
    // An int beyond a float is no NaN; the size limit refuses it.
    if (d == -1.0 && PyErr_Occurred()) PyErr_Clear();
    if (std::isnan(d)) refuseValue(name, "must be a number of pixels", v);
}

// size / design, the design size being the one given to the constructor,
// which takes it unchecked: its division error keeps its class.
py::object designRatio(const py::object& size, const py::object& design, const char* name) {
    PyObject* q = PyNumber_TrueDivide(size.ptr(), design.ptr());
    if (q) return py::reinterpret_steal<py::object>(q);
    py::error_already_set e;
    if (e.type().ptr() == PyExc_ZeroDivisionError)
        throw ArgumentError(PyExc_ZeroDivisionError, std::string(name) + " must not be 0, got " + shortRepr(design));
    if (e.type().ptr() == PyExc_TypeError) refuseType(name, "must be a real number", design);
    throw e;
}

}  // namespace

void defineZuResize() {
    Class c("ZuResize");
    c.def("__init__", {"self", "w", "h"}, [](Self self, Arg<"w"> w, Arg<"h"> h) {
        self.attr("wOld"_k) = w;
        self.attr("hOld"_k) = h;
        self.attr("wNew"_k) = w;
        self.attr("hNew"_k) = h;
        self.attr("ax"_k) = py::list();
    });
    c.def("addZuWidget", {"self", "ax"}, [](Self self, Arg<"ax"> ax) { self.attr("ax"_k).attr("append"_k)(ax); });
    c.def("resize", {"self", "w", "h"}, [](Self self, Arg<"w"> w, Arg<"h"> h) {
        requireWindowSize(w, "w");
        requireWindowSize(h, "h");
        py::int_ limit(100);
        if (w < limit || h < limit) return;
        // No window is larger than the screen's 16-bit range: refused before
        // any control moves.
        const py::int_ most(32767);
        if (w > most) refuseValue("w", "must be at most 32767 pixels", w);
        if (h > most) refuseValue("h", "must be at most 32767 pixels", h);
        if (w.equal(self.attr("wNew"_k)) && h.equal(self.attr("hNew"_k))) return;
        self.attr("wNew"_k) = w;
        self.attr("hNew"_k) = h;
        py::object xRate = designRatio(w, self.attr("wOld"_k), "wOld");
        py::object yRate = designRatio(h, self.attr("hOld"_k), "hOld");
        py::list widgets = self.attr("ax"_k);
        const auto n = py::len(widgets);
        for (std::size_t i = 0; i < n; ++i) widgets[i].attr("resize"_k)(xRate, yRate);
    });
    c.finish();
}

}  // namespace zuvo
