// The chart displays: ZuPlotBar, a bar chart on the line plots' margins with
// a column of vertical-axis buttons. Their toolkit-free drawing steps live
// in common/charts.cpp, shared with the Qt displays of the same names.
#include "chart_plots.hpp"
#include "chart_displays.hpp"
#include "charts.hpp"
#include "common/kernels/plot_axis.hpp"
#include "controls.hpp"
#include "instrument.hpp"
#include "line_plot.hpp"

#include <cmath>
#include <string>

namespace zuvo::tk {

using namespace pybind11::literals;

using chart::doubleClick;
using chart::embeddedFigure;
using chart::framedFigure;
using chart::openPopOut;
using chart::pixels;
using chart::placeCanvas;
using chart::placeFramed;
using chart::requireArea;

namespace {

using charts::requireLimit;

// Colours a Tk label shows as well as matplotlib.
void requireLabelColour(const py::object& win, const py::object& v, const char* name) {
    // cb1 and cf1 colour both the figure and the Tk labels, so each must pass matplotlib's check
    // and Tk's check against the window.
    requireColour(v, name);
    requireTkColour(win, v, name);
}

// --- ZuPlotBar ---------------------------------------------------------------

struct BarButton {
    // The instance attribute the label is stored under.
    const char* attr;
    const char* glyph;
    // A Tk cursor name shown while the pointer is over the label.
    const char* cursor;
    // The method name bound to the label's press.
    const char* handler;
    double offset;  // from the vertical middle
};

// In creation (and so stacking) order.
const BarButton kBarButtons[] = {
    {"ax1", "\u25B2", "sb_up_arrow", "upDown11", -70},    {"ax2", "\u25BC", "sb_down_arrow", "downDown11", -50},
    {"ax3", "\u25BC", "sb_down_arrow", "downDown12", 10}, {"ax4", "\u25B2", "sb_up_arrow", "upDown12", 30},
    {"ax5", "\u21BA", "exchange", "resetDown1", -20},
};

// Plain doubles of the geometry, so the label offsets can be computed in C++ arithmetic.
struct Box {
    double x0, y0, w, h;
};

Box boxOf(const Geometry& g) { return {toFloat(g.x0), toFloat(g.y0), toFloat(g.w), toFloat(g.h)}; }

// The labels stand partly outside the chart (a low chart's column reaches
// above and below it).
void checkBarLayout(const Geometry& g) {
    const Box b = boxOf(g);
    // The checked points are the title's left edge, the button column's left and right edges, the
    // top of the highest button (middle − 70), the bottom of the lowest (middle + 30 + 18 = middle
    // + 48) and the title strip's top. For y0 = 0 and h = 60 the highest button sits at 30 − 70 =
    // −40, above the chart yet still in range.
    chart::requireOnScreen(g, {b.x0 + 51, b.x0 + b.w - 22, b.x0 + b.w - 22 + 18},
                           {b.y0 + b.h / 2 - 70, b.y0 + b.h / 2 + 48, b.y0 + b.h - 24},
                           "the title strip and axis buttons");
}

// The canvas fills the geometry. The title strip starts 51 in from the left and 24 up from the
// bottom, 22 high and w − 60 wide. The 18 by 18 buttons stand in a column 22 in from the right
// edge. For x0 = y0 = 0, w = 400 and h = 300, ax0 lands at (51, 276) with width 340, and ax1 at
// (378, 80).
void placeBar(const py::object& self, const Geometry& g) {
    const Box b = boxOf(g);
    self.attr("chart"_k).attr("get_tk_widget"_k)().attr("place"_k)("x"_a = g.x0, "y"_a = g.y0, "width"_a = g.w,
                                                                   "height"_a = g.h);
    self.attr("ax0"_k).attr("place"_k)("x"_a = pixels(b.x0 + 51), "y"_a = pixels(b.y0 + b.h - 24),
                                       "width"_a = pixels(b.w - 60), "height"_a = 22);
    for (const BarButton& k : kBarButtons)
        self.attr(key(k.attr))
            .attr("place"_k)("x"_a = pixels(b.x0 + b.w - 22), "y"_a = pixels(b.y0 + b.h / 2 + k.offset), "width"_a = 18,
                             "height"_a = 18);
}

// What the bars' data alone can be refused for.
void checkBarData(const py::object& t, const py::object& x) {
    // Each array that plot::asArray gives back is checked for being one-dimensional and not
    // complex. The lengths are compared only after both arrays pass.
    plot::requireCurve(t, x);
    for (auto [v, name] : {std::pair{&t, "t"}, std::pair{&x, "x"}}) {
        // Where asArray gives None for a value, that value skips the shape and complex checks.
        py::object a = plot::asArray(*v);
        if (a.is_none()) continue;
        if (py::object(a.attr("ndim"_k)).cast<long>() != 1) refuseValue(name, "must be one-dimensional", *v);
        charts::refuseComplex(a, *v, name);
    }
    plot::checkSameLength(t, x);
}

// Everything that can refuse the bars runs before the picture is touched.
void checkBars(const py::object& t, const py::object& x, const py::object& cf2, const py::object& cf3) {
    // The mark colours go through the checks as well, because markBars draws with them after the
    // axes have been cleared.
    checkBarData(t, x);
    requireColour(cf3, "cf3");
    requireColour(cf2, "cf2");
}

void showBars(const py::object& self, const py::object& t, const py::object& x) {
    // Where plot::storedOnly reports true, nothing is checked, stored or drawn here.
    if (plot::storedOnly(self, t, x)) return;
    checkBars(t, x, self.attr("cf2"_k), self.attr("cf3"_k));
    // All refusals come before t and x are stored, so refused data leaves the last accepted bars
    // in place.
    charts::requireLabelledBars(self, t, x);
    self.attr("t"_k) = t;
    self.attr("x"_k) = x;
    py::object ax = self.attr("ax"_k);
    // The same pair of colours is handed to barsInPlace and markBars.
    const py::object mark = py::make_tuple(self.attr("cf3"_k), self.attr("cf2"_k));
    // Where barsInPlace reports false, the axes are rebuilt. clear() drops their limits, so the
    // stored pairs are set again, each only when its two ends differ, before the bars, grid and
    // marks are redrawn.
    if (!charts::barsInPlace(self, ax, t, x, mark)) {
        ax.attr("clear"_k)();
        if (plot::differ(self.attr("t1"_k), self.attr("t2"_k)))
            ax.attr("set_xlim"_k)(py::make_tuple(self.attr("t1"_k), self.attr("t2"_k)));
        if (plot::differ(self.attr("x1"_k), self.attr("x2"_k)))
            ax.attr("set_ylim"_k)(py::make_tuple(self.attr("x1"_k), self.attr("x2"_k)));
        charts::drawBars(ax, t, x, self.attr("cf3"_k));
        plot::grid(self);
        charts::markBars(ax, t, x, mark);
    }
    // The canvas is redrawn on both paths.
    self.attr("chart"_k).attr("draw"_k)();
}

// A button's new vertical pair: shown (when it differs) before it is
// stored, so a pair the axes refuse leaves the chart as it was.
void moveVertical(const py::object& self, const py::object& lo, const py::object& hi) {
    // An equal pair is stored but not handed to the axes, so they keep showing their previous
    // range.
    if (plot::differ(lo, hi)) self.attr("ax"_k).attr("set_ylim"_k)(py::make_tuple(lo, hi));
    self.attr("x1"_k) = lo;
    self.attr("x2"_k) = hi;
    self.attr("chart"_k).attr("draw"_k)();
}

// Lo and Hi name the method's parameters, while lo and hi name the attributes that keep the pair.
// For setXlim, tt1 and tt2 are kept in t1 and t2 and shown through set_xlim.
template <Name Lo, Name Hi>
void addBarLimitSetter(Class& c, const char* method, const char* lo, const char* hi, const char* setter) {
    // An equal pair is handed to the axes too (matplotlib widens it).
    c.def(method, {"self", Lo.text, Hi.text}, [lo, hi, setter](Self self, Arg<Lo> a, Arg<Hi> b) {
        // Both ends are checked before the axes are touched. The axes take the pair before it is
        // stored, so a pair matplotlib refuses changes neither the axes nor t1/t2 or x1/x2.
        requireLimit(a, Lo.text);
        requireLimit(b, Hi.text);
        self.attr("ax"_k).attr(key(setter))(py::make_tuple(a, b));
        self.attr(key(lo)) = a;
        self.attr(key(hi)) = b;
        self.attr("chart"_k).attr("draw"_k)();
    });
}

void defineBar() {
    Class c("ZuPlotBar");
    c.def("__init__", plot::constructorParams(nullptr, nullptr),
          [](Frame f, Arg<"title"> title, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf1"> cf1, Arg<"cf2"> cf2,
             Arg<"cf3"> cf3, Arg<"xlow"> xlow, Arg<"xhigh"> xhigh, Arg<"ylow"> ylow, Arg<"yhigh"> yhigh,
             Arg<"xarray"> xarray, Arg<"yarray"> yarray) {
              py::object self = f.self;
              const Geometry checked = f.scaled();
              // The layout, all colours and all limits are checked before any attribute is set.
              checkBarLayout(checked);
              requireLabelColour(f.win, cb1, "cb1");
              requireColour(cb2, "cb2");
              requireLabelColour(f.win, cf1, "cf1");
              requireColour(cf2, "cf2");
              requireColour(cf3, "cf3");
              requireLimit(xlow, "xlow");
              requireLimit(xhigh, "xhigh");
              requireLimit(ylow, "ylow");
              requireLimit(yhigh, "yhigh");
              // An int in yarray stands for "no data", and then the data checks are skipped.
              if (!plot::isInt(yarray)) checkBars(xarray, yarray, cf2, cf3);
              const std::string text = py::str(title);

              // The *0 copies keep the limits as constructed, and resetDown1 returns to x10/x20.
              // t1 to x2 are the current limits that the buttons and setters move.
              self.attr("t10"_k) = xlow;
              self.attr("t20"_k) = xhigh;
              self.attr("x10"_k) = ylow;
              self.attr("x20"_k) = yhigh;
              self.attr("t1"_k) = xlow;
              self.attr("t2"_k) = xhigh;
              self.attr("x1"_k) = ylow;
              self.attr("x2"_k) = yhigh;
              const Geometry& g = f.store(checked);
              self.attr("t"_k) = xarray;
              self.attr("x"_k) = yarray;
              self.attr("title"_k) = title;
              self.attr("cb1"_k) = cb1;
              self.attr("cb2"_k) = cb2;
              self.attr("cf1"_k) = cf1;
              self.attr("cf2"_k) = cf2;
              self.attr("cf3"_k) = cf3;

              // embeddedFigure stores the figure in fig and its canvas in chart, both of which
              // later methods read.
              py::object fig = embeddedFigure(self, f.win, g);
              fig.attr("patch"_k).attr("set_facecolor"_k)(cb1);
              py::object ax = fig.attr("add_subplot"_k)(111, "facecolor"_a = cb2);
              self.attr("ax"_k) = ax;
              ax.attr("tick_params"_k)("labelcolor"_a = cf1);
              // Every press on the canvas reaches setInner, which only acts on a double click.
              fig.attr("canvas"_k).attr("mpl_connect"_k)("button_press_event", self.attr("setInner"_k));
              self.attr("plt"_k) = G("plt"_k);
              fig.attr("tight_layout"_k)();

              py::object tk = G("tk"_k);
              self.attr("ax0"_k) = tk.attr("Label"_k)(f.win, "bg"_a = cb1, "fg"_a = cf1, "text"_a = text);
              // The labels are made in kBarButtons order, so a later one stacks above an earlier
              // one where they overlap.
              for (const BarButton& k : kBarButtons)
                  chart::axisButton(self, f.win, cb1, cf1, k.attr, k.glyph, k.cursor, k.handler);
              placeBar(self, g);
              // showBars stores t and x itself and draws the initial data, if any was given.
              showBars(self, xarray, yarray);
              // setBorder is called through the instance, as the window rescaler calls it.
              self.attr("setBorder"_k)(g.w, g.h);
          });

    c.def("setValue2D", {"self", "t", "x"}, [](Self self, Arg<"t"> t, Arg<"x"> x) { showBars(self, t, x); });
    addBarLimitSetter<"tt1", "tt2">(c, "setXlim", "t1", "t2", "set_xlim");
    addBarLimitSetter<"xx1", "xx2">(c, "setYlim", "x1", "x2", "set_ylim");

    // Margins at any size: a window shrunk below them must not stop the
    // window rescaler half-way through its controls.
    c.def("setBorder", {"self", "w", "h"}, [](Self self, Arg<"w"> w, Arg<"h"> h) {
        // kernels::margins turns the pixel size into figure fractions for subplots_adjust.
        const kernels::Margins m = kernels::margins(number(w, "w"), number(h, "h"));
        self.attr("fig"_k).attr("subplots_adjust"_k)("left"_a = m.left, "right"_a = m.right, "top"_a = m.top,
                                                     "bottom"_a = m.bottom);
    });

    // Zoom about zero; the shift step is taken from the pair before it moves.
    c.def("upDown11", {"self", "event"}, [](Self self, Arg<"event">) {
        // Both ends are divided by 1.25: (−10, 10) becomes (−8, 8), and downDown11 turns it into
        // (−12.5, 12.5).
        moveVertical(self, py::object(self.attr("x1"_k)) / py::float_(1.25),
                     py::object(self.attr("x2"_k)) / py::float_(1.25));
    });
    c.def("downDown11", {"self", "event"}, [](Self self, Arg<"event">) {
        moveVertical(self, py::object(self.attr("x1"_k)) * py::float_(1.25),
                     py::object(self.attr("x2"_k)) * py::float_(1.25));
    });
    // The shift is 2.5 % of the span: (0, 100) gives dx = 2.5, so this moves the pair to (2.5,
    // 102.5), and upDown12 moves it to (−2.5, 97.5).
    c.def("downDown12", {"self", "event"}, [](Self self, Arg<"event">) {
        py::object lo = self.attr("x1"_k), hi = self.attr("x2"_k);
        py::object dx = py::float_(0.025) * (hi - lo);
        moveVertical(self, lo + dx, hi + dx);
    });
    c.def("upDown12", {"self", "event"}, [](Self self, Arg<"event">) {
        py::object lo = self.attr("x1"_k), hi = self.attr("x2"_k);
        py::object dx = py::float_(0.025) * (hi - lo);
        moveVertical(self, lo - dx, hi - dx);
    });
    // Only the vertical pair returns to its constructed values; the horizontal limits stay as they
    // are.
    c.def("resetDown1", {"self", "event1"},
          [](Self self, Arg<"event1">) { moveVertical(self, self.attr("x10"_k), self.attr("x20"_k)); });

    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        // A single press returns 0 and opens nothing. A double click shows the stored t and x in a
        // pop-out.
        if (!doubleClick(event)) return py::int_(0);
        py::object t = self.attr("t"_k), x = self.attr("x"_k);
        openPopOut(self, [&](const py::object& fig) { charts::barPopOut(fig, t, x); });
        return py::none();
    });

