#include "plot_data.hpp"

#include "arguments.hpp"
#include "control_frame.hpp"
#include "shared.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace zuvo::charts {

using namespace pybind11::literals;

bool differ(const py::object& a, const py::object& b) { return a.not_equal(b); }

bool isInt(const py::object& x) { return PyLong_Check(x.ptr()); }

bool isText(const py::handle& v) {
    return PyUnicode_Check(v.ptr()) || PyBytes_Check(v.ptr()) || PyByteArray_Check(v.ptr());
}

py::object asArray(const py::object& v) {
    if (py::hasattr(v, "dtype"_k) && py::hasattr(v, "ndim"_k)) return v;
    try {
        return G("np"_k).attr("asarray"_k)(v);
    } catch (py::error_already_set& e) {
        // Ragged or odd sequences: matplotlib's own judgement applies.
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
        return py::none();
    }
}

namespace {

// An object array matplotlib draws: numbers (floats once converted), or
// values of a kind it has a converter for (dates, say); never texts among
// other values, which it takes for categories and then refuses.
void requireObjectValues(const py::object& a, const char* name, const py::object& v) {
    // numpy reads None as NaN, where matplotlib's drawing meets it as None
    // (the stems' comparisons, the bars' sums).
    for (py::handle item : py::object(a.attr("flat"_k)))
        if (item.is_none()) refuseType(name, "must be an array of values, not holding None", v);
    try {
        G("np"_k).attr("asarray"_k)(a, "dtype"_a = "float64");
        return;
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
    }
    for (py::handle item : py::object(a.attr("flat"_k)))
        if (isText(item)) refuseType(name, "must be an array of values, not of texts", v);
    if (G("mpl"_k).attr("units"_k).attr("registry"_k).attr("get_converter"_k)(a).is_none())
        refuseType(name, "must be an array of numbers", v);
}

void requireValues(const py::object& v, const char* name) {
    if (isText(v)) refuseType(name, "must be an array of values, not a text", v);
    if (PyObject_Length(v.ptr()) < 0) {
        PyErr_Clear();
        refuseType(name, "must be an array of values", v);
    }
    // A ragged sequence fails in matplotlib only once the axes have been
    // cleared; an array of texts becomes categories, as a text would.
    py::object a = asArray(v);
    if (a.is_none()) refuseValue(name, "must be an array of values of one shape", v);
    const std::string kind = py::str(a.attr("dtype"_k).attr("kind"_k));
    if (kind == "U" || kind == "S") refuseType(name, "must be an array of values, not of texts", v);
    // Fields (a structured or record array) are no values to draw: numpy
    // casts them to no float.
    if (kind == "V") refuseType(name, "must be an array of values, not of records", v);
    if (kind == "O") requireObjectValues(a, name, v);
}

}  // namespace

void requireCurve(const py::object& t, const py::object& x) {
    requireValues(t, "t");
    requireValues(x, "x");
}

void checkSameLength(const py::object& t, const py::object& x) {
    const Py_ssize_t nt = PyObject_Length(t.ptr());
    if (nt < 0) {
        PyErr_Clear();
        return;
    }
    const Py_ssize_t nx = PyObject_Length(x.ptr());
    if (nx < 0) {
        PyErr_Clear();
        return;
    }
    if (nt != nx)
        refuse(PyExc_ValueError,
               "t and x must be of equal length, got " + std::to_string(nt) + " and " + std::to_string(nx));
}

void requireSamples(const py::object& v, const char* name, long maxDims, bool nanRefused) {
    py::object a = asArray(v);
    if (a.is_none()) refuseValue(name, "must be an array of values of one shape", v);
    if (py::object(a.attr("ndim"_k)).cast<long>() > maxDims)
        refuseValue(name, maxDims == 1 ? "must be one-dimensional" : "must have one or two dimensions", v);
    if (py::object(a.attr("size"_k)).cast<long long>() == 0) refuseValue(name, "must hold at least one sample", v);
    if (!nanRefused) return;
    // Only floating and complex arrays can hold a NaN; an object array (of
    // Python numbers, say) is asked through numpy's float conversion.
    const std::string kind = py::str(a.attr("dtype"_k).attr("kind"_k));
    if (kind != "f" && kind != "c" && kind != "O") return;
    py::object np = G("np"_k);
    py::object values = a;
    if (kind == "O") {
        try {
            values = np.attr("asarray"_k)(a, "dtype"_a = "float64");
        } catch (py::error_already_set& e) {
            if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
            return;  // dates and the like: matplotlib's own units decide
        }
    }
    if (np.attr("isnan"_k)(values).attr("any"_k)().cast<bool>()) refuseValue(name, "must hold no NaN sample", v);
}

