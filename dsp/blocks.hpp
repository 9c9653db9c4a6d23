// The processing blocks of the signal module: timer, signal generator and the
// analysing blocks. One definer per class, called by the module body at the
// class's place in the module's order; the small helpers below are shared by
// the blocks' input ports and setters.
#pragma once

#include "pyfunc.hpp"
#include "shared.hpp"

#include <algorithm>
#include <vector>

namespace zuvo::dsp {

// blocks_timer.cpp (the worker class itself comes from common/worker.hpp)
void defineZUVOTimer();
// blocks_generator.cpp
void defineZuGenerator();
// blocks_spectrum.cpp
void defineZuSpectrum();
// blocks_wavepar.cpp
void defineZuWavePar();
// blocks_spectgram.cpp
void defineZuSpectgram();
// blocks_pdfcdf.cpp
void defineZuPdfCdf();
// blocks_corr.cpp
void defineZuCorr();
// blocks_filter.cpp
void defineZuFilter();

namespace blocks {

// x[:, 0] for a two-dimensional x, x itself otherwise (AttributeError when x
// has no ndim, as for any non-array).
py::object firstColumn(const py::object& x);
// `a, b, ... = v` with exactly n items, as Python unpacks (ValueError otherwise).
std::vector<py::object> unpack(const py::object& v, std::size_t n);
// a / b as Python's true division.
py::object div(const py::handle& a, const py::handle& b);
// Python's len(x), as an int object.
py::object lenOf(const py::handle& x);
// A number of samples or taps: an integer, or a float with a whole value as
// knobs deliver it (4096.0), returned as a Python int; at least `minimum`.
py::object wholeArg(const py::handle& v, const char* where, const char* name, long long minimum);
// Same, but any value below `minimum` is accepted too (caps where 0 or less
// means "no cap").
py::object wholeArgAnySign(const py::handle& v, const char* where, const char* name);
// A real number (int, float, numpy scalar; never a text); the value itself is
// kept as given, only checked.
void requireNumber(const py::handle& v, const char* where, const char* name);
// A rate that a block divides by on every delivery: a real number, not 0.
void requireRate(const py::handle& v, const char* where, const char* name);

}  // namespace blocks

}  // namespace zuvo::dsp
