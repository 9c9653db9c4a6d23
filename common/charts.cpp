#include "charts.hpp"

#include "arguments.hpp"
#include "chart_displays.hpp"
#include "control_frame.hpp"
#include "handoff.hpp"
#include "names.hpp"
#include "plot_data.hpp"
#include "shared.hpp"

namespace zuvo::charts {

using namespace pybind11::literals;

namespace {

void drawNow(const py::object& self) { self.attr("chart"_k).attr("draw"_k)(); }

// Per module: every module links its own copy of this file.
void (*chartShower)(const py::object&) = drawNow;

}  // namespace

void showChart(const py::object& self) { chartShower(self); }

void setChartShower(void (*show)(const py::object& self)) { chartShower = show ? show : drawNow; }

namespace {

py::object matplotlib() { return py::module_::import("matplotlib"); }

}  // namespace

py::object figureImage(const py::handle& fig) {
    py::object buffer = py::module_::import("io").attr("BytesIO")();
    fig.attr("savefig")(buffer, "format"_a = "png", "dpi"_a = 200);
    buffer.attr("seek")(0);
    return py::module_::import("PIL.Image").attr("open")(buffer).attr("convert")("RGB");
}

py::tuple pixelFigsize(const Geometry& g) {
    py::object dpi = G("plt"_k).attr("rcParams"_k)["figure.dpi"];
    // Python's own arithmetic: a dpi of 0 is its ZeroDivisionError, before
    // any figure is made.
    py::object px = py::reinterpret_steal<py::object>(PyNumber_TrueDivide(py::int_(1).ptr(), dpi.ptr()));
    if (!px) throw py::error_already_set();
    return py::make_tuple(g.w * px, g.h * px);
}

void requireFigureSize(const Geometry& g) {
    if (toInt(g.w) < 1 || toInt(g.h) < 1)
        refuse(PyExc_ValueError,
               "w and h must scale to at least 1 pixel, got w=" + shortRepr(g.w) + ", h=" + shortRepr(g.h));
}

py::object pixelFigure(const Geometry& g, bool throughPyplot) {
    requireFigureSize(g);
    py::object plt = G("plt"_k);
    return plt.attr(throughPyplot ? "figure"_k : "Figure"_k)("figsize"_a = pixelFigsize(g));
}

void requireFigure(const py::handle& fig, const char* name) {
    py::module_::import("matplotlib.figure");
    if (!py::isinstance(fig, matplotlib().attr("figure").attr("Figure")))
        refuseType(name, "must be a matplotlib Figure", fig);
}

void restyleFigure(const py::object& self, const py::object& fig) {
    if (py::object(self.attr("tight"_k)).equal(py::bool_(true))) fig.attr("tight_layout"_k)();
    const py::object cb = self.attr("cb"_k), cb1 = self.attr("cb1"_k), cf = self.attr("cf"_k), cf1 = self.attr("cf1"_k),
                     cf2 = self.attr("cf2"_k);
    if (!cb.is_none()) fig.attr("set_facecolor"_k)(cb);
    py::list axes = fig.attr("get_axes"_k)();
    for (py::handle a : axes) {
        py::object ax = py::reinterpret_borrow<py::object>(a);
        if (!cb1.is_none()) ax.attr("set_facecolor"_k)(cb1);
        if (!cf.is_none()) {
            ax.attr("tick_params"_k)("colors"_a = cf);
            ax.attr("xaxis"_k).attr("label"_k).attr("set_color"_k)(cf);
            ax.attr("yaxis"_k).attr("label"_k).attr("set_color"_k)(cf);
        }
        if (!cf1.is_none()) {
            ax.attr("grid"_k)("color"_a = cf1, "linestyle"_a = "-.", "linewidth"_a = 0.5);
            for (const char* side : {"bottom", "top", "left", "right"})
                ax.attr("spines"_k)[side].attr("set_color"_k)(cf1);
        }
        if (!cf2.is_none()) {
            py::list lines = ax.attr("get_lines"_k)();
            for (py::handle line : lines) line.attr("set_color")(cf2);
        }
    }
}

py::int_ bandCount(const py::handle& wn, const char* name) {
    const long long n = integer(wn, name, 1);
    if (n > kMostBands) refuseValue(name, "must be at most " + std::to_string(kMostBands) + " bands", wn);
    return py::int_(n);
}

std::vector<Param> figureHostParams() {
    return frameParams({{"cb", py::none()},
                        {"cb1", py::none()},
                        {"cf", py::none()},
                        {"cf1", py::none()},
                        {"cf2", py::none()},
                        {"tight", false}});
}

std::vector<Param> monitorParams() {
    return frameParams({{"cb1", "#113344"},
                        {"cf1", "#ffffff"},
                        {"cf2", "#00eeff"},
                        {"xlable", "Time"},
                        {"ylable", "Amplitude"},
                        {"T", 0},
                        {"wn", 4}});
}

void storeMonitorArgs(const py::object& self, const py::handle& w, const py::handle& h, const py::handle& cb1,
                      const py::handle& cf1, const py::handle& cf2, const py::handle& ylable, const py::handle& T,
                      const py::handle& bands) {
    self.attr("w1"_k) = py::reinterpret_borrow<py::object>(w);
    self.attr("h1"_k) = py::reinterpret_borrow<py::object>(h);
    self.attr("cb1"_k) = cb1;
    self.attr("cf1"_k) = cf1;
    self.attr("cf2"_k) = cf2;
    self.attr("ylable"_k) = ylable;
    self.attr("T"_k) = T;
    self.attr("wn"_k) = bands;
}

void startMonitor(const py::object& self) {
    py::object fig = self.attr("fig"_k), cf2 = self.attr("cf2"_k);
    py::object ax = fig.attr("add_subplot"_k)(111, "facecolor"_a = self.attr("cb1"_k));
    self.attr("ax"_k) = ax;
    for (const char* side : {"bottom", "top", "left", "right"}) ax.attr("spines"_k)[side].attr("set_color"_k)(cf2);
    ax.attr("set_ylim"_k)(py::make_tuple(0, 10));
    ax.attr("set_xlim"_k)(py::make_tuple(0, 10));
    fig.attr("tight_layout"_k)("pad"_a = 0);
    fig.attr("canvas"_k).attr("mpl_connect"_k)("button_press_event", self.attr("setInner"_k));
    ax.attr("set"_k)("yticks"_a = py::list());
    ax.attr("set"_k)("xticks"_a = py::list());
    drawBandGrid(self);
    self.attr("ccc"_k) =
        G("np"_k).attr("empty"_k)(kMostBands, "dtype"_a = py::module_::import("builtins").attr("object"));
}

void drawBandGrid(const py::object& self) {
    py::object ax = self.attr("ax"_k), cf2 = self.attr("cf2"_k);
    const double wn = toFloat(self.attr("wn"_k));
    const long long n = toInt(self.attr("wn"_k));
    py::object plot = ax.attr("plot"_k);
    for (long long i = 0; i < n; ++i) {
        const double y = i * 10 / wn, mid = (i + 0.5) * 10 / wn;
        plot(py::make_tuple(0, 10), py::make_tuple(y, y), "color"_a = cf2, "linestyle"_a = "-", "linewidth"_a = 0.5);
        plot(py::make_tuple(0, 10), py::make_tuple(mid, mid), "color"_a = cf2, "linestyle"_a = "-.",
             "linewidth"_a = 0.5);
    }
    for (int i = 0; i < 10; ++i)
        plot(py::make_tuple(i, i), py::make_tuple(0, 10), "color"_a = cf2, "linestyle"_a = "-.", "linewidth"_a = 0.5);
}

void resetMonitorAxes(const py::object& self) {
    py::object ax = self.attr("ax"_k);
    ax.attr("clear"_k)();
    ax.attr("set_ylim"_k)(py::make_tuple(0, 10));
    ax.attr("set_xlim"_k)(py::make_tuple(0, 10));
    self.attr("fig"_k).attr("tight_layout"_k)("pad"_a = 0);
    ax.attr("set"_k)("yticks"_a = py::list());
    ax.attr("set"_k)("xticks"_a = py::list());
    drawBandGrid(self);
}

namespace {

// What an update refuses in its arguments alone: a band that is no integer
// (the band table is a numpy array, which would read True as a mask) or no
// slot of the trace store, a colour matplotlib refuses, samples and bounds
// that are not numbers, and a cl that gives no single truth value.
// The offset and bounds are kept as floats: a number of another type (a
// Decimal, a script's own) would otherwise meet numpy's float arrays only
// when the trace is drawn, on the GUI thread.
struct Trace {
    long long band;
    Doubles ts, ys;
    double x0, ylow, yhigh;
    bool replaces;  // cl == 0: the band's earlier line goes
};

Trace checkedTrace(const py::object& M, const py::object& t, const py::object& y, const py::object& c,
                   const py::object& x0, const py::object& ylow, const py::object& yhigh, const py::object& cl) {
    if (PyBool_Check(M.ptr())) refuseType("M", "must be a band number, an integer", M);
    const long long band = integer(M, "M");
    if (band < -kMostBands || band >= kMostBands)
        refuse(PyExc_IndexError, "M must be a band from " + std::to_string(-kMostBands) + " to " +
                                     std::to_string(kMostBands - 1) + ", got " + shortRepr(M));
    requireColour(c, "c");
    Doubles ts = samples(t, "t"), ys = samples(y, "y");
    // The trace's abscissas and ordinates are computed from t and y as they
    // were given (a subclass stays one) and drawn.
    requireMeasurable(t, "t");
    requireMeasurable(y, "y");
    const double offset = number(x0, "x0"), lo = number(ylow, "ylow"), hi = number(yhigh, "yhigh");
    const bool replaces = equalsWhole(cl, 0, "cl");
    return {band, std::move(ts), std::move(ys), offset, lo, hi, replaces};
}

// Everything an update refuses before the chart changes, in the order the
// body and a worker's port call both meet it: the arguments, given t or
// (`sampled`: the 2DX ports) the sample interval dt, whose abscissas come
// from y; the span's rule, an automatic span (T = 0) being the largest
// abscissa, which empty samples lack (refused under the name of what the
// port was given; T is read for empty samples only, so a worker's check of
// a plain trace reads nothing of the chart); then at least one ordinate to
// fit an automatic range to, and one per abscissa.
Trace checkedUpdate(const py::object& self, const py::object& M, const py::object& tOrDt, const py::object& y,
                    const py::object& c, const py::object& x0, const py::object& ylow, const py::object& yhigh,
                    const py::object& cl, bool sampled) {
    const py::object t = sampled ? sampleTimes(samples(y, "y").size(), tOrDt, "dt") : tOrDt;
    Trace tr = checkedTrace(M, t, y, c, x0, ylow, yhigh, cl);
    if (tr.ts.size() == 0 && py::object(self.attr("T"_k)).equal(py::int_(0)))
        refuseValue(sampled ? "y" : "t", "must hold at least one sample while the span is automatic (T = 0)",
                    sampled ? y : tOrDt);
    if (tr.ylow == tr.yhigh && tr.ys.size() == 0)
        refuseValue("y", "must hold at least one sample while the range is automatic (ylow = yhigh)", y);
    if (tr.ts.size() != tr.ys.size())
        refuse(PyExc_ValueError, "y must be as long as t, got " + std::to_string(tr.ys.size()) + " samples for " +
                                     std::to_string(tr.ts.size()));
    return tr;
}

// Draws a checked trace into its band and stores the line in self.ccc; the
// band's previous line is removed only once the new one is drawn (cl ==
// 0). Returns the span the trace was scaled to when the span is automatic,
// else None.
py::object traceBand(const py::object& self, const Trace& tr, const py::object& M, const py::object& c) {
    const long long band = tr.band;
    const Doubles &ts = tr.ts, &ys = tr.ys;
    py::object ccc = self.attr("ccc"_k);
    // A store a script replaced may have fewer slots.
    const long long slots = static_cast<long long>(py::len(ccc));
    if (band < -slots || band >= slots)
        refuse(PyExc_IndexError, "M must be a band from " + std::to_string(-slots) + " to " +
                                     std::to_string(slots - 1) + ", got " + shortRepr(M));
    py::object np = G("np"_k);
    py::object T = self.attr("T"_k), wn = self.attr("wn"_k);
    py::object vt, shownSpan = py::none();
    if (T.equal(py::int_(0)))
        vt = shownSpan = np.attr("max"_k)(ts);
    else
        vt = py::float_(number(T, "T"));
    py::object lo, span;
    if (tr.ylow == tr.yhigh) {
        lo = np.attr("min"_k)(ys);
        span = np.attr("max"_k)(ys) - lo;
    } else {
        lo = py::float_(tr.ylow);
        span = py::float_(tr.yhigh - tr.ylow);
    }
    // A flat trace has no range to fill: it lies on its band's centre line,
    // whatever its value.
    if (span.equal(py::int_(0))) {
        span = py::int_(1);
        lo = lo - py::float_(0.5);
    }
    py::object fx = py::int_(10) / vt;
    py::object fy = py::int_(10) / span / wn;
    py::object my = py::int_(10) - py::int_(band + 1) * py::int_(10) / wn;
    py::object X = (ts + py::float_(tr.x0)) * fx, Y = (ys - lo) * fy + my;
    py::object ax = self.attr("ax"_k);
    py::object line = py::list(ax.attr("plot"_k)(X, Y, "color"_a = c))[0];
    const py::int_ slot(band);
    py::object old = ccc[slot];
    if (tr.replaces && !old.is_none()) {
        // A line that clearFig took off the axes is gone already.
        if (truthy(py::module_::import("operator").attr("contains")(ax.attr("lines"_k), old))) {
            changingArtist(old);
            old.attr("remove"_k)();
        }
    }
    ccc[slot] = line;
    return shownSpan;
}

// The general ports' body, which the numbered ports share, so that each
// port's refusals carry its own name.
void showTrace(const py::object& self, const py::object& M, const py::object& tOrDt, const py::object& y,
               const py::object& c, const py::object& x0, const py::object& ylow, const py::object& yhigh,
               const py::object& cl, bool sampled, const SpanLabel& showSpan) {
    const Trace tr = checkedUpdate(self, M, tOrDt, y, c, x0, ylow, yhigh, cl, sampled);
    py::object span = traceBand(self, tr, M, c);
    // The span's label changes once the chart is drawn: a draw that fails
    // leaves both as they were.
    showChart(self);
    if (!span.is_none()) showSpan(self, spanText(span));
}

// The ports' checks in a worker: (self, M, t or dt, y, c, x0, ylow, yhigh,
// cl), and for a band port (self, t or dt, y, c, x0, ylow, yhigh), whose
// band is its own and whose cl is 0.
template <bool sampled>
void checkUpdatePort(const Args& b) {
    if (b.size() < 9) return;
    checkedUpdate(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], sampled);
}

template <bool sampled>
void checkBandPort(const Args& b) {
    if (b.size() < 7) return;
    checkedUpdate(b[0], py::int_(0), b[1], b[2], b[3], b[4], b[5], b[6], py::int_(0), sampled);
}

}  // namespace

