// A colour mesh that scrolls to the left: each frame moves the picture 3
// pixels and draws one band at the right edge, the abscissa upwards and the
// value as one of 256 colours from cyan to red. The picture is the only
// record of earlier frames.
//
// A frame is checked before it scrolls anything. Limits that span nothing
// (equal, as a field can set them) give no scale: such frames scroll and
// draw no band. A field text that is no number keeps the limit it had.
#include "controls.hpp"
#include "fast_displays.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zuvo::qt {

namespace {

constexpr double kFar = 1 << 24;  // beyond any picture: coordinates are held here

int pixel(double v) { return static_cast<int>(std::trunc(std::clamp(v, -kFar, kFar))); }

struct Band {
    int ww, hh;
};
int bandSide(const py::object& self, const char* name) {
    const py::object v = self.attr(key(name));
    const long long n = integer(v, name);
    if (n < -kScreenMost || n > kScreenMost) refuseValue(name, "must be a size within the screen", v);
    return static_cast<int>(n);
}
Band bandOf(const py::object& self) { return {bandSide(self, "ww"), bandSide(self, "hh")}; }

void drawBackground(const py::object& self) {
    const Band b = bandOf(self);
    paintBackground(self);
    self.attr("pt"_k).attr("drawRect"_k)(18, 16, b.ww + 10, b.hh + 8);
    showCanvas(self);
    self.attr("pix1"_k) = self.attr("canvas"_k).attr("copy"_k)(21, 18, b.ww + 10, b.hh + 8);
}

void frame(const py::object& self, const Curve& c) {
    const double xlow = number(self.attr("xlow"_k), "xlow"), xhigh = number(self.attr("xhigh"_k), "xhigh");
    const double ylow = number(self.attr("ylow"_k), "ylow"), yhigh = number(self.attr("yhigh"_k), "yhigh");
    const Band b = bandOf(self);
    py::object pt = self.attr("pt"_k);
    py::object QRect = G("QRect"_k);
    pt.attr("drawPixmap"_k)(QRect(18, 18, b.ww + 10, b.hh + 8), self.attr("pix1"_k));
    py::object kkk = self.attr("kkk"_k);
    if (kkk > py::object(self.attr("M"_k))) kkk = py::int_(0);
    self.attr("kkk"_k) = kkk + py::int_(1);
    const std::size_t n = c.n();
    if (n >= 2 && xhigh != xlow && yhigh != ylow) {
        const double dy = b.hh / (xhigh - xlow), fc = 255 / (yhigh - ylow);
        const int xx = 14 + b.ww + 10;
        const double* t = c.t.data();
        const double* x = c.x.data();
        py::object table = self.attr("mColor"_k);
        py::object QPen = G("QPen"_k);
        // One pen per colour met in this frame; consecutive segments of one
        // colour go to the painter in one call.
        std::vector<py::object> pens(256);
        std::vector<double> lines;
        std::vector<PenRun> runs;
        auto y = [&](double v) { return 20 + b.hh - pixel((v - xlow) * dy); };
        int last = -1;
        for (std::size_t i = 0; i + 1 < n; ++i) {
            if (!(xlow < t[i] && t[i] < xhigh)) continue;
            const int ck = std::clamp(pixel((x[i] - ylow) * fc), 0, 255);
            if (!pens[ck]) pens[ck] = QPen(table[py::int_(ck)], 2);
            if (ck != last) runs.push_back(PenRun{pens[ck], lines.size() / 4, 0});
            last = ck;
            const double y0 = y(t[i]), y1 = y(t[i + 1]);
            for (int k = 0; k < 3; ++k) {
                const double at = xx + k;
                lines.push_back(at);
                lines.push_back(y0);
                lines.push_back(at);
                lines.push_back(y1);
            }
            runs.back().count += 3;
        }
        drawLineRuns(pt, lines, runs);
    }
    self.attr("pix1"_k) = self.attr("canvas"_k).attr("copy"_k)(21, 18, b.ww + 10, b.hh + 8);
    showCanvas(self);
}

struct Field {
    const char *attr, *handler, *limit, *format;
};
constexpr Field kFields[] = {{"t1", "t1Press", "xlow", ".2f"},
                             {"t2", "t2Press", "xhigh", ".2f"},
                             {"t3", "t3Press", "ylow", ".4f"},
                             {"t4", "t4Press", "yhigh", ".4f"}};

void placeWidgets(const py::object& self, const Geometry& g) {
    place(self.attr("ax"_k), g);
    const int x = static_cast<int>(py::int_(g.x0)) + static_cast<int>(py::int_(g.w)) - 80;
    const int y = static_cast<int>(py::int_(g.y0)) + 26;
    int k = 0;
    for (const Field& f : kFields) self.attr(key(f.attr)).attr("setGeometry"_k)(x, y + 25 * k++, 60, 20);
    self.attr("but"_k).attr("setGeometry"_k)(x, y + 100, 60, 20);
}

}  // namespace

