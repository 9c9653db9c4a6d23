#include "figure_panel.hpp"

#include "handoff.hpp"
#include "shared.hpp"

#include <chrono>
#include <string>

using namespace pybind11::literals;

namespace zuvo::qt {

namespace {

// On a canvas on screen: its figure has changed since it was last rendered.
constexpr const char* kStale = "_zuvoStale";
// While a paint renders the figure: Qt's draw would ask for one more paint
// of the picture being painted (an update from inside a paint event comes
// back as a second paint), so the render is Agg's alone.
constexpr const char* kPainting = "_zuvoPainting";
// A drain that has held the loop this long has used part of the time a
// timer may wait; the repaint to come takes about as long again.
constexpr auto kHeldLong = std::chrono::milliseconds(100);
// The canvas's single-shot timer that asks for a repaint on the next turn.
constexpr const char* kRepaintTimer = "_zuvoRepaintTimer";

bool flagged(const py::handle& chart, const char* name) { return truthy(py::getattr(chart, name, py::bool_(false))); }

// --- widgets over the canvas ---------------------------------------------------
//
// A transparent widget over the canvas (a plot's axis buttons) is painted
// again with every paint of the canvas beneath it, dearer than the canvas
// itself. A new picture is painted around the part they cover; that part
// follows in a paint of its own only when its pixels have changed.

constexpr const char* kOverlays = "_zuvoOverlays";  // the widgets over the canvas
constexpr const char* kUnder = "_zuvoUnder";        // (part, pixels) last painted beneath them

// The part of the canvas the shown overlays cover (a QRect in its
// coordinates), or None.
py::object overlaid(const py::object& canvas) {
    py::object overlays = py::getattr(canvas, kOverlays, py::none());
    if (overlays.is_none()) return py::none();
    py::object part = G("QRect"_k)();
    py::object origin = G("QPoint"_k)(0, 0);
    for (py::handle w : overlays) {
        if (!truthy(w.attr("isVisible"_k)())) continue;
        py::object at = canvas.attr("mapFromGlobal"_k)(w.attr("mapToGlobal"_k)(origin));
        part = part.attr("united"_k)(G("QRect"_k)(at, w.attr("size"_k)()));
    }
    part = part.attr("intersected"_k)(canvas.attr("rect"_k)());
    return truthy(part.attr("isEmpty"_k)()) ? py::none() : part;
}

// The rendered pixels of `part`, with where it lies.
py::object pixelsUnder(const py::object& canvas, const py::object& part) {
    const double ratio = canvas.attr("device_pixel_ratio"_k).cast<double>();
    auto px = [ratio](const py::object& v) { return static_cast<long>(std::lround(v.cast<double>() * ratio)); };
    const long x = px(part.attr("x"_k)()), y = px(part.attr("y"_k)());
    const long w = px(part.attr("width"_k)()), h = px(part.attr("height"_k)());
    py::object buffer = G("np"_k).attr("asarray"_k)(canvas.attr("buffer_rgba"_k)());
    py::object pixels = buffer[py::make_tuple(py::slice(y, y + h, 1), py::slice(x, x + w, 1))];
    return py::make_tuple(x, y, w, h, pixels.attr("tobytes"_k)());
}

// A new picture: everything but what the overlays cover.
void updateAround(const py::object& canvas) {
    py::object part = overlaid(canvas);
    if (part.is_none()) {
        canvas.attr("update"_k)();
        return;
    }
    py::object whole = G("QRegion"_k)(canvas.attr("rect"_k)());
    canvas.attr("update"_k)(whole.attr("subtracted"_k)(G("QRegion"_k)(part)));
}

// After a paint: what it showed beneath the overlays is kept; a picture
// that changed there, painted around them, has that part painted next.
void followOverlays(const py::object& canvas, const py::object& event) {
    if (!py::hasattr(canvas, "renderer"_k)) return;
    py::object part = overlaid(canvas);
    if (part.is_none()) return;
    py::object now = pixelsUnder(canvas, part);
    py::object region = G("QRegion"_k)(part);
    if (event.attr("region"_k)().attr("intersected"_k)(region).equal(region)) {
        py::setattr(canvas, kUnder, now);
        return;
    }
    if (!py::getattr(canvas, kUnder, py::none()).equal(now)) canvas.attr("update"_k)(part);
}

// Made once per module, from the canvas class its globals name.
const py::object& canvasClass() {
    static py::object* made = nullptr;
    if (made) return *made;
    py::object qt = G("FigureCanvasQTAgg"_k);
    py::object agg = py::module_::import("matplotlib.backends.backend_agg").attr("FigureCanvasAgg");
    py::dict ns;
    ns["__module__"] = moduleName();
    ns["draw"] = makeCallable("PanelCanvas.draw", {"self"}, [qt, agg](Self self) {
        if (!flagged(self, kPainting)) {
            self.attr(kStale) = false;
            qt.attr("draw"_k)(self);
            return;
        }
        if (flagged(self, "_is_drawing")) return;
        self.attr("_is_drawing") = true;
        try {
            agg.attr("draw"_k)(self);
        } catch (...) {
            self.attr("_is_drawing") = false;
            throw;
        }
        self.attr("_is_drawing") = false;
    });
    // matplotlib's own idle draws (a resize, a pick) take the same way; a
    // canvas not on screen renders when it is shown. Qt paints before it
    // runs the timers that came due, so after a drain that has held the
    // loop long (a chart built anew) the repaint waits behind those timers,
    // which would otherwise wait for both.
    ns["draw_idle"] = makeCallable("PanelCanvas.draw_idle", {"self"}, [](Self self) {
        self.attr(kStale) = true;
        if (GuiQueue::held() < kHeldLong) {
            updateAround(self);
            return;
        }
        py::object timer = py::getattr(self, kRepaintTimer, py::none());
        if (timer.is_none()) {
            timer = py::module_::import("PyQt5.QtCore").attr("QTimer")(self);
            timer.attr("setSingleShot"_k)(true);
            timer.attr("timeout"_k).attr("connect"_k)(self.attr("update"_k));
            py::setattr(self, kRepaintTimer, timer);
        }
        timer.attr("start"_k)(0);
    });
    // Renders a stale figure first (through self.draw, which a script may
    // have wrapped); a figure that fails to render leaves the last picture
    // painted and its error reported.
    py::object paint = makeCallable("PanelCanvas.paintEvent", {"self", "event"}, [qt](Self self, Arg<"event"> event) {
        if (flagged(self, kStale)) {
            self.attr(kStale) = false;
            self.attr(kPainting) = true;
            try {
                self.attr("draw"_k)();
            } catch (...) {
                self.attr(kPainting) = false;
                qt.attr("paintEvent"_k)(self, event);
                throw;
            }
            self.attr(kPainting) = false;
        }
        qt.attr("paintEvent"_k)(self, event);
        followOverlays(self, event);
    });
    setGuarded(paint);
    ns["paintEvent"] = paint;
    made = new py::object(py::type::of(qt)("PanelCanvas", py::make_tuple(qt), ns));
    return *made;
}

}  // namespace

py::object panelFigure(const py::object& self, const Geometry& g, bool throughPyplot) {
    py::object fig = charts::pixelFigure(g, throughPyplot);
    self.attr("fig"_k) = fig;
    return fig;
}

py::object panelCanvasOf(const py::object& fig) { return canvasClass()(fig); }

py::object panelCanvas(const py::object& self) {
    py::object chart = panelCanvasOf(self.attr("fig"_k));
    self.attr("chart"_k) = chart;
    return chart;
}

void setOverlays(const py::object& canvas, const py::list& widgets) { py::setattr(canvas, kOverlays, widgets); }

void showFigure(const py::object& self) {
    py::object chart = self.attr("chart"_k);
    if (py::isinstance(chart, canvasClass()) && truthy(chart.attr("isVisible"_k)()))
        chart.attr("draw_idle"_k)();
    else
        chart.attr("draw"_k)();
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
