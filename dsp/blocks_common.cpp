#include "blocks.hpp"

#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zuvo::dsp::blocks {

namespace {

std::string shortText(const py::handle& v) {
    std::string s = reprText(v);
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

std::string prefix(const char* where, const char* name) { return std::string(where) + ": " + name; }

bool isText(const py::handle& v) {
    return PyUnicode_Check(v.ptr()) || PyBytes_Check(v.ptr()) || PyByteArray_Check(v.ptr());
}

// float(v) for real numbers only; nullopt-like flag for anything else.
bool realValue(const py::handle& v, double& out) {
    if (isText(v) || PyComplex_Check(v.ptr()) || !PyNumber_Check(v.ptr())) return false;
    if (py::hasattr(v, "dtype")) {
        const std::string kind = py::str(v.attr("dtype"_k).attr("kind"_k));
        if (kind.find_first_of("biuf") != 0) return false;
    }
    out = PyFloat_AsDouble(v.ptr());
    if (out == -1.0 && PyErr_Occurred()) {
        PyErr_Clear();
        return false;
    }
    return true;
}

py::object whole(const py::handle& v, const char* where, const char* name) {
    if (PyIndex_Check(v.ptr()) && !PyFloat_Check(v.ptr())) {
        PyObject* i = PyNumber_Index(v.ptr());
        if (i) return py::reinterpret_steal<py::object>(i);
        PyErr_Clear();
    }
    double d = 0.0;
    if (!realValue(v, d)) throw py::type_error(prefix(where, name) + " must be an integer, got " + shortText(v));
    if (!std::isfinite(d) || d != std::floor(d))
        throw py::value_error(prefix(where, name) + " must be a whole number, got " + shortText(v));
    return py::reinterpret_steal<py::object>(PyLong_FromDouble(d));
}

}  // namespace

py::object firstColumn(const py::object& x) {
    py::object ndim = x.attr("ndim"_k);
    if (ndim.equal(py::int_(2))) return x[py::make_tuple(py::slice(), 0)];
    return x;
}

std::vector<py::object> unpack(const py::object& v, std::size_t n) {
    py::tuple items(v);
    if (items.size() != n) {
        const std::string what = items.size() > n ? "too many values to unpack (expected " + std::to_string(n) + ")"
                                                  : "not enough values to unpack (expected " + std::to_string(n) +
                                                        ", got " + std::to_string(items.size()) + ")";
        throw py::value_error(what);
    }
    std::vector<py::object> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(items[i]);
    return out;
}

py::object div(const py::handle& a, const py::handle& b) {
    PyObject* r = PyNumber_TrueDivide(a.ptr(), b.ptr());
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

py::object lenOf(const py::handle& x) { return py::int_(py::len(x)); }

py::object wholeArg(const py::handle& v, const char* where, const char* name, long long minimum) {
    py::object n = whole(v, where, name);
    if (n < py::int_(minimum))
        throw py::value_error(prefix(where, name) + " must be at least " + std::to_string(minimum) + ", got " +
                              shortText(v));
    return n;
}

py::object wholeArgAnySign(const py::handle& v, const char* where, const char* name) { return whole(v, where, name); }

void requireNumber(const py::handle& v, const char* where, const char* name) {
    double d = 0.0;
    if (!realValue(v, d)) throw py::type_error(prefix(where, name) + " must be a number, got " + shortText(v));
}

void requireRate(const py::handle& v, const char* where, const char* name) {
    double d = 0.0;
    if (!realValue(v, d)) throw py::type_error(prefix(where, name) + " must be a number, got " + shortText(v));
    if (d == 0.0) throw py::value_error(prefix(where, name) + " must not be 0");
}

}  // namespace zuvo::dsp::blocks
