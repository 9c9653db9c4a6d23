// Timer, colour bar, spin box, combo box, list box and text box.
#pragma once

#include "frame.hpp"

namespace zuvo::tk {

void defineZuColorBar();
void defineZuTimer();
void defineZuSpinBox();
void defineZuComboBox();
void defineZuListBox();
void defineZuText();

// `v` as a row index of a list of `count` items; TypeError for a
// non-integer, ValueError outside 0..count-1, both naming `what`.
long long requireItemIndex(const py::object& v, std::size_t count, const char* what);
// items[v], with an IndexError that says which index names no item.
py::object itemAt(const py::object& items, const py::object& v);

}  // namespace zuvo::tk
