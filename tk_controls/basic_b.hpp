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

// Item list texts of the choice controls: split at every "," with nothing
// stripped; a text that is not a str raises TypeError naming `what`.
py::list splitItems(const py::object& txt, const char* what);
// The index of the last item equal to `text`; 0 when none is.
long long lastEqualIndex(const py::list& items, const py::object& text);
// `v` as a row index of a list of `count` items; TypeError for a
// non-integer, ValueError outside 0..count-1, both naming `what`.
long long requireItemIndex(const py::object& v, std::size_t count, const char* what);
// items[v], with an IndexError that says which index names no item.
py::object itemAt(const py::object& items, const py::object& v);

}  // namespace zuvo::tk