void requireFormat(const py::object& fmt, const char* name) {
    if (!PyUnicode_Check(fmt.ptr())) refuseType(name, "must be a colour or line format text like 'r--'", fmt);
    try {
        G("mpl"_k).attr("axes"_k).attr("_base"_k).attr("_process_plot_format"_k)(fmt);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError)) throw;
        refuseValue(name, "must be a colour or line format that matplotlib knows, like 'r--'", fmt);
    }
}

void requirePlotColour(const py::handle& v, const char* name) {
    if (!G("mpl"_k).attr("colors"_k).attr("is_color_like"_k)(v).cast<bool>())
        refuseValue(name, "must be a colour text like '#003355'", v);
}

void requireNumpyNumber(const py::object& v, const char* name) {
    // matplotlib judges a limit with numpy's isfinite, which takes no int
    // beyond 64 bits and no number type of Python's own (Fraction, Decimal).
    try {
        G("np"_k).attr("isfinite"_k)(v);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_TypeError)) throw;
        if (PyLong_Check(v.ptr())) refuseValue(name, "must be an int within 64 bits or a float", v);
        refuseType(name, "must be a float, an int or a numpy number", v);
    }
}

void requireLimit(const py::object& v, const char* name) {
    if (isText(v)) refuseType(name, "must be a number, not a text", v);
    if (!std::isfinite(number(v, name))) refuseValue(name, "must be finite", v);
    requireNumpyNumber(v, name);
}

std::vector<Param> plotParams() {
    return frameParams({{"title", ""},
                        {"cb1", "#003355"},
                        {"cb2", "#000000"},
                        {"cf1", "#ffffff"},
                        {"cf2", "#00eeff"},
                        {"cf3", "#ffff00"},
                        {"xlow", 0},
                        {"xhigh", 0},
                        {"ylow", 0},
                        {"yhigh", 0},
                        {"xarray", 0},
                        {"yarray", 0}});
}

py::object sampleTimes(std::size_t n, const py::object& given, const char* name) {
    // numpy multiplies its arange by an object of any other number type
    // element by element, with int's operator, which such a type (a
    // Decimal, a script's own) does not meet: it is taken as the int or
    // float it stands for.
    const py::object step = plainNumber(given, name);
    // numpy multiplies its int64 arange by a Python int only within 64
    // signed bits (OverflowError beyond).
    if (PyLong_Check(step.ptr())) {
        int overflow = 0;
        PyLong_AsLongLongAndOverflow(step.ptr(), &overflow);
        if (overflow)
            refuseAs(bothErrors(PyExc_OverflowError, PyExc_ValueError), name,
                     "must be a float or an int a C long long can hold", given);
    }
    return G("np"_k).attr("arange"_k)(n) * step;
}

py::object abscissa(const py::object& dx, const py::object& x) {
    requireNumber(dx, "dx");
    requireValues(x, "x");
    return sampleTimes(py::len(x), dx, "dx");
}

py::object curvePopOut(const py::object& fig, const char* draw, const py::object& t, const py::object& x,
                       const py::object& tt, const py::object& xx) {
    py::object ax = fig.attr("add_subplot"_k)(111);
    py::object method = ax.attr(key(draw));
    if (!isInt(x)) method(t, x);
    if (!tt.is_none()) {
        // Counted as entries: overlays of different lengths are no one array.
        const auto n = std::min(py::len(tt), py::len(xx));
        for (std::size_t i = 0; i < n; ++i) method(tt[py::int_(i)], xx[py::int_(i)]);
    }
    ax.attr("grid"_k)();
    return ax;
}

