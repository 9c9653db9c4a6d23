// What the Qt controls add to the toolkit-neutral control frame
// (common/control_frame.hpp): placing a widget with `setGeometry`, the
// `resize` built on it, and the style texts built from a template.
#pragma once

#include "arguments.hpp"
#include "control_frame.hpp"
#include "ports.hpp"
#include "pyfunc.hpp"
#include "qt_arguments.hpp"
#include "shared.hpp"

#include <initializer_list>
#include <utility>

namespace zuvo::qt {

// widget.setGeometry(x0, y0, w, h).
void place(const py::object& widget, const Geometry& g);

// resize(rx, ry): place `ax` at the stored geometry times the ratios.
void addResize(Class& c);

// The template with each placeholder replaced, in the order given, by the
// text (str) of an attribute of the control, every occurrence of it.
py::str styleText(const py::object& self, const char* style,
                  std::initializer_list<std::pair<const char*, const char*>> placeholders);

// A style-text method `name` (CSS, Css) of the template, and
// setStyleSheet(txt), which hands txt to the widget `ax` as it is.
void addStyle(Class& c, const char* name, const char* style,
              std::initializer_list<std::pair<const char*, const char*>> placeholders);
void addSetStyleSheet(Class& c);

// A port `name(v)` that hands v on to the object's own method `to`, with
// `check(v, "v")` first: a refusal then names the port called, on the GUI
// thread as from a worker, where the hand-off runs the same check.
template <auto check>
void addRelay(Class& c, const char* name, const char* to) {
    c.def(name, {"self", "v"}, [to](Self self, Arg<"v"> v) {
        check(v, "v");
        self.attr(key(to))(v);
    });
}

// A default font of `points` points: the family stays the application's.
py::object pointFont(const py::handle& points);
// A font of `v` points, checked as fontPoints does.
inline py::object fontOf(const py::handle& v, const char* name) { return pointFont(fontPoints(v, name)); }
// A default font of `points` points for the widget (pointFont).
inline void setPointSize(const py::object& widget, int points) {
    widget.attr("setFont"_k)(pointFont(py::int_(points)));
}

// Qt ends the process when a widget is made before the QApplication: every
// constructor refuses that first (RuntimeError).
void requireApplication();
// A parent for a new widget: a Qt widget, or None (PyQt5 takes a text in the
// parent's place for a label and makes a window of its own); and an
// application to make it in.
void requireParent(const py::handle& win, const char* name);

}  // namespace zuvo::qt
