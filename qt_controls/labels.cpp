// Two text displays: a bold, centred label that shows what it is sent, and
// an editable plain-text box whose text is read back on request.
#include "controls.hpp"
#include "qt_side.hpp"
#include "text_controls.hpp"

namespace zuvo::qt {

namespace {

// What both constructors do once every argument has passed: store the
// scaled geometry, bg, fg and data, in this order, and make the widget
// `kind` at its place.
py::object storeAndMake(const Frame& f, const TextLook& look, const py::object& cb, const py::object& cf,
                        const py::object& txt, py::handle kind) {
    f.store(look.g);
    f.self.attr("bg"_k) = cb;
    f.self.attr("fg"_k) = cf;
    f.self.attr("data"_k) = txt;
    py::object ax = G(kind)(f.win);
    f.self.attr("ax"_k) = ax;
    place(ax, look.g);
    return ax;
}

}  // namespace

void addSetValueString(Class& c, py::handle show) {
    c.def("setValueString", {"self", "v"}, [show](Self self, Arg<"v"> v) {
        requireText(v, "v");
        self.attr("data"_k) = v;
        self.attr("ax"_k).attr(show)(v);
    });
}

void defineZuLabel() {
    Class c("ZuLabel");
    c.def("__init__", frameParams({{"cb", "#bbeeff"}, {"cf", "#000000"}, {"txt", "Label"}, {"fSize", 11}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fSize"> fSize) {
              const TextLook look = checkText(f, txt, fSize);
              look.font.attr("setWeight"_k)(G("QFont"_k).attr("Bold"_k));
              py::object ax = storeAndMake(f, look, cb, cf, txt, "QLabel"_k);
              // What the label shows comes from other objects: markup is shown
              // as it is, never laid out, and no picture it names is loaded.
              ax.attr("setTextFormat"_k)(G("Qt"_k).attr("PlainText"_k));
              ax.attr("setText"_k)(txt);
              ax.attr("setStyleSheet"_k)(
                  styleText(f.self, "background-color : #xx; color: #yy;", {{"#xx", "bg"}, {"#yy", "fg"}}));
              ax.attr("setFont"_k)(look.font);
              ax.attr("setAlignment"_k)(G("Qt"_k).attr("AlignCenter"_k));
          });
    addSetStyleSheet(c);
    addSetValueString(c, "setText"_k);
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        const py::str text(v);
        self.attr("data"_k) = text;
        self.attr("ax"_k).attr("setText"_k)(text);
    });
    // The label's number: any text float() reads (2.5, -3, "3.0"), as the
    // Tk label reads it; else -1.
    c.def("getValueSingle", {"self"}, [](Self self) -> py::object {
        py::object data = self.attr("data"_k);
        // A label given a number as its text has no digits to read: the
        // error a missing text method gives, and the vocabulary's TypeError.
        if (!PyUnicode_Check(data.ptr()))
            refuseAs(bothErrors(PyExc_AttributeError, PyExc_TypeError), "the label's data", "must be a text", data);
        py::object value = floatOrNone(data);
        return value.is_none() ? py::object(py::int_(-1)) : value;
    });
    addGetter(c, "getValueString", "data"_k);
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls,
               {{"setValueString", Pending::Newest, &checkValue<requireText>}, {"setValueSingle", Pending::Newest}});
}

void defineZuText() {
    Class c("ZuText");
    c.def(
        "__init__", frameParams({{"cb", "#bbbbbb"}, {"cf", "#000000"}, {"txt", "ABCD\n1234"}, {"fSize", 11}}),
        [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fSize"> fSize) {
            const TextLook look = checkText(f, txt, fSize);
            py::object ax = storeAndMake(f, look, cb, cf, txt, "QPlainTextEdit"_k);
            ax.attr("setPlainText"_k)(txt);
            ax.attr("setStyleSheet"_k)(styleText(
                f.self, "QPlainTextEdit{border : 1px solid ; border-color : #xx; background-color : #xx; color: #yy; }",
                {{"#xx", "bg"}, {"#yy", "fg"}}));
            ax.attr("setFont"_k)(look.font);
            // After the first text: making the box runs no onChanged.
            ax.attr("textChanged"_k).attr("connect"_k)(f.self.attr("onChanged"_k));
        });
    c.def("onChanged", {"self"},
          [](Self self) { self.attr("data"_k) = self.attr("ax"_k).attr("document"_k)().attr("toPlainText"_k)(); });
    addSetStyleSheet(c);
    addSetValueString(c, "setPlainText"_k);
    addGetter(c, "getValueString", "data"_k);
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueString", Pending::Newest, &checkValue<requireText>}});
    guardHandlers(cls, {"onChanged"});
}

}  // namespace zuvo::qt