namespace {

const char* const kDrawnMark = "_zuvoDrawn";

// A colour given as an array compares element-wise, which has no truth
// value: such a style never counts as the same.
bool markedWith(const py::object& artist, const py::object& mark) {
    if (!py::hasattr(artist, kDrawnMark)) return false;
    try {
        return py::object(artist.attr(kDrawnMark)).equal(mark);
    } catch (py::error_already_set&) {
        return false;
    }
}

}  // namespace

bool plainSeries(const py::object& v) {
    if (isText(v)) return false;
    py::object a = asArray(v);
    // A subclass (a masked array, say) may draw otherwise than its values.
    if (a.is_none() || !py::type::handle_of(a).is(G("np"_k).attr("ndarray"_k))) return false;
    if (py::object(a.attr("ndim"_k)).cast<long>() != 1) return false;
    const std::string kind = py::str(a.attr("dtype"_k).attr("kind"_k));
    return kind == "f" || kind == "i" || kind == "u" || kind == "b";
}

bool reusable(const py::object& ax, const py::object& line, const py::object& mark) {
    if (line.is_none() || !markedWith(line, mark)) return false;
    if (!py::object(line.attr("axes"_k)).is(ax)) return false;
    py::object lines = ax.attr("lines"_k);
    if (py::len(lines) != 1 || !py::object(lines[py::int_(0)]).is(line)) return false;
    for (const char* kind : {"collections", "patches", "texts", "images", "tables", "artists"})
        if (py::len(ax.attr(kind)) != 0) return false;
    return ax.attr("get_legend"_k)().is_none();
}

void markDrawn(const py::object& line, const py::object& mark) { py::setattr(line, kDrawnMark, mark); }

void moveCurve(const py::object& ax, const py::object& line, const py::object& t, const py::object& x) {
    line.attr("set_data"_k)(t, x);
    ax.attr("relim"_k)();
}

bool finiteSeries(const py::object& v) {
    if (!charts::plainSeries(v)) return false;
    return G("np"_k).attr("isfinite"_k)(v).attr("all"_k)().cast<bool>();
}

py::object movableStems(const py::object& ax, const py::object& mark) {
    py::object containers = ax.attr("containers"_k);
    if (py::len(containers) != 1) return py::none();
    py::object stems = containers[py::int_(0)];
    if (py::len(stems) != 3) return py::none();
    py::object marker = stems[py::int_(0)], lines = stems[py::int_(1)], base = stems[py::int_(2)];
    if (!markedWith(marker, mark)) return py::none();
    py::object drawn = ax.attr("lines"_k), collections = ax.attr("collections"_k);
    if (py::len(drawn) != 2 || !py::object(drawn[py::int_(0)]).is(marker) || !py::object(drawn[py::int_(1)]).is(base))
        return py::none();
    if (py::len(collections) != 1 || !py::object(collections[py::int_(0)]).is(lines)) return py::none();
    for (const char* kind : {"patches", "texts", "images", "tables", "artists"})
        if (py::len(ax.attr(kind)) != 0) return py::none();
    return ax.attr("get_legend"_k)().is_none() ? stems : py::none();
}

namespace {

// The segments matplotlib's stem draws: from 0 up to each sample.
py::object stemSegments(const py::object& t, const py::object& x) {
    Doubles tv(t), xv(x);
    const auto n = static_cast<std::size_t>(tv.size());
    py::array_t<double> segments({n, std::size_t{2}, std::size_t{2}});
    double* out = segments.mutable_data();
    for (std::size_t i = 0; i < n; ++i) {
        out[4 * i] = tv.data()[i];
        out[4 * i + 1] = 0;
        out[4 * i + 2] = tv.data()[i];
        out[4 * i + 3] = xv.data()[i];
    }
    return segments;
}

}  // namespace

void moveStems(const py::object& ax, const py::object& stems, const py::object& t, const py::object& x) {
    py::object np = G("np"_k);
    stems[py::int_(0)].attr("set_data"_k)(t, x);
    stems[py::int_(1)].attr("set_segments"_k)(stemSegments(t, x));
    stems[py::int_(2)].attr("set_data"_k)(py::make_tuple(np.attr("min"_k)(t), np.attr("max"_k)(t)),
                                          py::make_tuple(0, 0));
    ax.attr("relim"_k)();
}

