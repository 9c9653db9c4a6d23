// The item list shared by the combo box and the list box: made from a
// comma-separated text, kept in `l1` (with its length in `M`), the chosen
// index in `v` and its item reported to the text consumers `callBack1`.
#pragma once

#include "frame.hpp"

#include <functional>

namespace zuvo::tk {

// What the constructor has checked before the widget is made: the frame and
// its stored geometry, the items of `txt` and the index `val` of the first
// chosen one, and the remaining parameters as given.
struct Choice {
    Frame f;
    Geometry g;
    py::list items;
    long long start;
    py::object cb, cf, fsize, val;
};

// __init__(win, x0, y0, w, h, cb, cf, txt, fsize, val, rx, ry): the colours'
// defaults differ, the checks are shared; `build` makes the widget.
void addChoiceInit(Class& c, const char* cb, const char* cf, std::function<void(const Choice&)> build);

// self.l1 and self.M.
void storeItems(const py::object& self, const py::list& items);

// The item at the chosen index `v`, as items[v] takes it.
py::object chosenItem(const py::object& self);

// The chosen item to every text consumer, looked up afresh for each, so a
// consumer that chooses another item changes the text the later ones get.
void deliverChosenItem(const py::object& self);

// getValueString: the chosen item.
void addChosenItemGetter(Class& c);

// The index setValueSingle chooses, checked as its body checks it against
// the items `l1` (itemIndex).
long long chosenIndex(const py::object& self, const py::handle& v);
// setValueSingle's check on the calling thread: v an integer, and one below
// 0, which no list of items takes, refused as the body refuses it (the
// items are read for such a v only).
void checkChosenIndex(const Args& bound);

}  // namespace zuvo::tk