py::str spanText(const py::handle& v) {
    PyObject* s = PyObject_Format(v.ptr(), py::str(".3g").ptr());
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(s);
}

void addMonitorPorts(Class& c, SpanLabel showSpan) {
    const py::object yellow = py::str("#ffff00"), zero = py::int_(0);
    c.def("setValue2DM",
          {"self", "M", "t", "y", {"c", yellow}, {"x0", zero}, {"ylow", zero}, {"yhigh", zero}, {"cl", zero}},
          [showSpan](Self self, Arg<"M"> M, Arg<"t"> t, Arg<"y"> y, Arg<"c"> c, Arg<"x0"> x0, Arg<"ylow"> ylow,
                     Arg<"yhigh"> yhigh,
                     Arg<"cl"> cl) { showTrace(self, M, t, y, c, x0, ylow, yhigh, cl, false, showSpan); });
    c.def("setValue2DXM",
          {"self", "M", "dt", "y", {"c", yellow}, {"x0", zero}, {"ylow", zero}, {"yhigh", zero}, {"cl", zero}},
          [showSpan](Self self, Arg<"M"> M, Arg<"dt"> dt, Arg<"y"> y, Arg<"c"> c, Arg<"x0"> x0, Arg<"ylow"> ylow,
                     Arg<"yhigh"> yhigh,
                     Arg<"cl"> cl) { showTrace(self, M, dt, y, c, x0, ylow, yhigh, cl, true, showSpan); });
    static const char* const ports2D[4] = {"setValue2D1", "setValue2D2", "setValue2D3", "setValue2D4"};
    static const char* const ports2DX[4] = {"setValue2DX1", "setValue2DX2", "setValue2DX3", "setValue2DX4"};
    for (int n = 0; n < 4; ++n) {
        const py::int_ band(n);
        c.def(ports2D[n], {"self", "t", "y", {"c", yellow}, {"x0", zero}, {"ylow", zero}, {"yhigh", zero}},
              [band, zero, showSpan](Self self, Arg<"t"> t, Arg<"y"> y, Arg<"c"> c, Arg<"x0"> x0, Arg<"ylow"> ylow,
                                     Arg<"yhigh"> yhigh) {
                  showTrace(self, band, t, y, c, x0, ylow, yhigh, zero, false, showSpan);
              });
        c.def(ports2DX[n], {"self", "dt", "y", {"c", yellow}, {"x0", zero}, {"ylow", zero}, {"yhigh", zero}},
              [band, zero, showSpan](Self self, Arg<"dt"> dt, Arg<"y"> y, Arg<"c"> c, Arg<"x0"> x0, Arg<"ylow"> ylow,
                                     Arg<"yhigh"> yhigh) {
                  showTrace(self, band, dt, y, c, x0, ylow, yhigh, zero, true, showSpan);
              });
    }
}

