// The figure host, the strip-chart monitor and the scatter display: what
// they draw is common/charts.hpp's, shared with the Tk twins; this file adds
// the Qt panel, labels and pop-outs.
#include "charts.hpp"
#include "controls.hpp"
#include "figure_panel.hpp"
#include "qt_side.hpp"

#include <utility>

namespace zuvo::qt {

using namespace pybind11::literals;

namespace {

// A still picture of `figure` in a pop-out.
void popOutPicture(const py::object& figure) {
    // The figure becomes a still image through fig2Image first. The pop-out therefore shows a
    // copy, not the live figure.
    py::object picture = G("fig2Image"_k)(figure);
    popOutFigure([&](const py::object& fig) {
        // 111 asks for one subplot filling the pop-out figure. Its axes are turned off, so only
        // the image shows.
        py::object ax = fig.attr("add_subplot"_k)(111);
        ax.attr("imshow"_k)(picture);
        ax.attr("set_axis_off"_k)();
    });
}

void requireColours(std::initializer_list<std::pair<py::handle, const char*>> colours) {
    // The colours are checked in the order given. The first one refused stops the rest.
    for (const auto& [v, name] : colours) requireColour(v, name);
}

}  // namespace

void defineFig2Image() {
    // fig2Image is exposed by name and forwards to charts::figureImage. popOutPicture reaches it
    // through G.
    def("fig2Image", {"fig"}, [](Arg<"fig"> fig) { return charts::figureImage(fig); });
}

// --- figure host -----------------------------------------------------------------

void defineZuFigure() {
    Class c("ZuFigure");
    c.def("__init__", charts::figureHostParams(),
          [](Frame f, Arg<"cb"> cb, Arg<"cb1"> cb1, Arg<"cf"> cf, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"tight"> tight) {
              const py::object& self = f.self;
              const std::pair<py::object, const char*> colours[] = {
                  {cb, "cb"}, {cb1, "cb1"}, {cf, "cf"}, {cf1, "cf1"}, {cf2, "cf2"}};
              // A colour given as None skips the check and is still stored as None below.
              for (const auto& [v, name] : colours)
                  if (!v.is_none()) requireColour(v, name);
              // The stored geometry is also kept as x00, y00, w0 and h0.
              const Geometry g = f.store();
              self.attr("x00"_k) = g.x0;
              self.attr("y00"_k) = g.y0;
              self.attr("w0"_k) = g.w;
              self.attr("h0"_k) = g.h;
              self.attr("win"_k) = f.win;
              for (const auto& [v, name] : colours) self.attr(key(name)) = v;
              self.attr("tight"_k) = tight;
              // chart stays None until setValueFig succeeds. setInner and setValueFig both test
              // for this.
              self.attr("chart"_k) = py::none();
              mountPanel(self, f.win, g, "background-color : #dddddd; ", 2);
              // kk is 0 until the first figure is shown, then setValueFig sets it to 1.
              self.attr("kk"_k) = py::int_(0);
          });
    // The new canvas is made, drawn and placed before the old one goes: a
    // figure that fails leaves the previous one showing.
    c.def("setValueFig", {"self", "fig"}, [](Self self, Arg<"fig"> fig) {
        // The figure is checked and restyled before any widget changes, so a refused figure leaves
        // the panel as it was.
        charts::requireFigure(fig, "fig");
        charts::restyleFigure(self, fig);
        // The old canvas and the layout are read up front, so the failure path can restore the old
        // canvas.
        py::object old = self.attr("chart"_k), lay = self.attr("lay"_k);
        py::object chart = panelCanvasOf(fig);
        try {
            // Rendered now, off screen (as showFigure renders a canvas not
            // on screen), so a figure that cannot be drawn is refused here
            // while the one shown stays.
            chart.attr("draw"_k)();
            lay.attr("addWidget"_k)(chart);
            // Presses on the figure's canvas go to self.setInner, which acts only on a double
            // click.
            fig.attr("canvas"_k).attr("mpl_connect"_k)("button_press_event", self.attr("setInner"_k));
        } catch (...) {
            // On any failure the new canvas leaves the layout and is scheduled for deletion. The
            // exception is then raised again for the caller.
            lay.attr("removeWidget"_k)(chart);
            chart.attr("deleteLater"_k)();
            // The figure shown before keeps its own canvas.
            if (!old.is_none() && py::object(old.attr("figure"_k)).is(fig)) fig.attr("set_canvas"_k)(old);
            throw;
        }
        // The old canvas is removed only after the new one is drawn and added.
        if (!old.is_none()) {
            lay.attr("removeWidget"_k)(old);
            old.attr("deleteLater"_k)();
        }
        self.attr("chart"_k) = chart;
        self.attr("kk"_k) = py::int_(1);
    });
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        // A single press returns 0, and only a double click opens the pop-out.
        if (!doubleClick(event)) return py::int_(0);
        py::object chart = self.attr("chart"_k);
        // With no figure shown yet, a double click opens nothing.
        if (!chart.is_none()) popOutPicture(chart.attr("figure"_k));
        return py::none();
    });
    addPanelResize(c);
    py::object cls = c.finish();
    charts::figureInputPorts(cls);
    guardHandlers(cls, {"setInner"});
}

