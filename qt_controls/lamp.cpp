// A lamp: one ringed circle whose fill tells the state 0, 1 or 2. Any other
// state draws nothing, so a lamp can be switched off by a value.
#include "controls.hpp"
#include "painted.hpp"

namespace zuvo::qt {

namespace {

// The state a value selects, by numeric equality; -1 for none. A value
// that cannot be compared to one number (an array of several) equals none.
int stateOf(const py::object& v) {
    try {
        return choiceOf(v, 0, 2);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
        return -1;
    }
}

void paint(const py::object& self, const py::object& event) {
    py::object painter = startPaint(self, event);
    const int state = stateOf(self.attr("v"_k));
    if (state < 0) return;
    static const py::handle fills[3] = {"cb"_k, "cb1"_k, "cb2"_k};
    const long long w = self.attr("width"_k)().cast<long long>();
    const long long h = self.attr("height"_k)().cast<long long>();
    painter.attr("setPen"_k)(pen(self.attr("cf"_k), self.attr("lw"_k)));
    painter.attr("setBrush"_k)(brush(self.attr(fills[state])));
    painter.attr("drawEllipse"_k)(5, 5, w - 10, h - 10);
    painter.attr("end"_k)();
}

}  // namespace

void defineZuLamp() {
    Class c("ZuLamp", py::make_tuple(G("QWidget"_k)));
    c.def("__init__",
          paintedParams(
              {{"cb", "#00aa00"}, {"cb1", "#cccc00"}, {"cb2", "#cc0000"}, {"cf", "#888888"}, {"lw", 10}, {"val", 0}}),
          [](Painted p, Arg<"cb"> cb, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf"> cf, Arg<"lw"> lw, Arg<"val"> val) {
              const Geometry g = p.checked(true);
              // The ring's width reaches the pen at every paint.
              requireNumber(lw, "lw");
              p.open(g);
              const py::object& self = p.f.self;
              storeColours(self, {{"cb", cb}, {"cb1", cb1}, {"cb2", cb2}, {"cf", cf}});
              self.attr("lw"_k) = lw;
              self.attr("v"_k) = val;
          });
    c.def("paintEvent", {"self", "event"}, [](Self self, Arg<"event"> event) { paint(self, event); });
    // Any value: one that is no state turns the lamp off.
    addValueSetter(c, false);
    addPaintedResize(c, true);
    finishPainted(c, {"paintEvent"});
}

}  // namespace zuvo::qt
