// A text box of user Python text, compiled as it changes and run on request
// (common/script.hpp holds what the text sees and gives back).
#include "controls.hpp"
#include "instrument.hpp"
#include "script.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

void defineZuScript() {
    Class c("ZuScript");
    c.def("__init__", frameParams({{"cb", "#ffffff"}, {"cf", "#000000"}, {"txt", "print(0)\n"}, {"fsize", 11}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fsize"> fsize) {
              const py::object& self = f.self;
              const py::int_ fs(fontSize(fsize, "fsize"));
              requireTkColours(f.win, {{cb, "cb"}, {cf, "cf"}});
              py::object code = script::compile(txt, "txt");
              Geometry g = f.store();
              storeColours(self, cb, cf);
              self.attr("data"_k) = txt;
              self.attr("code"_k) = code;
              mount(self, G("tk"_k).attr("Text"_k)(f.win), fs, g);
              py::object ax = self.attr("ax"_k);
              ax.attr("config"_k)("bg"_a = tkText(cb));
              ax.attr("config"_k)("fg"_a = tkText(cf));
              ax.attr("insert"_k)("1.0", tkText(txt));
              ax.attr("bind"_k)("<KeyRelease>", self.attr("on_modify"_k));
          });
    // A line being typed does not compile yet: the text is kept, its
    // SyntaxError goes to Tk's report of handler errors, and doScript runs
    // the code of the last text that compiled until this one does.
    c.def("on_modify", {"self", "e"}, [](Self self, Arg<"e">) {
        py::object data = self.attr("ax"_k).attr("get"_k)("0.0", "end");
        self.attr("data"_k) = data;
        self.attr("code"_k) = script::compile(data, "data");
    });
    // A text that does not compile is shown and kept before its error is
    // raised, as a typed one is; a value no text can be is refused first.
    c.def("setValueString", {"self", "data"}, [](Self self, Arg<"data"> data) {
        script::requireSource(data, "data");
        const py::str text = tkText(data);
        self.attr("data"_k) = data;
        py::object ax = self.attr("ax"_k);
        ax.attr("delete"_k)("1.0", "end");
        ax.attr("insert"_k)("1.0", text);
        self.attr("code"_k) = script::compile(data, "data");
    });
    c.def("getValueString", {"self"},
          [](Self self) -> py::object { return self.attr("ax"_k).attr("get"_k)("0.0", "end"); });
    script::addDoScript(c, script::Runs::LastCode);
    addResize(c);
    c.finish();
}

}  // namespace zuvo::tk
