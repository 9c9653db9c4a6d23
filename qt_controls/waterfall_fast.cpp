// A waterfall of curves on Qt Charts: M + 1 layers used in rotation, layer
// i shifted i steps right and up, so successive frames stand behind one
// another. A frame replaces one layer's points and moves nothing else.
//
// A frame is checked whole before any layer changes, so a refused one
// neither draws nor advances the rotation.
#include "controls.hpp"
#include "fast_displays.hpp"

#include <cmath>

namespace zuvo::qt {

namespace {

constexpr int kSeries = 100;

// "#", "▲", "▼" over the right edge, from the middle of the display.
struct Spot {
    const char *attr, *text, *handler;
    double y;
};
constexpr Spot kButtons[] = {{"but1", "▲", "upDown", -32}, {"but2", "▼", "downDown", -10}, {"but3", "#", "reSet", -60}};

std::pair<int, int> spotOf(const Spot& s, const Geometry& g) {
    const double x0 = py::float_(g.x0), y0 = py::float_(g.y0), w = py::float_(g.w), h = py::float_(g.h);
    return {static_cast<int>(std::trunc(x0 + w - 36)), static_cast<int>(std::trunc(y0 + h / 2 + s.y))};
}

// Layer i of n points: x[j] * f + i * dy over t[j] + i * dx, or all at the
// layer's origin when x is null.
void fillLayer(const py::object& self, long long i, std::size_t n, const double* t, const double* x, double f) {
    const double xs = static_cast<double>(i) * self.attr("dx"_k).cast<double>();
    const double ys = static_cast<double>(i) * self.attr("dy"_k).cast<double>();
    py::object series = self.attr("arrayLine"_k)[py::int_(i)];
    replacePoints(series, n, [&](double* xy) {
        for (std::size_t j = 0; j < n; ++j) {
            xy[2 * j] = x ? t[j] + xs : xs;
            xy[2 * j + 1] = x ? f * x[j] + ys : ys;
        }
    });
}

void frame(const py::object& self, const Curve& c) {
    const double f = number(self.attr("fy"_k), "fy");
    const long long M = integer(self.attr("M"_k), "M");
    long long k = integer(self.attr("kkk"_k), "kkk");
    if (k > M) k = 0;
    fillLayer(self, k, c.n(), c.t.data(), c.x.data(), f);
    self.attr("N"_k) = py::int_(c.n());
    self.attr("kkk"_k) = py::int_(k + 1);
}

}  // namespace

void defineZuWaterFallFast() {
    Class c("ZuWaterFallFast");
    c.def("__init__",
          frameParams({{"cb1", "#003355"},
                       {"cb2", "#005577"},
                       {"cf", "#ffffff"},
                       {"M", 80},
                       {"dx", 0.2},
                       {"xlow", 0},
                       {"xhigh", 10000},
                       {"ylow", 0},
                       {"yhigh", 0.4}}),
          [](Frame f, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf"> cf, Arg<"M"> M, Arg<"dx"> dx, Arg<"xlow"> xlow,
             Arg<"xhigh"> xhigh, Arg<"ylow"> ylow, Arg<"yhigh"> yhigh) {
              const py::object& self = f.self;
              // Layers are counted: M is a whole number of at least 1 (the
              // layer steps divide by it); above 99 it is 98.
              long long layers = integer(M, "M");
              if (layers < 1) refuseValue("M", "must be at least 1", M);
              if (layers > 99) layers = 98;
              const ChartColours colours = chartColours(cb1, cb2, cf);
              const double shift = number(dx, "dx");
              requireLimits({{xlow, "xlow"}, {xhigh, "xhigh"}, {ylow, "ylow"}, {yhigh, "yhigh"}});
              if (!std::isfinite(shift)) refuseValue("dx", "must be a finite number", dx);
              // The vertical axis shows four times yhigh, and the layers
              // step right by dx * xhigh / M.
              if (!std::isfinite(4 * number(yhigh, "yhigh")))
                  refuseValue("yhigh", "must be a number whose four times is finite", yhigh);
              if (!std::isfinite(shift * number(xhigh, "xhigh")))
                  refuseValue("dx", "must be a number whose product with xhigh is finite", dx);
              const Geometry g = f.store();
              makeChart(self);
              self.attr("setXlim"_k)(xlow, xhigh);
              self.attr("setYlim"_k)(ylow, py::int_(4) * yhigh);
              self.attr("M"_k) = py::int_(layers);
              self.attr("N"_k) = 512;
              self.attr("dx"_k) = dx * py::object(self.attr("t2"_k)) / py::int_(layers);
              self.attr("dy"_k) = py::float_(0.8) * py::object(self.attr("x2"_k)) / py::int_(layers);
              self.attr("kkk"_k) = 0;
              py::list lines(kSeries);
              for (int i = 0; i < kSeries; ++i) lines[i] = G("QLineSeries"_k)();
              self.attr("arrayLine"_k) = lines;
              py::object gradient = G("QLinearGradient"_k)(0, 0, 0, g.h);
              for (auto [at, colour] : {std::pair{0.0, "#00ffff"}, {0.5, "#ffff00"}, {1.0, "#00ff00"}})
                  gradient.attr("setColorAt"_k)(at, G("QColor"_k)(colour));
              py::object pen = G("QPen"_k)(G("QBrush"_k)(gradient), 2);
              py::object ct = self.attr("ct"_k);
              for (py::handle series : lines) {
                  ct.attr("addSeries"_k)(series);
                  series.attr("attachAxis"_k)(self.attr("X"_k));
                  series.attr("attachAxis"_k)(self.attr("Y"_k));
                  series.attr("setPen"_k)(pen);
              }
              makeContainer(self, f.win, g);
              applyChartColours(self, colours);
              for (const Spot& s : kButtons) {
                  auto [x, y] = spotOf(s, g);
                  self.attr(key(s.attr)) = overlayButton(f.win, s.text, x, y, self.attr(key(s.handler)));
              }
              self.attr("reSet"_k)();
          });
    c.def("setValue2D", {"self", "t", "x"}, [](Self self, Arg<"t"> t, Arg<"x"> x) { frame(self, curveOf(t, x)); });
    c.def("setValue2DX", {"self", "dx", "x"}, [](Self self, Arg<"dx"> dx, Arg<"x"> x) {
        const py::object t = abscissas(dx, x);
        frame(self, curveOf(t, x));
    });
    c.def("upDown", {"self"}, [](Self self) { self.attr("fy"_k) = py::object(self.attr("fy"_k)) * py::float_(1.25); });
    c.def("downDown", {"self"}, [](Self self) { self.attr("fy"_k) = py::object(self.attr("fy"_k)) * py::float_(0.8); });
    c.def("reSet", {"self"}, [](Self self) {
        self.attr("fy"_k) = 1;
        self.attr("kkk"_k) = 0;
        const long long M = integer(self.attr("M"_k), "M");
        const std::size_t n = count(self.attr("N"_k), "N");
        for (long long i = 0; i <= M; ++i) fillLayer(self, i, n, nullptr, nullptr, 1);
    });
    addLimitSetters(c);
    c.def("setchartColor", {"self", "c1", "c2", "c3"}, [](Self self, Arg<"c1"> c1, Arg<"c2"> c2, Arg<"c3"> c3) {
        applyChartColours(self, chartColours(c1, c2, c3));
    });
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        const Geometry g = scaledFromStored(self, rx, ry);
        place(self.attr("wdi"_k), g);
        for (const Spot& s : kButtons) {
            auto [x, y] = spotOf(s, g);
            self.attr(key(s.attr)).attr("setGeometry"_k)(x, y, 20, 20);
        }
    });
    py::object cls = c.finish();
    inputPorts(cls, {{"setValue2D", Pending::Every, &checkWith<checkCurveOf>},
                     {"setValue2DX", Pending::Every, &checkWith<checkSteppedCurve>}});
}

}  // namespace zuvo::qt
