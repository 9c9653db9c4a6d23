// The item list shared by the combo box and the list box: made from a
// comma-separated text, kept in `l1` (with its length in `M`), the chosen
// index in `v` and its item reported to the text consumers `callBack1`.
#pragma once

#include "frame.hpp"

namespace zuvo::tk {

// The constructor's parameters: the colours differ, the rest is shared.
std::vector<Param> choiceParams(const char* cb, const char* cf);

// The items of `txt` and the index `val` of the first chosen one, refused
// before anything is made.
struct Choice {
    py::list items;
    long long start;
};
Choice openChoice(const py::object& txt, const py::object& val);

// self.l1 and self.M.
void storeItems(const py::object& self, const py::list& items);

// The item at the chosen index `v`, as items[v] takes it.
py::object chosenItem(const py::object& self);

// The chosen item to every text consumer, looked up afresh for each, so a
// consumer that chooses another item changes the text the later ones get.
void deliverChosenItem(const py::object& self);

// getValueString: the chosen item.
void addChosenItemGetter(Class& c);

}  // namespace zuvo::tk
