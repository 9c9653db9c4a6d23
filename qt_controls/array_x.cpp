// Curves stacked in perspective: each update moves the picture (all but a
// 5-pixel left margin) dx right and dy up and draws the new curve in
// front, on a baseline 8 pixels above the bottom, filled down to it with
// the background so that it covers the older curves behind it. Slanted
// guide lines mark where the earlier baselines went.
//
// The picture is drawn in the canvas's own size, which follows the label
// through resize. An update is checked before the picture moves; spans
// that span nothing (a field may make them equal) give no scale, and such
// updates move the picture without a curve. A field text that does not
// convert keeps the value it had.
#include "controls.hpp"
#include "fast_displays.hpp"

#include <algorithm>
#include <cmath>

namespace zuvo::qt {

namespace {

constexpr double kFar = 1 << 24;  // beyond any picture: coordinates are held here

double held(double v) { return std::clamp(v, -kFar, kFar); }

struct Size {
    int w, h;
};
Size canvasSize(const py::object& self) {
    py::object canvas = self.attr("canvas"_k);
    return {canvas.attr("width"_k)().cast<int>(), canvas.attr("height"_k)().cast<int>()};
}

// A pixel step (dx, dy): an integer within the screen's reach.
long long step(const py::handle& v, const char* name) {
    const long long n = integer(v, name);
    if (n < -kScreenMost || n > kScreenMost) refuseValue(name, "must be a pixel step within the screen", v);
    return n;
}

void drawBackground(const py::object& self) {
    const long long dx = step(self.attr("dx"_k), "dx"), dy = step(self.attr("dy"_k), "dy");
    const auto [w, h] = paintBackground(self);
    const Size s{w, h};
    py::object pt = self.attr("pt"_k);
    // A row step of 0 has no guide-line count: no lines then.
    const long long lines = dy == 0 ? 0 : s.h / dy;
    for (long long k = 0; k < lines; ++k) {
        const long long y = s.h - 8 - k * dy;
        pt.attr("drawLine"_k)(5 + k * dx, y, s.w, y);
    }
    showCanvas(self);
}

void update(const py::object& self, const Curve& c) {
    const std::size_t n = c.n();
    const Doubles& t = c.t;
    // The closing segment drops at the last abscissa of x, or of t when x
    // is empty.
    if (t.size() == 0) refuse(PyExc_ValueError, "t must hold at least one abscissa");
    const double xlow = number(self.attr("xlow"_k), "xlow"), xhigh = number(self.attr("xhigh"_k), "xhigh");
    const double ylow = number(self.attr("ylow"_k), "ylow"), yhigh = number(self.attr("yhigh"_k), "yhigh");
    const long long dx = step(self.attr("dx"_k), "dx"), dy = step(self.attr("dy"_k), "dy");
    const py::object cst = self.attr("cst"_k);
    const Size s = canvasSize(self);
    py::object pt = self.attr("pt"_k);
    py::object QRect = G("QRect"_k);
    py::object pix1 = self.attr("canvas"_k).attr("copy"_k)(5, 0, s.w - 5, s.h);
    pt.attr("drawPixmap"_k)(QRect(5 + dx, -dy, s.w - 5, s.h), pix1);
    if (xhigh != xlow && yhigh != ylow) {
        const double fx = s.w / (xhigh - xlow), fy = (s.h / 4.0) / (yhigh - ylow);
        const double B = s.h - 8;
        if (pyEquals(cst, 1)) {
            py::object gradient = G("QLinearGradient"_k)(0.0, B, 0.0, held(B - fy * yhigh));
            gradient.attr("setColorAt"_k)(0, G("QColor"_k)(0, 255, 255));
            gradient.attr("setColorAt"_k)(0.5, G("QColor"_k)(255, 255, 0));
            gradient.attr("setColorAt"_k)(1, G("QColor"_k)(255, 0, 0));
            pt.attr("setPen"_k)(G("QPen"_k)(G("QBrush"_k)(gradient), 1));
        } else if (pyEquals(cst, 0)) {
            pt.attr("setPen"_k)(G("QPen"_k)(G("QColor"_k)(self.attr("cf"_k)), 1));
        }
        const double last = n ? t.data()[n - 1] : t.data()[t.size() - 1];
        py::object polygon = polygonOf(n + 3, [&](double* xy) {
            xy[0] = 5;
            xy[1] = B;
            for (std::size_t i = 0; i < n; ++i) {
                xy[2 * i + 2] = held(5 + fx * t.data()[i]);
                xy[2 * i + 3] = held(B - fy * c.x.data()[i]);
            }
            xy[2 * n + 2] = held(5 + fx * last);
            xy[2 * n + 3] = B;
            xy[2 * n + 4] = 5;
            xy[2 * n + 5] = B;
        });
        py::object path = G("QPainterPath"_k)();
        path.attr("addPolygon"_k)(polygon);
        pt.attr("drawPath"_k)(path);
    }
    showCanvas(self);
}

struct Field {
    const char *attr, *handler, *prefix, *value, *format;
    bool integral;
};
constexpr Field kFields[] = {
    {"t1", "t1Press", "x1=", "xlow", "{:.6g}", false}, {"t2", "t2Press", "x2=", "xhigh", "{:.6g}", false},
    {"t3", "t3Press", "y1=", "ylow", "{:.6g}", false}, {"t4", "t4Press", "y2=", "yhigh", "{:.6g}", false},
    {"t5", "t5Press", "cst=", "cst", ".0f", true},     {"t6", "t6Press", "dx=", "dx", ".0f", true},
    {"t7", "t7Press", "dy=", "dy", ".0f", true},
};

void placeWidgets(const py::object& self, const Geometry& g) {
    place(self.attr("ax"_k), g);
    const int x = static_cast<int>(py::int_(g.x0)) + 10, y = static_cast<int>(py::int_(g.y0)) + 10;
    self.attr("but"_k).attr("setGeometry"_k)(x, y, 60, 20);
    int k = 1;
    for (const Field& f : kFields) self.attr(key(f.attr)).attr("setGeometry"_k)(x, y + 25 * k++, 60, 20);
}

}  // namespace

void defineZuArrayX() {
    Class c("ZuArrayX");
    c.def("__init__",
          frameParams({{"cb", "#003355"},
                       {"cf", "#ffffff"},
                       {"cst", 0},
                       {"dx", 1},
                       {"dy", 3},
                       {"xlow", 0},
                       {"xhigh", 10000},
                       {"ylow", 0},
                       {"yhigh", 0.4}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"cst"> cst, Arg<"dx"> dx, Arg<"dy"> dy, Arg<"xlow"> xlow,
             Arg<"xhigh"> xhigh, Arg<"ylow"> ylow, Arg<"yhigh"> yhigh) {
              const py::object& self = f.self;
              colourOf(cb, "cb");
              colourOf(cf, "cf");
              requireNumber(cst, "cst");
              step(dx, "dx");
              step(dy, "dy");
              requireLimits({{xlow, "xlow"}, {xhigh, "xhigh"}, {ylow, "ylow"}, {yhigh, "yhigh"}});
              const Geometry g = f.scaled();
              self.attr("cst"_k) = cst;
              self.attr("dx"_k) = dx;
              self.attr("dy"_k) = dy;
              f.store(g);
              storeLook(self, f.win, g, cb, cf, ylow, yhigh, xlow, xhigh);
              openCanvas(self, py::int_(g.w), py::int_(g.h), cb);
              drawBackground(self);
              py::object but = G("QPushButton"_k)(f.win);
              self.attr("but"_k) = but;
              but.attr("setText"_k)("重置");
              py::object format = py::module_::import("builtins").attr("format"_k);
              for (const Field& fl : kFields) {
                  py::object field = G("QLineEdit"_k)(f.win);
                  self.attr(key(fl.attr)) = field;
                  const py::object value = self.attr(key(fl.value));
                  py::str shown = fl.integral ? py::str(format(value, fl.format)) : formatG6(value, fl.value);
                  field.attr("setText"_k)(py::str(fl.prefix) + shown);
              }
              placeWidgets(self, g);
              onClicked(but, self.attr("reSet"_k));
              for (const Field& fl : kFields)
                  self.attr(key(fl.attr)).attr("editingFinished"_k).attr("connect"_k)(self.attr(key(fl.handler)));
          });
    c.def("setValue2D", {"self", "t", "x"}, [](Self self, Arg<"t"> t, Arg<"x"> x) { update(self, curveOf(t, x)); });
    c.def("reSet", {"self"}, [](Self self) { drawBackground(self); });
    c.def("reDrawBackground", {"self"}, [](Self self) { drawBackground(self); });
    for (const Field& fl : kFields)
        c.def(fl.handler, {"self"}, [fl](Self self) {
            py::object v = fieldNumber(self.attr(key(fl.attr)), fl.prefix, fl.integral);
            if (v.is_none()) return;
            // A pixel step beyond the screen would only fail every update.
            if (fl.integral && std::string_view(fl.value) != "cst" &&
                std::abs(v.cast<double>()) > static_cast<double>(kScreenMost))
                return;
            self.attr(key(fl.value)) = v;
        });
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        const Geometry g = scaledFromStored(self, rx, ry);
        placeWidgets(self, g);
        const int w = py::int_(g.w), h = py::int_(g.h);
        py::object canvas = self.attr("canvas"_k);
        const Rect whole{0, 0, canvas.attr("width"_k)().cast<int>(), canvas.attr("height"_k)().cast<int>()};
        if (resizeCanvas(self, w, h, self.attr("cb"_k), whole, Rect{0, 0, w, h})) showCanvas(self);
    });
    py::object cls = c.finish();
    inputPorts(cls, {{"setValue2D", Pending::Every, &checkWith<checkCurveOf>}});
    guardHandlers(cls, {"t1Press", "t2Press", "t3Press", "t4Press", "t5Press", "t6Press", "t7Press"});
}

}  // namespace zuvo::qt
