// What the two pixmap displays share: the canvas with its one painter, the
// label that shows it, and the fields that edit one number each.
#include "fast_displays.hpp"

#include <cmath>

namespace zuvo::qt {

void openCanvas(const py::object& self, int w, int h, const py::handle& fill) {
    // A new pixmap holds whatever its memory held: it is filled before any
    // drawing, so no corner the drawings leave out shows that.
    py::object canvas = G("QPixmap"_k)(w, h);
    canvas.attr("fill"_k)(G("QColor"_k)(fill));
    self.attr("canvas"_k) = canvas;
    // The painter holds its pixmap: a painter that outlives the pixmap it
    // paints on ends on freed memory when it goes, and an object's
    // attributes go in no order one can rely on.
    py::object pt = G("QPainter"_k)(canvas);
    pt.attr("canvas"_k) = canvas;
    self.attr("pt"_k) = pt;
}

bool resizeCanvas(const py::object& self, int w, int h, const py::handle& fill, const Rect& from, const Rect& to) {
    py::object old = self.attr("canvas"_k);
    if (old.attr("width"_k)().cast<int>() == w && old.attr("height"_k)().cast<int>() == h) return false;
    py::object oldPainter = self.attr("pt"_k);
    py::object pen = oldPainter.attr("pen"_k)(), brush = oldPainter.attr("brush"_k)();
    py::object hints = oldPainter.attr("renderHints"_k)();
    oldPainter.attr("end"_k)();
    openCanvas(self, w, h, fill);
    py::object pt = self.attr("pt"_k);
    pt.attr("setRenderHints"_k)(hints);
    py::object QRect = G("QRect"_k);
    if (from.w > 0 && from.h > 0 && to.w > 0 && to.h > 0)
        pt.attr("drawPixmap"_k)(QRect(to.x, to.y, to.w, to.h), old, QRect(from.x, from.y, from.w, from.h));
    pt.attr("setPen"_k)(pen);
    pt.attr("setBrush"_k)(brush);
    return true;
}

void storeLook(const py::object& self, const py::object& win, const Geometry& g, const py::object& cb,
               const py::object& cf, const py::object& ylow, const py::object& yhigh, const py::object& xlow,
               const py::object& xhigh) {
    self.attr("cb"_k) = cb;
    self.attr("cf"_k) = cf;
    self.attr("ylow"_k) = ylow;
    self.attr("yhigh"_k) = yhigh;
    self.attr("xlow"_k) = xlow;
    self.attr("xhigh"_k) = xhigh;
    py::object ax = G("QLabel"_k)(win);
    self.attr("ax"_k) = ax;
    place(ax, g);
}

std::pair<int, int> paintBackground(const py::object& self) {
    py::object canvas = self.attr("canvas"_k);
    const int w = canvas.attr("width"_k)().cast<int>(), h = canvas.attr("height"_k)().cast<int>();
    py::object pt = self.attr("pt"_k);
    py::object QPainter = G("QPainter"_k);
    py::object cb = G("QColor"_k)(self.attr("cb"_k));
    py::object pen = G("QPen"_k)(G("QColor"_k)(self.attr("cf"_k)), 1);
    pt.attr("fillRect"_k)(0, 0, w, h, cb);
    pt.attr("setRenderHints"_k)(QPainter.attr("Antialiasing"_k) | QPainter.attr("SmoothPixmapTransform"_k));
    pt.attr("setBrush"_k)(G("QBrush"_k)(cb));
    pt.attr("drawRoundedRect"_k)(0, 0, w, h, 10, 10);
    pt.attr("setPen"_k)(pen);
    return {w, h};
}

void showCanvas(const py::object& self) {
    py::object ax = self.attr("ax"_k);
    ax.attr("setPixmap"_k)(self.attr("canvas"_k));
    ax.attr("setScaledContents"_k)(true);
}

py::object fieldNumber(const py::object& field, const char* prefix, bool integral) {
    py::object text = field.attr("text"_k)();
    if (*prefix) text = text.attr("replace"_k)(prefix, "");
    py::object builtins = py::module_::import("builtins");
    try {
        py::object v = builtins.attr(integral ? "int"_k : "float"_k)(text);
        // inf and nan read as floats but are no limit a display can scale by.
        if (!integral && !std::isfinite(v.cast<double>())) return py::none();
        return v;
    } catch (py::error_already_set& e) {
        if (e.matches(PyExc_ValueError)) return py::none();
        throw;
    }
}

}  // namespace zuvo::qt
