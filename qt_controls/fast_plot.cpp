// The Qt Charts line plot for streamed signals: every sample becomes one
// point of one series, handed over in one step, with nothing decimated.
// Six buttons over the chart zoom either axis about zero, return to the
// stored limits and step through six colour presets.
//
// An update is checked whole before the chart changes: a refused input
// (an empty curve among them, which has no range) leaves the last curve
// and the axes as they were.
#include "controls.hpp"
#include "fast_displays.hpp"
#include "qt_side.hpp"

#include "common/kernels/columns.hpp"

#include <cmath>

namespace zuvo::qt {

namespace {

// The button column at the right edge and the preset button, in the order
// they are made: attribute, text, handler, and where each stands from the
// display's geometry (x from the right edge or the left one, y from the
// middle or the top).
struct Spot {
    const char *attr, *text, *handler;
    bool fromRight;
    double y;
    bool fromMiddle;
};
constexpr Spot kButtons[] = {
    {"but1", "▲", "upDown", true, -72, true},  {"but2", "▼", "downDown", true, -50, true},
    {"but3", "◄", "leftDown", true, 10, true}, {"but4", "►", "rightDown", true, 32, true},
    {"but5", "↺", "reSet", true, -20, true},   {"but6", "#", "changeStyle", false, 12, false},
};

struct Box {
    double x0, y0, w, h;
};
Box boxOf(const Geometry& g) { return {py::float_(g.x0), py::float_(g.y0), py::float_(g.w), py::float_(g.h)}; }
// int() of each sum: truncation toward zero.
std::pair<int, int> spotOf(const Spot& s, const Box& b) {
    const double x = s.fromRight ? b.x0 + b.w - 36 : b.x0 + 12;
    const double y = s.fromMiddle ? b.y0 + b.h / 2 + s.y : b.y0 + s.y;
    return {static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y))};
}

// c1 chart background, c2 grid, c3 axes, labels and button text, c4 curve.
struct Preset {
    const char *c1, *c2, *c3, *c4;
};
constexpr Preset kStart{"#003355", "#888888", "#ffffff", "#00ff00"};
constexpr Preset kPresets[] = {
    {"#003355", "#005577", "#ffffff", "#00ff00"}, {"#333333", "#777777", "#ffffff", "#00aaff"},
    {"#ffffcc", "#777755", "#000000", "#aa0000"}, {"#ffffff", "#777777", "#000000", "#0000aa"},
    {"#003355", "#005577", "#ffffff", "#00ff00"}, {"#333333", "#777777", "#ffffff", "#00ff00"},
};

// A curve to show: abscissas t (or i * dx when t is null) and values x.
struct Points {
    const double* t;
    double dx;
    const double* x;
    std::size_t n;
    double at(std::size_t i) const { return t ? t[i] : static_cast<double>(i) * dx; }
};

bool automatic(const py::object& self, const char* lo, const char* hi) {
    return self.attr(key(lo)).equal(self.attr(key(hi)));
}

// The ranges of the automatic axes from the curve (n > 0). Only a range
// that differs is handed to Qt: an equal one changes nothing there, and a
// steady signal keeps its range at every update.
void autoRanges(const py::object& self, const Points& p, bool beforeNewPoints) {
    const bool ax = automatic(self, "t1", "t2"), ay = automatic(self, "x1", "x2");
    if (!ax && !ay) return;
    double lo = 0, hi = 0;
    if (ay) kernels::extremes(p.x, 0, p.n, lo, hi);
    py::object X = self.attr("X"_k), Y = self.attr("Y"_k);
    const double x0 = p.at(0), x1 = p.at(p.n - 1);
    auto differs = [](const py::object& axis, double a, double b) {
        return axis.attr("min"_k)().cast<double>() != a || axis.attr("max"_k)().cast<double>() != b;
    };
    const bool xMoves = ax && differs(X, x0, x1), yMoves = ay && differs(Y, lo, hi);
    // A range change makes Qt place every point of the series again: the
    // old curve is taken away first, so only the new one is placed.
    if (beforeNewPoints && (xMoves || yMoves)) replacePoints(self.attr("dataLine"_k), 0, [](double*) {});
    if (xMoves) X.attr("setRange"_k)(x0, x1);
    if (yMoves) Y.attr("setRange"_k)(lo, hi);
}

