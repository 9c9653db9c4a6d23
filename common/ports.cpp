#include "ports.hpp"

namespace zuvo {

void deliverAttr(const py::object& self, py::handle list, py::handle attr) {
    deliver(self.attr(list), [&] { return py::make_tuple(self.attr(attr)); });
}

}  // namespace zuvo
