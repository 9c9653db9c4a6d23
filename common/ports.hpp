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

// The consumer list `name` of `producer`, its length read once: a consumer
// added during a delivery is first called at the next one.
class Consumers {
public:
    Consumers(const py::object& producer, py::handle name);
    std::size_t size() const { return size_; }
    // Consumer i. One that cannot be called is a wiring mistake (a port
    // registered with its call, `gen.setVSFre(100)`, instead of the port),
    // reported as a TypeError that names the producer, its port and the
    // consumer, before anything is delivered to it.
    py::object at(std::size_t i) const;

private:
    py::object producer_, list_;
    py::handle name_;
    std::size_t size_;
};

// Calls every consumer in registration order. The payload is either the
// values themselves, or one callable returning a py::tuple of them,
// evaluated afresh for every consumer (as a Python loop evaluates its
// argument expression at each call: a consumer that changes the producer's
// state changes what later consumers receive). An exception raised inside a
// consumer travels on unchanged.
template <class... A>
void deliver(const Consumers& consumers, A&&... payload) {
    const auto n = consumers.size();
    if constexpr (sizeof...(A) == 1 &&
                  ((!std::is_base_of_v<py::handle, std::decay_t<A>> && std::is_invocable_r_v<py::tuple, A&>) && ...)) {
        for (std::size_t i = 0; i < n; ++i) consumers.at(i)(*(payload(), ...));
    } else {
        for (std::size_t i = 0; i < n; ++i) consumers.at(i)(payload...);
    }
}
// The same for the list `name` of `producer`.
template <class... A>
void deliver(const py::object& producer, py::handle name, A&&... payload) {
    deliver(Consumers(producer, name), std::forward<A>(payload)...);
}

// Delivers the attribute `attr` of `self` to the list attribute `list`,
// read afresh for every consumer.
void deliverAttr(const py::object& self, py::handle list, py::handle attr);

}  // namespace zuvo
