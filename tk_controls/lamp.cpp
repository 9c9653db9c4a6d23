// An indicator lamp: one oval on a canvas of its own whose fill shows the
// state 0, 1 or 2; any other state shows no lamp. The new oval is made
// before the old one is deleted, so a colour Tk refuses leaves the lamp
// as it was, and `L` always names the oval on the canvas (or no item).
#include "controls.hpp"
#include "instrument.hpp"
#include "tk_values.hpp"

#include <cmath>

namespace zuvo::tk {

namespace {

// An item id no canvas item carries: Tk numbers its items from 1.
constexpr long long kNoItem = 0;

// Outline widths Tk draws: from none up to the screen's size.
void requireOutline(const py::handle& lw, const char* name) {
    const double width = number(lw, name);
    if (!(width >= 0 && width <= static_cast<double>(kScreenMost)))
        refuseValue(name, "must be from 0 to " + std::to_string(kScreenMost) + " pixels", lw);
}

// The state's fill attribute, or none for a state that shows no lamp.
py::handle fillOf(const py::handle& v) {
    switch (choiceOf(v, 0, 2)) {
        case 0:
            return "cb"_k;
        case 1:
            return "cb1"_k;
        case 2:
            return "cb2"_k;
        default:
            return py::handle();
    }
}

// The oval in the box (3, 3)-(w - 6, h - 6) of the stored size.
void drawOval(const py::object& self, const py::object& fill, const py::object& outline) {
    const Canvas cv = Canvas::of(self);
    py::object w = self.attr("w"_k), h = self.attr("h"_k);
    const py::int_ six(6);
    py::object oval = cv.create("oval", 3, 3, w - six, h - six, "-width", tkText(self.attr("border"_k)), "-outline",
                                outline, "-fill", fill);
    cv.remove({self.attr("L"_k)});
    self.attr("L"_k) = oval;
}

void drawState(const py::object& self, py::handle fill) {
    if (!fill) {
        Canvas::of(self).remove({self.attr("L"_k)});
        self.attr("L"_k) = py::int_(kNoItem);
        return;
    }
    drawOval(self, tkText(self.attr(fill)), tkText(self.attr("cf"_k)));
}

std::function<void()> prepareLamp(const py::object& self) {
    py::handle fill = fillOf(self.attr("v"_k));
    return [self, fill] { drawState(self, fill); };
}

void noFace(const py::object&, const Canvas&) {}

}  // namespace

void defineZuLamp() {
    Class c("ZuLamp");
    c.def("__init__",
          frameParams(
              {{"cb", "#00aa00"}, {"cb1", "#cccc00"}, {"cb2", "#cc0000"}, {"cf", "#888888"}, {"lw", 5}, {"val", 0}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf"> cf, Arg<"lw"> lw, Arg<"val"> val) {
              const py::object &self = f.self, &win = f.win;
              requireTkColours(win, {{cb, "cb"}, {cb1, "cb1"}, {cb2, "cb2"}, {cf, "cf"}});
              requireOutline(lw, "lw");
              requireNumber(val, "val");
              const Geometry g = f.scaled();
              py::object bg = win.attr("cget"_k)("bg");
              storePlacement(self, g);
              self.attr("cb"_k) = cb;
              self.attr("cb1"_k) = cb1;
              self.attr("cb2"_k) = cb2;
              self.attr("cf"_k) = cf;
              self.attr("border"_k) = lw;
              self.attr("v"_k) = val;
              makeCanvas(self, win, bg, g, false);
              self.attr("L"_k) = py::int_(kNoItem);
              drawState(self, fillOf(val));
          });
    c.def("drawLamp", {"self", "v"}, [](Self self, Arg<"v"> v) {
        requireNumber(v, "v");
        drawState(self, fillOf(v));
    });
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        requireNumber(v, "v");
        py::handle fill = fillOf(v);
        self.attr("v"_k) = v;
        drawState(self, fill);
    });
    c.def("setValueColor", {"self", "cb", "cf"}, [](Self self, Arg<"cb"> cb, Arg<"cf"> cf) {
        requireTkColourName(cb, "cb");
        requireTkColourName(cf, "cf");
        requireTkColours(self.attr("ax"_k), {{cb, "cb"}, {cf, "cf"}});
        drawOval(self, tkText(cb), tkText(cf));
    });
    addRedraw(
        c,
        {.positionBaseApart = false, .square = false, .face = {}, .drawFace = &noFace, .prepareMoving = &prepareLamp});
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Newest, &checkRealV},
                     {"setValueColor", Pending::Newest, &checkValues<requireTkColourName, "cb", "cf">}});
}

}  // namespace zuvo::tk
