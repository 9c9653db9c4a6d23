// The rows of an item list in a Tk listbox; a selected row is reported as
// its index and its text.
#include "basic_b.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

void defineZuListBox() {
    Class c("ZuListBox");
    c.def("__init__",
          frameParams({{"cb", "#ddffdd"},
                       {"cf", "#000000"},
                       {"txt", "1.Sin,2.Square,3.SawTooth,4.Random"},
                       {"fsize", 12},
                       {"val", 0}}),
          [](Args& a) {
              auto self = a[0];
              py::object win = a[1], cb = a[kOwn], cf = a[kOwn + 1], val = a[kOwn + 4];
              Geometry g = storeGeometry(self, a);
              py::list items = splitItems(a[kOwn + 2], "txt");
              const long long start = requireItemIndex(val, py::len(items), "val");
              self.attr("bg"_k) = cb;
              self.attr("fg"_k) = cf;
              self.attr("v"_k) = val;
              self.attr("varx"_k) = py::int_(0);
              self.attr("l1"_k) = items;
              self.attr("M"_k) = py::int_(py::len(items));
              self.attr("callBack"_k) = py::list();
              self.attr("callBack1"_k) = py::list();
              py::object rows = G("tk"_k).attr("StringVar"_k)();
              rows.attr("set"_k)(items);
              self.attr("var"_k) = rows;
              py::object ax = G("tk"_k).attr("Listbox"_k)(win, "listvariable"_a = rows, "selectborderwidth"_a = 3,
                                                      "activestyle"_a = "none");
              self.attr("ax"_k) = ax;
              ax.attr("configure"_k)("font"_a = py::make_tuple("Arial", a[kOwn + 3]));
              place(ax, g);
              ax.attr("config"_k)("bg"_a = cb);
              ax.attr("config"_k)("fg"_a = cf);
              ax.attr("select_set"_k)(start);
              ax.attr("bind"_k)("<<ListboxSelect>>", self.attr("setInner"_k));
              self.attr("sum"_k) = py::int_(0);
          });
    c.def("setInner", {"self", "event"}, [](Args& a) {
        auto self = a[0];
        self.attr("sum"_k) = py::object(self.attr("sum"_k)) + py::int_(1);
        py::object ax = self.attr("ax"_k);
        py::object selected = ax.attr("curselection"_k)();
        // The listbox also sends the event when it loses its selection to
        // another widget; there is no row to report then.
        if (py::len(selected) == 0) return;
        py::object text = ax.attr("get"_k)(selected);
        py::int_ index(lastEqualIndex(self.attr("l1"_k), text));
        self.attr("v"_k) = index;
        setLinked(self, index, "varx");
        deliverAttr(self, "callBack", "v");
        deliverEach(self.attr("callBack1"_k), [&] { return py::make_tuple(itemAt(self.attr("l1"_k), self.attr("v"_k))); });
    });
    c.def("getValueSingle", {"self"}, [](Args& a) { return a[0].attr("v"_k); });
    c.def("setValueSingle", {"self", "v"}, [](Args& a) {
        auto self = a[0];
        const long long i = requireItemIndex(a[1], py::len(self.attr("l1"_k)), "v");
        py::object ax = self.attr("ax"_k);
        ax.attr("selection_clear"_k)(0, "last"_a = self.attr("M"_k));
        ax.attr("select_set"_k)(i);
        self.attr("v"_k) = a[1];
    });
    c.def("getValueString", {"self"}, [](Args& a) { return itemAt(a[0].attr("l1"_k), a[0].attr("v"_k)); });
    addCallBackPorts(c, true, true);
    c.def("updateItems", {"self", "txt"}, [](Args& a) {
        auto self = a[0];
        py::list items = splitItems(a[1], "txt");
        py::object ax = self.attr("ax"_k);
        ax.attr("delete"_k)(0, "end");
        self.attr("l1"_k) = items;
        self.attr("M"_k) = py::int_(py::len(items));
        for (py::handle item : items) ax.attr("insert"_k)("end", item);
    });
    addCommonResize(c);
    c.finish();
}

}  // namespace zuvo::tk