    // The new geometry is checked before any widget moves, so a refused size leaves everything
    // where it was.
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        Geometry g = scaledFromStored(self, rx, ry);
        checkBarLayout(g);
        placeBar(self, g);
        self.attr("setBorder"_k)(g.w, g.h);
    });
    py::object cls = c.finish();
    // On the sender's thread: the data and their range (the colours are the
    // chart's, read on the GUI thread only).
    inputPorts(cls, {{"setValue2D", Pending::Newest, &charts::barsPort<checkBarData>},
                     {"setXlim", Pending::Newest, &checkValues<charts::requireLimit, "tt1", "tt2">},
                     {"setYlim", Pending::Newest, &checkValues<charts::requireLimit, "xx1", "xx2">}});
}

// --- ZuPlotPie -------------------------------------------------------------------

void definePie() {
    Class c("ZuPlotPie");
    c.def("__init__", frameParams({{"title", ""}, {"larray", 0}, {"varray", 0}}),
          [](Frame f, Arg<"title"> title, Arg<"larray"> larray, Arg<"varray"> varray) {
              py::object self = f.self;
              const Geometry checked = f.scaled();
              // An int in varray means no values were given, and the data check is skipped.
              if (!plot::isInt(varray)) charts::checkPie(larray, varray);
              // rcParams is matplotlib's process-wide configuration, so pieSettings also reaches
              // figures made after this one.
              charts::pieSettings(G("mpl"_k).attr("rcParams"_k));
              const Geometry& g = f.store(checked);
              self.attr("t"_k) = larray;
              self.attr("x"_k) = varray;
              self.attr("title"_k) = title;
              py::object fig = embeddedFigure(self, f.win, g);
              self.attr("ax"_k) = fig.attr("add_subplot"_k)(111);
              fig.attr("canvas"_k).attr("mpl_connect"_k)("button_press_event", self.attr("setInner"_k));
              self.attr("plt"_k) = G("plt"_k);
              fig.attr("tight_layout"_k)();
              charts::showPie(self, larray, varray);
          });
    // Both method names draw the same way.
    c.def("setValue2DStringSingle", {"self", "t", "x"},
          [](Self self, Arg<"t"> t, Arg<"x"> x) { charts::showPie(self, t, x); });
    // The name the designer's port catalogue gives the pie's input.
    c.def("setValue2D", {"self", "t", "x"}, [](Self self, Arg<"t"> t, Arg<"x"> x) { charts::showPie(self, t, x); });
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        if (!doubleClick(event)) return py::int_(0);
        py::object t = self.attr("t"_k), x = self.attr("x"_k);
        // No values yet: nothing to show.
        if (plot::isInt(x)) return py::none();
        // The stored values are checked again before the pop-out is drawn.
        charts::checkPie(t, x);
        openPopOut(self, [&](const py::object& fig) { charts::piePopOut(fig, t, x); });
        return py::none();
    });
    c.def("resize", {"self", "rx", "ry"},
          [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) { placeCanvas(self, scaledFromStored(self, rx, ry)); });
    py::object cls = c.finish();
    inputPorts(cls, {{"setValue2DStringSingle", Pending::Newest, &checkWith<charts::checkPieData>},
                     {"setValue2D", Pending::Newest, &checkWith<charts::checkPieData>}});
}

