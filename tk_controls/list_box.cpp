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
              self.attr("bg") = cb;
              self.attr("fg") = cf;
              self.attr("v") = val;
              self.attr("varx") = py::int_(0);
              self.attr("l1") = items;
              self.attr("M") = py::int_(py::len(items));
              self.attr("callBack") = py::list();
              self.attr("callBack1") = py::list();
              py::object rows = G("tk").attr("StringVar")();
              rows.attr("set")(items);
              self.attr("var") = rows;
              py::object ax = G("tk").attr("Listbox")(win, "listvariable"_a = rows, "selectborderwidth"_a = 3,
                                                      "activestyle"_a = "none");
              self.attr("ax") = ax;
              ax.attr("configure")("font"_a = py::make_tuple("Arial", a[kOwn + 3]));
              place(ax, g);
              ax.attr("config")("bg"_a = cb);
              ax.attr("config")("fg"_a = cf);
              ax.attr("select_set")(start);
              ax.attr("bind")("<<ListboxSelect>>", self.attr("setInner"));
              self.attr("sum") = py::int_(0);
          });
    c.def("setInner", {"self", "event"}, [](Args& a) {
        auto self = a[0];
        self.attr("sum") = py::object(self.attr("sum")) + py::int_(1);
        py::object ax = self.attr("ax");
        py::object selected = ax.attr("curselection")();
        // The listbox also sends the event when it loses its selection to
        // another widget; there is no row to report then.
        if (py::len(selected) == 0) return;
        py::object text = ax.attr("get")(selected);
        py::int_ index(lastEqualIndex(self.attr("l1"), text));
        self.attr("v") = index;
        setLinked(self, index, "varx");
        deliverAttr(self, "callBack", "v");
        deliverEach(self.attr("callBack1"), [&] { return py::make_tuple(itemAt(self.attr("l1"), self.attr("v"))); });
    });
    c.def("getValueSingle", {"self"}, [](Args& a) { return a[0].attr("v"); });
    c.def("setValueSingle", {"self", "v"}, [](Args& a) {
        auto self = a[0];
        const long long i = requireItemIndex(a[1], py::len(self.attr("l1")), "v");
        py::object ax = self.attr("ax");
        ax.attr("selection_clear")(0, "last"_a = self.attr("M"));
        ax.attr("select_set")(i);
        self.attr("v") = a[1];
    });
    c.def("getValueString", {"self"}, [](Args& a) { return itemAt(a[0].attr("l1"), a[0].attr("v")); });
    addCallBackPorts(c, true, true);
    c.def("updateItems", {"self", "txt"}, [](Args& a) {
        auto self = a[0];
        py::list items = splitItems(a[1], "txt");
        py::object ax = self.attr("ax");
        ax.attr("delete")(0, "end");
        self.attr("l1") = items;
        self.attr("M") = py::int_(py::len(items));
        for (py::handle item : items) ax.attr("insert")("end", item);
    });
    addCommonResize(c);
    c.finish();
}

}  // namespace zuvo::tk