void defineZuMeshFast() {
    Class c("ZuMeshFast");
    c.def("__init__",
          frameParams({{"cb", "#003355"},
                       {"cf", "#ffffff"},
                       {"M", 400},
                       {"xlow", 0},
                       {"xhigh", 5000},
                       {"ylow", 0},
                       {"yhigh", 1}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"M"> M, Arg<"xlow"> xlow, Arg<"xhigh"> xhigh, Arg<"ylow"> ylow,
             Arg<"yhigh"> yhigh) {
              const py::object& self = f.self;
              colourOf(cb, "cb");
              colourOf(cf, "cf");
              requireNumber(M, "M");
              requireLimits({{xlow, "xlow"}, {xhigh, "xhigh"}, {ylow, "ylow"}, {yhigh, "yhigh"}});
              const Geometry g = f.scaled();
              self.attr("M"_k) = M;
              self.attr("kkk"_k) = 0;
              f.store(g);
              storeLook(self, f.win, g, cb, cf, ylow, yhigh, xlow, xhigh);
              self.attr("mColor"_k) = G("gradientColor"_k)(py::make_tuple(0, 255, 255), py::make_tuple(255, 0, 0));
              const int w = py::int_(g.w), h = py::int_(g.h);
              openCanvas(self, w, h, cb);
              self.attr("ww"_k) = w - 40;
              self.attr("hh"_k) = h - 40;
              drawBackground(self);
              py::object format = py::module_::import("builtins").attr("format"_k);
              for (const Field& fl : kFields) {
                  py::object field = G("QLineEdit"_k)(f.win);
                  self.attr(key(fl.attr)) = field;
                  field.attr("setText"_k)(format(self.attr(key(fl.limit)), fl.format));
                  field.attr("editingFinished"_k).attr("connect"_k)(self.attr(key(fl.handler)));
              }
              py::object but = G("QPushButton"_k)(f.win);
              self.attr("but"_k) = but;
              but.attr("setText"_k)("图象重置");
              placeWidgets(self, g);
              onClicked(but, self.attr("reSet"_k));
          });
    c.def("setValue2D", {"self", "t", "x"}, [](Self self, Arg<"t"> t, Arg<"x"> x) { frame(self, curveOf(t, x)); });
    c.def("reSet", {"self"}, [](Self self) {
        self.attr("kkk"_k) = 0;
        drawBackground(self);
    });
    for (const Field& fl : kFields)
        c.def(fl.handler, {"self"}, [fl](Self self) {
            py::object v = fieldNumber(self.attr(key(fl.attr)), "", false);
            if (!v.is_none()) self.attr(key(fl.limit)) = v;
        });
    c.def("reDrawBackground", {"self"}, [](Self self) { drawBackground(self); });
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        const Geometry g = scaledFromStored(self, rx, ry);
        placeWidgets(self, g);
        // The picture follows the label: a canvas of the label's size, its
        // band drawn anew around the old band's picture, stretched.
        const int w = py::int_(g.w), h = py::int_(g.h);
        const Band old = bandOf(self);
        const Band now{w - 40, h - 40};
        py::object canvas = self.attr("canvas"_k);
        py::object picture = canvas.attr("copy"_k)(19, 17, old.ww + 8, old.hh + 6);
        if (!resizeCanvas(self, w, h, self.attr("cb"_k), Rect{0, 0, 0, 0}, Rect{0, 0, 0, 0})) return;
        self.attr("ww"_k) = now.ww;
        self.attr("hh"_k) = now.hh;
        // The outline is drawn again as construction drew it, not in the
        // pen of the last band's segment that the painter still holds.
        self.attr("pt"_k).attr("setPen"_k)(G("QPen"_k)());
        drawBackground(self);
        self.attr("pt"_k).attr("drawPixmap"_k)(G("QRect"_k)(19, 17, now.ww + 8, now.hh + 6), picture);
        self.attr("pix1"_k) = self.attr("canvas"_k).attr("copy"_k)(21, 18, now.ww + 10, now.hh + 8);
        showCanvas(self);
    });
    py::object cls = c.finish();
    inputPorts(cls, {{"setValue2D", Pending::Every, &checkWith<checkCurveOf>}});
    guardHandlers(cls, {"t1Press", "t2Press", "t3Press", "t4Press"});
}

}  // namespace zuvo::qt
