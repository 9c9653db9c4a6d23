/*
 * Implements the helpers shared by the signal blocks: column picking, unpacking, true division,
 * ordered attribute storage, the checks that setters run before storing a value, and the
 * column-block ports. Many refusals use an exception class that is two built-in errors at once
 * (bothErrors), so a caller catching either one still catches it. defineColumnBlock ties the
 * pieces together: the constructor keeps the cap from sampleCap as self.len, and both ports hand
 * the first column of x, with the stamps or the interval, to the block's accept function, which
 * can read them back through cappedLength and inputRate.
 */
#include "blocks.hpp"

#include <cmath>
#include <string>

namespace zuvo::dsp::blocks {

py::object firstColumn(const py::object& x, const char* name) {
    requireNumbers(x, name);
    // A plain number or list has no columns to pick from; the refusal is
    // also the AttributeError that reading its ndim used to raise.
    if (!py::hasattr(x, "ndim"_k) || pyEquals(x.attr("ndim"_k), 0))
        refuseAs(bothErrors(PyExc_AttributeError, PyExc_TypeError), name, "must be an array of real samples", x);
    py::object ndim = x.attr("ndim"_k);
    // equal is Python's ==, so a numpy ndim of 2 matches; any other ndim returns x whole.
    if (ndim.equal(py::int_(2))) return x[py::make_tuple(py::slice(), 0)];
    return x;
}

std::vector<py::object> unpack(const py::object& v, std::size_t n) {
    py::tuple items(v);
    // py::tuple(v) takes any iterable; the messages copy Python's own, so 3 items for n = 2 give
    // "too many values to unpack (expected 2)".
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
    // True division: 1 / 4 gives 0.25, not 0. A failing division, such as a zero Python divisor,
    // is rethrown as the Python error it raised.
    PyObject* r = PyNumber_TrueDivide(a.ptr(), b.ptr());
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

py::object lenOf(const py::handle& x) { return py::int_(py::len(x)); }

void setAttrs(const py::object& self, const Values& values) {
    // Assignments run in the given order; if one fails, the earlier ones stay stored.
    for (const auto& [name, value] : values) self.attr(name) = value;
}

py::tuple withInterval(const py::object& self, const py::handle& x) {
    // Fs is read at each call, so a changed self.Fs shows in the next payload: Fs = 44100 gives an
    // interval of 1/44100.
    return py::make_tuple(div(py::int_(1), self.attr("Fs"_k)), x);
}

void deliverWithInterval(const py::object& self, py::handle list, const py::handle& x) {
    deliver(self, list, [&] { return withInterval(self, x); });
}

double scalar(const py::handle& v, const char* name) {
    // numpy arrays carry a real dtype too: only a 0-d one is one number.
    refuseArrayForNumber(v, name, "must be a real number");
    return number(v, name);
}

py::object kept(const py::handle& v, const char* name) {
    // The float that scalar returns is discarded; the call only runs the checks before the
    // conversion.
    scalar(v, name);
    return plainNumber(v, name);
}

py::object keptAsGiven(const py::handle& v, const char* name) {
    // Only a Python number without a dtype is converted; numpy scalars and non-numbers are kept as
    // the same object.
    if (isRealNumber(v) && !py::hasattr(v, "dtype"_k)) return plainNumber(v, name);
    return py::reinterpret_borrow<py::object>(v);
}

void requireSelector(const py::handle& v, const char* name, int first, int last, const char* choices) {
    try {
        choiceOf(v, first, last);
    } catch (py::error_already_set& e) {
        // Any ordinary Exception raised while comparing v with the choices becomes a TypeError
        // naming the parameter; errors that are no Exception subclass pass through.
        if (!e.matches(PyExc_Exception)) throw;
        refuseType(name, std::string("must be one value to compare with ") + choices, v);
    }
}

void requireArrayLength(const py::handle& n, const char* name) {
    try {
        // Only reserved, never written: the check costs no more than the
        // allocation the delivery itself makes.
        G("np"_k).attr("empty"_k)(n);
    } catch (py::error_already_set& e) {
        // Only ValueError, such as a negative length, is rewritten; a MemoryError propagates as
        // numpy raised it.
        if (!e.matches(PyExc_ValueError)) throw;
        refuseValue(name, "must be a length an array can have", n);
    }
}

// Not wholeCount: a cap has no lower bound and no size limit, any whole
// number is one.
py::object sampleCap(const py::handle& N, const char* name) {
    // Integer-like values become Python ints of any size; floats are kept out of this path even if
    // they offer __index__.
    if (PyIndex_Check(N.ptr()) && !PyFloat_Check(N.ptr())) {
        PyObject* i = PyNumber_Index(N.ptr());
        if (i) return py::reinterpret_steal<py::object>(i);
        PyErr_Clear();
    }
    if (!isRealNumber(N)) refuseType(name, "must be an integer", N);
    const double d = number(N, name);
    // A float must be finite and whole: 5.0 gives 5, while 5.5 and inf are refused.
    if (!std::isfinite(d) || d != std::floor(d)) refuseValue(name, "must be a whole number", N);
    PyObject* whole = PyLong_FromDouble(d);
    if (!whole) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(whole);
}

py::object cappedLength(const py::object& self, const py::object& x) {
    py::object N = lenOf(x);
    py::object cap = self.attr("len"_k);
    // A cap of 0 or less means no cap: a signal of 1000 samples with cap 256 gives 256, and with
    // cap 2000 it gives 1000.
    if (cap > py::int_(0) && cap < N) N = cap;
    return N;
}

PyObject* zeroRate(const py::handle& given) {
    return asKindOf(bothErrors(PyExc_ZeroDivisionError, PyExc_ValueError), given);
}

py::object rateOf(const py::handle& dx, const char* name) {
    // Only a plain zero is refused; a numpy zero, which has a dtype, divides to inf with numpy's
    // warning.
    if (scalar(dx, name) == 0.0 && !py::hasattr(dx, "dtype"_k)) refuseAs(zeroRate(dx), name, "must not be 0", dx);
    return div(py::int_(1), plainNumber(dx, name));
}

py::object inputRate(const py::object& tOrDx, bool stamps) {
    // stamps selects the 2D port; otherwise tOrDx is the interval of the 2DX port.
    if (!stamps) return rateOf(tOrDx, "dx");
    requireNumbers(tOrDx, "t");
    // An array of no dimension is the IndexError indexing it would raise.
    if (py::hasattr(tOrDx, "ndim"_k) && pyEquals(tOrDx.attr("ndim"_k), 0))
        refuseAs(bothErrors(PyExc_IndexError, PyExc_TypeError), "t", "must be an array of time stamps", tOrDx);
    if (!py::hasattr(tOrDx, "__len__"_k)) refuseType("t", "must be an array of time stamps", tOrDx);
    // The step is read from the second and third stamps: fewer is the
    // IndexError indexing them would raise, in the one form.
    if (py::len(tOrDx) < 3) refuseIndex("t", "must hold at least 3 time stamps", tOrDx);
    // Stamps 0, 0.5 and 1.0 give a step of 0.5 and a rate of 2.0; t[0] is never read.
    py::object step = tOrDx[py::int_(2)] - tOrDx[py::int_(1)];
    if (isRealNumber(step) && !py::hasattr(step, "dtype"_k) && number(step, "t") == 0.0)
        refuseAs(zeroRate(step), "t", "must hold a step t[2] - t[1] other than 0", tOrDx);
    return div(py::int_(1), step);
}

void defineColumnBlock(Class& c, Accept accept, void (*more)(const py::object& self)) {
    // The cap is checked before anything is stored, so a bad N leaves no lists opened; more runs
    // last and finds both the lists and self.len in place.
    c.def("__init__", {"self", {"N", 0}}, [ports = c.ports(), more](Self self, Arg<"N"> N) {
        py::object cap = sampleCap(N);
        ports.open(self);
        self.attr("len"_k) = cap;
        if (more) more(self);
    });
    c.def("setValue2D", {"self", "t", "x"},
          [accept](Self self, Arg<"t"> t, Arg<"x"> x) { accept(self, firstColumn(x), t, true); });
    c.def("setValue2DX", {"self", "dx", "x"},
          [accept](Self self, Arg<"dx"> dx, Arg<"x"> x) { accept(self, firstColumn(x), dx, false); });
}

void keepCurves(const py::object& self, const CurvePair& names, const py::object& first, const py::object& second,
                const py::object& axis) {
    // All three attributes are stored before either delivery, so a consumer reading self sees the
    // new values.
    setAttrs(self, {{names.first, first}, {names.second, second}, {names.axis, axis}});
    deliver(self, names.firstList, axis, first);
    deliver(self, names.secondList, axis, second);
}

}  // namespace zuvo::dsp::blocks
