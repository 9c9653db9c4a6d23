// The fast waveform display: a plot area, a dashed grid, axis numbers and
// one polyline drawn straight on a Tk canvas, with no figure in the drawing
// path. Seven labels move the window's edges, zoom the value range and
// restore both. A dense window is reduced to one stroke per pixel column
// (common/kernels/columns.hpp).
//
// Every input is read and its vertices computed before the old trace is
// deleted, so a refused input leaves the last picture; a window with nothing
// in view (navigation past the data, crossed edges) shows no trace and
// raises nothing, since a worker's tick may be the caller.
#include "controls.hpp"
#include "instrument.hpp"

#include "common/kernels/columns.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// Pixel margins between the canvas edges and the plot area. The drawing here reads these
// constants, not the left/right/top/bottom attributes stored in __init__.
constexpr double kLeft = 50, kRight = 25, kTop = 15, kBottom = 30;

// Limits and canvas size read back from the instance. ww and hh are the plot area's size; for
// example w 400 and h 300 give ww 325 and hh 255.
struct View {
    double xmin, xmax, ymin, ymax, w, h;
    double ww() const { return w - kRight - kLeft; }
    double hh() const { return h - kTop - kBottom; }
    // The value axis is built from ymin, ymax, the plot area's bottom pixel kTop + hh and its
    // height hh.
    kernels::ValueAxis values() const { return {ymin, ymax, kTop + hh(), hh()}; }
};

// Each attribute goes through number(), so a non-numeric limit or size is refused under its own
// name.
View viewOf(const py::object& self) {
    return {number(self.attr("xmin"_k), "xmin"), number(self.attr("xmax"_k), "xmax"),
            number(self.attr("ymin"_k), "ymin"), number(self.attr("ymax"_k), "ymax"),
            number(self.attr("w"_k), "w"),       number(self.attr("h"_k), "h")};
}

// The samples of x: None for a plain integer (the designer's placeholder,
// which draws nothing), column 0 of a two-dimensional array.
py::object sampleColumn(const py::object& x) {
    // PyLong_Check also accepts bool, since bool is a subclass of int, so True or False is taken
    // as the placeholder too.
    if (PyLong_Check(x.ptr())) return py::none();
    if (!py::isinstance<py::array>(x)) refuseType("x", "must be an array of samples or an int", x);
    const auto a = py::reinterpret_borrow<py::array>(x);
    if (a.ndim() == 1) return x;
    // A two-dimensional array with no columns falls through to the refusal below rather than
    // indexing column 0.
    if (a.ndim() == 2 && a.shape(1) > 0) return x[py::make_tuple(py::slice(py::none(), py::none(), py::none()), 0)];
    refuseValue("x", "must have one dimension, or two with samples as rows", x);
}

// The whole array is scanned for NaN. The 2DX path scans only the samples in view instead.
Doubles valuesOf(const py::object& x, const char* name) {
    Doubles v = samples(x, name);
    if (kernels::hasNaN(v.data(), static_cast<std::size_t>(v.size()))) refuseValue(name, "must hold no NaN", x);
    return v;
}

struct Trace {
    std::vector<double> coords;
};

// The vertices of a 2DX input of n samples (NaN-free) at `v`: samples k1 ..
// k2 - 1 in view.
struct Window {
    std::size_t k1 = 0, k2 = 0;
};

// The window runs from sample index xmin / dx to xmax / dx, truncated and clamped to 0 .. n. For
// example dx 0.001, xmin 0.01, xmax 0.05 and n 10000 give k1 10 and k2 50. A NaN or negative index
// maps to 0, and crossed edges collapse to an empty window.
Window windowOf(double dx, std::size_t n, const View& view) {
    auto clampIndex = [n](double i) {
        if (!(i > 0)) return std::size_t{0};
        return i >= static_cast<double>(n) ? n : static_cast<std::size_t>(i);
    };
    Window w{clampIndex(std::trunc(view.xmin / dx)), clampIndex(std::trunc(view.xmax / dx))};
    if (w.k2 < w.k1) w.k2 = w.k1;
    return w;
}

