/*
 * Checks, draws and redraws the chart displays' pie, polar, surface, contour and 3-D point charts
 * on matplotlib axes through pybind11. The check functions turn arrays into float64 NumPy arrays
 * with realNumbers and refuse bad arguments by name before anything is stored. The draw functions
 * clear and refill a display's axes, and the PopOut functions fill a fresh figure. The show and
 * overlay functions on a display object `self` check, store the arrays as its attributes, draw,
 * then call showChart. An integer where an array belongs, like the 0 default of the array
 * parameters, marks an empty chart: it is stored but not drawn. For huge values,
 * requireShownPoints and requireLabelledRadii draw once on a trial figure so a failure is refused
 * before the display changes.
 */
#include "chart_displays.hpp"

#include "charts.hpp"

#include "arguments.hpp"
#include "platform.hpp"
#include "plot_data.hpp"
#include "shared.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

namespace zuvo::charts {

using namespace pybind11::literals;

namespace {

// Returns the single-letter NumPy dtype kind of `a`, such as "f" for floats, "i" for signed
// integers or "c" for complex numbers.
std::string kindOf(const py::object& a) { return py::str(a.attr("dtype"_k).attr("kind"_k)); }

}  // namespace

// Refuses complex arrays only; every other kind, texts included, passes here.
void refuseComplex(const py::object& a, const py::object& v, const char* name) {
    if (kindOf(a) == "c") refuseType(name, "must be an array of real numbers", v);
}

// Accepts the boolean, signed, unsigned and float kinds. Texts are tested first so they get their
// own message instead of the general one that complex, object or other kinds get.
void requireRealKind(const py::object& a, const py::object& v, const char* name) {
    const std::string kind = kindOf(a);
    if (kind == "U" || kind == "S") refuseType(name, "must be an array of numbers, not of texts", v);
    if (kind != "b" && kind != "i" && kind != "u" && kind != "f")
        refuseType(name, "must be an array of real numbers", v);
}

// Refuses a plain text first, so a string gets the "not a text" message instead of being read as a
// 0-d text array.
py::object realNumbers(const py::object& v, const char* name) {
    if (isText(v)) refuseType(name, "must be an array of numbers, not a text", v);
    requireMeasurable(v, name);
    py::object np = py::module_::import("numpy"), a;
    try {
        a = np.attr("asarray"_k)(v);
    } catch (py::error_already_set& e) {
        // Only the ValueError and TypeError of asarray, as for a ragged list like [[1, 2], [3]],
        // become a refusal; any other error propagates unchanged.
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
        refuseType(name, "must be an array of numbers of one shape", v);
    }
    requireRealKind(a, v, name);
    // The checked array is converted once more to float64, so booleans and integers arrive as
    // floats: [True, 2] becomes [1.0, 2.0].
    return np.attr("asarray"_k)(a, "dtype"_a = "float64");
}

// Draws t against the bar heights x on one full-figure subplot, with a grid.
void barPopOut(const py::object& fig, const py::object& t, const py::object& x) {
    py::object ax = fig.attr("add_subplot"_k)(111);
    ax.attr("bar"_k)(t, x);
    ax.attr("grid"_k)();
}

// Puts FangSong first in the sans-serif list, then the fallback families that platform gives for
// sys.platform. With axes.unicode_minus off, minus signs are drawn as a plain hyphen.
void pieSettings(const py::object& rcParams) {
    py::list families;
    families.append("FangSong");
    const std::string name = py::str(py::module_::import("sys").attr("platform"));
    for (const std::string& f : platform::chineseFallbackFamilies(name)) families.append(f);
    rcParams["font.sans-serif"] = families;
    rcParams["axes.unicode_minus"] = false;
}

namespace {

// A parser of matplotlib's mathematics for the calling thread alone: every
// MathTextParser shares one parser, whose state a parse that runs on
// another thread (the GUI's drawing, while a worker checks) would share.
py::object threadMathParser() {
    // The threading.local is made on first use and never freed, so no C++ static destructor
    // releases a Python object at exit.
    static py::object* const perThread = new py::object(py::module_::import("threading").attr("local")());
    py::object mine = py::getattr(*perThread, "parser", py::none());
    if (mine.is_none()) {
        py::object base = py::module_::import("matplotlib.mathtext").attr("MathTextParser");
        py::dict own;
        own["_parser"] = py::none();
        own["__module__"] = base.attr("__module__");
        // Builds a subclass of MathTextParser through its metaclass, with its own `_parser` set to
        // None so its parser cache is kept apart from the base class's, and makes one instance
        // with the "path" output.
        mine = py::type::of(base)("ThreadMathTextParser", py::make_tuple(base), own)("path");
        perThread->attr("parser") = mine;
    }
    return mine;
}

// A label that matplotlib typesets as mathematics (text between dollar
// signs) fails only when the pie is drawn if its parser cannot read it:
// the parser is asked here, for such labels alone.
void requireTypesetLabels(const py::object& t) {
    // rcParams are read on each call, so changes made between checks are seen.
    py::object rc = G("mpl"_k).attr("rcParams"_k);
    // TeX typesets all text itself, and mathematics may be off.
    if (truthy(rc["text.usetex"]) || !truthy(rc["text.parse_math"])) return;
    py::object isMath = py::module_::import("matplotlib.cbook").attr("is_math_text"_k);
    for (py::handle label : t) {
        if (label.is_none()) continue;  // an empty label
        // Labels that are not texts are turned into text with str before the mathematics test.
        py::str text(label);
        if (!truthy(isMath(text))) continue;
        try {
            threadMathParser().attr("parse"_k)(text);
        } catch (py::error_already_set& e) {
            // Only the parser's ValueError becomes a refusal naming the label; other errors
            // propagate.
            if (!e.matches(PyExc_ValueError)) throw;
            refuse(PyExc_ValueError, "t must hold labels matplotlib can typeset, got " + shortRepr(label));
        }
    }
}

}  // namespace

// Checks pie data: x must be one-dimensional, finite, with no negative value and a positive sum,
// and t must be None or a sequence of the same length. For example, [1, 0, 2] sums to 3 and
// passes, while [0, 0] sums to 0 and is refused.
void checkPie(const py::object& t, const py::object& x) {
    py::object values = realNumbers(x, "x");
    // A scalar such as 5 becomes a 0-d array and is refused here.
    if (py::object(values.attr("ndim"_k)).cast<long>() != 1) refuseValue("x", "must be one-dimensional", x);
    const auto n = py::len(values);
    double sum = 0;
    for (py::handle v : values) {
        const double d = v.cast<double>();
        if (!std::isfinite(d)) refuseValue("x", "must hold finite values", x);
        if (d < 0) refuseValue("x", "must hold no negative value", x);
        sum += d;
    }
    // Zeros alone are refused. NaN has already been refused above, and a sum that overflows to
    // infinity still passes this test.
    if (!(sum > 0)) refuseValue("x", "must have a positive sum", x);
    // None means a pie without labels, so no label test is left to do.
    if (t.is_none()) return;
    // A str has a length, so without this test "abc" would pass as three one-letter labels for
    // three values.
    if (PyUnicode_Check(t.ptr())) refuseType("t", "must be a sequence of labels, not one text", t);
    // PyObject_Length returns -1 with an error set when t has no length. The error is cleared so
    // that only the refusal below is raised.
    const Py_ssize_t nt = PyObject_Length(t.ptr());
    if (nt < 0) {
        PyErr_Clear();
        refuseType("t", "must be a sequence of labels", t);
    }
    // nt is at least 0 here, so the cast to an unsigned size cannot wrap.
    if (static_cast<std::size_t>(nt) != n)
        refuse(PyExc_ValueError,
               "t and x must be of equal length, got " + std::to_string(nt) + " and " + std::to_string(n));
    requireTypesetLabels(t);
}

// Clears the axes first, so a redraw replaces the previous pie instead of adding to it.
void drawPie(const py::object& ax, const py::object& title, const py::object& t, const py::object& x) {
    ax.attr("clear"_k)();
    ax.attr("set_title"_k)(title);
    ax.attr("pie"_k)(x, "labels"_a = t);
    ax.attr("grid"_k)();
}

// Pops out the pie on one full subplot of a fresh figure, without a title or grid.
void piePopOut(const py::object& fig, const py::object& t, const py::object& x) {
    fig.attr("add_subplot"_k)(111).attr("pie"_k)(x, "labels"_a = t);
}

namespace {

// The length of an array of numbers (realNumbers' rule) of one or two
// dimensions.
Py_ssize_t valuesLength(const py::object& v, const char* name) {
    // len of a 2-D array counts its rows, so an array of shape (5, 3) gives 5.
    py::object a = realNumbers(v, name);
    const long ndim = py::object(a.attr("ndim"_k)).cast<long>();
    if (ndim == 0) refuseType(name, "must be an array of values", v);
    if (ndim > 2) refuseValue(name, "must have one or two dimensions", v);
    return static_cast<Py_ssize_t>(py::len(a));
}

}  // namespace

// t and x may each be 1-D or 2-D, but they must have the same first length: t of length 5 and x of
// shape (5, 2) pass.
void checkCurveData(const py::object& t, const py::object& x) {
    const Py_ssize_t nt = valuesLength(t, "t"), nx = valuesLength(x, "x");
    if (nt != nx)
        refuse(PyExc_ValueError,
               "t and x must be of equal length, got " + std::to_string(nt) + " and " + std::to_string(nx));
}

void checkCurve(const py::object& t, const py::object& x, const py::object& fmt) {
    checkCurveData(t, x);
    // The format is checked under the name "cf3", the attribute it comes from.
    requireFormat(fmt, "cf3");
}

void checkCurveFormat(const py::object& fmt) { requireFormat(fmt, "cf3"); }

// cf1 colours the title and cf2 the dash-dot grid. cf3 is passed to plot positionally as the
// curve's format string.
void drawPolar(const py::object& ax, const py::object& title, const py::object& cf1, const py::object& cf2,
               const py::object& cf3, const py::object& t, const py::object& x) {
    ax.attr("clear"_k)();
    ax.attr("set_title"_k)(title, "color"_a = cf1);
    ax.attr("plot"_k)(t, x, cf3);
    ax.attr("grid"_k)("color"_a = cf2, "linestyle"_a = "-.", "linewidth"_a = 0.5);
}

void polarPopOut(const py::object& fig, const py::object& t, const py::object& x, const py::object& tt,
                 const py::object& xx) {
    py::object ax = fig.attr("add_subplot"_k)(111, "projection"_a = "polar");
    // PyLong_Check also holds for bool, so any integer or bool x is taken as an empty main curve
    // and skipped.
    if (!PyLong_Check(x.ptr())) ax.attr("plot"_k)(t, x);
    // Overlays are paired by index, only up to the shorter list, so unequal lists cannot index
    // past an end.
    const auto n = std::min(py::len(tt), py::len(xx));
    for (std::size_t i = 0; i < n; ++i) ax.attr("plot"_k)(tt[py::int_(i)], xx[py::int_(i)]);
}

namespace {

py::tuple shapeOf(const py::object& a) { return a.attr("shape"_k); }

}  // namespace

// z must be 2-D and at least 2 x 2. x and y either have z's shape or, when rows is set, are 1-D
// with one value per column (x) or per row (y). For example, z of shape (3, 4) allows x of shape
// (4,) and y of shape (3,).
void checkMesh(const py::object& x, const py::object& y, const py::object& z, bool rows) {
    py::object ax = realNumbers(x, "x"), ay = realNumbers(y, "y"), az = realNumbers(z, "z");
    py::tuple sz = shapeOf(az);
    if (py::len(sz) != 2) refuseValue("z", "must be a two-dimensional array (a mesh)", z);
    if (sz[0].cast<long>() < 2 || sz[1].cast<long>() < 2) refuseValue("z", "must be at least 2 x 2", z);
    // `along` is the axis of z that a 1-D x or y must match: 1, the columns, for x and 0, the
    // rows, for y.
    for (auto [a, v, name, along] : {std::tuple{&ax, &x, "x", 1}, std::tuple{&ay, &y, "y", 0}}) {
        py::tuple s = shapeOf(*a);
        if (s.equal(sz)) continue;
        if (rows && py::len(s) == 1 && s[0].equal(sz[along])) continue;
        refuseValue(
            name,
            rows ? "must have the shape of z, or one value per column (x) or row (y) of z" : "must have the shape of z",
            *v);
    }
    // matplotlib pairs coordinates one-dimensional with one-dimensional only.
    if (py::len(shapeOf(ax)) != py::len(shapeOf(ay))) refuseValue("y", "must have as many dimensions as x", y);
}

// Accepts a Colormap object, or a string registered in matplotlib's colormaps; any other value is
// refused.
void checkColourMap(const py::object& cmap, const char* name) {
    py::object colors = py::module_::import("matplotlib.colors");
    if (py::isinstance(cmap, colors.attr("Colormap"_k))) return;
    if (PyUnicode_Check(cmap.ptr()) &&
        py::module_::import("matplotlib").attr("colormaps"_k).attr("__contains__"_k)(cmap).cast<bool>())
        return;
    refuseValue(name, "must be a colour map that matplotlib knows, like 'cool'", cmap);
}

void checkLevels(const py::object& scale) {
    // bool is a subclass of int in Python, so True is kept out of the count branch and goes to the
    // list check instead.
    if (PyLong_Check(scale.ptr()) && !PyBool_Check(scale.ptr())) {
        if (integer(scale, "scale") < 1) refuseValue("scale", "must ask for at least 1 level", scale);
        return;
    }
    py::object a = realNumbers(scale, "scale");
    if (py::len(shapeOf(a)) != 1 || py::len(a) < 1) refuseValue("scale", "must be a count or a list of levels", scale);
    // Starting from minus infinity lets any finite first level pass. Each later level must be
    // strictly greater, so [0, 1, 1] is refused at the second 1.
    double last = -INFINITY;
    for (py::handle v : a) {
        const double d = v.cast<double>();
        if (!std::isfinite(d) || !(d > last)) refuseValue("scale", "must be finite increasing levels", scale);
        last = d;
    }
}

// Clears the whole figure and makes new 3-D axes, so earlier axes are gone. stretch3D is applied
// before drawing, and the colour bar is shrunk to 0.7 of the axes' height.
void drawSurface(const py::object& fig, const py::object& title, double w, double h, const py::object& x,
                 const py::object& y, const py::object& z, const py::object& cmap) {
    fig.attr("clear"_k)();
    fig.attr("tight_layout"_k)("pad"_a = 0);
    py::object ax = fig.attr("add_subplot"_k)("projection"_a = "3d");
    stretch3D(fig, ax, w, h);
    py::object surf = ax.attr("plot_surface"_k)(x, y, z, "cmap"_a = cmap);
    fig.attr("colorbar"_k)(surf, "shrink"_a = 0.7);
    ax.attr("set_title"_k)(title);
}

// Pops out the surface on new 3-D axes, with the same colour bar as the display.
void surfacePopOut(const py::object& fig, const py::object& x, const py::object& y, const py::object& z,
                   const py::object& cmap) {
    py::object surf = fig.attr("add_subplot"_k)("projection"_a = "3d").attr("plot_surface"_k)(x, y, z, "cmap"_a = cmap);
    fig.attr("colorbar"_k)(surf, "shrink"_a = 0.7);
}

// scale is passed to contourf positionally as its levels, either a count or an increasing list, as
// checkLevels allows.
void drawContour(const py::object& fig, const py::object& title, const py::object& x, const py::object& y,
                 const py::object& z, const py::object& scale, const py::object& cmap) {
    fig.attr("clear"_k)();
    py::object ax = fig.attr("add_subplot"_k)();
    py::object cp = ax.attr("contourf"_k)(x, y, z, scale, "cmap"_a = cmap);
    ax.attr("set_title"_k)(title);
    fig.attr("colorbar"_k)(cp);
}

void contourPopOut(const py::object& fig, const py::object& x, const py::object& y, const py::object& z,
                   const py::object& scale, const py::object& cmap) {
    py::object cp = fig.attr("add_subplot"_k)().attr("contourf"_k)(x, y, z, scale, "cmap"_a = cmap);
    fig.attr("colorbar"_k)(cp);
}

// Subplot parameters beyond 0 and 1 push the axes past the figure's edges. The box aspect follows
// the display's width and height: w 800 and h 400 give (2, 1, 0.7).
void stretch3D(const py::object& fig, const py::object& ax, double w, double h) {
    fig.attr("subplots_adjust"_k)("top"_a = 1.3, "bottom"_a = -0.2, "right"_a = 1.1, "left"_a = -0.15);
    ax.attr("set_box_aspect"_k)(py::make_tuple(w / h, 1, 0.7));
}

namespace {

// True for bool as well as int, since PyLong_Check accepts subclasses.
bool isInteger(const py::handle& v) { return PyLong_Check(v.ptr()); }

// Pairs of low and high limits for each axis in x, y, z order, so axis i uses indexes 2i and 2i+1.
const char* const limitNames[] = {"xlow", "xhigh", "ylow", "yhigh", "zlow", "zhigh"};

void requireMplColour(const py::object& v, const char* name) {
    if (!py::module_::import("matplotlib.colors").attr("is_color_like"_k)(v).cast<bool>())
        refuseValue(name, "must be a colour that matplotlib knows, like '#009999'", v);
}

// The style's three equality tests, read once: 0, 1, 2, or -1 for nothing.
int styleOf(const py::object& s) {
    const double d = number(s, "s");
    // Any other number, such as 1.5 or 3, gives -1, for which addPoints draws nothing and
    // checkPoints tests no colour.
    return d == 0 ? 0 : d == 1 ? 1 : d == 2 ? 2 : -1;
}

// The 3-D axes take their grid's colour and width only from the private
// `_axinfo` entry, which their draw applies to the grid lines each time;
// matplotlib 3.11 has no public setter, and rcParams reach only axes made
// afterwards (ours are made once and kept).
void gridLines3D(const py::object& ax, const py::object& colour, double width) {
    // Turns the grid on first, then overwrites the width and colour that each axis's draw applies.
    ax.attr("grid"_k)(true);
    for (const char* axis : {"xaxis", "yaxis", "zaxis"}) {
        py::dict grid = ax.attr(axis).attr("_axinfo")["grid"];
        grid["linewidth"] = width;
        grid["color"] = colour;
    }
}

}  // namespace

void checkPoints(const py::object& x, const py::object& y, const py::object& z, const py::object& c,
                 const py::object& s) {
    // n is -1 until the first array sets it. If x has 5 values and y has 4, the message reads "got
    // 5 and 4 (y)".
    Py_ssize_t n = -1;
    for (auto [v, name] : {std::pair{&x, "x"}, std::pair{&y, "y"}, std::pair{&z, "z"}}) {
        py::object a = realNumbers(*v, name);
        if (py::len(shapeOf(a)) != 1) refuseValue(name, "must be a one-dimensional array of numbers", *v);
        const auto len = static_cast<Py_ssize_t>(py::len(a));
        if (n >= 0 && len != n)
            refuse(PyExc_ValueError, "x, y and z must be of equal length, got " + std::to_string(n) + " and " +
                                         std::to_string(len) + " (" + name + ")");
        n = len;
    }
    // c is checked according to the style: as a colour for lines (0), as a format for stems (1),
    // and not at all for scatter (2) or an unknown style.
    const int style = styleOf(s);
    if (style == 0) requireMplColour(c, "c");
    if (style == 1) requireFormat(c, "c");
}

// Checks the look before any drawing: four colours, six finite limits and a numeric rate.
void checkLook(const Look3D& look) {
    requireMplColour(look.cb1, "cb1");
    requireMplColour(look.cb2, "cb2");
    requireMplColour(look.cf1, "cf1");
    requireMplColour(look.cf2, "cf2");
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(number(look.limits[i], limitNames[i])))
            refuseValue(limitNames[i], "must be finite", look.limits[i]);
    requireNumber(look.rate, "rate");
}

