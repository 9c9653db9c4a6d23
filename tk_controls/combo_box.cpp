// Drop-down choice on a themed combo box. Constructing one selects the
// "clam" theme for the whole Tk application and recolours every combo box:
// they all share the style "TCombobox".
#include "basic_b.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

long long requireItemIndex(const py::object& v, std::size_t count, const char* what) {
    const long long i = toIndex(v, what);
    if (i < 0 || i >= static_cast<long long>(count))
        throw py::value_error(std::string(what) + " must be the index of one of the " + std::to_string(count) +
                              " items (0 to " + std::to_string(count - 1) + "), got " + reprText(v));
    return i;
}

py::object itemAt(const py::object& items, const py::object& v) {
    try {
        return items[v];
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_IndexError)) throw;
        throw py::index_error("the current index v = " + reprText(v) + " names no item of " +
                              std::to_string(py::len(items)));
    }
}

void defineZuComboBox() {
    Class c("ZuComboBox");
    c.def("__init__",
          frameParams({{"cb", "#0099aa"},
                       {"cf", "#ffffff"},
                       {"txt", "1.Sin,2.Square,3.SawTooth,4.Random"},
                       {"fsize", 12},
                       {"val", 0}}),
          [](Args& a) {
              auto self = a[0];
              py::object win = a[1], cb = a[kOwn], cf = a[kOwn + 1], val = a[kOwn + 4];
              Geometry g = storeGeometry(self, a);
              py::list items = splitItems(a[kOwn + 2], "txt");
              const long long start = requireItemIndex(val, py::len(items), "val");
              self.attr("v"_k) = val;
              self.attr("var"_k) = py::int_(0);
              self.attr("callBack"_k) = py::list();
              self.attr("callBack1"_k) = py::list();
              py::object style = G("ttk"_k).attr("Style"_k)();
              style.attr("theme_use"_k)("clam");
              style.attr("configure"_k)("TCombobox", "fieldbackground"_a = cb, "background"_a = cb, "foreground"_a = cf);
              self.attr("l1"_k) = items;
              self.attr("M"_k) = py::int_(py::len(items));
              py::object ax = G("ttk"_k).attr("Combobox"_k)(win, "values"_a = items);
              self.attr("ax"_k) = ax;
              ax.attr("configure"_k)("font"_a = py::make_tuple("Arial", a[kOwn + 3]));
              place(ax, g);
              ax.attr("current"_k)(start);
              ax.attr("bind"_k)("<<ComboboxSelected>>", self.attr("setInner"_k));
          });
    c.def("setInner", {"self", "event"}, [](Args& a) {
        auto self = a[0];
        py::object text = a[1].attr("widget"_k).attr("get"_k)();
        py::int_ index(lastEqualIndex(self.attr("l1"_k), text));
        self.attr("v"_k) = index;
        setLinked(self, index);
        deliver(self.attr("callBack"_k), index);
        // Each text consumer gets the stored item at the index `v` holds at
        // its call, so a consumer that selects another item changes the text
        // the later ones receive.
        deliverEach(self.attr("callBack1"_k), [&] { return py::make_tuple(itemAt(self.attr("l1"_k), self.attr("v"_k))); });
    });
    c.def("getValueSingle", {"self"}, [](Args& a) { return a[0].attr("v"_k); });
    c.def("setValueSingle", {"self", "v"}, [](Args& a) {
        auto self = a[0];
        const long long i = requireItemIndex(a[1], py::len(self.attr("l1"_k)), "v");
        self.attr("ax"_k).attr("current"_k)(i);
        self.attr("v"_k) = a[1];
    });
    addCallBackPorts(c, true, false);
    c.def("getValueString", {"self"}, [](Args& a) { return itemAt(a[0].attr("l1"_k), a[0].attr("v"_k)); });
    // The field keeps showing the item at the unchanged index, so a list too
    // short for it is refused before anything changes.
    c.def("updateItems", {"self", "txt"}, [](Args& a) {
        auto self = a[0];
        py::list items = splitItems(a[1], "txt");
        const long long i = requireItemIndex(self.attr("v"_k), py::len(items), "the current index v");
        self.attr("l1"_k) = items;
        self.attr("M"_k) = py::int_(py::len(items));
        py::object ax = self.attr("ax"_k);
        ax.attr("configure"_k)("values"_a = items);
        ax.attr("current"_k)(i);
    });
    addCallBackPorts(c, false, true);
    addCommonResize(c);
    c.finish();
}

}  // namespace zuvo::tk
