// ZuPlot: a matplotlib figure on a Tk canvas with axis buttons, a crosshair
// and a pop-out window; and the frame every line plot stands on.
#include "line_plot.hpp"
#include "charts.hpp"
#include "controls.hpp"
#include "instrument.hpp"

#include "common/kernels/plot_range.hpp"
#include "waker.hpp"

#include <cmath>
#include <string>
#include <utility>

namespace zuvo::tk::plot {

using namespace pybind11::literals;

namespace {

using charts::requireLimit;
using kernels::kBottom;
using kernels::kLeft;
using kernels::kRight;
using kernels::kTop;

bool leavesArea(long long w, long long h) { return w > kLeft + kRight && h > kTop + kBottom; }

// A pixel position for Tk: whole numbers as ints, others as floats (Tk
// rounds a fractional screen distance itself).
py::object pixels(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return py::int_(static_cast<long long>(v));
    return py::float_(v);
}

struct ButtonSpec {
    const char* attr;
    const char* glyph;
    const char* cursor;
    const char* handler;
    bool column;    // right-hand column (vertical axis) or bottom row
    double offset;  // from the column's vertical middle, or the row's horizontal middle
};

// In creation (and so stacking) order; the blank strip ax0 goes between the
// column and the row.
const ButtonSpec kColumn[] = {
    {"ax1", "\u25B2", "sb_up_arrow", "upDown11", true, -70},
    {"ax2", "\u25BC", "sb_down_arrow", "downDown11", true, -50},
    {"ax3", "\u25BC", "sb_down_arrow", "downDown12", true, 10},
    {"ax4", "\u25B2", "sb_up_arrow", "upDown12", true, 30},
    {"ax5", "\u21BA", "exchange", "resetDown1", true, -20},
};
const ButtonSpec kRow[] = {
    {"ax6", "\u21BA", "exchange", "resetDown2", false, 0},
    {"ax7", "\u25C4", "sb_left_arrow", "leftDown21", false, -60},
    {"ax8", "\u25BA", "sb_right_arrow", "rightDown21", false, -30},
    {"ax9", "\u25C4", "sb_left_arrow", "leftDown22", false, 60},
    {"ax10", "\u25BA", "sb_right_arrow", "rightDown22", false, 30},
};

constexpr double kButtonSide = 18;

std::pair<double, double> buttonCorner(const ButtonSpec& b, double x0, double y0, double w, double h) {
    return {b.column ? x0 + w - 22 : x0 + w / 2 + b.offset, b.column ? y0 + h / 2 + b.offset : y0 + h - 22};
}

void placeButton(const py::object& label, const ButtonSpec& b, double x0, double y0, double w, double h) {
    auto [x, y] = buttonCorner(b, x0, y0, w, h);
    label.attr("place"_k)("x"_a = pixels(x), "y"_a = pixels(y), "width"_a = kButtonSide, "height"_a = kButtonSide);
}

// The buttons stand partly outside the plot's own rectangle (a low plot's
// column reaches above and below it), so a plot at the edge of the screen's
// 16-bit range could put one past it, where X ends the process. Checked
// before anything is placed.
void checkButtonLayout(const Geometry& g) {
    const double x0 = toFloat(g.x0), y0 = toFloat(g.y0), w = toFloat(g.w), h = toFloat(g.h);
    constexpr double least = -32768, most = 32767;
    bool fits = true;
    auto within = [&](double at, double size) { fits = fits && at >= least && at + size <= most; };
    for (const auto* row : {&kColumn, &kRow})
        for (const ButtonSpec& b : *row) {
            auto [x, y] = buttonCorner(b, x0, y0, w, h);
            within(x, kButtonSide);
            within(y, kButtonSide);
        }
    if (!fits)
        refuse(PyExc_ValueError,
               "the axis buttons of the scaled geometry must lie within the screen's 16-bit range (-32768 to 32767), "
               "got x0=" +
                   std::string(py::str(g.x0)) + ", y0=" + std::string(py::str(g.y0)) +
                   ", w=" + std::string(py::str(g.w)) + ", h=" + std::string(py::str(g.h)));
}

void placeBlank(const py::object& label, double x0, double y0, double w, double h) {
    label.attr("place"_k)("x"_a = pixels(x0 + w / 2 - w / 6.6), "y"_a = pixels(y0 + h - 24),
                          "width"_a = pixels(w / 3.3), "height"_a = 22);
}

// Creates (when `create`) or re-places the column, the blank strip and the row.
// `win` is None when only re-placing.
void layoutButtons(const py::object& self, const Geometry& g, const py::object& win) {
    const bool create = !win.is_none();
    const double x0 = toFloat(g.x0), y0 = toFloat(g.y0), w = toFloat(g.w), h = toFloat(g.h);
    auto one = [&](const ButtonSpec& b) {
        if (create) {
            py::object label = G("tk"_k).attr("Label"_k)(win, "bg"_a = self.attr("cb1"_k), "fg"_a = self.attr("cf1"_k),
                                                         "text"_a = b.glyph, "cursor"_a = b.cursor,
                                                         "font"_a = py::make_tuple("times new roman", 11));
            self.attr(key(b.attr)) = label;
            placeButton(label, b, x0, y0, w, h);
            label.attr("bind"_k)("<ButtonPress-1>", self.attr(key(b.handler)));
        } else {
            placeButton(self.attr(key(b.attr)), b, x0, y0, w, h);
        }
    };
    for (const auto& b : kColumn) one(b);
    if (create) {
        py::object blank =
            G("tk"_k).attr("Label"_k)(win, "bg"_a = self.attr("cb1"_k), "fg"_a = self.attr("cf1"_k), "text"_a = "");
        self.attr("ax0"_k) = blank;
    }
    placeBlank(self.attr("ax0"_k), x0, y0, w, h);
    for (const auto& b : kRow) one(b);
}

void placeCanvas(const py::object& self, const Geometry& g) {
    self.attr("chart"_k).attr("get_tk_widget"_k)().attr("place"_k)("x"_a = g.x0, "y"_a = g.y0, "width"_a = g.w,
                                                                   "height"_a = g.h);
}

// A logarithmic axis shows no pair with a limit at 0 or below: one given
// to the constructor as a fixed pair (two different limits), as its limit
// setter would store it, is refused before anything is made, since the
// first drawing of an empty log-log frame would fail on it.
void checkLogLimits(const Traits& t, const Axis& axis, const py::object& lo, const py::object& hi, const char* loName,
                    const char* hiName, const Geometry& g) {
    if (ruleOf(t, axis).scale != Scale::Log || !differ(lo, hi)) return;
    const Limits kept = settable(t, axis, lo, hi);
    const std::string names = std::string(loName) + " and " + hiName;
    if (!(number(kept.lo, loName) > 0 && number(kept.hi, hiName) > 0))
        refuse(PyExc_ValueError, names +
                                     " must both be above 0 on the logarithmic axis, or equal for an automatic range, "
                                     "got " +
                                     shortRepr(lo) + " and " + shortRepr(hi));
    // Tried on a figure of the plot's size and margins, which no window
    // shows.
    const kernels::Margins m = kernels::margins(toFloat(g.w), toFloat(g.h));
    if (!charts::labelsAxis(charts::pixelFigsize(g), py::none(),
                            py::make_tuple(m.left, m.bottom, m.right - m.left, m.top - m.bottom), py::str("log"),
                            axis.name, kept.lo, kept.hi))
        refuse(PyExc_ValueError, names + " must be a range the logarithmic axis can label, got " + shortRepr(lo) +
                                     " and " + shortRepr(hi));
}

// Colours are checked before anything is made, so a typo is reported under
// its parameter's name instead of half-way through building the window.
void checkColours(const py::object& win, const Options& o) {
    requireColour(o.cb1, "cb1");
    requireColour(o.cb2, "cb2");
    requireColour(o.cf1, "cf1");
    requireColour(o.cf2, "cf2");
    // The label buttons take cb1 and cf1 as Tk colours too.
    requireTkColours(win, {{o.cb1, "cb1"}, {o.cf1, "cf1"}});
}

void applyPair(const py::object& ax, const Axis& axis, const py::object& lo, const py::object& hi) {
    ax.attr(key(axis.setter))(py::make_tuple(lo, hi));
}

void applyFixed(const py::object& self, const Axis& axis) {
    applyPair(self.attr("ax"_k), axis, self.attr(key(axis.lo)), self.attr(key(axis.hi)));
}

// The pair is shown and drawn before it is stored, since every later
// replace, button and crosshair works from it: a pair the axes refuse (NaN,
// infinity) or cannot draw (a logarithmic range too wide for its ticks)
// leaves the stored pair and the view as they were.
void showLimits(const py::object& self, const Traits& t, const Axis& axis, const Limits& pair, bool direct) {
    py::object ax = self.attr("ax"_k);
    const bool x = axis.name == 'x';
    py::tuple view = ax.attr(x ? "get_xlim"_k : "get_ylim"_k)();
    const bool automatic = ax.attr(x ? "get_autoscalex_on"_k : "get_autoscaley_on"_k)().cast<bool>();
    try {
        if (direct)
            applyPair(ax, axis, pair.lo, pair.hi);
        else
            showPair(self, t, axis, pair.lo, pair.hi);
        self.attr("chart"_k).attr("draw"_k)();
    } catch (py::error_already_set&) {
        applyPair(ax, axis, view[0], view[1]);
        ax.attr(x ? "set_autoscalex_on"_k : "set_autoscaley_on"_k)(automatic);
        throw;
    }
    self.attr(key(axis.lo)) = pair.lo;
    self.attr(key(axis.hi)) = pair.hi;
}

template <Name Lo, Name Hi>
void addLimitSetter(Class& c, const char* method, const Axis& axis, const Traits& t) {
    c.def(method, {"self", Lo.text, Hi.text}, [&axis, &t](Self self, Arg<Lo> lo, Arg<Hi> hi) {
        checkLimits(self, t, axis, lo, hi, Lo.text, Hi.text);
        if (!t.equalLimitsIgnored) {
            showLimits(self, t, axis, {lo, hi}, true);
            return;
        }
        if (!differ(lo, hi)) return;
        showLimits(self, t, axis, settable(t, axis, lo, hi), false);
    });
}

void addFrameMethods(Class& c, const Traits& t) {
    c.def("setBorder", {"self", "w", "h"}, [&t](Self self, Arg<"w"> w, Arg<"h"> h) {
        kernels::Margins m;
        if (t.marginsAtAnySize) {
            m = kernels::margins(number(w, "w"), number(h, "h"));
        } else {
            const double wd = asFloat(w, "w"), hd = asFloat(h, "h");
            if (!(wd > kLeft + kRight)) refuseValue("w", "must exceed 85 pixels", w);
            if (!(hd > kTop + kBottom)) refuseValue("h", "must exceed 38 pixels", h);
            m = kernels::margins(wd, hd);
        }
        self.attr("fig"_k).attr("subplots_adjust"_k)("left"_a = m.left, "right"_a = m.right, "top"_a = m.top,
                                                     "bottom"_a = m.bottom);
    });

    c.def("delCursor", {"self"}, [](Self self) {
        py::object line2 = self.attr("line2"_k);
        if (!isInt(line2)) {
            // A replace clears the axes, which takes the crosshair with it;
            // such a line has no axes left to be removed from.
            for (py::object lines : {line2, py::object(self.attr("line3"_k))}) {
                py::object artist = lines[py::int_(0)];
                if (!artist.attr("axes"_k).is_none()) artist.attr("remove"_k)();
            }
        }
        self.attr("line2"_k) = 0;
        self.attr("line3"_k) = 0;
        self.attr("txt0"_k).attr("place"_k)("x"_a = 1, "y"_a = 1, "width"_a = 1, "height"_a = 1);
    });

    c.def("resize", {"self", "rx", "ry"}, [&t](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        Geometry g = scaledFromStored(self, rx, ry);
        checkButtonLayout(g);
        layoutButtons(self, g, py::none());
        placeCanvas(self, g);
        self.attr("delCursor"_k)();
        // A window shrunk below the margins must not fail half-way through
        // the window rescaler's list of controls: either the margins hold at
        // any size, or the last margins are kept.
        if (t.marginsAtAnySize || leavesArea(g.w.cast<long long>(), g.h.cast<long long>()))
            self.attr("setBorder"_k)(g.w, g.h);
    });

    addLimitSetter<"tt1", "tt2">(c, "setXlim", kHorizontal, t);
    addLimitSetter<"xx1", "xx2">(c, "setYlim", kVertical, t);
}

}  // namespace

bool isFixed(const py::object& self, const Axis& axis) {
    return differ(self.attr(key(axis.lo)), self.attr(key(axis.hi)));
}

const AxisRule& ruleOf(const Traits& t, const Axis& axis) { return axis.name == 'x' ? t.horizontal : t.vertical; }

void showPair(const py::object& self, const Traits& t, const Axis& axis, const py::object& lo, const py::object& hi) {
    const Scale scale = ruleOf(t, axis).scale;
    // A linear axis shows any pair that differs, as matplotlib judges it; a
    // logarithmic one is never handed a limit of 0 or below, which
    // matplotlib would ignore for one end while keeping the other.
    const bool shows =
        scale == Scale::Linear ? differ(lo, hi) : kernels::showable(scale, {number(lo, axis.lo), number(hi, axis.hi)});
    if (shows)
        applyPair(self.attr("ax"_k), axis, lo, hi);
    else
        t.automatic(self, axis);
}

Limits settable(const Traits& t, const Axis& axis, const py::object& lo, const py::object& hi) {
    if (!ruleOf(t, axis).nonPositiveReplaced) return {lo, hi};
    return {number(lo, axis.lo) > 0 ? lo : py::float_(kernels::kFirstPositive),
            number(hi, axis.hi) > 0 ? hi : py::float_(kernels::kSecondPositive)};
}

void showScales(const py::object& self, const Traits& t) {
    py::object ax = self.attr("ax"_k);
    const py::str log("log");
    if (t.horizontal.scale == Scale::Log && !log.equal(ax.attr("get_xscale"_k)())) ax.attr("set_xscale"_k)(log);
    if (t.vertical.scale == Scale::Log && !log.equal(ax.attr("get_yscale"_k)())) ax.attr("set_yscale"_k)(log);
}

const char* curveCall(const Traits& t) {
    const bool x = t.horizontal.scale == Scale::Log, y = t.vertical.scale == Scale::Log;
    return x && y ? "loglog" : x ? "semilogx" : y ? "semilogy" : "plot";
}

std::optional<Limits> autoRange(const py::object& data, bool values, const char* what, bool finiteOnly) {
    Doubles arr = Doubles::ensure(data);
    if (!arr) {
        // Not convertible to floats (dates, for example): numpy's own range.
        PyErr_Clear();
        if (py::len(data) == 0) refuseValue(what, "must hold at least one sample", data);
        return Limits{G("np"_k).attr("min"_k)(data), G("np"_k).attr("max"_k)(data)};
    }
    const auto n = static_cast<std::size_t>(arr.size());
    if (n == 0) refuseValue(what, "must hold at least one sample", data);
    const double* p = arr.data();
    kernels::FiniteRange r;
    {
        Unlocked release;
        r = values ? kernels::valueRange(p, n) : kernels::finiteRange(p, n);
    }
    if (finiteOnly && r.finite != n) refuseValue(what, "must hold only finite samples on an automatic axis", data);
    if (r.finite == 0) return std::nullopt;
    return Limits{py::float_(r.lo), py::float_(r.hi)};
}

Limits shownLimits(const py::object& self, const Traits& t, const Axis& axis) {
    py::object a = self.attr(key(axis.lo)), b = self.attr(key(axis.hi));
    const Scale scale = ruleOf(t, axis).scale;
    if (scale == Scale::Linear ? differ(a, b) : kernels::showable(scale, {number(a, axis.lo), number(b, axis.hi)}))
        return {a, b};
    py::tuple view = self.attr("ax"_k).attr(axis.name == 'x' ? "get_xlim"_k : "get_ylim"_k)();
    return {view[0], view[1]};
}

void fitToData(const py::object& self, const Axis& axis) {
    if (isInt(self.attr("x"_k))) return;  // nothing drawn yet
    try {
        auto r = autoRange(self.attr(key(axis.data)), axis.name == 'y', axis.data);
        if (r) applyPair(self.attr("ax"_k), axis, r->lo, r->hi);
    } catch (ArgumentError&) {
        // Stored data that cannot be ranged leave the view as it is.
    }
}

void fitByLibrary(const py::object& self, const Axis& axis) {
    py::object ax = self.attr("ax"_k);
    ax.attr("relim"_k)();
    ax.attr("autoscale"_k)("enable"_a = true, "axis"_a = std::string(1, axis.name));
}

void refitAutomatic(const py::object& self, const py::object& ax) {
    for (const Axis* axis : {&kHorizontal, &kVertical})
        if (!isFixed(self, *axis)) charts::fitUpright(ax, axis->name);
}

void grid(const py::object& self) {
    self.attr("ax"_k).attr("grid"_k)("color"_a = self.attr("cf2"_k), "linestyle"_a = "-.", "linewidth"_a = 0.5);
}

void setLogScales(const py::object& self) {
    py::object ax = self.attr("ax"_k);
    if (pyEquals(self.attr("xscale"_k), 1)) ax.attr("set_xscale"_k)("log");
    if (pyEquals(self.attr("yscale"_k), 1)) ax.attr("set_yscale"_k)("log");
}

void storeScales(const py::object& self, const py::object& xscale, const py::object& yscale) {
    self.attr("xscale"_k) = xscale;
    self.attr("yscale"_k) = yscale;
}

void requireTable(const py::object& t, const py::object& x) {
    for (auto [v, name] : {std::pair{&t, "t"}, std::pair{&x, "x"}}) {
        py::object a = asArray(*v);
        if (a.is_none()) continue;
        const long ndim = py::object(a.attr("ndim"_k)).cast<long>();
        if (ndim == 0) refuseType(name, "must be an array of values", *v);
        if (ndim > 2) refuseValue(name, "must have one or two dimensions", *v);
    }
}

bool storedOnly(const py::object& self, const py::object& t, const py::object& x) {
    if (!isInt(x)) return false;
    self.attr("t"_k) = t;
    self.attr("x"_k) = x;
    return true;
}

NewData::NewData(const py::object& self, const py::object& t, const py::object& x)
    : self_(self), t_(self.attr("t"_k)), x_(self.attr("x"_k)) {
    self.attr("t"_k) = t;
    self.attr("x"_k) = x;
}

NewData::~NewData() {
    if (drawn_) return;
    // Runs while the drawing's error travels (held by pybind11, not pending
    // in the interpreter), which it must not replace.
    try {
        self_.attr("t"_k) = t_;
        self_.attr("x"_k) = x_;
    } catch (py::error_already_set&) {
    }
}

void replaced(const py::object& self) {
    self.attr("chart"_k).attr("draw"_k)();
    self.attr("tt"_k) = py::list();
    self.attr("xx"_k) = py::list();
}

void overlaid(const py::object& self, const py::object& t, const py::object& x) {
    self.attr("chart"_k).attr("draw"_k)();
    self.attr("tt"_k).attr("append"_k)(t);
    self.attr("xx"_k).attr("append"_k)(x);
}

void replaceFitted(const py::object& self, const py::object& t, const py::object& x, Draw draw, bool logScales) {
    NewData data(self, t, x);
    self.attr("ax"_k).attr("clear"_k)();
    if (isFixed(self, kHorizontal)) applyFixed(self, kHorizontal);
    if (isFixed(self, kVertical)) applyFixed(self, kVertical);
    draw(self, t, x);
    grid(self);
    if (logScales) setLogScales(self);
    replaced(self);
    data.drawn();
}

std::vector<Param> constructorParams(const char* xscale, const char* yscale) {
    std::vector<Param> params = charts::plotParams();
    // Before the trailing rx and ry.
    if (xscale) params.insert(params.end() - 2, {Param(xscale, 0), Param(yscale, 0)});
    return params;
}

void construct(const Traits& t, const Frame& f, const Options& o, const py::object& xscale, const py::object& yscale) {
    py::object self = f.self;
    G("mplstyle"_k).attr("use"_k)("fast");
    // Refused before anything is stored or made; stored below, in its place
    // among the attributes.
    const Geometry checked = f.scaled();
    const long long w = checked.w.cast<long long>(), h = checked.h.cast<long long>();
    if (!leavesArea(w, h))
        refuse(PyExc_ValueError, "w and h must leave more than 85 x 38 pixels for the margins, got w=" +
                                     std::to_string(w) + ", h=" + std::to_string(h));
    checkButtonLayout(checked);
    checkColours(f.win, o);
    requireLimit(o.xlow, "xlow");
    requireLimit(o.xhigh, "xhigh");
    requireLimit(o.ylow, "ylow");
    requireLimit(o.yhigh, "yhigh");
    checkLogLimits(t, kHorizontal, o.xlow, o.xhigh, "xlow", "xhigh", checked);
    checkLogLimits(t, kVertical, o.ylow, o.yhigh, "ylow", "yhigh", checked);

    self.attr("t10"_k) = o.xlow;
    self.attr("t20"_k) = o.xhigh;
    self.attr("x10"_k) = o.ylow;
    self.attr("x20"_k) = o.yhigh;
    self.attr("t1"_k) = o.xlow;
    self.attr("t2"_k) = o.xhigh;
    self.attr("x1"_k) = o.ylow;
    self.attr("x2"_k) = o.yhigh;
    const Geometry& g = f.store(checked);
    if (t.ownState && t.ownStateFirst) t.ownState(self, xscale, yscale);
    self.attr("curve"_k) = 0;
    self.attr("t"_k) = o.xarray;
    self.attr("x"_k) = o.yarray;
    self.attr("tt"_k) = py::list();
    self.attr("xx"_k) = py::list();
    self.attr("cb1"_k) = o.cb1;
    self.attr("cb2"_k) = o.cb2;
    self.attr("cf1"_k) = o.cf1;
    self.attr("cf2"_k) = o.cf2;
    self.attr("cf3"_k) = o.cf3;
    self.attr("line2"_k) = 0;
    self.attr("line3"_k) = 0;
    self.attr("text2"_k) = 0;
    self.attr("text3"_k) = 0;
    if (t.ownState && !t.ownStateFirst) t.ownState(self, xscale, yscale);
    // The first drawing's data, refused as its replace refuses them, but
    // before the figure, its canvas and the buttons are made.
    if (t.replaceCheck && !isInt(o.yarray)) t.replaceCheck(self, o.xarray, o.yarray);

    py::object plt = G("plt"_k);
    const double px = 1.0 / toFloat(plt.attr("rcParams"_k)["figure.dpi"]);
    py::object fig =
        plt.attr("Figure"_k)("figsize"_a = py::make_tuple(static_cast<double>(w) * px, static_cast<double>(h) * px));
    self.attr("fig"_k) = fig;
    fig.attr("patch"_k).attr("set_facecolor"_k)(o.cb1);
    self.attr("chart"_k) = G("FigureCanvasTkAgg"_k)(fig, f.win);
    // An explicit size keeps the canvas at w x h pixels also where Tk's
    // scaling makes matplotlib enlarge it, so the buttons stay in the margins.
    placeCanvas(self, g);
    py::object ax = fig.attr("add_subplot"_k)(111, "facecolor"_a = o.cb2);
    self.attr("ax"_k) = ax;
    ax.attr("tick_params"_k)("labelcolor"_a = o.cf1);
    grid(self);
    fig.attr("canvas"_k).attr("mpl_connect"_k)("button_press_event", self.attr("setInner"_k));
    fig.attr("canvas"_k).attr("mpl_connect"_k)("motion_notify_event", self.attr("setInner1"_k));
    self.attr("plt"_k) = plt;
    fig.attr("tight_layout"_k)();
    self.attr("ccc"_k) = py::none();

    self.attr("setValue2D"_k)(o.xarray, o.yarray);

    py::object txt0 = G("tk"_k).attr("Label"_k)(f.win, "text"_a = "");
    self.attr("txt0"_k) = txt0;
    txt0.attr("place"_k)("x"_a = 1, "y"_a = 1, "width"_a = 1, "height"_a = 1);
    layoutButtons(self, g, f.win);

    for (const Axis* axis : {&kVertical, &kHorizontal})
        if (isFixed(self, *axis)) showPair(self, t, *axis, self.attr(key(axis->lo)), self.attr(key(axis->hi)));
    self.attr("setBorder"_k)(g.w, g.h);
}

void plainConstructor(Class& c, const Traits& t) {
    c.def("__init__", constructorParams(nullptr, nullptr),
          [&t](Frame f, Arg<"title">, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"cf3"> cf3,
               Arg<"xlow"> xlow, Arg<"xhigh"> xhigh, Arg<"ylow"> ylow, Arg<"yhigh"> yhigh, Arg<"xarray"> xarray,
               Arg<"yarray"> yarray) {
              construct(t, f, {cb1, cb2, cf1, cf2, cf3, xlow, xhigh, ylow, yhigh, xarray, yarray}, py::none(),
                        py::none());
          });
}

void checkLimits(const py::object& self, const Traits& t, const Axis& axis, const py::object& lo, const py::object& hi,
                 const char* loName, const char* hiName) {
    requireLimit(lo, loName);
    requireLimit(hi, hiName);
    Limits shown{lo, hi};
    if (t.equalLimitsIgnored) {
        if (!differ(lo, hi)) return;
        shown = settable(t, axis, lo, hi);
        // A pair a logarithmic axis cannot show leaves it to the automatic rule.
        if (ruleOf(t, axis).scale == Scale::Log &&
            !kernels::showable(Scale::Log, {number(shown.lo, loName), number(shown.hi, hiName)}))
            return;
    }
    // Judged on the scale the class gives the axis: a semilog plot's axes
    // are linear until its first curve, and a pair taken then would fail
    // that curve. A positive pair (all a logarithmic axis shows meanwhile)
    // that a linear axis cannot label is one a logarithmic one cannot either.
    const char* scale = ruleOf(t, axis).scale == Scale::Log ? "log" : "linear";
    if (!charts::labelableOn(self, "ax"_k, scale, axis.name, shown.lo, shown.hi))
        charts::refuseCannotLabel(loName, hiName, lo, hi);
}

py::object define(const Traits& t, PortCheck xlim, PortCheck ylim) {
    Class c(t.name);
    t.constructor(c, t);
    addFrameMethods(c, t);
    t.ports(c, t);
    addAxisButtons(c, t);
    addCrosshair(c, t);
    addPopOut(c, t);
    py::object cls = c.finish();
    const PortChecks& k = t.checks;
    inputPorts(cls, {{"setValue2D", Pending::Newest, k.replace},
                     {"setValue2DX", Pending::Newest, k.replaceSampled},
                     {"setValue2DFast", Pending::Newest, k.replace},
                     {"setValue2DXFast", Pending::Newest, k.replaceSampled},
                     {"addValue2D", Pending::Adds, k.overlay},
                     {"addValue2DX", Pending::Adds, k.overlaySampled},
                     {"setXlim", Pending::Newest, xlim},
                     {"setYlim", Pending::Newest, ylim}});
    return cls;
}

py::object sampled(DataCheck check, const py::object& dx, const py::object& x, const py::object& c,
                   const py::object& lw) {
    py::object t = abscissa(dx, x);
    check(t, x, c, lw);
    return t;
}

py::object sampledFor(CurveCheck check, const py::object& self, const py::object& dx, const py::object& x) {
    py::object t = abscissa(dx, x);
    check(self, t, x);
    return t;
}

void addFastPorts(Class& c, CurveCheck check) {
    c.def("setValue2DFast", {"self", "t", "x"}, [check](Self self, Arg<"t"> t, Arg<"x"> x) {
        if (!isInt(x)) check(self, t, x);
        self.attr("setValue2D"_k)(t, x);
    });
    c.def("setValue2DXFast", {"self", "dx", "x"}, [check](Self self, Arg<"dx"> dx, Arg<"x"> x) {
        self.attr("setValue2D"_k)(sampledFor(check, self, dx, x), x);
    });
}

// --- ZuPlot ----------------------------------------------------------------

namespace {

// The data and the style given with them (c, lw), refused before anything
// is stored or drawn.
void checkPlotData(const py::object& t, const py::object& x, const py::object& c, const py::object& lw) {
    requireCurve(t, x);
    requireTable(t, x);
    if (!c.is_none()) requireFormat(c, "c");
    // Agg cannot draw a line of any width (1e308 runs it out of memory);
    // no screen shows one wider than its 16-bit range.
    if (!lw.is_none() && !(std::fabs(number(lw, "lw")) <= 32767.0))
        refuseValue("lw", "must be a line width of at most 32767 points", lw);
    checkSameLength(t, x);
}

// The overlays of addValue2D1 and addValue2DX1 name their colour.
void checkColouredData(const py::object& t, const py::object& x, const py::object& c, const py::object&) {
    requireCurve(t, x);
    requireFormat(c, "c");
    checkSameLength(t, x);
}

// setValue2D_old draws in cf3 and takes no style.
void checkPlainData(const py::object& t, const py::object& x, const py::object&, const py::object&) {
    requireCurve(t, x);
    requireTable(t, x);
    checkSameLength(t, x);
}

// The style a curve is drawn in without c: cf3, a plot attribute.
void checkDefaultStyle(const py::object& self, const py::object& c) {
    if (c.is_none()) requireFormat(self.attr("cf3"_k), "cf3");
}

// plot(t, x, c or cf3[, linewidth=lw]) of checked data: returns the list of lines.
py::object drawCurve(const py::object& self, const py::object& t, const py::object& x, const py::object& c,
                     const py::object& lw) {
    py::object fmt = c.is_none() ? py::object(self.attr("cf3"_k)) : c;
    py::object plotFn = self.attr("ax"_k).attr("plot"_k);
    if (lw.is_none()) return plotFn(t, x, fmt);
    return plotFn(t, x, fmt, "linewidth"_a = lw);
}

void drawPlain(const py::object& self, const py::object& t, const py::object& x) {
    drawCurve(self, t, x, py::none(), py::none());
}

// Everything that can refuse a replace's data, and the ranges of its
// automatic axes.
struct Ranged {
    bool autoT, autoX;
    std::optional<Limits> tRange, xRange;
};

// The range an automatic axis is given for huge data (charts::holdsHuge),
// which the axis may not label: refused before the picture is touched. The
// scale is read for such a range alone; a logarithmic axis takes its scale
// after the range, and is left to the drawing, as are the constructor's
// data, checked again by the replace that draws them on the new axes.
bool hugeRange(const Limits& range) { return charts::holdsHuge(py::make_tuple(range.lo, range.hi)); }

void requireLabelledRange(const py::object& self, const Axis& axis, const Limits& range, const py::object& data) {
    if (!hugeRange(range) || !py::hasattr(self, "ax"_k)) return;
    if (pyEquals(self.attr(axis.name == 'x' ? "xscale"_k : "yscale"_k), 1)) return;
    if (!charts::labelableOn(self, "ax"_k, "linear", axis.name, range.lo, range.hi))
        charts::refuseUnlabelled(axis.data, axis.name == 'x' ? "x" : "y", data);
}

Ranged checkReplace(const py::object& self, const py::object& t, const py::object& x, const py::object& c,
                    const py::object& lw) {
    checkPlotData(t, x, c, lw);
    checkDefaultStyle(self, c);
    Ranged r{!isFixed(self, kHorizontal), !isFixed(self, kVertical), std::nullopt, std::nullopt};
    if (r.autoT) r.tRange = autoRange(t, false, "t", true);
    if (r.autoX) r.xRange = autoRange(x, true, "x", true);
    if (r.tRange) requireLabelledRange(self, kHorizontal, *r.tRange, t);
    if (r.xRange) requireLabelledRange(self, kVertical, *r.xRange, x);
    return r;
}

// Huge data drawn over what the axes hold: those the axes fit now (before a
// first replace) may be fitted to a range they cannot label.
void requireLabelledOverlay(const py::object& self, const py::object& t, const py::object& x) {
    if (!charts::holdsHuge(t) && !charts::holdsHuge(x)) return;
    py::object ax = self.attr("ax"_k);
    charts::requireLabelledCurve(ax, "plot", t, x, charts::overlayFit(ax));
}

// An overlay's check in a worker: (self, t or dx, x[, c, lw]).
template <DataCheck check, bool sampledT>
void checkOverlayPort(const Args& b) {
    const py::object c = detail::optionalArg(b, 3), lw = detail::optionalArg(b, 4);
    const py::object t = sampledT ? sampled(check, b[1], b[2], c, lw) : py::object(b[1]);
    if (!sampledT) check(t, b[2], c, lw);
    requireLabelledOverlay(b[0], t, b[2]);
}

// setValue2D_old leaves the axes without a fixed pair to matplotlib's fit.
void requireLabelledFitted(const py::object& self, const py::object& t, const py::object& x) {
    if (!charts::holdsHuge(t) && !charts::holdsHuge(x)) return;
    charts::Fit fit;
    fit.x = !isFixed(self, kHorizontal);
    fit.y = !isFixed(self, kVertical);
    charts::requireLabelledCurve(self.attr("ax"_k), "plot", t, x, fit);
}

void checkFittedPort(const Args& b) {
    if (isInt(b[2])) return;
    checkPlainData(b[1], b[2], py::none(), py::none());
    requireLabelledFitted(b[0], b[1], b[2]);
}

// The automatic axes' rule (autoRange) in a worker: data are judged by it
// first, and an axis's stored pair is read only for data it refuses (none,
// or a sample that is not finite), so that plain data leave the plot's
// attributes alone.
void checkAutomaticAxes(const py::object& self, const py::object& t, const py::object& x) {
    const std::pair<const Axis*, const py::object*> axes[] = {{&kHorizontal, &t}, {&kVertical, &x}};
    for (auto [axis, data] : axes) {
        std::optional<Limits> range;
        try {
            range = autoRange(*data, axis->name == 'y', axis->data, true);
        } catch (ArgumentError&) {
            if (!isFixed(self, *axis)) throw;
        } catch (py::error_already_set& e) {
            // numpy's range of values it takes no floats of (dates).
            if ((!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) || !isFixed(self, *axis)) throw;
        }
        if (range && hugeRange(*range) && !isFixed(self, *axis)) requireLabelledRange(self, *axis, *range, *data);
    }
}

// A replace's check in a worker: (self, t or dx, x[, c, lw]).
template <bool sampledT>
void checkReplacePort(const Args& b) {
    const py::object c = detail::optionalArg(b, 3), lw = detail::optionalArg(b, 4);
    if (!sampledT && isInt(b[2])) return;
    const py::object t = sampledT ? sampled(checkPlotData, b[1], b[2], c, lw) : py::object(b[1]);
    if (!sampledT) checkPlotData(t, b[2], c, lw);
    checkAutomaticAxes(b[0], t, b[2]);
}

const auto replace = [](Self self, Arg<"t"> t, Arg<"x"> x, Arg<"c"> c, Arg<"lw"> lw) {
    if (storedOnly(self, t, x)) return;
    // Everything that can refuse the data runs before the picture is touched.
    const Ranged checked = checkReplace(self, t, x, c, lw);
    const bool autoT = checked.autoT, autoX = checked.autoX;
    const std::optional<Limits>& tRange = checked.tRange;
    const std::optional<Limits>& xRange = checked.xRange;

    py::object ax = self.attr("ax"_k);
    auto showLimits = [&] {
        if (!autoX) applyFixed(self, kVertical);
        if (!autoT)
            applyFixed(self, kHorizontal);
        else if (tRange)
            applyPair(ax, kHorizontal, tRange->lo, tRange->hi);
        if (autoX && xRange) ax.attr("set_ylim"_k)(xRange->lo, xRange->hi);
    };
    // The style the curve is drawn in; an axis made logarithmic after the
    // curve, or one left to matplotlib's fit, is drawn anew every time.
    const py::object mark = py::make_tuple(c.is_none() ? py::object(self.attr("cf3"_k)) : c, lw, self.attr("cf2"_k));
    const bool linear = !pyEquals(self.attr("xscale"_k), 1) && !pyEquals(self.attr("yscale"_k), 1);
    const bool ranged = (!autoT || tRange) && (!autoX || xRange);
    py::object line = self.attr("ccc"_k);
    const bool inPlace =
        linear && ranged && charts::plainSeries(t) && charts::plainSeries(x) && charts::reusable(ax, line, mark);

    NewData data(self, t, x);
    self.attr("add"_k) = 0;
    if (inPlace) {
        showLimits();
        charts::moveCurve(ax, line, t, x);
    } else {
        ax.attr("clear"_k)();
        grid(self);
        showLimits();
        self.attr("ccc"_k) = py::none();  // the old line went with the clear
        line = drawCurve(self, t, x, c, lw)[py::int_(0)];
        self.attr("ccc"_k) = line;
        setLogScales(self);
        if (linear && ranged) charts::markDrawn(line, mark);
    }
    replaced(self);
    data.drawn();
};

void addPorts(Class& c, const Traits&) {
    const py::object none = py::none();
    c.def("setValue2D", {"self", "t", "x", {"c", none}, {"lw", none}}, replace);
    c.def("setValue2DX", {"self", "dx", "x", {"c", none}, {"lw", none}},
          [](Self self, Arg<"dx"> dx, Arg<"x"> x, Arg<"c"> c, Arg<"lw"> lw) {
              py::object t = sampled(checkPlotData, dx, x, c, lw);
              // An automatic axis's refusal in this port's own name.
              checkReplace(self, t, x, c, lw);
              self.attr("setValue2D"_k)(t, x, c, lw);
          });
    c.def("setValue2DFast", {"self", "t", "x"}, [](Self self, Arg<"t"> t, Arg<"x"> x) {
        if (!isInt(x)) checkReplace(self, t, x, py::none(), py::none());
        self.attr("setValue2D"_k)(t, x);
    });
    c.def("setValue2DXFast", {"self", "dx", "x"}, [](Self self, Arg<"dx"> dx, Arg<"x"> x) {
        py::object t = sampled(checkPlotData, dx, x);
        checkReplace(self, t, x, py::none(), py::none());
        self.attr("setValue2D"_k)(t, x);
    });
    c.def("addValue2D", {"self", "t", "x", {"c", none}, {"lw", none}},
          [](Self self, Arg<"t"> t, Arg<"x"> x, Arg<"c"> c, Arg<"lw"> lw) {
              checkPlotData(t, x, c, lw);
              checkDefaultStyle(self, c);
              requireLabelledOverlay(self, t, x);
              drawCurve(self, t, x, c, lw);
              overlaid(self, t, x);
              self.attr("add"_k) = 1;
          });
    c.def("addValue2DX", {"self", "dx", "x", {"c", none}, {"lw", none}},
          [](Self self, Arg<"dx"> dx, Arg<"x"> x, Arg<"c"> c, Arg<"lw"> lw) {
              py::object t = sampled(checkPlotData, dx, x, c, lw);
              checkDefaultStyle(self, c);
              requireLabelledOverlay(self, t, x);
              self.attr("addValue2D"_k)(t, x, c, lw);
          });
    c.def("addValue2D1", {"self", "t", "x", "c"}, [](Self self, Arg<"t"> t, Arg<"x"> x, Arg<"c"> c) {
        checkColouredData(t, x, c, py::none());
        requireLabelledOverlay(self, t, x);
        self.attr("ax"_k).attr("plot"_k)(t, x, c);
        overlaid(self, t, x);
    });
    c.def("addValue2DX1", {"self", "dx", "x", "c"}, [](Self self, Arg<"dx"> dx, Arg<"x"> x, Arg<"c"> c) {
        py::object t = sampled(checkColouredData, dx, x, c);
        requireLabelledOverlay(self, t, x);
        self.attr("addValue2D1"_k)(t, x, c);
    });
    c.def("setValue2D_old", {"self", "t", "x"}, [](Self self, Arg<"t"> t, Arg<"x"> x) {
        if (storedOnly(self, t, x)) return;
        checkPlainData(t, x, py::none(), py::none());
        requireFormat(self.attr("cf3"_k), "cf3");
        requireLabelledFitted(self, t, x);
        replaceFitted(self, t, x, drawPlain, false);
    });
}

// The overlay flag `add` is ZuPlot's own: set by addValue2D, cleared by a replace.
const Traits kLinePlot{
    .name = "ZuPlot",
    .constructor = constructor<"xtype", "ytype">,
    .ownState =
        [](const py::object& self, const py::object& xscale, const py::object& yscale) {
            storeScales(self, xscale, yscale);
            self.attr("add"_k) = 0;
        },
    .ownStateFirst = false,
    .ports = addPorts,
    .automatic = fitToData,
    .popOutDraw = "plot",
    // A ZuPlot pop-out replaces every earlier one.
    .closesEarlierPopOuts = true,
    .checks = {&checkReplacePort<false>, &checkReplacePort<true>, &checkOverlayPort<checkPlotData, false>,
               &checkOverlayPort<checkPlotData, true>},
    .replaceCheck = [](const py::object& self, const py::object& t,
                       const py::object& x) { checkReplace(self, t, x, py::none(), py::none()); },
};

}  // namespace
}  // namespace zuvo::tk::plot

namespace zuvo::tk {

void defineZuPlot() {
    py::object cls = plot::define<plot::kLinePlot>();
    inputPorts(cls, {{"setValue2D_old", Pending::Newest, &plot::checkFittedPort},
                     {"addValue2D1", Pending::Adds, &plot::checkOverlayPort<plot::checkColouredData, false>},
                     {"addValue2DX1", Pending::Adds, &plot::checkOverlayPort<plot::checkColouredData, true>}});
    // A replace of data clears the curve and the overlays drawn before it.
    for (const char* port : {"setValue2D", "setValue2DX", "setValue2DFast", "setValue2DXFast"})
        replacesCalls(cls, port,
                      {"setValue2D", "setValue2DX", "setValue2DFast", "setValue2DXFast", "setValue2D_old", "addValue2D",
                       "addValue2DX", "addValue2D1", "addValue2DX1"},
                      &replacesWithData);
}

}  // namespace zuvo::tk