// --- ZuPlotPolar -----------------------------------------------------------------

void definePolar() {
    Class c("ZuPlotPolar");
    c.def("__init__", charts::polarParams(),
          [](Frame f, Arg<"cb1"> cb1, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"cf3"> cf3, Arg<"title"> title,
             Arg<"tarray"> tarray, Arg<"rarray"> rarray) {
              py::object self = f.self;
              const Geometry checked = f.scaled();
              requireColour(cb1, "cb1");
              requireColour(cf1, "cf1");
              requireColour(cf2, "cf2");
              // With data, cf3 is passed to charts::checkCurve along with the curve; without data,
              // it is checked on its own.
              if (!plot::isInt(rarray))
                  charts::checkCurve(tarray, rarray, cf3);
              else
                  requireColour(cf3, "cf3");
              const Geometry& g = f.store(checked);
              charts::storePolarArgs(self, tarray, rarray, title, cb1, cf1, cf2, cf3);
              py::object fig = embeddedFigure(self, f.win, g);
              fig.attr("patch"_k).attr("set_facecolor"_k)(cb1);
              // The polar projection draws t as the angle and x as the radius, on the cb1
              // background.
              py::object ax = fig.attr("add_subplot"_k)(111, "facecolor"_a = cb1, "projection"_a = "polar");
              self.attr("ax"_k) = ax;
              ax.attr("tick_params"_k)("labelcolor"_a = cf1);
              fig.attr("canvas"_k).attr("mpl_connect"_k)("button_press_event", self.attr("setInner"_k));
              self.attr("plt"_k) = G("plt"_k);
              fig.attr("tight_layout"_k)();
              charts::showPolar(self, tarray, rarray);
          });
    c.def("setValue2D", {"self", "t", "x"}, [](Self self, Arg<"t"> t, Arg<"x"> x) { charts::showPolar(self, t, x); });
    c.def("addValue2D", {"self", "t", "x"},
          [](Self self, Arg<"t"> t, Arg<"x"> x) { charts::overlayPolar(self, t, x); });
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        if (!doubleClick(event)) return py::int_(0);
        // tt and xx are read as well, so the pop-out can draw them next to the main curve.
        py::object t = self.attr("t"_k), x = self.attr("x"_k), tt = self.attr("tt"_k), xx = self.attr("xx"_k);
        openPopOut(self, [&](const py::object& fig) { charts::polarPopOut(fig, t, x, tt, xx); });
        return py::none();
    });
    c.def("resize", {"self", "rx", "ry"},
          [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) { placeCanvas(self, scaledFromStored(self, rx, ry)); });
    py::object cls = c.finish();
    // addValue2D is queued with Pending::Adds, while setValue2D keeps only Pending::Newest.
    inputPorts(cls, {{"setValue2D", Pending::Newest, &charts::polarPort<charts::checkPolarData, false>},
                     {"addValue2D", Pending::Adds, &charts::polarPort<charts::checkCurveData, true>}});
    // A curve clears the axes and the overlays kept for the pop-out.
    replacesCalls(cls, "setValue2D", {"setValue2D", "addValue2D"}, &replacesWithData);
}

