// Hover tip for any Tk widget: shown on <Enter>, closed on <Leave> or after
// one second.
#include "core.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// The tip's offset inside the widget: the box at the insertion cursor where
// the widget has one (entries, texts), else the widget's own corner. Widgets
// without an "insert" index (a canvas) place the tip at their corner instead
// of failing on every <Enter>.
std::pair<long long, long long> insertCorner(const py::object& widget) {
    try {
        py::object box = widget.attr("bbox")("insert");
        if (py::isinstance<py::tuple>(box) && py::len(box) == 4) {
            auto t = py::reinterpret_borrow<py::tuple>(box);
            return {toInt(t[0]), toInt(t[1])};
        }
    } catch (py::error_already_set& e) {
        if (!e.matches(G("tk").attr("TclError"))) throw;
    }
    return {0, 0};
}

void closeTip(py::object self) {
    if (!py::hasattr(self, "tw")) return;
    py::object tw = self.attr("tw");
    if (truthy(tw)) tw.attr("destroy")();
}

}  // namespace

void defineToolTip() {
    auto objectType = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyBaseObject_Type));
    Class c("ToolTip", py::make_tuple(objectType));
    c.def("__init__", {"self", "widget", {"text", "widget info"}}, [](Args& a) {
        auto self = a[0];
        self.attr("widget") = a[1];
        self.attr("text") = a[2];
        a[1].attr("bind")("<Enter>", self.attr("enter"));
        a[1].attr("bind")("<Leave>", self.attr("close"));
    });
    c.def("enter", {"self", {"event", py::none()}}, [](Args& a) {
        auto self = a[0];
        py::object widget = self.attr("widget");
        auto [x, y] = insertCorner(widget);
        x += toInt(widget.attr("winfo_rootx")()) + 25;
        y += toInt(widget.attr("winfo_rooty")()) + 20;
        py::object tw = G("tk").attr("Toplevel")(widget);
        self.attr("tw") = tw;
        tw.attr("wm_overrideredirect")(true);
        tw.attr("wm_geometry")("+" + std::to_string(x) + "+" + std::to_string(y));
        py::object label = G("tk").attr("Label")(tw, "text"_a = self.attr("text"), "justify"_a = "left",
                                                 "background"_a = "#ffff66", "relief"_a = "solid",
                                                 "borderwidth"_a = 1,
                                                 "font"_a = py::make_tuple("times", "10", "normal"));
        label.attr("pack")("ipadx"_a = 1);
        label.attr("after")(1000, self.attr("eTimer"));
    });
    c.def("close", {"self", {"event", py::none()}}, [](Args& a) { closeTip(a[0]); });
    c.def("eTimer", {"self"}, [](Args& a) { closeTip(a[0]); });
    c.finish();
}

}  // namespace zuvo::tk
