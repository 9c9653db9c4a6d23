// Drop-down choices on Tk menus: the menu button with a fixed caption, whose
// entries report their position, and the option menu, which shows the
// chosen item and reports its position and text. Every entry is bound to
// its own position, so equal texts still report where they stand.
#include "controls.hpp"
#include "instrument.hpp"

#include <optional>

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// The menu button offers this many entries: the first items of its list.
constexpr std::size_t kMenuButtonEntries = 15;

void defineMenuButton() {
    Class c("ZuMenuBut");
    auto ports = c.ports();
    c.def("__init__", frameParams({"cb", "cf", "data", "items", "v"}),
          [ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"data"> data, Arg<"items"> itemText, Arg<"v"> v) {
              const py::object &self = f.self, &win = f.win;
              requireTkColours(win, {{cb, "cb"}, {cf, "cf"}});
              const py::str caption = tkText(data);
              const py::list labels = tkTexts(items(itemText, "items"));
              const py::str bg = tkText(cb), fg = tkText(cf);
              const Geometry g = f.store();
              storeColours(self, cb, cf);
              self.attr("v"_k) = v;
              ports.open(self);
              py::object ax = G("tk"_k).attr("Menubutton"_k)(
                  win, "bg"_a = bg, "fg"_a = fg, "font"_a = "bold", "text"_a = caption, "activebackground"_a = bg,
                  "activeforeground"_a = fg, "relief"_a = G("tk"_k).attr("RIDGE"_k));
              self.attr("ax"_k) = ax;
              place(ax, g);
              py::object menu = G("tk"_k).attr("Menu"_k)(ax, "bg"_a = bg, "fg"_a = fg);
              ax.attr("configure"_k)("menu"_a = menu);
              py::object setInner = self.attr("setInner"_k);
              py::object partial = py::module_::import("functools").attr("partial");
              const std::size_t n = std::min(py::len(labels), kMenuButtonEntries);
              for (std::size_t k = 0; k < n; ++k)
                  menu.attr("add_command"_k)("label"_a = labels[k], "command"_a = partial(setInner, k));
          });
    c.def("setInner", {"self", "v"}, [](Self self, Arg<"v"> v) {
        self.attr("v"_k) = v;
        deliverAttr(self, "callBack"_k, "v"_k);
    });
    addGetter(c, "getValueSingle", "v"_k);
    c.port("addCallBackSingle", "callBack");
    c.finish();
}

// v as a position among n items, counted from the end when negative as
// list indexing does; none when it is not an integer or lies outside.
std::optional<long long> positionIn(const py::handle& v, std::size_t count) {
    if (!PyIndex_Check(v.ptr())) return std::nullopt;
    const Py_ssize_t i = PyNumber_AsSsize_t(v.ptr(), nullptr);  // clipped when beyond
    if (i == -1 && PyErr_Occurred()) throw py::error_already_set();
    const auto n = static_cast<long long>(count);
    if (i < -n || i >= n) return std::nullopt;
    return i < 0 ? i + n : i;
}

// The index v and the item text at it, to every number consumer and then
// to every text consumer, both read afresh for each.
void reportChoice(const py::object& self) {
    deliverAttr(self, "callBack"_k, "v"_k);
    deliver(self, "callBack1"_k, [&] {
        py::object list = self.attr("LL"_k);
        return py::make_tuple(list[self.attr("v"_k)]);
    });
}

// Entry k shows item k and reports k.
void pick(const py::object& self, std::size_t k) {
    py::list list = self.attr("LL"_k);
    self.attr("variable"_k).attr("set"_k)(tkText(list[k]));
    self.attr("v"_k) = py::int_(k);
    reportChoice(self);
}

// One command entry per item, in list order.
void fillMenu(const py::object& self, const py::object& menu, const py::list& labels) {
    py::object add = menu.attr("add_command"_k);
    const py::object owner = self;
    for (std::size_t k = 0; k < py::len(labels); ++k)
        add("label"_a = labels[k], "command"_a = py::cpp_function([owner, k] { pick(owner, k); }));
}

