// The designer's selection frame: a canvas standing for one placed control,
// with a caption and eight square handles. Dragging the body moves it,
// dragging a handle resizes it from that corner or edge, and the frame
// reports (ID, x0, y0, w, h) to its consumers.
//
// Drags rest on Tk's implicit pointer grab: the release reaches the widget
// that got the press, in that widget's coordinates, so release minus press
// is the drag. Corner handles only enlarge; edge handles also shrink, but
// never below one pixel: the frame would vanish and could not be grabbed
// again.
#include "controls.hpp"
#include "instrument.hpp"

#include <optional>

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// Where a handle sits along one side: at the start, at the end (side - 9)
// or in the middle (side / 2 - 4); and which edge it moves: -1 the left or
// top one, +1 the right or bottom one, 0 none.
enum class At { Start, End, Middle };

struct Handle {
    const char* attr;
    const char* release;
    const char* cursor;
    At x, y;
    int dx, dy;
};

constexpr Handle kHandles[] = {
    {"ax1", "topleftUp", "top_left_corner", At::Start, At::Start, -1, -1},
    {"ax2", "toprightUp", "top_right_corner", At::End, At::Start, 1, -1},
    {"ax3", "bottomleftUp", "bottom_left_corner", At::Start, At::End, -1, 1},
    {"ax4", "bottomrightUp", "bottom_right_corner", At::End, At::End, 1, 1},
    {"ax5", "middleleftUp", "sb_h_double_arrow", At::Start, At::Middle, -1, 0},
    {"ax6", "middlerightUp", "sb_h_double_arrow", At::End, At::Middle, 1, 0},
    {"ax7", "middletopUp", "sb_v_double_arrow", At::Middle, At::Start, 0, -1},
    {"ax8", "middlebottomUp", "sb_v_double_arrow", At::Middle, At::End, 0, 1},
};

py::object offset(At at, const py::object& side) {
    switch (at) {
        case At::Start:
            return py::int_(0);
        case At::End:
            return side - py::int_(9);
        default:
            return side / py::int_(2) - py::int_(4);
    }
}

// A size drawDot is given: a real number from 0 to the screen's size.
void requireSide(const py::handle& v, const char* name) {
    const double d = number(v, name);
    if (!(d >= 0 && d <= static_cast<double>(kScreenMost)))
        refuseValue(name, "must be from 0 to " + std::to_string(kScreenMost) + " pixels", v);
}

struct Box {
    long long x0, y0, w, h;
};

Box storedBox(const py::object& self) {
    return {integer(self.attr("x0"_k), "x0"), integer(self.attr("y0"_k), "y0"), integer(self.attr("w"_k), "w"),
            integer(self.attr("h"_k), "h")};
}

// The box as a geometry Tk can take, refused before anything changes.
Geometry checked(const Box& b) {
    const py::int_ one(1);
    return scaleGeometry(py::int_(b.x0), py::int_(b.y0), py::int_(b.w), py::int_(b.h), one, one);
}

void report(const py::object& self) {
    deliver(self, "callBack"_k, [&] {
        return py::make_tuple(self.attr("ID"_k), self.attr("x0"_k), self.attr("y0"_k), self.attr("w"_k),
                              self.attr("h"_k));
    });
}

// Stores the new box and draws the frame again there, which reports.
void moveTo(const py::object& self, const Box& b) {
    const Geometry g = checked(b);
    self.attr("x0"_k) = g.x0;
    self.attr("y0"_k) = g.y0;
    self.attr("w"_k) = g.w;
    self.attr("h"_k) = g.h;
    self.attr("reDraw"_k)();
}

// An event coordinate or a press point: an integer near the screen (far
// beyond it only by a generated event), so that drags add up exactly.
long long coordinate(const py::handle& v, const char* name) {
    constexpr long long far = 1LL << 40;
    const long long c = integer(v, name);
    if (c < -far || c > far) refuseValue(name, "must lie near the screen", v);
    return c;
}

// Release minus press along one axis of the widget that got both; none
// before the first press.
std::optional<long long> dragOf(const py::object& self, const py::object& event, bool across) {
    py::object from = self.attr(across ? "xD"_k : "yD"_k);
    if (from.is_none()) return std::nullopt;
    return coordinate(event.attr(across ? "x"_k : "y"_k), across ? "event.x" : "event.y") -
           coordinate(from, across ? "xD" : "yD");
}

// One side of the box after a handle moved the edge `side` (-1 start, +1
// end) by d. A side never shrinks below one pixel.
void moveEdge(long long& start, long long& size, int side, long long d) {
    if (side == 0) return;
    long long grown = side < 0 ? size - d : size + d;
    if (grown < 1 && grown < size) grown = std::min(size, 1LL);
    if (side < 0) start += size - grown;
    size = grown;
}

