// A tool button showing the current item of a list, with a menu of at most
// its first ten items; a choice reports the index, then the text.
#include "controls.hpp"
#include "frame.hpp"
#include "qt_side.hpp"

#include <string>

namespace zuvo::qt {

namespace {

constexpr int kMostEntries = 10;
// One handler per entry, each choosing its own index.
const char* const kHandlers[kMostEntries] = {"on_a0", "on_a1", "on_a2", "on_a3", "on_a4",
                                             "on_a5", "on_a6", "on_a7", "on_a8", "on_a9"};

// v as a position among the items, counted from the end when negative, as
// the item list is indexed; refused (IndexError) before anything changes.
void requirePosition(const py::handle& v, const py::list& items, const char* name) {
    const long long i = integer(v, name);
    const auto n = static_cast<long long>(py::len(items));
    if (i < -n || i >= n)
        refuseIndex(name,
                    "must be the index of one of the " + std::to_string(n) + " items (" + std::to_string(-n) + " to " +
                        std::to_string(n - 1) + ")",
                    v);
}

}  // namespace

void defineZuOptionMenu() {
    Class c("ZuOptionMenu");
    auto ports = c.ports();
    c.def("__init__",
          frameParams({{"cb", "#006644"}, {"cf", "#ffffff"}, {"txt", "A,B,C,D"}, {"fSize", 11}, {"val", 0}}),
          [ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fSize"> fSize, Arg<"val"> val) {
              const py::object& self = f.self;
              const Geometry g = f.scaled();
              const py::list list = items(txt, "txt");
              const py::object font = fontOf(fSize, "fSize");
              requirePosition(val, list, "val");
              f.store(g);
              self.attr("bg"_k) = cb;
              self.attr("fg"_k) = cf;
              self.attr("v"_k) = val;
              self.attr("LL"_k) = list;
              const int M = std::min<int>(kMostEntries, static_cast<int>(py::len(list)));
              self.attr("M"_k) = py::int_(M);
              ports.open(self);
              py::object ax = G("QToolButton"_k)(f.win);
              self.attr("ax"_k) = ax;
              ax.attr("setText"_k)(list[val]);
              place(ax, g);
              py::object menu = G("QMenu"_k)(ax);
              self.attr("menu"_k) = menu;
              for (int k = 0; k < M; ++k) {
                  py::object action = G("QAction"_k)(list[k], f.win);
                  action.attr("triggered"_k).attr("connect"_k)(self.attr(key(kHandlers[k])));
                  menu.attr("addAction"_k)(action);
              }
              ax.attr("setMenu"_k)(menu);
              ax.attr("setPopupMode"_k)(G("QToolButton"_k).attr("ToolButtonPopupMode"_k).attr("MenuButtonPopup"_k));
              ax.attr("setStyleSheet"_k)(styleText(self, "background-color : #xx; color: #yy;  padding: 5px; ",
                                                   {{"#xx", "bg"}, {"#yy", "fg"}}));
              ax.attr("setFont"_k)(font);
          });
    c.port("addCallBackSingle", "callBack");
    c.port("addCallBackString", "callBack1");
    addGetter(c, "getValueSingle", "v"_k);
    c.def("getValueString", {"self"},
          [](Self self) -> py::object { return py::list(self.attr("LL"_k))[self.attr("v"_k)]; });
    c.def("myAction", {"self", "v"}, [](Self self, Arg<"v"> v) {
        const py::list list = self.attr("LL"_k);
        requirePosition(v, list, "v");
        self.attr("v"_k) = v;
        self.attr("ax"_k).attr("setText"_k)(list[v]);
        // v read afresh for each consumer: one consumer may choose again.
        deliver(self, "callBack"_k, [&] { return py::make_tuple(self.attr("v"_k)); });
        deliver(self, "callBack1"_k, [&] { return py::make_tuple(py::list(self.attr("LL"_k))[self.attr("v"_k)]); });
    });
    for (int k = 0; k < kMostEntries; ++k)
        c.def(kHandlers[k], {"self", "e"}, [k](Self self, Arg<"e">) { self.attr("myAction"_k)(k); });
    addSetStyleSheet(c);
    addResize(c);
    py::object cls = c.finish();
    guardHandlers(cls, {"on_a0", "on_a1", "on_a2", "on_a3", "on_a4", "on_a5", "on_a6", "on_a7", "on_a8", "on_a9"});
}

}  // namespace zuvo::qt