void monitorInputPorts(const py::object& cls) {
    inputPorts(cls, {{"setValue2D1", Pending::Newest, &checkBandPort<false>},
                     {"setValue2D2", Pending::Newest, &checkBandPort<false>},
                     {"setValue2D3", Pending::Newest, &checkBandPort<false>},
                     {"setValue2D4", Pending::Newest, &checkBandPort<false>},
                     {"setValue2DX1", Pending::Newest, &checkBandPort<true>},
                     {"setValue2DX2", Pending::Newest, &checkBandPort<true>},
                     {"setValue2DX3", Pending::Newest, &checkBandPort<true>},
                     {"setValue2DX4", Pending::Newest, &checkBandPort<true>},
                     {"setValue2DM", Pending::Adds, &checkUpdatePort<false>},
                     {"setValue2DXM", Pending::Adds, &checkUpdatePort<true>}});
}

// --- scatter ---------------------------------------------------------------

namespace {

void applyLimits(const py::object& self, const py::object& setX, const py::object& setY) {
    py::object xlow = self.attr("xlow"_k), xhigh = self.attr("xhigh"_k);
    py::object ylow = self.attr("ylow"_k), yhigh = self.attr("yhigh"_k);
    if (differ(xlow, xhigh)) setX(py::make_tuple(xlow, xhigh));
    if (differ(ylow, yhigh)) setY(py::make_tuple(ylow, yhigh));
}

// Points with one x, one y (and one colour value) each: checked before the
// axes are cleared, so a refused set leaves the display as it was.
// Real numbers only: a text would become a category axis, one tick a value.
std::size_t numbersIn(const py::object& v, const char* name) {
    return py::len(G("np"_k).attr("ravel"_k)(realNumbers(v, name)));
}

void requireSameLength(const py::object& a, const char* an, const py::object& b, const char* bn) {
    const std::size_t na = numbersIn(a, an), nb = numbersIn(b, bn);
    if (na != nb)
        refuseValue(bn, "must hold as many values as " + std::string(an) + " (" + std::to_string(na) + ")", b);
}

py::object colouredSet(const py::object& self, const py::object& scatter, const py::object& tt, const py::object& ff,
                       const py::object& Z, bool withSize = true) {
    py::object zlow = self.attr("zlow"_k), zhigh = self.attr("zhigh"_k);
    py::dict kw("c"_a = Z, "cmap"_a = self.attr("cmap"_k));
    if (withSize) kw["s"] = self.attr("dot"_k);
    if (differ(zlow, zhigh)) {
        kw["vmin"] = zlow;
        kw["vmax"] = zhigh;
    }
    return scatter(tt, ff, **kw);
}

void checkColoured(const py::object& tt, const py::object& ff, const py::object& Z) {
    requireSameLength(tt, "tt", ff, "ff");
    requireSameLength(tt, "tt", Z, "Z");
}

void checkPlain(const py::object& t, const py::object& x, const py::object& c) {
    requireSameLength(t, "t", x, "x");
    if (!c.is_none()) requireColour(c, "c");
}

// Points near the largest float that matplotlib draws on an automatic axis
// it then cannot label (requireLabelledFit), refused before the axes are
// cleared, on either thread. The display is read for huge points alone: a
// set fits the axes whose limits are equal, an overlay those the axes fit
// now, over what they hold.
void requireLabelledPoints(const py::object& self, const Named& along, const Named& up, bool overlay) {
    if (!holdsHuge(along.values) && !holdsHuge(up.values)) return;
    py::object ax = self.attr("ax"_k);
    Fit fit;
    if (overlay) {
        fit = overlayFit(ax);
    } else {
        fit.x = !differ(self.attr("xlow"_k), self.attr("xhigh"_k));
        fit.y = !differ(self.attr("ylow"_k), self.attr("yhigh"_k));
    }
    requireLabelledFit(
        ax, fit, [&](const py::object& trial) { trial.attr("scatter"_k)(along.values, up.values); }, along, up);
}

void checkColouredSet(const py::object& self, const py::object& tt, const py::object& ff, const py::object& Z,
                      bool overlay) {
    checkColoured(tt, ff, Z);
    requireLabelledPoints(self, {"tt", tt}, {"ff", ff}, overlay);
}

void checkPlainSet(const py::object& self, const py::object& t, const py::object& x, const py::object& c,
                   bool overlay) {
    checkPlain(t, x, c);
    requireLabelledPoints(self, {"t", t}, {"x", x}, overlay);
}

// The ports' checks, the bodies' own: (self, tt, ff, Z) or (self, t, x, c).
template <bool overlay>
void checkColouredPort(const Args& b) {
    if (b.size() > 3) checkColouredSet(b[0], b[1], b[2], b[3], overlay);
}

template <bool overlay>
void checkPlainPort(const Args& b) {
    if (b.size() > 3) checkPlainSet(b[0], b[1], b[2], b[3], overlay);
}

void setList(const py::object& self, py::handle name, const py::object& item) {
    py::list l;
    l.append(item);
    self.attr(name) = l;
}

}  // namespace