Trace traceX(const double* v, double dx, const Window& win, const View& view) {
    Trace t;
    const std::size_t n = win.k2 - win.k1;
    const double ww = view.ww(), span = view.xmax - view.xmin;
    // Fewer than two samples, no plot area or a non-positive span give an empty trace, which
    // showTrace turns into no line.
    if (n < 2 || !(ww > 0) || !(span > 0) || !(view.hh() > 0)) return t;
    // k is pixels per sample. With dx 0.001, ww 325 and span 0.04 each sample advances 8.125
    // pixels.
    const double k = dx * ww / span;
    // The first sample in view sits at its own abscissa: at the left edge
    // unless the window starts left of 0.
    const double x0 = kLeft + (static_cast<double>(win.k1) * dx - view.xmin > 0
                                   ? (static_cast<double>(win.k1) * dx - view.xmin) * ww / span
                                   : 0.0);
    // Fewer than four samples per pixel column draws every sample; with ww 325 that is up to 1299
    // samples. Denser windows go through columnStrokes.
    if (static_cast<double>(n) < 4 * ww)
        kernels::everySample(v + win.k1, n, k, x0, view.values(), t.coords);
    else
        kernels::columnStrokes(v + win.k1, n, k, x0, view.values(), t.coords);
    return t;
}

// Points outside the plot area horizontally, or with a NaN abscissa, are dropped rather than
// clipped, so the line joins the remaining neighbours. Values are not tested against ymin .. ymax
// here.
Trace tracePairs(const double* t, const double* v, std::size_t n, const View& view) {
    Trace out;
    const double ww = view.ww(), span = view.xmax - view.xmin;
    if (span == 0 || !(view.hh() > 0)) return out;
    const auto axis = view.values();
    // 2 * n is an upper bound: every sample kept adds two coordinates.
    out.coords.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        const double px = kLeft + ww * (t[i] - view.xmin) / span;
        if (px > kLeft && px < kLeft + ww) {
            out.coords.push_back(px);
            out.coords.push_back(axis.pixel(v[i]));
        }
    }
    return out;
}

// Replaces the trace: a line of two vertices or more, else none.
void showTrace(const py::object& self, const Trace& t) {
    const Canvas cv = Canvas::of(self);
    // The old line is removed even when no new one follows, so an empty trace clears the picture.
    cv.remove({self.attr("L"_k)});
    if (t.coords.size() < 4) return;
    py::tuple coords(t.coords.size());
    for (std::size_t i = 0; i < t.coords.size(); ++i) coords[i] = py::float_(t.coords[i]);
    // Width and colour are read at each draw, so changes to LineWidth or cf3 show with the next
    // trace.
    self.attr("L"_k) = cv.create("line", coords, "-width", self.attr("LineWidth"_k), "-fill", self.attr("cf3"_k));
}

// The refusal of a value that the plain computation would divide by: a
// division by zero and the vocabulary's ValueError at once.
PyObject* divisionError() { return bothErrors(PyExc_ZeroDivisionError, PyExc_ValueError); }

// A 2DX delivery's sample interval.
double stepOf(const py::object& dx) {
    // Zero is tested first: the next test would also catch it, but only with a ValueError.
    // Negative, NaN and infinite steps get the ValueError.
    const double d = number(dx, "dx");
    if (d == 0) refuseAs(divisionError(), "dx", "must be a positive finite number", dx);
    if (!(d > 0) || !std::isfinite(d)) refuseValue("dx", "must be a positive finite number", dx);
    return d;
}

// A 2D delivery's values and abscissas (the first len(x) of them).
std::pair<Doubles, Doubles> pairsOf(const py::object& t, const py::object& column) {
    // Values are checked for NaN before the abscissas are read. Extra abscissas beyond len(x) are
    // accepted, and tracePairs uses only the first len(x).
    Doubles v = valuesOf(column, "x");
    Doubles a = samples(t, "t");
    if (a.size() < v.size())
        refuse(PyExc_ValueError,
               "t holds " + std::to_string(a.size()) + " abscissas, x " + std::to_string(v.size()) + " samples");
    return {v, a};
}

// What the input ports refuse in their data alone, whatever the plot
// shows: their checks on the calling thread (an int x shows nothing).
void checkPairs(const py::object& t, const py::object& x) {
    // Runs setValue2D's data checks without a view, so the equal-limits refusal is not applied
    // here.
    const py::object column = sampleColumn(x);
    if (!column.is_none()) pairsOf(t, column);
}

