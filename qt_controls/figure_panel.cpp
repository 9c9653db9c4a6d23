#include "figure_panel.hpp"

#include <string>

using namespace pybind11::literals;

namespace zuvo::qt {

py::object panelFigure(const py::object& self, const Geometry& g, bool throughPyplot) {
    py::object fig = charts::pixelFigure(g, throughPyplot);
    self.attr("fig"_k) = fig;
    return fig;
}

py::object panelCanvas(const py::object& self) {
    py::object chart = G("FigureCanvasQTAgg"_k)(self.attr("fig"_k));
    self.attr("chart"_k) = chart;
    return chart;
}

py::object panelAxes(const py::object& self, const Geometry& g, const py::object& face, const py::object& tickColour) {
    py::object fig = panelFigure(self, g);
    fig.attr("patch"_k).attr("set_facecolor"_k)(face);
    panelCanvas(self);
    py::object ax = fig.attr("add_subplot"_k)(111, "facecolor"_a = face);
    self.attr("ax"_k) = ax;
    ax.attr("tick_params"_k)("labelcolor"_a = tickColour);
    return fig;
}

void connectPress(const py::object& self) {
    self.attr("fig"_k).attr("canvas"_k).attr("mpl_connect"_k)("button_press_event", self.attr("setInner"_k));
}

void mountPanel(const py::object& self, const py::object& win, const Geometry& g, const char* style, int margin) {
    py::object wdi = G("QWidget"_k)(win);
    self.attr("wdi"_k) = wdi;
    place(wdi, g);
    wdi.attr("setStyleSheet"_k)(style);
    py::object lay = G("QVBoxLayout"_k)(wdi);
    self.attr("lay"_k) = lay;
    lay.attr("setContentsMargins"_k)(margin, margin, margin, margin);
    py::object chart = py::getattr(self, "chart"_k, py::none());
    if (!chart.is_none()) lay.attr("addWidget"_k)(chart);
}

Geometry placePanel(const py::object& self, const py::object& rx, const py::object& ry) {
    Geometry g = scaledFromStored(self, rx, ry);
    place(self.attr("wdi"_k), g);
    return g;
}

void addPanelResize(Class& c) {
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) { placePanel(self, rx, ry); });
}

void addSizedPanelResize(Class& c) {
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        const Geometry g = placePanel(self, rx, ry);
        self.attr("w1"_k) = g.w;
        self.attr("h1"_k) = g.h;
    });
}

py::object popOutFigure(const std::function<void(const py::object& fig)>& draw) {
    py::object plt = G("plt"_k);
    py::object fig = plt.attr("figure"_k)();
    try {
        draw(fig);
    } catch (...) {
        plt.attr("close"_k)(fig);
        throw;
    }
    fig.attr("show"_k)();
    return fig;
}

}  // namespace zuvo::qt