std::vector<Param> scatterParams() {
    return frameParams({{"cb1", "#ffffff"},
                        {"cf1", "#000000"},
                        {"cf2", "#00eeff"},
                        {"cmap", "cool"},
                        {"dot", 5},
                        {"xlow", 0},
                        {"xhigh", 0},
                        {"ylow", 0},
                        {"yhigh", 0},
                        {"zlow", 0},
                        {"zhigh", 0}});
}

void ScatterSettings::check() const {
    requireColour(cb1, "cb1");
    requireColour(cf1, "cf1");
    requireColour(cf2, "cf2");
    // Every set would fail on a colour map matplotlib does not know.
    if (!py::isinstance<py::str>(cmap) ||
        !truthy(py::module_::import("operator").attr("contains")(G("mpl"_k).attr("colormaps"_k), cmap)))
        refuseValue("cmap", "must be the name of a matplotlib colour map", cmap);
    if (number(dot, "dot") < 0) refuseValue("dot", "must be a size of 0 or more", dot);
    const std::pair<const py::object*, const char*> limits[] = {
        {&xlow, "xlow"}, {&xhigh, "xhigh"}, {&ylow, "ylow"}, {&yhigh, "yhigh"}, {&zlow, "zlow"}, {&zhigh, "zhigh"}};
    for (const auto& [v, name] : limits) requireNumber(*v, name);
}

