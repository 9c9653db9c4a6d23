/*
 * Shared steps of the choice widgets: addChoiceInit checks the fonts, items and starting index
 * before its build callback makes the widget, and the other helpers keep the items in l1 with
 * their count in M, then read and hand on the item at the chosen index v.
 */
#include "choices.hpp"

namespace zuvo::tk {

void addChoiceInit(Class& c, const char* cb, const char* cf, std::function<void(const Choice&)> build) {
    c.def(
        "__init__",
        frameParams({{"cb", cb}, {"cf", cf}, {"txt", "1.Sin,2.Square,3.SawTooth,4.Random"}, {"fsize", 12}, {"val", 0}}),
        [build](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fsize"> fsize, Arg<"val"> val) {
            const py::int_ fs(fontSize(fsize, "fsize"));
            py::list list = items(txt, "txt");
            // val is checked against the item count, yet Choice keeps it as given beside the
            // checked start.
            const long long start = itemIndex(val, py::len(list), "val");
            Geometry g = f.store();
            build({f, g, list, start, cb, cf, fs, val});
        });
}

void storeItems(const py::object& self, const py::list& items) {
    self.attr("l1"_k) = items;
    self.attr("M"_k) = py::int_(py::len(items));
}

py::object chosenItem(const py::object& self) {
    py::object list = self.attr("l1"_k), v = self.attr("v"_k);
    try {
        return list[v];
    } catch (py::error_already_set& e) {
        // Only an IndexError is reworded; with 3 items and v = 5 the message reads "0 to 2, got
        // 5".
        if (!e.matches(PyExc_IndexError)) throw;
        const auto n = static_cast<long long>(py::len(list));
        refuse(PyExc_IndexError, "the current index v must be the index of one of the " + std::to_string(n) +
                                     " items (0 to " + std::to_string(n - 1) + "), got " + shortRepr(v));
    }
}

void deliverChosenItem(const py::object& self) {
    deliver(self, "callBack1"_k, [&] { return py::make_tuple(chosenItem(self)); });
}

void addChosenItemGetter(Class& c) {
    c.def("getValueString", {"self"}, [](Self self) { return chosenItem(self); });
}

long long chosenIndex(const py::object& self, const py::handle& v) {
    return itemIndex(v, py::len(self.attr("l1"_k)), "v");
}

void checkChosenIndex(const Args& bound) {
    // With no v bound there is nothing to check here.
    if (bound.size() < 2) return;
    // Only a negative integer v goes on to itemIndex, so l1 is read just for it.
    if (integer(bound[1], "v") < 0) chosenIndex(bound[0], bound[1]);
}

}  // namespace zuvo::tk
