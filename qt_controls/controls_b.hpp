// The progress bar, the painted switch and the button groups of the Qt
// control module.
#pragma once

#include "arguments.hpp"

namespace zuvo::qt {

void defineZuSwitch();
void defineZuProgress();
void defineZuVButtonGroup();
void defineZuHButtonGroup();

// A parent for a new widget: a Qt widget, or None. PyQt5 takes a text in
// the parent's place for a label and makes a window of its own, and Qt ends
// the process when a widget is made before the QApplication: both are
// refused before anything is made.
inline void requireParent(const py::handle& win, const char* name) {
    if (!win.is_none() && !py::isinstance(win, G("QWidget"_k))) refuseType(name, "must be a Qt widget or None", win);
    if (!py::isinstance(G("QApplication"_k).attr("instance"_k)(), G("QApplication"_k)))
        refuse(PyExc_ValueError, "a QApplication must exist before a control is made");
}

}  // namespace zuvo::qt
