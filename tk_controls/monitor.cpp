// The strip-chart monitor: up to wn traces, each scaled into its own band of
// one chart (common/charts.hpp holds the steps the Qt monitor shares).
#include "charts.hpp"
#include "controls.hpp"
#include "instrument.hpp"
#include "picture_window.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// Converts the integer rectangle to Python ints so it can use the Geometry form of place.
void placeAt(const py::object& widget, long long x, long long y, long long w, long long h) {
    place(widget, {py::int_(x), py::int_(y), py::int_(w), py::int_(h)});
}

// The three labels along the lower edge and the side text, for the chart at
// x0, y0 of w x h; `startOffset` is the start label's distance from x0.
void placeLabels(const py::object& self, long long x0, long long y0, long long w, long long h,
                 const py::object& startX) {
    // Each label is 18 px high on the chart's bottom row. For a 400x300 chart at 10,20, ax0 sits
    // at 30,302 and is 360 wide, and ax2 sits at 340,302 and is 70 wide.
    placeAt(self.attr("ax0"_k), x0 + 20, y0 + h - 18, w - 40, 18);
    place(self.attr("ax1"_k), {py::int_(x0) + startX, py::int_(y0 + h - 18), py::int_(20), py::int_(18)});
    placeAt(self.attr("ax2"_k), x0 + w - 70, y0 + h - 18, 70, 18);
}

// Redraws the y label on the narrow side canvas, turned 90 degrees, at x 8 and half the chart
// height. The float division keeps the centre of an odd height.
void sideText(const py::object& self, long long h) {
    self.attr("canvas"_k)
        .attr("create_text"_k)(8.0, py::float_(h / 2.0), "text"_a = tkText(self.attr("ylable"_k)), "angle"_a = 90,
                               "fill"_a = self.attr("cf1"_k), "font"_a = py::make_tuple("微软雅黑", 10));
}

}  // namespace

