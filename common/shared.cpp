#include "shared.hpp"

#include <cstdlib>

namespace zuvo {

long long toIndex(const py::handle& v, const char* what) {
    PyObject* i = PyNumber_Index(v.ptr());
    if (!i) {
        PyErr_Clear();
        throw py::type_error(std::string(what) + " must be an integer, got " + reprText(v));
    }
    auto owned = py::reinterpret_steal<py::int_>(i);
    return owned.cast<long long>();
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

// Each piece is read as int(piece, 16) reads it, so the accepted texts are
// exactly the interpreter's; only the message is ours.
std::array<long long, 3> parseColour(const py::handle& text) {
    auto obj = py::reinterpret_borrow<py::object>(text);
    std::array<long long, 3> out{};
    int i = 0;
    for (int start : {1, 3, 5}) {
        py::object piece = obj[py::slice(start, start + 2, 1)];
        PyObject* v = PyUnicode_Check(piece.ptr()) ? PyLong_FromUnicodeObject(piece.ptr(), 16) : nullptr;
        if (!v) {
            PyErr_Clear();
            throw py::value_error("rgb must be a colour text like '#003355', got " + reprText(text));
        }
        out[i++] = py::reinterpret_steal<py::int_>(v).cast<long long>();
    }
    return out;
}

void defineHex2rgb() {
    def("hex2rgb", {"rgb"}, [](Args& a) {
        auto c = parseColour(a[0]);
        return py::make_tuple(c[0], c[1], c[2]);
    });
}

void defineRgb() {
    def("rgb", {"r", "g", "b"}, [](Args& a) {
        return py::str(rgbText(toIndex(a[0], "r"), toIndex(a[1], "g"), toIndex(a[2], "b")));
    });
}

bool readsAsComplex(const py::handle& v) {
    auto complexType = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyComplex_Type));
    try {
        complexType(v);
    } catch (py::error_already_set& e) {
        if (e.matches(PyExc_ValueError)) return false;
        throw;
    }
    return true;
}

void defineIsNumber() {
    def("isNumber", {"txt"}, [](Args& a) { return py::bool_(readsAsComplex(a[0])); });
}

void defineZuResize() {
    Class c("ZuResize");
    c.def("__init__", {"self", "w", "h"}, [](Args& a) {
        auto self = a[0];
        self.attr("wOld") = a[1];
        self.attr("hOld") = a[2];
        self.attr("wNew") = a[1];
        self.attr("hNew") = a[2];
        self.attr("ax") = py::list();
    });
    c.def("addZuWidget", {"self", "ax"}, [](Args& a) { a[0].attr("ax").attr("append")(a[1]); });
    c.def("resize", {"self", "w", "h"}, [](Args& a) {
        auto self = a[0];
        py::object w = a[1], h = a[2];
        py::int_ limit(100);
        if (w < limit || h < limit) return;
        if (w.equal(self.attr("wNew")) && h.equal(self.attr("hNew"))) return;
        self.attr("wNew") = w;
        self.attr("hNew") = h;
        py::object xRate = w / self.attr("wOld");
        py::object yRate = h / self.attr("hOld");
        py::list widgets = self.attr("ax");
        const auto n = py::len(widgets);
        for (std::size_t i = 0; i < n; ++i) widgets[i].attr("resize")(xRate, yRate);
    });
    c.finish();
}

}  // namespace zuvo