void defineOptionMenu() {
    Class c("ZuOptionMenu");
    auto ports = c.ports();
    c.def("__init__",
          frameParams({{"cb", "#00aacc"}, {"cf", "#eeee00"}, {"txt", "A,B,C,D"}, {"fsize", 12}, {"val", 0}}),
          [ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fsize"> fsize, Arg<"val"> val) {
              const py::object &self = f.self, &win = f.win;
              const py::int_ fs(fontSize(fsize, "fsize"));
              requireTkColours(win, {{cb, "cb"}, {cf, "cf"}});
              const py::list list = items(txt, "txt");
              const py::list labels = tkTexts(list);
              const auto n = static_cast<long long>(py::len(list));
              integer(val, "val");
              const std::optional<long long> start = positionIn(val, py::len(list));
              if (!start)
                  refuseIndex("val",
                              "must be the index of one of the " + std::to_string(n) + " items (" + std::to_string(-n) +
                                  " to " + std::to_string(n - 1) + ")",
                              val);
              const py::str bg = tkText(cb), fg = tkText(cf);
              const Geometry g = f.store();
              storeColours(self, cb, cf);
              self.attr("v"_k) = val;
              py::object variable = G("tk"_k).attr("StringVar"_k)(win);
              self.attr("variable"_k) = variable;
              self.attr("LL"_k) = list;
              variable.attr("set"_k)(labels[static_cast<std::size_t>(*start)]);
              ports.open(self);
              py::object ax = G("tk"_k).attr("OptionMenu"_k)(win, variable, labels[0]);
              self.attr("ax"_k) = ax;
              py::object menu = ax["menu"];
              menu.attr("delete"_k)(0, "end");
              fillMenu(self, menu, labels);
              place(ax, g);
              const py::tuple font = py::make_tuple("times new roman", fs);
              for (const py::object& widget : {ax, menu})
                  widget.attr("configure"_k)("bg"_a = bg, "fg"_a = fg, "activebackground"_a = bg,
                                             "activeforeground"_a = fg, "font"_a = font);
              ax.attr("configure"_k)("highlightthickness"_a = 0);
          });
    // A choice made by its shown text: the last item with that text.
    c.def("setInner", {"self", "v"}, [](Self self, Arg<"v">) {
        py::object shown = self.attr("variable"_k).attr("get"_k)();
        self.attr("v"_k) = py::int_(lastEqualIndex(self.attr("LL"_k), shown));
        reportChoice(self);
    });
    addGetter(c, "getValueSingle", "v"_k);
    c.def("getValueString", {"self"}, [](Self self) {
        py::object list = self.attr("LL"_k);
        return py::object(list[self.attr("v"_k)]);
    });
    c.port("addCallBackSingle", "callBack");
    c.port("addCallBackString", "callBack1");
    // The shown position stays when the new list has it; otherwise the
    // first new item is shown, so the control never shows a stale text.
    c.def("updateItems", {"self", "txt"}, [](Self self, Arg<"txt"> txt) {
        const py::list list = items(txt, "txt");
        const py::list labels = tkTexts(list);
        const std::optional<long long> kept = positionIn(self.attr("v"_k), py::len(list));
        py::object menu = self.attr("ax"_k)["menu"];
        menu.attr("delete"_k)(0, "end");
        self.attr("LL"_k) = list;
        self.attr("M"_k) = py::int_(py::len(list));
        fillMenu(self, menu, labels);
        if (!kept) self.attr("v"_k) = py::int_(0);
        self.attr("variable"_k).attr("set"_k)(labels[static_cast<std::size_t>(kept.value_or(0))]);
    });
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"updateItems", Pending::Newest, &checkValue<items, "txt">}});
}

}  // namespace

void defineZuMenuBut() { defineMenuButton(); }
void defineZuOptionMenu() { defineOptionMenu(); }

}  // namespace zuvo::tk