void release(const py::object& self, const py::object& event, const Handle& k) {
    std::optional<long long> x1 = 0, y1 = 0;
    if (k.dx != 0) x1 = dragOf(self, event, true);
    if (k.dy != 0) y1 = dragOf(self, event, false);
    if (!x1 || !y1) return;
    // A corner acts only on a drag outward (or none) along both axes.
    if (k.dx != 0 && k.dy != 0 && (*x1 * k.dx < 0 || *y1 * k.dy < 0)) return;
    Box b = storedBox(self);
    moveEdge(b.x0, b.w, k.dx, *x1);
    moveEdge(b.y0, b.h, k.dy, *y1);
    moveTo(self, b);
}

}  // namespace

void defineZuSize() {
    Class c("ZuSize");
    auto ports = c.ports();
    c.def("__init__", {"self", "win", "ID", "x0", "y0", "w", "h", "cb", "cf", "txt", {"rx", 1}, {"ry", 1}},
          [ports](Self self, Arg<"win"> win, Arg<"ID"> ID, Arg<"x0"> x0, Arg<"y0"> y0, Arg<"w"> w, Arg<"h"> h,
                  Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"rx"> rx, Arg<"ry"> ry) {
              requireWindow(win, "win");
              requireTkColours(win, {{cb, "cb"}, {cf, "cf"}});
              tkText(txt);
              const Geometry g = scaleGeometry(x0, y0, w, h, rx, ry);
              self.attr("ID"_k) = ID;
              self.attr("x0"_k) = g.x0;
              self.attr("y0"_k) = g.y0;
              self.attr("w"_k) = g.w;
              self.attr("h"_k) = g.h;
              self.attr("cf"_k) = cf;
              self.attr("txt"_k) = txt;
              ports.open(self);
              // No press yet: a release before one moves nothing.
              self.attr("xD"_k) = py::none();
              self.attr("yD"_k) = py::none();
              py::object ax = G("tk"_k).attr("Canvas"_k)(win, "bg"_a = tkText(cb), "highlightthickness"_a = 1,
                                                         "highlightbackground"_a = tkText(cf), "cursor"_a = "fleur");
              self.attr("ax"_k) = ax;
              place(ax, g);
              ax.attr("bind"_k)("<ButtonPress-1>", self.attr("mouseDown"_k));
              ax.attr("bind"_k)("<ButtonRelease-1>", self.attr("moveUp"_k));
              self.attr("drawDot"_k)(g.w, g.h);
          });
    c.port("addCallBackSize", "callBack");
    c.def("drawDot", {"self", "w", "h"}, [](Self self, Arg<"w"> w, Arg<"h"> h) {
        requireSide(w, "w");
        requireSide(h, "h");
        const py::str caption = tkText(self.attr("txt"_k)), colour = tkText(self.attr("cf"_k));
        py::object ax = self.attr("ax"_k);
        const py::int_ two(2);
        self.attr("ax0"_k) = ax.attr("create_text"_k)(w / two, h / two, "text"_a = caption, "fill"_a = colour);
        py::object canvas = G("tk"_k).attr("Canvas"_k);
        py::object press = self.attr("mouseDown"_k);
        for (const Handle& k : kHandles) {
            py::object dot = canvas(ax, "bg"_a = "#444444", "highlightthickness"_a = 0, "cursor"_a = k.cursor);
            self.attr(key(k.attr)) = dot;
            dot.attr("place"_k)("x"_a = offset(k.x, w), "y"_a = offset(k.y, h), "width"_a = 8, "height"_a = 8);
            dot.attr("bind"_k)("<ButtonPress-1>", press);
            dot.attr("bind"_k)("<ButtonRelease-1>", self.attr(key(k.release)));
        }
    });
    c.def("delDot", {"self"}, [](Self self) {
        self.attr("ax"_k).attr("delete"_k)(self.attr("ax0"_k));
        for (const Handle& k : kHandles) self.attr(key(k.attr)).attr("destroy"_k)();
    });
    c.def("reDraw", {"self"}, [](Self self) {
        const Geometry g = checked(storedBox(self));
        self.attr("delDot"_k)();
        self.attr("drawDot"_k)(g.w, g.h);
        place(self.attr("ax"_k), g);
        report(self);
    });
    c.def("mouseDown", {"self", "event"}, [](Self self, Arg<"event"> event) {
        py::object x = event.attr("x"_k), y = event.attr("y"_k);
        self.attr("xD"_k) = x;
        self.attr("yD"_k) = y;
        // Within 10 pixels of the left or top edge, and on every handle,
        // the press only marks where a drag starts.
        const py::int_ band(10);
        if (x < band || y < band) return;
        report(self);
    });
    c.def("moveUp", {"self", "event"}, [](Self self, Arg<"event"> event) {
        const std::optional<long long> x1 = dragOf(self, event, true);
        const std::optional<long long> y1 = dragOf(self, event, false);
        if (!x1 || !y1) return;
        Box b = storedBox(self);
        b.x0 += *x1;
        b.y0 += *y1;
        moveTo(self, b);
    });
    for (const Handle& k : kHandles) {
        c.def(k.release, {"self", "event"}, [h = &k](Self self, Arg<"event"> event) { release(self, event, *h); });
    }
    c.finish();
}

}  // namespace zuvo::tk
