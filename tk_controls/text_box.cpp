// Multi-line text display. What the user types stays in the widget only:
// the stored text changes through setValueString alone.
#include "controls.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

void defineZuText() {
    Class c("ZuText");
    c.def("__init__", frameParams({{"cb", "#ffffff"}, {"cf", "#000000"}, {"txt", ""}, {"fsize", 11}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fsize"> fsize) {
              const py::object& self = f.self;
              Geometry g = f.store();
              storeColours(self, cb, cf);
              self.attr("data"_k) = txt;
              mount(self, G("tk"_k).attr("Text"_k)(f.win), fsize, g);
              py::object ax = self.attr("ax"_k);
              ax.attr("config"_k)("bg"_a = cb);
              ax.attr("config"_k)("fg"_a = cf);
              ax.attr("insert"_k)("1.0", txt);
          });
    c.def("setValueString", {"self", "data"}, [](Self self, Arg<"data"> data) {
        py::object ax = self.attr("ax"_k);
        ax.attr("delete"_k)("1.0", "end");
        ax.attr("insert"_k)("1.0", data);
        self.attr("data"_k) = data;
    });
    addGetter(c, "getValueString", "data"_k);
    addResize(c);
    c.finish();
}

}  // namespace zuvo::tk
