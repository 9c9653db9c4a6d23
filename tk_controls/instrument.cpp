// The shape the canvas-drawn instruments share (instrument.hpp).
#include "instrument.hpp"

#include "common/kernels/dial.hpp"

#include <cmath>

namespace zuvo::tk {

using namespace pybind11::literals;

// Keeps the widget's Tk interpreter, its bound call and the widget path from `_w`. Every item
// command is then sent as `path create ...` or `path delete ...` through that one call.
Canvas::Canvas(const py::object& ax)
    : tk_(ax.attr("tk"_k)), call_(tk_.attr("call"_k)), path_(py::str(ax.attr("_w"_k))) {}

// The call may return an exact int; only other results are converted with tk.getint.
py::object Canvas::itemId(const py::object& result) const {
    if (PyLong_CheckExact(result.ptr())) return result;
    return tk_.attr("getint"_k)(result);
}

namespace {

// Flattens one level only: a list or tuple adds each of its elements as a word, and anything else,
// including a nested list inside one, is added as a single word.
void addItems(py::list& words, const py::handle& item) {
    if (PyList_Check(item.ptr()) || PyTuple_Check(item.ptr())) {
        for (py::handle one : item) words.append(one);
    } else {
        words.append(item);
    }
}

}  // namespace

// The words always start with path and "delete". When every item was an empty list, only those two
// words remain and no Tcl call is made.
void Canvas::remove(std::initializer_list<py::handle> items) const {
    py::list words;
    words.append(path_);
    words.append("delete");
    for (py::handle item : items) addItems(words, item);
    if (py::len(words) > 2) call_(*words);
}

// Same as the initializer_list form; resize uses this one to pass the face attributes it
// collected.
void Canvas::remove(const std::vector<py::object>& items) const {
    py::list words;
    words.append(path_);
    words.append("delete");
    for (const py::object& item : items) addItems(words, item);
    if (py::len(words) > 2) call_(*words);
}

// The checks run in this order: mlow finite, mhigh finite, equal bounds (ZeroDivisionError), then
// a finite difference. For example, mlow = -1e308 and mhigh = 1e308 are each finite, but their
// difference overflows to inf, so the call raises ValueError.
void requireRange(const py::handle& mlow, const py::handle& mhigh) {
    const double lo = number(mlow, "mlow"), hi = number(mhigh, "mhigh");
    if (!std::isfinite(lo)) refuseValue("mlow", "must be a finite number", mlow);
    if (!std::isfinite(hi)) refuseValue("mhigh", "must be a finite number", mhigh);
    if (hi == lo)
        refuse(PyExc_ZeroDivisionError, "mhigh must differ from mlow, the range divides every drawing; got " +
                                            shortRepr(mlow) + " and " + shortRepr(mhigh));
    if (!std::isfinite(hi - lo))
        refuse(PyExc_ValueError, "mhigh - mlow must be finite, got " + shortRepr(mlow) + " and " + shortRepr(mhigh));
}

namespace {

// A value and its range as numbers: the value finite, the range not empty
// (it divides the drawing).
struct Ranged {
    double x, vmin, vmax;
};

// v is checked first with finiteNumber. The bounds are only converted here, not checked for
// finiteness. Equal bounds raise ZeroDivisionError, whose message shows lo only.
Ranged rangedValue(const py::handle& lo, const py::handle& hi, const py::handle& v, const char* name) {
    const double x = finiteNumber(v, name);
    const double vmin = number(lo, "vmin"), vmax = number(hi, "vmax");
    if (vmax == vmin)
        refuse(PyExc_ZeroDivisionError,
               "vmax must differ from vmin, the range divides the drawing; both are " + shortRepr(lo));
    return {x, vmin, vmax};
}

[[noreturn]] void refuseFarFrom(const py::handle& lo, const py::handle& hi, const py::handle& v, const char* name) {
    refuseValue(name, "must lie within a finite distance of the range " + shortRepr(lo) + " to " + shortRepr(hi), v);
}

}  // namespace

// offset = x - vmin and range = vmax - vmin. The span is refused when either of them, or the
// Span's fraction, is not finite. For example, vmin = -1e308 and v = 1e308 give an offset that
// overflows to inf, so the call raises the "finite distance" ValueError.
Span spanOf(const py::handle& lo, const py::handle& hi, const py::handle& v, const char* name) {
    const Ranged r = rangedValue(lo, hi, v, name);
    Span s{r.x - r.vmin, r.vmax - r.vmin};
    if (!std::isfinite(s.offset) || !std::isfinite(s.range) || !std::isfinite(s.fraction()))
        refuseFarFrom(lo, hi, v, name);
    return s;
}

Span spanOf(const py::object& self, const py::handle& v, const char* name) {
    // Read in this order on every compiler: a worker's check reads them too.
    py::object vmin = self.attr("vmin"_k);
    py::object vmax = self.attr("vmax"_k);
    return spanOf(vmin, vmax, v, name);
}

// Unlike spanOf, this refuses each infinite bound on its own. x is already finite, and the share
// itself comes from kernels::dialShare with scale passed through unchanged.
double dialShareOf(const py::handle& lo, const py::handle& hi, const py::handle& v, double scale, const char* name) {
    const Ranged r = rangedValue(lo, hi, v, name);
    if (!std::isfinite(r.vmin) || !std::isfinite(r.vmax)) refuseFarFrom(lo, hi, v, name);
    return kernels::dialShare(r.x, r.vmin, r.vmax, scale);
}

// Each coordinate must be finite and at most 1e15 in magnitude. For example, 2e15 is refused, and
// NaN fails isfinite, so it is refused too.
void requireDrawable(std::initializer_list<double> coords, const py::handle& v, const char* name) {
    constexpr double far = 1e15;  // Tk keeps canvas coordinates as doubles; beyond this it rounds wildly
    for (double c : coords)
        if (!std::isfinite(c) || std::fabs(c) > far) refuseValue(name, "puts the drawing beyond any screen", v);
}

// With the knobs' default "0,100", items gives two parts and least = 2 passes. A txt of "0" gives
// one part and raises IndexError.
py::list labelItems(const py::handle& txt, std::size_t least, const char* name) {
    py::list parts = items(txt, name);
    if (py::len(parts) < least)
        refuse(PyExc_IndexError, std::string(name) + " must hold at least " + std::to_string(least) +
                                     " items separated by \",\", got " + shortRepr(txt));
    return parts;
}

// Only a str passes; bytes or a tuple raise TypeError before Tk is asked.
void requireColourText(const py::handle& v, const char* name) {
    if (!PyUnicode_Check(v.ptr())) refuseType(name, "must be a colour text such as \"#003355\"", v);
}

// winfo_rgb's result is discarded; the call serves only as Tk's own parse of the colour. Only a
// TclError becomes the ValueError, and any other exception propagates unchanged.
void requireTkColour(const py::object& win, const py::handle& v, const char* name) {
    requireColourText(v, name);
    try {
        win.attr("winfo_rgb"_k)(tkText(v));
    } catch (py::error_already_set& e) {
        if (!e.matches(G("tk"_k).attr("TclError"_k))) throw;
        refuseValue(name, "must be a colour that Tk knows", v);
    }
}

// Checks the colours in the order given; the first refusal stops the rest.
void requireTkColours(const py::object& win, std::initializer_list<std::pair<py::handle, const char*>> colours) {
    for (const auto& [v, name] : colours) requireTkColour(win, v, name);
}

// Both sides become the smaller one, and x0, y0 stay. For example, w = 200 and h = 150 give 150 by
// 150. Once the first branch sets w = h, the second cannot fire.
Geometry squared(Geometry g) {
    if (g.w > g.h) g.w = g.h;
    if (g.h > g.w) g.h = g.w;
    return g;
}

// w0 and h0 stay as the base that resize scales, while w and h are overwritten by each resize.
void storePlacement(const py::object& self, const Geometry& g) {
    self.attr("x0"_k) = g.x0;
    self.attr("y0"_k) = g.y0;
    self.attr("w0"_k) = g.w;
    self.attr("h0"_k) = g.h;
    self.attr("w"_k) = g.w;
    self.attr("h"_k) = g.h;
}

// No width or height is given to the canvas constructor. The canvas is stored in self.ax before
// place is called with g.
py::object makeCanvas(const py::object& self, const py::object& win, const py::object& bg, const Geometry& g,
                      bool handCursor) {
    py::object ax = handCursor
                        ? G("tk"_k).attr("Canvas"_k)(win, "bg"_a = bg, "cursor"_a = "hand2", "highlightthickness"_a = 0)
                        : G("tk"_k).attr("Canvas"_k)(win, "bg"_a = bg, "highlightthickness"_a = 0);
    self.attr("ax"_k) = ax;
    place(ax, g);
    return ax;
}

py::tuple labelFont(const py::object& fsize, bool bold) {
    if (bold) return py::make_tuple("times new roman", fsize, "bold");
    return py::make_tuple("times new roman", fsize);
}

// Each self.attr fetches the bound method as it is at bind time.
void bindDrag(const py::object& self) {
    py::object bind = self.attr("ax"_k).attr("bind"_k);
    bind("<ButtonPress-1>", self.attr("mouseDown"_k));
    bind("<ButtonRelease-1>", self.attr("mouseUp"_k));
    bind("<Motion>", self.attr("mouseMove"_k));
}

// st is cleared first, so a motion after the release is ignored: the knob's mouseMove returns
// while st is 0. Then the linked variable is set, and the consumers are called last.
void endDrag(const py::object& self) {
    self.attr("st"_k) = py::int_(0);
    setLinked(self, self.attr("v"_k));
    deliverAttr(self, "callBack"_k, "v"_k);
}

// resize scales the base geometry by rx, ry, squares it where asked, and stores the new values.
// prepareMoving then checks the stored v at the new size. If that fails, the old values are put
// back and the exception propagates with the canvas untouched. Otherwise the canvas is placed, the
// old face items are deleted in one call, and the face and moving item are drawn again.
void addRedraw(Class& c, Redraw how) {
    c.def("resize", {"self", "rx", "ry"}, [how](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        py::object bx = self.attr(how.positionBaseApart ? "x00"_k : "x0"_k);
        py::object by = self.attr(how.positionBaseApart ? "y00"_k : "y0"_k);
        Geometry g = scaleGeometry(bx, by, self.attr("w0"_k), self.attr("h0"_k), rx, ry);
        if (how.square) g = squared(g);
        // The new size is stored for the moving item's check, and put back
        // if the stored value cannot be drawn at it.
        const std::vector<py::handle> keys = how.positionBaseApart
                                                 ? std::vector<py::handle>{"x0"_k, "y0"_k, "w"_k, "h"_k}
                                                 : std::vector<py::handle>{"w"_k, "h"_k};
        const std::vector<py::object> values =
            how.positionBaseApart ? std::vector<py::object>{g.x0, g.y0, g.w, g.h} : std::vector<py::object>{g.w, g.h};
        std::vector<py::object> before;
        // The old values are read before any is overwritten so the refusal path can restore them
        // exactly.
        for (py::handle k : keys) before.push_back(self.attr(k));
        for (std::size_t i = 0; i < keys.size(); ++i) self.attr(keys[i]) = values[i];
        std::function<void()> drawMoving;
        try {
            drawMoving = how.prepareMoving(self);
        } catch (...) {
            for (std::size_t i = 0; i < keys.size(); ++i) self.attr(keys[i]) = before[i];
            throw;
        }
        place(self.attr("ax"_k), g);
        const Canvas cv = Canvas::of(self);
        std::vector<py::object> old;
        for (const char* name : how.face) {
            py::handle key = zuvo::key(name);
            // A face attribute not yet set is skipped rather than raising AttributeError.
            if (py::hasattr(self, key)) old.push_back(self.attr(key));
        }
        // The moving item is not in face; its own drawer deletes it.
        cv.remove(old);
        how.drawFace(self, cv);
        // Drawn last so the moving item stacks above the freshly drawn face.
        drawMoving();
    });
}

}  // namespace zuvo::tk