// --- strip-chart monitor -----------------------------------------------------------

namespace {

// The value-axis name, rotated, 20 pixels left of the axes.
void valueAxisName(const py::object& self) {
    // The text sits at x = -(20/(w/10)) = -200/w and y = (h/2)/(h/10) = 5. For w=400 this gives
    // x=-0.5.
    const double w = toFloat(self.attr("w"_k)), h = toFloat(self.attr("h"_k));
    self.attr("ax"_k).attr("text"_k)(-(20 / (w / 10)), (h / 2) / (h / 10), self.attr("ylable"_k),
                                     "color"_a = self.attr("cf1"_k), "rotation"_a = 90,
                                     "verticalalignment"_a = "center", "fontsize"_a = 10);
}

void placeLabels(const py::object& self, const Geometry& g) {
    // Each label is 100×20 on the panel's bottom 20 pixels. With x0=0 and w=400, txt1 sits at 25,
    // txt2 at 290 and txt3 at 150.
    const long long x0 = toInt(g.x0), y0 = toInt(g.y0), w = toInt(g.w), h = toInt(g.h);
    const long long xs[3] = {x0 + 25, x0 + w - 10 - 100, x0 + w / 2 - 50};
    const char* names[3] = {"txt1", "txt2", "txt3"};
    for (int i = 0; i < 3; ++i) self.attr(key(names[i])).attr("setGeometry"_k)(xs[i], y0 + h - 20, 100, 20);
}

}  // namespace

