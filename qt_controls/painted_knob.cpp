// The gradient knob: a round body with a two-colour gradient, a ring of
// ticks and a pointer dot that sweeps 270 degrees clockwise from lower left
// (mlow) over the top to lower right (mhigh). A press starts a drag, moves
// turn the knob, and the release ends the drag and reports the value. The
// drawing and the mouse keep the size of construction.
#include "controls.hpp"
#include "painted.hpp"

#include "common/kernels/dial.hpp"

#include <cmath>
#include <optional>

namespace zuvo::qt {

namespace {

// The stored side the drawing and the mouse work from: an integer a screen
// holds (a script may have set it).
long long sideOf(const py::object& self) {
    py::object w = self.attr("w"_k);
    const long long side = integer(w, "w", -kScreenMost);
    if (side > kScreenMost) refuseValue("w", "must be at most 32767", w);
    return side;
}

using kernels::dialPoint;
using kernels::knobDialAngle;
using kernels::knobPointerAt;

void paint(const py::object& self, const py::object& event) {
    py::object painter = startPaint(self, event);
    const long long W = sideOf(self);
    const double w = static_cast<double>(W), c = w / 2;
    py::object cf = self.attr("cf"_k), line = painter.attr("drawLine"_k);
    const int from = trunc(c);
    auto ticks = [&](int count, double step, double r) {
        for (int i = 0; i < count; ++i) {
            const auto p = dialPoint(c, c, r, step * i - 135);
            line(from, from, trunc(p.x), trunc(p.y));
        }
    };
    painter.attr("setPen"_k)(pen(cf, py::int_(2)));
    ticks(7, 45, w / 2);
    painter.attr("setPen"_k)(pen(cf, py::int_(1)));
    ticks(19, 15, (w - 6) / 2);
    painter.attr("setPen"_k)(G("Qt"_k).attr("NoPen"_k));
    py::object QColor = G("QColor"_k);
    py::object gradient = G("QLinearGradient"_k)(10, 10, W - 20, W - 20);
    gradient.attr("setColorAt"_k)(0.0, QColor(self.attr("cb"_k)));
    gradient.attr("setColorAt"_k)(1.0, QColor(self.attr("cb1"_k)));
    painter.attr("setBrush"_k)(G("QBrush"_k)(gradient));
    painter.attr("drawEllipse"_k)(8, 8, W - 16, W - 16);
    if (auto pointer = pointerShare(self, kernels::kKnobSweep)) {
        const auto p = dialPoint(c, c, (w - 42) / 2, knobDialAngle(*pointer));
        if (drawable({p.x - 6, p.y - 6})) {
            painter.attr("setBrush"_k)(brush(self.attr("cf1"_k)));
            painter.attr("drawEllipse"_k)(trunc(p.x) - 6, trunc(p.y) - 6, 12, 12);
        }
    }
    painter.attr("end"_k)();
}

void mouseMove(const py::object& self, const py::object& event) {
    requireEvent(event, "QMouseEvent"_k, "must be a QMouseEvent");
    if (!truthy(self.attr("state"_k))) return;
    const double c = static_cast<double>(sideOf(self)) / 2;
    const double x = event.attr("x"_k)().cast<double>(), y = event.attr("y"_k)().cast<double>();
    const double a = knobPointerAt(c, c, x, y);
    // Below the centre, between the two ends, the knob stays where it was.
    if (a > kernels::kKnobSweep) return;
    auto lo = realOf(self.attr("vmin"_k)), hi = realOf(self.attr("vmax"_k));
    if (!lo || !hi) return;
    self.attr("v"_k) = py::float_(kernels::knobValueAt(a, *lo, *hi));
    self.attr("repaint"_k)();
}

}  // namespace

void defineZuGKnob() {
    Class c("ZuGKnob", py::make_tuple(G("QWidget"_k)));
    auto ports = c.ports();
    c.def("__init__",
          paintedParams({{"cb", "#00aadd"},
                         {"cb1", "#004466"},
                         {"cf", "#000000"},
                         {"cf1", "#ee0000"},
                         {"txt", ""},
                         {"mlow", 0},
                         {"mhigh", 100},
                         {"val", 10},
                         {"fsize", 12}}),
          [ports](Painted p, Arg<"cb"> cb, Arg<"cb1"> cb1, Arg<"cf"> cf, Arg<"cf1"> cf1, Arg<"txt">, Arg<"mlow"> mlow,
                  Arg<"mhigh"> mhigh, Arg<"val"> val, Arg<"fsize">) {
              const Geometry g = p.checked(true);
              requireScale(mlow, mhigh, val);
              requireShown(val, "val");
              p.open(g);
              const py::object& self = p.f.self;
              storeColours(self, {{"cb", cb}, {"cb1", cb1}, {"cf", cf}, {"cf1", cf1}});
              storeScale(self, mlow, mhigh, val);
              self.attr("state"_k) = false;
              ports.open(self);
          });
    // Any button. A press always starts a drag and its release ends it, so
    // every drag turns the knob, a double click included.
    c.def("mousePressEvent", {"self", "event"}, [](Self self, Arg<"event"> event) {
        requireEvent(event, "QMouseEvent"_k, "must be a QMouseEvent");
        self.attr("state"_k) = true;
    });
    c.def("mouseMoveEvent", {"self", "e"}, [](Self self, Arg<"e"> e) { mouseMove(self, e); });
    addDialSetter(c);
    c.def("mouseReleaseEvent", {"self", "e"}, [](Self self, Arg<"e"> e) {
        requireEvent(e, "QMouseEvent"_k, "must be a QMouseEvent");
        self.attr("state"_k) = false;
        // v is read anew for each consumer: one that sets the knob changes
        // what the later ones get.
        deliverAttr(self, "callBack"_k, "v"_k);
    });
    c.def("paintEvent", {"self", "event"}, [](Self self, Arg<"event"> event) { paint(self, event); });
    c.port("addCallBackSingle", "callBack");
    addPaintedResize(c, true);
    finishPainted(c, {"mousePressEvent", "mouseMoveEvent", "mouseReleaseEvent", "paintEvent"}, &checkFiniteV);
}

}  // namespace zuvo::qt
