// A whole-number spin box with centred text, and a dial with visible
// notches: every change of the widget's value, by the user or through
// setValueSingle, goes to the Single consumers.
#include "controls.hpp"
#include "frame.hpp"
#include "qt_arguments.hpp"
#include "qt_side.hpp"

namespace zuvo::qt {

namespace {

// The spin box and the knob share these methods. setValueSingle only sets the widget, and Qt's
// `valueChanged` (connected in each `__init__`) runs onChanged, which records and delivers the
// value.
void addValueMethods(Class& c) {
    c.def("onChanged", {"self"}, [](Self self) {
        // The value is stored before delivery, so `deliverAttr` sends the new number to the
        // `callBack1` consumers.
        self.attr("value"_k) = self.attr("ax"_k).attr("value"_k)();
        deliverAttr(self, "callBack1"_k, "value"_k);
    });
    c.def("setValueSingle", {"self", "v"},
          [](Self self, Arg<"v"> v) { self.attr("ax"_k).attr("setValue"_k)(qtValue(v, "v")); });
    // This reads the widget, not the stored `value`, which `__init__` never sets. A read before
    // any change still gets the start value.
    c.def("getValueSingle", {"self"}, [](Self self) { return self.attr("ax"_k).attr("value"_k)(); });
    c.port("addCallBackSingle", "callBack1");
    addSetStyleSheet(c);
    addResize(c);
}

py::object finish(Class& c) {
    py::object cls = c.finish();
    // The input port checks each value with the same `qtValue` as setValueSingle.
    inputPorts(cls, {{"setValueSingle", Pending::Newest, &checkValue<qtValue>}});
    guardHandlers(cls, {"onChanged"});
    return cls;
}

}  // namespace

void defineZuSpinBox() {
    Class c("ZuSpinBox");
    // The port set is taken once per class and captured, so each instance's `__init__` opens it.
    auto ports = c.ports();
    // A whole default step: the box counts in whole numbers.
    c.def(
        "__init__",
        frameParams(
            {{"cb", "#ccffcc"}, {"cf", "#000000"}, {"val", 2}, {"step", 1}, {"mlow", 0}, {"mhigh", 10}, {"fsize", 11}}),
        [ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"val"> val, Arg<"step"> step, Arg<"mlow"> mlow,
                Arg<"mhigh"> mhigh, Arg<"fsize"> fsize) {
            const py::object& self = f.self;
            // The bounds and start value are converted before `f.store()`, so a refused argument
            // stores nothing and makes no widget.
            const py::int_ low = qtBound(mlow, "mlow"), high = qtBound(mhigh, "mhigh");
            const py::int_ start = qtValue(val, "val");
            // NaN rounds to no whole step at all, and an infinite one to
            // no step Qt holds.
            const py::int_ single = qtStep(finiteNumber(step, "step"));
            const py::int_ points = fontPoints(fsize, "fsize");
            Geometry g = f.store();
            self.attr("bg"_k) = cb;
            ports.open(self);
            // Built before the box exists: a colour whose str() fails
            // leaves no stray widget in the window.
            py::str style = py::str("QSpinBox{ background-color : #xx; color: #yy; }")
                                .attr("replace"_k)("#xx", py::str(cb))
                                .attr("replace"_k)("#yy", py::str(cf));
            py::object ax = G("QSpinBox"_k)(f.win);
            self.attr("ax"_k) = ax;
            place(ax, g);
            // Qt clamps a value into the current range, so the range must come first. With `val`
            // 150 and `mhigh` 200, setting the value first would clamp it to the default maximum
            // of 99.
            ax.attr("setRange"_k)(low, high);
            ax.attr("setValue"_k)(start);
            ax.attr("setSingleStep"_k)(single);
            ax.attr("setAlignment"_k)(G("Qt"_k).attr("AlignCenter"_k));
            ax.attr("setFont"_k)(pointFont(points));
            ax.attr("setStyleSheet"_k)(style);
            // This is connected last, so setting the start value above delivers nothing to the
            // consumers.
            ax.attr("valueChanged"_k).attr("connect"_k)(changeSlot(self, "ZuSpinBox"));
        });
    addValueMethods(c);
    finish(c);
}

void defineZuKnob() {
    Class c("ZuKnob");
    auto ports = c.ports();
    c.def("__init__",
          frameParams({{"cb", "#004466"},
                       {"cf", "#004466"},
                       {"cf1", "#004466"},
                       {"txt", ""},
                       {"mlow", 0},
                       {"mhigh", 100},
                       {"val", 10},
                       {"fsize", 0}}),
          [ports](Frame f, Arg<"cb"> cb, Arg<"cf">, Arg<"cf1">, Arg<"txt">, Arg<"mlow"> mlow, Arg<"mhigh"> mhigh,
                  Arg<"val"> val, Arg<"fsize">) {
              const py::object& self = f.self;
              const py::int_ low = qtBound(mlow, "mlow"), high = qtBound(mhigh, "mhigh");
              const py::int_ start = qtValue(val, "val");
              Geometry g = f.store();
              self.attr("bg"_k) = cb;
              ports.open(self);
              py::str style = py::str("QDial{background-color: #xx;}").attr("replace"_k)("#xx", py::str(cb));
              py::object ax = G("QDial"_k)(f.win);
              self.attr("ax"_k) = ax;
              place(ax, g);
              ax.attr("setNotchesVisible"_k)(true);
              // The range is set before the value here too, so a start inside `mlow..mhigh` is
              // kept rather than clamped to the dial's default range.
              ax.attr("setRange"_k)(low, high);
              ax.attr("setValue"_k)(start);
              ax.attr("setStyleSheet"_k)(style);
              // As with the spin box, this is connected after the start value, so construction
              // delivers nothing.
              ax.attr("valueChanged"_k).attr("connect"_k)(changeSlot(self, "ZuKnob"));
          });
    addValueMethods(c);
    finish(c);
}

}  // namespace zuvo::qt
