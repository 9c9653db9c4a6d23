// The Qt pie, polar, 3-D, surface and contour displays on the figure panel. What
// they draw is common/chart_displays.*, shared with their Tk twins; this
// file adds the panel, the GUI hand-off of their ports and the pop-outs.
#include "chart_displays.hpp"
#include "chart_steps.hpp"
#include "controls.hpp"
#include "figure_panel.hpp"
#include "frame.hpp"
#include "qt_side.hpp"

namespace zuvo::qt {

using namespace pybind11::literals;
using charts::doubleClick;
using charts::requireArea;

namespace {

// isInt marks the integer placeholder, default 0, that stands for "no data yet". PyLong_Check is
// also true for bool.
bool isInt(const py::object& v) { return PyLong_Check(v.ptr()); }

// --- ZuPlotPie -----------------------------------------------------------------

void definePie() {
    Class c("ZuPlotPie");
    c.def("__init__", frameParams({{"title", ""}, {"larray", 0}, {"yarray", 0}}),
          [](Frame f, Arg<"title"> title, Arg<"larray"> larray, Arg<"yarray"> yarray) {
              const py::object& self = f.self;
              // The scaled geometry is checked for area before it is stored, so a refused size
              // stores nothing.
              const Geometry checked = f.scaled();
              requireArea(checked);
              // With yarray still the placeholder, the pie data is not checked.
              if (!isInt(yarray)) charts::checkPie(larray, yarray);
              // pieSettings gets matplotlib's process-wide rcParams, which figures made later in
              // the process read.
              charts::pieSettings(G("mpl"_k).attr("rcParams"_k));
              const Geometry& g = f.store(checked);
              // t and x hold the labels and values that setInner reads when a pop-out opens.
              self.attr("t"_k) = larray;
              self.attr("x"_k) = yarray;
              self.attr("title"_k) = title;
              py::object fig = panelFigure(self, g);
              panelCanvas(self);
              self.attr("ax"_k) = fig.attr("add_subplot"_k)(111);
              connectPress(self);
              self.attr("plt"_k) = G("plt"_k);
              fig.attr("tight_layout"_k)();
              // The pie is drawn before the panel is mounted in the window.
              charts::showPie(self, larray, yarray);
              mountPanel(self, f.win, g);
          });
    c.def("setValue2DStringSingle", {"self", "t", "x"},
          [](Self self, Arg<"t"> t, Arg<"x"> x) { charts::showPie(self, t, x); });
    // The name the designer's port catalogue gives the pie's input.
    c.def("setValue2D", {"self", "t", "x"}, [](Self self, Arg<"t"> t, Arg<"x"> x) { charts::showPie(self, t, x); });
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        if (!doubleClick(event)) return py::int_(0);
        py::object t = self.attr("t"_k), x = self.attr("x"_k);
        if (isInt(x)) return py::none();  // no values yet
        // The stored pie data is checked again before a pop-out figure opens.
        charts::checkPie(t, x);
        popOutFigure([&](const py::object& fig) { charts::piePopOut(fig, t, x); });
        return py::none();
    });
    addPanelResize(c);
    py::object cls = c.finish();
    // Both input names share one data check. Pending::Newest is given for both.
    inputPorts(cls, {{"setValue2DStringSingle", Pending::Newest, &checkWith<charts::checkPieData>},
                     {"setValue2D", Pending::Newest, &checkWith<charts::checkPieData>}});
    guardHandlers(cls, {"setInner"});
}

// --- ZuPlotPolar ---------------------------------------------------------------

// Beyond the shared checks, a curve that would draw nothing or break into
// pieces is refused.
void requireCurve(const py::object& t, const py::object& x) {
    requireSamples(t, "t");
    requireSamples(x, "x");
}

// What the polar's ports refuse in their data: the main curve (unless it is
// the integer placeholder) and an overlay.
void checkPolarCurve(const py::object& t, const py::object& x) {
    // The placeholder x skips every check, so a polar made without data passes.
    if (isInt(x)) return;
    requireCurve(t, x);
    charts::checkPolarData(t, x);
}

void checkPolarOverlay(const py::object& t, const py::object& x) {
    requireCurve(t, x);
    charts::checkCurveData(t, x);
}

void showPolar(const py::object& self, const py::object& t, const py::object& x) {
    checkPolarCurve(t, x);
    charts::showPolar(self, t, x);
}