void addPoints(const py::object& ax, const py::object& x, const py::object& y, const py::object& z, const py::object& c,
               const py::object& s) {
    // Style 1 draws stems with c as their line format; the blank marker format hides their heads.
    switch (styleOf(s)) {
        case 0:
            ax.attr("plot3D"_k)(x, y, z, "color"_a = c);
            break;
        case 1:
            ax.attr("stem"_k)(x, y, z, "markerfmt"_a = " ", "linefmt"_a = c);
            break;
        case 2:
            ax.attr("scatter"_k)(x, y, z);
            break;
        default:
            break;
    }
}

// Clears the axes before drawing. A pair of limits is applied only when low and high differ, so
// the default 0 and 0 leaves that axis autoscaled. A rate of 0 skips stretch3D.
void drawPoints(const py::object& fig, const py::object& ax, const Look3D& look, const py::object& x,
                const py::object& y, const py::object& z, const py::object& c, const py::object& s) {
    ax.attr("clear"_k)();
    static const char* const setters[] = {"set_xlim", "set_ylim", "set_zlim"};
    for (int i = 0; i < 3; ++i) {
        const py::object& lo = look.limits[2 * i];
        const py::object& hi = look.limits[2 * i + 1];
        if (!lo.equal(hi)) ax.attr(setters[i])(lo, hi);
    }
    ax.attr("set_facecolor"_k)(look.cb1);
    ax.attr("tick_params"_k)("colors"_a = look.cf1);
    gridLines3D(ax, look.cf2, 0.25);
    // to_rgb drops any alpha, so the pane colours are opaque.
    py::object pane = py::module_::import("matplotlib.colors").attr("to_rgb"_k)(look.cb2);
    for (const char* axis : {"xaxis", "yaxis", "zaxis"}) ax.attr(axis).attr("set_pane_color")(pane);
    if (!look.rate.equal(py::int_(0))) stretch3D(fig, ax, look.w, look.h);
    addPoints(ax, x, y, z, c, s);
}