// An update must hold a sample: an empty curve has no range. Checked on
// the calling thread, a worker's too.
void requireSome(const py::object& x, std::size_t n) {
    if (n == 0) refuseValue("x", "must hold at least one sample", x);
}
Curve shownCurve(const py::object& t, const py::object& x) {
    Curve c = curveOf(t, x);
    requireSome(x, c.n());
    return c;
}
Doubles shownValues(const py::object& x) {
    Doubles v = valuesOf(x);
    requireSome(x, static_cast<std::size_t>(v.size()));
    return v;
}

void showCurve(const py::object& self, const Points& p) {
    autoRanges(self, p, true);
    replacePoints(self.attr("dataLine"_k), p.n, [&p](double* xy) {
        for (std::size_t i = 0; i < p.n; ++i) {
            xy[2 * i] = p.at(i);
            xy[2 * i + 1] = p.x[i];
        }
    });
}

void showCurve(const py::object& self, const Curve& c) { showCurve(self, Points{c.t.data(), 0, c.x.data(), c.n()}); }

// A 2DX delivery's sample interval, and what the port refuses in its data.
double stepOf(const py::object& dx) {
    const double step = number(dx, "dx");
    if (!std::isfinite(step)) refuseValue("dx", "must be a finite number", dx);
    return step;
}

void checkStepped(const py::object& dx, const py::object& x) {
    stepOf(dx);
    shownValues(x);
}

void checkShown(const py::object& t, const py::object& x) { shownCurve(t, x); }

void setLineColor(const py::object& self, const py::handle& c, const py::handle& d) {
    if (py::object(self.attr("st"_k)) > py::int_(7)) return;
    py::object colour = colourOf(c, "c");
    const double width = number(d, "d");
    if (!(width >= 0 && width <= 1000)) refuseValue("d", "must be a pen width from 0 to 1000", d);
    self.attr("dataLine"_k).attr("setPen"_k)(G("QPen"_k)(colour, width));
}

void setGradient(const py::object& self) {
    if (py::object(self.attr("st"_k)) < py::int_(4)) return;
    py::object aaa = G("QLinearGradient"_k)(0, 0, self.attr("w"_k), 0);
    for (auto [at, colour] : {std::pair{0.0, "#00ff00"}, {0.35, "#ffff00"}, {0.7, "#ff00ff"}, {1.0, "#ff0000"}})
        aaa.attr("setColorAt"_k)(at, G("QColor"_k)(colour));
    self.attr("aaa"_k) = aaa;
    self.attr("dataLine"_k).attr("setPen"_k)(G("QPen"_k)(G("QBrush"_k)(aaa), 2));
}

void setchartColor(const py::object& self, const py::handle& c1, const py::handle& c2, const py::handle& c3,
                   const py::handle& c4) {
    const ChartColours colours = chartColours(c1, c2, c3);
    colourOf(c4, "c4");
    const py::object buttonStyle = colours.style + py::str("; color:") + py::reinterpret_borrow<py::object>(c3);
    applyChartColours(self, colours);
    if (py::object(self.attr("st"_k)) > py::int_(3))
        setGradient(self);
    else
        setLineColor(self, c4, py::int_(2));
    for (const Spot& s : kButtons) self.attr(key(s.attr)).attr("setStyleSheet"_k)(buttonStyle);
}