void definePolar() {
    Class c("ZuPlotPolar");
    c.def("__init__", charts::polarParams(),
          [](Frame f, Arg<"cb1"> cb1, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"cf3"> cf3, Arg<"title"> title,
             Arg<"tarray"> tarray, Arg<"rarray"> rarray) {
              const py::object& self = f.self;
              const Geometry checked = f.scaled();
              requireArea(checked);
              requireColour(cb1, "cb1");
              requireColour(cf1, "cf1");
              requireColour(cf2, "cf2");
              // With no curve yet, checkCurve still runs on two empty lists, so cf3 is checked
              // either way.
              if (!isInt(rarray)) {
                  requireCurve(tarray, rarray);
                  charts::checkCurve(tarray, rarray, cf3);
              } else
                  charts::checkCurve(py::list(), py::list(), cf3);
              const Geometry& g = f.store(checked);
              charts::storePolarArgs(self, tarray, rarray, title, cb1, cf1, cf2, cf3);
              py::object fig = panelFigure(self, g);
              fig.attr("patch"_k).attr("set_facecolor"_k)(cb1);
              panelCanvas(self);
              // The polar axes take cb1 as their face, matching the figure's background set just
              // above.
              py::object ax = fig.attr("add_subplot"_k)(111, "facecolor"_a = cb1, "projection"_a = "polar");
              self.attr("ax"_k) = ax;
              ax.attr("tick_params"_k)("labelcolor"_a = cf1);
              connectPress(self);
              self.attr("plt"_k) = G("plt"_k);
              fig.attr("tight_layout"_k)();
              // The initial curve passes through the same check as setValue2D.
              showPolar(self, tarray, rarray);
              mountPanel(self, f.win, g);
          });
    c.def("setValue2D", {"self", "t", "x"}, [](Self self, Arg<"t"> t, Arg<"x"> x) { showPolar(self, t, x); });
    c.def("addValue2D", {"self", "t", "x"}, [](Self self, Arg<"t"> t, Arg<"x"> x) {
        // An overlay has no placeholder case, so every overlay is checked.
        checkPolarOverlay(t, x);
        charts::overlayPolar(self, t, x);
    });
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        if (!doubleClick(event)) return py::int_(0);
        // tt and xx hold the overlays, which the pop-out draws along with the main curve.
        py::object t = self.attr("t"_k), x = self.attr("x"_k), tt = self.attr("tt"_k), xx = self.attr("xx"_k);
        popOutFigure([&](const py::object& fig) { charts::polarPopOut(fig, t, x, tt, xx); });
        return py::none();
    });
    addPanelResize(c);
    py::object cls = c.finish();
    // The template's second argument is false for the replacing port and true for the adding one.
    // Adds pass Pending::Adds rather than Pending::Newest.
    inputPorts(cls, {{"setValue2D", Pending::Newest, &charts::polarPort<checkPolarCurve, false>},
                     {"addValue2D", Pending::Adds, &charts::polarPort<checkPolarOverlay, true>}});
    // A curve clears the axes and the overlays kept for the pop-out.
    replacesCalls(cls, "setValue2D", {"setValue2D", "addValue2D"}, &replacesWithData);
    guardHandlers(cls, {"setInner"});
}

// --- ZuPlot3D ------------------------------------------------------------------

// Data sets of the 3-D, surface and contour displays: no empty arrays, no
// holes (beyond the shared checks of their shapes).
void requireSamples3D(const py::object& x, const py::object& y, const py::object& z) {
    // When x is the placeholder, all three arrays go unchecked.
    if (isInt(x)) return;
    requireSamples(x, "x");
    requireSamples(y, "y");
    requireSamples(z, "z");
}

// What the ports of the 3-D, surface and contour displays refuse in their
// data.
void checkPointSet(const py::object& x, const py::object& y, const py::object& z, const py::object& c,
                   const py::object& s) {
    requireSamples3D(x, y, z);
    charts::checkPointsData(x, y, z, c, s);
}

void checkSurfaceMesh(const py::object& x, const py::object& y, const py::object& z) {
    requireSamples3D(x, y, z);
    charts::checkSurfaceData(x, y, z);
}

void checkContourMesh(const py::object& x, const py::object& y, const py::object& z) {
    requireSamples3D(x, y, z);
    charts::checkContourData(x, y, z);
}