void checkStepped(const py::object& dx, const py::object& x) {
    const py::object column = sampleColumn(x);
    if (column.is_none()) return;
    // No NaN test here: the 2DX path refuses NaN only inside the window, which depends on the view
    // at delivery time.
    stepOf(dx);
    samples(column, "x");
}

// Everything a 2DX delivery needs, computed before any attribute changes. ignored marks the int
// placeholder, which changes nothing.
struct Prepared2DX {
    bool ignored = false;
    py::object t, x;
    py::int_ n;
    Trace trace;
};

// Equal x limits give the abscissas no width to spread over: every pixel x
// divides by their difference.
void requireXSpan(const View& view) {
    // Only equal limits are refused; crossed limits pass and show no trace.
    if (view.xmax == view.xmin)
        refuse(divisionError(), "xlow and xhigh must differ, the span shown divides every abscissa; got " +
                                    shortRepr(py::float_(view.xmin)) + " for both");
}

Prepared2DX prepare2DX(const py::object& dx, const py::object& x, const View& view) {
    Prepared2DX p;
    py::object column = sampleColumn(x);
    if (column.is_none()) {
        p.ignored = true;
        return p;
    }
    requireXSpan(view);
    const double d = stepOf(dx);
    Doubles v = samples(column, "x");
    const Window win = windowOf(d, static_cast<std::size_t>(v.size()), view);
    // NaN outside the window is accepted, since those samples are neither drawn nor stored.
    if (kernels::hasNaN(v.data() + win.k1, win.k2 - win.k1)) refuseValue("x", "must hold no NaN", x);
    p.trace = traceX(v.data(), d, win, view);
    const auto k1 = static_cast<py::ssize_t>(win.k1), k2 = static_cast<py::ssize_t>(win.k2);
    // Only the window's samples are stored, so a later redraw through setValue2D shows just them;
    // N becomes k2 - k1.
    p.x = column[py::slice(k1, k2, 1)];
    // np.arange(k1, k2) * dx, filled in one pass.
    py::array_t<double> t = fresh(win.k2 - win.k1);
    double* out = t.mutable_data();
    // Abscissas use the absolute index, so windowed samples keep their times: index 10 at dx 0.001
    // is at 0.01.
    for (std::size_t i = win.k1; i < win.k2; ++i) out[i - win.k1] = static_cast<double>(i) * d;
    p.t = t;
    p.n = py::int_(k2 - k1);
    return p;
}

void store2DX(const py::object& self, const Prepared2DX& p) {
    self.attr("N"_k) = p.n;
    self.attr("x"_k) = p.x;
    self.attr("t"_k) = p.t;
    // The attributes are set before drawing, so the stored data and the trace on screen stay in
    // step.
    showTrace(self, p.trace);
}

// `input`: a 2D input, refused under equal x limits; a redraw of the stored
// window (a press, a resize) then shows no trace.
void setValue2D(const py::object& self, const py::object& t, const py::object& x, bool input) {
    py::object column = sampleColumn(x);
    if (column.is_none()) return;
    const View view = viewOf(self);
    // A redraw passes input false, so equal limits draw nothing instead of raising from a button
    // press or resize.
    if (input) requireXSpan(view);
    const auto [v, a] = pairsOf(t, column);
    const auto n = static_cast<std::size_t>(v.size());
    const Trace trace = tracePairs(a.data(), v.data(), n, view);
    // N counts the samples of x, not the abscissas of t.
    self.attr("N"_k) = py::int_(n);
    self.attr("x"_k) = column;
    self.attr("t"_k) = t;
    showTrace(self, trace);
}

// dec 0 truncates through int(); dec 1 to 9 formats and then trims trailing zeros and a bare dot,
// so dec 4 turns 0.25 into "0.25" and 1.0 into "1". Text without a dot is returned whole, and any
// other dec gives an empty string.
std::string getStr(const py::object& v, const py::object& dec) {
    const int d = choiceOf(dec, 0, 9, "dec", "must be 0 to 9 (the decimals shown) or another single value");
    if (d < 0) return {};
    if (d == 0) return py::str(py::int_(v));
    std::string s = py::str(py::module_::import("builtins").attr("format")(v, "." + std::to_string(d) + "f"));
    const auto dot = s.find('.');
    if (dot == std::string::npos) return s;
    std::size_t end = s.size();
    while (end > dot + 1 && s[end - 1] == '0') --end;
    if (end == dot + 1) end = dot;
    return s.substr(0, end);
}

