// ZuPlot, ZuStem, ZuSemilogX, ZuSemilogY, ZuLoglog and ZuPlotBar.
//
// Every update checks its data and colours before the axes are cleared, so
// refused data leave the picture (and the stored data) as they were. The
// zoom buttons zoom from the range on screen, about zero, as the Tk line
// plots do: an axis in automatic range zooms too, and keeps that range
// through reSet until the next update fits it again.
#include "chart_displays.hpp"
#include "chart_steps.hpp"
#include "controls.hpp"
#include "figure_panel.hpp"
#include "plot_data.hpp"
#include "qt_arguments.hpp"
#include "qt_side.hpp"

#include <cmath>
#include <functional>
#include <string>

using namespace pybind11::literals;

namespace zuvo::qt {

namespace {

using charts::differ;
using charts::isInt;

enum class Curve { Line, Stem, Bar };

// What sets one plot class apart; the defaults are the log-axis plots'.
struct Kind {
    const char* name;  // the class name
    // The Axes (and pop-out) method that draws the data.
    const char* method;
    Curve curve = Curve::Line;
    // addValue2D and addValue2DX, kept in tt and xx for the pop-out.
    bool overlays = false;
    // An update shows a fixed pair times the zoom factor (else unscaled).
    bool zoomedUpdates = false;
    // fx and fy are made last, after the buttons (else before the limits).
    bool factorsLast = true;
    // setValue2DX and the Fast aliases.
    bool sampledPorts = true;
    // A NaN sample is drawn as matplotlib draws it (a gap in the curve);
    // else it is refused.
    bool nanDrawn = true;
};

constexpr Kind kPlot{.name = "ZuPlot", .method = "plot", .overlays = true, .zoomedUpdates = true, .factorsLast = false};
constexpr Kind kStem{.name = "ZuStem", .method = "stem", .curve = Curve::Stem};
constexpr Kind kSemilogX{.name = "ZuSemilogX", .method = "semilogx"};
constexpr Kind kSemilogY{.name = "ZuSemilogY", .method = "semilogy"};
constexpr Kind kLoglog{.name = "ZuLoglog", .method = "loglog"};
constexpr Kind kBar{
    .name = "ZuPlotBar", .method = "bar", .curve = Curve::Bar, .sampledPorts = false, .nanDrawn = false};

struct Axis {
    const char* lo;
    const char* hi;
    const char* factor;
    const char* setter;
    const char* getter;
    const char* name;
};
constexpr Axis kX{"t1", "t2", "fx", "set_xlim", "get_xlim", "x"};
constexpr Axis kY{"x1", "x2", "fy", "set_ylim", "get_ylim", "y"};

struct Button {
    const char* attr;
    const char* glyph;
    const char* handler;
    int offset;  // top edge from the vertical middle
};
const Button kButtons[] = {
    {"but1", "\u25B2", "upDown", -70},   {"but2", "\u25BC", "downDown", -50}, {"but3", "\u25C4", "leftDown", 10},
    {"but4", "\u25BA", "rightDown", 30}, {"but5", "\u21BA", "reSet", -20},
};

void placeButtons(const py::object& self, const Geometry& g) {
    const py::int_ left = g.x0 + g.w - py::int_(20);
    const double middle = g.y0.cast<double>() + g.h.cast<double>() / 2;
    for (const Button& b : kButtons)
        self.attr(key(b.attr))
            .attr("setGeometry"_k)(left, static_cast<long long>(std::trunc(middle + b.offset)), 20, 20);
}

// cf3 is a line format for the curves and a colour for the bars.
void requireDataColour(const Kind& k, const py::object& cf3) {
    if (k.curve == Curve::Bar)
        charts::requirePlotColour(cf3, "cf3");
    else
        charts::requireFormat(cf3, "cf3");
}

// Qt takes cf1 into the buttons' style text as well.
void requireTextColour(const py::object& v, const char* name) {
    if (!PyUnicode_Check(v.ptr())) refuseType(name, "must be a colour text like '#ffffff'", v);
    charts::requirePlotColour(v, name);
}

// numpy makes an array of no dimension of what has a length but is no
// sequence (a dict, a set): matplotlib would fail on it only after the
// data were stored.
void requireSequence(const py::object& v, const char* name) {
    py::object a = charts::asArray(v);
    if (!a.is_none() && py::object(a.attr("ndim"_k)).cast<long>() == 0)
        refuseType(name, "must be an array of values", v);
}

// What the data of an update must be, judged without the axes.
template <long Dims, bool NanRefused>
void checkData(const py::object& t, const py::object& x) {
    charts::requireCurve(t, x);
    requireSequence(t, "t");
    requireSequence(x, "x");
    charts::checkSameLength(t, x);
    charts::requireSamples(t, "t", Dims, NanRefused);
    charts::requireSamples(x, "x", Dims, NanRefused);
}

void checkData(const Kind& k, const py::object& t, const py::object& x) {
    if (k.curve == Curve::Line)
        checkData<2, false>(t, x);
    else if (k.nanDrawn)
        checkData<1, false>(t, x);
    else
        checkData<1, true>(t, x);
    // Bars of complex heights would show their real part alone.
    if (&k == &kBar)
        for (auto [v, name] : {std::pair{&t, "t"}, std::pair{&x, "x"}}) {
            py::object a = charts::asArray(*v);
            if (!a.is_none()) charts::refuseComplex(a, *v, name);
        }
}

// Everything an update of t and x needs, before anything is touched: the
// colours are read anew from the attributes, which scripts may change.
void checkUpdate(const py::object& self, const Kind& k, const py::object& t, const py::object& x) {
    checkData(k, t, x);
    charts::requirePlotColour(self.attr("cf1"_k), "cf1");
    charts::requirePlotColour(self.attr("cf2"_k), "cf2");
    requireDataColour(k, self.attr("cf3"_k));
}

void grid(const py::object& self) {
    self.attr("ax"_k).attr("grid"_k)("color"_a = self.attr("cf2"_k), "linestyle"_a = "-.", "linewidth"_a = 0.5);
}

void drawData(const py::object& self, const Kind& k, const py::object& t, const py::object& x) {
    py::object ax = self.attr("ax"_k);
    py::object cf3 = self.attr("cf3"_k);
    switch (k.curve) {
        case Curve::Line:
            ax.attr(key(k.method))(t, x, cf3);
            break;
        case Curve::Stem:
            ax.attr("stem"_k)(t, x, "linefmt"_a = cf3, "markerfmt"_a = " ", "basefmt"_a = py::none());
            break;
        case Curve::Bar:
            ax.attr("bar"_k)(t, x, "color"_a = cf3);
            break;
    }
}

// Data near the largest float that matplotlib draws on an automatic axis
// it then cannot label, refused before anything is touched, on either
// thread (charts::requireLabelledFit). The axes are read for huge data
// alone: an update fits the axes without a stored pair, an overlay those
// the axes fit now, over what they hold.
void requireLabelled(const py::object& self, const Kind& k, const py::object& t, const py::object& x, bool overlay) {
    if (k.curve == Curve::Bar) return charts::requireLabelledBars(self, t, x);
    if (!charts::holdsHuge(t) && !charts::holdsHuge(x)) return;
    py::object ax = self.attr("ax"_k);
    charts::Fit fit;
    if (overlay) {
        fit = charts::overlayFit(ax);
    } else {
        fit.x = !differ(self.attr("t1"_k), self.attr("t2"_k));
        fit.y = !differ(self.attr("x1"_k), self.attr("x2"_k));
    }
    charts::requireLabelledCurve(ax, k.curve == Curve::Stem ? "stem" : k.method, t, x, fit);
}

// checkUpdate, and then the ranges the data give the axes.
void checkShown(const py::object& self, const Kind& k, const py::object& t, const py::object& x, bool overlay) {
    checkUpdate(self, k, t, x);
    requireLabelled(self, k, t, x, overlay);
}

// The abscissa of a 2DX payload, with the update (or overlay) it makes
// checked.
py::object checkedAbscissa(const py::object& self, const Kind& k, const py::object& dx, const py::object& x,
                           bool overlay = false) {
    py::object t = charts::abscissa(dx, x);
    checkShown(self, k, t, x, overlay);
    return t;
}

// The stored pair of an axis on the axes `ax`, times its factor where asked;
// an equal pair leaves the axis to matplotlib's automatic range.
void showStored(const py::object& self, const py::object& ax, const Axis& a, bool zoomed) {
    py::object lo = self.attr(key(a.lo)), hi = self.attr(key(a.hi));
    if (!differ(lo, hi)) return;
    if (zoomed) {
        py::object f = self.attr(key(a.factor));
        lo = f * lo;
        hi = f * hi;
    }
    ax.attr(key(a.setter))(py::make_tuple(lo, hi));
}

bool logarithmic(const Kind& k, const Axis& a) {
    const std::string method = k.method;
    return method == "loglog" || method == std::string("semilog") + a.name;
}

// A logarithmic axis shows a stored pair the same way whatever its scale
// was when the pair was applied only while both limits are positive.
bool positivePair(const py::object& self, const Axis& a) {
    for (const char* name : {a.lo, a.hi}) {
        const double v = PyFloat_AsDouble(py::object(self.attr(key(name))).ptr());
        if (PyErr_Occurred()) {
            PyErr_Clear();
            return false;
        }
        if (!(v > 0)) return false;
    }
    return true;
}

// The curve of the last full update, where new data may move it in place
// (charts::reusable); else None.
py::object movableCurve(const py::object& self, const Kind& k, const py::object& ax, const py::object& t,
                        const py::object& x, const py::object& mark) {
    if (k.curve != Curve::Line || !charts::plainSeries(t) || !charts::plainSeries(x) || !charts::someFinitePoint(t, x))
        return py::none();
    py::object lines = ax.attr("lines"_k);
    if (py::len(lines) != 1) return py::none();
    py::object line = lines[py::int_(0)];
    if (!charts::reusable(ax, line, mark)) return py::none();
    for (const Axis* a : {&kX, &kY})
        if (logarithmic(k, *a) && differ(self.attr(key(a->lo)), self.attr(key(a->hi))) && !positivePair(self, *a))
            return py::none();
    return line;
}

// What both updates do first: a payload of no data (an int) is only
// stored; anything else is checked, before anything is touched, and the
// style it is drawn in is returned (None for the stored payload).
py::object checkedStyle(const py::object& self, const Kind& k, const py::object& t, const py::object& x) {
    if (isInt(x)) {
        self.attr("t"_k) = t;
        self.attr("x"_k) = x;
        return py::none();
    }
    checkShown(self, k, t, x, false);
    return py::make_tuple(k.method, self.attr("cf3"_k), self.attr("cf2"_k), self.attr("title"_k), self.attr("cf1"_k));
}

void update(const py::object& self, const Kind& k, const py::object& t, const py::object& x) {
    const py::object mark = checkedStyle(self, k, t, x);
    if (mark.is_none()) return;
    py::object ax = self.attr("ax"_k);
    const bool finiteStems = k.curve == Curve::Stem && charts::finiteSeries(t) && charts::finiteSeries(x);
    py::object stems = finiteStems ? charts::movableStems(ax, mark) : py::none();
    py::object line = movableCurve(self, k, ax, t, x, mark);
    self.attr("t"_k) = t;
    self.attr("x"_k) = x;
    if (!line.is_none() || !stems.is_none()) {
        // The clear would hand an axis without a fixed pair back to
        // matplotlib's fit, also one a zoom button has set since.
        for (const Axis* a : {&kX, &kY}) {
            if (differ(self.attr(key(a->lo)), self.attr(key(a->hi)))) {
                showStored(self, ax, *a, k.zoomedUpdates);
            } else {
                charts::fitUpright(ax, a->name[0]);
            }
        }
        if (stems.is_none())
            charts::moveCurve(ax, line, t, x);
        else
            charts::moveStems(ax, stems, t, x);
        ax.attr("autoscale_view"_k)();
    } else {
        ax.attr("clear"_k)();
        showStored(self, ax, kX, k.zoomedUpdates);
        showStored(self, ax, kY, k.zoomedUpdates);
        ax.attr("set_title"_k)(self.attr("title"_k), "color"_a = self.attr("cf1"_k));
        drawData(self, k, t, x);
        grid(self);
        py::object lines = ax.attr("lines"_k);
        if (k.curve == Curve::Line && py::len(lines) == 1 && charts::plainSeries(t) && charts::plainSeries(x))
            charts::markDrawn(lines[py::int_(0)], mark);
        py::object containers = ax.attr("containers"_k);
        if (finiteStems && py::len(containers) == 1) charts::markDrawn(containers[py::int_(0)][py::int_(0)], mark);
    }
    showFigure(self);
    if (k.overlays) {
        self.attr("tt"_k) = py::list();
        self.attr("xx"_k) = py::list();
    }
}

// Shows `pair` on an axis of `ax` and works out that axis's ticks as a draw
// would, so that a range the axis cannot label (a logarithmic axis beyond
// the largest float, say) is refused here, with the axis put back as it
// was, and not later by the draw.
void applyLimits(const py::object& ax, const Axis& a, const py::object& pair) {
    const bool x = &a == &kX;
    py::object before = ax.attr(key(a.getter))();
    py::object automatic = ax.attr(x ? "get_autoscalex_on"_k : "get_autoscaley_on"_k)();
    try {
        ax.attr(key(a.setter))(pair);
        ax.attr(x ? "xaxis"_k : "yaxis"_k).attr("get_ticklabels"_k)("which"_a = "both");
    } catch (py::error_already_set&) {
        ax.attr(key(a.setter))(before, "auto"_a = automatic);
        throw;
    }
}

// The bar chart's update: new heights at the abscissas and in the style of
// the bars on show go in place, anything else clears and rebuilds.
void updateBars(const py::object& self, const Kind& k, const py::object& t, const py::object& x) {
    const py::object mark = checkedStyle(self, k, t, x);
    if (mark.is_none()) return;
    py::object ax = self.attr("ax"_k);
    self.attr("t"_k) = t;
    self.attr("x"_k) = x;
    if (!charts::barsInPlace(self, ax, t, x, mark)) {
        ax.attr("clear"_k)();
        showStored(self, ax, kX, false);
        showStored(self, ax, kY, false);
        ax.attr("set_title"_k)(self.attr("title"_k), "color"_a = self.attr("cf1"_k));
        charts::drawBars(ax, t, x, self.attr("cf3"_k));
        grid(self);
        charts::markBars(ax, t, x, mark);
    }
    showFigure(self);
}

// What a payload can be refused for on the sender's thread: its data (the
// colours are the chart's, read on the GUI thread only).
void checkBarPayload(const Args& bound) {
    if (bound.size() < 3 || isInt(bound[2])) return;
    checkData(kBar, bound[1], bound[2]);
    requireLabelled(bound[0], kBar, bound[1], bound[2], false);
}

void zoom(const py::object& self, const Axis& a, double by) {
    const py::float_ f(by);
    py::object factor = py::object(self.attr(key(a.factor))) * f;
    py::object ax = self.attr("ax"_k);
    py::tuple shown = ax.attr(key(a.getter))();
    applyLimits(ax, a, py::make_tuple(py::object(shown[0]) * f, py::object(shown[1]) * f));
    self.attr(key(a.factor)) = factor;
    showFigure(self);
}

// The tick decades matplotlib works out for a logarithmic range near the
// largest float run past it, and matplotlib fails on them only when it
// draws. The constructor tries its pair on axes made for the trial alone
// (`trialAxes`), laid out as the plot's will be, since the tick count
// follows the axis's length, so that the stored pair never breaks a later
// update.
void requireLabelledPair(const Axis& a, const py::object& lo, const py::object& hi, const char* loName,
                         const char* hiName, const std::function<py::object()>& trialAxes) {
    py::object ax = trialAxes();
    const bool x = &a == &kX;
    py::object errstate = G("np"_k).attr("errstate"_k)("over"_a = "ignore");
    errstate.attr("__enter__"_k)();
    try {
        ax.attr(x ? "set_xscale"_k : "set_yscale"_k)("log");
        ax.attr(key(a.setter))(py::make_tuple(lo, hi));
        ax.attr(x ? "xaxis"_k : "yaxis"_k).attr("get_ticklabels"_k)("which"_a = "both");
    } catch (py::error_already_set& e) {
        errstate.attr("__exit__"_k)(py::none(), py::none(), py::none());
        if (!e.matches(PyExc_OverflowError) && !e.matches(PyExc_ValueError)) throw;
        // Raised as the class matplotlib's failure has too.
        const bool overflow = e.matches(PyExc_OverflowError);
        refuse(overflow ? bothErrors(PyExc_OverflowError, PyExc_ValueError) : PyExc_ValueError,
               std::string(loName) + " and " + hiName + " must be a range the logarithmic " + a.name +
                   " axis can label, got " + shortRepr(lo) + " and " + shortRepr(hi));
    }
    errstate.attr("__exit__"_k)(py::none(), py::none(), py::none());
}

// The axes a new plot at g gets, laid out as the constructor lays them out.
py::object axesOfSize(const Geometry& g) {
    py::object trial = G("plt"_k).attr("Figure"_k)("figsize"_a = pixelFigsize(g));
    py::object ax = trial.attr("add_subplot"_k)(111);
    trial.attr("tight_layout"_k)();
    return ax;
}

// What setXlim and setYlim refuse, on any thread: a limit that is no finite
// number and, on a logarithmic axis (also before the first curve makes it
// one), a range that axis cannot label. Judged as the Tk twins judge it:
// the figure is read for a pair near the ends of the floats only, and
// nothing of the plot is written, so a worker may ask while the GUI draws.
void checkLimits(const py::object& self, const Kind& k, const Axis& a, const py::object& lo, const py::object& hi,
                 const char* loName, const char* hiName) {
    charts::requireLimit(lo, loName);
    charts::requireLimit(hi, hiName);
    if (logarithmic(k, a) && !charts::labelableOn(self, "ax"_k, "log", a.name[0], lo, hi))
        refuse(charts::cannotLabel(), std::string(loName) + " and " + hiName + " must be a range the logarithmic " +
                                          a.name + " axis can label, got " + shortRepr(lo) + " and " + shortRepr(hi));
}

template <Name Lo, Name Hi>
void addLimitSetter(Class& c, const Kind& k, const char* method, const Axis& a) {
    c.def(method, {"self", Lo.text, Hi.text}, [&k, &a](Self self, Arg<Lo> lo, Arg<Hi> hi) {
        checkLimits(self, k, a, lo, hi, Lo.text, Hi.text);
        // Equal limits too: matplotlib widens them itself.
        applyLimits(self.attr("ax"_k), a, py::make_tuple(lo, hi));
        self.attr(key(a.lo)) = lo;
        self.attr(key(a.hi)) = hi;
        self.attr(key(a.factor)) = 1;
        showFigure(self);
    });
}

// A logarithmic axis shows no limit of 0 or below, nor a range it cannot
// label: a fixed pair of such limits is refused before the control makes
// anything.
void requireLogPair(const Kind& k, const Axis& a, const py::object& lo, const py::object& hi, const char* loName,
                    const char* hiName, const Geometry& g) {
    if (!logarithmic(k, a) || !differ(lo, hi)) return;
    if (!(number(lo, loName) > 0))
        refuseValue(loName, std::string("must be above 0 on the logarithmic ") + a.name + " axis", lo);
    if (!(number(hi, hiName) > 0))
        refuseValue(hiName, std::string("must be above 0 on the logarithmic ") + a.name + " axis", hi);
    requireLabelledPair(a, lo, hi, loName, hiName, [&] { return axesOfSize(g); });
}

void addButtons(const py::object& self, const py::object& win, const Geometry& g, const std::string& owner) {
    py::list buttons;
    for (const Button& b : kButtons) {
        py::object button = G("QPushButton"_k)(win);
        self.attr(key(b.attr)) = button;
        buttons.append(button);
        button.attr("setText"_k)(b.glyph);
        const char* handler = b.handler;
        py::object slot = makeCallable(owner + "." + handler, {{"checked", false}},
                                       [self, handler](Arg<"checked">) { self.attr(key(handler))(); });
        setGuarded(slot);
        button.attr("clicked"_k).attr("connect"_k)(slot);
    }
    placeButtons(self, g);
    setOverlays(self.attr("chart"_k), buttons);
}

void construct(const Kind& k, const Frame& f, const py::object& title, const py::object& cb1, const py::object& cb2,
               const py::object& cf1, const py::object& cf2, const py::object& cf3, const py::object& xlow,
               const py::object& xhigh, const py::object& ylow, const py::object& yhigh, const py::object& xarray,
               const py::object& yarray) {
    const py::object& self = f.self;
    const Geometry checked = f.scaled();
    requireFigureSize(checked);
    charts::requirePlotColour(cb1, "cb1");
    charts::requirePlotColour(cb2, "cb2");
    requireTextColour(cf1, "cf1");
    charts::requirePlotColour(cf2, "cf2");
    requireDataColour(k, cf3);
    charts::requireLimit(xlow, "xlow");
    charts::requireLimit(xhigh, "xhigh");
    charts::requireLimit(ylow, "ylow");
    charts::requireLimit(yhigh, "yhigh");
    requireLogPair(k, kX, xlow, xhigh, "xlow", "xhigh", checked);
    requireLogPair(k, kY, ylow, yhigh, "ylow", "yhigh", checked);

    self.attr("t1"_k) = xlow;
    self.attr("t2"_k) = xhigh;
    self.attr("x1"_k) = ylow;
    self.attr("x2"_k) = yhigh;
    const Geometry& g = f.store(checked);
    self.attr("curve"_k) = 0;
    self.attr("t"_k) = xarray;
    self.attr("x"_k) = yarray;
    if (k.overlays) {
        self.attr("tt"_k) = py::list();
        self.attr("xx"_k) = py::list();
    }
    self.attr("title"_k) = title;
    self.attr("cb1"_k) = cb1;
    self.attr("cb2"_k) = cb2;
    self.attr("cf1"_k) = cf1;
    self.attr("cf2"_k) = cf2;
    self.attr("cf3"_k) = cf3;
    // The first data are refused before any figure or widget is made.
    if (!isInt(yarray)) checkUpdate(self, k, xarray, yarray);

    py::object fig = panelFigure(self, g);
    fig.attr("patch"_k).attr("set_facecolor"_k)(cb1);
    panelCanvas(self);
    py::object ax = fig.attr("add_subplot"_k)(111, "facecolor"_a = cb2);
    self.attr("ax"_k) = ax;
    ax.attr("tick_params"_k)("labelcolor"_a = cf1);
    grid(self);
    connectPress(self);
    self.attr("plt"_k) = G("plt"_k);
    fig.attr("tight_layout"_k)();
    if (!k.factorsLast) {
        self.attr("fx"_k) = 1;
        self.attr("fy"_k) = 1;
    }
    showStored(self, ax, kX, false);
    showStored(self, ax, kY, false);
    self.attr("setValue2D"_k)(xarray, yarray);
    mountPanel(self, f.win, g);
    addButtons(self, f.win, g, k.name);
    self.attr("setStyle"_k)();
    if (k.factorsLast) {
        self.attr("fx"_k) = 1;
        self.attr("fy"_k) = 1;
    }
}

void addFrame(Class& c, const Kind& k) {
    c.def("__init__", charts::plotParams(),
          [&k](Frame f, Arg<"title"> title, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf1"> cf1, Arg<"cf2"> cf2,
               Arg<"cf3"> cf3, Arg<"xlow"> xlow, Arg<"xhigh"> xhigh, Arg<"ylow"> ylow, Arg<"yhigh"> yhigh,
               Arg<"xarray"> xarray, Arg<"yarray"> yarray) {
              construct(k, f, title, cb1, cb2, cf1, cf2, cf3, xlow, xhigh, ylow, yhigh, xarray, yarray);
          });
    c.def("setStyle", {"self"}, [](Self self) {
        py::object css = py::str("background-color :transparent; color: ") + self.attr("cf1"_k) + py::str(";");
        for (const Button& b : kButtons) self.attr(key(b.attr)).attr("setStyleSheet"_k)(css);
    });
    c.def("resize", {"self", "rx", "ry"},
          [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) { placeButtons(self, placePanel(self, rx, ry)); });

    c.def("setValue2D", {"self", "t", "x"}, [&k](Self self, Arg<"t"> t, Arg<"x"> x) {
        if (k.curve == Curve::Bar)
            updateBars(self, k, t, x);
        else
            update(self, k, t, x);
    });
    if (k.overlays) {
        c.def("addValue2D", {"self", "t", "x"}, [&k](Self self, Arg<"t"> t, Arg<"x"> x) {
            checkShown(self, k, t, x, true);
            drawData(self, k, t, x);
            showFigure(self);
            self.attr("tt"_k).attr("append"_k)(t);
            self.attr("xx"_k).attr("append"_k)(x);
        });
    }
    // The ports that hand on to another one check first, so that a refusal
    // names the port called, on the GUI thread as from a worker.
    if (k.sampledPorts) {
        c.def("setValue2DX", {"self", "dx", "x"}, [&k](Self self, Arg<"dx"> dx, Arg<"x"> x) {
            self.attr("setValue2D"_k)(checkedAbscissa(self, k, dx, x), x);
        });
        if (k.overlays)
            c.def("addValue2DX", {"self", "dx", "x"}, [&k](Self self, Arg<"dx"> dx, Arg<"x"> x) {
                self.attr("addValue2D"_k)(checkedAbscissa(self, k, dx, x, true), x);
            });
        c.def("setValue2DFast", {"self", "t", "x"}, [&k](Self self, Arg<"t"> t, Arg<"x"> x) {
            if (!isInt(x)) checkShown(self, k, t, x, false);
            self.attr("setValue2D"_k)(t, x);
        });
        c.def("setValue2DXFast", {"self", "dx", "x"}, [&k](Self self, Arg<"dx"> dx, Arg<"x"> x) {
            checkedAbscissa(self, k, dx, x);
            self.attr("setValue2DX"_k)(dx, x);
        });
    }
    addLimitSetter<"tt1", "tt2">(c, k, "setXlim", kX);
    addLimitSetter<"xx1", "xx2">(c, k, "setYlim", kY);

    c.def("upDown", {"self"}, [](Self self) { zoom(self, kY, 0.8); });
    c.def("downDown", {"self"}, [](Self self) { zoom(self, kY, 1.25); });
    c.def("leftDown", {"self"}, [](Self self) { zoom(self, kX, 0.8); });
    c.def("rightDown", {"self"}, [](Self self) { zoom(self, kX, 1.25); });
    c.def("reSet", {"self"}, [](Self self) {
        self.attr("fx"_k) = 1;
        self.attr("fy"_k) = 1;
        py::object ax = self.attr("ax"_k);
        // An axis in automatic range keeps what it shows (a zoom too) until
        // the next update fits it.
        for (const Axis* a : {&kX, &kY}) showStored(self, ax, *a, false);
        showFigure(self);
    });

    // Each double click draws into a new pyplot figure of its own: never
    // pyplot's current one, which may be another display's embedded figure.
    c.def("setInner", {"self", "event"}, [&k](Self self, Arg<"event"> event) -> py::object {
        if (!charts::doubleClick(event)) return py::int_(0);
        popOutFigure([&](const py::object& fig) {
            py::object t = self.attr("t"_k), x = self.attr("x"_k);
            if (k.curve == Curve::Bar) {
                charts::barPopOut(fig, t, x);
            } else {
                py::object none = py::none();
                py::object ax = charts::curvePopOut(fig, k.method, t, x, k.overlays ? self.attr("tt"_k) : none,
                                                    k.overlays ? self.attr("xx"_k) : none);
                for (const Axis* a : {&kX, &kY}) showStored(self, ax, *a, false);
            }
        });
        return py::none();
    });
}

// What the ports check on the calling thread (a worker's, too) before the
// call is handed to the GUI: the checks of the data that need no axes, and
// the ranges of huge data.
template <const Kind& K, long Dims>
struct PortChecks {
    static void shown(const Args& b, const py::object& t, bool overlay) {
        checkData<Dims, false>(t, b[2]);
        requireLabelled(b[0], K, t, b[2], overlay);
    }
    static void curve(const Args& b) {
        if (!isInt(b[2])) shown(b, b[1], false);
    }
    static void overlay(const Args& b) { shown(b, b[1], true); }
    static void sampled(const Args& b) { shown(b, charts::abscissa(b[1], b[2]), false); }
    static void sampledOverlay(const Args& b) { shown(b, charts::abscissa(b[1], b[2]), true); }
};

template <const Kind& K, const Axis& A, Name Lo, Name Hi>
void checkLimitPort(const Args& b) {
    if (b.size() > 2) checkLimits(b[0], K, A, b[1], b[2], Lo.text, Hi.text);
}

template <const Kind& K>
void listLimitPorts(const py::object& cls) {
    inputPorts(cls, {{"setXlim", Pending::Newest, &checkLimitPort<K, kX, "tt1", "tt2">},
                     {"setYlim", Pending::Newest, &checkLimitPort<K, kY, "xx1", "xx2">}});
}

template <const Kind& K, long Dims>
void listDataPorts(const py::object& cls, bool overlays) {
    using C = PortChecks<K, Dims>;
    inputPorts(cls, {{"setValue2D", Pending::Newest, &C::curve},
                     {"setValue2DX", Pending::Newest, &C::sampled},
                     {"setValue2DFast", Pending::Newest, &C::curve},
                     {"setValue2DXFast", Pending::Newest, &C::sampled}});
    if (!overlays) return;
    inputPorts(cls, {{"addValue2D", Pending::Adds, &C::overlay}, {"addValue2DX", Pending::Adds, &C::sampledOverlay}});
    // A replace of data draws its curve anew, without the overlays before it
    // (a curve moves in place only on axes that hold it alone).
    if (K.curve != Curve::Line) return;
    for (const char* port : {"setValue2D", "setValue2DX", "setValue2DFast", "setValue2DXFast"})
        replacesCalls(cls, port,
                      {"setValue2D", "setValue2DX", "setValue2DFast", "setValue2DXFast", "addValue2D", "addValue2DX"},
                      &replacesWithData);
}

template <const Kind& K>
void define() {
    Class c(K.name);
    addFrame(c, K);
    py::object cls = c.finish();
    if (K.curve == Curve::Line)
        listDataPorts<K, 2>(cls, K.overlays);
    else if (K.curve == Curve::Stem)
        listDataPorts<K, 1>(cls, K.overlays);
    else  // the bar chart
        inputPorts(cls, {{"setValue2D", Pending::Newest, &checkBarPayload}});
    listLimitPorts<K>(cls);
    guardHandlers(cls, {"setInner"});
}

}  // namespace

void defineZuPlot() { define<kPlot>(); }
void defineZuStem() { define<kStem>(); }
void defineZuSemilogX() { define<kSemilogX>(); }
void defineZuSemilogY() { define<kSemilogY>(); }
void defineZuLoglog() { define<kLoglog>(); }
void defineZuPlotBar() { define<kBar>(); }

}  // namespace zuvo::qt