void defineZuMonitor() {
    Class c("ZuMonitor");
    c.def("__init__", charts::monitorParams(),
          [](Frame f, Arg<"cb1"> cb1, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"xlable"> xlable, Arg<"ylable"> ylable,
             Arg<"T"> T, Arg<"wn"> wn) {
              const py::object& self = f.self;
              // wn is checked and turned into a band count before anything is stored.
              const py::int_ bands = charts::bandCount(wn, "wn");
              requireNumber(T, "T");
              // T=0 shows "1" as the span label. Any other number is formatted by spanText.
              const py::str span = T.equal(py::int_(0)) ? py::str("1") : charts::spanText(T);
              requireColours({{cb1, "cb1"}, {cf1, "cf1"}, {cf2, "cf2"}});
              // PyUnicode_Check accepts str and its subclasses. Anything else is refused as a
              // type.
              if (!PyUnicode_Check(xlable.ptr())) refuseType("xlable", "must be a text", xlable);
              if (!PyUnicode_Check(ylable.ptr())) refuseType("ylable", "must be a text", ylable);
              const Geometry g = f.store();
              // valueAxisName reads w, h, ax, ylable and cf1 from self. It therefore runs only
              // after storeMonitorArgs and startMonitor.
              charts::storeMonitorArgs(self, g.w, g.h, cb1, cf1, cf2, ylable, T, bands);
              py::object fig = panelFigure(self, g);
              fig.attr("patch"_k).attr("set_facecolor"_k)(cb1);
              panelCanvas(self);
              charts::startMonitor(self);
              valueAxisName(self);
              mountPanel(self, f.win, g);
              const py::str style =
                  styleText(self, "background-color : #xx; color: #yy;", {{"#xx", "cb1"}, {"#yy", "cf1"}});
              py::object Qt = G("Qt"_k);
              // txt1 shows "0" on the left, txt2 the span on the right and txt3 the x-axis name in
              // the centre. Each alignment name is looked up on Qt.
              const std::pair<const char*, std::pair<py::object, const char*>> labels[] = {
                  {"txt1", {py::str("0"), "AlignLeft"}},
                  {"txt2", {span, "AlignRight"}},
                  {"txt3", {xlable, "AlignCenter"}}};
              for (const auto& [name, look] : labels) {
                  py::object label = G("QLabel"_k)(f.win);
                  self.attr(key(name)) = label;
                  label.attr("setText"_k)(look.first);
                  label.attr("setStyleSheet"_k)(style);
                  label.attr("setAlignment"_k)(Qt.attr(key(look.second)));
              }
              placeLabels(self, g);
          });
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        if (!doubleClick(event)) return py::int_(0);
        // Double-clicking pops out a still image of the monitor's live figure.
        popOutPicture(self.attr("fig"_k));
        return py::none();
    });
    c.def("setXWidth", {"self", "v"}, [](Self self, Arg<"v"> v) {
        requireNumber(v, "v");
        // The text is made before T is stored, so a v that spanText cannot format leaves T and the
        // label unchanged.
        const py::str text = charts::spanText(v);
        self.attr("T"_k) = v;
        self.attr("txt2"_k).attr("setText"_k)(text);
    });
    c.def("clearFig", {"self", {"wn", py::none()}}, [](Self self, Arg<"wn"> wn) {
        // With wn left as None, the current band count is kept.
        if (!wn.is_none()) self.attr("wn"_k) = charts::bandCount(wn, "wn");
        charts::resetMonitorAxes(self);
        // After the axes are reset, the rotated value-axis name is placed again.
        valueAxisName(self);
    });
    // The span's label changes once the chart is drawn: a display on screen
    // draws at its next paint, whose drawing may fail and give the display
    // back what it showed, the label included.
    charts::addMonitorPorts(c, [](const py::object& self, const py::str& text) {
        py::object chart = self.attr("chart"_k);
        // A chart that does not draw at its next paint gets the new label at once.
        if (!drawsWhenPainted(chart)) {
            self.attr("txt2"_k).attr("setText"_k)(text);
            return;
        }
        // The pending text is kept on self. A later call before the draw overwrites it, so only
        // the newest text is shown.
        self.attr("spanText"_k) = text;
        whenDrawn(chart, self, [](const py::object& monitor) {
            py::object pending = py::getattr(monitor, "spanText"_k, py::none());
            if (pending.is_none()) return;
            // It is cleared before the label is set, so a pending text is applied once.
            monitor.attr("spanText"_k) = py::none();
            monitor.attr("txt2"_k).attr("setText"_k)(pending);
        });
    });
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        // The resize scales from the stored geometry, records the new width and height as w1 and
        // h1, and moves the panel and all three labels.
        const Geometry g = scaledFromStored(self, rx, ry);
        self.attr("w1"_k) = g.w;
        self.attr("h1"_k) = g.h;
        place(self.attr("wdi"_k), g);
        placeLabels(self, g);
    });
    py::object cls = c.finish();
    charts::monitorInputPorts(cls);
    guardHandlers(cls, {"setInner"});
}

// --- scatter display -------------------------------------------------------------

void defineZuScatter() {
    Class c("ZuScatter");
    c.def(
        "__init__", charts::scatterParams(),
        [](Frame f, Arg<"cb1"> cb1, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"cmap"> cmap, Arg<"dot"> dot, Arg<"xlow"> xlow,
           Arg<"xhigh"> xhigh, Arg<"ylow"> ylow, Arg<"yhigh"> yhigh, Arg<"zlow"> zlow, Arg<"zhigh"> zhigh) {
            const py::object& self = f.self;
            const charts::ScatterSettings settings{cb1, cf1, cf2, cmap, dot, xlow, xhigh, ylow, yhigh, zlow, zhigh};
            // All the settings are checked before anything is stored on self.
            settings.check();
            const Geometry g = f.store();
            // w1 and h1 start as the stored width and height.
            self.attr("w1"_k) = g.w;
            self.attr("h1"_k) = g.h;
            settings.store(self);
            panelFigure(self, g).attr("patch"_k).attr("set_facecolor"_k)(cb1);
            panelCanvas(self);
            charts::startScatter(self);
            mountPanel(self, f.win, g);
        });
    charts::addScatterPorts(c);
    addSizedPanelResize(c);
    // Every stored set again, in a figure of its own with one colour bar;
    // with nothing stored no figure opens.
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        if (!doubleClick(event)) return py::int_(0);
        // add and add1 count the stored sets. When both are 0 or below, a double click opens
        // nothing.
        if (toInt(self.attr("add"_k)) <= 0 && toInt(self.attr("add1"_k)) <= 0) return py::none();
        // replayScatter draws every stored set into one new subplot of the pop-out figure.
        popOutFigure([&](const py::object& fig) { charts::replayScatter(self, fig, fig.attr("add_subplot"_k)(111)); });
        return py::none();
    });
    py::object cls = c.finish();
    charts::scatterInputPorts(cls);
    inputPorts(cls, {{"reDraw", Pending::Newest}});
    guardHandlers(cls, {"setInner"});
}

}  // namespace zuvo::qt