// --- ZuPlotSurface and ZuPlotContour ----------------------------------------------

void defineSurface() {
    Class c("ZuPlotSurface");
    c.def("__init__", charts::surfaceParams(),
          [](Frame f, Arg<"title"> title, Arg<"xarray"> x, Arg<"yarray"> y, Arg<"zarray"> z) {
              py::object self = f.self;
              const Geometry checked = f.scaled();
              // The area and the mesh are checked before store, so a refused one leaves nothing
              // made.
              requireArea(checked);
              if (!plot::isInt(x)) charts::checkMesh(x, y, z, false);
              const Geometry& g = f.store(checked);
              self.attr("title"_k) = title;
              framedFigure(self, f.win, g);
              charts::showSurface(self, x, y, z);
          });
    c.def("setValue3D", {"self", "x", "y", "z"},
          [](Self self, Arg<"x"> x, Arg<"y"> y, Arg<"z"> z) { charts::showSurface(self, x, y, z); });
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        if (!doubleClick(event)) return py::int_(0);
        py::object x = self.attr("x"_k), y = self.attr("y"_k), z = self.attr("z"_k);
        if (plot::isInt(x)) return py::none();  // no surface yet
        // The stored mesh is checked again before the pop-out is drawn.
        charts::checkMesh(x, y, z, false);
        openPopOut(self,
                   [&](const py::object& fig) { charts::surfacePopOut(fig, x, y, z, G("cm"_k).attr("coolwarm"_k)); });
        return py::none();
    });
    c.def("resize", {"self", "rx", "ry"},
          [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) { placeFramed(self, scaledFromStored(self, rx, ry)); });
    py::object cls = c.finish();
    inputPorts(cls, {{"setValue3D", Pending::Newest, &checkWith<charts::checkSurfaceData>}});
}

