// The colour mesh ZuColormesh and the waterfall ZuwaterFall on the figure
// panel. What they draw is common/spectral_displays.cpp's, shared with the
// Tk twins; this file adds the panel and the pop-outs.
#include "../common/spectral_displays.hpp"
#include "controls_i.hpp"
#include "figure_panel.hpp"

#include <cmath>
#include <utility>

namespace zuvo::qt {

using namespace pybind11::literals;

namespace {

// The current size and the four colours, as both displays keep them.
void storeLook(const py::object& self, const Geometry& g, const py::object& cb1, const py::object& cb2,
               const py::object& cf1, const py::object& cf2) {
    self.attr("w1"_k) = g.w;
    self.attr("h1"_k) = g.h;
    self.attr("cb1"_k) = cb1;
    self.attr("cb2"_k) = cb2;
    self.attr("cf1"_k) = cf1;
    self.attr("cf2"_k) = cf2;
}

// The figure in cb1 on its canvas, one axes faced in cb1 with tick labels
// in cf1.
py::object panelAxes(const py::object& self, const Geometry& g, const py::object& cb1, const py::object& cf1) {
    py::object fig = panelFigure(self, g);
    fig.attr("patch"_k).attr("set_facecolor"_k)(cb1);
    panelCanvas(self);
    py::object ax = fig.attr("add_subplot"_k)(111, "facecolor"_a = cb1);
    self.attr("ax"_k) = ax;
    ax.attr("tick_params"_k)("labelcolor"_a = cf1);
    return fig;
}

void addSizedResize(Class& c) {
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        const Geometry g = scaledFromStored(self, rx, ry);
        place(self.attr("wdi"_k), g);
        self.attr("w1"_k) = g.w;
        self.attr("h1"_k) = g.h;
    });
}

void requireFiniteNumber(const py::object& v, const char* name) {
    if (PyUnicode_Check(v.ptr())) refuseType(name, "must be a number, not a text", v);
    if (!std::isfinite(number(v, name))) refuseValue(name, "must be finite", v);
}

}  // namespace

// --- colour mesh ----------------------------------------------------------------

void defineZuColormesh() {
    Class c("ZuColormesh");
    c.def("__init__",
          frameParams({{"cb1", "#113344"}, {"cb2", "#000000"}, {"cf1", "#ffffff"}, {"cf2", "#00eeff"}, {"ylog", 0}}),
          [](Frame f, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"ylog"> ylog) {
              const py::object& self = f.self;
              requireParent(f.win, "win");
              requireColour(cb1, "cb1");
              requireColour(cf1, "cf1");
              const Geometry g = f.store();
              storeLook(self, g, cb1, cb2, cf1, cf2);
              self.attr("ylog"_k) = ylog;
              py::object fig = panelAxes(self, g, cb1, cf1);
              connectPress(self);
              self.attr("plt"_k) = G("plt"_k);
              fig.attr("tight_layout"_k)();
              self.attr("cmap"_k) = "bwr";
              for (const char* limit : {"t1", "t2", "x1", "x2"}) self.attr(key(limit)) = py::int_(0);
              mountPanel(self, f.win, g);
          });
    c.def("setValue3D", {"self", "tt", "ff", "Z"},
          [](Self self, Arg<"tt"> tt, Arg<"ff"> ff, Arg<"Z"> Z) { charts::meshSetValue3D(self, tt, ff, Z); });
    c.def("reDraw", {"self"}, [](Self self) { charts::meshReDraw(self); });
    c.def("setCmap", {"self", "ss"}, [](Self self, Arg<"ss"> ss) { charts::meshSetCmap(self, ss); });
    c.def("setXlim", {"self", "tt1", "tt2"}, [](Self self, Arg<"tt1"> tt1, Arg<"tt2"> tt2) {
        charts::meshSetLimits(self, "set_xlim", "t1"_k, "t2"_k, tt1, "tt1", tt2, "tt2");
    });
    c.def("setYlim", {"self", "xx1", "xx2"}, [](Self self, Arg<"xx1"> xx1, Arg<"xx2"> xx2) {
        charts::meshSetLimits(self, "set_ylim", "x1"_k, "x2"_k, xx1, "xx1", xx2, "xx2");
    });
    // Before the first data there is nothing to show.
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        if (!doubleClick(event)) return py::int_(0);
        if (charts::holdsData(self)) popOutFigure([&](const py::object& fig) { charts::meshPopOut(fig, self); });
        return py::none();
    });
    addSizedResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValue3D", Pending::Newest},
                     {"setXlim", Pending::Newest},
                     {"setYlim", Pending::Newest},
                     {"setCmap", Pending::Newest}});
    guardHandlers(cls, {"setInner"});
}

