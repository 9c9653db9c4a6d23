// A one-line text field: finishing an edit (Return, Enter, or the focus
// leaving) sends the text to the String consumers and then, when it is a
// number, its value to the Single consumers. The setters only show.
#include "controls.hpp"
#include "qt_side.hpp"
#include "text_controls.hpp"

namespace zuvo::qt {

namespace {

// The value of `text` when the entry's own number test accepts it and
// float() reads it: "2j" passes the first test but is no real number.
py::object committedNumber(const py::object& self, const py::object& text) {
    if (!truthy(self.attr("isNumber"_k)(text))) return py::none();
    return floatOrNone(text);
}

// The text setValueSingle shows for a real number v: format(v, ".4f"),
// which runs the number's own conversion; a worker's check makes it too,
// so that what that conversion raises comes in the worker.
py::str numberText(const py::handle& v, const char* name) {
    requireNumber(v, name);
    return py::module_::import("builtins").attr("format"_k)(v, ".4f");
}

void checkNumberText(const py::handle& v, const char* name) { numberText(v, name); }

}  // namespace

void defineZuEntry() {
    Class c("ZuEntry");
    auto ports = c.ports();
    c.def("__init__", frameParams({{"cb", "#000000"}, {"cf", "#ffffff"}, {"txt", "100"}, {"fSize", 11}}),
          [ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fSize"> fSize) {
              const TextLook look = checkText(f, txt, fSize);
              const py::object& self = f.self;
              f.store(look.g);
              self.attr("bg"_k) = cb;
              self.attr("fg"_k) = cf;
              self.attr("data"_k) = txt;
              ports.open(self);
              const py::str style = styleText(
                  self, "QLineEdit{border : 1px solid ; border-color : #xx; background-color : #xx; color: #yy; }",
                  {{"#xx", "bg"}, {"#yy", "fg"}});
              py::object ax = G("QLineEdit"_k)(f.win);
              self.attr("ax"_k) = ax;
              ax.attr("setText"_k)(txt);
              place(ax, look.g);
              ax.attr("setStyleSheet"_k)(style);
              ax.attr("setFont"_k)(look.font);
              ax.attr("setAlignment"_k)(G("Qt"_k).attr("AlignCenter"_k));
              // Connected after the text is set: making the entry notifies
              // no one.
              ax.attr("textChanged"_k).attr("connect"_k)(self.attr("onChanged"_k));
              ax.attr("editingFinished"_k).attr("connect"_k)(self.attr("enterPress"_k));
          });
    c.def("isNumber", {"self", "s"}, [](Self, Arg<"s"> s) { return py::bool_(readsAsComplex(s, "s")); });
    c.def("onChanged", {"self", "text"}, [](Self self, Arg<"text"> text) {
        requireText(text, "text");
        self.attr("data"_k) = text;
    });
    c.def("enterPress", {"self"}, [](Self self) {
        deliverAttr(self, "callBack1"_k, "data"_k);
        // A String consumer may have changed the text: the number is read
        // from what the entry holds now.
        py::object value = committedNumber(self, self.attr("data"_k));
        if (value.is_none()) return;
        deliver(self, "callBack"_k, value);
    });
    addSetStyleSheet(c);
    addSetValueString(c, "setText"_k);
    addGetter(c, "getValueString", "data"_k);
    c.port("addCallBackString", "callBack1");
    c.port("addCallBackSingle", "callBack");
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        py::str text = numberText(v, "v");
        self.attr("data"_k) = text;
        self.attr("ax"_k).attr("setText"_k)(text);
    });
    // False for a text that is no real number, as the Tk entry answers.
    c.def("getValueSingle", {"self"}, [](Self self) -> py::object {
        py::object value = committedNumber(self, self.attr("data"_k));
        return value.is_none() ? py::object(py::bool_(false)) : value;
    });
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueString", Pending::Newest, &checkValue<requireText>},
                     {"setValueSingle", Pending::Newest, &checkValue<checkNumberText>}});
    guardHandlers(cls, {"onChanged", "enterPress"});
}

}  // namespace zuvo::qt