void defineContour() {
    Class c("ZuPlotContour");
    c.def("__init__",
          frameParams({{"title", ""}, {"xarray", 0}, {"yarray", 0}, {"zarray", 0}, {"scale", 64}, {"cmap", "cool"}}),
          [](Frame f, Arg<"title"> title, Arg<"xarray"> x, Arg<"yarray"> y, Arg<"zarray"> z, Arg<"scale"> scale,
             Arg<"cmap"> cmap) {
              py::object self = f.self;
              const Geometry checked = f.scaled();
              requireArea(checked);
              // The level count and the colour map are checked before anything is stored.
              charts::checkLevels(scale);
              charts::checkColourMap(cmap, "cmap");
              if (!plot::isInt(x)) charts::checkMesh(x, y, z, true);
              const Geometry& g = f.store(checked);
              self.attr("scale"_k) = scale;
              self.attr("title"_k) = title;
              // The colour map is kept under "color", which the pop-out reads.
              self.attr("color"_k) = cmap;
              framedFigure(self, f.win, g);
              charts::showContour(self, x, y, z, "cmap");
          });
    c.def("setValue3D", {"self", "x", "y", "z"},
          [](Self self, Arg<"x"> x, Arg<"y"> y, Arg<"z"> z) { charts::showContour(self, x, y, z, "cmap"); });
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        if (!doubleClick(event)) return py::int_(0);
        py::object x = self.attr("x"_k), y = self.attr("y"_k), z = self.attr("z"_k);
        if (plot::isInt(x)) return py::none();  // no contour yet
        // The check is given self, unlike the surface's, because a contour also depends on the
        // stored scale and colour map.
        charts::checkContour(self, x, y, z, "cmap");
        openPopOut(self, [&](const py::object& fig) {
            charts::contourPopOut(fig, x, y, z, self.attr("scale"_k), self.attr("color"_k));
        });
        return py::none();
    });
    c.def("resize", {"self", "rx", "ry"},
          [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) { placeFramed(self, scaledFromStored(self, rx, ry)); });
    py::object cls = c.finish();
    inputPorts(cls, {{"setValue3D", Pending::Newest, &checkWith<charts::checkContourData>}});
}

}  // namespace

