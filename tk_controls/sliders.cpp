// Sliders drawn on a canvas: a track, a filled bar from the start of the
// travel to the thumb, and a round thumb that a left-button drag moves. The
// horizontal slider grows from left to right, the vertical one from bottom to
// top; everything else is one slider, drawn along one axis and across the
// other. The value goes to the linked variable and the consumers on the
// release.
#include "controls.hpp"
#include "instrument.hpp"

#include <algorithm>

#include <array>
#include <cmath>

namespace zuvo::tk {

namespace {

struct Slider {
    const char* name;
    // The travel runs along y, from the bottom up (vmin at the bottom).
    bool vertical;
};

// What a slider's drawing depends on, read from the control: the canvas
// length along the travel and across it, the thumb radius R (also the inset
// of the travel at each end) and half the track's thickness T.
struct Axes {
    bool vertical;
    double along, across, R, T;

    static Axes of(const py::object& self, bool vertical) {
        const double w = number(self.attr("w"_k), "w"), h = number(self.attr("h"_k), "h");
        return {vertical, vertical ? h : w, vertical ? w : h, number(self.attr("dw"_k), "dw"),
                number(self.attr("dh"_k), "dh")};
    }

    double travel() const { return along - 2 * R; }
    // Where the travel starts (vmin) along the axis, and which way it runs.
    double start() const { return vertical ? along - R : R; }
    double toward(double offset) const { return vertical ? start() - offset : start() + offset; }
    // How far a pointer coordinate lies along the travel from its start.
    double progress(double p) const { return vertical ? start() - p : p - R; }

