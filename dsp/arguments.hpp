// Argument checks shared by the signal functions. Each raises TypeError or
// ValueError whose message names the function, the parameter and the value,
// so a bad call is reported where it was made instead of deep inside numpy.
#pragma once

#include <pybind11/numpy.h>

#include "pyfunc.hpp"

namespace zuvo::dsp {

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;

// A real number (int, float, numpy scalar), never a text or a complex value.
void requireReal(const py::handle& v, const char* func, const char* name);
// float(v) for a value that passed requireReal.
double realValue(const py::handle& v, const char* func, const char* name);
// A count: an integer (operator.index), at least `minimum`.
long long countArg(const py::handle& v, const char* func, const char* name, long long minimum);
// Real samples as a contiguous one-dimensional float64 array (converted only
// when needed). Texts, complex values and ragged input are refused.
Doubles samples(const py::handle& v, const char* func, const char* name);
// A non-empty one-dimensional array of numbers, real or complex, for the
// functions that hand their signals to SciPy as they are.
void requireSignal(const py::handle& v, const char* func, const char* name);
// v[:n] for a sliceable v; TypeError naming the parameter otherwise.
py::object firstN(const py::handle& v, long long n, const char* func, const char* name);
// The value as Python shows it, cut short for messages.
std::string shortRepr(const py::handle& v);

}  // namespace zuvo::dsp
