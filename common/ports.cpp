/*
 * Implements the consumer list's access and delivers one attribute. The list and its length are
 * read once at construction; at() reads entry i fresh from the list each time and rejects anything
 * uncallable before delivery.
 */
#include "ports.hpp"

#include "arguments.hpp"

namespace zuvo {

Consumers::Consumers(const py::object& producer, py::handle name)
    : producer_(producer), list_(producer.attr(name)), name_(name), size_(py::len(list_)) {}

py::object Consumers::at(std::size_t i) const {
    py::object consumer = list_[py::int_(i)];
    if (PyCallable_Check(consumer.ptr())) return consumer;
    const std::string owner = py::str(py::type::of(producer_).attr("__name__"_k));
    const std::string list = py::str(name_);
    // The index is shown counting from 1, so consumer 0 is reported as "consumer 1".
    throw py::type_error(owner + ": consumer " + std::to_string(i + 1) + " of " + portOfList(owner, list) + " is " +
                         shortRepr(consumer) +
                         ", not a function (pass the port itself, such as gen.setVSFre, without parentheses)");
}

void deliverAttr(const py::object& self, py::handle list, py::handle attr) {
    // The lambda returns a one-element tuple, which makes deliver call it once per consumer rather
    // than pass it as the value.
    deliver(self, list, [&] { return py::make_tuple(self.attr(attr)); });
}

}  // namespace zuvo
