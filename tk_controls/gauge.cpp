// The dial gauge: a needle over a 300-degree scale that opens at the bottom,
// low end at 7 o'clock, high end at 5 o'clock. Display only: the value comes
// in through setValueSingle and is shown, never clamped. Two faces: plain
// (st 0, a thin scale arc) and zoned (st 1, green, yellow and red bands).
#include "controls.hpp"
#include "instrument.hpp"

#include "common/kernels/dial.hpp"

namespace zuvo::tk {

using kernels::dialPoint;
using kernels::gaugeNeedleAngle;

namespace {

constexpr int kPlain = 0, kZoned = 1;

// The face style stored in st: kPlain, kZoned, or -1 for a gauge drawn
// without a face.
int styleOf(const py::handle& st) {
    return choiceOf(st, kPlain, kZoned, "st", "must be 0 (plain), 1 (zoned) or another single value");
}

// Labels stand at the inner end of the major ticks, pushed sideways so they
// clear the tick: i = 0 at the high end (5 o'clock) to 5 at the low end.
struct LabelPlace {
    double dx;
    const char* anchor;
};
constexpr LabelPlace kLabels[6] = {{0, "s"}, {-4, "e"}, {-4, "n"}, {4, "n"}, {4, "w"}, {0, "s"}};

// The arcs use Tk's own angles: exact degrees from 3 o'clock.
struct Arc {
    double inset, width;
    const char* colour;  // nullptr: the face colour fg
    int start, extent;
};
constexpr Arc kPlainArcs[] = {{15, 2, nullptr, -60, 300}};
constexpr Arc kZonedArcs[] = {
    {15, 10, "#aa0000", -60, 60}, {15, 10, "#cccc00", 0, 90}, {15, 10, "#00aa00", 90, 150}, {23, 1, nullptr, -60, 300}};
constexpr const char* kArcNames[] = {"axx2", "axx3", "axx4", "axx5"};

// Disc, arcs, then per major tick its label, then the minor ticks: the
// stacking order every resize restores.
template <std::size_t N>
void drawFace(const py::object& self, const Arc (&arcs)[N]) {
    py::object tt = self.attr("tt"_k);
    if (py::len(tt) < 6) refuse(PyExc_IndexError, "tt must hold the six label texts, got " + shortRepr(tt));
    py::list texts;
    for (int i = 0; i < 6; ++i) texts.append(tkText(tt[py::int_(i)]));
    const double w = number(self.attr("w"_k), "w"), h = number(self.attr("h"_k), "h");
    const double cx = w / 2, cy = h / 2;
    const double r1 = (w - 30) / 2, r2 = (w - 56) / 2, r3 = (w - 40) / 2;
    py::object fg = self.attr("fg"_k);
    py::tuple font = labelFont(self.attr("fsize"_k), true);
    const Canvas cv = Canvas::of(self);

    self.attr("axx1"_k) =
        cv.create("oval", 5, 5, w - 5, h - 5, "-width", 1, "-outline", fg, "-fill", self.attr("bg"_k));
    for (std::size_t k = 0; k < N; ++k) {
        const Arc& a = arcs[k];
        self.attr(key(kArcNames[k])) =
            cv.create("arc", a.inset, a.inset, w - a.inset, h - a.inset, "-style", "arc", "-width", a.width, "-outline",
                      a.colour ? py::object(py::str(a.colour)) : fg, "-start", a.start, "-extent", a.extent);
    }
    // Stored before they are filled, so that whatever was drawn is known to
    // the next resize even if a drawing fails half way.
    py::list major(7), labels(7), minor(20);
    for (int i = 0; i < 7; ++i) {
        major[i] = py::int_(0);
        labels[i] = py::int_(0);
    }
    for (int j = 0; j < 20; ++j) minor[j] = py::int_(0);
    self.attr("p71"_k) = major;
    self.attr("p72"_k) = labels;
    self.attr("p2"_k) = minor;
    for (int i = 0; i < 7; ++i) {
        const double theta = 60.0 * i - 150;
        auto in = dialPoint(cx, cy, r2, theta), out = dialPoint(cx, cy, r1, theta);
        major[i] = cv.create("line", in.x, in.y, out.x, out.y, "-width", 2, "-fill", fg);
        if (i < 6)
            labels[i] = cv.create("text", in.x + kLabels[i].dx, in.y, "-anchor", kLabels[i].anchor, "-text", texts[i],
                                  "-fill", fg, "-font", font);
    }
    for (int j = 0; j < 20; ++j) {
        const double theta = 15.0 * j - 150;
        auto in = dialPoint(cx, cy, r3, theta), out = dialPoint(cx, cy, r1, theta);
        minor[j] = cv.create("line", in.x, in.y, out.x, out.y, "-width", 1, "-fill", fg);
    }
}

void drawPlain(const py::object& self) { drawFace(self, kPlainArcs); }
void drawZoned(const py::object& self) { drawFace(self, kZonedArcs); }

// The face of the stored style; none for a style other than plain or zoned.
void drawStyledFace(const py::object& self, const Canvas&) {
    const int style = styleOf(self.attr("st"_k));
    if (style == kPlain) drawPlain(self);
    if (style == kZoned) drawZoned(self);
}

// The needle's tip for v, computed (and checked) before anything changes.
struct Needle {
    double cx, cy, x, y;
};
Needle needleFor(double w, double h, const py::handle& lo, const py::handle& hi, const py::handle& v,
                 const char* name) {
    const double theta = gaugeNeedleAngle(dialShareOf(lo, hi, v, 300, name));
    const double cx = w / 2, cy = h / 2;
    auto tip = dialPoint(cx, cy, (w - 50) / 2, theta);
    requireDrawable({tip.x, tip.y}, v, name);
    return {cx, cy, tip.x, tip.y};
}
Needle needleFor(const py::object& self, const py::handle& v) {
    const double w = number(self.attr("w"_k), "w"), h = number(self.attr("h"_k), "h");
    return needleFor(w, h, self.attr("vmin"_k), self.attr("vmax"_k), v, "v");
}

// Needle, then hub over it: both stay on top of the face.
void placeNeedle(const py::object& self, const Needle& n) {
    const Canvas cv = Canvas::of(self);
    cv.remove({self.attr("L"_k), self.attr("L1"_k)});
    self.attr("L1"_k) = cv.create("line", n.cx, n.cy, n.x, n.y, "-width", 3, "-fill", self.attr("fg2"_k));
    py::object fg1 = self.attr("fg1"_k);
    self.attr("L"_k) =
        cv.create("oval", n.cx - 5, n.cy - 5, n.cx + 5, n.cy + 5, "-width", 1, "-outline", fg1, "-fill", fg1);
}

}  // namespace

void defineZuGauge() {
    Class c("ZuGauge");
    c.def("__init__",
          frameParams({{"cb", "#ffffff"},
                       {"cf", "#444444"},
                       {"cf1", "#ffffff"},
                       {"cf2", "#aa0000"},
                       {"txt", "100,80,60,40,20,0"},
                       {"mlow", 0},
                       {"mhigh", 100},
                       {"val", 20},
                       {"st", 1},
                       {"fsize", 11}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"txt"> txt, Arg<"mlow"> mlow,
             Arg<"mhigh"> mhigh, Arg<"val"> val, Arg<"st"> st, Arg<"fsize"> fsize) {
              const py::object &self = f.self, &win = f.win;
              requireTkColours(win, {{cb, "cb"}, {cf, "cf"}, {cf1, "cf1"}, {cf2, "cf2"}});
              const int style = styleOf(st);
              // A gauge without a face draws no labels and needs none.
              py::list labels = labelItems(txt, style < 0 ? 0 : 6);
              const py::int_ fs(fontSize(fsize, "fsize"));
              requireRange(mlow, mhigh);
              const Geometry g = squared(f.scaled());
              const Needle needle = needleFor(toFloat(g.w), toFloat(g.h), mlow, mhigh, val, "val");
              py::object bg = win.attr("cget"_k)("bg");

              storePlacement(self, g);
              self.attr("bg"_k) = tkText(cb);
              self.attr("fg"_k) = tkText(cf);
              self.attr("fg1"_k) = tkText(cf1);
              self.attr("fg2"_k) = tkText(cf2);
              self.attr("vmin"_k) = mlow;
              self.attr("vmax"_k) = mhigh;
              self.attr("v"_k) = val;
              self.attr("fsize"_k) = fs;
              self.attr("L"_k) = py::int_(111);
              self.attr("L1"_k) = py::int_(112);
              makeCanvas(self, win, bg, g);
              self.attr("tt"_k) = labels;
              self.attr("st"_k) = st;
              if (style == kPlain) drawPlain(self);
              if (style == kZoned) drawZoned(self);
              placeNeedle(self, needle);
          });
    c.def("drawPin", {"self", "v"}, [](Self self, Arg<"v"> v) { placeNeedle(self, needleFor(self, v)); });
    c.def("back1", {"self"}, [](Self self) { drawPlain(self); });
    c.def("back2", {"self"}, [](Self self) { drawZoned(self); });
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        const Needle needle = needleFor(self, v);
        self.attr("v"_k) = v;
        placeNeedle(self, needle);
    });
    addGetter(c, "getValueSingle", "v"_k);
    addRedraw(c, {.positionBaseApart = false,
                  .square = true,
                  .face = {"axx1", "axx2", "axx3", "axx4", "axx5", "p71", "p72", "p2"},
                  .drawFace = &drawStyledFace,
                  .prepareMoving = [](const py::object& self) -> std::function<void()> {
                      const Needle n = needleFor(self, self.attr("v"_k));
                      return [self, n] { placeNeedle(self, n); };
                  }});
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Newest, &checkFiniteV}});
}

}  // namespace zuvo::tk