// Attribute names holding the background's canvas item ids. delBack removes them together, and
// __init__ sets each to 0.
const char* const kBackground[] = {"R0", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "T1", "T2",
                                   "T3", "T4", "T5", "T6", "T7", "T8", "T9", "Ta", "Tb"};

void delBack(const py::object& self) {
    std::vector<py::object> items;
    for (const char* name : kBackground) items.push_back(self.attr(name));
    Canvas::of(self).remove(items);
}

void drawBackGround(const py::object& self) {
    const View v = viewOf(self);
    py::object dec = self.attr("decY"_k), decX = self.attr("decX"_k);
    // Every text first: a number that cannot be shown leaves the old
    // background standing.
    const double yy = (v.ymax - v.ymin) / 4, xx = (v.xmax - v.xmin) / 5;
    py::object ymin = self.attr("ymin"_k), ymax = self.attr("ymax"_k);
    py::object xmin = self.attr("xmin"_k), xmax = self.attr("xmax"_k);
    // The end numbers format the stored objects themselves; the inner ones format their float
    // sums.
    const std::string yText[5] = {getStr(ymax, dec), getStr(py::float_(v.ymin + 3 * yy), dec),
                                  getStr(py::float_(v.ymin + 2 * yy), dec), getStr(py::float_(v.ymin + yy), dec),
                                  getStr(ymin, dec)};
    const std::string xText[6] = {getStr(xmin, decX),
                                  getStr(py::float_(v.xmin + xx), decX),
                                  getStr(py::float_(v.xmin + 2 * xx), decX),
                                  getStr(py::float_(v.xmin + 3 * xx), decX),
                                  getStr(py::float_(v.xmin + 4 * xx), decX),
                                  getStr(xmax, decX)};
    // The old background is removed only once every text exists.
    delBack(self);
    const Canvas cv = Canvas::of(self);
    const double x00 = kLeft, y00 = kTop, ww = v.ww(), hh = v.hh();
    py::object cf1 = self.attr("cf1"_k), cf2 = self.attr("cf2"_k);
    py::tuple font = labelFont(self.attr("size"_k), false);
    py::tuple dash = py::make_tuple(4, 4);
    self.attr("R0"_k) =
        cv.create("rectangle", x00, y00, x00 + ww, y00 + hh, "-outline", cf2, "-fill", self.attr("cb2"_k));
    const char* rows[] = {"L1", "L2", "L3"};
    for (int i = 0; i < 3; ++i) {
        const double y = y00 + (i + 1) * hh / 4;
        self.attr(rows[i]) = cv.create("line", x00, y, x00 + ww, y, "-fill", cf2, "-dash", dash);
    }
    const char* cols[] = {"L4", "L5", "L6", "L7"};
    for (int i = 0; i < 4; ++i) {
        const double x = x00 + (i + 1) * ww / 5;
        self.attr(cols[i]) = cv.create("line", x, y00, x, y00 + hh, "-fill", cf2, "-dash", dash);
    }
    const char* yItems[] = {"T1", "T2", "T3", "T4", "T5"};
    // Value numbers are right-aligned 5 pixels left of the area, from ymax at the top (T1) down to
    // ymin (T5).
    for (int i = 0; i < 5; ++i)
        self.attr(yItems[i]) = cv.create("text", x00 - 5, y00 + i * hh / 4, "-anchor", "e", "-text", yText[i], "-fill",
                                         cf1, "-font", font);
    const char* xItems[] = {"T6", "T7", "T8", "T9", "Ta", "Tb"};
    // The first and last abscissa numbers are anchored at their outer corners, so they stay under
    // the area's width.
    for (int i = 0; i < 6; ++i)
        self.attr(xItems[i]) = cv.create("text", x00 + i * ww / 5, y00 + hh + 5, "-anchor",
                                         i == 0   ? "nw"
                                         : i == 5 ? "ne"
                                                  : "n",
                                         "-text", xText[i], "-fill", cf1, "-font", font);
    const double below = y00 + hh + 3;
    // Spots for the seven navigation labels in kNav order. ax1 and ax2 sit under the 1/10 and 3/10
    // points, ax5 and ax6 under 7/10 and 9/10, ax7 under the middle, and ax3 and ax4 right of the
    // area around its middle. The -10 centres each 20-pixel label on its point.
    const double spots[7][2] = {{x00 + ww / 10 - 10, below},       {x00 + 3 * ww / 10 - 10, below},
                                {x00 + ww + 2, y00 + hh / 2 - 25}, {x00 + ww + 2, y00 + hh / 2 + 5},
                                {x00 + 7 * ww / 10 - 10, below},   {x00 + 9 * ww / 10 - 10, below},
                                {x00 + ww / 2 - 10, below}};
    const char* labels[] = {"ax1", "ax2", "ax3", "ax4", "ax5", "ax6", "ax7"};
    for (int i = 0; i < 7; ++i)
        self.attr(labels[i]).attr("place"_k)("x"_a = spots[i][0], "y"_a = spots[i][1], "width"_a = 20, "height"_a = 20);
}