void setStyle(const py::object& self, const py::handle& st) {
    Preset p = kStart;
    const int k = choiceOf(st, 0, 5);
    if (k >= 0) {
        p = kPresets[k];
        if (k >= 4) p.c4 = kStart.c4;
    }
    setchartColor(self, py::str(p.c1), py::str(p.c2), py::str(p.c3), py::str(p.c4));
}

void placeButtons(const py::object& self, const Geometry& g) {
    const Box b = boxOf(g);
    for (const Spot& s : kButtons) {
        auto [x, y] = spotOf(s, b);
        self.attr(key(s.attr)).attr("setGeometry"_k)(x, y, 20, 20);
    }
}

// An arrow: the factor times the step, and the axis at the stored limits
// times the factor.
void zoom(const py::object& self, const char* factor, double step, const char* axis, const char* lo, const char* hi) {
    py::object f = py::object(self.attr(key(factor))) * py::float_(step);
    self.attr(key(factor)) = f;
    self.attr(key(axis)).attr("setRange"_k)(py::object(self.attr(key(lo))) * f, py::object(self.attr(key(hi))) * f);
}

}  // namespace

void defineZuPlotFast() {
    Class c("ZuPlotFast");
    c.def("__init__",
          frameParams({{"st", 0}, {"xlow", 0}, {"xhigh", 0}, {"ylow", 0}, {"yhigh", 0}, {"xarray", 0}, {"yarray", 0}}),
          [](Frame f, Arg<"st"> st, Arg<"xlow"> xlow, Arg<"xhigh"> xhigh, Arg<"ylow"> ylow, Arg<"yhigh"> yhigh,
             Arg<"xarray"> xarray, Arg<"yarray"> yarray) {
              const py::object& self = f.self;
              requireNumber(st, "st");
              requireLimits({{xlow, "xlow"}, {xhigh, "xhigh"}, {ylow, "ylow"}, {yhigh, "yhigh"}});
              const bool initial = !PyLong_Check(yarray.ptr());
              Curve first;
              if (initial) {
                  first = curveOf(xarray, yarray);
                  if (first.n() == 0) refuse(PyExc_ValueError, "yarray must hold at least one sample");
              }
              const Geometry g = f.store();
              self.attr("t"_k) = xarray;
              self.attr("x"_k) = yarray;
              makeChart(self);
              self.attr("setXlim"_k)(xlow, xhigh);
              self.attr("setYlim"_k)(ylow, yhigh);
              self.attr("fx"_k) = 1;
              self.attr("fy"_k) = 1;
              py::object dataLine = G("QLineSeries"_k)();
              self.attr("dataLine"_k) = dataLine;
              self.attr("ct"_k).attr("addSeries"_k)(dataLine);
              dataLine.attr("attachAxis"_k)(self.attr("X"_k));
              dataLine.attr("attachAxis"_k)(self.attr("Y"_k));
              if (initial) showCurve(self, first);
              makeContainer(self, f.win, g);
              self.attr("wdi"_k).attr("setStyleSheet"_k)("background-color : #003355; ");
              const Box b = boxOf(g);
              for (const Spot& s : kButtons) {
                  auto [x, y] = spotOf(s, b);
                  self.attr(key(s.attr)) = overlayButton(f.win, s.text, x, y, self.attr(key(s.handler)));
              }
              py::object chosen = st > py::int_(5) ? py::object(py::int_(4)) : py::object(st);
              self.attr("st"_k) = chosen;
              setStyle(self, chosen);
          });
    c.def("setValue2D", {"self", "t", "x"},
          [](Self self, Arg<"t"> t, Arg<"x"> x) { showCurve(self, shownCurve(t, x)); });
    c.def("setValue2DX", {"self", "dx", "x"}, [](Self self, Arg<"dx"> dx, Arg<"x"> x) {
        const double step = stepOf(dx);
        // The abscissas i * dx are the ones np.arange(len(x)) * dx holds,
        // made while the points are written.
        const Doubles v = shownValues(x);
        showCurve(self, Points{nullptr, step, v.data(), static_cast<std::size_t>(v.size())});
    });
    addLimitSetters(c);
    c.def("autoLimCheck", {"self", "t", "x"}, [](Self self, Arg<"t"> t, Arg<"x"> x) {
        const Curve c = shownCurve(t, x);
        autoRanges(self, Points{c.t.data(), 0, c.x.data(), c.n()}, false);
    });
    c.def("setStyle", {"self", "st"}, [](Self self, Arg<"st"> st) { setStyle(self, st); });
    c.def(
        "setchartColor", {"self", "c1", "c2", "c3", "c4"},
        [](Self self, Arg<"c1"> c1, Arg<"c2"> c2, Arg<"c3"> c3, Arg<"c4"> c4) { setchartColor(self, c1, c2, c3, c4); });
    c.def("setGradient", {"self"}, [](Self self) { setGradient(self); });
    c.def("setLineColor", {"self", "c", "d"}, [](Self self, Arg<"c"> cc, Arg<"d"> d) { setLineColor(self, cc, d); });
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        const Geometry g = scaledFromStored(self, rx, ry);
        place(self.attr("wdi"_k), g);
        placeButtons(self, g);
    });
    c.def("upDown", {"self"}, [](Self self) { zoom(self, "fy", 0.8, "Y", "x1", "x2"); });
    c.def("downDown", {"self"}, [](Self self) { zoom(self, "fy", 1.25, "Y", "x1", "x2"); });
    c.def("leftDown", {"self"}, [](Self self) { zoom(self, "fx", 0.8, "X", "t1", "t2"); });
    c.def("rightDown", {"self"}, [](Self self) { zoom(self, "fx", 1.25, "X", "t1", "t2"); });
    c.def("reSet", {"self"}, [](Self self) {
        self.attr("X"_k).attr("setRange"_k)(self.attr("t1"_k), self.attr("t2"_k));
        self.attr("Y"_k).attr("setRange"_k)(self.attr("x1"_k), self.attr("x2"_k));
        self.attr("fx"_k) = 1;
        self.attr("fy"_k) = 1;
    });
    c.def("changeStyle", {"self"}, [](Self self) {
        py::object st = py::object(self.attr("st"_k)) + py::int_(1);
        if (st > py::int_(5)) st = py::int_(0);
        self.attr("st"_k) = st;
        setStyle(self, st);
        setGradient(self);
    });
    c.def("setLabelColor", {"self", "c"}, [](Self self, Arg<"c"> cc) {
        py::object colour = colourOf(cc, "c");
        self.attr("X"_k).attr("setLabelsColor"_k)(colour);
        self.attr("Y"_k).attr("setLabelsColor"_k)(colour);
    });
    c.def("setGridColor", {"self", "c"}, [](Self self, Arg<"c"> cc) {
        py::object colour = colourOf(cc, "c");
        for (py::handle axis : {"X"_k, "Y"_k}) self.attr(axis).attr("setGridLineVisible"_k)(true);
        for (py::handle axis : {"X"_k, "Y"_k}) self.attr(axis).attr("setGridLineColor"_k)(colour);
    });
    c.def("setbgColor", {"self", "c"}, [](Self self, Arg<"c"> cc) {
        self.attr("ct"_k).attr("setBackgroundBrush"_k)(G("QBrush"_k)(colourOf(cc, "c")));
    });
    c.def("setfontSize", {"self", "p"}, [](Self self, Arg<"p"> p) {
        py::object font = fontOf(p, "p");
        self.attr("X"_k).attr("setLabelsFont"_k)(font);
        self.attr("Y"_k).attr("setLabelsFont"_k)(font);
    });
    py::object cls = c.finish();
    inputPorts(cls, {{"setValue2D", Pending::Newest, &checkWith<checkShown>},
                     {"setValue2DX", Pending::Newest, &checkWith<checkStepped>}});
}

}  // namespace zuvo::qt
