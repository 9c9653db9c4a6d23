// The sub-plot grid ZuSubPlot: a fixed grid of up to eight axes on the
// figure panel. Its per-axes operations are common/sub_plots.hpp's, shared
// with the Tk grid; this file adds the panel.
#include "../common/sub_plots.hpp"
#include "controls_i.hpp"
#include "figure_panel.hpp"

namespace zuvo::qt {

using namespace pybind11::literals;

void defineZuSubPlot() {
    Class c("ZuSubPlot");
    // One default list for the signature; every display that takes it
    // stores a copy, so changing one display's style changes no other.
    py::list defaultStyle;
    for (int i = 0; i < 8; ++i) defaultStyle.append(0);
    c.def("__init__",
          frameParams({{"cb1", "#003355"},
                       {"cb2", "#000000"},
                       {"cf1", "#ffffff"},
                       {"cf2", "#00eeff"},
                       {"cf3", "#ffff00"},
                       {"N", 2},
                       {"M", 1},
                       {"style", defaultStyle}}),
          [defaultStyle](Frame f, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"cf3"> cf3,
                         Arg<"N"> N, Arg<"M"> M, Arg<"style"> style) {
              const py::object& self = f.self;
              requireParent(f.win, "win");
              subplots::checkColours(cb1, cb2, cf1, cf2, cf3);
              const subplots::Shape shape = subplots::fixedGrid(N, M);
              const Geometry g = f.store();
              subplots::storeState(self, cb1, cb2, cf1, cf2, cf3,
                                   style.is(defaultStyle) ? py::object(defaultStyle.attr("copy"_k)()) : style);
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
    inputPorts(cls, {{"setValue2D1", Pending::Newest},
                     {"setValue2D2", Pending::Newest},
                     {"setValue2D3", Pending::Newest},
                     {"setValue2D4", Pending::Newest},
                     {"setValue2DX", Pending::Every}});
}

}  // namespace zuvo::qt
