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
    self.attr("pt"_k) = G("QPainter"_k)(canvas);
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