bool someFinitePoint(const py::object& t, const py::object& x) {
    Doubles tv = doublesOrNull(t), xv = doublesOrNull(x);
    if (!tv || !xv) return false;
    const auto n = static_cast<std::size_t>(std::min(tv.size(), xv.size()));
    const double *a = tv.data(), *b = xv.data();
    for (std::size_t i = 0; i < n; ++i)
        if (std::isfinite(a[i]) && std::isfinite(b[i])) return true;
    return false;
}

void fitUpright(const py::object& ax, char axis) {
    py::object shown = ax.attr(axis == 'x' ? "xaxis"_k : "yaxis"_k);
    if (shown.attr("get_inverted"_k)().cast<bool>()) shown.attr("set_inverted"_k)(false);
    ax.attr(axis == 'x' ? "set_autoscalex_on"_k : "set_autoscaley_on"_k)(true);
}

namespace {

const char* const kBarsAt = "_zuvoAt";
const char* const kLook = "_zuvoLook";

// What a bar looks like besides its place and height (and, with `clip`,
// the box it is clipped to); None when a property is gone.
py::object lookOf(const py::handle& bar, bool clip);
bool sameLook(const py::object& a, const py::object& b);

// What bar() draws the same way as the bars it reuses: one dimension of
// finite plain numbers, at least one.
bool finiteNumbers(const py::object& v) {
    if (!finiteSeries(v)) return false;
    py::object a = asArray(v);
    const std::string kind = py::str(a.attr("dtype"_k).attr("kind"_k));
    return (kind == "f" || kind == "i") && py::len(a) > 0;
}

// The bar container of the last full replace, where new heights x at t
// may go in place; else None.
py::object movableBars(const py::object& ax, const py::object& t, const py::object& x, const py::object& mark) {
    py::object containers = ax.attr("containers"_k);
    if (py::len(containers) != 1) return py::none();
    py::object bars = containers[py::int_(0)];
    if (!markedWith(bars, mark) || !py::hasattr(bars, kBarsAt)) return py::none();
    if (!finiteNumbers(t) || !finiteNumbers(x)) return py::none();
    py::object at = bars.attr(kBarsAt), now = asArray(t);
    if (!at.attr("dtype"_k).equal(now.attr("dtype"_k)) || !G("np"_k).attr("array_equal"_k)(at, now).cast<bool>())
        return py::none();
    py::object patches = bars.attr("patches"_k);
    if (py::len(patches) != py::len(asArray(x)) || !py::list(ax.attr("patches"_k)).equal(patches)) return py::none();
    // Bars a script restyled would be made anew.
    py::object look = py::getattr(bars, kLook, py::none());
    for (py::handle bar : patches)
        if (!sameLook(lookOf(bar, false), look)) return py::none();
    for (const char* kind : {"lines", "collections", "texts", "images", "tables", "artists"})
        if (py::len(ax.attr(kind)) != 0) return py::none();
    return ax.attr("get_legend"_k)().is_none() ? bars : py::none();
}

struct BarAxis {
    const char* lo;
    const char* hi;
    const char* setter;
    char name;
};
constexpr BarAxis kBarAxes[] = {{"t1", "t2", "set_xlim", 'x'}, {"x1", "x2", "set_ylim", 'y'}};

}  // namespace

