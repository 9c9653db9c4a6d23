// A one-line text field: Return commits the text to the String consumers
// and then, when it is a number, its value to the Single consumers.
#include "basic_a.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// A committed text counts as a number when the control's `isNumber` accepts
// it and float() converts it, so "2j" passes the first test but is no number.
bool committedNumber(const py::object& self, const py::object& text, py::object& value) {
    if (!truthy(self.attr("isNumber"_k)(text))) return false;
    PyObject* f = PyNumber_Float(text.ptr());
    if (!f) {
        if (!PyErr_ExceptionMatches(PyExc_ValueError)) throw py::error_already_set();
        PyErr_Clear();
        return false;
    }
    value = py::reinterpret_steal<py::object>(f);
    return true;
}

void writeField(const py::object& self, const py::object& text) {
    py::object ax = self.attr("ax"_k);
    self.attr("data"_k) = text;
    ax.attr("delete"_k)(0, "end");
    ax.attr("insert"_k)(0, text);
}

py::object readField(const py::object& self) {
    py::object text = self.attr("ax"_k).attr("get"_k)();
    self.attr("data"_k) = text;
    return text;
}

}  // namespace

void defineZuEntry() {
    Class c("ZuEntry");
    c.def("__init__", frameParams({{"cb", "#ffffff"}, {"cf", "#000000"}, {"txt", "0"}, {"fsize", 12}}), [](Args& a) {
        auto self = a[0];
        py::object win = a[1], cb = a[kOwn], cf = a[kOwn + 1], txt = a[kOwn + 2], fsize = a[kOwn + 3];
        Geometry g = storeGeometry(self, a);
        self.attr("bg"_k) = cb;
        self.attr("fg"_k) = cf;
        self.attr("data"_k) = txt;
        self.attr("callBack1"_k) = py::list();
        self.attr("callBack"_k) = py::list();
        py::object ax = G("tk"_k).attr("Entry"_k)(win, "bg"_a = cb, "fg"_a = cf, "justify"_a = G("tk"_k).attr("CENTER"_k));
        self.attr("ax"_k) = ax;
        ax.attr("configure"_k)("font"_a = py::make_tuple("Arial", fsize));
        place(ax, g);
        ax.attr("insert"_k)(0, txt);
        ax.attr("bind"_k)("<Return>", self.attr("setInner"_k));
    });
    c.def("setInner", {"self", "event"}, [](Args& a) {
        auto self = a[0];
        py::object text = a[1].attr("widget"_k).attr("get"_k)();
        self.attr("data"_k) = text;
        deliverAttr(self, "callBack1", "data");
        py::object value;
        if (!committedNumber(self, text, value)) return;
        deliver(self.attr("callBack"_k), value);
    });
    c.def("isNumber", {"self", "s"}, [](Args& a) { return py::bool_(readsAsComplex(a[1])); });
    c.def("setValueString", {"self", "v"}, [](Args& a) { writeField(a[0], a[1]); });
    c.def("getValueString", {"self"}, [](Args& a) { return readField(a[0]); });
    addCallBackPorts(c, false, true);
    c.def("setValueSingle", {"self", "v"}, [](Args& a) { writeField(a[0], formatG6(a[1], "v")); });
    c.def("getValueSingle", {"self"}, [](Args& a) -> py::object {
        py::object text = readField(a[0]);
        py::object value;
        if (!committedNumber(a[0], text, value)) return py::bool_(false);
        return value;
    });
    addCallBackPorts(c, true, false);
    addCommonResize(c);
    c.finish();
}

}  // namespace zuvo::tk