// Draws the main line, then the overlays by index, only up to the shortest of the three lists.
void pointsPopOut(const py::object& fig, const py::object& x, const py::object& y, const py::object& z,
                  const py::object& xx, const py::object& yy, const py::object& zz) {
    py::object ax = fig.attr("add_subplot"_k)("projection"_a = "3d");
    ax.attr("plot3D"_k)(x, y, z);
    const auto n = std::min({py::len(xx), py::len(yy), py::len(zz)});
    for (std::size_t i = 0; i < n; ++i) {
        py::object k = py::int_(i);
        ax.attr("plot3D"_k)(xx[k], yy[k], zz[k]);
    }
}

// Compares the event's dblclick attribute with True.
bool doubleClick(const py::object& event) { return py::object(event.attr("dblclick"_k)).equal(py::bool_(true)); }

void requireArea(const Geometry& g) { requireFigureSize(g); }

// The limits slot starts empty in the aggregate and is filled from the six named attributes. w and
// h are converted to float with toFloat.
Look3D look3D(const py::object& self) {
    Look3D look{self.attr("cb1"_k),  self.attr("cb2"_k),        self.attr("cf1"_k),       self.attr("cf2"_k), {},
                self.attr("rate"_k), toFloat(self.attr("w"_k)), toFloat(self.attr("h"_k))};
    for (int i = 0; i < 6; ++i) look.limits[i] = self.attr(key(limitNames[i]));
    return look;
}

