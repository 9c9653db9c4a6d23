// The information button: a "?" in a circle whose press shows a text in a
// window of its own, the window of the module's textWindow. The press opens
// it and returns: textWindow's nested main loop would hold the handler, and
// with it every later press and any loop outside, until the window closed.
#include "controls.hpp"
#include "functions.hpp"
#include "instrument.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

void defineZuInfo() {
    Class c("ZuInfo");
    c.def("__init__", frameParams({"cb1", "cf", "cf1", "txt"}),
          [](Frame f, Arg<"cb1"> cb1, Arg<"cf"> cf, Arg<"cf1"> cf1, Arg<"txt"> txt) {
              const py::object &self = f.self, &win = f.win;
              requireTkColours(win, {{cb1, "cb1"}, {cf, "cf"}, {cf1, "cf1"}});
              const Geometry g = f.scaled();
              py::object bg = win.attr("cget"_k)("bg");
              f.store(g);
              self.attr("txt"_k) = txt;
              py::object ax = makeCanvas(self, win, bg, g, false);
              const Canvas cv(ax);
              py::object w = g.w, h = g.h;
              cv.create("oval", 2, 2, w - py::int_(4), h - py::int_(4), "-width", 1, "-outline", tkText(cf), "-fill",
                        tkText(cb1));
              cv.create("text", w / py::int_(2), h / py::int_(2), "-text", "?", "-fill", tkText(cf1), "-font",
                        labelFont(py::int_(14), true));
              ax.attr("bind"_k)("<ButtonPress-1>", self.attr("mouseDown"_k));
          });
    // Every press opens one more window, in the button's own interpreter.
    c.def("mouseDown", {"self", "event"}, [](Self self, Arg<"event">) {
        py::object root = self.attr("ax"_k).attr("nametowidget"_k)(".");
        openTextWindow(root, py::str("信息窗口"), py::int_(600), py::int_(400), self.attr("txt"_k));
    });
    c.def("setValueString", {"self", "t"}, [](Self self, Arg<"t"> t) { self.attr("txt"_k) = t; });
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueString", Pending::Newest}});
}

}  // namespace zuvo::tk
