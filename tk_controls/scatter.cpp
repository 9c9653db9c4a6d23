// The scatter display: coloured and plain point sets, shown, replaced or
// overlaid, and replayed in a pop-out (the ports are common/charts.hpp's,
// shared with the Qt display).
#include "charts.hpp"
#include "controls.hpp"
#include "instrument.hpp"
#include "picture_window.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

void defineZuScatter() {
    Class c("ZuScatter");
    c.def(
        "__init__",
        frameParams({{"cb1", "#ffffff"},
                     {"cf1", "#000000"},
                     {"cf2", "#00eeff"},
                     {"cmap", "cool"},
                     {"dot", 5},
                     {"xlow", 0},
                     {"xhigh", 0},
                     {"ylow", 0},
                     {"yhigh", 0},
                     {"zlow", 0},
                     {"zhigh", 0}}),
        [](Frame f, Arg<"cb1"> cb1, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"cmap"> cmap, Arg<"dot"> dot, Arg<"xlow"> xlow,
           Arg<"xhigh"> xhigh, Arg<"ylow"> ylow, Arg<"yhigh"> yhigh, Arg<"zlow"> zlow, Arg<"zhigh"> zhigh) {
            const py::object& self = f.self;
            requireColour(cb1, "cb1");
            requireColour(cf1, "cf1");
            requireColour(cf2, "cf2");
            // Every set would fail on a colour map matplotlib does not know.
            if (!py::isinstance<py::str>(cmap) ||
                !truthy(py::module_::import("operator").attr("contains")(G("mpl"_k).attr("colormaps"_k), cmap)))
                refuseValue("cmap", "must be the name of a matplotlib colour map", cmap);
            if (number(dot, "dot") < 0) refuseValue("dot", "must be a size of 0 or more", dot);
            const std::pair<py::object, const char*> limits[] = {{xlow, "xlow"},   {xhigh, "xhigh"}, {ylow, "ylow"},
                                                                 {yhigh, "yhigh"}, {zlow, "zlow"},   {zhigh, "zhigh"}};
            for (const auto& [v, name] : limits) requireNumber(v, name);
            Geometry g = f.store();
            self.attr("w1"_k) = g.w;
            self.attr("h1"_k) = g.h;
            for (const auto& [v, name] : limits) self.attr(name) = v;
            self.attr("dot"_k) = dot;
            self.attr("cmap"_k) = cmap;
            self.attr("cb1"_k) = cb1;
            self.attr("cf1"_k) = cf1;
            self.attr("cf2"_k) = cf2;
            const double px = 1 / toFloat(G("mpl"_k).attr("rcParams"_k)["figure.dpi"]);
            py::object fig =
                G("plt"_k).attr("Figure"_k)("figsize"_a = py::make_tuple(toFloat(g.w) * px, toFloat(g.h) * px));
            fig.attr("patch"_k).attr("set_facecolor"_k)(cb1);
            self.attr("fig"_k) = fig;
            py::object chart = G("FigureCanvasTkAgg"_k)(fig, f.win);
            self.attr("chart"_k) = chart;
            chart.attr("get_tk_widget"_k)().attr("place"_k)("x"_a = g.x0, "y"_a = g.y0);
            py::object ax = fig.attr("add_subplot"_k)(111, "facecolor"_a = cb1);
            self.attr("ax"_k) = ax;
            ax.attr("tick_params"_k)("labelcolor"_a = cf1);
            fig.attr("tight_layout"_k)();
            self.attr("plt"_k) = G("plt"_k);
            fig.attr("canvas"_k).attr("mpl_connect"_k)("button_press_event", self.attr("setInner"_k));
            self.attr("tt"_k) = py::list();
            self.attr("ff"_k) = py::list();
            self.attr("Z"_k) = py::list();
            self.attr("add"_k) = py::int_(0);
            self.attr("t"_k) = py::list();
            self.attr("x"_k) = py::list();
            self.attr("add1"_k) = py::int_(0);
        });
    charts::addScatterPorts(c);
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        Geometry g = scaledFromStored(self, rx, ry);
        self.attr("w1"_k) = g.w;
        self.attr("h1"_k) = g.h;
        place(self.attr("chart"_k).attr("get_tk_widget"_k)(), g);
    });
    // Every stored set again, in a window of this interpreter, not pyplot's.
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        if (!py::object(event.attr("dblclick"_k)).equal(py::bool_(true))) return py::int_(0);
        popOutWindow(self.attr("chart"_k).attr("get_tk_widget"_k)(),
                     [&](const py::object& fig) { charts::replayScatter(self, fig, fig.attr("add_subplot"_k)(111)); });
        return py::none();
    });
    c.finish();
}

}  // namespace zuvo::tk
