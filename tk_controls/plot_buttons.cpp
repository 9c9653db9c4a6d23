// Zoom, shift and reset of the line plots' axes, one handler per label button.
#include "line_plot.hpp"

namespace zuvo::tk::plot {

namespace {

enum class Op { ZoomIn, ZoomOut, Reset, Raise, Lower };

void press(const py::object& self, const Axis& axis, Op op, const Traits& t) {
    py::object lo, hi;
    if (op == Op::Reset) {
        lo = self.attr(key(axis.lo0));
        hi = self.attr(key(axis.hi0));
    } else {
        // An automatic axis (equal stored pair) starts from the range it shows.
        Limits from = shownLimits(self, axis);
        if (op == Op::ZoomIn || op == Op::ZoomOut) {
            // Zoom scales both limits about zero: a range that holds zero
            // keeps it in place, one beside zero moves towards or away from it.
            const py::float_ factor(1.25);
            lo = op == Op::ZoomIn ? from.lo / factor : from.lo * factor;
            hi = op == Op::ZoomIn ? from.hi / factor : from.hi * factor;
        } else {
            py::object d = py::float_(0.025) * (from.hi - from.lo);
            lo = op == Op::Raise ? from.lo + d : from.lo - d;
            hi = op == Op::Raise ? from.hi + d : from.hi - d;
        }
    }
    self.attr(key(axis.lo)) = lo;
    self.attr(key(axis.hi)) = hi;
    self.attr("delCursor"_k)();
    if (differ(lo, hi))
        self.attr("ax"_k).attr(key(axis.setter))(py::make_tuple(lo, hi));
    else
        t.automatic(self, axis);
    self.attr("chart"_k).attr("draw"_k)();
}

struct Handler {
    const char* name;
    const Axis* axis;
    Op op;
};

// The Tk event arrives as `event`, or as `event1` for the reset buttons.
template <Name Event>
void addHandler(Class& c, const Handler& h, const Traits& t) {
    c.def(h.name, {"self", Event.text},
          [axis = h.axis, op = h.op, &t](Self self, Arg<Event>) { press(self, *axis, op, t); });
}

}  // namespace

void addAxisButtons(Class& c, const Traits& t) {
    // The arrow shows where the curve moves: raising both limits moves it
    // down (or left), lowering them moves it up (or right).
    const Handler handlers[] = {
        {"upDown11", &kVertical, Op::ZoomIn},       {"downDown11", &kVertical, Op::ZoomOut},
        {"resetDown1", &kVertical, Op::Reset},      {"downDown12", &kVertical, Op::Raise},
        {"upDown12", &kVertical, Op::Lower},        {"leftDown21", &kHorizontal, Op::ZoomIn},
        {"rightDown21", &kHorizontal, Op::ZoomOut}, {"resetDown2", &kHorizontal, Op::Reset},
        {"rightDown22", &kHorizontal, Op::Lower},   {"leftDown22", &kHorizontal, Op::Raise},
    };
    for (const Handler& h : handlers) {
        if (h.op == Op::Reset)
            addHandler<"event1">(c, h, t);
        else
            addHandler<"event">(c, h, t);
    }
}

}  // namespace zuvo::tk::plot
