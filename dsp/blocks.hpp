// The processing blocks of the signal module: timer, signal generator and the
// analysing blocks. One definer per class, called by the module body at the
// class's place in the module's order; the small helpers below are shared by
// the blocks' input ports and setters.
#pragma once

// shared.hpp brings the common argument vocabulary and delivery (not the
// signal functions' arguments.hpp beside this file).
#include "pyfunc.hpp"
#include "shared.hpp"

#include <utility>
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

// x[:, 0] for a two-dimensional x, x itself otherwise; what is no array (a
// number, a list) is refused as AttributeError and TypeError at once. A signal of text, None or objects that
// are no numbers is refused first, by `name`, before the block keeps it.
py::object firstColumn(const py::object& x, const char* name = "x");
// `a, b, ... = v` with exactly n items, as Python unpacks (ValueError otherwise).
std::vector<py::object> unpack(const py::object& v, std::size_t n);
// a / b as Python's true division.
py::object div(const py::handle& a, const py::handle& b);
// Python's len(x), as an int object.
py::object lenOf(const py::handle& x);

// Attribute names and values, stored in this order: the last step of a
// change, once every check and computation has passed.
using Values = std::vector<std::pair<py::handle, py::object>>;
void setAttrs(const py::object& self, const Values& values);

// (1 / self.Fs, x): the payload of a 2DX port, read afresh each time.
py::tuple withInterval(const py::object& self, const py::handle& x);
// Delivers (1 / self.Fs, x) to the consumer list `list` of self.
void deliverWithInterval(const py::object& self, py::handle list, const py::handle& x);

// --- values a setter stores for every later delivery ---------------------
// Each refuses now what would otherwise fail at every delivery to come, so a
// refused value leaves the block as it was and the next delivery works.
//
// One real number (not an array of them) a float can hold; returned as a
// float for further checks.
double scalar(const py::handle& v, const char* name);
// The same, as the value the block keeps: the number given, or the number
// Python would take one of another type for (plainNumber), so that every
// later delivery computes with a number its operators know.
py::object kept(const py::handle& v, const char* name);
// A value the block keeps without checking it (a period its worker reads):
// a number of another type converted as kept() converts it, anything else
// as it is.
py::object keptAsGiven(const py::handle& v, const char* name);
// A selector that later deliveries compare with the choices `choices` lists
// (any other value selects none): a value that cannot be compared, such as an
// array of several elements, is refused.
void requireSelector(const py::handle& v, const char* name, int first, int last, const char* choices);
// A length that every delivery allocates an array of (bins, taps): an array
// of n float64 values must be possible. MemoryError as numpy raises it when
// memory cannot hold one; ValueError when no array can have that size.
void requireArrayLength(const py::handle& n, const char* name);

// --- blocks that read at most `len` samples of one column ------------------
// The cap N of such a block: a whole number of any sign and size, where 0 or
// less means "no cap".
py::object sampleCap(const py::handle& N, const char* name = "N");
// len(x), cut to the block's cap self.len.
py::object cappedLength(const py::object& self, const py::object& x);
// The sampling rate of an input: from the 2D port's time stamps
// (1 / (t[2] - t[1])) or from the 2DX port's interval (1 / dx).
py::object inputRate(const py::object& tOrDx, bool stamps);
// 1 / dx for an interval dx that is one real number (refused under `name`
// otherwise, converted as kept() converts it). A plain 0 is refused as the
// ZeroDivisionError the division raises, and ValueError; numpy's 0 divides
// as numpy does (inf, with its warning).
py::object rateOf(const py::handle& dx, const char* name);
// The class of a refused interval whose rate a computation would divide by
// zero: ZeroDivisionError and ValueError (see asKindOf).
PyObject* zeroRate(const py::handle& given);
// The constructor __init__(self, N=0), which checks the cap, opens the
// consumer lists, keeps the cap as self.len and then calls `more` (when
// given); and the input ports setValue2D(self, t, x) and setValue2DX(self,
// dx, x), which both hand the first column of x to `accept` with the time
// stamps or the interval it came with (see inputRate).
using Accept = void (*)(const py::object& self, const py::object& x, const py::object& tOrDx, bool stamps);
void defineColumnBlock(Class& c, Accept accept, void (*more)(const py::object& self) = nullptr);

// Two curves over one axis (a distribution and its sum, a correlation and
// its corrected form): stores the first, the second and the axis under their
// names, in that order, then delivers (axis, first) and (axis, second) to
// their lists.
struct CurvePair {
    py::handle first, second, axis, firstList, secondList;
};
void keepCurves(const py::object& self, const CurvePair& names, const py::object& first, const py::object& second,
                const py::object& axis);

}  // namespace blocks

}  // namespace zuvo::dsp
