// Rotary knobs drawn on a canvas: a face inside a 270-degree scale, an end
// label at each end and a pointer dot that a left-button drag turns. The
// value goes to the linked variable and the consumers on the release. The
// gradient knob is the same knob with a face shaded from top to bottom.
#include "controls.hpp"
#include "instrument.hpp"

#include "common/kernels/dial.hpp"

#include <cmath>

namespace zuvo::tk {

using kernels::dialPoint;
using kernels::knobDialAngle;

namespace {

// name is the Python class made; face lists, in stacking order, the attributes that drawKnobFace
// fills, for Redraw.face.
struct Knob {
    const char* name;
    bool gradient;
    std::vector<const char*> face;
};

// Ticks under the face, then the face, then the two end labels.
void drawKnobFace(const py::object& self, const Canvas& cv, bool gradient) {
    // The major ticks span -135 to 135 degrees in seven 45-degree steps (i = 6 gives 135), and the
    // minor ticks span the same in nineteen 15-degree steps. Each is a line from the centre: with
    // w = 200 the major radius is 90, the minor 87 and the face oval's radius 80, so the face
    // leaves 10 and 7 pixels of each showing.
    const double w = number(self.attr("w"_k), "w"), h = number(self.attr("h"_k), "h");
    const double cx = w / 2, cy = h / 2;
    py::object fg = self.attr("fg"_k);
    // Lists of 7 and 19 None slots, filled by index below.
    py::list major(7), minor(19);
    for (int i = 0; i < 7; ++i) {
        auto p = dialPoint(cx, cy, (w - 20) / 2, 45.0 * i - 135);
        major[i] = cv.create("line", cx, cy, p.x, p.y, "-width", 2, "-fill", fg);
    }
    for (int i = 0; i < 19; ++i) {
        auto p = dialPoint(cx, cy, (w - 26) / 2, 15.0 * i - 135);
        minor[i] = cv.create("line", cx, cy, p.x, p.y, "-fill", fg);
    }
    self.attr("p7"_k) = major;
    self.attr("p19"_k) = minor;
    if (gradient) {
        // The shaded disc is the ellipse inscribed in (20, 20)-(w-20, h-20),
        // one line per pixel row; below a side of 44 it has no rows, and a
        // side of exactly 40 would give the colour ramp no steps at all.
        self.attr("axx"_k) =
            w < 44 ? py::list()
                   : py::list(G("drawGradientoval"_k)(
                         self.attr("ax"_k), 20, 20, py::object(self.attr("w"_k)) - py::int_(40),
                         py::object(self.attr("h"_k)) - py::int_(40), self.attr("bg1"_k), self.attr("bg2"_k)));
    } else {
        self.attr("xx1"_k) =
            cv.create("oval", 20, 20, w - 20, h - 20, "-width", 2, "-outline", fg, "-fill", self.attr("bg1"_k));
    }
    // labelItems at construction required at least two items, so texts[0] and texts[1] exist.
    py::list texts = self.attr("l1"_k);
    py::tuple font = labelFont(self.attr("fsize"_k), true);
    py::object left =
        cv.create("text", 15, h - 15, "-anchor", "w", "-text", tkText(texts[0]), "-fill", fg, "-font", font);
    py::object right =
        cv.create("text", w - 10, h - 15, "-anchor", "e", "-text", tkText(texts[1]), "-fill", fg, "-font", font);
    // The attribute names differ by kind and match the face lists given to defineKnob.
    self.attr(gradient ? "b1"_k : "xx2"_k) = left;
    self.attr(gradient ? "b2"_k : "xx3"_k) = right;
}

void drawPlainFace(const py::object& self, const Canvas& cv) { drawKnobFace(self, cv, false); }
void drawShadedFace(const py::object& self, const Canvas& cv) { drawKnobFace(self, cv, true); }

// The pointer angle for v: 270 (v - vmin) / (vmax - vmin), unclamped.
double knobAngleOf(const py::handle& lo, const py::handle& hi, const py::handle& v, const char* name) {
    return dialShareOf(lo, hi, v, kernels::kKnobSweep, name);
}

double knobAngleOf(const py::object& self, const py::handle& v) {
    return knobAngleOf(self.attr("vmin"_k), self.attr("vmax"_k), v, "v");
}

// Where the pointer dot goes for pointer angle a (0 lower left, 270 lower
// right), at the stored size; checked before anything changes.
kernels::Point pointerAt(const py::object& self, const py::handle& angle, double a) {
    // The pointer circle has radius (w - 70) / 2, so 65 for w = 200, and the dot itself has radius
    // 7. Any refusal names "Ax", whatever the caller.
    const double w = number(self.attr("w"_k), "w"), h = number(self.attr("h"_k), "h");
    auto p = dialPoint(w / 2, h / 2, (w - 70) / 2, knobDialAngle(a));
    requireDrawable({p.x, p.y}, angle, "Ax");
    return p;
}

void placePointer(const py::object& self, kernels::Point p) {
    const Canvas cv = Canvas::of(self);
    // At construction L holds 500, set before the first draw, so this delete always has an
    // identifier to send.
    cv.remove({self.attr("L"_k)});
    self.attr("L"_k) = cv.create("oval", p.x - 7, p.y - 7, p.x + 7, p.y + 7, "-width", 1, "-outline", self.attr("fg"_k),
                                 "-fill", self.attr("fg1"_k));
}

void drawPointer(const py::object& self, const py::handle& angle, double a) {
    placePointer(self, pointerAt(self, angle, a));
}

// Does every check for the stored v at the stored, new w and h, and can throw here. The returned
// closure captures self and the computed point and only deletes and creates the dot.
std::function<void()> preparePointer(const py::object& self) {
    py::object v = self.attr("v"_k);
    const double a = knobAngleOf(self, v);
    const kernels::Point p = pointerAt(self, v, a);
    return [self, p] { placePointer(self, p); };
}

void defineKnob(const Knob& k) {
    Class c(k.name);
    auto ports = c.ports();
    // The gradient knob has a second face colour, cb1, after cb.
    std::vector<Param> params = k.gradient ? frameParams({{"cb", "#00aadd"},
                                                          {"cb1", "#004466"},
                                                          {"cf", "#000000"},
                                                          {"cf1", "#ee0000"},
                                                          {"txt", "0,100"},
                                                          {"mlow", 0},
                                                          {"mhigh", 100},
                                                          {"val", 10},
                                                          {"fsize", 12}})
                                           : frameParams({{"cb", "#004466"},
                                                          {"cf", "#222222"},
                                                          {"cf1", "#888888"},
                                                          {"txt", "0,100"},
                                                          {"mlow", 0},
                                                          {"mhigh", 100},
                                                          {"val", 10},
                                                          {"fsize", 12}});
    // Shared by both constructors; the plain knob passes None for cb1, which is then never read.
    auto body = [ports, gradient = k.gradient](Frame f, const py::object& cb, const py::object& cb1,
                                               const py::object& cf, const py::object& cf1, const py::object& txt,
                                               const py::object& mlow, const py::object& mhigh, const py::object& val,
                                               const py::object& fsize) {
        const py::object &self = f.self, &win = f.win;
        // Colours, labels, font size, range and value are all checked before any attribute is set,
        // so a refused constructor stores nothing.
        requireTkColour(win, cb, "cb");
        if (gradient) requireTkColour(win, cb1, "cb1");
        requireTkColours(win, {{cf, "cf"}, {cf1, "cf1"}});
        py::list labels = labelItems(txt, 2);
        const py::int_ fs(fontSize(fsize, "fsize"));
        requireRange(mlow, mhigh);
        // Besides the angle, this checks val as a finite number against the range.
        const double angle = knobAngleOf(mlow, mhigh, val, "val");
        const Geometry g = squared(f.scaled());
        py::object bg = win.attr("cget"_k)("bg");

        // The knob keeps its base in x00, y00 apart from x0, y0, matching positionBaseApart in its
        // Redraw.
        self.attr("x00"_k) = g.x0;
        self.attr("y00"_k) = g.y0;
        self.attr("x0"_k) = g.x0;
        self.attr("y0"_k) = g.y0;
        self.attr("w0"_k) = g.w;
        self.attr("w"_k) = g.w;
        self.attr("h0"_k) = g.h;
        self.attr("h"_k) = g.h;
        self.attr("bg1"_k) = tkText(cb);
        if (gradient) self.attr("bg2"_k) = tkText(cb1);
        self.attr("fg"_k) = tkText(cf);
        self.attr("fg1"_k) = tkText(cf1);
        self.attr("fsize"_k) = fs;
        self.attr("v"_k) = val;
        self.attr("var"_k) = py::int_(0);
        makeCanvas(self, win, bg, g, false);
        self.attr("st"_k) = py::int_(0);
        self.attr("vmin"_k) = mlow;
        self.attr("vmax"_k) = mhigh;
        ports.open(self);
        self.attr("L"_k) = py::int_(500);
        self.attr("l1"_k) = labels;
        // The face is drawn before the pointer, so the dot stacks on top.
        drawKnobFace(self, Canvas::of(self), gradient);
        bindDrag(self);
        drawPointer(self, val, angle);
    };
    if (k.gradient) {
        c.def("__init__", params,
              [body](Frame f, Arg<"cb"> cb, Arg<"cb1"> cb1, Arg<"cf"> cf, Arg<"cf1"> cf1, Arg<"txt"> txt,
                     Arg<"mlow"> mlow, Arg<"mhigh"> mhigh, Arg<"val"> val,
                     Arg<"fsize"> fsize) { body(f, cb, cb1, cf, cf1, txt, mlow, mhigh, val, fsize); });
    } else {
        c.def("__init__", params,
              [body](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"cf1"> cf1, Arg<"txt"> txt, Arg<"mlow"> mlow,
                     Arg<"mhigh"> mhigh, Arg<"val"> val,
                     Arg<"fsize"> fsize) { body(f, cb, py::none(), cf, cf1, txt, mlow, mhigh, val, fsize); });
    }
    // Turns the pointer to an angle given directly; only finiteness is checked, and v is left as
    // it was.
    c.def("drawButton", {"self", "Ax"}, [](Self self, Arg<"Ax"> Ax) {
        const double a = number(Ax, "Ax");
        if (!std::isfinite(a)) refuseValue("Ax", "must be a finite number", Ax);
        drawPointer(self, Ax, a);
    });
    // Only arms the drag; the pointer moves on the first motion.
    c.def("mouseDown", {"self", "event"}, [](Self self, Arg<"event">) { self.attr("st"_k) = py::int_(1); });
    c.def("mouseMove", {"self", "event"}, [](Self self, Arg<"event"> event) {
        if (pyEquals(self.attr("st"_k), 0)) return;
        const double w = number(self.attr("w"_k), "w"), h = number(self.attr("h"_k), "h");
        const double x = number(event.attr("x"_k), "event.x"), y = number(event.attr("y"_k), "event.y");
        // The angle comes from the centre and the mouse position. Values above the sweep fall in
        // the gap, and a NaN also fails the comparison, so both leave everything unchanged.
        const double a = kernels::knobPointerAt(w / 2, h / 2, x, y);
        if (!(a <= kernels::kKnobSweep)) return;  // the dead gap below the centre
        const py::float_ angle(a);
        drawPointer(self, angle, a);
        const double vmin = number(self.attr("vmin"_k), "vmin"), vmax = number(self.attr("vmax"_k), "vmax");
        // Only v changes during the drag; the linked variable and the consumers wait for mouseUp.
        self.attr("v"_k) = py::float_(kernels::knobValueAt(a, vmin, vmax));
    });
    c.def("mouseUp", {"self", "event"}, [](Self self, Arg<"event">) { endDrag(self); });
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        // The angle is unclamped: v = 150 in a 0 to 100 range gives 270 * 150 / 100 = 405.
        const double a = knobAngleOf(self, v);
        const py::float_ angle(a);
        self.attr("v"_k) = v;
        drawPointer(self, angle, a);
    });
    addGetter(c, "getValueSingle", "v"_k);
    c.port("addCallBackSingle", "callBack");
    addRedraw(c, {.positionBaseApart = true,
                  .square = true,
                  .face = k.face,
                  .drawFace = k.gradient ? &drawShadedFace : &drawPlainFace,
                  .prepareMoving = &preparePointer});
    py::object cls = c.finish();
    // Pending calls to setValueSingle keep only the newest value, checked with checkFiniteV.
    inputPorts(cls, {{"setValueSingle", Pending::Newest, &checkFiniteV}});
}

}  // namespace

// The face list names the attributes drawKnobFace stores without the gradient: ticks, oval, then
// the two labels.
void defineZuKnob() { defineKnob({"ZuKnob", false, {"p7", "p19", "xx1", "xx2", "xx3"}}); }
// Here the shaded disc's list axx takes the oval's place, and the labels sit in b1 and b2.
void defineZuGKnob() { defineKnob({"ZuGKnob", true, {"p7", "p19", "axx", "b1", "b2"}}); }

}  // namespace zuvo::tk
