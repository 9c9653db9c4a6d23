// Multi-line text display. What the user types stays in the widget only:
// the stored text changes through setValueString alone.
#include "controls.hpp"
#include "instrument.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

void defineZuText() {
    Class c("ZuText");
    c.def("__init__", frameParams({{"cb", "#ffffff"}, {"cf", "#000000"}, {"txt", ""}, {"fsize", 11}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fsize"> fsize) {
              const py::object& self = f.self;
              const py::int_ fs(fontSize(fsize, "fsize"));
              const py::str tkBg = tkText(cb), tkFg = tkText(cf);
              // Judged before the widget exists: a colour Tk refuses leaves
              // nothing behind in the window.
              requireTkColours(f.win, {{tkBg, "cb"}, {tkFg, "cf"}});
              const py::str shown = tkText(txt);
              Geometry g = f.store();
              storeColours(self, cb, cf);
              self.attr("data"_k) = txt;
              mount(self, G("tk"_k).attr("Text"_k)(f.win), fs, g);
              py::object ax = self.attr("ax"_k);
              ax.attr("config"_k)("bg"_a = tkBg);
              ax.attr("config"_k)("fg"_a = tkFg);
              ax.attr("insert"_k)("1.0", shown);
          });
    c.def("setValueString", {"self", "data"}, [](Self self, Arg<"data"> data) {
        const py::str shown = tkText(data);
        py::object ax = self.attr("ax"_k);
        ax.attr("delete"_k)("1.0", "end");
        ax.attr("insert"_k)("1.0", shown);
        self.attr("data"_k) = data;
    });
    addGetter(c, "getValueString", "data"_k);
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueString", Pending::Newest}});
}

}  // namespace zuvo::tk