void defineZuMonitor() {
    Class c("ZuMonitor");
    c.def("__init__", charts::monitorParams(),
          [](Frame f, Arg<"cb1"> cb1, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"xlable"> xlable, Arg<"ylable"> ylable,
             Arg<"T"> T, Arg<"wn"> wn) {
              const py::object &self = f.self, &win = f.win;
              // bandCount checks wn before anything is stored on self.
              const py::int_ bands = charts::bandCount(wn, "wn");
              requireNumber(T, "T");
              // A zero T shows "1" as the span label; any other number is formatted by spanText.
              const py::str span = T.equal(py::int_(0)) ? py::str("1") : charts::spanText(T);
              const std::pair<py::object, const char*> colours[] = {{cb1, "cb1"}, {cf1, "cf1"}, {cf2, "cf2"}};
              // Each colour is checked in general and then by the Tk interpreter of win. This
              // happens before f.store(), so a refused colour leaves nothing stored.
              for (const auto& [v, name] : colours) {
                  requireColour(v, name);
                  requireTkColour(win, v, name);
              }
              const py::str xText = tkText(xlable);
              // ylable is only checked here and the result is dropped; sideText converts it again
              // each time it draws.
              tkText(ylable);
              Geometry g = f.store();
              charts::storeMonitorArgs(self, g.w, g.h, cb1, cf1, cf2, ylable, T, bands);
              py::object fig = charts::pixelFigure(g);
              fig.attr("patch"_k).attr("set_facecolor"_k)(cb1);
              self.attr("fig"_k) = fig;
              // This is the module's global FigureCanvasTkAgg, which module set-up replaced with
              // the glyph-caching canvas.
              py::object chart = G("FigureCanvasTkAgg"_k)(fig, "master"_a = win);
              self.attr("chart"_k) = chart;
              chart.attr("get_tk_widget"_k)().attr("place"_k)("x"_a = g.x0, "y"_a = g.y0);
              charts::startMonitor(self);
              const long long x0 = toInt(g.x0), y0 = toInt(g.y0), w = toInt(g.w), h = toInt(g.h);
              py::object label = G("tk"_k).attr("Label"_k);
              self.attr("ax0"_k) = label(win, "bg"_a = cb1, "fg"_a = cf1, "text"_a = xText);
              self.attr("ax1"_k) = label(win, "bg"_a = cb1, "fg"_a = cf1, "text"_a = "0");
              self.attr("ax2"_k) = label(win, "bg"_a = cb1, "fg"_a = cf1, "text"_a = span, "justify"_a = "right");
              // At construction the start label sits 20 px from x0; resize scales that offset.
              placeLabels(self, x0, y0, w, h, py::int_(20));
              // The height is clamped at 0, so a chart under 40 px tall does not pass a negative
              // size; for example h 30 gives 0.
              py::object canvas = G("tk"_k).attr("Canvas"_k)(win, "width"_a = 18, "height"_a = std::max(0LL, h - 40),
                                                             "bg"_a = cb1, "highlightbackground"_a = cb1);
              self.attr("canvas"_k) = canvas;
              canvas.attr("place"_k)("x"_a = x0 + 2, "y"_a = y0 + 10);
              sideText(self, h);
          });
    // A still picture of the chart, in a window of this interpreter.
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        // Only a double click opens the picture; any other event returns 0 and does nothing.
        if (!py::object(event.attr("dblclick"_k)).equal(py::bool_(true))) return py::int_(0);
        // The picture is taken once, before the window opens, so later trace updates do not change
        // the pop-out.
        py::object picture = G("fig2Image"_k)(self.attr("fig"_k));
        popOutWindow(self.attr("chart"_k).attr("get_tk_widget"_k)(),
                     [&](const py::object& fig) { fig.attr("add_subplot"_k)(111).attr("imshow"_k)(picture); });
        return py::none();
    });
    c.def("setXWidth", {"self", "v"}, [](Self self, Arg<"v"> v) {
        requireNumber(v, "v");
        // spanText runs before T is stored, so a value it refuses leaves T and the label as they
        // were.
        const py::str text = charts::spanText(v);
        self.attr("T"_k) = v;
        self.attr("ax2"_k).attr("config"_k)("text"_a = text);
    });
    c.def("clearFig", {"self", {"wn", py::none()}}, [](Self self, Arg<"wn"> wn) {
        // With wn left as None the current band count stays, and only the axes are reset.
        if (!wn.is_none()) self.attr("wn"_k) = charts::bandCount(wn, "wn");
        charts::resetMonitorAxes(self);
    });
    // A port's span text is shown on the right-hand label, ax2.
    charts::addMonitorPorts(
        c, [](const py::object& self, const py::str& text) { self.attr("ax2"_k).attr("config"_k)("text"_a = text); });
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        // w1 and h1 record the scaled size that the label and canvas placement below use.
        Geometry g = scaledFromStored(self, rx, ry);
        const long long x0 = toInt(g.x0), y0 = toInt(g.y0), w = toInt(g.w), h = toInt(g.h);
        self.attr("w1"_k) = g.w;
        self.attr("h1"_k) = g.h;
        place(self.attr("chart"_k).attr("get_tk_widget"_k)(), g);
        // The start label's offset scales with the window; the others keep
        // their fixed offsets.
        py::object startX = py::int_(20) * py::reinterpret_borrow<py::object>(rx);
        placeLabels(self, x0, y0, w, h, startX);
        py::object canvas = self.attr("canvas"_k);
        // The old side text is deleted first; otherwise each resize would add another copy of the
        // rotated label.
        canvas.attr("delete"_k)("all");
        sideText(self, h);
        // The canvas keeps an 18 px width and loses 40 px of height; h 300 gives an 18x260 canvas
        // at x0+2, y0+10.
        placeAt(canvas, x0 + 2, y0 + 10, 18, std::max(0LL, h - 40));
    });
    py::object cls = c.finish();
    // Input ports are registered on the finished class.
    charts::monitorInputPorts(cls);
}

}  // namespace zuvo::tk