void ScatterSettings::store(const py::object& self) const {
    const std::pair<const py::object*, py::handle> kept[] = {
        {&xlow, "xlow"_k}, {&xhigh, "xhigh"_k}, {&ylow, "ylow"_k}, {&yhigh, "yhigh"_k},
        {&zlow, "zlow"_k}, {&zhigh, "zhigh"_k}, {&dot, "dot"_k},   {&cmap, "cmap"_k},
        {&cb1, "cb1"_k},   {&cf1, "cf1"_k},     {&cf2, "cf2"_k}};
    for (const auto& [v, name] : kept) self.attr(name) = *v;
}

void startScatter(const py::object& self) {
    py::object fig = self.attr("fig"_k);
    py::object ax = fig.attr("add_subplot"_k)(111, "facecolor"_a = self.attr("cb1"_k));
    self.attr("ax"_k) = ax;
    ax.attr("tick_params"_k)("labelcolor"_a = self.attr("cf1"_k));
    fig.attr("tight_layout"_k)();
    self.attr("plt"_k) = G("plt"_k);
    fig.attr("canvas"_k).attr("mpl_connect"_k)("button_press_event", self.attr("setInner"_k));
    for (py::handle list : {"tt"_k, "ff"_k, "Z"_k}) self.attr(list) = py::list();
    self.attr("add"_k) = py::int_(0);
    self.attr("t"_k) = py::list();
    self.attr("x"_k) = py::list();
    self.attr("add1"_k) = py::int_(0);
}

