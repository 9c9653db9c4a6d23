// Rows and columns of push buttons made from an item list text; a release
// on button i reports the base value `v` plus i.
#include "basic_a.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// Places button i of M in its cell of the group's rectangle. Cells keep their
// fraction (100 pixels for three items gives cells 100/3 wide), so the
// buttons tile the group exactly.
void placeCells(const py::list& buttons, const Geometry& g, bool row) {
    const auto m = py::len(buttons);
    py::object count = py::int_(m);
    py::object cell = row ? g.w / count : g.h / count;
    for (std::size_t i = 0; i < m; ++i) {
        py::object offset = py::int_(i) * cell;
        if (row)
            buttons[i].attr("place"_k)("x"_a = g.x0 + offset, "y"_a = g.y0, "width"_a = cell, "height"_a = g.h);
        else
            buttons[i].attr("place"_k)("x"_a = g.x0, "y"_a = g.y0 + offset, "width"_a = g.w, "height"_a = cell);
    }
}

void defineGroup(const char* name, bool row) {
    Class c(name);
    c.def("__init__",
          frameParams({{"cb", "#00aacc"}, {"cf", "#eeee00"}, {"txt", "Start,Stop,File"}, {"fsize", 12}, {"val", 0}}),
          [row](Args& a) {
              auto self = a[0];
              py::object win = a[1], cb = a[kOwn], cf = a[kOwn + 1], txt = a[kOwn + 2], fsize = a[kOwn + 3];
              py::list items = splitItems(txt, "txt");
              Geometry g = storeGeometry(self, a);
              self.attr("bg"_k) = cb;
              self.attr("fg"_k) = cf;
              self.attr("v"_k) = a[kOwn + 4];
              self.attr("data"_k) = txt;
              self.attr("callBack"_k) = py::list();
              self.attr("var"_k) = py::int_(0);
              self.attr("vv"_k) = py::int_(0);
              self.attr("l1"_k) = items;
              self.attr("M"_k) = py::int_(py::len(items));
              py::list buttons;
              for (py::handle item : items) {
                  py::object b = G("tk"_k).attr("Button"_k)(win, "text"_a = item, "bg"_a = cb, "fg"_a = cf,
                                                        "activebackground"_a = cb, "activeforeground"_a = cf);
                  b.attr("configure"_k)("font"_a = py::make_tuple("Arial", fsize));
                  buttons.append(b);
              }
              placeCells(buttons, g, row);
              for (py::handle b : buttons) b.attr("bind"_k)("<ButtonRelease-1>", self.attr("setInner"_k));
              self.attr("ax"_k) = buttons;
          });
    c.def("setInner", {"self", "event"}, [](Args& a) {
        auto self = a[0];
        py::object text = a[1].attr("widget"_k).attr("cget"_k)("text");
        py::int_ idx(lastEqualIndex(self.attr("l1"_k), text));
        self.attr("vv"_k) = idx;
        setLinked(self, idx + self.attr("v"_k));
        deliverEach(self.attr("callBack"_k), [&] { return py::make_tuple(idx + self.attr("v"_k)); });
    });
    c.def("getValueSingle", {"self"}, [](Args& a) { return a[0].attr("vv"_k) + a[0].attr("v"_k); });
    addCallBackPorts(c, true, false);
    c.def("resize", {"self", "rx", "ry"}, [row](Args& a) {
        placeCells(a[0].attr("ax"_k), scaledFromStored(a[0], a[1], a[2]), row);
    });
    c.finish();
}

}  // namespace

void defineZuHButtonGroup() { defineGroup("ZuHButtonGroup", true); }
void defineZuVButtonGroup() { defineGroup("ZuVButtonGroup", false); }

}  // namespace zuvo::tk