void define3D() {
    Class c("ZuPlot3D");
    c.def("__init__", charts::plot3DParams(),
          [](Frame f, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"xarray"> x, Arg<"yarray"> y,
             Arg<"zarray"> z, Arg<"xlow"> xlow, Arg<"xhigh"> xhigh, Arg<"ylow"> ylow, Arg<"yhigh"> yhigh,
             Arg<"zlow"> zlow, Arg<"zhigh"> zhigh, Arg<"rate"> rate) {
              const py::object& self = f.self;
              const Geometry checked = f.scaled();
              requireArea(checked);
              // c0 and s0 are the colour and size of the initial points, equal to setValue3D's
              // defaults.
              const py::object c0 = py::str("#009999"), s0 = py::int_(0);
              charts::Look3D look{cb1, cb2, cf1, cf2, {xlow, xhigh, ylow, yhigh, zlow, zhigh}, rate, 1, 1};
              charts::checkLook(look);
              // Point shapes are checked only when x is real data. The sample check after it skips
              // the placeholder itself.
              if (!isInt(x)) charts::checkPoints(x, y, z, c0, s0);
              requireSamples3D(x, y, z);

              const Geometry& g = f.store(checked);
              charts::storeLook3D(self, look);
              self.attr("plt"_k) = G("plt"_k);
              py::object fig = panelFigure(self, g, true);
              // One subplot with a 3-D projection. Its axes are stored as ax for the shared
              // drawing code.
              self.attr("ax"_k) = fig.attr("add_subplot"_k)("projection"_a = "3d");
              panelCanvas(self);
              connectPress(self);
              self.attr("rate"_k) = rate;
              fig.attr("tight_layout"_k)("pad"_a = 0);
              fig.attr("set_facecolor"_k)(cb1);
              mountPanel(self, f.win, g);
              // Unlike the pie and polar, the initial points are drawn after the panel is mounted.
              charts::showPoints(self, x, y, z, c0, s0);
          });
    c.def("setValue3D", {"self", "x", "y", "z", {"c", "#009999"}, {"s", 0}},
          [](Self self, Arg<"x"> x, Arg<"y"> y, Arg<"z"> z, Arg<"c"> c, Arg<"s"> s) {
              checkPointSet(x, y, z, c, s);
              charts::showPoints(self, x, y, z, c, s);
          });
    // An overlay defaults to colour #aa0000, which sets it apart from the #009999 main points.
    c.def("addValue3D", {"self", "x", "y", "z", {"c", "#aa0000"}, {"s", 0}},
          [](Self self, Arg<"x"> x, Arg<"y"> y, Arg<"z"> z, Arg<"c"> c, Arg<"s"> s) {
              checkPointSet(x, y, z, c, s);
              charts::overlayPoints(self, x, y, z, c, s);
          });
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        if (!doubleClick(event)) return py::int_(0);
        py::object x = self.attr("x"_k), y = self.attr("y"_k), z = self.attr("z"_k);
        py::object xx = self.attr("xx"_k), yy = self.attr("yy"_k), zz = self.attr("zz"_k);
        // x, y and z are the main points; xx, yy and zz are the overlay points stored by the
        // shared code.
        popOutFigure([&](const py::object& fig) { charts::pointsPopOut(fig, x, y, z, xx, yy, zz); });
        return py::none();
    });
    addPanelResize(c);
    py::object cls = c.finish();
    // setValue3D and addValue3D share one check. The template's second argument is false for the
    // replacing port and true for the adding one.
    inputPorts(cls, {{"setValue3D", Pending::Newest, &charts::pointsPort<checkPointSet, false>},
                     {"addValue3D", Pending::Adds, &charts::pointsPort<checkPointSet, true>}});
    // Points clear the axes and the overlays kept for the pop-out.
    replacesCalls(cls, "setValue3D", {"setValue3D", "addValue3D"}, &replacesWithDataAt<1>);
    guardHandlers(cls, {"setInner"});
}

// --- ZuPlotSurface and ZuPlotContour ----------------------------------------------

// The mesh displays' figures are made through pyplot, as their Tk twins'
// are; their pop-outs show only a figure of their own.
void meshPanel(const py::object& self, const py::object& win, const Geometry& g) {
    // The order here is figure, canvas, press binding, layout, then mounting in the window.
    py::object fig = panelFigure(self, g, true);
    panelCanvas(self);
    connectPress(self);
    self.attr("plt"_k) = G("plt"_k);
    fig.attr("tight_layout"_k)();
    mountPanel(self, win, g);
}