void addScatterPorts(Class& c) {
    c.def("setValue3DC", {"self", "tt", "ff", "Z"}, [](Self self, Arg<"tt"> tt, Arg<"ff"> ff, Arg<"Z"> Z) {
        checkColouredSet(self, tt, ff, Z, false);
        py::object ax = self.attr("ax"_k);
        ax.attr("clear"_k)();
        applyLimits(self, ax.attr("set_xlim"_k), ax.attr("set_ylim"_k));
        colouredSet(self, ax.attr("scatter"_k), tt, ff, Z);
        showChart(self);
        setList(self, "tt"_k, tt);
        setList(self, "ff"_k, ff);
        setList(self, "Z"_k, Z);
        self.attr("add"_k) = py::int_(1);
    });
    c.def("addValue3DC", {"self", "tt", "ff", "Z"}, [](Self self, Arg<"tt"> tt, Arg<"ff"> ff, Arg<"Z"> Z) {
        checkColouredSet(self, tt, ff, Z, true);
        colouredSet(self, self.attr("ax"_k).attr("scatter"_k), tt, ff, Z);
        showChart(self);
        self.attr("tt"_k).attr("append"_k)(tt);
        self.attr("ff"_k).attr("append"_k)(ff);
        self.attr("Z"_k).attr("append"_k)(Z);
        self.attr("add"_k) = py::object(self.attr("add"_k)) + py::int_(1);
    });
    c.def("setValue2D", {"self", "t", "x", {"c", py::none()}}, [](Self self, Arg<"t"> t, Arg<"x"> x, Arg<"c"> c) {
        checkPlainSet(self, t, x, c, false);
        py::object ax = self.attr("ax"_k);
        ax.attr("clear"_k)();
        applyLimits(self, ax.attr("set_xlim"_k), ax.attr("set_ylim"_k));
        if (c.is_none())
            ax.attr("scatter"_k)(t, x, "s"_a = self.attr("dot"_k));
        else
            ax.attr("scatter"_k)(t, x, "color"_a = c, "s"_a = self.attr("dot"_k));
        showChart(self);
        setList(self, "t"_k, t);
        setList(self, "x"_k, x);
        self.attr("add1"_k) = py::int_(1);
    });
    c.def("addValue2D", {"self", "t", "x", {"c", py::none()}}, [](Self self, Arg<"t"> t, Arg<"x"> x, Arg<"c"> c) {
        checkPlainSet(self, t, x, c, true);
        py::object colour = c.is_none() ? py::object(self.attr("cf2"_k)) : py::object(c);
        self.attr("ax"_k).attr("scatter"_k)(t, x, "color"_a = colour, "s"_a = self.attr("dot"_k));
        showChart(self);
        self.attr("t"_k).attr("append"_k)(t);
        self.attr("x"_k).attr("append"_k)(x);
        self.attr("add1"_k) = py::object(self.attr("add1"_k)) + py::int_(1);
    });
    c.def("reDraw", {"self"}, [](Self self) { showChart(self); });
}

