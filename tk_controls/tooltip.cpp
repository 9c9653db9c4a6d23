// Hover tip for any Tk widget: shown on <Enter>, closed on <Leave> or after
// one second.
#include "controls.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// The tip's offset inside the widget: the box at the insertion cursor where
// the widget has one (entries, texts), else the widget's own corner. Widgets
// without an "insert" index (a canvas) place the tip at their corner instead
// of failing on every <Enter>.
std::pair<long long, long long> insertCorner(const py::object& widget) {
    try {
        py::object box = widget.attr("bbox"_k)("insert");
        if (py::isinstance<py::tuple>(box) && py::len(box) == 4) {
            auto t = py::reinterpret_borrow<py::tuple>(box);
            return {toInt(t[0]), toInt(t[1])};
        }
    } catch (py::error_already_set& e) {
        if (!e.matches(G("tk"_k).attr("TclError"_k))) throw;
    }
    return {0, 0};
}

void closeTip(const py::object& self) {
    if (!py::hasattr(self, "tw"_k)) return;
    py::object tw = self.attr("tw"_k);
    if (truthy(tw)) tw.attr("destroy"_k)();
}

}  // namespace

void defineToolTip() {
    auto objectType = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyBaseObject_Type));
    Class c("ToolTip", py::make_tuple(objectType));
    c.def("__init__", {"self", "widget", {"text", "widget info"}},
          [](Self self, Arg<"widget"> widget, Arg<"text"> text) {
              self.attr("widget"_k) = widget;
              self.attr("text"_k) = text;
              widget.attr("bind"_k)("<Enter>", self.attr("enter"_k));
              widget.attr("bind"_k)("<Leave>", self.attr("close"_k));
          });
    c.def("enter", {"self", {"event", py::none()}}, [](Self self, Arg<"event">) {
        py::object widget = self.attr("widget"_k);
        auto [x, y] = insertCorner(widget);
        x += toInt(widget.attr("winfo_rootx"_k)()) + 25;
        y += toInt(widget.attr("winfo_rooty"_k)()) + 20;
        py::object tw = G("tk"_k).attr("Toplevel"_k)(widget);
        self.attr("tw"_k) = tw;
        tw.attr("wm_overrideredirect"_k)(true);
        tw.attr("wm_geometry"_k)("+" + std::to_string(x) + "+" + std::to_string(y));
        py::object label = G("tk"_k).attr("Label"_k)(
            tw, "text"_a = tkText(self.attr("text"_k)), "justify"_a = "left", "background"_a = "#ffff66",
            "relief"_a = "solid", "borderwidth"_a = 1, "font"_a = py::make_tuple("times", "10", "normal"));
        label.attr("pack"_k)("ipadx"_a = 1);
        label.attr("after"_k)(1000, self.attr("eTimer"_k));
    });
    c.def("close", {"self", {"event", py::none()}}, [](Self self, Arg<"event">) { closeTip(self); });
    c.def("eTimer", {"self"}, [](Self self) { closeTip(self); });
    c.finish();
}

}  // namespace zuvo::tk