void defineSurface() {
    Class c("ZuPlotSurface");
    c.def("__init__", charts::surfaceParams(),
          [](Frame f, Arg<"title"> title, Arg<"xarray"> x, Arg<"yarray"> y, Arg<"zarray"> z) {
              const py::object& self = f.self;
              const Geometry checked = f.scaled();
              requireArea(checked);
              requireSamples3D(x, y, z);
              // The mesh is checked only when x is real data. The placeholder was already let
              // through by requireSamples3D.
              if (!isInt(x)) charts::checkMesh(x, y, z, false);
              const Geometry& g = f.store(checked);
              self.attr("title"_k) = title;
              meshPanel(self, f.win, g);
              // The surface is drawn after the panel is mounted.
              charts::showSurface(self, x, y, z);
          });
    c.def("setValue3D", {"self", "x", "y", "z"}, [](Self self, Arg<"x"> x, Arg<"y"> y, Arg<"z"> z) {
        checkSurfaceMesh(x, y, z);
        charts::showSurface(self, x, y, z);
    });
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        if (!doubleClick(event)) return py::int_(0);
        py::object x = self.attr("x"_k), y = self.attr("y"_k), z = self.attr("z"_k);
        // A surface still holding the placeholder opens nothing on a double click.
        if (isInt(x)) return py::none();  // no surface yet
        // The stored mesh is checked again before a pop-out opens.
        charts::checkMesh(x, y, z, false);
        // The pop-out always uses matplotlib's coolwarm colour map, looked up through cm.
        popOutFigure([&](const py::object& fig) { charts::surfacePopOut(fig, x, y, z, G("cm"_k).attr("coolwarm"_k)); });
        return py::none();
    });
    addPanelResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValue3D", Pending::Newest, &checkWith<checkSurfaceMesh>}});
    guardHandlers(cls, {"setInner"});
}

void defineContour() {
    Class c("ZuPlotContour");
    c.def("__init__",
          frameParams({{"title", ""}, {"xarray", 0}, {"yarray", 0}, {"zarray", 0}, {"scale", 64}, {"color", "cool"}}),
          [](Frame f, Arg<"title"> title, Arg<"xarray"> x, Arg<"yarray"> y, Arg<"zarray"> z, Arg<"scale"> scale,
             Arg<"color"> color) {
              const py::object& self = f.self;
              const Geometry checked = f.scaled();
              requireArea(checked);
              // scale and color are checked before anything is stored, so a refused value stores
              // nothing.
              charts::checkLevels(scale);
              charts::checkColourMap(color, "color");
              requireSamples3D(x, y, z);
              if (!isInt(x)) charts::checkMesh(x, y, z, true);
              const Geometry& g = f.store(checked);
              self.attr("scale"_k) = scale;
              self.attr("title"_k) = title;
              self.attr("color"_k) = color;
              meshPanel(self, f.win, g);
              // "color" names the attribute of self that holds the colour map.
              charts::showContour(self, x, y, z, "color");
          });
    c.def("setValue3D", {"self", "x", "y", "z"}, [](Self self, Arg<"x"> x, Arg<"y"> y, Arg<"z"> z) {
        checkContourMesh(x, y, z);
        charts::showContour(self, x, y, z, "color");
    });
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        if (!doubleClick(event)) return py::int_(0);
        py::object x = self.attr("x"_k), y = self.attr("y"_k), z = self.attr("z"_k);
        if (isInt(x)) return py::none();  // no contour yet
        // The stored mesh is checked again against self before the pop-out figure opens.
        charts::checkContour(self, x, y, z, "color");
        popOutFigure([&](const py::object& fig) {
            // scale and color are read at the time of the double click, so they match what was
            // stored.
            charts::contourPopOut(fig, x, y, z, self.attr("scale"_k), self.attr("color"_k));
        });
        return py::none();
    });
    addPanelResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValue3D", Pending::Newest, &checkWith<checkContourMesh>}});
    guardHandlers(cls, {"setInner"});
}

}  // namespace

// The public definers each call the matching one in the anonymous namespace.
void defineZuPlotPie() { definePie(); }
void defineZuPlotPolar() { definePolar(); }
void defineZuPlot3D() { define3D(); }
void defineZuPlotSurface() { defineSurface(); }
void defineZuPlotContour() { defineContour(); }

}  // namespace zuvo::qt
