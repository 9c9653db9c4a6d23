// Helpers every module uses: conversions done the way Python code does them,
// delivery of a payload to a consumer list, and the functions and classes
// that several modules carry identically.
#pragma once

#include "arguments.hpp"
#include "ports.hpp"
#include "pyfunc.hpp"

#include <array>
#include <string>

namespace zuvo {

// float(v) and int(v), as the interpreter does them (texts, numpy scalars...).
inline double toFloat(const py::handle& v) { return py::float_(py::reinterpret_borrow<py::object>(v)); }
// int(v) as a C long long; an int beyond it raises OverflowError.
long long toInt(const py::handle& v);
// Python's truth value and equality.
inline bool truthy(const py::handle& v) {
    int r = PyObject_IsTrue(v.ptr());
    if (r < 0) throw py::error_already_set();
    return r != 0;
}
inline bool pyEquals(const py::handle& a, long long b) {
    return py::reinterpret_borrow<py::object>(a).equal(py::int_(b));
}
std::string reprText(const py::handle& v);

// The colour text "#rrggbb" of three channels, as `rgb` writes it.
std::string rgbText(long long r, long long g, long long b);

// The number test: complex(v) succeeds. Only its ValueError means "no"; a
// kind it takes no value of is refused as it refuses it (TypeError), in the
// house words naming the parameter `name`; any other error travels on.
bool readsAsComplex(const py::handle& v, const char* name);

// Bind the shared functions and classes in the module being built.
void defineHex2rgb();
void defineRgb();
void defineIsNumber();
void defineZuResize();

}  // namespace zuvo