void redraw(const py::object& self) {
    drawBackGround(self);
    // The stored t and x are drawn as abscissa pairs, even when they came from a 2DX delivery.
    setValue2D(self, self.attr("t"_k), self.attr("x"_k), false);
}

struct Nav {
    const char* label;
    const char* text;
    const char* cursor;
    const char* handler;
};

// Per label: attribute name, glyph, cursor, and the handler bound to a left-button press. ax1 and
// ax2 move the left edge, ax5 and ax6 the right edge.
const Nav kNav[] = {{"ax1", "\u25c4", "sb_left_arrow", "leftDown1"}, {"ax2", "\u25ba", "sb_right_arrow", "rightDown1"},
                    {"ax3", "\u25b2", "sb_up_arrow", "upDown"},      {"ax4", "\u25bc", "sb_down_arrow", "downDown"},
                    {"ax5", "\u25c4", "sb_left_arrow", "leftDown2"}, {"ax6", "\u25ba", "sb_right_arrow", "rightDown2"},
                    {"ax7", "\u21ba", "exchange", "resetDown"}};

// An edge fraction moved by `step` and held within 0 .. 0.9.
double edgeStep(const py::object& self, py::handle name, double step) {
    // The fraction is the share of the initial span xmin0 .. xmax0 cut off at that edge. With span
    // 0 .. 0.05 and fLeft 0.1, xmin becomes 0.005. Both edges at 0.9 cross, and the plot shows no
    // trace.
    double f = number(self.attr(name), "edge fraction") + step;
    if (f < 0) f = 0;
    if (f > 0.9) f = 0.9;
    self.attr(name) = py::float_(f);
    return f;
}

void moveLeftEdge(const py::object& self, double step) {
    const double f = edgeStep(self, "fLeft"_k, step);
    const double lo = number(self.attr("xmin0"_k), "xmin0"), hi = number(self.attr("xmax0"_k), "xmax0");
    self.attr("xmin"_k) = py::float_(lo + (hi - lo) * f);
}

void moveRightEdge(const py::object& self, double step) {
    const double f = edgeStep(self, "fRight"_k, step);
    const double lo = number(self.attr("xmin0"_k), "xmin0"), hi = number(self.attr("xmax0"_k), "xmax0");
    self.attr("xmax"_k) = py::float_(hi - (hi - lo) * f);
}

void zoom(const py::object& self, bool in) {
    // Zooming scales both limits about 0: in turns -1 .. 1 into -0.8 .. 0.8, but 2 .. 4 into 1.6
    // .. 3.2, which also shifts the range.
    const double lo = number(self.attr("ymin"_k), "ymin"), hi = number(self.attr("ymax"_k), "ymax");
    self.attr("ymin"_k) = py::float_(in ? lo / 1.25 : lo * 1.25);
    self.attr("ymax"_k) = py::float_(in ? hi / 1.25 : hi * 1.25);
}

}  // namespace

