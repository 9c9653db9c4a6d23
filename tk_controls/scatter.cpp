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
        "__init__", charts::scatterParams(),
        [](Frame f, Arg<"cb1"> cb1, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"cmap"> cmap, Arg<"dot"> dot, Arg<"xlow"> xlow,
           Arg<"xhigh"> xhigh, Arg<"ylow"> ylow, Arg<"yhigh"> yhigh, Arg<"zlow"> zlow, Arg<"zhigh"> zhigh) {
            const py::object& self = f.self;
            const charts::ScatterSettings settings{cb1, cf1, cf2, cmap, dot, xlow, xhigh, ylow, yhigh, zlow, zhigh};
            settings.check();
            Geometry g = f.store();
            self.attr("w1"_k) = g.w;
            self.attr("h1"_k) = g.h;
            settings.store(self);
            py::object fig = charts::pixelFigure(g);
            fig.attr("patch"_k).attr("set_facecolor"_k)(cb1);
            self.attr("fig"_k) = fig;
            py::object chart = G("FigureCanvasTkAgg"_k)(fig, f.win);
            self.attr("chart"_k) = chart;
            chart.attr("get_tk_widget"_k)().attr("place"_k)("x"_a = g.x0, "y"_a = g.y0);
            charts::startScatter(self);
        });
    charts::addScatterPorts(c);
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        Geometry g = scaledFromStored(self, rx, ry);
        self.attr("w1"_k) = g.w;
        self.attr("h1"_k) = g.h;
        place(self.attr("chart"_k).attr("get_tk_widget"_k)(), g);
    });
    // Every stored set again, in a window of this interpreter, not pyplot's;
    // with nothing stored there is nothing to show, so no window opens.
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        if (!py::object(event.attr("dblclick"_k)).equal(py::bool_(true))) return py::int_(0);
        if (toInt(self.attr("add"_k)) <= 0 && toInt(self.attr("add1"_k)) <= 0) return py::none();
        popOutWindow(self.attr("chart"_k).attr("get_tk_widget"_k)(),
                     [&](const py::object& fig) { charts::replayScatter(self, fig, fig.attr("add_subplot"_k)(111)); });
        return py::none();
    });
    py::object cls = c.finish();
    charts::scatterInputPorts(cls);
}

}  // namespace zuvo::tk
