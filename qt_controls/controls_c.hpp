// The item, tab and read-out controls of the Qt module, and the checks they
// share: every value goes through these before Qt sees it, since PyQt5
// refuses a float or an int beyond C int only after the control has
// changed (and a constructor would leave its widget in the window).
#pragma once

#include "frame.hpp"
#include "qt_side.hpp"

#include <climits>

namespace zuvo::qt {

void defineZuListBox();
void defineZuNoteBook();
void defineZuLCDNumber();
void defineZuComboBox();

// An integer a Qt int parameter takes.
inline int qtInt(const py::handle& v, const char* name) {
    const long long n = integer(v, name);
    if (n < INT_MIN || n > INT_MAX) refuseValue(name, "must be an integer from -2147483648 to 2147483647", v);
    return static_cast<int>(n);
}

// A row, item or tab index: any integer. One beyond C int names no item,
// as every index outside the items does, so it is given to Qt as -1.
inline int qtIndex(const py::handle& v, const char* name) {
    const long long n = integer(v, name);
    return n < INT_MIN || n > INT_MAX ? -1 : static_cast<int>(n);
}

// The arguments the item controls (list box, combo box) check before
// anything is stored or made: the scaled geometry, the items of `txt`, the
// font size, and the first index.
struct ItemArgs {
    Geometry g;
    py::list items;
    int points, start;
};
inline ItemArgs checkItemArgs(const Frame& f, const py::handle& txt, const py::handle& size, const char* sizeName,
                              const py::handle& val) {
    requireApplication();
    const Geometry g = f.scaled();
    py::list list = items(txt, "txt");
    const int points = qtInt(size, sizeName);
    return {g, list, points, qtIndex(val, "val")};
}

// A default font of `points` points for the widget (pointFont).
inline void setPointSize(const py::object& widget, int points) {
    widget.attr("setFont"_k)(pointFont(py::int_(points)));
}

}  // namespace zuvo::qt
