// Helpers every module uses: conversions done the way Python code does them,
// delivery of a payload to a consumer list, and the functions and classes
// that several modules carry identically.
#pragma once

#include "pyfunc.hpp"

#include <array>
#include <string>

namespace zuvo {

// float(v) and int(v), as the interpreter does them (texts, numpy scalars...).
inline double toFloat(const py::handle& v) { return py::float_(py::reinterpret_borrow<py::object>(v)); }
inline long long toInt(const py::handle& v) { return py::int_(py::reinterpret_borrow<py::object>(v)); }
// operator.index(v): ints and integer-like objects only, TypeError otherwise.
long long toIndex(const py::handle& v, const char* what);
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

// Calls every consumer in `consumers` with the payload, in registration
// order; the length is read once, so a consumer added during a delivery is
// first called at the next one.
template <class... A>
void deliver(const py::handle& consumers, A&&... payload) {
    auto list = py::reinterpret_borrow<py::object>(consumers);
    const auto n = py::len(list);
    for (std::size_t i = 0; i < n; ++i) list[py::int_(i)](payload...);
}

// The colour text "#rrggbb" of three channels, as `rgb` writes it.
std::string rgbText(long long r, long long g, long long b);
// hex2rgb of a colour text, as three integers.
std::array<long long, 3> parseColour(const py::handle& text);

// The number test: complex(v) succeeds. Only its ValueError means "no";
// any other error of the conversion travels on.
bool readsAsComplex(const py::handle& v);

// As `deliver`, but the payload is built by `make` (returning a py::tuple of
// the arguments) afresh for every consumer, as a Python loop that evaluates
// its argument expression at each call: a consumer that changes the
// producer's state changes what the later consumers receive.
template <class Make>
void deliverEach(const py::handle& consumers, Make&& make) {
    auto list = py::reinterpret_borrow<py::object>(consumers);
    const auto n = py::len(list);
    for (std::size_t i = 0; i < n; ++i) list[py::int_(i)](*make());
}

// Bind the shared functions and classes in the module being built.
void defineHex2rgb();
void defineRgb();
void defineIsNumber();
void defineZuResize();

}  // namespace zuvo