namespace {

// ax.bar(t, x, color=colour) without its fit of the data limits, which it
// makes bar by bar through each one's transform: most of bar()'s time.
py::object unfittedBars(const py::object& ax, const py::object& t, const py::object& x, const py::object& colour) {
    static const char* const fit = "_update_patch_limits";
    py::setattr(ax, fit, py::cpp_function([](py::handle) {}));
    py::object bars;
    try {
        bars = ax.attr("bar"_k)(t, x, "color"_a = colour);
    } catch (...) {
        py::delattr(ax, fit);
        throw;
    }
    py::delattr(ax, fit);
    return bars;
}

// The data limits of the finite bars bar(t, x) makes on `ax`: the extremes
// of their corners as each rectangle's transform places them. A rectangle
// at x0, y0 of width w and height h spans x0 to x1 = x0 + w and y0 to
// y1 = y0 + h, added in the numbers' own types (single floats stay
// single), and its transform puts its corners at x0 and (x1 - x0) + x0,
// y0 and (y1 - y0) + y0 in doubles. The rectangles' numbers are worked out
// as bar() works them out, on whole arrays.
void fitBars(const py::object& ax, const py::object& t, const py::object& x) {
    py::object np = G("np"_k);
    py::object unitless = ax.attr("_convert_dx"_k);
    py::object xunits = ax.attr("convert_xunits"_k), yunits = ax.attr("convert_yunits"_k);
    py::object at = np.attr("asarray"_k)(xunits(t)), base = np.attr("asarray"_k)(yunits(0));
    py::tuple bars = np.attr("broadcast_arrays"_k)(np.attr("atleast_1d"_k)(at), unitless(x, 0, base, yunits),
                                                   unitless(0.8, t, at, xunits), base);
    py::object width = bars[2], bottom = bars[3];
    py::object left = py::object(bars[0]) - width / py::int_(2);
    const auto doubles = [](const py::object& a) { return a.attr("astype"_k)("float64"); };
    py::object x0 = doubles(left), x1 = doubles(left + width);
    py::object y0 = doubles(bottom), y1 = doubles(bottom + bars[1]);
    py::object xs = np.attr("concatenate"_k)(py::make_tuple(x0, (x1 - x0) + x0));
    py::object ys = np.attr("concatenate"_k)(py::make_tuple(y0, (y1 - y0) + y0));
    ax.attr("update_datalim"_k)(np.attr("column_stack"_k)(py::make_tuple(xs, ys)));
}

}  // namespace

py::object drawBars(const py::object& ax, const py::object& t, const py::object& x, const py::object& colour) {
    // Thousands of bars are a few hundred thousand new objects, each bar's
    // tied in cycles to its axes: the collector, left running, scans the
    // whole heap several times over while they are made. It runs once,
    // after.
    CollectorPaused paused;
    if (!finiteNumbers(t) || !finiteNumbers(x)) return ax.attr("bar"_k)(t, x, "color"_a = colour);
    py::object bars = unfittedBars(ax, t, x, colour);
    fitBars(ax, t, x);
    return bars;
}

void requireLabelledBars(const py::object& self, const py::object& t, const py::object& x) {
    if (!holdsHuge(t) && !holdsHuge(x)) return;
    Fit fit;
    fit.x = !differ(self.attr("t1"_k), self.attr("t2"_k));
    fit.y = !differ(self.attr("x1"_k), self.attr("x2"_k));
    requireLabelledFit(self.attr("ax"_k), fit,
                       [&](const py::object& trial) {
                           if (!finiteNumbers(t) || !finiteNumbers(x)) {
                               drawBars(trial, t, x, py::none());
                               return;
                           }
                           // Of finite bars the fit reads the data limits and the sticky
                           // base at 0 that every bar has alike: the first bar stands for
                           // the others in the latter, and the limits take in the corners
                           // of all, so that the trial makes one rectangle, not thousands.
                           const py::slice first(0, 1, 1);
                           unfittedBars(trial, asArray(t)[first], asArray(x)[first], py::none());
                           fitBars(trial, t, x);
                       },
                       {"t", t}, {"x", x});
}

