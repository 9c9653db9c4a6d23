// An editor of user Python text, compiled as it changes and run on request
// (common/script.hpp holds what the text sees and gives back, as the Tk
// box has it).
#include "controls.hpp"
#include "qt_side.hpp"
#include "script.hpp"
#include "text_controls.hpp"

namespace zuvo::qt {

void defineZuScript() {
    Class c("ZuScript");
    c.def("__init__", frameParams({{"cb", "#bbbbbb"}, {"cf", "#000000"}, {"txt", "a=1\nprint(a)\n"}, {"fSize", 12}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fSize"> fSize) {
              const py::object& self = f.self;
              const TextLook look = checkText(f, txt, fSize);
              py::object code = script::compile(txt, "txt");
              f.store(look.g);
              self.attr("bg"_k) = cb;
              self.attr("fg"_k) = cf;
              self.attr("data"_k) = txt;
              self.attr("code"_k) = code;
              py::object ax = G("QPlainTextEdit"_k)(f.win);
              self.attr("ax"_k) = ax;
              ax.attr("setPlainText"_k)(txt);
              place(ax, look.g);
              ax.attr("setStyleSheet"_k)(styleText(
                  self, "QPlainTextEdit{border : 1px solid ; border-color : #xx; background-color : #xx; color: #yy; }",
                  {{"#xx", "bg"}, {"#yy", "fg"}}));
              ax.attr("setFont"_k)(look.font);
              ax.attr("textChanged"_k).attr("connect"_k)(changeSlot(self, "ZuScript"));
          });
    // A line being typed does not compile yet: the text is kept and its
    // SyntaxError raised, which the signal's guarded slot reports; doScript,
    // which runs the current text, raises it until the text compiles.
    c.def("onChanged", {"self"}, [](Self self) {
        py::object data = self.attr("ax"_k).attr("document"_k)().attr("toPlainText"_k)();
        self.attr("data"_k) = data;
        self.attr("code"_k) = script::compile(data, "data");
    });
    addSetStyleSheet(c);
    // The editor takes the text as if it were typed: its change runs
    // onChanged, which stores and compiles the editor's text.
    c.def("setValueString", {"self", "v"}, [](Self self, Arg<"v"> v) {
        script::requireSource(v, "v");
        self.attr("data"_k) = v;
        self.attr("ax"_k).attr("setPlainText"_k)(v);
    });
    addGetter(c, "getValueString", "data"_k);
    script::addDoScript(c, script::Runs::CurrentText);
    addResize(c);
    c.finish();
}

}  // namespace zuvo::qt
