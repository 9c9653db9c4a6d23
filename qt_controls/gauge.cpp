// The dial gauge: a needle over a 300-degree scale that opens at the
// bottom, low end at 7 o'clock, high end at 5 o'clock, with green, yellow
// and red zones at fixed shares of the scale. The radii come from the width
// alone.
#include "controls.hpp"
#include "painted.hpp"

#include "common/kernels/dial.hpp"

#include <cmath>
#include <optional>

namespace zuvo::qt {

namespace {

using kernels::dialPoint;
using kernels::gaugeNeedleAngle;

// One coloured band of the scale, with start and span read as Qt's drawArc reads them: 0 is 3
// o'clock and positive angles run counter-clockwise.
struct Zone {
    const char* colour;
    int start, span;  // 1/16 degree, Qt's angles
};
// Red runs from -60 to 0 degrees, yellow from 0 to 90 and green from 90 to 240, which together
// make the 300 degrees of the thin arc below: red is one fifth of the scale, yellow three tenths
// and green one half.
constexpr Zone kZones[] = {{"#ff0000", -960, 960}, {"#cccc00", 0, 1440}, {"#00aa00", 1440, 2400}};

// Where each label's 80 x 20 box stands against the inner end of its tick.
struct LabelBox {
    // Offset of the box's corner from the tick's inner end; a right-aligned box with dx -85 ends 5
    // pixels short of its tick.
    int dx, dy;
    bool right;
};
constexpr LabelBox kLabels[6] = {{-85, -5, true}, {-85, -5, true}, {-80, 5, true},
                                 {0, 5, false},   {5, -5, false},  {5, -5, false}};

void paint(const py::object& self, const py::object& event) {
    py::object painter = startPaint(self, event);
    const long long W = self.attr("width"_k)().cast<long long>();
    const long long H = self.attr("height"_k)().cast<long long>();
    const double w = static_cast<double>(W), h = static_cast<double>(H);
    const double x0 = w / 2, y0 = h / 2;
    // With a width of 200, r1 is 85 (the outer end of every tick), r2 is 72 (the inner end of the
    // major ticks), r3 is 75 (that of the minor ones) and r4 is 75 (the needle's length); the
    // height moves only the centre.
    const double r1 = (w - 30) / 2, r2 = (w - 56) / 2, r3 = (w - 50) / 2, r4 = (w - 50) / 2;
    py::object cf = self.attr("cf"_k);
    painter.attr("setPen"_k)(pen(cf, py::int_(2)));
    painter.attr("setBrush"_k)(brush(self.attr("cb"_k)));
    painter.attr("drawEllipse"_k)(0, 0, W, H);
    py::object arc = painter.attr("drawArc"_k);
    for (const Zone& z : kZones) {
        painter.attr("setPen"_k)(pen(py::str(z.colour), py::int_(12)));
        // Each zone is a 12-pixel band on an ellipse inset 12 pixels, inside the face's outline.
        arc(12, 12, W - 24, H - 24, z.start, z.span);
    }
    painter.attr("setPen"_k)(pen(cf, py::int_(1)));
    arc(25, 25, W - 50, H - 50, -960, 4800);
    py::object line = painter.attr("drawLine"_k);
    // Minor ticks are drawn every 15 degrees from -150 to 135; the tick at 150 comes from the
    // major loop.
    for (int i = 0; i < 20; ++i) {
        const double theta = 15.0 * i - 150;
        auto a = dialPoint(x0, y0, r3, theta), b = dialPoint(x0, y0, r1, theta);
        line(trunc(a.x), trunc(a.y), trunc(b.x), trunc(b.y));
    }
    painter.attr("setPen"_k)(pen(cf, py::int_(2)));
    py::object QRect = G("QRect"_k), text = painter.attr("drawText"_k), Qt = G("Qt"_k);
    py::object left = Qt.attr("AlignLeft"_k), right = Qt.attr("AlignRight"_k);
    py::object t1 = self.attr("t1"_k);
    for (int i = 0; i < 7; ++i) {
        const double theta = 60.0 * i - 150;
        auto a = dialPoint(x0, y0, r2, theta), b = dialPoint(x0, y0, r1, theta);
        const int px = trunc(a.x), py_ = trunc(a.y);
        line(px, py_, trunc(b.x), trunc(b.y));
        // Only the first six major ticks, -150 to 150 degrees, carry a label, the one labelAt
        // gives for i.
        if (i < 6) {
            const LabelBox& l = kLabels[i];
            text(QRect(px + l.dx, py_ + l.dy, 80, 20), l.right ? right : left, labelAt(t1, i));
        }
    }
    painter.attr("setPen"_k)(pen(self.attr("cf2"_k), py::int_(4)));
    // The needle is left out when pointerShare gives no share or its tip is not drawable, and the
    // face still paints.
    if (auto share = pointerShare(self, 300)) {
        const auto tip = dialPoint(x0, y0, r4, gaugeNeedleAngle(*share));
        if (drawable({tip.x, tip.y})) line(trunc(x0), trunc(y0), trunc(tip.x), trunc(tip.y));
    }
    painter.attr("setBrush"_k)(brush(cf));
    // The hub, a 10-pixel disc in cf, is drawn after the needle so it covers the needle's root.
    painter.attr("drawEllipse"_k)(trunc(w / 2 - 5), trunc(h / 2 - 5), 10, 10);
    painter.attr("end"_k)();
}

}  // namespace

void defineZuGauge() {
    Class c("ZuGauge", py::make_tuple(G("QWidget"_k)));
    c.def("__init__",
          paintedParams({{"cb", "#ffffff"},
                         {"cf", "#444444"},
                         {"cf1", "#ffffff"},
                         {"cf2", "#aa0000"},
                         {"txt", "100,80,60,40,20,0"},
                         {"mlow", 0},
                         {"mhigh", 100},
                         {"val", 40},
                         {"st", 1},
                         {"fsize", 11}}),
          [](Painted p, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"txt"> txt, Arg<"mlow"> mlow,
             Arg<"mhigh"> mhigh, Arg<"val"> val, Arg<"st"> st, Arg<"fsize"> fsize) {
              // Every argument is checked before p.open, so a refused one raises before the widget
              // is set up.
              const Geometry g = p.checked(true);
              requireScale(mlow, mhigh, val);
              requireShown(val, "val");
              py::list labels = sixLabels(txt);
              p.open(g);
              const py::object& self = p.f.self;
              storeColours(self, {{"cb", cb}, {"cf", cf}, {"cf1", cf1}, {"cf2", cf2}});
              self.attr("txt"_k) = txt;
              self.attr("st"_k) = st;
              storeScale(self, mlow, mhigh, val);
              self.attr("fsize"_k) = fsize;
              self.attr("t1"_k) = labels;
          });
    c.def("paintEvent", {"self", "event"}, [](Self self, Arg<"event"> event) { paint(self, event); });
    addDialSetter(c);
    // Square at every size, as the lamp: the dial is laid out from the
    // width, and an unequal height would push the ticks off the face.
    addPaintedResize(c, true);
    finishPainted(c, {"paintEvent"}, &checkFiniteV);
}

}  // namespace zuvo::qt