namespace {

// --- drawing the bars in one pass ---------------------------------------------
//
// A Rectangle's draw builds its transform anew and a graphics context of
// its own: four fifths of the time 2048 bars take to draw. The bars of one
// bar() call share everything a graphics context takes from them, so the
// first bar draws them all through one context (matplotlib's own
// _draw_paths_with_artist_properties, which takes a list of paths), each
// with the matrix its own draw would give it: the transform's matrix
// times its box's. A bar that no longer shares those properties, or
// whose first bar is gone, draws itself.

const char* const kFirstBar = "_zuvoFirst";  // on each bar: a weak reference to the first
const char* const kBarsOf = "_zuvoBars";     // on the first: the bars it draws
const char* const kPass = "_zuvoPass";       // the token of the first's last pass

// What the graphics context, the draw order and the transform read.
const char* const kShared[] = {"_visible",       "zorder",
                               "_animated",      "_rasterized",
                               "_agg_filter",    "_transform",
                               "_linewidth",     "_edgecolor",
                               "_linestyle",     "_dash_pattern",
                               "_capstyle",      "_joinstyle",
                               "_antialiased",   "_clipon",
                               "_clippath",      "_url",
                               "_gid",           "_snap",
                               "_alpha",         "_hatch",
                               "_hatch_color",   "_hatch_linewidth",
                               "_sketch",        "_path_effects",
                               "_gapcolor",      "angle",
                               "rotation_point", "_aspect_ratio_correction"};

py::object lookOf(const py::handle& bar, bool clip) {
    try {
        py::list look;
        for (const char* name : kShared) look.append(bar.attr(key(name)));
        look.append(bar.attr("_facecolor"_k));
        // Each bar clips to a box of its own, to the same place.
        py::object box = bar.attr("clipbox"_k);
        if (clip) look.append(box.is_none() ? box : py::object(box.attr("get_points"_k)().attr("tobytes"_k)()));
        return py::tuple(look);
    } catch (py::error_already_set&) {
        return py::none();  // a property gone
    }
}

bool sameLook(const py::object& a, const py::object& b) {
    if (a.is_none() || b.is_none()) return false;
    try {
        return a.equal(b);
    } catch (py::error_already_set&) {
        return false;  // a property that compares element-wise
    }
}

// The first bar can draw the others: drawn on a linear transform, unturned,
// without rasterizing or a filter (which its own draw would wrap it in).
bool leads(const py::object& first) {
    try {
        return !py::object(first.attr("axes"_k)).is_none() && first.attr("get_visible"_k)().cast<bool>() &&
               py::object(first.attr("_transform"_k).attr("is_affine"_k)).cast<bool>() &&
               py::object(first.attr("angle"_k)).equal(py::int_(0)) &&
               py::object(first.attr("_aspect_ratio_correction"_k)).equal(py::int_(1)) &&
               !py::object(first.attr("_rasterized"_k)).cast<bool>() && first.attr("_agg_filter"_k).is_none();
    } catch (py::error_already_set&) {
        return false;
    }
}

// The corners a bar's draw takes from its box (Rectangle._convert_units,
// which hands plain numbers through unconverted).
void cornersOf(const py::handle& bar, const py::object& np, py::object& x0, py::object& y0, py::object& x1,
               py::object& y1) {
    x0 = bar.attr("_x0"_k);
    y0 = bar.attr("_y0"_k);
    py::object w = bar.attr("_width"_k), h = bar.attr("_height"_k);
    py::object integer = np.attr("integer"_k);
    for (const py::object* v : {&x0, &y0, &w, &h}) {
        if (PyFloat_Check(v->ptr()) || PyLong_Check(v->ptr()) || py::isinstance(*v, integer)) continue;
        py::tuple box = bar.attr("_convert_units")();
        x0 = box[0];
        y0 = box[1];
        x1 = box[2];
        y1 = box[3];
        return;
    }
    x1 = x0 + w;
    y1 = y0 + h;
}

void drawAll(const py::object& first, const py::object& renderer) {
    // What the rasterizing wrapper of a bar's own draw does for a bar that
    // is not rasterized.
    if (py::hasattr(renderer, "_rasterizing") && py::object(renderer.attr("_raster_depth")).equal(py::int_(0)) &&
        py::object(renderer.attr("_rasterizing")).cast<bool>()) {
        renderer.attr("stop_rasterizing")();
        renderer.attr("_rasterizing") = false;
    }
    py::object np = G("np"_k);
    py::object affine = py::module_::import("matplotlib.transforms").attr("Affine2D");
    py::object matrix = first.attr("_transform"_k).attr("get_affine"_k)().attr("get_matrix"_k)();
    py::list paths, drawn;
    py::object ax = first.attr("axes"_k), look = lookOf(first, true);
    for (py::handle bar : py::object(first.attr(kBarsOf))) {
        if (!bar.is(first) && !(py::object(bar.attr("axes"_k)).is(ax) && sameLook(lookOf(bar, true), look))) continue;
        py::object x0, y0, x1, y1;
        cornersOf(bar, np, x0, y0, x1, y1);
        py::object zero = py::float_(0.0), one = py::float_(1.0);
        py::object boxMatrix =
            np.attr("array"_k)(py::make_tuple(py::make_tuple(x1 - x0, zero, x0), py::make_tuple(zero, y1 - y0, y0),
                                              py::make_tuple(zero, zero, one)),
                               "dtype"_a = "float64");
        py::object face = bar.attr("_facecolor");
        if (!py::object(face[py::int_(3)]).cast<bool>()) face = py::none();
        paths.append(py::make_tuple(bar.attr("get_path"_k)(), affine(np.attr("dot"_k)(matrix, boxMatrix)), face));
        drawn.append(bar);
    }
    first.attr("_draw_paths_with_artist_properties")(renderer, paths);
    py::object pass = py::module_::import("builtins").attr("object")();
    for (py::handle bar : drawn) {
        bar.attr("stale") = false;
        py::setattr(bar, kPass, pass);
    }
}

// A bar's draw: the first draws all that share its properties, the others
// have been drawn with it in this pass or draw themselves.
void drawBar(const py::object& bar, const py::object& renderer) {
    py::object first = bar.attr(kFirstBar)();
    if (!first.is_none() && leads(first)) {
        if (bar.is(first)) return drawAll(first, renderer);
        py::object mine = py::getattr(bar, kPass, py::none()), theirs = py::getattr(first, kPass, py::none());
        if (!mine.is_none() && mine.is(theirs) && py::object(bar.attr("axes"_k)).is(first.attr("axes"_k))) return;
    } else if (bar.is(first)) {
        py::setattr(first, kPass, py::none());
    }
    py::type::handle_of(bar).attr("draw")(bar, renderer);
}

void drawInOnePass(const py::object& bars) {
    py::list patches(bars.attr("patches"_k));
    if (py::len(patches) < 2) return;
    py::object first = patches[0];
    py::object weak = py::module_::import("weakref").attr("ref")(first);
    py::object method = py::module_::import("types").attr("MethodType");
    py::cpp_function draw([](py::object bar, py::object renderer) { drawBar(bar, renderer); });
    py::setattr(first, kBarsOf, patches);
    for (py::handle bar : patches) {
        py::setattr(bar, kFirstBar, weak);
        py::setattr(bar, "draw", method(draw, bar));
    }
}

}  // namespace

