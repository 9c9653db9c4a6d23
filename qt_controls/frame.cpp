/*
 * Implements placing a widget by geometry, the resize built on it, style texts made by putting
 * control attributes into a template, fonts of a point size, and the checks every constructor runs
 * before it makes a widget. styleText and the methods addStyle defines share one substitution, so
 * both replace placeholders the same way.
 */
#include "frame.hpp"

#include <string>
#include <vector>

namespace zuvo::qt {

void place(const py::object& widget, const Geometry& g) { widget.attr("setGeometry"_k)(g.x0, g.y0, g.w, g.h); }

void addResize(Class& c) { addCommonResize(c, place); }

namespace {

using Marks = std::vector<std::pair<const char*, const char*>>;

py::str substitute(const py::object& self, const char* style, const Marks& marks) {
    py::str text(style);
    // Each pass works on the text the previous pass produced, so a later mark inside an earlier
    // attribute's text is replaced too.
    for (const auto& [mark, attr] : marks) text = text.attr("replace"_k)(mark, py::str(self.attr(key(attr))));
    return text;
}

}  // namespace

py::str styleText(const py::object& self, const char* style,
                  std::initializer_list<std::pair<const char*, const char*>> placeholders) {
    return substitute(self, style, Marks(placeholders));
}

void addStyle(Class& c, const char* name, const char* style,
              std::initializer_list<std::pair<const char*, const char*>> placeholders) {
    // The placeholders are copied into a vector the method keeps, because the initializer_list's
    // array lasts only for this call.
    c.def(name, {"self"}, [style, marks = Marks(placeholders)](Self self) { return substitute(self, style, marks); });
}

void addSetStyleSheet(Class& c) {
    c.def("setStyleSheet", {"self", "txt"},
          [](Self self, Arg<"txt"> txt) { self.attr("ax"_k).attr("setStyleSheet"_k)(txt); });
}

py::object pointFont(const py::handle& points) {
    py::object font = G("QFont"_k)();
    font.attr("setPointSize"_k)(points);
    return font;
}

void requireApplication() {
    if (G("QApplication"_k).attr("instance"_k)().is_none())
        refuse(PyExc_RuntimeError, "a QApplication must exist before a Qt control is made");
}

void requireParent(const py::handle& win, const char* name) {
    // None passes the type check, and a bad parent is refused before the application check runs.
    if (!win.is_none() && !py::isinstance(win, G("QWidget"_k))) refuseType(name, "must be a Qt widget or None", win);
    requireApplication();
}

}  // namespace zuvo::qt
