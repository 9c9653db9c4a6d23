// A digital read-out on a QLCDNumber: it shows the value last handed to it.
#include "controls.hpp"
#include "frame.hpp"
#include "qt_arguments.hpp"
#include "qt_side.hpp"

namespace zuvo::qt {

namespace {

// What `display` is given for v: a text as it is, an int within C int as
// it is, any other real number as a float (PyQt5 refuses numpy floats and
// ints beyond C int). Anything else is refused before `value` takes it.
py::object shown(const py::handle& v, const char* name) {
    if (PyUnicode_Check(v.ptr())) return py::reinterpret_borrow<py::object>(v);
    if (!isRealNumber(v)) refuseType(name, "must be a real number or a text", v);
    if (PyLong_Check(v.ptr())) {
        int overflow = 0;
        const long long n = PyLong_AsLongLongAndOverflow(v.ptr(), &overflow);
        if (!overflow && n >= INT_MIN && n <= INT_MAX) return py::int_(n);
    }
    return py::float_(number(v, name));
}

}  // namespace

void defineZuLCDNumber() {
    Class c("ZuLCDNumber");
    c.def("__init__", frameParams({{"cb", "#000000"}, {"cf", "#00ffaa"}, {"L", 8}, {"val", 10}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"L"> L, Arg<"val"> val) {
              requireApplication();
              const Geometry g = f.scaled();
              const int digits = qtInt(L, "L");
              shown(val, "val");
              const py::object& self = f.self;
              f.store(g);
              self.attr("bg"_k) = cb;
              self.attr("fg"_k) = cf;
              self.attr("value"_k) = val;
              const py::object css = self.attr("Css"_k)();
              py::object ax = G("QLCDNumber"_k)(f.win);
              self.attr("ax"_k) = ax;
              ax.attr("setDigitCount"_k)(digits);
              place(ax, g);
              ax.attr("setStyleSheet"_k)(css);
              ax.attr("setSegmentStyle"_k)(G("QLCDNumber"_k).attr("Flat"_k));
              self.attr("setValueSingle"_k)(val);
          });
    addStyle(c, "Css", "QLCDNumber{color: #yy; background-color : #xx;}", {{"#xx", "bg"}, {"#yy", "fg"}});
    addSetStyleSheet(c);
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        py::object show = shown(v, "v");
        self.attr("value"_k) = v;
        self.attr("ax"_k).attr("display"_k)(show);
    });
    addGetter(c, "getValueSingle", "value"_k);
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Newest, &checkValue<shown>}});
}

}  // namespace zuvo::qt
