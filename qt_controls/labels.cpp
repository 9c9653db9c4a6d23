// Two text displays: a bold, centred label that shows what it is sent, and
// an editable plain-text box whose text is read back on request.
#include "controls_e.hpp"

namespace zuvo::qt {

namespace {

// What both constructors check, in order, before anything is stored.
Geometry checked(const Frame& f, const py::object& txt) {
    requireParent(f.win, "win");
    const Geometry g = f.scaled();
    requireText(txt, "txt");
    return g;
}

// What both store, in their order: the scaled geometry, bg, fg and data.
void storeText(const Frame& f, const Geometry& g, const py::object& cb, const py::object& cf, const py::object& txt) {
    f.store(g);
    f.self.attr("bg"_k) = cb;
    f.self.attr("fg"_k) = cf;
    f.self.attr("data"_k) = txt;
}

}  // namespace

void defineZuLabel() {
    Class c("ZuLabel");
    c.def("__init__", frameParams({{"cb", "#bbeeff"}, {"cf", "#000000"}, {"txt", "Label"}, {"fSize", 11}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fSize"> fSize) {
              const Geometry g = checked(f, txt);
              const py::object font = fontOf(fSize, "fSize");
              storeText(f, g, cb, cf, txt);
              const py::str style =
                  styleText(f.self, "background-color : #xx; color: #yy;", {{"#xx", "bg"}, {"#yy", "fg"}});
              font.attr("setWeight"_k)(G("QFont"_k).attr("Bold"_k));
              py::object ax = G("QLabel"_k)(f.win);
              f.self.attr("ax"_k) = ax;
              // What the label shows comes from other objects: markup is shown
              // as it is, never laid out, and no picture it names is loaded.
              ax.attr("setTextFormat"_k)(G("Qt"_k).attr("PlainText"_k));
              ax.attr("setText"_k)(txt);
              place(ax, g);
              ax.attr("setStyleSheet"_k)(style);
              ax.attr("setFont"_k)(font);
              ax.attr("setAlignment"_k)(G("Qt"_k).attr("AlignCenter"_k));
          });
    addSetStyleSheet(c);
    c.def("setValueString", {"self", "v"}, [](Self self, Arg<"v"> v) {
        requireText(v, "v");
        self.attr("data"_k) = v;
        self.attr("ax"_k).attr("setText"_k)(v);
    });
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        const py::str text(v);
        self.attr("data"_k) = text;
        self.attr("ax"_k).attr("setText"_k)(text);
    });
    // The label's number: any text float() reads (2.5, -3, "3.0"), as the
    // Tk label reads it; else -1.
    c.def("getValueSingle", {"self"}, [](Self self) -> py::object {
        py::object data = self.attr("data"_k);
        if (!PyUnicode_Check(data.ptr())) refuseType("the label's data", "must be a text", data);
        py::object value = floatOrNone(data);
        return value.is_none() ? py::object(py::int_(-1)) : value;
    });
    addGetter(c, "getValueString", "data"_k);
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueString", Pending::Newest}, {"setValueSingle", Pending::Newest}});
}

void defineZuText() {
    Class c("ZuText");
    c.def("__init__", frameParams({{"cb", "#bbbbbb"}, {"cf", "#000000"}, {"txt", "ABCD\n1234"}, {"fSize", 11}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fSize"> fSize) {
              const Geometry g = checked(f, txt);
              const py::object font = fontOf(fSize, "fSize");
              storeText(f, g, cb, cf, txt);
              const py::str style = styleText(
                  f.self,
                  "QPlainTextEdit{border : 1px solid ; border-color : #xx; background-color : #xx; color: #yy; }",
                  {{"#xx", "bg"}, {"#yy", "fg"}});
              py::object ax = G("QPlainTextEdit"_k)(f.win);
              f.self.attr("ax"_k) = ax;
              ax.attr("setPlainText"_k)(txt);
              place(ax, g);
              ax.attr("setStyleSheet"_k)(style);
              ax.attr("setFont"_k)(font);
              // After the first text: making the box runs no onChanged.
              ax.attr("textChanged"_k).attr("connect"_k)(f.self.attr("onChanged"_k));
          });
    c.def("onChanged", {"self"},
          [](Self self) { self.attr("data"_k) = self.attr("ax"_k).attr("document"_k)().attr("toPlainText"_k)(); });
    addSetStyleSheet(c);
    c.def("setValueString", {"self", "v"}, [](Self self, Arg<"v"> v) {
        requireText(v, "v");
        self.attr("data"_k) = v;
        self.attr("ax"_k).attr("setPlainText"_k)(v);
    });
    addGetter(c, "getValueString", "data"_k);
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueString", Pending::Newest}});
    guardHandlers(cls, {"onChanged"});
}

}  // namespace zuvo::qt