// Writes back the colours and limits only; rate, w and h stay as they are on self.
void storeLook3D(const py::object& self, const Look3D& look) {
    self.attr("cb1"_k) = look.cb1;
    self.attr("cb2"_k) = look.cb2;
    self.attr("cf1"_k) = look.cf1;
    self.attr("cf2"_k) = look.cf2;
    for (int i = 0; i < 6; ++i) self.attr(key(limitNames[i])) = look.limits[i];
}

void checkPointsData(const py::object& x, const py::object& y, const py::object& z, const py::object& c,
                     const py::object& s) {
    // An integer x is the empty chart, so nothing is checked.
    if (!isInteger(x)) checkPoints(x, y, z, c, s);
}

namespace {

// 3-D axes laid out as `ax`, a subplot, on the trial figure `made` of the
// size of its figure: placed by the subplot parameters of the display's
// figure, which a redraw's stretch3D changes on either figure alike.
py::object trial3D(const TrialFigure& made, const py::object& ax) {
    // Copies the display figure's four subplot parameters to the trial figure, so the trial axes
    // get the same place and size.
    py::object fig = ax.attr("figure"_k), trial = made.figure();
    py::object place = fig.attr("subplotpars"_k);
    trial.attr("subplots_adjust"_k)("left"_a = place.attr("left"_k), "bottom"_a = place.attr("bottom"_k),
                                    "right"_a = place.attr("right"_k), "top"_a = place.attr("top"_k));
    return trial.attr("add_subplot"_k)("projection"_a = "3d");
}

}  // namespace