void markBars(const py::object& ax, const py::object& t, const py::object& x, const py::object& mark) {
    py::object containers = ax.attr("containers"_k);
    if (py::len(containers) != 1 || !finiteNumbers(t) || !finiteNumbers(x)) return;
    py::object bars = containers[py::int_(0)];
    markDrawn(bars, mark);
    py::list patches(bars.attr("patches"_k));
    py::setattr(bars, kLook, lookOf(patches[0], false));
    drawInOnePass(bars);
    // A copy: the sender may refill its array before the next payload.
    py::setattr(bars, kBarsAt, G("np"_k).attr("array"_k)(t));
}

bool barsInPlace(const py::object& self, const py::object& ax, const py::object& t, const py::object& x,
                 const py::object& mark) {
    py::object bars = movableBars(ax, t, x, mark);
    if (bars.is_none()) return false;
    for (const BarAxis& a : kBarAxes) {
        py::object lo = self.attr(key(a.lo)), hi = self.attr(key(a.hi));
        if (differ(lo, hi)) {
            ax.attr(key(a.setter))(py::make_tuple(lo, hi));
            continue;
        }
        // The clear would hand the axis back upright to the automatic range.
        fitUpright(ax, a.name);
    }
    // The heights bar() gives its rectangles (0 + h - 0, over a bottom of
    // 0), and the vertical data limits of their corners.
    py::object np = G("np"_k);
    py::object heights = (py::int_(0) + asArray(x)) - np.attr("asarray"_k)(0);
    py::object patches = bars.attr("patches"_k);
    auto patch = py::iter(patches);
    for (py::handle h : heights) {
        (*patch).attr("set_height"_k)(h);
        ++patch;
    }
    bars.attr("datavalues"_k) = heights;
    py::object corners = np.attr("concatenate"_k)(py::make_tuple(np.attr("zeros"_k)(1), heights));
    ax.attr("dataLim"_k).attr("update_from_data_y"_k)(corners, "ignore"_a = true);
    ax.attr("autoscale_view"_k)();
    return true;
}

}  // namespace zuvo::charts
