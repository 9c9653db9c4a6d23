/*
 * Converts Python arguments of the signal functions: a sample count from an integer or a
 * whole-valued real, and the interval 1 / Fs.
 */
#include "signal_input.hpp"

#include "shared.hpp"

#include <cmath>
#include <string>

namespace zuvo::dsp::input {

std::size_t count(const py::handle& v, const char* fn, const char* name) {
    if (PyIndex_Check(v.ptr())) return static_cast<std::size_t>(countArg(v, fn, name, 0));
    const double d = realValue(v, fn, name);
    // NaN, infinities and fractions are refused here, before the sign test, so -1.5 is reported as
    // not whole.
    if (!std::isfinite(d) || d != std::floor(d))
        throw py::value_error(std::string(fn) + ": " + name + " must be a whole number of samples, got " +
                              shortRepr(v));
    if (d < 0)
        throw py::value_error(std::string(fn) + ": " + name + " must be at least 0, got " + shortRepr(v));
    return static_cast<std::size_t>(d);
}

double interval(const py::handle& Fs, const char* fn) {
    const double fs = realValue(Fs, fn, "Fs");
    // -0.0 also compares equal, so either zero raises the interpreter's own error instead of
    // returning infinity.
    if (fs == 0.0) {
        PyErr_SetString(PyExc_ZeroDivisionError, "float division by zero");
        throw py::error_already_set();
    }
    return 1.0 / fs;
}

}  // namespace zuvo::dsp::input
