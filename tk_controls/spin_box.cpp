// Numeric input on a Tk spin box: every step of its arrows is reported as a
// float. The value lives in a Tk double variable shared with the field.
#include "controls.hpp"
#include "instrument.hpp"
#include "tk_values.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// The variable holds what tkinter hands to Tcl: str, bytes, int and float
// as they are, any other object as str(v) (a Fraction as "1/3", numpy's
// True as "True"). Both readers must take that: the field's float() and the
// variable's own Tcl parse. Checked before anything is stored.
bool handedAsGiven(const py::handle& v) {
    return PyUnicode_Check(v.ptr()) || PyBytes_Check(v.ptr()) || PyLong_Check(v.ptr()) || PyFloat_Check(v.ptr());
}

// What float() decides, without Tk: the worker's check.
void requireFloatText(const py::handle& v, const char* name) {
    requireFloat(v, name);
    if (handedAsGiven(v)) return;
    try {
        requireFloat(tkText(v), name);
    } catch (ArgumentError&) {
        refuseValue(name, "must be a number whose text reads as one", v);
    }
}

void requireStoredNumber(const py::object& widget, const py::object& v, const char* name) {
    requireFloatText(v, name);
    requireTkReadsHanded(widget, v, name, handedAsGiven(v));
}

py::object fieldValue(const py::object& self) { return py::float_(self.attr("ax"_k).attr("get"_k)()); }

}  // namespace

void defineZuSpinBox() {
    Class c("ZuSpinBox");
    auto ports = c.ports();
    c.def("__init__",
          frameParams({{"cb", "#ccffcc"},
                       {"cf", "#000000"},
                       {"val", 2},
                       {"step", 0.5},
                       {"mlow", 0},
                       {"mhigh", 10},
                       {"fsize", 12}}),
          [ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"val"> val, Arg<"step"> step, Arg<"mlow"> mlow,
                  Arg<"mhigh"> mhigh, Arg<"fsize"> fsize) {
              const py::object& self = f.self;
              const py::int_ fs(fontSize(fsize, "fsize"));
              const py::str tkBg = tkText(cb), tkFg = tkText(cf);
              requireTkColours(f.win, {{tkBg, "cb"}, {tkFg, "cf"}});
              // Tk reads the step and bounds as numbers, and the start value
              // as the setter's value.
              requireStoredNumber(f.win, val, "val");
              requireTkNumber(f.win, step, "step");
              requireTkNumber(f.win, mlow, "mlow");
              requireTkNumber(f.win, mhigh, "mhigh");
              Geometry g = f.store();
              storeColours(self, cb, cf);
              self.attr("var"_k) = py::int_(0);
              ports.open(self);
              // Set before the widget gets its bounds: Tk keeps a value inside
              // them (written with the step's decimals) and moves one outside
              // to the nearer bound, so the field never starts out of range.
              py::object v = G("tk"_k).attr("DoubleVar"_k)();
              v.attr("set"_k)(val);
              self.attr("v"_k) = v;
              py::object ax = G("tk"_k).attr("Spinbox"_k)(
                  f.win, "textvariable"_a = v, "increment"_a = step, "from_"_a = mlow, "to"_a = mhigh,
                  "command"_a = self.attr("setInner"_k), "justify"_a = G("CENTER"_k));
              mount(self, ax, fs, g);
              ax.attr("config"_k)("bg"_a = tkBg);
              ax.attr("config"_k)("fg"_a = tkFg);
          });
    c.def("setInner", {"self"}, [](Self self) {
        py::object v = self.attr("v"_k);
        v.attr("set"_k)(fieldValue(self));
        setLinked(self, py::float_(v.attr("get"_k)()));
        deliver(self, "callBack"_k, [&] { return py::make_tuple(py::float_(self.attr("v"_k).attr("get"_k)())); });
    });
    c.def("getValueSingle", {"self"}, [](Self self) { return fieldValue(self); });
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        requireStoredNumber(self.attr("ax"_k), v, "v");
        self.attr("v"_k).attr("set"_k)(v);
    });
    c.port("addCallBackSingle", "callBack");
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Newest, &checkValue<requireFloatText>}});
}

}  // namespace zuvo::tk
