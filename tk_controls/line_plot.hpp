// The Tk line plots. Every plot class stands on one frame (the figure on its
// Tk canvas, the margins, the axis buttons, the crosshair, the pop-out and
// resize) and adds its own data ports; all that differs between the plots
// is one Traits record, which the plot's own file supplies.
#pragma once

#include "common/kernels/plot_axis.hpp"
#include "arguments.hpp"
#include "control_frame.hpp"
#include "functions.hpp"
#include "handoff.hpp"
#include "plot_data.hpp"

#include <optional>
#include <vector>

namespace zuvo::tk {

void defineZuPlot();
void defineZuStem();
void defineZuSemilogX();
void defineZuSemilogY();
void defineZuLoglog();

namespace plot {

// A pair of axis limits, as Python numbers.
struct Limits {
    py::object lo, hi;
};

// One axis of a plot and the attributes that describe it.
struct Axis {
    const char* lo;  // stored pair (equal: automatic)
    const char* hi;
    const char* lo0;  // the constructor's pair
    const char* hi0;
    char name;  // 'x' (horizontal) or 'y'
    const char* setter;
    const char* data;  // the stored samples it shows
};

inline constexpr Axis kVertical{"x1", "x2", "x10", "x20", 'y', "set_ylim", "x"};
inline constexpr Axis kHorizontal{"t1", "t2", "t10", "t20", 'x', "set_xlim", "t"};

using AutomaticRule = void (*)(const py::object& self, const Axis& axis);

using kernels::Scale;

// How a class reads and limits one of its axes.
struct AxisRule {
    // The crosshair maps the pointer, and the buttons judge a step, on this
    // scale; a logarithmic axis is logarithmic from the class's first
    // drawing on and never takes a limit of 0 or below.
    Scale scale = Scale::Linear;
    // The limit setter stores a limit of 0 or below as a small positive one
    // (kernels::kFirstPositive, kSecondPositive).
    bool nonPositiveReplaced = false;
};

// The checks of a class's data ports that need neither the plot nor the
// toolkit (the kinds, dimensions and lengths of t and x, and a style given
// with them): each port's body makes them, and a call from a worker makes
// them in the worker (the port's PortCheck), so that a bad payload fails in
// the thread that sent it and changes nothing.
using DataCheck = void (*)(const py::object& t, const py::object& x, const py::object& c, const py::object& lw);

// The PortChecks of the data ports, from the bound arguments (self, t or dx,
// x[, c, lw]): a replace lets the designer's placeholder (an int x) through,
// which it stores; a port given dx checks the abscissa it makes of it.
struct PortChecks {
    PortCheck replace, replaceSampled, overlay, overlaySampled;
};

namespace detail {
inline py::object optionalArg(const Args& b, std::size_t i) { return b.size() > i ? b[i] : py::none(); }
template <DataCheck check, bool replace>
void checkCurvePort(const Args& b) {
    if (replace && charts::isInt(b[2])) return;
    check(b[1], b[2], optionalArg(b, 3), optionalArg(b, 4));
}
template <DataCheck check>
void checkSampledPort(const Args& b) {
    check(charts::abscissa(b[1], b[2]), b[2], optionalArg(b, 3), optionalArg(b, 4));
}
}  // namespace detail

template <DataCheck check>
constexpr PortChecks portChecks() {
    return {&detail::checkCurvePort<check, true>, &detail::checkSampledPort<check>,
            &detail::checkCurvePort<check, false>, &detail::checkSampledPort<check>};
}

// What a port refuses of a curve t, x, with the style and limits the plot
// holds.
using CurveCheck = void (*)(const py::object& self, const py::object& t, const py::object& x);

// What a plot class brings to the shared frame.
struct Traits {
    const char* name;  // the class name
    // Defines __init__: plot::constructor<"x...", "y...">, named after the
    // class's two log-axis parameters (stored as xscale and yscale).
    void (*constructor)(Class& c, const Traits& t);
    // Stores the class's own attributes from the log-axis arguments: before
    // the data attributes when `ownStateFirst`, else after the crosshair's.
    // Null for a class without own state.
    void (*ownState)(const py::object& self, const py::object& xscale, const py::object& yscale);
    bool ownStateFirst;
    // The class's data ports, defined after the frame's methods.
    void (*ports)(Class& c, const Traits& t);
    // How an axis that has no fixed pair gets its range when a button resets
    // it, the way the next replace of this class would range it.
    AutomaticRule automatic;
    // The Axes method that draws the data in the pop-out ("plot", "stem").
    const char* popOutDraw;
    // A new pop-out closes every earlier pop-out of any plot and pyplot's
    // figures; else pop-outs accumulate.
    bool closesEarlierPopOuts;
    AxisRule horizontal{}, vertical{};
    // setXlim and setYlim: an equal pair changes nothing; else it is stored
    // and shown (matplotlib widens it), and the axis is automatic from the
    // next replace on.
    bool equalLimitsIgnored = false;
    // setBorder takes any size (kernels::margins); else it refuses a size
    // without a plotting area, and resize keeps the last margins there.
    bool marginsAtAnySize = false;
    // The checks of the data ports the frame lists as input ports.
    PortChecks checks{};
    // What a replace refuses of t and x, judged with the stored limits and
    // colours: the constructor's xarray and yarray, before anything is made.
    CurveCheck replaceCheck = nullptr;
};

const AxisRule& ruleOf(const Traits& t, const Axis& axis);

// What a limit setter (setXlim, setYlim) refuses, on either thread: limits
// that are no finite numbers, and a pair it would show that matplotlib
// cannot label on the axis's scale (judged on a figure laid out as the
// plot's, which is read for such a pair only: charts::labelableOn).
void checkLimits(const py::object& self, const Traits& t, const Axis& axis, const py::object& lo, const py::object& hi,
                 const char* loName, const char* hiName);

namespace detail {
template <const Traits& T, const Axis& A, Name Lo, Name Hi>
void checkLimitPort(const Args& b) {
    if (b.size() > 2) checkLimits(b[0], T, A, b[1], b[2], Lo.text, Hi.text);
}
}  // namespace detail

// Builds the class described by `t`, with the input ports every plot has
// (the limit setters' checks given), binds it in the module and returns it.
py::object define(const Traits& t, PortCheck xlim, PortCheck ylim);
template <const Traits& T>
py::object define() {
    return define(T, &detail::checkLimitPort<T, kHorizontal, "tt1", "tt2">,
                  &detail::checkLimitPort<T, kVertical, "xx1", "xx2">);
}

// --- the constructor -------------------------------------------------------

struct Options {
    py::object cb1, cb2, cf1, cf2, cf3, xlow, xhigh, ylow, yhigh, xarray, yarray;
};

// The constructor's parameters; xscale and yscale are left out when null.
std::vector<Param> constructorParams(const char* xscale, const char* yscale);
void construct(const Traits& t, const Frame& f, const Options& o, const py::object& xscale, const py::object& yscale);

// __init__(self, win, x0, y0, w, h, title, cb1, ..., yarray, <XScale>, <YScale>, rx, ry).
// The title is accepted for the designer's scripts and shown nowhere.
template <Name XScale, Name YScale>
void constructor(Class& c, const Traits& t) {
    c.def("__init__", constructorParams(XScale.text, YScale.text),
          [&t](Frame f, Arg<"title">, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"cf3"> cf3,
               Arg<"xlow"> xlow, Arg<"xhigh"> xhigh, Arg<"ylow"> ylow, Arg<"yhigh"> yhigh, Arg<"xarray"> xarray,
               Arg<"yarray"> yarray, Arg<XScale> xscale, Arg<YScale> yscale) {
              construct(t, f, {cb1, cb2, cf1, cf2, cf3, xlow, xhigh, ylow, yhigh, xarray, yarray}, xscale, yscale);
          });
}

// __init__(self, win, x0, y0, w, h, title, cb1, ..., yarray, rx, ry): a
// class whose axes take their scales from its Traits.
void plainConstructor(Class& c, const Traits& t);

// self.xscale, self.yscale: the switches setLogScales reads.
void storeScales(const py::object& self, const py::object& xscale, const py::object& yscale);

// --- the frame's parts -----------------------------------------------------

// The ten zoom, shift and reset handlers (plot_buttons.cpp).
void addAxisButtons(Class& c, const Traits& t);
// setInner1: the crosshair read-out (crosshair.cpp).
void addCrosshair(Class& c, const Traits& t);
// setInner: the pop-out window on a double click (crosshair.cpp).
void addPopOut(Class& c, const Traits& t);

// --- automatic ranges ------------------------------------------------------

// The range a line plot gives an automatic axis for these values: the
// finite data range (values: widened when constant). Empty data are refused
// under the name `what`, and so are data with a NaN or an infinite sample
// when `finiteOnly` (matplotlib takes no such limit); otherwise data without
// a finite value give no range.
std::optional<Limits> autoRange(const py::object& data, bool values, const char* what, bool finiteOnly = false);

// The rules of Traits::automatic: the finite range of the stored samples
// (as autoRange), or matplotlib's own fit of what is drawn.
void fitToData(const py::object& self, const Axis& axis);
void fitByLibrary(const py::object& self, const Axis& axis);

// After a curve has been moved in place (charts::moveCurve, moveStems):
// hands every automatic axis back to matplotlib's fit (charts::fitUpright).
void refitAutomatic(const py::object& self, const py::object& ax);

// The limits an axis shows: the stored pair when it is fixed and showable on
// the axis's scale, else the range the axes show now.
Limits shownLimits(const py::object& self, const Traits& t, const Axis& axis);

// Shows a pair on its axis: one that the axis can show is applied, any other
// (an equal pair, or a limit of 0 or below on a logarithmic axis) leaves the
// axis to the class's automatic rule. Renders nothing.
void showPair(const py::object& self, const Traits& t, const Axis& axis, const py::object& lo, const py::object& hi);

// The pair the limit setter of this axis stores for lo and hi (the limits of
// 0 or below replaced where the axis's rule says so).
Limits settable(const Traits& t, const Axis& axis, const py::object& lo, const py::object& hi);

// Sets a logarithmic class's axes to their scales, where the class's first
// drawing has not done so yet.
void showScales(const py::object& self, const Traits& t);

// The Axes method that draws a curve of the class: plot, semilogx, semilogy
// or loglog, after its scales.
const char* curveCall(const Traits& t);

// --- steps of the data ports -----------------------------------------------

// The data checks both toolkits' plots make (common/plot_data.hpp).
using charts::abscissa;
using charts::asArray;
using charts::checkSameLength;
using charts::differ;
using charts::isInt;
using charts::requireCurve;
using charts::requireFormat;

// matplotlib draws one curve per column of a table and refuses more
// dimensions only once the axes have been cleared: refused first, as is
// an object numpy takes for one value (a dict), which has no samples.
void requireTable(const py::object& t, const py::object& x);

// Draws one data set into the plot's axes.
using Draw = void (*)(const py::object& self, const py::object& t, const py::object& x);

// An int in place of the values (the designer's placeholder 0) is stored
// with its abscissa and draws nothing: true when that happened.
bool storedOnly(const py::object& self, const py::object& t, const py::object& x);

// Replaces the shown data with checked t and x, leaving an automatic axis to
// matplotlib: clear, fixed limits, `draw`, grid, the log axes when
// `logScales`, render, forget the overlays.
void replaceFitted(const py::object& self, const py::object& t, const py::object& x, Draw draw, bool logScales);

// The abscissa of a 2DX port's dx and x, with x checked as the class checks
// a curve, so that the 2DX port refuses its payload in its own name, as its
// PortCheck does in a worker.
py::object sampled(DataCheck check, const py::object& dx, const py::object& x, const py::object& c = py::none(),
                   const py::object& lw = py::none());

// The abscissa of a 2DX port that hands (t, x) on to a 2D port of the
// plot, with what that port refuses of them (`check`) refused first, in the
// name of the port called.
py::object sampledFor(CurveCheck check, const py::object& self, const py::object& dx, const py::object& x);

// setValue2DFast(t, x) and setValue2DXFast(dx, x): setValue2D with the
// class's defaults, after `check`, what setValue2D refuses of a curve, has
// refused it in their own names.
void addFastPorts(Class& c, CurveCheck check);

// Renders and forgets the overlays: the end of every replace.
void replaced(const py::object& self);

// A replace's t and x, stored before the drawing starts (whatever it calls
// reads the new data) and put back unless `drawn()` is called: data that
// fail to draw leave the plot's t and x as they were.
class NewData {
public:
    NewData(const py::object& self, const py::object& t, const py::object& x);
    ~NewData();
    NewData(const NewData&) = delete;
    NewData& operator=(const NewData&) = delete;
    void drawn() { drawn_ = true; }

private:
    py::object self_, t_, x_;
    bool drawn_ = false;
};
// Renders and remembers an overlay that was just drawn.
void overlaid(const py::object& self, const py::object& t, const py::object& x);

// The stored pair of an axis differs: the axis is fixed to it.
bool isFixed(const py::object& self, const Axis& axis);

// The plot's grid (cf2, dash-dot, half a point) and its logarithmic axes.
void grid(const py::object& self);
void setLogScales(const py::object& self);

}  // namespace plot
}  // namespace zuvo::tk