void requireShownPoints(const py::object& self, const py::object& x, const py::object& y, const py::object& z,
                        const py::object& c, const py::object& s, bool overlay) {
    // Runs only when x is an array and one of x, y, z holds huge values. The first such set is
    // named in the refusal.
    if (isInteger(x)) return;
    const Named sets[] = {{"x", x}, {"y", y}, {"z", z}};
    const Named* huge = nullptr;
    for (const Named& set : sets)
        if (!huge && holdsHuge(set.values)) huge = &set;
    if (!huge) return;
    const Look3D look = look3D(self);
    // A look that no redraw took since leaves the overlay to the body.
    if (overlay) {
        try {
            checkLook(look);
        } catch (ArgumentError&) {
            return;
        }
    }
    py::object ax = self.attr("ax"_k);
    QuietNumpy quiet;
    py::object shown = ax.attr("figure"_k);
    // The trial figure copies the display's size and dpi, so its layout and ticks match what the
    // display would draw.
    TrialFigure made(shown.attr("get_size_inches"_k)(), shown.attr("dpi"_k));
    py::object trial = trial3D(made, ax);
    const py::object& fig = made.figure();
    try {
        // Seen from where the display is seen (a drag turns it).
        trial.attr("view_init"_k)("elev"_a = ax.attr("elev"_k), "azim"_a = ax.attr("azim"_k),
                                  "roll"_a = ax.attr("roll"_k));
        // The same limit rule as drawPoints: a pair of equal limits leaves that axis autoscaled.
        for (int i = 0; i < 3; ++i) {
            const py::object& lo = look.limits[2 * i];
            const py::object& hi = look.limits[2 * i + 1];
            if (!lo.equal(hi)) trial.attr(i == 0 ? "set_xlim"_k : i == 1 ? "set_ylim"_k : "set_zlim"_k)(lo, hi);
        }
        if (!look.rate.equal(py::int_(0))) stretch3D(fig, trial, look.w, look.h);
        addPoints(trial, x, y, z, c, s);
        // An overlay's range takes in what the axes hold.
        if (overlay && truthy(ax.attr("has_data"_k)())) {
            py::object xy = ax.attr("xy_dataLim"_k), zz = ax.attr("zz_dataLim"_k);
            trial.attr("auto_scale_xyz"_k)(xy.attr("intervalx"_k), xy.attr("intervaly"_k), zz.attr("intervalx"_k),
                                           true);
        }
        // Only drawing failures that drawingFailed accepts become a refusal; other errors
        // propagate.
        fig.attr("draw_without_rendering"_k)();
    } catch (py::error_already_set& e) {
        if (!drawingFailed(e)) throw;
        // The projection of a range beyond the floats is singular; its
        // ticks fail as a flat axis's do.
        refuseAs(bothErrors(py::module_::import("numpy.linalg").attr("LinAlgError").ptr(), cannotLabel()), huge->name,
                 "must be values whose range the 3-D axes can show", huge->values);
    }
}

