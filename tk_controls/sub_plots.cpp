/*
 * Defines the two Tk sub-plot grid classes: ZuSubPlot builds a fixed grid whose style is kept and
 * which gets input ports, and ZuSubPlots builds an N by M grid through pyplot. Both check their
 * colours first, store the scaled geometry and state, then build a matplotlib figure, embed it in
 * the parent window through FigureCanvasTkAgg, colour and style each axes and finish with a tight
 * layout. Per-axes operations come from common/sub_plots, and both classes share one resize that
 * re-places the canvas widget.
 */
#include "sub_plots.hpp"

#include "chart_displays.hpp"
#include "controls.hpp"

#include "common/sub_plots.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

void addGridResize(Class& c) {
    // Places the canvas widget at the geometry stored by f.store in __init__, scaled by rx and ry,
    // so it relies on that stored geometry.
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        place(self.attr("chart"_k).attr("get_tk_widget"_k)(), scaledFromStored(self, rx, ry));
    });
}

// matplotlib takes some 50 ms an axes to make, lay out and draw a grid:
// 1024 axes hold the window some twenty seconds at first and five at every
// draw, and more would hang it for minutes.
constexpr long long kMostAxes = 1024;

}  // namespace

void defineZuSubPlot() {
    Class c("ZuSubPlot");
    const py::list defaultStyle = subplots::zeroStyle();
    c.def("__init__", subplots::fixedGridParams(defaultStyle),
          [defaultStyle](Frame f, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"cf3"> cf3,
                         Arg<"N"> N, Arg<"M"> M, Arg<"style"> style) {
              const py::object &self = f.self, &win = f.win;
              subplots::checkColours(cb1, cb2, cf1, cf2, cf3);
              // The shape is checked before anything is stored, so a bad N or M leaves the object
              // without state.
              const subplots::Shape shape = subplots::fixedGrid(N, M);
              const Geometry g = f.scaled();
              // The figure measures w by h pixels: it needs at least one.
              if (toInt(g.w) < 1 || toInt(g.h) < 1)
                  refuse(PyExc_ValueError, "the scaled size must be at least 1 x 1 pixels, got w=" + shortRepr(g.w) +
                                               ", h=" + shortRepr(g.h));
              // This style is applied to matplotlib as a whole, before the figure exists, so it
              // also affects this figure.
              G("mplstyle"_k).attr("use"_k)("fast");
              f.store(g);
              subplots::storeState(self, cb1, cb2, cf1, cf2, cf3, subplots::styleToKeep(style, defaultStyle));
              py::object plt = G("plt"_k);
              // Converts pixels to inches: at a dpi of 100, a 400 by 300 pixel grid gives a
              // figsize of 4 by 3.
              const double px = 1.0 / toFloat(plt.attr("rcParams"_k)["figure.dpi"]);
              // A matplotlib Figure made directly is not registered with pyplot, so nothing has to
              // close it if a later step fails.
              py::object fig = plt.attr("Figure"_k)("figsize"_a = py::make_tuple(toFloat(g.w) * px, toFloat(g.h) * px));
              fig.attr("patch"_k).attr("set_facecolor"_k)(cb1);
              self.attr("fig"_k) = fig;
              py::object chart = G("FigureCanvasTkAgg"_k)(fig, "master"_a = win);
              self.attr("chart"_k) = chart;
              // Only the corner is given; the widget's size follows from the figsize.
              chart.attr("get_tk_widget"_k)().attr("place"_k)("x"_a = g.x0, "y"_a = g.y0);
              self.attr("axes"_k) = subplots::addAxes(fig, shape, cb2, cf1, cf2);
              self.attr("plt"_k) = plt;
              fig.attr("tight_layout"_k)();
          });
    subplots::addOperations(c, true);
    addGridResize(c);
    py::object cls = c.finish();
    subplots::inputPortsOf(cls);
}

void defineZuSubPlots() {
    Class c("ZuSubPlots");
    c.def("__init__", frameParams({"cb1", "cb2", "cf1", "cf2", "cf3", "N", "M"}),
          [](Frame f, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"cf3"> cf3, Arg<"N"> N,
             Arg<"M"> M) {
              const py::object &self = f.self, &win = f.win;
              subplots::checkColours(cb1, cb2, cf1, cf2, cf3);
              // Checked here, not by pyplot: pyplot would refuse them only
              // after it had opened a figure, which it would then keep.
              const long long rows = integer(N, "N", 1), cols = integer(M, "M", 1);
              // Each bound is tested before the product, so rows * cols stays small: both at most
              // 1024. For example, N 40 and M 30 make 1200 axes and are refused.
              if (rows > kMostAxes || cols > kMostAxes || rows * cols > kMostAxes)
                  refuse(PyExc_ValueError, "N and M must make at most " + std::to_string(kMostAxes) + " axes, got " +
                                               shortRepr(N) + " and " + shortRepr(M));
              const Geometry g = f.scaled();
              G("mplstyle"_k).attr("use"_k)("fast");
              f.store(g);
              // An empty handle: unlike ZuSubPlot, no style is kept.
              subplots::storeState(self, cb1, cb2, cf1, cf2, cf3, py::handle());
              py::object plt = G("plt"_k);
              // N and M were already checked as integers of at least 1, so pyplot should not
              // refuse them after opening a figure.
              py::tuple made = plt.attr("subplots"_k)("nrows"_a = N, "ncols"_a = M);
              py::object fig = made[0], grid = made[1];
              try {
                  self.attr("fig"_k) = fig;
                  py::list axes;
                  // A 1 x 1 grid comes back as a single axes without flat; larger grids are arrays
                  // whose flat runs row by row.
                  if (py::hasattr(grid, "flat"))
                      for (py::handle ax : grid.attr("flat"_k)) axes.append(ax);
                  else
                      axes.append(grid);
                  self.attr("axes"_k) = axes;
                  fig.attr("patch"_k).attr("set_facecolor"_k)(cb1);
                  py::object chart = G("FigureCanvasTkAgg"_k)(fig, "master"_a = win);
                  self.attr("chart"_k) = chart;
                  place(chart.attr("get_tk_widget"_k)(), g);
                  for (py::handle ax : axes) {
                      ax.attr("set_facecolor"_k)(cb2);
                      subplots::styleAxes(py::reinterpret_borrow<py::object>(ax), cf1, cf2);
                  }
                  self.attr("plt"_k) = plt;
                  fig.attr("tight_layout"_k)();
              } catch (py::error_already_set&) {
                  // pyplot would keep the figure of a grid that was never made.
                  plt.attr("close"_k)(fig);
                  // Rethrown after closing, so the caller sees the original Python error.
                  throw;
              }
          });
    subplots::addOperations(c, false);
    addGridResize(c);
    c.finish();
}

}  // namespace zuvo::tk