// --- waterfall --------------------------------------------------------------------

void defineZuwaterFall() {
    Class c("ZuwaterFall");
    c.def("__init__",
          frameParams({{"cb1", "#113344"},
                       {"cb2", "#000000"},
                       {"cf1", "#ffffff"},
                       {"cf2", "#00eeff"},
                       {"xDist", 0.1},
                       {"yDist", 0.1},
                       {"zDist", 0.1},
                       {"flow", 0},
                       {"fhigh", 0}}),
          [](Frame f, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"xDist"> xDist,
             Arg<"yDist"> yDist, Arg<"zDist"> zDist, Arg<"flow"> flow, Arg<"fhigh"> fhigh) {
              const py::object& self = f.self;
              requireParent(f.win, "win");
              const std::pair<const py::object*, const char*> colours[] = {
                  {&cb1, "cb1"}, {&cb2, "cb2"}, {&cf1, "cf1"}, {&cf2, "cf2"}};
              for (const auto& [v, name] : colours) requireColour(*v, name);
              const std::pair<const py::object*, const char*> factors[] = {
                  {&xDist, "xDist"}, {&yDist, "yDist"}, {&zDist, "zDist"}, {&flow, "flow"}, {&fhigh, "fhigh"}};
              for (const auto& [v, name] : factors) requireFiniteNumber(*v, name);

              const Geometry g = f.store();
              storeLook(self, g, cb1, cb2, cf1, cf2);
              self.attr("xDist"_k) = xDist;
              self.attr("yDist"_k) = yDist;
              self.attr("zDist"_k) = zDist;
              self.attr("xDist0"_k) = xDist;
              self.attr("yDist0"_k) = yDist;
              self.attr("zDist0"_k) = zDist;
              self.attr("fscale"_k) = py::int_(1);
              self.attr("flow"_k) = flow;
              self.attr("fhigh"_k) = fhigh;
              self.attr("MM"_k) = py::int_(0);
              py::object fig = panelAxes(self, g, cb1, cf1);
              fig.attr("tight_layout"_k)();
              self.attr("plt"_k) = G("plt"_k);
              connectPress(self);
              py::object ax = self.attr("ax"_k);
              ax.attr("set"_k)("yticks"_a = py::list());
              for (const char* side : {"top", "bottom", "left", "right"})
                  ax.attr("spines"_k)[side].attr("set_visible"_k)(false);
              self.attr("ccc"_k) = charts::waterfallLayers();
              self.attr("cccM"_k) = py::int_(0);
              self.attr("popOut"_k) = py::none();
              mountPanel(self, f.win, g);
          });
    c.def("setValue3D", {"self", "tt", "ff", "Z"},
          [](Self self, Arg<"tt"> tt, Arg<"ff"> ff, Arg<"Z"> Z) { charts::waterfallSetValue3D(self, tt, ff, Z); });
    c.def("addFrame", {"self", "M", "ff", "Amp", "d"},
          [](Self self, Arg<"M"> M, Arg<"ff"> ff, Arg<"Amp"> Amp, Arg<"d"> d) {
              charts::waterfallAddFrame(self, M, ff, Amp, d);
          });
    c.def("reDraw", {"self"}, [](Self self) { charts::waterfallReDraw(self); });
    // The view replaces the display's own last view (`popOut`) only: other
    // displays' windows and figures stay open. Nothing to show before the
    // first data.
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        if (!doubleClick(event)) return py::int_(0);
        if (!charts::holdsData(self)) return py::none();
        py::object tt = self.attr("tt"_k), ff = self.attr("ff"_k), Z = self.attr("Z"_k);
        py::object fig = popOutFigure([&](const py::object& f) { charts::waterfallSurface(f, tt, ff, Z); });
        py::object previous = self.attr("popOut"_k);
        self.attr("popOut"_k) = fig;
        if (!previous.is_none()) G("plt"_k).attr("close"_k)(previous);
        return py::none();
    });
    addSizedResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValue3D", Pending::Newest}, {"addFrame", Pending::Every}});
    guardHandlers(cls, {"setInner"});
}

}  // namespace zuvo::qt
