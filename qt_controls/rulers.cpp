// Bar meters: a scale of five divisions with six free-text labels, and the
// value shown as a column filled from the bottom (ZuRuler) or as a pointer
// above a horizontal scale (ZuHRuler). Everything is drawn from the
// widget's current size, so a resize redraws the scale to fit.
#include "controls.hpp"
#include "painted.hpp"

namespace zuvo::qt {

namespace {

// The widget's size in pixels, read afresh at every paint, so the scale always fits the current
// size.
struct Size {
    long long w, h;
};
// The meter is a QWidget itself, so its own width() and height() are the drawing area.
Size sizeOf(const py::object& self) {
    return {self.attr("width"_k)().cast<long long>(), self.attr("height"_k)().cast<long long>()};
}

// Frame in cf3 with the background cb.
void drawFrame(const py::object& self, const py::object& painter, const Size& s) {
    painter.attr("setPen"_k)(pen(self.attr("cf3"_k), py::int_(2)));
    painter.attr("setBrush"_k)(brush(self.attr("cb"_k)));
    painter.attr("drawRect"_k)(0, 0, s.w, s.h);
}

// Arial at the stored fsize, which the constructor set only after pointSize accepted it.
py::object labelFont(const py::object& self) { return G("QFont"_k)("Arial", self.attr("fsize"_k)); }

// The vertical layout, traced for a height of 130: dw = (130 - 30) / 5 = 20, so the major ticks
// sit at y = 15, 35, ..., 115 and the twenty minor ticks every dw1 = 5 pixels from 15 to 110, on
// both sides of a 20-pixel column centred at c.
void paintColumn(const py::object& self, const py::object& event) {
    py::object painter = startPaint(self, event);
    const Size s = sizeOf(self);
    const double w = static_cast<double>(s.w), h = static_cast<double>(s.h);
    // Truncated to whole pixels, so the scale is 5 * dw high: with h = 134 that is 100, four
    // pixels short of h - 30.
    const long long dw = static_cast<long long>((h - 30) / 5);
    const double dw1 = dw * 5 / 20.0, c = w / 2;
    drawFrame(self, painter, s);
    painter.attr("setPen"_k)(pen(self.attr("cf1"_k), py::int_(1)));
    py::object line = painter.attr("drawLine"_k);
    // Ticks start 15 pixels either side of the centre, clear of the column's 10-pixel half-width,
    // and reach out 10 pixels (major) or 6 (minor).
    const int l15 = trunc(c - 15), r15 = trunc(c + 15);
    for (int i = 0; i < 6; ++i) {
        const int y = trunc(15 + i * static_cast<double>(dw));
        line(l15, y, trunc(c - 25), y);
        line(r15, y, trunc(c + 25), y);
    }
    for (int j = 0; j < 20; ++j) {
        const int y = trunc(15 + j * dw1);
        line(l15, y, trunc(c - 21), y);
        line(r15, y, trunc(c + 21), y);
    }
    const int bottom = trunc(15 + 5 * static_cast<double>(dw));
    line(l15, 15, l15, bottom);
    line(r15, 15, r15, bottom);
    const long long fsize = self.attr("fsize"_k).cast<long long>();
    painter.attr("setFont"_k)(labelFont(self));
    py::object QRect = G("QRect"_k), text = painter.attr("drawText"_k), Qt = G("Qt"_k);
    py::object left = Qt.attr("AlignLeft"_k), right = Qt.attr("AlignRight"_k);
    py::object t1 = self.attr("t1"_k);
    for (int i = 0; i < 6; ++i) {
        // Each label box is fsize + 4 high and starts fsize / 2 + 2 above its tick, which centres
        // the text on it. Label i of t1 goes beside tick i from the top, left-aligned in an
        // 80-pixel box right of the ticks and right-aligned in one to their left.
        const int top = trunc(15 + i * static_cast<double>(dw) - fsize / 2.0 - 2);
        py::object item = labelAt(t1, i);
        text(QRect(trunc(c + 25), top, 80, fsize + 4), left, item);
        text(QRect(trunc(c - 25) - 80, top, 80, fsize + 4), right, item);
    }
    painter.attr("setBrush"_k)(brush(self.attr("cf"_k)));
    painter.attr("drawRect"_k)(trunc(c - 10), 15, 20, s.h - 30);
    if (auto span = spanOf(self)) {
        // The filled height is the span's offset as a fraction of its range, times the scale
        // height: an offset of 20 in a range of 100 with dw = 20 gives hh = 100 * 0.2 = 20.
        const double hh = static_cast<double>(5 * dw) * (span->offset / span->range);
        if (drawable({hh, 15 + dw * 5 - hh})) {
            const int part = trunc(hh);
            painter.attr("setBrush"_k)(brush(self.attr("cf2"_k)));
            painter.attr("drawRect"_k)(trunc(c - 10), 15 + dw * 5 - part, 20, part);
        }
    }
    painter.attr("end"_k)();
}

// The horizontal layout takes dw from the width instead and sets the scale at y0, six pixels above
// the widget's middle. With a width of 130 the major ticks fall at x = 15, 35, ..., 115.
void paintPointer(const py::object& self, const py::object& event) {
    py::object painter = startPaint(self, event);
    const Size s = sizeOf(self);
    const long long dw = static_cast<long long>((static_cast<double>(s.w) - 30) / 5);
    const double dw1 = dw * 5 / 20.0;
    const long long x0 = 15;
    // Python's floor division: a height below 0 never reaches here.
    const long long y0 = s.h / 2 - 6;
    drawFrame(self, painter, s);
    py::object line = painter.attr("drawLine"_k);
    painter.attr("setPen"_k)(pen(self.attr("cf1"_k), py::int_(6)));
    line(x0 - 2, y0 - 15, x0 + 5 * dw + 2, y0 - 15);
    painter.attr("setPen"_k)(pen(self.attr("cf1"_k), py::int_(1)));
    for (int i = 0; i < 6; ++i) {
        const long long x = x0 + i * dw;
        line(x, y0, x, y0 + 20);
    }
    for (int j = 0; j < 20; ++j) {
        const int x = trunc(x0 + j * dw1);
        line(x, y0, x, y0 + 10);
    }
    painter.attr("setFont"_k)(labelFont(self));
    py::object QRect = G("QRect"_k), text = painter.attr("drawText"_k);
    py::object centre = G("Qt"_k).attr("AlignCenter"_k);
    py::object t1 = self.attr("t1"_k);
    // Labels are taken in reverse (5 - i), so with the default text 100,80,60,40,20,0 the leftmost
    // tick reads 0 and the rightmost 100. Each box is 80 wide and centred on its tick.
    for (int i = 0; i < 6; ++i) text(QRect(x0 + i * dw - 40, y0, 80, y0 + 20), centre, labelAt(t1, 5 - i));
    if (auto span = spanOf(self)) {
        const double xx = x0 + static_cast<double>(5 * dw) * span->offset / span->range;
        if (drawable({xx - 10, xx + 10})) {
            const int tip = trunc(xx);
            painter.attr("setBrush"_k)(brush(self.attr("cf2"_k)));
            py::object QPoint = G("QPoint"_k);
            py::list corners;
            // A triangle with its base 30 pixels above the ticks and its tip 5 pixels above them,
            // pointing down at the scale across the thick bar.
            corners.append(QPoint(tip - 10, y0 - 30));
            corners.append(QPoint(tip + 10, y0 - 30));
            corners.append(QPoint(tip, y0 - 5));
            painter.attr("drawPolygon"_k)(G("QPolygon"_k)(corners));
        }
    }
    painter.attr("end"_k)();
}

// Both meters share the constructor, value setter and resize; only the painter differs, and
// paintEvent captures it by value.
void defineMeter(const char* name, void (*paint)(const py::object&, const py::object&)) {
    Class c(name, py::make_tuple(G("QWidget"_k)));
    c.def("__init__",
          paintedParams({{"cb", "#ffffff"},
                         {"cf", "#000088"},
                         {"cf1", "#000000"},
                         {"cf2", "#aa0000"},
                         {"cf3", "#aaaaaa"},
                         {"txt", "100,80,60,40,20,0"},
                         {"mlow", 0},
                         {"mhigh", 100},
                         {"val", 20},
                         {"fsize", 10}}),
          [](Painted p, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"cf3"> cf3, Arg<"txt"> txt,
             Arg<"mlow"> mlow, Arg<"mhigh"> mhigh, Arg<"val"> val, Arg<"fsize"> fsize) {
              // Every argument is checked before p.open and before anything is stored, so a
              // refused one raises with nothing set on the control.
              const Geometry g = p.checked(false);
              requireScale(mlow, mhigh, val);
              py::list labels = sixLabels(txt);
              const py::int_ points = pointSize(fsize, "fsize");
              p.open(g);
              const py::object& self = p.f.self;
              storeColours(self, {{"cb", cb}, {"cf", cf}, {"cf1", cf1}, {"cf2", cf2}, {"cf3", cf3}});
              self.attr("txt"_k) = txt;
              storeScale(self, mlow, mhigh, val);
              self.attr("fsize"_k) = points;
              self.attr("t1"_k) = labels;
          });
    c.def("paintEvent", {"self", "event"}, [paint](Self self, Arg<"event"> event) { paint(self, event); });
    addValueSetter(c, true);
    addPaintedResize(c, false);
    finishPainted(c, {"paintEvent"}, &checkRealV);
}

}  // namespace

void defineZuRuler() { defineMeter("ZuRuler", &paintColumn); }
void defineZuHRuler() { defineMeter("ZuHRuler", &paintPointer); }

}  // namespace zuvo::qt
