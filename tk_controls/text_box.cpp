// Multi-line text display. What the user types stays in the widget only:
// the stored text changes through setValueString alone.
#include "basic_b.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

void defineZuText() {
    Class c("ZuText");
    c.def("__init__", frameParams({{"cb", "#ffffff"}, {"cf", "#000000"}, {"txt", ""}, {"fsize", 11}}), [](Args& a) {
        auto self = a[0];
        py::object cb = a[kOwn], cf = a[kOwn + 1], txt = a[kOwn + 2];
        Geometry g = storeGeometry(self, a);
        self.attr("bg"_k) = cb;
        self.attr("fg"_k) = cf;
        self.attr("data"_k) = txt;
        py::object ax = G("tk"_k).attr("Text"_k)(a[1]);
        self.attr("ax"_k) = ax;
        place(ax, g);
        ax.attr("configure"_k)("font"_a = py::make_tuple("Arial", a[kOwn + 3]));
        ax.attr("config"_k)("bg"_a = cb);
        ax.attr("config"_k)("fg"_a = cf);
        ax.attr("insert"_k)("1.0", txt);
    });
    c.def("setValueString", {"self", "data"}, [](Args& a) {
        auto self = a[0];
        py::object ax = self.attr("ax"_k);
        ax.attr("delete"_k)("1.0", "end");
        ax.attr("insert"_k)("1.0", a[1]);
        self.attr("data"_k) = a[1];
    });
    c.def("getValueString", {"self"}, [](Args& a) { return a[0].attr("data"_k); });
    addCommonResize(c);
    c.finish();
}

}  // namespace zuvo::tk
