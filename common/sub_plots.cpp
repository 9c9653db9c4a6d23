#include "sub_plots.hpp"

#include "arguments.hpp"
#include "chart_displays.hpp"
#include "charts.hpp"
#include "handoff.hpp"
#include "names.hpp"
#include "plot_data.hpp"
#include "shared.hpp"

#include <algorithm>
#include <string>
#include <utility>

namespace zuvo::subplots {

using namespace pybind11::literals;

namespace {

// The per-axes lists have this many entries whatever the grid's size.
constexpr long long kSlots = 16;

// The kinds of curve, in the order of their style codes.
constexpr const char* kKinds[] = {"plot", "stem", "semilogx", "semilogy", "loglog"};

// Sub-plot number k as an index into the per-axes lists: only axes that
// exist and have a slot take curves or limits. A number below 1 would
// index from the end of the lists.
long long indexOf(const py::object& self, const py::object& k) {
    const long long n = integer(k, "k");
    const long long usable = std::min<long long>(static_cast<long long>(py::len(self.attr("axes"_k))), kSlots);
    if (n < 1 || n > usable)
        refuse(PyExc_IndexError, usable == 0 ? "k must name a sub-plot, but the grid has none, got " + shortRepr(k)
                                             : "k must be a sub-plot number from 1 to " + std::to_string(usable) +
                                                   ", got " + shortRepr(k));
    return n - 1;
}

py::object entry(const py::object& list, long long j) { return list[py::int_(j)]; }

// Takes a curve (the lines of a line curve, or the marker line, stem lines
// and base line of a stem curve) off its axes. Artists that are no longer
// on an axes (removed by the script, or an axes cleared) are passed over.
void removeCurve(const py::object& ax, const py::object& curve) {
    if (PyLong_Check(curve.ptr())) return;  // the placeholder: nothing drawn yet
    PyObject* it = PyObject_GetIter(curve.ptr());
    if (!it) {
        PyErr_Clear();
        return;
    }
    py::object artists = py::reinterpret_steal<py::object>(it);
    for (py::handle a : artists) {
        if (a.is_none() || !py::hasattr(a, "remove") || !py::hasattr(a, "axes")) continue;
        if (a.attr("axes").is_none()) continue;
        changingArtist(a);
        a.attr("remove")();
    }
    // A stem curve is also listed among the axes' containers.
    py::list containers = ax.attr("containers"_k);
    for (std::size_t i = 0; i < containers.size(); ++i)
        if (containers[i].ptr() == curve.ptr()) {
            containers.attr("pop")(i);
            break;
        }
}

// What a failed drawing call may have left: matplotlib adds a stem
// curve's pieces one by one, and a call that fails half-way keeps those it
// added.
py::set drawnArtists(const py::object& ax) {
    py::set artists;
    for (const char* kind : {"lines", "collections"})
        for (py::handle a : ax.attr(key(kind))) artists.add(a);
    return artists;
}

void takeBackNew(const py::object& ax, const py::set& before) {
    for (py::handle a : drawnArtists(ax))
        if (!before.contains(a)) a.attr("remove")();
    ax.attr("relim"_k)();
}

bool huge(const py::object& t, const py::object& x) { return charts::holdsHuge(t) || charts::holdsHuge(x); }

// Huge data that the axes' automatic range, fitted to the new curve alone
// on the scales the axes have, cannot label (charts::requireLabelledFit):
// refused before anything is drawn.
void requireLabelledCurve(const py::object& ax, const char* kind, const py::object& t, const py::object& x) {
    charts::Fit fit = charts::overlayFit(ax);
    // The old curve goes: only the new one is fitted.
    fit.overlay = false;
    fit.relim = true;
    const auto draw = [&](const py::object& trial) {
        trial.attr("set_xscale"_k)(ax.attr("get_xscale"_k)());
        trial.attr("set_yscale"_k)(ax.attr("get_yscale"_k)());
        trial.attr(key(kind))(t, x);
    };
    charts::requireLabelledFit(ax, fit, draw, {"t", t}, {"x", x});
}

void drawCurve(const py::object& self, const char* kind, long long j, const py::object& t, const py::object& x) {
    const py::object cf3 = self.attr("cf3"_k);
    charts::checkCurve(t, x, cf3);
    const py::object ax = entry(self.attr("axes"_k), j);
    if (huge(t, x)) requireLabelledCurve(ax, kind, t, x);
    const py::object curves = self.attr("curve"_k);
    const py::object old = entry(curves, j);
    const py::set before = drawnArtists(ax);
    py::object made;
    try {
        made = std::string_view(kind) == "stem" ? ax.attr("stem"_k)(t, x, cf3, "markerfmt"_a = " ")
                                                : ax.attr(key(kind))(t, x, cf3);
    } catch (py::error_already_set&) {
        try {
            takeBackNew(ax, before);
        } catch (py::error_already_set&) {
            // The drawing call's own error is the one to report.
        }
        throw;
    }
    // Stored before the old curve goes: `curve` names a drawn curve even
    // if taking the old one off fails half-way.
    curves[py::int_(j)] = made;
    removeCurve(ax, old);
    // The automatic range follows the curves shown, not every curve the
    // axes ever had (fixed limits stay as they are).
    ax.attr("relim"_k)();
}

void render(const py::object& self) { charts::showChart(self); }

// The kind of curve sub-plot j draws, as its entry of the list `style`
// names it: an index into kKinds, or -1 for none.
int styledKind(const py::object& self, long long j) {
    const py::object style = self.attr("style"_k);
    const Py_ssize_t n = PyObject_Length(style.ptr());
    if (n < 0) {
        PyErr_Clear();
        refuseType("style", "must be a list of style codes", style);
    }
    if (j >= n)
        refuse(PyExc_IndexError,
               "style must hold an entry for sub-plot " + std::to_string(j + 1) + ", got " + shortRepr(style));
    return choiceOf(entry(style, j), 0, 4);
}

void drawStyled(const py::object& self, const py::object& k, const py::object& t, const py::object& x) {
    const long long j = indexOf(self, k);
    const int code = styledKind(self, j);
    if (code >= 0) drawCurve(self, kKinds[code], j, t, x);
    render(self);
}

// setXlim and setYlim: a pair that differs is applied before it is stored,
// so one the axes refuse leaves the stored limits; an equal pair leaves
// the axis as it is. The limits are matplotlib's to judge, but whether they
// differ is asked here: an array or a complex value has no one answer.
void addLimitSetter(Class& c, const char* method, const char* lo, const char* hi, const char* setter, bool horizontal) {
    const char* const loName = horizontal ? "tt1" : "xx1";
    const char* const hiName = horizontal ? "tt2" : "xx2";
    auto body = [lo, hi, setter, loName, hiName](const py::object& self, const py::object& k, const py::object& a,
                                                 const py::object& b) {
        const long long j = indexOf(self, k);
        refuseUnreal(a, loName);
        refuseUnreal(b, hiName);
        if (a.not_equal(b)) entry(self.attr("axes"_k), j).attr(key(setter))(py::make_tuple(a, b));
        self.attr(key(lo))[py::int_(j)] = a;
        self.attr(key(hi))[py::int_(j)] = b;
        render(self);
    };
    if (horizontal)
        c.def(method, {"self", "k", "tt1", "tt2"},
              [body](Self self, Arg<"k"> k, Arg<"tt1"> a, Arg<"tt2"> b) { body(self, k, a, b); });
    else
        c.def(method, {"self", "k", "xx1", "xx2"},
              [body](Self self, Arg<"k"> k, Arg<"xx1"> a, Arg<"xx2"> b) { body(self, k, a, b); });
}

}  // namespace

Shape fixedGrid(const py::object& N, const py::object& M) {
    const long long rows = integer(N, "N"), cols = integer(M, "M");
    long long count = 0;
    const bool overflow = __builtin_mul_overflow(rows, cols, &count);
    if ((overflow && (rows > 0) == (cols > 0)) || (!overflow && count > 8)) return {2, 1, 2};
    if (overflow || count <= 0) return {rows, cols, 0};
    if (rows < 0)
        refuse(PyExc_ValueError,
               "N and M must be numbers of rows and columns, got " + shortRepr(N) + " and " + shortRepr(M));
    return {rows, cols, count};
}

py::list zeroStyle() {
    py::list style;
    for (int i = 0; i < 8; ++i) style.append(0);
    return style;
}

std::vector<Param> fixedGridParams(const py::list& defaultStyle) {
    return frameParams({{"cb1", "#003355"},
                        {"cb2", "#000000"},
                        {"cf1", "#ffffff"},
                        {"cf2", "#00eeff"},
                        {"cf3", "#ffff00"},
                        {"N", 2},
                        {"M", 1},
                        {"style", defaultStyle}});
}

py::object styleToKeep(const py::object& style, const py::list& defaultStyle) {
    return style.is(defaultStyle) ? py::object(defaultStyle.attr("copy"_k)()) : style;
}

void checkColours(const py::object& cb1, const py::object& cb2, const py::object& cf1, const py::object& cf2,
                  const py::object& cf3) {
    const std::pair<const py::object*, const char*> colours[] = {
        {&cb1, "cb1"}, {&cb2, "cb2"}, {&cf1, "cf1"}, {&cf2, "cf2"}, {&cf3, "cf3"}};
    for (const auto& [v, name] : colours) requireColour(*v, name);
    charts::checkCurveFormat(cf3);
}

void storeState(const py::object& self, const py::object& cb1, const py::object& cb2, const py::object& cf1,
                const py::object& cf2, const py::object& cf3, const py::handle& style) {
    self.attr("cb1"_k) = cb1;
    self.attr("cb2"_k) = cb2;
    self.attr("cf1"_k) = cf1;
    self.attr("cf2"_k) = cf2;
    self.attr("cf3"_k) = cf3;
    if (style) self.attr("style"_k) = style;
    for (const char* name : {"t1", "t2", "x1", "x2", "curve"}) {
        py::list zeros;
        for (long long i = 0; i < kSlots; ++i) zeros.append(0);
        self.attr(key(name)) = zeros;
    }
}

void styleAxes(const py::object& ax, const py::object& cf1, const py::object& cf2) {
    ax.attr("tick_params"_k)("labelcolor"_a = cf1);
    ax.attr("grid"_k)("color"_a = cf2, "linestyle"_a = "-.", "linewidth"_a = 0.5);
}

py::list addAxes(const py::object& fig, const Shape& shape, const py::object& cb2, const py::object& cf1,
                 const py::object& cf2) {
    py::list axes;
    for (long long i = 0; i < shape.count; ++i) {
        py::object ax = fig.attr("add_subplot"_k)(shape.rows, shape.cols, i + 1, "facecolor"_a = cb2);
        styleAxes(ax, cf1, cf2);
        axes.append(ax);
    }
    return axes;
}

void addOperations(Class& c, bool styled) {
    addLimitSetter(c, "setXlim", "t1", "t2", "set_xlim", true);
    addLimitSetter(c, "setYlim", "x1", "x2", "set_ylim", false);
    if (styled) {
        static const char* const ports[] = {"setValue2D1", "setValue2D2", "setValue2D3", "setValue2D4"};
        for (int n = 0; n < 4; ++n)
            c.def(ports[n], {"self", "t", "x"},
                  [n](Self self, Arg<"t"> t, Arg<"x"> x) { drawStyled(self, py::int_(n + 1), t, x); });
        c.def("setValue2DX", {"self", "k", "t", "x"},
              [](Self self, Arg<"k"> k, Arg<"t"> t, Arg<"x"> x) { drawStyled(self, k, t, x); });
    }
    for (const char* kind : kKinds)
        c.def(kind, {"self", "k", "t", "x"},
              [kind](Self self, Arg<"k"> k, Arg<"t"> t, Arg<"x"> x) { drawCurve(self, kind, indexOf(self, k), t, x); });
    c.def("draw", {"self"}, [](Self self) { render(self); });
}

namespace {

// What the ports refuse before anything is drawn, in the body's order: a
// sub-plot number that names no axes (the grid's axes are made with the
// control and counted from its list, a plain attribute), then bad data,
// and huge data by the kind the style names and the axes they go on.
void checkCurveOf(const py::object& self, const py::object& k, const py::object& t, const py::object& x) {
    const long long j = indexOf(self, k);
    charts::checkCurveData(t, x);
    if (!huge(t, x)) return;
    const int code = styledKind(self, j);
    if (code >= 0) requireLabelledCurve(entry(self.attr("axes"_k), j), kKinds[code], t, x);
}

void checkNumbered(const Args& bound) {
    if (bound.size() >= 4) checkCurveOf(bound[0], bound[1], bound[2], bound[3]);
}

template <int k>
void checkPort(const Args& bound) {
    if (bound.size() >= 3) checkCurveOf(bound[0], py::int_(k), bound[1], bound[2]);
}

// A curve drawn in a colour of its format takes none from its axes' colour
// cycle: curves a replace leaves out would not have changed the colour of
// the one it draws. Judged on cf3 as the bodies would read it now.
bool drawnInItsColour(const Args& bound) {
    try {
        const py::object cf3 = py::getattr(bound[0], "cf3"_k, py::none());
        if (!PyUnicode_Check(cf3.ptr())) return false;
        const py::object parsed = G("mpl"_k).attr("axes"_k).attr("_base"_k).attr("_process_plot_format"_k)(cf3);
        return !parsed[py::int_(2)].is_none();
    } catch (py::error_already_set&) {
        return false;  // the call refuses it, and replaces nothing
    }
}

// A sub-plot's curve is replaced by the next one drawn on the same axes,
// its limits and the other axes left as they are: setValue2Dn's call
// replaces the waiting calls of setValue2Dn and setValue2DX(n, ...).
template <int n>
bool sameAxes(const Args& waiting, const Args&) {
    return waiting.size() == 3 || (waiting.size() == 4 && partNumber(waiting[1]) == n);
}

bool sameNumberedAxes(const Args& waiting, const Args& bound) {
    const long long k = partNumber(bound[1]);
    return k >= 1 && waiting.size() == 4 && partNumber(waiting[1]) == k;
}

}  // namespace

void inputPortsOf(const py::object& cls) {
    inputPorts(cls, {{"setValue2D1", Pending::Newest, &checkPort<1>},
                     {"setValue2D2", Pending::Newest, &checkPort<2>},
                     {"setValue2D3", Pending::Newest, &checkPort<3>},
                     {"setValue2D4", Pending::Newest, &checkPort<4>},
                     {"setValue2DX", Pending::Adds, &checkNumbered}});
    replacesCalls(cls, "setValue2D1", {"setValue2D1", "setValue2DX"}, &drawnInItsColour, &sameAxes<1>);
    replacesCalls(cls, "setValue2D2", {"setValue2D2", "setValue2DX"}, &drawnInItsColour, &sameAxes<2>);
    replacesCalls(cls, "setValue2D3", {"setValue2D3", "setValue2DX"}, &drawnInItsColour, &sameAxes<3>);
    replacesCalls(cls, "setValue2D4", {"setValue2D4", "setValue2DX"}, &drawnInItsColour, &sameAxes<4>);
    replacesCalls(cls, "setValue2DX", {"setValue2DX"}, &drawnInItsColour, &sameNumberedAxes);
}

}  // namespace zuvo::subplots
