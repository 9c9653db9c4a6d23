// Numeric input on a Tk spin box: every step of its arrows is reported as a
// float. The value lives in a Tk double variable shared with the field.
#include "basic_b.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// The field is read back with float(), so only what float() accepts may go
// in; anything else would leave a field that every later read rejects.
void requireFloat(const py::object& v, const char* what) {
    PyObject* f = PyNumber_Float(v.ptr());
    if (f) {
        Py_DECREF(f);
        return;
    }
    py::error_already_set e;
    const std::string msg = std::string(what) + " must be a number, got " + reprText(v);
    if (e.matches(PyExc_TypeError)) throw py::type_error(msg);
    if (e.matches(PyExc_ValueError)) throw py::value_error(msg);
    throw e;
}

py::object fieldValue(const py::object& self) { return py::float_(self.attr("ax"_k).attr("get"_k)()); }

}  // namespace

void defineZuSpinBox() {
    Class c("ZuSpinBox");
    c.def("__init__",
          frameParams({{"cb", "#ccffcc"},
                       {"cf", "#000000"},
                       {"val", 2},
                       {"step", 0.5},
                       {"mlow", 0},
                       {"mhigh", 10},
                       {"fsize", 12}}),
          [](Args& a) {
              auto self = a[0];
              py::object win = a[1], cb = a[kOwn], cf = a[kOwn + 1];
              Geometry g = storeGeometry(self, a);
              self.attr("bg"_k) = cb;
              self.attr("fg"_k) = cf;
              self.attr("var"_k) = py::int_(0);
              self.attr("callBack"_k) = py::list();
              // Set before the widget gets its bounds: Tk keeps a value inside
              // them (written with the step's decimals) and moves one outside
              // to the nearer bound, so the field never starts out of range.
              py::object v = G("tk"_k).attr("DoubleVar"_k)();
              v.attr("set"_k)(a[kOwn + 2]);
              self.attr("v"_k) = v;
              py::object ax = G("tk"_k).attr("Spinbox"_k)(win, "textvariable"_a = v, "increment"_a = a[kOwn + 3],
                                                      "from_"_a = a[kOwn + 4], "to"_a = a[kOwn + 5],
                                                      "command"_a = self.attr("setInner"_k), "justify"_a = G("CENTER"_k));
              self.attr("ax"_k) = ax;
              ax.attr("configure"_k)("font"_a = py::make_tuple("Arial", a[kOwn + 6]));
              place(ax, g);
              ax.attr("config"_k)("bg"_a = cb);
              ax.attr("config"_k)("fg"_a = cf);
          });
    c.def("setInner", {"self"}, [](Args& a) {
        auto self = a[0];
        py::object v = self.attr("v"_k);
        v.attr("set"_k)(fieldValue(self));
        setLinked(self, py::float_(v.attr("get"_k)()));
        deliverEach(self.attr("callBack"_k), [&] { return py::make_tuple(py::float_(self.attr("v"_k).attr("get"_k)())); });
    });
    c.def("getValueSingle", {"self"}, [](Args& a) { return fieldValue(a[0]); });
    c.def("setValueSingle", {"self", "v"}, [](Args& a) {
        requireFloat(a[1], "v");
        a[0].attr("v"_k).attr("set"_k)(a[1]);
    });
    addCallBackPorts(c, true, false);
    addCommonResize(c);
    c.finish();
}

}  // namespace zuvo::tk
