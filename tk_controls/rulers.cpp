// Ruler meters drawn on a canvas: a printed scale of five divisions and one
// moving item that shows a number; they take no input from the mouse. The
// vertical meter fills a column from the bottom with a bar; the horizontal
// one moves a triangular pointer along a scale. Both share their constructor
// parameters, their checks and their value ports; only the picture differs.
#include "controls.hpp"
#include "instrument.hpp"

#include <array>
#include <cmath>

namespace zuvo::tk {

namespace {

// The corners of the moving item: a rectangle (the first four numbers) or a
// triangle.
using Shape = std::array<double, 6>;

// One major division of a scale `side` pixels long: int((side - 30) / 5).
double divisionOf(double side) { return std::trunc((side - 30) / 5); }

void requireShape(const Shape& xy, const py::handle& v, const char* name) {
    requireDrawable({xy[0], xy[1], xy[2], xy[3], xy[4], xy[5]}, v, name);
}

// The frame both meters draw around their canvas, in cf3 (stored as `colour`).
void drawFrame(const py::object& self, const Canvas& cv, double w, double h, const py::object& colour) {
    self.attr("axx1"_k) = cv.create("line", 1, 1, w, 1, "-fill", colour);
    self.attr("axx2"_k) = cv.create("line", 1, 1, 1, h, "-fill", colour);
    self.attr("axx3"_k) = cv.create("line", 1, h - 1, w, h - 1, "-fill", colour);
    self.attr("axx4"_k) = cv.create("line", w - 1, 1, w - 1, h, "-fill", colour);
}

// --- the vertical meter ----------------------------------------------------

// Frame, column, ticks left before right, scale lines, labels left before
// right: the stacking order under the bar.
void drawColumnFace(const py::object& self, const Canvas& cv) {
    const double w = number(self.attr("w"_k), "w"), h = number(self.attr("h"_k), "h");
    const double c = w / 2, dw = divisionOf(h), dw1 = dw * 5 / 20, bottom = 15 + 5 * dw;
    py::object fg = self.attr("fg"_k), fg1 = self.attr("fg1"_k);
    drawFrame(self, cv, w, h, self.attr("fg3"_k));
    self.attr("axx5"_k) = cv.create("rectangle", c - 10, 15, c + 10, bottom, "-outline", fg, "-fill", fg);
    py::list p61(6), p62(6), p21(20), p22(20), p71(6), p72(6);
    for (int i = 0; i < 6; ++i) {
        const double y = 15 + i * dw;
        p61[i] = cv.create("line", c - 15, y, c - 25, y, "-fill", fg1);
        p62[i] = cv.create("line", c + 15, y, c + 25, y, "-fill", fg1);
    }
    self.attr("p61"_k) = p61;
    self.attr("p62"_k) = p62;
    for (int i = 0; i < 20; ++i) {
        const double y = 15 + i * dw1;
        p21[i] = cv.create("line", c - 15, y, c - 21, y, "-fill", fg1);
        p22[i] = cv.create("line", c + 15, y, c + 21, y, "-fill", fg1);
    }
    self.attr("p21"_k) = p21;
    self.attr("p22"_k) = p22;
    self.attr("axx6"_k) = cv.create("line", c - 15, 15, c - 15, bottom, "-fill", fg1);
    self.attr("axx7"_k) = cv.create("line", c + 15, 15, c + 15, bottom, "-fill", fg1);
    py::list texts = self.attr("t1"_k);
    py::tuple font = labelFont(self.attr("fsize"_k), false);
    for (int i = 0; i < 6; ++i) {
        const double y = 15 + i * dw;
        py::str text = tkText(texts[i]);
        p71[i] = cv.create("text", c - 25, y, "-anchor", "e", "-text", text, "-fill", fg1, "-font", font);
        p72[i] = cv.create("text", c + 25, y, "-anchor", "w", "-text", text, "-fill", fg1, "-font", font);
    }
    self.attr("p71"_k) = p71;
    self.attr("p72"_k) = p72;
}

// The bar rises 5 dw (v - vmin) / range pixels from the bottom of the scale,
// whole pixels toward zero; a value below the range hangs it downward.
Shape barShape(double w, double h, const Span& s, const py::handle& v, const char* name) {
    const double dw = divisionOf(h), bottom = 15 + dw * 5;
    const double hh = std::trunc(5 * dw * s.fraction());
    const Shape xy{w / 2 - 10, bottom - hh, w / 2 + 10, bottom, 0, 0};
    requireShape(xy, v, name);
    return xy;
}

py::object createBar(const py::object& self, const Canvas& cv, const Shape& xy) {
    return cv.create("rectangle", xy[0], xy[1], xy[2], xy[3], "-outline", self.attr("fg"_k), "-fill",
                     self.attr("fg2"_k));
}

// --- the horizontal meter --------------------------------------------------

// Frame, base line, major then minor ticks, end labels, inner labels.
void drawScaleFace(const py::object& self, const Canvas& cv) {
    const double w = number(self.attr("w"_k), "w"), h = number(self.attr("h"_k), "h");
    const double dw = divisionOf(w), dw1 = dw * 5 / 20, sx = 15, ty = h / 2 - 6;
    py::object cf = self.attr("cf"_k);
    drawFrame(self, cv, w, h, self.attr("cf3"_k));
    self.attr("axx5"_k) =
        cv.create("line", sx - 2, ty - 15, sx + 5 * dw + 2, ty - 15, "-fill", self.attr("cf1"_k), "-width", 6);
    py::list p6(6), p2(20);
    for (int i = 0; i < 6; ++i) p6[i] = cv.create("line", sx + i * dw, ty, sx + i * dw, ty + 20, "-fill", cf);
    self.attr("p6"_k) = p6;
    for (int i = 0; i < 20; ++i) p2[i] = cv.create("line", sx + i * dw1, ty, sx + i * dw1, ty + 10, "-fill", cf);
    self.attr("p2"_k) = p2;
    // The labels read from the right: the first stands where mhigh lies.
    py::list texts = self.attr("tt"_k);
    py::tuple font = labelFont(self.attr("fsize"_k), false);
    self.attr("axx6"_k) =
        cv.create("text", sx - 5, ty + 30, "-anchor", "w", "-text", tkText(texts[5]), "-fill", cf, "-font", font);
    self.attr("axx7"_k) = cv.create("text", sx + 5 + 5 * dw, ty + 30, "-anchor", "e", "-text", tkText(texts[0]),
                                    "-fill", cf, "-font", font);
    // p5[0] is a place holder: the first division has its label in axx6.
    py::list p5(5);
    p5[0] = py::int_(0);
    for (int i = 1; i < 5; ++i)
        p5[i] = cv.create("text", sx + i * dw, ty + 30, "-text", tkText(texts[5 - i]), "-fill", cf, "-font", font);
    self.attr("p5"_k) = p5;
}

// The pointer's tip stands 4 pixels above the tick line at
// 15 + 5 dw (v - vmin) / range, not rounded.
Shape pointerShape(double w, double h, const Span& s, const py::handle& v, const char* name) {
    const double ww = 5 * divisionOf(w);
    const double px = 15 + ww * s.offset / s.range, py = h / 2 - 10;
    const Shape xy{px - 10, py - 25, px + 10, py - 25, px, py};
    requireShape(xy, v, name);
    return xy;
}

py::object createPointer(const py::object& self, const Canvas& cv, const Shape& xy) {
    py::object colour = self.attr("cf2"_k);
    return cv.create("polygon", xy[0], xy[1], xy[2], xy[3], xy[4], xy[5], "-fill", colour, "-outline", colour);
}

// --- what both share -------------------------------------------------------

using ShapeOf = Shape (*)(double w, double h, const Span& s, const py::handle& v, const char* name);

// The moving item for v at the stored size and range, checked.
Shape movingShape(ShapeOf shape, const py::object& self, const py::handle& v) {
    const Span s = spanOf(self, v);
    const double w = number(self.attr("w"_k), "w"), h = number(self.attr("h"_k), "h");
    return shape(w, h, s, v, "v");
}

// The value port's check in the worker: the moving item computed from the
// stored size and range (plain attributes), as the port computes it.
template <ShapeOf shape>
void checkMoving(const Args& bound) {
    if (bound.size() > 1) movingShape(shape, bound[0], bound[1]);
}

struct Meter {
    const char* name;
    bool vertical;
    const char* background;
    std::vector<const char*> face;
    void (*drawFace)(const py::object& self, const Canvas& cv);
    ShapeOf shape;
    PortCheck checkValue;
    py::object (*createMoving)(const py::object& self, const Canvas& cv, const Shape& xy);
};

void replaceMoving(const Meter& m, const py::object& self, const Shape& xy) {
    const Canvas cv = Canvas::of(self);
    cv.remove({self.attr("L"_k)});
    self.attr("L"_k) = m.createMoving(self, cv, xy);
}

void defineMeter(const Meter& m) {
    Class c(m.name);
    std::vector<Param> params = frameParams({{"cb", m.background},
                                             {"cf", "#000088"},
                                             {"cf1", "#000000"},
                                             {"cf2", "#aa0000"},
                                             {"cf3", "#aaaaaa"},
                                             {"txt", "100,80,60,40,20,0"},
                                             {"mlow", 0},
                                             {"mhigh", 100},
                                             {"val", 20},
                                             {"fsize", 10}});
    c.def("__init__", params,
          [m](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"cf3"> cf3, Arg<"txt"> txt,
              Arg<"mlow"> mlow, Arg<"mhigh"> mhigh, Arg<"val"> val, Arg<"fsize"> fsize) {
              const py::object &self = f.self, &win = f.win;
              requireTkColours(win, {{cb, "cb"}, {cf, "cf"}, {cf1, "cf1"}, {cf2, "cf2"}, {cf3, "cf3"}});
              py::list labels = labelItems(txt, 6);
              const py::int_ fs(fontSize(fsize, "fsize"));
              requireRange(mlow, mhigh);
              const Span s = spanOf(mlow, mhigh, val);
              Geometry g = f.scaled();
              // The horizontal meter's labels hang 30 pixels below its tick
              // line: it is never made lower than 90 (a resize may).
              if (!m.vertical && g.h.cast<long long>() < 90) g.h = py::int_(90);
              const Shape xy = m.shape(number(g.w, "w"), number(g.h, "h"), s, val, "val");
              const py::str bg = tkText(cb), fg = tkText(cf), fg1 = tkText(cf1), fg2 = tkText(cf2), fg3 = tkText(cf3);

              if (m.vertical) {
                  storePlacement(self, g);
                  self.attr("bg"_k) = bg;
                  self.attr("fg"_k) = fg;
                  self.attr("fg1"_k) = fg1;
                  self.attr("fg2"_k) = fg2;
                  self.attr("fg3"_k) = fg3;
              } else {
                  f.store(g);
                  self.attr("h0"_k) = g.h;
                  self.attr("w0"_k) = g.w;
                  self.attr("cb"_k) = bg;
                  self.attr("cf"_k) = fg;
                  self.attr("cf1"_k) = fg1;
                  self.attr("cf2"_k) = fg2;
                  self.attr("cf3"_k) = fg3;
              }
              self.attr("fsize"_k) = fs;
              self.attr("vmin"_k) = mlow;
              self.attr("vmax"_k) = mhigh;
              self.attr("v"_k) = val;
              makeCanvas(self, win, bg, g, true);
              if (m.vertical) {
                  self.attr("t1"_k) = labels;
                  m.drawFace(self, Canvas::of(self));
                  self.attr("L"_k) = py::int_(111);
              } else {
                  self.attr("L"_k) = py::int_(111);
                  self.attr("tt"_k) = labels;
                  m.drawFace(self, Canvas::of(self));
              }
              replaceMoving(m, self, xy);
          });
    c.def("drawBar", {"self", "v"},
          [m](Self self, Arg<"v"> v) { replaceMoving(m, self, movingShape(m.shape, self, v)); });
    c.def("setValueSingle", {"self", "v"}, [m](Self self, Arg<"v"> v) {
        const Shape xy = movingShape(m.shape, self, v);
        self.attr("v"_k) = v;
        replaceMoving(m, self, xy);
    });
    addGetter(c, "getValueSingle", "v"_k);
    addRedraw(c, {.positionBaseApart = false,
                  .square = false,
                  .face = m.face,
                  .drawFace = m.drawFace,
                  .prepareMoving = [m](const py::object& self) -> std::function<void()> {
                      const Shape xy = movingShape(m.shape, self, self.attr("v"_k));
                      return [m, self, xy] { replaceMoving(m, self, xy); };
                  }});
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Newest, m.checkValue}});
}

}  // namespace

void defineZuRuler() {
    defineMeter({"ZuRuler",
                 true,
                 "#ffffff",
                 {"axx1", "axx2", "axx3", "axx4", "axx5", "p61", "p62", "p21", "p22", "axx6", "axx7", "p71", "p72"},
                 &drawColumnFace,
                 &barShape,
                 &checkMoving<&barShape>,
                 &createBar});
}

void defineZuHRuler() {
    defineMeter({"ZuHRuler",
                 false,
                 "#eeeeee",
                 {"axx1", "axx2", "axx3", "axx4", "axx5", "p6", "p2", "axx6", "axx7", "p5"},
                 &drawScaleFace,
                 &pointerShape,
                 &checkMoving<&pointerShape>,
                 &createPointer});
}

}  // namespace zuvo::tk
