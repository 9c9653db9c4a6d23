// Argument conversions of the native signal functions beyond the shared
// checks of arguments.hpp: sample counts, the sample interval 1 / Fs, and
// new result arrays.
#pragma once

#include "arguments.hpp"

#include <cstddef>

namespace zuvo::dsp::input {

// A number of samples: an integer, or a float with a whole value (a count
// that came through a float-valued control); negative counts raise
// ValueError, other values TypeError, both naming the parameter.
std::size_t count(const py::handle& v, const char* fn, const char* name);

// 1.0 / Fs, with the interpreter's ZeroDivisionError for a zero rate.
double interval(const py::handle& Fs, const char* fn);

// A new float64 array of n elements, not initialised.
inline py::array_t<double> fresh(std::size_t n) { return py::array_t<double>(static_cast<py::ssize_t>(n)); }

}  // namespace zuvo::dsp::input
