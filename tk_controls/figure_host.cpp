// A figure the application drew itself, restyled and embedded in place of
// the one shown before.
#include "charts.hpp"
#include "controls.hpp"
#include "instrument.hpp"
#include "picture_window.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

void placeWidget(const py::object& widget, const Geometry& g) { place(widget, g); }

// Reads back the geometry that __init__ and resize store in x00, y00, w0 and h0, so a figure
// embedded after a resize lands where the placeholder or the previous figure stands.
Geometry current(const py::object& self) {
    return {self.attr("x00"_k), self.attr("y00"_k), self.attr("w0"_k), self.attr("h0"_k)};
}

}  // namespace

void defineZuFigure() {
    Class c("ZuFigure");
    c.def("__init__", charts::figureHostParams(),
          [](Frame f, Arg<"cb"> cb, Arg<"cb1"> cb1, Arg<"cf"> cf, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"tight"> tight) {
              const py::object& self = f.self;
              // Only cb is also checked against Tk, because it is the one colour given to a Tk
              // widget here: the placeholder label's background.
              if (!cb.is_none()) {
                  requireColour(cb, "cb");
                  requireTkColour(f.win, cb, "cb");
              }
              const std::pair<py::object, const char*> colours[] = {
                  {cb1, "cb1"}, {cf, "cf"}, {cf1, "cf1"}, {cf2, "cf2"}};
              for (const auto& [v, name] : colours)
                  if (!v.is_none()) requireColour(v, name);
              Geometry g = f.store();
              self.attr("x00"_k) = g.x0;
              self.attr("y00"_k) = g.y0;
              self.attr("w0"_k) = g.w;
              self.attr("h0"_k) = g.h;
              self.attr("win"_k) = f.win;
              self.attr("cb"_k) = cb;
              self.attr("cb1"_k) = cb1;
              self.attr("cf"_k) = cf;
              self.attr("cf1"_k) = cf1;
              self.attr("cf2"_k) = cf2;
              // No figure is embedded until setValueFig; until then the label in ax holds the
              // figure's place.
              self.attr("chart"_k) = py::none();
              self.attr("tight"_k) = tight;
              // With no cb the placeholder takes the fixed colour "#eeeeff".
              py::object ax = G("tk"_k).attr("Label"_k)(f.win, "bg"_a = cb.is_none() ? py::str("#eeeeff") : tkText(cb));
              self.attr("ax"_k) = ax;
              place(ax, g);
          });
    // The new figure is embedded before the old one goes: a figure that
    // fails leaves the previous one showing.
    c.def("setValueFig", {"self", "fig"}, [](Self self, Arg<"fig"> fig) {
        // Checked and restyled before any widget exists, so a refused figure leaves nothing in the
        // window.
        charts::requireFigure(fig, "fig");
        charts::restyleFigure(self, fig);
        py::object chart = G("FigureCanvasTkAgg"_k)(fig, "master"_a = self.attr("win"_k));
        py::object widget = chart.attr("get_tk_widget"_k)();
        try {
            chart.attr("draw"_k)();
            placeWidget(widget, current(self));
            // Every click on the new canvas reaches setInner, which acts only on a double click.
            fig.attr("canvas"_k).attr("mpl_connect"_k)("button_press_event", self.attr("setInner"_k));
        } catch (...) {
            // Only the new canvas widget is destroyed. The stored chart and ax are not yet touched
            // at this point.
            widget.attr("destroy"_k)();
            throw;
        }
        py::object ax = self.attr("ax"_k), old = self.attr("chart"_k);
        // The placeholder label goes with the first embedded figure. Later calls find ax None and
        // skip this step.
        if (!ax.is_none()) {
            ax.attr("destroy"_k)();
            self.attr("ax"_k) = py::none();
        }
        if (!old.is_none()) old.attr("get_tk_widget"_k)().attr("destroy"_k)();
        self.attr("chart"_k) = chart;
    });
    // A picture of the figure in a window of this interpreter, not pyplot's.
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        // Any press other than a double click returns 0 and does nothing.
        if (!py::object(event.attr("dblclick"_k)).equal(py::bool_(true))) return py::int_(0);
        py::object chart = self.attr("chart"_k);
        if (chart.is_none()) return py::none();
        // The image is taken from the current figure before the window opens.
        py::object picture = G("fig2Image"_k)(chart.attr("figure"_k));
        popOutWindow(chart.attr("get_tk_widget"_k)(), [&](const py::object& fig) {
            py::object ax = fig.attr("add_subplot"_k)(111);
            ax.attr("imshow"_k)(picture);
            ax.attr("set_axis_off"_k)();
        });
        return py::none();
    });
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        // The scaled geometry becomes the stored one, so the next embedded figure is placed with
        // it.
        Geometry g = scaledFromStored(self, rx, ry);
        self.attr("x00"_k) = g.x0;
        self.attr("y00"_k) = g.y0;
        self.attr("w0"_k) = g.w;
        self.attr("h0"_k) = g.h;
        py::object chart = self.attr("chart"_k);
        // Moves whichever widget is showing: the chart's canvas once one is embedded, otherwise
        // the placeholder label.
        place(chart.is_none() ? py::object(self.attr("ax"_k)) : py::object(chart.attr("get_tk_widget"_k)()), g);
    });
    py::object cls = c.finish();
    charts::figureInputPorts(cls);
}

}  // namespace zuvo::tk
