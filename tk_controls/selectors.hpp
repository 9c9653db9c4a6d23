// What the selectors and containers (radio and check groups, tab pages,
// notebook) share: an index into their items or pages, taken as Python's
// list indexing takes it.
#pragma once

#include "frame.hpp"

#include <cstddef>

namespace zuvo::tk {

// v as an index of one of `count` things called `what` ("items", "pages"):
// an integer from -count to count - 1 (TypeError for any other kind,
// IndexError naming v outside that range). Returns the index from 0.
long long listIndex(const py::handle& v, std::size_t count, const char* name, const char* what);

}  // namespace zuvo::tk
