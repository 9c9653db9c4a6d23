#include "labelling.hpp"

#include "arguments.hpp"
#include "plot_data.hpp"
#include "shared.hpp"
#include "waker.hpp"

#include <cmath>
#include <string>

namespace zuvo::charts {

using namespace pybind11::literals;

namespace {

bool ordinaryLimit(double v) {
    const double size = std::fabs(v);
    return v == 0 || (size >= 1e-100 && size <= 1e100);
}

}  // namespace

QuietNumpy::QuietNumpy() : state_(G("np"_k).attr("errstate"_k)("all"_a = "ignore")) { state_.attr("__enter__"_k)(); }

QuietNumpy::~QuietNumpy() {
    try {
        state_.attr("__exit__"_k)(py::none(), py::none(), py::none());
    } catch (py::error_already_set& e) {
        e.discard_as_unraisable(__func__);
    }
}

bool drawingFailed(const py::error_already_set& e) {
    return e.matches(PyExc_OverflowError) || e.matches(PyExc_ValueError);
}

namespace {

// Under the interpreter lock: the pauses that live, and whether the
// collector ran before the first.
int pauses = 0;
bool resumes = false;

}  // namespace

CollectorPaused::CollectorPaused() {
    if (pauses++ == 0) resumes = PyGC_Disable() != 0;
}

CollectorPaused::~CollectorPaused() {
    if (--pauses == 0 && resumes) PyGC_Enable();
}

TrialFigure::TrialFigure(const py::object& figsize, const py::object& dpi)
    : figure_(G("plt"_k).attr("Figure"_k)("figsize"_a = figsize, "dpi"_a = dpi)) {}

TrialFigure::TrialFigure(const py::object& ax)
    : TrialFigure(ax.attr("figure"_k).attr("get_size_inches"_k)(), ax.attr("figure"_k).attr("dpi"_k)) {
    // The place as laid out, not get_position(), which first applies the
    // aspect and so writes the axes.
    py::object place = ax.attr("get_position"_k)("original"_a = true).attr("bounds"_k);
    axes_ = figure_.attr("add_axes"_k)(place, "projection"_a = ax.attr("name"_k));
}

TrialFigure::~TrialFigure() {
    axes_ = py::object();
    figure_ = py::object();
    // A refusal or an error on its way out waits while the collector runs.
    py::error_scope kept;
    try {
        py::module_::import("gc").attr("collect")(0);
    } catch (py::error_already_set& e) {
        e.discard_as_unraisable(__func__);
    }
}

bool labelsAxis(const py::object& figsize, const py::object& dpi, const py::object& position, const py::object& scale,
                char axis, const py::object& lo, const py::object& hi) {
    if (ordinaryLimit(toFloat(lo)) && ordinaryLimit(toFloat(hi))) return true;
    QuietNumpy quiet;
    TrialFigure made(figsize, dpi);
    py::object trial = made.figure().attr("add_axes"_k)(position);
    const bool x = axis == 'x';
    try {
        trial.attr(x ? "set_xscale"_k : "set_yscale"_k)(scale);
        trial.attr(x ? "set_xlim"_k : "set_ylim"_k)(lo, hi);
        trial.attr(x ? "xaxis"_k : "yaxis"_k).attr("get_ticklabels"_k)("which"_a = "both");
    } catch (py::error_already_set& e) {
        if (!drawingFailed(e)) throw;
        return false;
    }
    return true;
}

namespace {

bool ordinaryPair(const py::object& lo, const py::object& hi) {
    return ordinaryLimit(toFloat(lo)) && ordinaryLimit(toFloat(hi));
}

bool labelsOn(const py::object& ax, const py::object& scale, char axis, const py::object& lo, const py::object& hi) {
    py::object fig = ax.attr("figure"_k);
    // The place as laid out, not get_position(), which first applies the
    // aspect and so writes the axes. Under matplotlib's automatic aspect,
    // which these displays keep, the two are the same.
    py::object place = ax.attr("get_position"_k)("original"_a = true).attr("bounds"_k);
    return labelsAxis(fig.attr("get_size_inches"_k)(), fig.attr("dpi"_k), place, scale, axis, lo, hi);
}

}  // namespace

bool labelable(const py::object& self, py::handle axes, char axis, const py::object& lo, const py::object& hi) {
    if (ordinaryPair(lo, hi)) return true;
    py::object ax = self.attr(axes);
    return labelsOn(ax, ax.attr(axis == 'x' ? "get_xscale"_k : "get_yscale"_k)(), axis, lo, hi);
}

bool labelableOn(const py::object& self, py::handle axes, const char* scale, char axis, const py::object& lo,
                 const py::object& hi) {
    if (ordinaryPair(lo, hi)) return true;
    return labelsOn(self.attr(axes), py::str(scale), axis, lo, hi);
}

PyObject* cannotLabel() { return bothErrors(PyExc_OverflowError, PyExc_ValueError); }

void refuseCannotLabel(const char* loName, const char* hiName, const py::object& lo, const py::object& hi) {
    refuse(cannotLabel(), std::string(loName) + " and " + hiName + " must be a range the axis can label, got " +
                              shortRepr(lo) + " and " + shortRepr(hi));
}

namespace {

// Finite values up to this size are fitted and labelled on any axes: the
// widest range of them, with margins, is some 1e18 times below the largest
// float, which the tick arithmetic multiplies by tens at most.
constexpr double kOrdinarySize = 1e290;

bool hugeIn(const double* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (std::fabs(p[i]) > kOrdinarySize && std::isfinite(p[i])) return true;
    return false;
}

// The data limits `ax` holds now, given to `trial`: the corners, and the
// smallest positive value of each axis (a logarithmic fit starts there),
// each where it is finite.
void holdDataOf(const py::object& trial, const py::object& ax) {
    trial.attr("set_xscale"_k)(ax.attr("get_xscale"_k)());
    trial.attr("set_yscale"_k)(ax.attr("get_yscale"_k)());
    if (truthy(ax.attr("ignore_existing_data_limits"_k))) return;
    py::object held = ax.attr("dataLim"_k);
    py::object np = G("np"_k);
    trial.attr("update_datalim"_k)(held.attr("get_points"_k)());
    py::tuple minpos = py::tuple(held.attr("minpos"_k).attr("tolist"_k)());
    const double mx = minpos[0].cast<double>(), my = minpos[1].cast<double>();
    py::object corner = py::tuple(held.attr("p0"_k).attr("tolist"_k)());
    if (std::isfinite(mx))
        trial.attr("update_datalim"_k)(py::make_tuple(py::make_tuple(mx, corner[py::int_(1)])), "updatey"_a = false);
    if (std::isfinite(my))
        trial.attr("update_datalim"_k)(py::make_tuple(py::make_tuple(corner[py::int_(0)], my)), "updatex"_a = false);
}

// The names matplotlib's polar axes give their axes.
const char* axisWord(const py::object& ax, char axis) {
    if (py::str(ax.attr("name"_k)).cast<std::string>() != "polar") return axis == 'x' ? "x" : "y";
    return axis == 'x' ? "angular" : "radial";
}

}  // namespace

bool holdsHuge(const py::object& v) {
    if (isText(v) || PyLong_Check(v.ptr())) return false;
    if (PyFloat_Check(v.ptr())) {
        const double d = PyFloat_AS_DOUBLE(v.ptr());
        return hugeIn(&d, 1);
    }
    py::object a = asArray(v);
    if (a.is_none()) return false;
    py::object dtype = a.attr("dtype"_k);
    const std::string kind = py::str(dtype.attr("kind"_k));
    // Half and single floats end far below the bound, integers at 2**64.
    if (kind == "f" && py::object(dtype.attr("itemsize"_k)).cast<long>() < 8) return false;
    if (kind != "f" && kind != "O") return false;
    Doubles values = doublesOrNull(a);
    if (!values) return false;  // objects numpy makes no floats of: dates and the like
    const std::size_t n = static_cast<std::size_t>(values.size());
    const double* p = values.data();
    if (n < (std::size_t{1} << 16)) return hugeIn(p, n);
    Unlocked free;
    return hugeIn(p, n);
}

void requireLabelledFit(const py::object& ax, const Fit& fit, const TrialDraw& draw, const Named& horizontal,
                        const Named& vertical) {
    if (!fit.x && !fit.y) return;
    QuietNumpy quiet;
    TrialFigure made(ax);
    const py::object& trial = made.axes();
    if (fit.overlay) holdDataOf(trial, ax);
    // An axis the display keeps fixed is fitted to nothing.
    trial.attr("set_autoscalex_on"_k)(fit.x);
    trial.attr("set_autoscaley_on"_k)(fit.y);
    char failed = 0;
    try {
        draw(trial);
        if (fit.xscale) trial.attr("set_xscale"_k)(fit.xscale);
        if (fit.yscale) trial.attr("set_yscale"_k)(fit.yscale);
        if (fit.relim) trial.attr("relim"_k)();
    } catch (py::error_already_set& e) {
        if (!drawingFailed(e)) throw;
        failed = '?';
    }
    // The ticks are worked out from the fitted range, as a draw fits it.
    for (const char axis : {'x', 'y'}) {
        if (failed || !(axis == 'x' ? fit.x : fit.y)) continue;
        try {
            trial.attr(axis == 'x' ? "xaxis"_k : "yaxis"_k).attr("get_ticklabels"_k)("which"_a = "both");
        } catch (py::error_already_set& e) {
            if (!drawingFailed(e)) throw;
            failed = axis;
        }
    }
    if (!failed) return;
    if (failed == '?') failed = holdsHuge(horizontal.values) ? 'x' : 'y';
    const Named& blamed = failed == 'x' ? horizontal : vertical;
    refuseUnlabelled(blamed.name, axisWord(ax, failed), blamed.values);
}

Fit overlayFit(const py::object& ax) {
    Fit fit;
    fit.x = truthy(ax.attr("get_autoscalex_on"_k)());
    fit.y = truthy(ax.attr("get_autoscaley_on"_k)());
    fit.overlay = true;
    return fit;
}

void requireLabelledCurve(const py::object& ax, const char* method, const py::object& t, const py::object& x,
                          const Fit& fit) {
    requireLabelledFit(ax, fit, [&](const py::object& trial) { trial.attr(key(method))(t, x); }, {"t", t}, {"x", x});
}

void refuseUnlabelled(const char* name, const char* axis, const py::handle& v) {
    refuseAs(cannotLabel(), name, std::string("must be values whose range the ") + axis + " axis can label", v);
}

}  // namespace zuvo::charts
