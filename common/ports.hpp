// Output ports and delivery.
//
// A port is declared on one line, at its place in the class:
//
//     c.port("addCallBack2D", "callBack");
//
// which defines the method that registers a consumer in the list. The class
// remembers its lists, and the constructor opens them all with
// `ports.open(self)`, where `ports = c.ports()` was taken when the
// constructor was defined (the lists declared later are included).
#pragma once

#include "pyfunc.hpp"

#include <type_traits>
#include <vector>

namespace zuvo {

// Calls every consumer of `consumers` in registration order; the length is
// read once, so a consumer added during a delivery is first called at the
// next one. The payload is either the values themselves, or one callable
// returning a py::tuple of them, evaluated afresh for every consumer (as a
// Python loop evaluates its argument expression at each call: a consumer
// that changes the producer's state changes what later consumers receive).
template <class... A>
void deliver(const py::handle& consumers, A&&... payload) {
    auto list = py::reinterpret_borrow<py::object>(consumers);
    const auto n = py::len(list);
    if constexpr (sizeof...(A) == 1 &&
                  ((!std::is_base_of_v<py::handle, std::decay_t<A>> && std::is_invocable_r_v<py::tuple, A&>) && ...)) {
        for (std::size_t i = 0; i < n; ++i) list[py::int_(i)](*(payload(), ...));
    } else {
        for (std::size_t i = 0; i < n; ++i) list[py::int_(i)](payload...);
    }
}

// Delivers the attribute `attr` of `self` to the list attribute `list`,
// read afresh for every consumer.
void deliverAttr(const py::object& self, py::handle list, py::handle attr);

}  // namespace zuvo
