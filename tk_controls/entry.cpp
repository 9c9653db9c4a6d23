// A one-line text field: Return commits the text to the String consumers
// and then, when it is a number, its value to the Single consumers.
#include "controls.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// A committed text counts as a number when the control's `isNumber` accepts
// it and float() converts it, so "2j" passes the first test but is no number.
bool committedNumber(const py::object& self, const py::object& text, py::object& value) {
    // isNumber is looked up on the instance, so whatever that attribute is decides the first test.
    // A false answer returns before float() runs, and value is left untouched.
    if (!truthy(self.attr("isNumber"_k)(text))) return false;
    PyObject* f = PyNumber_Float(text.ptr());
    // Only a ValueError from float() means the text is not a number. Any other exception from the
    // conversion propagates to the caller.
    if (!f) {
        if (!PyErr_ExceptionMatches(PyExc_ValueError)) throw py::error_already_set();
        PyErr_Clear();
        return false;
    }
    value = py::reinterpret_steal<py::object>(f);
    return true;
}

// The text is converted with tkText before anything is stored, so a refused value leaves both data
// and the field as they were.
void writeField(const py::object& self, const py::object& text) {
    py::object ax = self.attr("ax"_k);
    const py::str shown = tkText(text);
    self.attr("data"_k) = text;
    // The old content is deleted from index 0 to "end" before the insert, so the new text replaces
    // it rather than being added in front.
    ax.attr("delete"_k)(0, "end");
    ax.attr("insert"_k)(0, shown);
}

// data is refreshed from the widget, so text typed without pressing Return is what the getters
// return and store.
py::object readField(const py::object& self) {
    py::object text = self.attr("ax"_k).attr("get"_k)();
    self.attr("data"_k) = text;
    return text;
}

}  // namespace

void defineZuEntry() {
    Class c("ZuEntry");
    auto ports = c.ports();
    c.def("__init__", frameParams({{"cb", "#ffffff"}, {"cf", "#000000"}, {"txt", "0"}, {"fsize", 12}}),
          [ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fsize"> fsize) {
              const py::object& self = f.self;
              const TextLook look = textControl(f, cb, cf, txt, fsize);
              ports.open(self);
              mount(self,
                    G("tk"_k).attr("Entry"_k)(f.win, "bg"_a = look.bg, "fg"_a = look.fg,
                                              "justify"_a = G("tk"_k).attr("CENTER"_k)),
                    look.fsize, look.g);
              py::object ax = self.attr("ax"_k);
              ax.attr("insert"_k)(0, look.text);
              ax.attr("bind"_k)("<Return>", self.attr("setInner"_k));
          });
    // The raw text reaches the String consumers even when it is no number; the Single consumers
    // are skipped when committedNumber refuses it.
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) {
        py::object text = event.attr("widget"_k).attr("get"_k)();
        self.attr("data"_k) = text;
        deliverAttr(self, "callBack1"_k, "data"_k);
        py::object value;
        if (!committedNumber(self, text, value)) return;
        deliver(self, "callBack"_k, value);
    });
    c.def("isNumber", {"self", "s"}, [](Self, Arg<"s"> s) { return py::bool_(readsAsComplex(s, "s")); });
    c.def("setValueString", {"self", "v"}, [](Self self, Arg<"v"> v) { writeField(self, v); });
    c.def("getValueString", {"self"}, [](Self self) { return readField(self); });
    c.port("addCallBackString", "callBack1");
    // data holds the formatG6 text, not the number passed, so getValueString returns that
    // formatted text.
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) { writeField(self, formatG6(v, "v")); });
    c.def("getValueSingle", {"self"}, [](Self self) -> py::object {
        py::object text = readField(self);
        py::object value;
        // A field that is not a number yields the bool False rather than None or a float.
        if (!committedNumber(self, text, value)) return py::bool_(false);
        return value;
    });
    c.port("addCallBackSingle", "callBack");
    addResize(c);
    py::object cls = c.finish();
    // Both ports run under Pending::Newest. setValueSingle's input is also checked with
    // checkValue<formatG6>.
    inputPorts(cls, {{"setValueString", Pending::Newest}, {"setValueSingle", Pending::Newest, &checkValue<formatG6>}});
}

}  // namespace zuvo::tk
