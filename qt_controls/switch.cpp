// A two-position slide switch that paints itself: a pill-shaped track with
// a round knob at the left (off) or the right (on). A press flips it and
// reports 0 when it has just been switched on, 1 when switched off, which is
// what a block reads as start and stop.
#include "controls.hpp"
#include "frame.hpp"
#include "qt_arguments.hpp"
#include "qt_side.hpp"

namespace zuvo::qt {

namespace {

// The stored geometry times the ratios, given to the widget itself: the
// switch is its own widget, where the other controls place `ax`.
void placeSelf(const py::object& self, const py::object& rx, const py::object& ry) {
    place(self, scaledFromStored(self, rx, ry));
}

void paint(const py::object& self, const py::object& event) {
    requireEvent(event, "QPaintEvent"_k, "must be a QPaintEvent");
    G("QWidget"_k).attr("paintEvent"_k)(self, event);
    const bool on = truthy(self.attr("state"_k));
    // Both colours are made before the painter opens: a colour QColor
    // refuses draws nothing, and the next paint with good colours shows the
    // switch whole.
    py::object QColor = G("QColor"_k);
    py::object track = QColor(self.attr(on ? "cf1"_k : "cf2"_k));
    py::object knob = QColor(self.attr("cf3"_k));
    // The size at paint time, not the stored one: resize scales the widget.
    const long long W = self.attr("width"_k)().cast<long long>();
    const long long H = self.attr("height"_k)().cast<long long>();
    const long long side = H - 4;
    const long long x = on ? W - H : 3;

    py::object QPainter = G("QPainter"_k);
    py::object painter = QPainter(self);
    painter.attr("setRenderHints"_k)(QPainter.attr("Antialiasing"_k) | QPainter.attr("SmoothPixmapTransform"_k));
    painter.attr("setPen"_k)(G("Qt"_k).attr("NoPen"_k));
    py::object brush = G("QBrush"_k)(track);
    painter.attr("setBrush"_k)(brush);
    // Python's floor division: a switch less than 4 pixels high has a
    // negative knob side, whose radius rounds down as `//` rounds it.
    auto half = [](long long n) { return n >= 0 ? n / 2 : -((-n + 1) / 2); };
    painter.attr("drawRoundedRect"_k)(0, 0, W, H, half(H), half(H));
    brush.attr("setColor"_k)(knob);
    painter.attr("setBrush"_k)(brush);
    painter.attr("drawRoundedRect"_k)(x, 2, side, side, half(side), half(side));
    painter.attr("end"_k)();
}

}  // namespace

void defineZuSwitch() {
    Class c("ZuSwitch", py::make_tuple(G("QWidget"_k)));
    auto ports = c.ports();
    c.def("__init__",
          {"self",
           "parent",
           "x0",
           "y0",
           "w",
           "h",
           {"cb1", "#cccccc"},
           {"cb", "#aaaaaa"},
           {"cf", "#00aa00"},
           {"rx", 1},
           {"ry", 1}},
          [ports](Self self, Arg<"parent"> parent, Arg<"x0"> x0, Arg<"y0"> y0, Arg<"w"> w, Arg<"h"> h, Arg<"cb1"> cb1,
                  Arg<"cb"> cb, Arg<"cf"> cf, Arg<"rx"> rx, Arg<"ry"> ry) {
              // Scaled before the widget exists: refused geometry leaves no
              // stray child in the parent.
              const Geometry g = scaleGeometry(x0, y0, w, h, rx, ry);
              requireParent(parent, "parent");
              G("QWidget"_k).attr("__init__"_k)(self, parent);
              self.attr("x0"_k) = g.x0;
              self.attr("y0"_k) = g.y0;
              self.attr("w"_k) = g.w;
              self.attr("h"_k) = g.h;
              py::object Qt = G("Qt"_k);
              self.attr("setWindowFlags"_k)(self.attr("windowFlags"_k)() | Qt.attr("FramelessWindowHint"_k));
              self.attr("setAttribute"_k)(Qt.attr("WA_TranslucentBackground"_k));
              place(self, g);
              self.attr("state"_k) = false;
              self.attr("cf1"_k) = cb1;
              self.attr("cf2"_k) = cb;
              self.attr("cf3"_k) = cf;
              ports.open(self);
          });
    c.def("mousePressEvent", {"self", "event"}, [](Self self, Arg<"event"> event) {
        requireEvent(event, "QMouseEvent"_k, "must be a QMouseEvent");
        G("QWidget"_k).attr("mousePressEvent"_k)(self, event);
        self.attr("state"_k) = py::bool_(!truthy(self.attr("state"_k)));
        self.attr("update"_k)();
        deliver(self, "callBack"_k, [&] { return py::make_tuple(py::int_(py::int_(1) - self.attr("state"_k))); });
    });
    c.def("paintEvent", {"self", "event"}, [](Self self, Arg<"event"> event) { paint(self, event); });
    c.port("addCallBackSingle", "callBack");
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) { placeSelf(self, rx, ry); });
    py::object cls = c.finish();
    guardHandlers(cls, {"mousePressEvent", "paintEvent"});
}

}  // namespace zuvo::qt
