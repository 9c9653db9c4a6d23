// A two-position slide switch drawn on its own canvas: a track with round
// ends and a knob at the left (v 0) or the right end (v 1). A press on the
// half opposite the knob moves it there and reports 1 - v: 1 at the left
// end, 0 at the right, so the right end is "start" to a start/stop input.
#include "controls.hpp"
#include "instrument.hpp"

namespace zuvo::tk {

namespace {

// The middle rectangle and the two end caps, for the stored w, h and cb.
void drawTrack(const py::object& self, const Canvas& cv) {
    const double w = number(self.attr("w"_k), "w"), h = number(self.attr("h"_k), "h");
    const py::str cb = tkText(self.attr("cb"_k));
    self.attr("b1"_k) = cv.create("rectangle", h / 2, 0, w - h / 2, h - 1, "-outline", cb, "-fill", cb);
    self.attr("b2"_k) = cv.create("oval", 0, 0, h, h - 1, "-width", 1, "-outline", cb, "-fill", cb);
    self.attr("b3"_k) = cv.create("oval", w - h, 0, w - 1, h - 1, "-width", 1, "-outline", cb, "-fill", cb);
}

// Position `pos` as 0 (left), 1 (right) or -1 (anything else: no knob).
int knobAt(const py::handle& pos) {
    return choiceOf(pos, 0, 1, "v", "must be 0 (left), 1 (right) or another single value (no knob)");
}

// The knob at `at`, in place of the one drawn before.
void drawKnob(const py::object& self, int at) {
    const bool left = at == 0, right = at == 1;
    const Canvas cv = Canvas::of(self);
    const double w = number(self.attr("w"_k), "w"), h = number(self.attr("h"_k), "h");
    const py::str cf = tkText(self.attr("cf"_k));
    cv.remove({self.attr("L"_k)});
    if (left)
        self.attr("L"_k) = cv.create("oval", 6, 5, h - 4, h - 6, "-width", 1, "-outline", cf, "-fill", cf);
    else if (right)
        self.attr("L"_k) = cv.create("oval", w - h + 4, 5, w - 6, h - 6, "-width", 1, "-outline", cf, "-fill", cf);
}

std::function<void()> prepareKnob(const py::object& self) {
    const int at = knobAt(self.attr("v"_k));
    return [self, at] { drawKnob(self, at); };
}

}  // namespace

void defineZuSwitch() {
    Class c("ZuSwitch");
    auto ports = c.ports();
    c.def("__init__", frameParams({{"cb", "#004466"}, {"cf", "#aaddee"}}),
          [ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf) {
              const py::object &self = f.self, &win = f.win;
              requireTkColours(win, {{cb, "cb"}, {cf, "cf"}});
              const Geometry g = f.scaled();
              py::object bg = win.attr("cget"_k)("bg");
              storePlacement(self, g);
              self.attr("cb"_k) = cb;
              self.attr("cf"_k) = cf;
              self.attr("v"_k) = py::int_(0);
              makeCanvas(self, win, bg, g, false);
              ports.open(self);
              self.attr("L"_k) = py::int_(500);  // names no track item: the first knob deletes nothing
              drawTrack(self, Canvas::of(self));
              self.attr("ax"_k).attr("bind"_k)("<ButtonPress-1>", self.attr("mouseDown"_k));
              drawKnob(self, 0);
          });
    c.port("addCallBackSingle", "callBack");
    c.def("drawButton", {"self", "v"}, [](Self self, Arg<"v"> v) { drawKnob(self, knobAt(v)); });
    // The half pressed is int(x / (w / 2)): for an even width the middle
    // column belongs to the right half.
    c.def("mouseDown", {"self", "event"}, [](Self self, Arg<"event"> event) {
        py::object half = py::object(self.attr("w"_k)) / py::int_(2);
        py::int_ pos(py::object(event.attr("x"_k)) / half);
        if (pos.equal(self.attr("v"_k))) return;
        self.attr("v"_k) = pos;
        drawKnob(self, knobAt(pos));
        deliver(self, "callBack"_k, [&] { return py::make_tuple(py::int_(1) - self.attr("v"_k)); });
    });
    addRedraw(c, {.positionBaseApart = false,
                  .square = false,
                  .face = {"b1", "b2", "b3"},
                  .drawFace = &drawTrack,
                  .prepareMoving = &prepareKnob});
    c.finish();
}

}  // namespace zuvo::tk