    // A rectangle given along the travel (a1, a2) and across it (c1, c2), as
    // canvas corners.
    std::array<double, 4> corners(double a1, double a2, double c1, double c2) const {
        if (vertical) return {c1, a1, c2, a2};
        return {a1, c1, a2, c2};
    }
    std::array<double, 4> track() const { return corners(R, along - R, across / 2 - T, across / 2 + T); }
};

// The moving items for one value, computed (and checked) before anything is
// deleted.
struct Moving {
    std::array<double, 4> bar, thumb;
};

Moving movingAt(const Axes& a, const Span& s, const py::handle& v, const char* name) {
    const double offset = a.travel() * s.offset / s.range;
    const double centre = a.toward(offset), mid = a.across / 2;
    Moving m;
    // The bar runs from the start of the travel to the thumb centre: left to
    // right, or from the centre down to the bottom end.
    m.bar = a.vertical ? a.corners(centre, a.start(), mid - a.T, mid + a.T)
                       : a.corners(a.start(), centre, mid - a.T, mid + a.T);
    m.thumb = a.corners(centre - a.R, centre + a.R, mid - a.R, mid + a.R);
    requireDrawable({m.bar[0], m.bar[1], m.bar[2], m.bar[3], m.thumb[0], m.thumb[1], m.thumb[2], m.thumb[3]}, v, name);
    return m;
}

// The moving items for v at the stored size, thumb and range, checked.
Moving movingFor(const py::object& self, bool vertical, const py::handle& v) {
    const Axes a = Axes::of(self, vertical);
    return movingAt(a, spanOf(self, v), v, "v");
}

// The value port's check in the worker: the moving items computed from the
// stored size, thumb and range (plain attributes), as the port computes them.
template <bool vertical>
void checkMoving(const Args& bound) {
    if (bound.size() > 1) movingFor(bound[0], vertical, bound[1]);
}

// The thumb, then the bar, go; the bar, then the thumb, come back on top.
void drawMoving(const py::object& self, const Moving& m) {
    const Canvas cv = Canvas::of(self);
    cv.remove({self.attr("L"_k), self.attr("L1"_k)});
    py::object fg = self.attr("fg"_k), fg1 = self.attr("fg1"_k);
    const auto& b = m.bar;
    const auto& t = m.thumb;
    self.attr("L1"_k) = cv.create("rectangle", b[0], b[1], b[2], b[3], "-outline", fg, "-fill", fg);
    self.attr("L"_k) = cv.create("oval", t[0], t[1], t[2], t[3], "-width", 1, "-outline", fg1, "-fill", fg1);
}

void drawTrack(const py::object& self, const Canvas& cv, bool vertical) {
    const auto r = Axes::of(self, vertical).track();
    py::object bg1 = self.attr("bg1"_k);
    self.attr("axx"_k) = cv.create("rectangle", r[0], r[1], r[2], r[3], "-outline", bg1, "-fill", bg1);
}

void drawHorizontalTrack(const py::object& self, const Canvas& cv) { drawTrack(self, cv, false); }
void drawVerticalTrack(const py::object& self, const Canvas& cv) { drawTrack(self, cv, true); }

// dh and dw are halved into T and R, kept as real numbers.
py::float_ half(const py::handle& v, const char* name) { return py::float_(finiteNumber(v, name) / 2); }

void defineSlider(const Slider& k) {
    Class c(k.name);
    auto ports = c.ports();
    const bool vertical = k.vertical;
    c.def("__init__",
          frameParams({{"cb", "#444444"},
                       {"cf", "#880000"},
                       {"cf1", "#008822"},
                       {"dh", 8},
                       {"dw", 20},
                       {"mlow", 0},
                       {"mhigh", 100},
                       {"val", 10}}),
          [ports, vertical](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"cf1"> cf1, Arg<"dh"> dh, Arg<"dw"> dw,
                            Arg<"mlow"> mlow, Arg<"mhigh"> mhigh, Arg<"val"> val) {
              const py::object &self = f.self, &win = f.win;
              requireTkColours(win, {{cb, "cb"}, {cf, "cf"}, {cf1, "cf1"}});
              const py::float_ T = half(dh, "dh"), R = half(dw, "dw");
              requireRange(mlow, mhigh);
              const Span s = spanOf(mlow, mhigh, val);
              const Geometry g = f.scaled();
              const double w = number(g.w, "w"), h = number(g.h, "h");
              const Axes axes{vertical, vertical ? h : w, vertical ? w : h, R.cast<double>(), T.cast<double>()};
              const Moving first = movingAt(axes, s, val, "val");
              py::object bg = win.attr("cget"_k)("bg");

              storePlacement(self, g);
              self.attr("bg1"_k) = tkText(cb);
              self.attr("fg"_k) = tkText(cf);
              self.attr("fg1"_k) = tkText(cf1);
              self.attr("v"_k) = val;
              self.attr("var"_k) = py::int_(0);
              makeCanvas(self, win, bg, g, false);
              self.attr("st"_k) = py::int_(0);
              self.attr("vmin"_k) = mlow;
              self.attr("vmax"_k) = mhigh;
              self.attr("dh"_k) = T;
              self.attr("dw"_k) = R;
              ports.open(self);
              self.attr("L"_k) = py::int_(500);
              self.attr("L1"_k) = py::int_(501);
              drawTrack(self, Canvas::of(self), vertical);
              bindDrag(self);
              drawMoving(self, first);
          });
    c.def("setValueSingle", {"self", "v"}, [vertical](Self self, Arg<"v"> v) {
        const Moving m = movingFor(self, vertical, v);
        self.attr("v"_k) = v;
        drawMoving(self, m);
    });
    addGetter(c, "getValueSingle", "v"_k);
    c.port("addCallBackSingle", "callBack");
    addRedraw(c, {.positionBaseApart = false,
                  .square = false,
                  .face = {"axx"},
                  .drawFace = vertical ? &drawVerticalTrack : &drawHorizontalTrack,
                  .prepareMoving = [vertical](const py::object& self) -> std::function<void()> {
                      const Moving m = movingFor(self, vertical, self.attr("v"_k));
                      return [self, m] { drawMoving(self, m); };
                  }});
    c.def("drawButton", {"self", "v"},
          [vertical](Self self, Arg<"v"> v) { drawMoving(self, movingFor(self, vertical, v)); });
    // A press within R of the thumb centre along the travel starts a drag;
    // where the pointer lies across the travel plays no part.
    c.def("mouseDown", {"self", "event"}, [vertical](Self self, Arg<"event"> event) {
        const Axes a = Axes::of(self, vertical);
        py::object v = self.attr("v"_k);
        const Span s = spanOf(self, v);
        const double centre = a.toward(a.travel() * s.offset / s.range);
        const double p = vertical ? number(event.attr("y"_k), "event.y") : number(event.attr("x"_k), "event.x");
        if (p < centre - a.R || p > centre + a.R) return;
        self.attr("st"_k) = py::int_(1);
    });
    // The pointer's place on the travel gives the value; a place beyond either
    // end is ignored, not clamped, so the thumb stays at the last one accepted.
    c.def("mouseMove", {"self", "event"}, [vertical](Self self, Arg<"event"> event) {
        if (pyEquals(self.attr("st"_k), 0)) return;
        const Axes a = Axes::of(self, vertical);
        // A canvas no longer than the thumb leaves no travel to divide by.
        if (a.travel() == 0) return;
        const double p = vertical ? number(event.attr("y"_k), "event.y") : number(event.attr("x"_k), "event.x");
        const double vmin = number(self.attr("vmin"_k), "vmin"), vmax = number(self.attr("vmax"_k), "vmax");
        const double candidate = a.progress(p) * (vmax - vmin) / a.travel() + vmin;
        // Between the two ends, whichever is the larger: a slider may run
        // from a high value down to a low one.
        if (!(candidate >= std::min(vmin, vmax) && candidate <= std::max(vmin, vmax))) return;
        const py::float_ v(candidate);
        const Moving m = movingAt(a, spanOf(self, v), v, "v");
        self.attr("v"_k) = v;
        drawMoving(self, m);
    });
    c.def("mouseUp", {"self", "event"}, [](Self self, Arg<"event">) { endDrag(self); });
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Newest, vertical ? &checkMoving<true> : &checkMoving<false>}});
}

}  // namespace

void defineZuHSlider() { defineSlider({"ZuHSlider", false}); }
void defineZuVSlider() { defineSlider({"ZuVSlider", true}); }

}  // namespace zuvo::tk