// Every check runs before anything is stored, so a refusal leaves the previous arrays and drawing
// in place. The look is checked only for a non-empty chart. The overlay lists are emptied even for
// an empty one.
void showPoints(const py::object& self, const py::object& x, const py::object& y, const py::object& z,
                const py::object& c, const py::object& s) {
    const bool empty = isInteger(x);
    const Look3D look = look3D(self);
    checkPointsData(x, y, z, c, s);
    if (!empty) checkLook(look);
    requireShownPoints(self, x, y, z, c, s, false);
    self.attr("x"_k) = x;
    self.attr("y"_k) = y;
    self.attr("z"_k) = z;
    self.attr("xx"_k) = py::list();
    self.attr("yy"_k) = py::list();
    self.attr("zz"_k) = py::list();
    if (empty) return;
    drawPoints(self.attr("fig"_k), self.attr("ax"_k), look, x, y, z, c, s);
    showChart(self);
}

// Checks data but not the look. The arrays are appended even when x is an integer, before the
// early return.
void overlayPoints(const py::object& self, const py::object& x, const py::object& y, const py::object& z,
                   const py::object& c, const py::object& s) {
    const bool empty = isInteger(x);
    checkPointsData(x, y, z, c, s);
    requireShownPoints(self, x, y, z, c, s, true);
    self.attr("xx"_k).attr("append"_k)(x);
    self.attr("yy"_k).attr("append"_k)(y);
    self.attr("zz"_k).attr("append"_k)(z);
    if (empty) return;
    addPoints(self.attr("ax"_k), x, y, z, c, s);
    showChart(self);
}

