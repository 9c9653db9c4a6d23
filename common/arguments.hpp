// The one argument vocabulary of the package: every check of a parameter's
// value goes through these functions, so that every refusal reads the same:
//
//     Owner.method: name must be ..., got ...
//
// The checks know only the parameter's name; the class helper puts the
// qualified name of the function that was called in front (see
// ArgumentError). Wrong kinds raise TypeError, right kinds with wrong values
// ValueError, as Python's own functions do.
#pragma once

#include <pybind11/numpy.h>

#include "pyfunc.hpp"

#include <climits>
#include <cstddef>
#include <string>

namespace zuvo {

using Doubles = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Refusals in the one form. `must` is the requirement ("must be a real
// number"); `got` the value refused, shown as repr, cut short.
[[noreturn]] void refuseType(const char* name, const std::string& must, const py::handle& got);
[[noreturn]] void refuseValue(const char* name, const std::string& must, const py::handle& got);
// A refusal that is not about one value alone ("x holds 3 samples, N is 4"):
// the text follows the function's name as it is.
[[noreturn]] void refuse(PyObject* type, const std::string& text);

// An index past the items it points into, refused in the same form. Its
// class derives from both IndexError (what indexing the items would raise)
// and ValueError (what the vocabulary raises for a wrong value), so that
// callers catching either one catch it.
[[noreturn]] void refuseIndex(const char* name, const std::string& must, const py::handle& got);
PyObject* indexValueError();

// A class deriving from both `first` and `second`, made once per pair and
// named after both (IndexError and ValueError give IndexValueError), for a
// refusal that is at once the error the plain computation would raise
// (a division by zero, a missing attribute) and the vocabulary's class.
// Its message reads as ValueError's does, also where `first` is KeyError.
PyObject* bothErrors(PyObject* first, PyObject* second);
// The refusal in the one form, raised as `type`.
[[noreturn]] void refuseAs(PyObject* type, const char* name, const std::string& must, const py::handle& got);

// A number past what a float (or numpy's 64-bit integers) can hold: the
// OverflowError that converting it raises, and the vocabulary's ValueError.
PyObject* overflowValueError();
// `type`, or a class that is also TypeError where v is a number of another
// type that Python's arithmetic with floats refuses (a Decimal, a script's
// own type without its own division): before the package converted such a
// number, the plain computation met it as a wrong kind.
PyObject* asKindOf(PyObject* type, const py::handle& v);

// The error a number's own conversion (__float__, __index__, __complex__)
// raised, raised on with its own words as a class that is also TypeError
// (see asKindOf), and for a Decimal also the decimal arithmetic's
// InvalidOperation. A class that cannot take a second base, an error that
// is already a TypeError, and the error of an int, a float or a numpy
// value travel on as they were.
[[noreturn]] void ownConversionFailed(const py::handle& v, py::error_already_set e);

// The value as Python shows it, cut short for messages.
std::string shortRepr(const py::handle& v);

// --- numbers ---------------------------------------------------------------
// A real number: int, float or a real numpy scalar; never a text, a complex
// value or None. `number` returns float(v); `requireNumber` only checks, for
// values that are stored as they were given. A number past the floats is
// refused as overflowValueError(); what a number type's own conversion
// (__float__, __index__) raises travels on as a class that is also
// TypeError (see asKindOf), and for a Decimal's signalling NaN also the
// InvalidOperation of the decimal arithmetic.
double number(const py::handle& v, const char* name);
// A real number that is neither NaN nor infinite.
double finiteNumber(const py::handle& v, const char* name);
void requireNumber(const py::handle& v, const char* name);
bool isRealNumber(const py::handle& v);
// A number of a kind that is no real number (a complex value, an array of
// numbers) refused as TypeError "must be a number", before a conversion
// that would drop part of it (float()) or show it as it is (format()).
// Texts and other objects pass.
void refuseUnreal(const py::handle& v, const char* name);

// float(v) as Python converts it, a text that reads as a number included,
// for values a function hands on to code that converts them so (SciPy's
// float(), a coordinate); what float() refuses is refused in the one form:
// a text it cannot read as ValueError, any other kind (None, a complex
// value, an array of several numbers) as TypeError. What a number type's
// own conversion raises travels on.
double asFloat(const py::handle& v, const char* name);

// An integer as operator.index takes it, at least `minimum`.
long long integer(const py::handle& v, const char* name, long long minimum = LLONG_MIN);

// A whole count: an integer, or a float with a whole value as knobs and
// spin boxes deliver it (4096.0), at least `minimum`. Returned as a Python
// int, or as a size for the native kernels. A number that is no integer is
// converted as number() converts it.
py::int_ wholeCount(const py::handle& v, const char* name, long long minimum = 0);
std::size_t count(const py::handle& v, const char* name);

// --- rates and intervals ---------------------------------------------------
// A sampling rate used at once follows Python's division: 1 / Fs raises
// ZeroDivisionError ("float division by zero") for a plain 0, and gives inf
// with numpy's warning for a numpy 0. A rate past the floats is refused as
// number() refuses it.
double interval(const py::handle& Fs, const char* name = "Fs");
// A rate a block stores and divides by at every later delivery: a real
// number, not 0 (ValueError), so that a refused rate leaves the block as it
// was instead of failing at each delivery.
void requireRate(const py::handle& v, const char* name);
// A rate a filter is designed for: a real number above 0.
double positiveRate(const py::handle& v, const char* name = "Fs");
// A timer period in milliseconds: a number, not negative.
void requirePeriod(const py::handle& msec, const char* name = "msec");

// --- files and folders -----------------------------------------------------
// A folder as os.listdir takes it: a text, bytes or an os.PathLike, an open
// folder's descriptor (an integer), or None for the working folder. Any
// other kind is refused as TypeError; whether the folder exists is the
// system's to say.
void requireFolder(const py::handle& v, const char* name);

// --- sample arrays ---------------------------------------------------------
// pybind11's ensure() gives a null array for any failed conversion and drops
// the error, so a copy that memory cannot hold looks like a value numpy
// cannot convert, and code that trusts the conversion reads through null.
// These convert as ensure() does (only when needed) and keep the error.
//
// v as a contiguous float64 array; what numpy raises travels on
// (MemoryError where the copy does not fit).
Doubles asDoubles(const py::handle& v);
// The same, or a null array where numpy makes no floats of v (dates, objects
// whose conversion fails, ragged lists); only a MemoryError travels on.
Doubles doublesOrNull(const py::handle& v);
// The same for an array type of any element: v converted as A converts, or
// a null A where numpy cannot; only a MemoryError travels on.
template <class A>
A arrayOrNull(const py::handle& v) {
    try {
        return A(py::reinterpret_borrow<py::object>(v));
    } catch (py::error_already_set& e) {
        if (e.matches(PyExc_MemoryError)) throw;
        return py::reinterpret_steal<A>(py::handle());
    }
}

// Real samples as a contiguous one-dimensional float64 array (converted only
// when needed). Texts, complex values and ragged input are refused.
Doubles samples(const py::handle& v, const char* name);
// The same with exactly n samples.
Doubles samples(const py::handle& v, const char* name, long long n, const char* nName);
// Real samples of which the first n are used: at least n of them.
Doubles samplesAtLeast(const py::handle& v, const char* name, long long n, const char* nName);

// A refusal of an array that holds fewer samples than a function needs.
[[noreturn]] void tooFewSamples(PyObject* type, const char* name, std::size_t needed, std::size_t got);

// A non-empty one-dimensional array of numbers, real or complex, for
// functions that hand their signals to SciPy as they are.
void requireSignal(const py::handle& v, const char* name);
// Numbers, real or complex, of any shape, for functions that hand v on to
// numpy or SciPy as it was given (nothing is converted). A text, or an
// array of texts or of anything else that is no number, is refused as
// `type` (the class the computation raises for text); None, and an array
// of objects of which one is no number (numpy reads None as NaN), as
// TypeError. What numpy cannot make an array of (ragged lists) is left to
// the computation.
void requireNumbers(const py::handle& v, const char* name, PyObject* type = PyExc_TypeError);
// numpy.asarray(v); what numpy cannot make one array of (a ragged list) is
// refused as ValueError: `name` must be `what`.
py::object arrayOf(const py::handle& v, const char* name, const char* what);
// An array whose len() fails (an ndarray subclass's own __len__) refused
// as TypeError "name must be an array of numbers": numpy converts it
// without asking, and the drawing, which asks, would fail after the
// picture is cleared. Values without a length pass.
void requireMeasurable(const py::handle& v, const char* name);
// A masked array with values masked, where plain numbers belong, refused as
// ValueError: numpy's asarray hands on the values under the mask, which a
// check then passes and the drawing refuses (pcolormesh's coordinates). A
// masked array with nothing masked is its numbers.
void refuseMaskedValues(const py::handle& v, const char* name);
// v[:n] for a sliceable v.
py::object firstN(const py::handle& v, long long n, const char* name);
// A new float64 array of n elements, not initialised.
inline py::array_t<double> fresh(std::size_t n) { return py::array_t<double>(static_cast<py::ssize_t>(n)); }

// --- selectors -------------------------------------------------------------
// The first of first .. last that v equals (so 1.0 and True select like 1),
// or -1 when it equals none.
int choiceOf(const py::handle& v, int first, int last);
// The same for a parameter `name` that must say whether it equals each
// choice: a value whose comparison has no single truth value (an array of
// several numbers) is refused as ValueError "name must ...", `must` being
// the requirement ("must be 0, 1 or another single value"); a Decimal that
// compares with no number (a signalling NaN) likewise, as a class that is
// also the decimal arithmetic's InvalidOperation. These are the refusals of
// every named selector and of equalsWhole.
int choiceOf(const py::handle& v, int first, int last, const char* name, const std::string& must);

// The same for a v that must give one truth value when compared (a code or
// switch of a port, which a script may hand a numpy array by mistake): a v
// whose comparison has no single truth value, as an array of several
// values has none, is refused under `name` (ValueError).
int choiceOf(const py::handle& v, int first, int last, const char* name);
// Python's `v == n` as one truth value, with the same refusal.
bool equalsWhole(const py::handle& v, long long n, const char* name);

// A selector that matches none of its choices raises UnboundLocalError: the
// error a script gets when no branch has set what the selector chooses.
[[noreturn]] void refuseChoice(const char* name, const std::string& choices, const py::handle& got);

// --- colours ---------------------------------------------------------------
// A colour text "#rrggbb", as three channels 0..255 (read as int(piece, 16)
// reads each piece). Anything but a text is refused with TypeError.
std::array<long long, 3> colourText(const py::handle& v, const char* name);
// Any colour matplotlib accepts.
void requireColour(const py::handle& v, const char* name);

// --- item texts ------------------------------------------------------------
// An item list text split at every "," with nothing stripped.
py::list items(const py::handle& txt, const char* name);
// `v` as the index of one of `count` items.
long long itemIndex(const py::handle& v, std::size_t count, const char* name);
// The index of the last item equal to `text`; 0 when none is.
long long lastEqualIndex(const py::list& items, const py::handle& text);

// "{:.6g}".format(v).
py::str formatG6(const py::handle& v, const char* name);

// --- screen and toolkit kinds ----------------------------------------------
// The most pixels a window reaches along one side: X keeps sizes and
// positions in 16 bits.
inline constexpr long long kScreenMost = 32767;

// An integer number of pixel lines (rows or columns of a fill, colours of
// its ramp), at most kScreenMost: no display shows more, and a larger count
// would only ask for memory that holds nothing visible. 0 and below draw
// nothing.
long long screenLines(const py::handle& v, const char* name);

// A font size for Tk: an integer from -1000 to 1000 (points; negative
// sizes are pixels, 0 is Tk's default). X fails to make the glyphs of a
// font several thousand pixels high and ends the process; the bound leaves
// room for a display scaled up threefold.
long long fontSize(const py::handle& v, const char* name);

// The text Tk is given for v: v when it is a str, else str(v), with the
// error of str() travelling as it is. Tk's own conversion of other objects
// walks into lists (without end for one that holds itself) and does not
// check str() of their items.
py::str tkText(const py::handle& v);
// tkText of every item.
py::list tkTexts(const py::handle& items);
// tkText of a period in milliseconds for a repeating Tk timer. A number
// below 1 is refused (ValueError): each tick would fall due at once, and
// Tk's update would never run out of events. Other texts are left for Tk to
// judge.
py::str tkPeriod(const py::handle& v, const char* name);

// --- refusals of two classes -----------------------------------------------
// An array (of several numbers, or of none) where one number belongs. Plain
// code meets it with numpy's ValueError (a truth value that is ambiguous,
// shapes that do not broadcast); to the vocabulary it is a wrong kind. It is
// refused as one class that is both, so that either `except` catches it.
PyObject* valueTypeError();
// Refuses v so when it is a numpy array of any dimension but none.
void refuseArrayForNumber(const py::handle& v, const char* name, const std::string& must);

// Runs `check`; a refusal of class `of` that it raises is raised instead as
// a class that is also `plain`, for a check that stands in for a
// computation which raised `plain` (see bothErrors).
template <class Check>
void refusedAlsoAs(PyObject* plain, PyObject* of, Check&& check) {
    try {
        check();
    } catch (const ArgumentError& e) {
        if (e.type() != of) throw;
        throw ArgumentError(bothErrors(plain, of), e.what());
    }
}

// --- numbers of other types ------------------------------------------------
// v as the number Python code would compute with after converting it: an
// int, a float or a real numpy scalar as it is; a number of another type (a
// Decimal, a Fraction, a script's own type) as operator.index(v) when it
// has __index__, else as float(v). Refused as requireNumber and number
// refuse, a failing own conversion and an int past the floats included.
py::object plainNumber(const py::handle& v, const char* name);

}  // namespace zuvo