void defineZuPlotFast() {
    Class c("ZuPlotFast");
    c.def("__init__",
          frameParams({{"cb1", "#003355"},
                       {"cb2", "#000000"},
                       {"cf1", "#ffffff"},
                       {"cf2", "#006677"},
                       {"cf3", "#ffff00"},
                       {"fsize", 12},
                       {"xlow", 0},
                       {"xhigh", 0.05},
                       {"ylow", -1},
                       {"yhigh", 1},
                       {"dx", 0},
                       {"yarray", 0}}),
          [](Frame f, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"cf3"> cf3,
             Arg<"fsize"> fsize, Arg<"xlow"> xlow, Arg<"xhigh"> xhigh, Arg<"ylow"> ylow, Arg<"yhigh"> yhigh,
             Arg<"dx"> dx, Arg<"yarray"> yarray) {
              const py::object &self = f.self, &win = f.win;
              requireTkColours(win, {{cb1, "cb1"}, {cb2, "cb2"}, {cf1, "cf1"}, {cf2, "cf2"}, {cf3, "cf3"}});
              const py::int_ fs(fontSize(fsize, "fsize"));
              // Every limit, colour and size is checked, and the first trace prepared, before any
              // attribute is set.
              const View view{finiteNumber(xlow, "xlow"),
                              finiteNumber(xhigh, "xhigh"),
                              finiteNumber(ylow, "ylow"),
                              finiteNumber(yhigh, "yhigh"),
                              0,
                              0};
              const Geometry g = f.scaled();
              View sized = view;
              sized.w = toFloat(g.w);
              sized.h = toFloat(g.h);
              // The first trace uses the scaled size, since no w or h is stored yet.
              const Prepared2DX first = prepare2DX(dx, yarray, sized);

              self.attr("size"_k) = fs;
              self.attr("LineWidth"_k) = py::int_(2);
              self.attr("decY"_k) = py::int_(4);
              self.attr("decX"_k) = py::int_(4);
              self.attr("left"_k) = py::int_(50);
              self.attr("right"_k) = py::int_(25);
              self.attr("top"_k) = py::int_(15);
              self.attr("bottom"_k) = py::int_(30);
              self.attr("x0"_k) = g.x0;
              self.attr("y0"_k) = g.y0;
              self.attr("w"_k) = g.w;
              self.attr("h"_k) = g.h;
              self.attr("w0"_k) = g.w;
              self.attr("h0"_k) = g.h;
              self.attr("cb1"_k) = tkText(cb1);
              self.attr("cb2"_k) = tkText(cb2);
              self.attr("cf1"_k) = tkText(cf1);
              self.attr("cf2"_k) = tkText(cf2);
              self.attr("cf3"_k) = tkText(cf3);
              self.attr("xmin"_k) = xlow;
              self.attr("xmax"_k) = xhigh;
              self.attr("ymin"_k) = ylow;
              self.attr("ymax"_k) = yhigh;
              self.attr("xmin0"_k) = xlow;
              self.attr("xmax0"_k) = xhigh;
              self.attr("ymin0"_k) = ylow;
              self.attr("ymax0"_k) = yhigh;
              // t 0 is a placeholder. setInner plots only when neither t nor x is an int.
              self.attr("t"_k) = py::int_(0);
              self.attr("x"_k) = yarray;
              self.attr("N"_k) = py::int_(0);
              // Background ids and L hold 0 until something is drawn.
              for (const char* name : kBackground) self.attr(name) = py::int_(0);
              self.attr("fLeft"_k) = py::int_(0);
              self.attr("fRight"_k) = py::int_(0);
              self.attr("L"_k) = py::int_(0);

              py::object ax = G("tk"_k).attr("Canvas"_k)(win, "bg"_a = self.attr("cb1"_k), "highlightthickness"_a = 0);
              self.attr("ax"_k) = ax;
              place(ax, g);
              ax.attr("bind"_k)("<Double-1>", self.attr("setInner"_k));
              py::tuple font = labelFont(fs, false);
              for (const Nav& n : kNav) {
                  py::object label =
                      G("tk"_k).attr("Label"_k)(ax, "text"_a = n.text, "bg"_a = self.attr("cb1"_k),
                                                "fg"_a = self.attr("cf1"_k), "font"_a = font, "cursor"_a = n.cursor);
                  self.attr(n.label) = label;
                  label.attr("bind"_k)("<ButtonPress-1>", self.attr(n.handler));
              }
              // The background is drawn before the trace, so the line lies above the grid.
              drawBackGround(self);
              if (!first.ignored) store2DX(self, first);
          });
    c.def("getStr", {"self", "v", "dec"}, [](Self, Arg<"v"> v, Arg<"dec"> dec) { return py::str(getStr(v, dec)); });
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event">) {
        // A window of the plot's own interpreter with a figure of its own,
        // never pyplot's, whose second main loop would stall the display.
        py::object window = G("tk"_k).attr("Toplevel"_k)(self.attr("ax"_k).attr("winfo_toplevel"_k)());
        try {
            py::object fig = G("plt"_k).attr("Figure"_k)();
            py::object canvas = G("FigureCanvasTkAgg"_k)(fig, window);
            canvas.attr("get_tk_widget"_k)().attr("pack"_k)("fill"_a = "both", "expand"_a = true);
            py::object axes = fig.attr("add_subplot"_k)(111);
            py::object t = self.attr("t"_k), x = self.attr("x"_k);
            // Without data the window opens with an empty grid.
            if (!PyLong_Check(x.ptr()) && !PyLong_Check(t.ptr())) axes.attr("plot"_k)(t, x);
            axes.attr("grid"_k)();
            canvas.attr("draw"_k)();
        } catch (...) {
            window.attr("destroy"_k)();
            throw;
        }
        return window;
    });
    c.def("delBack", {"self"}, [](Self self) { delBack(self); });
    c.def("drawBackGround", {"self"}, [](Self self) { drawBackGround(self); });
    // leftDown1 lowers fLeft to move the left edge left; rightDown1 raises it to move the edge
    // right.
    c.def("leftDown1", {"self", "event"}, [](Self self, Arg<"event">) {
        moveLeftEdge(self, -0.05);
        redraw(self);
    });
    c.def("rightDown1", {"self", "event"}, [](Self self, Arg<"event">) {
        moveLeftEdge(self, 0.05);
        redraw(self);
    });
    c.def("upDown", {"self", "event"}, [](Self self, Arg<"event">) {
        zoom(self, true);
        redraw(self);
    });
    c.def("downDown", {"self", "event"}, [](Self self, Arg<"event">) {
        zoom(self, false);
        redraw(self);
    });
    // For the right edge the signs flip: raising fRight moves xmax left, so leftDown2 uses +0.05.
    c.def("leftDown2", {"self", "event"}, [](Self self, Arg<"event">) {
        moveRightEdge(self, 0.05);
        redraw(self);
    });
    c.def("rightDown2", {"self", "event"}, [](Self self, Arg<"event">) {
        moveRightEdge(self, -0.05);
        redraw(self);
    });
    c.def("resetDown", {"self", "event"}, [](Self self, Arg<"event">) {
        // Limits and both fractions return to their initial values.
        self.attr("ymin"_k) = self.attr("ymin0"_k);
        self.attr("ymax"_k) = self.attr("ymax0"_k);
        self.attr("xmin"_k) = self.attr("xmin0"_k);
        self.attr("xmax"_k) = self.attr("xmax0"_k);
        self.attr("fLeft"_k) = py::int_(0);
        self.attr("fRight"_k) = py::int_(0);
        redraw(self);
    });
    c.def("setValue2DX", {"self", "dx", "x"}, [](Self self, Arg<"dx"> dx, Arg<"x"> x) {
        // The current stored view decides the window. An int placeholder leaves the stored data
        // and trace as they were.
        const Prepared2DX p = prepare2DX(dx, x, viewOf(self));
        if (!p.ignored) store2DX(self, p);
    });
    c.def("setValue2D", {"self", "t", "x"}, [](Self self, Arg<"t"> t, Arg<"x"> x) { setValue2D(self, t, x, true); });
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        // Sizes scale from the original geometry, so repeated resizes do not compound. w and h are
        // stored so viewOf reads the new size.
        const Geometry g =
            scaleGeometry(self.attr("x0"_k), self.attr("y0"_k), self.attr("w0"_k), self.attr("h0"_k), rx, ry);
        self.attr("w"_k) = g.w;
        self.attr("h"_k) = g.h;
        place(self.attr("ax"_k), g);
        redraw(self);
    });
    py::object cls = c.finish();
    // Each port keeps its newest pending call and checks its data first through checkPairs or
    // checkStepped.
    inputPorts(cls, {{"setValue2D", Pending::Newest, &checkWith<checkPairs>},
                     {"setValue2DX", Pending::Newest, &checkWith<checkStepped>}});
}

}  // namespace zuvo::tk