void checkPieData(const py::object& t, const py::object& x) {
    if (!isInteger(x)) checkPie(t, x);
}

// x and t are stored even for the empty integer case, which is not drawn.
void showPie(const py::object& self, const py::object& t, const py::object& x) {
    checkPieData(t, x);
    self.attr("t"_k) = t;
    self.attr("x"_k) = x;
    if (isInteger(x)) return;
    drawPie(self.attr("ax"_k), self.attr("title"_k), t, x);
    showChart(self);
}

void checkPolarData(const py::object& t, const py::object& x) {
    if (!isInteger(x)) checkCurveData(t, x);
}

// Checks only arrays of huge radii. Angles are never fitted, and radii are fitted always on a
// show, but on an overlay only while y autoscaling is on.
void requireLabelledRadii(const py::object& self, const py::object& t, const py::object& x, bool overlay) {
    if (isInteger(x) || !holdsHuge(x)) return;
    py::object ax = self.attr("ax"_k);
    Fit fit;
    fit.x = false;  // the angles go round once, whatever they are
    fit.y = !overlay || truthy(ax.attr("get_autoscaley_on"_k)());
    fit.overlay = overlay;
    requireLabelledFit(ax, fit, [&](const py::object& trial) { trial.attr("plot"_k)(t, x); }, {"t", t}, {"x", x});
}

void showPolar(const py::object& self, const py::object& t, const py::object& x) {
    // An empty polar chart stores t and x unchecked and keeps its overlay lists.
    if (isInteger(x)) {
        self.attr("t"_k) = t;
        self.attr("x"_k) = x;
        return;
    }
    py::object cf1 = self.attr("cf1"_k), cf2 = self.attr("cf2"_k), cf3 = self.attr("cf3"_k);
    checkCurve(t, x, cf3);
    requireColour(cf1, "cf1");
    requireColour(cf2, "cf2");
    requireLabelledRadii(self, t, x, false);
    self.attr("t"_k) = t;
    self.attr("x"_k) = x;
    drawPolar(self.attr("ax"_k), self.attr("title"_k), cf1, cf2, cf3, t, x);
    showChart(self);
    // The overlay lists are emptied only after a successful draw and showChart.
    self.attr("tt"_k) = py::list();
    self.attr("xx"_k) = py::list();
}

