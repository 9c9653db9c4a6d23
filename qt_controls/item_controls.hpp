// What the item controls (list box, combo box) check before anything is
// stored or made.
#pragma once

#include "frame.hpp"

namespace zuvo::qt {

// The scaled geometry, the items of `txt`, the font size, and the first
// index.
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

}  // namespace zuvo::qt
