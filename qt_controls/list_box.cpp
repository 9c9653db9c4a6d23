// A list of items on a QListWidget; a click on an item reports its row and
// its text.
#include "controls.hpp"
#include "item_controls.hpp"
#include "qt_side.hpp"

namespace zuvo::qt {

namespace {

// The text at `row`, or the empty text where there is no item: the same
// answer the combo box gives with no current item.
py::object rowText(const py::object& ax, const py::object& row) {
    py::object item = ax.attr("item"_k)(row);
    return item.is_none() ? py::str("") : py::object(item.attr("text"_k)());
}

}  // namespace

void defineZuListBox() {
    Class c("ZuListBox");
    c.def("__init__",
          frameParams({{"cb", "#ddffdd"},
                       {"cf", "#000000"},
                       {"txt", "1.Sin,2.Square,3.SawTooth,4.Random"},
                       {"fsize", 11},
                       {"val", 0}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fsize"> fsize, Arg<"val"> val) {
              // Every argument is checked before anything is stored or made, so a refused one
              // leaves the object without geometry, colours or widget.
              const auto [g, rows, points, start] = checkItemArgs(f, txt, fsize, "fsize", val);
              const py::object& self = f.self;
              f.store(g);
              self.attr("cb"_k) = cb;
              self.attr("cf"_k) = cf;
              // callBack receives the clicked row's text and callBack1 its row number, matching
              // the two ports below.
              self.attr("callBack"_k) = py::list();
              self.attr("callBack1"_k) = py::list();
              const py::object css = self.attr("Css"_k)();
              py::object ax = G("QListWidget"_k)(f.win);
              self.attr("ax"_k) = ax;
              place(ax, g);
              self.attr("l1"_k) = rows;
              for (py::handle row : rows) ax.attr("addItem"_k)(row);
              // The handler is connected before the start row is set: itemClicked comes from mouse
              // clicks, so neither this call nor setValueSingle delivers anything.
              ax.attr("itemClicked"_k).attr("connect"_k)(self.attr("onChanged"_k));
              ax.attr("setCurrentRow"_k)(start);
              ax.attr("setStyleSheet"_k)(css);
              setPointSize(ax, points);
          });
    addStyle(c, "Css", "QListWidget{color: #yy; background-color : #xx;}", {{"#xx", "cb"}, {"#yy", "cf"}});
    addSetStyleSheet(c);
    c.def("onChanged", {"self", "item"}, [](Self self, Arg<"item">) {
        py::object ax = self.attr("ax"_k);
        // The clicked item passed in is ignored and the current row is read instead, so both
        // consumer lists get the same row.
        py::object row = ax.attr("currentRow"_k)();
        deliver(self, "callBack1"_k, row);
        // The row number goes out first, then a one-element tuple holding that row's text.
        deliver(self, "callBack"_k, [&] { return py::make_tuple(rowText(ax, row)); });
    });
    c.port("addCallBackSingle", "callBack1");
    c.port("addCallBackString", "callBack");
    c.def("setValueSingle", {"self", "v"},
          [](Self self, Arg<"v"> v) { self.attr("ax"_k).attr("setCurrentRow"_k)(qtIndex(v, "v")); });
    // Qt gives -1 when no row is current; getValueString then gives the empty text for it.
    c.def("getValueSingle", {"self"}, [](Self self) { return self.attr("ax"_k).attr("currentRow"_k)(); });
    c.def("getValueString", {"self"}, [](Self self) {
        py::object ax = self.attr("ax"_k);
        return rowText(ax, ax.attr("currentRow"_k)());
    });
    addResize(c);
    py::object cls = c.finish();
    // Only setValueSingle is an input port; its value must pass checkIntegerV first.
    inputPorts(cls, {{"setValueSingle", Pending::Newest, &checkIntegerV}});
    guardHandlers(cls, {"onChanged"});
}

}  // namespace zuvo::qt
