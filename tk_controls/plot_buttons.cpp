// Zoom, shift and reset of the line plots' axes, one handler per label button.
#include "line_plot.hpp"

namespace zuvo::tk::plot {

namespace {

enum class Op { ZoomIn, ZoomOut, Reset, Raise, Lower };

kernels::Step stepOf(Op op) {
    switch (op) {
        case Op::ZoomIn:
            return kernels::Step::ZoomIn;
        case Op::ZoomOut:
            return kernels::Step::ZoomOut;
        case Op::Raise:
            return kernels::Step::Raise;
        default:
            return kernels::Step::Lower;
    }
}

void press(const py::object& self, const Axis& axis, Op op, const Traits& t) {
    std::optional<Limits> next;
    if (op == Op::Reset) {
        next = Limits{self.attr(key(axis.lo0)), self.attr(key(axis.hi0))};
    } else {
        // An automatic axis (equal stored pair), or a logarithmic one whose
        // stored pair it cannot show, starts from the range it shows.
        Limits from = shownLimits(self, t, axis);
        const kernels::Range r = kernels::stepped({number(from.lo, axis.lo), number(from.hi, axis.hi)}, stepOf(op));
        // A step the axis cannot show (a logarithmic lower limit at 0 or
        // below) leaves the limits as they were.
        if (kernels::showable(ruleOf(t, axis).scale, r)) next = Limits{py::float_(r.lo), py::float_(r.hi)};
    }
    if (next) {
        self.attr(key(axis.lo)) = next->lo;
        self.attr(key(axis.hi)) = next->hi;
    }
    // A reset to an equal constructor pair makes the axis automatic from the
    // next replace on and leaves the view at the range it shows until then.
    const bool shown = next && !(op == Op::Reset && !differ(next->lo, next->hi));
    // Before an automatic rule refits the axis to what is drawn.
    self.attr("delCursor"_k)();
    if (shown) showPair(self, t, axis, next->lo, next->hi);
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
