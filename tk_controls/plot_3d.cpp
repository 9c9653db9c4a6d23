// ZuPlot3D: points in space drawn as a line, stems or a scatter on 3-D
// axes, with overlays. Its toolkit-free steps are in common/chart_displays.*,
// shared with the Qt display of the same name; here are only the frame and
// the canvas's draw().
#include "chart_displays.hpp"
#include "chart_plots.hpp"
#include "controls.hpp"
#include "line_plot.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

void defineZuPlot3D() {
    Class c("ZuPlot3D");
    c.def("__init__", charts::plot3DParams(),
          [](Frame f, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"xarray"> x, Arg<"yarray"> y,
             Arg<"zarray"> z, Arg<"xlow"> xlow, Arg<"xhigh"> xhigh, Arg<"ylow"> ylow, Arg<"yhigh"> yhigh,
             Arg<"zlow"> zlow, Arg<"zhigh"> zhigh, Arg<"rate"> rate) {
              py::object self = f.self;
              // The scaled geometry is checked by requireArea before anything is stored. All
              // argument checks in this constructor run before store, so a refused argument leaves
              // self unchanged.
              const Geometry checked = f.scaled();
              chart::requireArea(checked);
              // The first points use the same colour and size defaults as setValue3D.
              const py::object c0 = py::str("#009999"), s0 = py::int_(0);
              charts::Look3D look{cb1, cb2, cf1, cf2, {xlow, xhigh, ylow, yhigh, zlow, zhigh}, rate, 1, 1};
              charts::checkLook(look);
              // The points are checked here only when x is not an integer.
              if (!plot::isInt(x)) charts::checkPoints(x, y, z, c0, s0);

              // Stores the geometry that was already checked instead of scaling it a second time.
              const Geometry& g = f.store(checked);
              charts::storeLook3D(self, look);
              py::object fig = chart::framedFigure(self, f.win, g);
              // The 3-D axes are stored as ax before showPoints draws into them.
              self.attr("ax"_k) = fig.attr("add_subplot"_k)("projection"_a = "3d");
              self.attr("rate"_k) = rate;
              fig.attr("tight_layout"_k)("pad"_a = 0);
              fig.attr("set_facecolor"_k)(cb1);
              charts::showPoints(self, x, y, z, c0, s0);
          });
    c.def("setValue3D", {"self", "x", "y", "z", {"c", "#009999"}, {"s", 0}},
          [](Self self, Arg<"x"> x, Arg<"y"> y, Arg<"z"> z, Arg<"c"> c, Arg<"s"> s) {
              // Replaces what is drawn, while addValue3D draws on top of what is already there.
              charts::showPoints(self, x, y, z, c, s);
          });
    c.def("addValue3D", {"self", "x", "y", "z", {"c", "#aa0000"}, {"s", 0}},
          [](Self self, Arg<"x"> x, Arg<"y"> y, Arg<"z"> z, Arg<"c"> c, Arg<"s"> s) {
              charts::overlayPoints(self, x, y, z, c, s);
          });
    // A double click opens a pop-out with the current points and the overlays xx, yy and zz; any
    // other event returns 0.
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        if (!chart::doubleClick(event)) return py::int_(0);
        // The attributes are read into locals so the lambda, which captures by reference, uses
        // objects that outlive the call.
        py::object x = self.attr("x"_k), y = self.attr("y"_k), z = self.attr("z"_k);
        py::object xx = self.attr("xx"_k), yy = self.attr("yy"_k), zz = self.attr("zz"_k);
        chart::openPopOut(self, [&](const py::object& fig) { charts::pointsPopOut(fig, x, y, z, xx, yy, zz); });
        return py::none();
    });
    c.def("resize", {"self", "rx", "ry"},
          [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) { chart::placeFramed(self, scaledFromStored(self, rx, ry)); });
    py::object cls = c.finish();
    // Only the newest pending setValue3D is kept, while pending addValue3D calls are kept under
    // Pending::Adds.
    inputPorts(cls, {{"setValue3D", Pending::Newest, &charts::pointsPort<charts::checkPointsData, false>},
                     {"addValue3D", Pending::Adds, &charts::pointsPort<charts::checkPointsData, true>}});
    // Points clear the axes and the overlays kept for the pop-out.
    replacesCalls(cls, "setValue3D", {"setValue3D", "addValue3D"}, &replacesWithDataAt<1>);
}

}  // namespace zuvo::tk