namespace chart {

// A pixel position for Tk: whole numbers as ints, others as floats.
py::object pixels(double v) {
    // 51.0 becomes the int 51 and 33.5 stays a float. The 1e15 bound keeps the cast in range:
    // infinities stay floats, and NaN stays a float because it fails the equality.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return py::int_(static_cast<long long>(v));
    return py::float_(v);
}

// A free-standing figure of w x h pixels on a canvas placed in `win` at the
// geometry; an explicit size keeps it so where Tk's scaling differs.
py::object embeddedFigure(const py::object& self, const py::object& win, const Geometry& g) {
    // The canvas has win as its master and is placed at once, so the figure is visible as soon as
    // it is made.
    py::object fig = charts::pixelFigure(g);
    self.attr("fig"_k) = fig;
    self.attr("chart"_k) = G("FigureCanvasTkAgg"_k)(fig, win);
    placeCanvas(self, g);
    return fig;
}

void placeCanvas(const py::object& self, const Geometry& g) {
    self.attr("chart"_k).attr("get_tk_widget"_k)().attr("place"_k)("x"_a = g.x0, "y"_a = g.y0, "width"_a = g.w,
                                                                   "height"_a = g.h);
}

void requireOnScreen(const Geometry& g, std::initializer_list<double> xs, std::initializer_list<double> ys,
                     const char* what) {
    // Every listed coordinate must fall within the signed 16-bit range. A single one outside
    // refuses the whole geometry, and the message quotes the scaled geometry.
    constexpr double least = -32768, most = 32767;
    bool fits = true;
    for (double x : xs) fits = fits && x >= least && x <= most;
    for (double y : ys) fits = fits && y >= least && y <= most;
    if (!fits)
        refuse(PyExc_ValueError, std::string(what) +
                                     " of the scaled geometry must lie within the screen's 16-bit range (-32768 to "
                                     "32767), got x0=" +
                                     std::string(py::str(g.x0)) + ", y0=" + std::string(py::str(g.y0)) +
                                     ", w=" + std::string(py::str(g.w)) + ", h=" + std::string(py::str(g.h)));
}

void axisButton(const py::object& self, const py::object& win, const py::object& bg, const py::object& fg,
                const char* attr, const char* text, const char* cursor, const char* handler) {
    // A Tk label serves as a button, with a fixed font whatever the chart's size.
    py::object label = G("tk"_k).attr("Label"_k)(win, "bg"_a = bg, "fg"_a = fg, "text"_a = text, "cursor"_a = cursor,
                                                 "font"_a = py::make_tuple("times new roman", 11));
    self.attr(key(attr)) = label;
    // The handler runs on press, not release, and takes the event, which the bar's handlers
    // ignore.
    label.attr("bind"_k)("<ButtonPress-1>", self.attr(key(handler)));
}

void openPopOut(const py::object& self, const std::function<void(const py::object& fig)>& draw) {
    // The pop-out takes the canvas widget as its anchor.
    popOutWindow(self.attr("chart"_k).attr("get_tk_widget"_k)(), draw);
}

// Registered with pyplot, as scripts may reach it as pyplot's current
// figure. The pop-outs never call pyplot's show(), so it opens no window of
// pyplot's own.
py::object framedFigure(const py::object& self, const py::object& win, const Geometry& g) {
    // The size is checked before the frame is made, so a refused size adds no widget to the
    // window.
    charts::requireFigureSize(g);
    // The canvas sits at (0, 0) inside its own frame, so moving the display means placing f1.
    py::object f1 = G("tk"_k).attr("Frame"_k)(win);
    self.attr("f1"_k) = f1;
    f1.attr("place"_k)("x"_a = g.x0, "y"_a = g.y0, "width"_a = g.w, "height"_a = g.h);
    py::object plt = G("plt"_k);
    py::object fig = charts::pixelFigure(g, true);
    self.attr("fig"_k) = fig;
    self.attr("chart"_k) = G("FigureCanvasTkAgg"_k)(fig, "master"_a = f1);
    self.attr("chart"_k).attr("get_tk_widget"_k)().attr("place"_k)("x"_a = 0, "y"_a = 0, "width"_a = g.w,
                                                                   "height"_a = g.h);
    fig.attr("canvas"_k).attr("mpl_connect"_k)("button_press_event", self.attr("setInner"_k));
    self.attr("plt"_k) = plt;
    fig.attr("tight_layout"_k)();
    return fig;
}

// Both the frame and the canvas take the new size; the canvas stays at the frame's origin.
void placeFramed(const py::object& self, const Geometry& g) {
    self.attr("f1"_k).attr("place"_k)("x"_a = g.x0, "y"_a = g.y0, "width"_a = g.w, "height"_a = g.h);
    self.attr("chart"_k).attr("get_tk_widget"_k)().attr("place"_k)("x"_a = 0, "y"_a = 0, "width"_a = g.w,
                                                                   "height"_a = g.h);
}

}  // namespace chart

// Public entry points; each defines one chart class.
void defineZuPlotBar() { defineBar(); }
void defineZuPlotSurface() { defineSurface(); }
void defineZuPlotContour() { defineContour(); }
void defineZuPlotPolar() { definePolar(); }
void defineZuPlotPie() { definePie(); }

}  // namespace zuvo::tk
