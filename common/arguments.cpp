/*
 * Checks Python arguments for the package's functions and turns them into C++ values or normalized
 * Python objects. A bad argument is refused with an error that names it, states the requirement
 * and shows a shortened repr of what came. Most refusals go through refuseType, refuseValue or
 * refuseAs, which throw an ArgumentError of the chosen class. bothErrors builds and caches
 * exception classes that derive from two others, so an except for either class catches the
 * refusal. ownConversionFailed raises a failure from a number type's own conversion again under
 * such a combined class that also includes TypeError.
 */
#include "arguments.hpp"

#include "shared.hpp"

#include <cmath>
#include <map>
#include <utility>

namespace zuvo {

namespace {

// str, bytes and bytearray are refused where numbers are expected, even though numpy could read
// some of them.
bool isText(const py::handle& v) {
    return PyUnicode_Check(v.ptr()) || PyBytes_Check(v.ptr()) || PyByteArray_Check(v.ptr());
}

// For example, name "Fs", must "must be above 0" and a got of -1 give "Fs must be above 0, got
// -1".
std::string said(const char* name, const std::string& must, const py::handle& got) {
    return std::string(name) + " " + must + ", got " + shortRepr(got);
}

// numpy.asarray(v) with its failure (ragged input...) refused under `name`.
py::object asArray(const py::handle& v, const char* name, const char* what) {
    try {
        return G("np"_k).attr("asarray"_k)(v);
    } catch (py::error_already_set& e) {
        // Any error other than ValueError or TypeError passes through unchanged.
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
        refuseValue(name, std::string("must be ") + what, v);
    }
}

// dtype.kind is one letter: b bool, i signed, u unsigned, f float, c complex, O object, and
// others.
std::string dtypeKind(const py::handle& arr) { return py::str(arr.attr("dtype"_k).attr("kind"_k)); }

// A number of a type of its own: neither an int, a float nor numpy's.
bool otherType(const py::handle& v) {
    return !PyLong_Check(v.ptr()) && !PyFloat_Check(v.ptr()) && !py::hasattr(v, "dtype"_k);
}

py::object decimalModule() { return py::module_::import("decimal"); }

bool isDecimal(const py::handle& v) { return py::isinstance(v, decimalModule().attr("Decimal")); }

// A Decimal's signalling NaN compares with no number: the decimal
// arithmetic raises InvalidOperation, whose words say nothing but its
// class. Refused in the one form, as that class and the vocabulary's
// ValueError, so either `except` catches it; any other error of a
// comparison travels on.
void refuseUncompared(const py::error_already_set& e, const py::handle& v, const char* name, const std::string& must) {
    // Nothing is thrown for a value that is not a Decimal or for any other error; the caller
    // decides.
    if (!isDecimal(v)) return;
    py::object invalid = decimalModule().attr("InvalidOperation");
    if (e.matches(invalid)) refuseAs(bothErrors(invalid.ptr(), PyExc_ValueError), name, must, v);
}

}  // namespace

void ownConversionFailed(const py::handle& v, py::error_already_set e) {
    // Only a number of its own type whose conversion raised an ordinary Exception that is not a
    // TypeError is handled here; anything else is rethrown as it came. The new error's class
    // derives from the original class and TypeError, and from InvalidOperation too for a Decimal.
    // It keeps the original's arguments, attributes and traceback, and has the original as its
    // cause.
    if (!otherType(v) || !e.matches(PyExc_Exception) || e.matches(PyExc_TypeError)) throw e;
    PyObject* type = nullptr;
    py::object made;
    try {
        type = bothErrors(e.type().ptr(), PyExc_TypeError);
        // The decimal arithmetic refuses a signalling NaN as InvalidOperation.
        if (isDecimal(v)) type = bothErrors(type, decimalModule().attr("InvalidOperation").ptr());
        py::object original = e.value();
        py::object args = original.attr("args");
        // The combined class shows its arguments as they are: a text of its
        // own is kept as the one argument.
        if (Py_TYPE(original.ptr())->tp_str != reinterpret_cast<PyTypeObject*>(PyExc_BaseException)->tp_str)
            args = py::make_tuple(py::str(original));
        // __new__ plus a dict update, rather than calling the class, copies the original's
        // attributes without running any __init__.
        made = py::handle(type).attr("__new__")(py::handle(type), *args);
        made.attr("__dict__").attr("update")(original.attr("__dict__"));
        if (e.trace()) PyException_SetTraceback(made.ptr(), e.trace().ptr());
        PyException_SetCause(made.ptr(), original.release().ptr());
    } catch (py::error_already_set&) {
        // If building the combined error fails, the original error is raised instead.
        throw e;
    }
    // Sets the combined error as the pending Python error, which error_already_set then fetches.
    PyErr_SetObject(type, made.ptr());
    throw py::error_already_set();
}

void refuseType(const char* name, const std::string& must, const py::handle& got) {
    throw ArgumentError(PyExc_TypeError, said(name, must, got));
}

void refuseValue(const char* name, const std::string& must, const py::handle& got) {
    throw ArgumentError(PyExc_ValueError, said(name, must, got));
}

void refuse(PyObject* type, const std::string& text) { throw ArgumentError(type, text); }

void refuseIndex(const char* name, const std::string& must, const py::handle& got) {
    refuseAs(indexValueError(), name, must, got);
}

void refuseAs(PyObject* type, const char* name, const std::string& must, const py::handle& got) {
    throw ArgumentError(type, said(name, must, got));
}

// Catchable as IndexError or as ValueError.
PyObject* indexValueError() { return bothErrors(PyExc_IndexError, PyExc_ValueError); }

// Catchable as OverflowError or as ValueError.
PyObject* overflowValueError() { return bothErrors(PyExc_OverflowError, PyExc_ValueError); }

PyObject* asKindOf(PyObject* type, const py::handle& v) {
    // type comes back unchanged for ints, floats and numpy values, and when it already is a
    // TypeError. For another number type, TypeError is added unless the type has true division and
    // is not a Decimal.
    if (!otherType(v) || PyObject_IsSubclass(type, PyExc_TypeError) == 1) return type;
    // A Fraction divides and is divided by floats; a Decimal refuses them.
    const PyNumberMethods* ops = Py_TYPE(v.ptr())->tp_as_number;
    if (ops && ops->nb_true_divide && !isDecimal(v)) return type;
    return bothErrors(type, PyExc_TypeError);
}

// Keyed by the ordered pair, so (A, B) and (B, A) are two classes. (IndexError, ValueError) gives
// moduleName() + ".IndexValueError"; a name not ending in "Error", or exactly "Error", is used
// whole.
PyObject* bothErrors(PyObject* first, PyObject* second) {
    // Made on first use and kept for the life of the process, as the
    // built-in exception types are.
    static std::map<std::pair<PyObject*, PyObject*>, PyObject*> made;
    // The lookup inserts a null entry. If creation fails, that entry stays null and a later call
    // tries again.
    auto& type = made[{first, second}];
    if (type) return type;
    auto stem = [](PyObject* t) {
        std::string n = reinterpret_cast<PyTypeObject*>(t)->tp_name;
        return n.size() > 5 && n.ends_with("Error") ? n.substr(0, n.size() - 5) : n;
    };
    const std::string name = moduleName() + "." + stem(first) + stem(second) + "Error";
    const py::tuple bases = py::make_tuple(py::handle(first), py::handle(second));
    // KeyError shows its message as a repr; the vocabulary's messages read plain.
    py::dict body;
    body["__str__"] = py::handle(PyExc_BaseException).attr("__str__");
    PyObject* t = PyErr_NewException(name.c_str(), bases.ptr(), body.ptr());
    if (!t) throw py::error_already_set();
    return type = t;
}

// A 100-byte repr keeps its first 57 bytes plus "...", 60 in all.
std::string shortRepr(const py::handle& v) {
    std::string s = reprText(v);
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

bool isRealNumber(const py::handle& v) {
    // bool counts, being an int subclass. Any other number type without dtype (Fraction, Decimal)
    // passes. np.float64(2) and np.array(3) pass; np.array([1, 2]), complex values and object
    // dtype fail.
    if (PyFloat_Check(v.ptr()) || PyLong_Check(v.ptr())) return true;
    if (isText(v) || PyComplex_Check(v.ptr()) || !PyNumber_Check(v.ptr())) return false;
    // numpy scalars and 0-d arrays: only the real kinds are real numbers;
    // an array of any other shape is not one number.
    if (py::hasattr(v, "dtype"_k))
        return dtypeKind(v).find_first_of("biuf") == 0 && py::getattr(v, "ndim"_k, py::int_(0)).equal(py::int_(0));
    return true;
}

void refuseUnreal(const py::handle& v, const char* name) {
    // Only a number-like value other than str that is not real is refused, such as a complex or a
    // complex or multi-element array. Texts and non-numbers pass, to be judged elsewhere.
    if (!PyUnicode_Check(v.ptr()) && PyNumber_Check(v.ptr()) && !isRealNumber(v))
        refuseType(name, "must be a number", v);
}

void requireNumber(const py::handle& v, const char* name) {
    if (!isRealNumber(v)) refuseType(name, "must be a real number", v);
}

double number(const py::handle& v, const char* name) {
    requireNumber(v, name);
    // PyFloat_AsDouble reads a float subclass's value without its own
    // __float__, which the code the value is handed to (matplotlib's
    // float(lw)) runs: its error must come here, before anything is drawn.
    if (PyFloat_Check(v.ptr()) && !PyFloat_CheckExact(v.ptr())) {
        PyObject* f = PyNumber_Float(v.ptr());
        if (!f) throw py::error_already_set();
        // The converted float is discarded; the call only brings out the subclass's own error.
        Py_DECREF(f);
    }
    const double d = PyFloat_AsDouble(v.ptr());
    // -1.0 is also a genuine value, so it means failure only when an error is pending.
    // OverflowError, as for 10**400, becomes the overflow-or-value class; any other error goes to
    // ownConversionFailed, which always throws.
    if (d == -1.0 && PyErr_Occurred()) {
        if (!PyErr_ExceptionMatches(PyExc_OverflowError)) ownConversionFailed(v, py::error_already_set());
        PyErr_Clear();
        refuseAs(overflowValueError(), name, "must be a number a float can hold", v);
    }
    return d;
}

double finiteNumber(const py::handle& v, const char* name) {
    const double d = number(v, name);
    // Refuses inf, -inf and nan.
    if (!std::isfinite(d)) refuseValue(name, "must be a finite number", v);
    return d;
}

// Unlike number, texts are accepted and converted as float() does, so "2.5" gives 2.5 and "abc" is
// refused as a value. A value with neither __float__ nor __index__, a complex, or a non-real numpy
// value is refused as a type. An int too large for a double is refused as an overflow.
double asFloat(const py::handle& v, const char* name) {
    PyObject* p = v.ptr();
    const bool text = isText(v);
    const bool converts = !text && !PyComplex_Check(p) && Py_TYPE(p)->tp_as_number &&
                          (Py_TYPE(p)->tp_as_number->nb_float || Py_TYPE(p)->tp_as_number->nb_index);
    // numpy's arrays and complex scalars convert, or refuse, by their own
    // rule: only a real scalar is one number here.
    if (!text && (!converts || (py::hasattr(v, "dtype"_k) && !isRealNumber(v))))
        refuseType(name, "must be a real number", v);
    PyObject* f = PyNumber_Float(p);
    if (!f) {
        if (text && PyErr_ExceptionMatches(PyExc_ValueError)) {
            PyErr_Clear();
            refuseValue(name, "must be a number", v);
        }
        if (PyErr_ExceptionMatches(PyExc_OverflowError)) {
            PyErr_Clear();
            refuseAs(overflowValueError(), name, "must be a number a float can hold", v);
        }
        py::error_already_set e;
        // Any other error from converting a text is raised as it came.
        if (text) throw e;
        ownConversionFailed(v, std::move(e));
    }
    return toFloat(py::reinterpret_steal<py::object>(f));
}

long long integer(const py::handle& v, const char* name, long long minimum) {
    // Any __index__ type is taken (int, bool, numpy integers) and floats are not. A failing
    // __index__ is replaced by one TypeError, whatever it raised. With minimum 1, 0 is refused as
    // "must be at least 1", and 2**70 is refused as too big.
    PyObject* i = PyNumber_Index(v.ptr());
    if (!i) {
        PyErr_Clear();
        refuseType(name, "must be an integer", v);
    }
    auto owned = py::reinterpret_steal<py::int_>(i);
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(owned.ptr(), &overflow);
    if (overflow) refuseValue(name, "must be an integer a C long long can hold", v);
    if (n < minimum) refuseValue(name, "must be at least " + std::to_string(minimum), v);
    return n;
}

py::int_ wholeCount(const py::handle& v, const char* name, long long minimum) {
    // Integers go through integer. Other real values must be whole, so 3.0 gives 3 while 3.5 and
    // inf are refused.
    if (PyIndex_Check(v.ptr()) && !PyFloat_Check(v.ptr())) return py::int_(integer(v, name, minimum));
    if (!isRealNumber(v)) refuseType(name, "must be an integer", v);
    const double d = number(v, name);
    if (!std::isfinite(d) || d != std::floor(d)) refuseValue(name, "must be a whole number", v);
    if (d < static_cast<double>(minimum)) refuseValue(name, "must be at least " + std::to_string(minimum), v);
    // 2**63 and above: no count of anything, and no C long long.
    if (std::fabs(d) >= 9223372036854775808.0) refuseValue(name, "must be a count a C long long can hold", v);
    return py::int_(static_cast<long long>(d));
}

std::size_t count(const py::handle& v, const char* name) {
    // With minimum 0 the cast never sees a negative value.
    return static_cast<std::size_t>(wholeCount(v, name, 0).cast<long long>());
}

double interval(const py::handle& Fs, const char* name) {
    // 1 / Fs of an int past the floats would overflow in Python's words.
    number(Fs, name);
    PyObject* q = PyNumber_TrueDivide(py::float_(1.0).ptr(), Fs.ptr());
    if (!q) throw py::error_already_set();
    return toFloat(py::reinterpret_steal<py::object>(q));
}

void requireRate(const py::handle& v, const char* name) {
    // 0 and -0.0 are refused; negatives and nan pass.
    if (number(v, name) == 0.0) refuseValue(name, "must not be 0", v);
}

double positiveRate(const py::handle& v, const char* name) {
    const double d = number(v, name);
    // The negated test refuses nan as well as 0 and negatives.
    if (!(d > 0.0)) refuseValue(name, "must be above 0", v);
    return d;
}

void requirePeriod(const py::handle& msec, const char* name) {
    // A non-number gets the milliseconds wording before number's own message; the negated test
    // then refuses negatives and nan.
    if (!isRealNumber(msec)) refuseType(name, "must be a number of milliseconds", msec);
    const double d = number(msec, name);
    if (!(d >= 0.0)) refuseValue(name, "must not be negative", msec);
}

void requireFolder(const py::handle& v, const char* name) {
    PyObject* p = v.ptr();
    // None, str, bytes and any type with __fspath__ pass, and so does any value whose __index__
    // succeeds. If __index__ fails with an error other than TypeError, that error goes to
    // ownConversionFailed.
    if (v.is_none() || PyUnicode_Check(p) || PyBytes_Check(p) || py::hasattr(py::type::of(v), "__fspath__"_k)) return;
    if (PyIndex_Check(p)) {
        PyObject* i = PyNumber_Index(p);
        if (i) {
            Py_DECREF(i);
            return;
        }
        if (!PyErr_ExceptionMatches(PyExc_TypeError)) ownConversionFailed(v, py::error_already_set());
        PyErr_Clear();
    }
    refuseType(name, "must be a folder: a text, bytes or an os.PathLike", v);
}

py::object arrayOf(const py::handle& v, const char* name, const char* what) { return asArray(v, name, what); }

void requireMeasurable(const py::handle& v, const char* name) {
    const PyTypeObject* type = Py_TYPE(v.ptr());
    // Only objects that declare a length are tested. If len() raises, the error is replaced by one
    // refusal as a type; objects without a length pass.
    const bool measured = (type->tp_as_sequence && type->tp_as_sequence->sq_length) ||
                          (type->tp_as_mapping && type->tp_as_mapping->mp_length);
    if (measured && PyObject_Length(v.ptr()) < 0) {
        PyErr_Clear();
        refuseType(name, "must be an array of numbers", v);
    }
}

void refuseMaskedValues(const py::handle& v, const char* name) {
    py::object ma = G("np"_k).attr("ma"_k);
    // A masked array with no element actually masked passes.
    if (truthy(ma.attr("isMaskedArray"_k)(v)) && truthy(ma.attr("is_masked"_k)(v)))
        refuseValue(name, "must hold numbers only, not masked values", v);
}

Doubles samples(const py::handle& v, const char* name) {
    // An array already of the Doubles type, one-dimensional and C-contiguous, is returned as the
    // same object. Anything else goes through numpy.asarray, must be of a real kind and
    // one-dimensional, and is then converted by asDoubles. A 0-d array is refused as a type; [[1,
    // 2]] is refused as a value, "got 2 dimensions".
    if (isText(v) || v.is_none()) refuseType(name, "must be an array of real samples", v);
    if (py::isinstance<Doubles>(v)) {
        auto arr = py::reinterpret_borrow<py::array>(v);
        if (arr.ndim() == 1 && (arr.flags() & py::array::c_style)) return py::reinterpret_borrow<Doubles>(v);
    }
    py::object arr = asArray(v, name, "an array of real samples");
    if (dtypeKind(arr).find_first_of("biuf") != 0)
        refuse(PyExc_TypeError, std::string(name) + " must hold real numbers, got an array of dtype " +
                                    std::string(py::str(arr.attr("dtype"_k))));
    const auto ndim = arr.attr("ndim"_k).cast<long long>();
    if (ndim == 0) refuseType(name, "must be an array of real samples", v);
    if (ndim != 1)
        refuse(PyExc_ValueError,
               std::string(name) + " must be one-dimensional, got " + std::to_string(ndim) + " dimensions");
    return asDoubles(arr);
}

Doubles asDoubles(const py::handle& v) { return Doubles(py::reinterpret_borrow<py::object>(v)); }

Doubles doublesOrNull(const py::handle& v) { return arrayOrNull<Doubles>(v); }

Doubles samples(const py::handle& v, const char* name, long long n, const char* nName) {
    // The count must match exactly. With n = 512 and nName "N", 500 samples give "x must hold N =
    // 512 samples, got 500".
    Doubles x = samples(v, name);
    if (static_cast<long long>(x.size()) != n)
        refuse(PyExc_ValueError, std::string(name) + " must hold " + nName + " = " + std::to_string(n) +
                                     " samples, got " + std::to_string(x.size()));
    return x;
}

void requireSignal(const py::handle& v, const char* name) {
    // Unlike samples, complex values are allowed and at least one sample is needed; the array is
    // checked but not returned.
    if (isText(v) || v.is_none()) refuseType(name, "must be an array of samples", v);
    py::object arr = asArray(v, name, "an array of samples");
    if (dtypeKind(arr).find_first_of("biufc") != 0)
        refuse(PyExc_TypeError, std::string(name) + " must hold numbers, got an array of dtype " +
                                    std::string(py::str(arr.attr("dtype"_k))));
    if (arr.attr("ndim"_k).cast<long long>() != 1) refuseValue(name, "must be a one-dimensional array of samples", v);
    if (py::len(arr) == 0) refuseValue(name, "must hold at least one sample", v);
}

void requireNumbers(const py::handle& v, const char* name, PyObject* type) {
    // type is the class used when the values are not numbers at all: a text, or an array of a
    // non-numeric dtype. None is always a TypeError. If numpy cannot make an array, nothing is
    // refused here. An object array is checked element by element, and real numbers, complex
    // values and numpy complex scalars pass.
    const auto refused = [&](PyObject* as) {
        refuse(as, std::string(name) + " must be an array of numbers, got " + shortRepr(v));
    };
    if (v.is_none()) refused(PyExc_TypeError);
    if (isText(v)) refused(type);
    py::object arr;
    try {
        arr = G("np"_k).attr("asarray"_k)(v);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
        return;
    }
    const std::string kind = dtypeKind(arr);
    if (kind == "O") {
        for (py::handle item : arr.attr("ravel"_k)())
            if (!isRealNumber(item) && !PyComplex_Check(item.ptr()) &&
                !(py::hasattr(item, "dtype"_k) && dtypeKind(item) == "c"))
                refused(PyExc_TypeError);
    } else if (kind.find_first_of("biufc") != 0) {
        refused(type);
    }
}

py::object firstN(const py::handle& v, long long n, const char* name) {
    // v[0:n] through the sequence protocol; an n past the end gives the whole sequence. A value
    // that cannot be sliced is refused as a type, and other errors pass on.
    PyObject* r = PySequence_GetSlice(v.ptr(), 0, static_cast<Py_ssize_t>(n));
    if (!r) {
        if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
        PyErr_Clear();
        refuseType(name, "must be a sequence of samples", v);
    }
    return py::reinterpret_steal<py::object>(r);
}

// Each piece is read as int(piece, 16) reads it, so the accepted texts are
// exactly the interpreter's; only the message is ours.
std::array<long long, 3> colourText(const py::handle& v, const char* name) {
    if (!PyUnicode_Check(v.ptr())) refuseType(name, "must be a colour text like '#003355'", v);
    auto obj = py::reinterpret_borrow<py::object>(v);
    std::array<long long, 3> out{};
    int i = 0;
    // The pieces are characters 1–2, 3–4 and 5–6, so '#003355' gives 0, 51 and 85.
    for (int start : {1, 3, 5}) {
        py::object piece = obj[py::slice(start, start + 2, 1)];
        PyObject* c = PyLong_FromUnicodeObject(piece.ptr(), 16);
        if (!c) {
            PyErr_Clear();
            refuseValue(name, "must be a colour text like '#003355'", v);
        }
        out[i++] = py::reinterpret_steal<py::int_>(c).cast<long long>();
    }
    return out;
}

void requireColour(const py::handle& v, const char* name) {
    // matplotlib's is_color_like decides, so colour names and other forms it knows pass as well.
    if (!truthy(G("mcolors"_k).attr("is_color_like"_k)(v)))
        refuseValue(name, "must be a colour text like '#003355'", v);
}

py::list items(const py::handle& txt, const char* name) {
    if (!PyUnicode_Check(txt.ptr())) refuseType(name, "must be a comma-separated text", txt);
    // split(",") keeps empty items and blanks: "a,,b " gives ['a', '', 'b '].
    return txt.attr("split"_k)(",");
}

long long itemIndex(const py::handle& v, std::size_t count, const char* name) {
    const long long i = integer(v, name);
    // A count of 3 accepts 0 to 2; negative indices are refused.
    if (i < 0 || i >= static_cast<long long>(count))
        refuseValue(name,
                    "must be the index of one of the " + std::to_string(count) + " items (0 to " +
                        std::to_string(static_cast<long long>(count) - 1) + ")",
                    v);
    return i;
}

long long lastEqualIndex(const py::list& items, const py::handle& text) {
    // The last equal item wins, and no match gives 0, the same as a match at index 0.
    long long index = 0;
    const auto m = static_cast<long long>(py::len(items));
    auto t = py::reinterpret_borrow<py::object>(text);
    for (long long n = 0; n < m; ++n)
        if (t.equal(items[py::int_(n)])) index = n;
    return index;
}

long long screenLines(const py::handle& v, const char* name) {
    const long long n = integer(v, name);
    // Only the upper bound is checked here; the lower one is integer's.
    if (n > kScreenMost)
        refuseValue(name, "must be at most " + std::to_string(kScreenMost) + ", the screen's 16-bit range", v);
    return n;
}

long long fontSize(const py::handle& v, const char* name) {
    constexpr long long most = 1000;
    const long long n = integer(v, name);
    // Negative sizes are accepted, which Tk reads as pixels rather than points.
    if (n < -most || n > most) refuseValue(name, "must be a font size from -1000 to 1000", v);
    return n;
}

py::str tkText(const py::handle& v) {
    py::str text;
    // A value that is not a text is shown through str(), so a number appears as Python prints it.
    if (PyUnicode_Check(v.ptr())) {
        text = py::reinterpret_borrow<py::str>(v);
    } else {
        PyObject* s = PyObject_Str(v.ptr());
        if (!s) throw py::error_already_set();
        text = py::reinterpret_steal<py::str>(s);
    }
    // A lone surrogate is no character Tk can hold (its conversion ends the
    // process): such a text is shown with "?" in its place.
    if (PyUnicode_AsUTF8AndSize(text.ptr(), nullptr)) return text;
    PyErr_Clear();
    return text.attr("encode"_k)("utf-8", "replace").attr("decode"_k)("utf-8");
}

py::str tkPeriod(const py::handle& v, const char* name) {
    // A real number must be at least 1, and nan fails the negated test. Any other value goes on as
    // its text, unchecked.
    if (isRealNumber(v)) {
        const double d = PyFloat_AsDouble(v.ptr());
        if (d == -1.0 && PyErr_Occurred()) throw py::error_already_set();
        if (!(d >= 1.0)) refuseValue(name, "must be a period of at least 1 millisecond", v);
    }
    return tkText(v);
}

py::list tkTexts(const py::handle& items) {
    py::list out;
    for (py::handle item : items) out.append(tkText(item));
    return out;
}

py::str formatG6(const py::handle& v, const char* name) {
    // format(v, ".6g"): 3.14159265 gives "3.14159" and 1234567 gives "1.23457e+06".
    PyObject* text = PyObject_Format(v.ptr(), py::str(".6g").ptr());
    if (!text) {
        py::error_already_set e;
        if (e.matches(PyExc_TypeError)) refuseType(name, "must be a number", v);
        if (e.matches(PyExc_ValueError)) refuseValue(name, "must be a number", v);
        throw e;
    }
    return py::reinterpret_steal<py::str>(text);
}

Doubles samplesAtLeast(const py::handle& v, const char* name, long long n, const char* nName) {
    // Only a lower bound on the count; more samples are kept.
    Doubles x = samples(v, name);
    if (static_cast<long long>(x.size()) < n)
        refuse(PyExc_ValueError, std::string(name) + " must hold at least " + nName + " = " + std::to_string(n) +
                                     " samples, got " + std::to_string(x.size()));
    return x;
}

void tooFewSamples(PyObject* type, const char* name, std::size_t needed, std::size_t got) {
    // The caller chooses the class, so the same wording can be raised under different errors.
    refuse(type, std::string(name) + " must hold at least " + std::to_string(needed) + " samples, got " +
                     std::to_string(got));
}

int choiceOf(const py::handle& v, int first, int last) {
    // The first of first to last that v equals, or -1. An error from comparing passes to the
    // overloads below.
    for (int i = first; i <= last; ++i)
        if (pyEquals(v, i)) return i;
    return -1;
}

int choiceOf(const py::handle& v, int first, int last, const char* name, const std::string& must) {
    // A Decimal's signalling NaN gets the combined InvalidOperation and ValueError class. A
    // ValueError or TypeError from comparing becomes a ValueError with the caller's wording; any
    // other error passes on.
    try {
        return choiceOf(v, first, last);
    } catch (py::error_already_set& e) {
        refuseUncompared(e, v, name, must);
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
        refuseValue(name, must, v);
    }
}

bool equalsWhole(const py::handle& v, long long n, const char* name) {
    // Python's == with the int n. If taking the truth of the result fails with ValueError, v is
    // refused as not a single value.
    auto equal = py::reinterpret_steal<py::object>(PyObject_RichCompare(v.ptr(), py::int_(n).ptr(), Py_EQ));
    if (!equal) {
        py::error_already_set e;
        refuseUncompared(e, v, name, "must be a value that compares with " + std::to_string(n));
        throw e;
    }
    const int truth = PyObject_IsTrue(equal.ptr());
    if (truth < 0) {
        // numpy's "truth value of an array ... is ambiguous"; anything else
        // the comparison raises travels on.
        if (!PyErr_ExceptionMatches(PyExc_ValueError)) throw py::error_already_set();
        PyErr_Clear();
        refuseValue(name, "must be a single value, not an array of them", v);
    }
    return truth != 0;
}

int choiceOf(const py::handle& v, int first, int last, const char* name) {
    // As above, but a failed comparison is always reported as an array given where one value
    // belongs.
    try {
        return choiceOf(v, first, last);
    } catch (py::error_already_set& e) {
        refuseUncompared(e, v, name,
                         "must be a value that compares with " + std::to_string(first) + " to " + std::to_string(last));
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
        refuseValue(name, "must be a single value, not an array of them", v);
    }
}

void refuseChoice(const char* name, const std::string& choices, const py::handle& got) {
    // Raised as UnboundLocalError, a subclass of NameError.
    refuse(PyExc_UnboundLocalError, std::string(name) + " must be " + choices + ", got " + shortRepr(got));
}

// Catchable as ValueError or as TypeError.
PyObject* valueTypeError() { return bothErrors(PyExc_ValueError, PyExc_TypeError); }

void refuseArrayForNumber(const py::handle& v, const char* name, const std::string& must) {
    // A 0-d array passes as one number; an array of any other shape is refused under the combined
    // class.
    if (py::isinstance<py::array>(v) && py::reinterpret_borrow<py::array>(v).ndim() != 0)
        refuseAs(valueTypeError(), name, must, v);
}

py::object plainNumber(const py::handle& v, const char* name) {
    // int, bool, float and numpy values come back as they were, an int only after number() proves
    // a double can hold it. Another __index__ type becomes its int, and any other real number
    // becomes a Python float: Fraction(1, 2) gives 0.5.
    requireNumber(v, name);
    PyObject* p = v.ptr();
    // An int is kept as it is (its arithmetic with other ints stays exact),
    // but only one that a float can hold: whatever the function computes
    // with it ends in floats, which would refuse it in Python's words.
    if (PyLong_Check(p)) number(v, name);
    if (PyLong_Check(p) || PyFloat_Check(p) || py::hasattr(v, "dtype"_k)) return py::reinterpret_borrow<py::object>(v);
    if (PyIndex_Check(p)) {
        PyObject* i = PyNumber_Index(p);
        if (!i) ownConversionFailed(v, py::error_already_set());
        return py::reinterpret_steal<py::object>(i);
    }
    return py::float_(number(v, name));
}

}  // namespace zuvo
