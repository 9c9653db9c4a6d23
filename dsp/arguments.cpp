/*
 * Implements the checks declared in arguments.hpp. Each takes the value, the function name and the
 * parameter name, and either returns the value in the form the caller computes with or throws a
 * pybind11 TypeError or ValueError whose message starts "func: name" and ends with a shortened
 * repr. samples and requireSignal build an array with numpy.asarray and judge its dtype kind and
 * dimensions. countArg goes through operator.index, and firstN slices any sequence.
 */
#include "arguments.hpp"

#include "shared.hpp"

namespace zuvo::dsp {

namespace {

// Every message starts with this prefix: where("f", "n") gives "f: n".
std::string where(const char* func, const char* name) { return std::string(func) + ": " + name; }

// Texts are refused before any numeric check, so a string, bytes or bytearray never reaches
// numpy.asarray.
bool isText(const py::handle& v) { return PyUnicode_Check(v.ptr()) || PyBytes_Check(v.ptr()) || PyByteArray_Check(v.ptr()); }

}  // namespace

std::string shortRepr(const py::handle& v) {
    std::string s = reprText(v);
    // A repr longer than 60 characters keeps its first 57 and gains "...": a 100-character repr
    // becomes 57 + 3 = 60 characters.
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

void requireReal(const py::handle& v, const char* func, const char* name) {
    bool ok = !isText(v) && PyNumber_Check(v.ptr()) && !PyComplex_Check(v.ptr());
    // Python floats and ints pass at once; other numeric objects are judged below by their dtype
    // kind, and one with no dtype keeps the verdict PyNumber_Check gave.
    if (ok && !PyFloat_Check(v.ptr()) && !PyLong_Check(v.ptr())) {
        // numpy scalars and 0-d arrays: complex kinds are not real numbers
        if (py::hasattr(v, "dtype")) ok = py::str(v.attr("dtype"_k).attr("kind"_k)).cast<std::string>().find_first_of("biuf") == 0;
    }
    if (!ok) throw py::type_error(where(func, name) + " must be a real number, got " + shortRepr(v));
}

double realValue(const py::handle& v, const char* func, const char* name) {
    requireReal(v, func, name);
    return toFloat(v);
}

long long countArg(const py::handle& v, const char* func, const char* name, long long minimum) {
    // operator.index rules: ints, bools and numpy integers pass, while a float such as 3.0 fails;
    // the pending Python error is cleared before the C++ throw.
    PyObject* i = PyNumber_Index(v.ptr());
    if (!i) {
        PyErr_Clear();
        throw py::type_error(where(func, name) + " must be an integer, got " + shortRepr(v));
    }
    auto owned = py::reinterpret_steal<py::int_>(i);
    long long n = 0;
    try {
        // An integer past long long, such as 2**70, fails the cast and is reported as out of
        // range, not as a wrong type.
        n = owned.cast<long long>();
    } catch (const py::cast_error&) {
        throw py::value_error(where(func, name) + " is out of range, got " + shortRepr(v));
    }
    if (n < minimum)
        throw py::value_error(where(func, name) + " must be at least " + std::to_string(minimum) + ", got " +
                              shortRepr(v));
    return n;
}

Doubles samples(const py::handle& v, const char* func, const char* name) {
    if (isText(v) || v.is_none())
        throw py::type_error(where(func, name) + " must be an array of real samples, got " + shortRepr(v));
    // An array that is already float64, one-dimensional and C-contiguous is returned as the same
    // object, with no asarray call.
    if (py::isinstance<Doubles>(v)) {
        auto arr = py::reinterpret_borrow<py::array>(v);
        if (arr.ndim() == 1 && (arr.flags() & py::array::c_style)) return py::reinterpret_borrow<Doubles>(v);
    }
    py::object arr;
    try {
        // An input numpy cannot build an array from keeps numpy's message after the parameter
        // name; object and text arrays pass here but fail the kind test below.
        arr = py::module_::import("numpy").attr("asarray"_k)(v);
    } catch (py::error_already_set& e) {
        throw py::value_error(where(func, name) + " must be an array of real samples: " + std::string(e.what()));
    }
    const std::string kind = py::str(arr.attr("dtype"_k).attr("kind"_k)).cast<std::string>();
    // The kind is one character: bool, signed, unsigned and float pass, and complex 'c' fails.
    if (kind.find_first_of("biuf") != 0)
        throw py::type_error(where(func, name) + " must hold real numbers, got an array of dtype " +
                             py::str(arr.attr("dtype"_k)).cast<std::string>());
    const auto ndim = arr.attr("ndim"_k).cast<long long>();
    // A 0-d array is no array of samples (TypeError); two or more dimensions are a ValueError.
    if (ndim == 0) throw py::type_error(where(func, name) + " must be an array of real samples, got " + shortRepr(v));
    if (ndim != 1)
        throw py::value_error(where(func, name) + " must be one-dimensional, got " + std::to_string(ndim) +
                              " dimensions");
    return Doubles::ensure(arr);
}

void requireSignal(const py::handle& v, const char* func, const char* name) {
    if (isText(v) || v.is_none())
        throw py::type_error(where(func, name) + " must be an array of samples, got " + shortRepr(v));
    py::object arr;
    try {
        arr = py::module_::import("numpy").attr("asarray"_k)(v);
    } catch (py::error_already_set& e) {
        throw py::value_error(where(func, name) + " must be an array of samples: " + std::string(e.what()));
    }
    const std::string kind = py::str(arr.attr("dtype"_k).attr("kind"_k)).cast<std::string>();
    // Unlike samples, complex kind 'c' passes, and nothing is returned, because the caller hands
    // its own value on.
    if (kind.find_first_of("biufc") != 0)
        throw py::type_error(where(func, name) + " must hold numbers, got an array of dtype " +
                             py::str(arr.attr("dtype"_k)).cast<std::string>());
    if (arr.attr("ndim"_k).cast<long long>() != 1)
        throw py::value_error(where(func, name) + " must be a one-dimensional array of samples, got " + shortRepr(v));
    if (py::len(arr) == 0) throw py::value_error(where(func, name) + " is empty");
}

py::object firstN(const py::handle& v, long long n, const char* func, const char* name) {
    PyObject* r = PySequence_GetSlice(v.ptr(), 0, static_cast<Py_ssize_t>(n));
    if (!r) {
        // Only a TypeError, meaning v cannot be sliced, is rewritten; any other error from the
        // object's slicing propagates unchanged.
        if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
        PyErr_Clear();
        throw py::type_error(where(func, name) + " must be a sequence of samples, got " + shortRepr(v));
    }
    return py::reinterpret_steal<py::object>(r);
}

}  // namespace zuvo::dsp
