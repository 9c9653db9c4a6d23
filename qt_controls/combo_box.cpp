// A drop-down list of items on a QComboBox; every change of the current
// item, by the user or by setValueSingle, reports its index and its text.
#include "controls.hpp"
#include "item_controls.hpp"
#include "qt_side.hpp"

namespace zuvo::qt {

void defineZuComboBox() {
    Class c("ZuComboBox");
    auto ports = c.ports();
    c.def("__init__",
          frameParams({{"cb", "#0099aa"},
                       {"cf", "#000000"},
                       {"txt", "1.Sin,2.Square,3.SawTooth,4.Random"},
                       {"fSize", 11},
                       {"val", 0}}),
          [ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fSize"> fSize, Arg<"val"> val) {
              const auto [g, list, points, start] = checkItemArgs(f, txt, fSize, "fSize", val);
              const py::object& self = f.self;
              f.store(g);
              self.attr("bg"_k) = cb;
              self.attr("fg"_k) = cf;
              self.attr("value"_k) = val;
              ports.open(self);
              self.attr("l1"_k) = list;
              self.attr("M"_k) = py::int_(py::len(list));
              const py::object css = self.attr("Css"_k)();
              py::object ax = G("QComboBox"_k)(f.win);
              self.attr("ax"_k) = ax;
              place(ax, g);
              setPointSize(ax, points);
              for (py::handle item : list) ax.attr("addItem"_k)(item);
              // Filling the box and choosing the first item change its
              // index before anyone listens.
              ax.attr("setCurrentIndex"_k)(start);
              ax.attr("currentIndexChanged"_k).attr("connect"_k)(self.attr("selectionChange"_k));
              ax.attr("setStyleSheet"_k)(css);
          });
    addStyle(c, "Css", "QComboBox{color: #yy; background-color : #xx;}", {{"#xx", "bg"}, {"#yy", "fg"}});
    c.def("selectionChange", {"self", "v"}, [](Self self, Arg<"v"> v) {
        self.attr("value"_k) = v;
        deliverAttr(self, "callBack1"_k, "value"_k);
        py::object ax = self.attr("ax"_k);
        deliver(self, "callBack"_k, [&] { return py::make_tuple(ax.attr("currentText"_k)()); });
    });
    addSetStyleSheet(c);
    c.port("addCallBackSingle", "callBack1");
    c.port("addCallBackString", "callBack");
    // Checked before `value` takes it: an index the box refuses must not
    // stay behind as the control's value.
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        const int index = qtIndex(v, "v");
        self.attr("value"_k) = v;
        self.attr("ax"_k).attr("setCurrentIndex"_k)(index);
    });
    addGetter(c, "getValueSingle", "value"_k);
    c.def("getValueString", {"self"}, [](Self self) { return self.attr("ax"_k).attr("currentText"_k)(); });
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Newest, &checkIntegerV}});
    guardHandlers(cls, {"selectionChange"});
}

}  // namespace zuvo::qt
