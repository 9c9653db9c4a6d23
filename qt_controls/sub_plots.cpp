// The sub-plot grid ZuSubPlot: a fixed grid of up to eight axes on the
// figure panel. Its per-axes operations are common/sub_plots.hpp's, shared
// with the Tk grid; this file adds the panel.
#include "common/sub_plots.hpp"
#include "controls.hpp"
#include "figure_panel.hpp"
#include "qt_side.hpp"

namespace zuvo::qt {

using namespace pybind11::literals;

void defineZuSubPlot() {
    Class c("ZuSubPlot");
    const py::list defaultStyle = subplots::zeroStyle();
    c.def("__init__", subplots::fixedGridParams(defaultStyle),
          [defaultStyle](Frame f, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"cf3"> cf3,
                         Arg<"N"> N, Arg<"M"> M, Arg<"style"> style) {
              const py::object& self = f.self;
              subplots::checkColours(cb1, cb2, cf1, cf2, cf3);
              const subplots::Shape shape = subplots::fixedGrid(N, M);
              requireFigureSize(f.scaled());
              const Geometry g = f.store();
              subplots::storeState(self, cb1, cb2, cf1, cf2, cf3, subplots::styleToKeep(style, defaultStyle));
              py::object fig = panelFigure(self, g);
              fig.attr("patch"_k).attr("set_facecolor"_k)(cb1);
              panelCanvas(self);
              self.attr("axes"_k) = subplots::addAxes(fig, shape, cb2, cf1, cf2);
              self.attr("plt"_k) = G("plt"_k);
              fig.attr("tight_layout"_k)();
              mountPanel(self, f.win, g);
          });
    subplots::addOperations(c, true);
    addPanelResize(c);
    py::object cls = c.finish();
    subplots::inputPortsOf(cls);
}

}  // namespace zuvo::qt