// Has no empty case: an integer x reaches checkCurve. It plots before appending, so an error while
// plotting leaves tt and xx unchanged.
void overlayPolar(const py::object& self, const py::object& t, const py::object& x) {
    py::object cf3 = self.attr("cf3"_k);
    checkCurve(t, x, cf3);
    requireLabelledRadii(self, t, x, true);
    self.attr("ax"_k).attr("plot"_k)(t, x, cf3);
    showChart(self);
    self.attr("tt"_k).attr("append"_k)(t);
    self.attr("xx"_k).attr("append"_k)(x);
}

void checkSurfaceData(const py::object& x, const py::object& y, const py::object& z) {
    // Surfaces need x and y of z's full shape, since rows is false here.
    if (!isInteger(x)) checkMesh(x, y, z, false);
}

void showSurface(const py::object& self, const py::object& x, const py::object& y, const py::object& z) {
    checkSurfaceData(x, y, z);
    self.attr("x"_k) = x;
    self.attr("y"_k) = y;
    self.attr("z"_k) = z;
    if (isInteger(x)) return;
    py::object fig = self.attr("fig"_k);
    drawSurface(fig, self.attr("title"_k), toFloat(self.attr("w"_k)), toFloat(self.attr("h"_k)), x, y, z,
                G("cm"_k).attr("coolwarm"_k));
    // drawSurface cleared the figure and made new axes, so self's axes are read again from the
    // figure.
    self.attr("ax"_k) = fig.attr("axes"_k)[py::int_(0)];
    showChart(self);
}

void checkContourData(const py::object& x, const py::object& y, const py::object& z) {
    // Contours also accept 1-D x and y of one value per column and row of z, since rows is true
    // here.
    if (!isInteger(x)) checkMesh(x, y, z, true);
}

// Besides the data, checks the display's stored levels (scale) and colour map (color), naming the
// map's argument colourMapName.
void checkContour(const py::object& self, const py::object& x, const py::object& y, const py::object& z,
                  const char* colourMapName) {
    checkContourData(x, y, z);
    checkLevels(self.attr("scale"_k));
    checkColourMap(self.attr("color"_k), colourMapName);
}

void showContour(const py::object& self, const py::object& x, const py::object& y, const py::object& z,
                 const char* colourMapName) {
    // Checks only a non-empty chart. The arrays are stored either way, but the chart is drawn only
    // when x is not an integer.
    if (!isInteger(x)) checkContour(self, x, y, z, colourMapName);
    self.attr("x"_k) = x;
    self.attr("y"_k) = y;
    self.attr("z"_k) = z;
    if (isInteger(x)) return;
    drawContour(self.attr("fig"_k), self.attr("title"_k), x, y, z, self.attr("scale"_k), self.attr("color"_k));
    showChart(self);
}

// Stores the constructor's arrays under t and x, and starts the overlay lists empty.
void storePolarArgs(const py::object& self, const py::handle& tarray, const py::handle& rarray, const py::handle& title,
                    const py::handle& cb1, const py::handle& cf1, const py::handle& cf2, const py::handle& cf3) {
    self.attr("t"_k) = tarray;
    self.attr("x"_k) = rarray;
    self.attr("tt"_k) = py::list();
    self.attr("xx"_k) = py::list();
    self.attr("title"_k) = title;
    self.attr("cb1"_k) = cb1;
    self.attr("cf1"_k) = cf1;
    self.attr("cf2"_k) = cf2;
    self.attr("cf3"_k) = cf3;
}

// Polar parameters with their defaults: colours, an empty title and 0 for each array, the empty
// chart.
std::vector<Param> polarParams() {
    return frameParams({{"cb1", "#005599"},
                        {"cf1", "#ffffff"},
                        {"cf2", "#00ff00"},
                        {"cf3", "#ffff00"},
                        {"title", ""},
                        {"tarray", 0},
                        {"rarray", 0}});
}

// 3-D point parameters: equal 0 limits leave each axis autoscaled, and rate 1 turns stretch3D on.
std::vector<Param> plot3DParams() {
    return frameParams({{"cb1", "#eeeeee"},
                        {"cb2", "#ffffff"},
                        {"cf1", "#000000"},
                        {"cf2", "#bbbbbb"},
                        {"xarray", 0},
                        {"yarray", 0},
                        {"zarray", 0},
                        {"xlow", 0},
                        {"xhigh", 0},
                        {"ylow", 0},
                        {"yhigh", 0},
                        {"zlow", 0},
                        {"zhigh", 0},
                        {"rate", 1}});
}

// Surface parameters: an empty title and 0 arrays, the empty chart.
std::vector<Param> surfaceParams() { return frameParams({{"title", ""}, {"xarray", 0}, {"yarray", 0}, {"zarray", 0}}); }

}  // namespace zuvo::charts