void scatterInputPorts(const py::object& cls) {
    inputPorts(cls, {{"setValue3DC", Pending::Newest, &checkColouredPort<false>},
                     {"addValue3DC", Pending::Adds, &checkColouredPort<true>},
                     {"setValue2D", Pending::Newest, &checkPlainPort<false>},
                     {"addValue2D", Pending::Adds, &checkPlainPort<true>}});
    // A set clears the axes and forgets the stored sets of its kind; those
    // of the other kind are kept for the pop-out, so their calls still run.
    replacesCalls(cls, "setValue3DC", {"setValue3DC", "addValue3DC", "reDraw"});
    replacesCalls(cls, "setValue2D", {"setValue2D", "addValue2D", "reDraw"});
}

void figureInputPorts(const py::object& cls) {
    inputPorts(cls, {{"setValueFig", Pending::Newest, &checkValue<requireFigure, "fig">}});
}

void replayScatter(const py::object& self, const py::object& fig, const py::object& ax) {
    applyLimits(self, ax.attr("set_xlim"_k), ax.attr("set_ylim"_k));
    const long long add = toInt(self.attr("add"_k)), add1 = toInt(self.attr("add1"_k));
    py::list tt = self.attr("tt"_k), ff = self.attr("ff"_k), Z = self.attr("Z"_k);
    py::object last = py::none();
    for (long long i = 0; i < add; ++i) last = colouredSet(self, ax.attr("scatter"_k), tt[i], ff[i], Z[i]);
    if (!last.is_none()) fig.attr("colorbar"_k)(last, "ax"_a = ax);
    py::list t = self.attr("t"_k), x = self.attr("x"_k);
    for (long long i = 0; i < add1; ++i) ax.attr("scatter"_k)(t[i], x[i]);
}

}  // namespace zuvo::charts
