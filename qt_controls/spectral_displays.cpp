// The colour mesh ZuColormesh and the waterfall ZuwaterFall on the figure
// panel. What they draw is common/spectral_displays.cpp's, shared with the
// Tk twins; this file adds the panel and the pop-outs.
#include "common/spectral_displays.hpp"
#include "controls.hpp"
#include "figure_panel.hpp"
#include "qt_side.hpp"

#include <utility>

namespace zuvo::qt {

using namespace pybind11::literals;

// --- colour mesh ----------------------------------------------------------------

void defineZuColormesh() {
    // Every colour and the figure size are checked before `f.store()`, so a refused argument
    // leaves the display with no stored geometry and no panel.
    Class c("ZuColormesh");
    c.def("__init__", charts::meshParams(),
          [](Frame f, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"ylog"> ylog) {
              const py::object& self = f.self;
              requireColour(cb1, "cb1");
              requireColour(cf1, "cf1");
              requireFigureSize(f.scaled());
              const Geometry g = f.store();
              // The four colours go to storeLook here. Only `cb1` and `cf1` are handed on to the
              // panel's axes below.
              charts::storeLook(self, g, cb1, cb2, cf1, cf2);
              self.attr("ylog"_k) = ylog;
              py::object fig = panelAxes(self, g, cb1, cf1);
              connectPress(self);
              self.attr("plt"_k) = G("plt"_k);
              fig.attr("tight_layout"_k)();
              self.attr("cmap"_k) = "bwr";
              // The four limits start as the integer 0, each under its own attribute name.
              for (const char* limit : {"t1", "t2", "x1", "x2"}) self.attr(key(limit)) = py::int_(0);
              mountPanel(self, f.win, g);
          });
    charts::addMeshData(c);
    charts::addMeshSetters(c);
    // Before the first data there is nothing to show.
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        // A press that is not a double click answers 0. A double click answers None, whether or
        // not a view opened.
        if (!doubleClick(event)) return py::int_(0);
        // The pop-out figure is filled by `meshPopOut` from the display itself. Unlike the
        // waterfall, nothing here keeps or closes an earlier pop-out.
        if (charts::holdsData(self)) popOutFigure([&](const py::object& fig) { charts::meshPopOut(fig, self); });
        return py::none();
    });
    addSizedPanelResize(c);
    py::object cls = c.finish();
    charts::meshInputPorts(cls);
    guardHandlers(cls, {"setInner"});
}

// --- waterfall --------------------------------------------------------------------

void defineZuwaterFall() {
    Class c("ZuwaterFall");
    c.def("__init__", charts::waterfallParams(),
          [](Frame f, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"xDist"> xDist,
             Arg<"yDist"> yDist, Arg<"zDist"> zDist, Arg<"flow"> flow, Arg<"fhigh"> fhigh) {
              const py::object& self = f.self;
              // Pairing each colour with its parameter name lets one loop check all four and name
              // the one refused.
              const std::pair<const py::object*, const char*> colours[] = {
                  {&cb1, "cb1"}, {&cb2, "cb2"}, {&cf1, "cf1"}, {&cf2, "cf2"}};
              for (const auto& [v, name] : colours) requireColour(*v, name);
              // The distance and frequency factors are checked before the geometry is stored, like
              // the colours.
              charts::checkWaterfallFactors(xDist, yDist, zDist, flow, fhigh);
              requireFigureSize(f.scaled());
              const Geometry g = f.store();
              charts::storeWaterfall(self, g, cb1, cb2, cf1, cf2, xDist, yDist, zDist, flow, fhigh);
              py::object fig = panelAxes(self, g, cb1, cf1);
              fig.attr("tight_layout"_k)();
              self.attr("plt"_k) = G("plt"_k);
              connectPress(self);
              charts::bareWaterfallAxes(self);
              // With no earlier view, the first double click has nothing to close.
              self.attr("popOut"_k) = py::none();
              mountPanel(self, f.win, g);
          });
    charts::addWaterfallData(c);
    // The view replaces the display's own last view (`popOut`) only: other
    // displays' windows and figures stay open. Nothing to show before the
    // first data.
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        if (!doubleClick(event)) return py::int_(0);
        if (!charts::holdsData(self)) return py::none();
        // The three arrays are read once, before the figure is built, and the lambda draws from
        // these references.
        py::object tt = self.attr("tt"_k), ff = self.attr("ff"_k), Z = self.attr("Z"_k);
        // The new figure is made before `popOut` changes. If building it raises, the earlier view
        // stays open and remains the one recorded.
        py::object fig = popOutFigure([&](const py::object& f) { charts::waterfallSurface(f, tt, ff, Z); });
        py::object previous = self.attr("popOut"_k);
        self.attr("popOut"_k) = fig;
        // The old view is closed only after the new one is recorded.
        if (!previous.is_none()) G("plt"_k).attr("close"_k)(previous);
        return py::none();
    });
    addSizedPanelResize(c);
    py::object cls = c.finish();
    charts::waterfallInputPorts(cls);
    guardHandlers(cls, {"setInner"});
}

}  // namespace zuvo::qt
