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
            buttons[i].attr("place")("x"_a = g.x0 + offset, "y"_a = g.y0, "width"_a = cell, "height"_a = g.h);
        else
            buttons[i].attr("place")("x"_a = g.x0, "y"_a = g.y0 + offset, "width"_a = g.w, "height"_a = cell);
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
              self.attr("bg") = cb;
              self.attr("fg") = cf;
              self.attr("v") = a[kOwn + 4];
              self.attr("data") = txt;
              self.attr("callBack") = py::list();
              self.attr("var") = py::int_(0);
              self.attr("vv") = py::int_(0);
              self.attr("l1") = items;
              self.attr("M") = py::int_(py::len(items));
              py::list buttons;
              for (py::handle item : items) {
                  py::object b = G("tk").attr("Button")(win, "text"_a = item, "bg"_a = cb, "fg"_a = cf,
                                                        "activebackground"_a = cb, "activeforeground"_a = cf);
                  b.attr("configure")("font"_a = py::make_tuple("Arial", fsize));
                  buttons.append(b);
              }
              placeCells(buttons, g, row);
              for (py::handle b : buttons) b.attr("bind")("<ButtonRelease-1>", self.attr("setInner"));
              self.attr("ax") = buttons;
          });
    c.def("setInner", {"self", "event"}, [](Args& a) {
        auto self = a[0];
        py::object text = a[1].attr("widget").attr("cget")("text");
        py::int_ idx(lastEqualIndex(self.attr("l1"), text));
        self.attr("vv") = idx;
        setLinked(self, idx + self.attr("v"));
        deliverEach(self.attr("callBack"), [&] { return py::make_tuple(idx + self.attr("v")); });
    });
    c.def("getValueSingle", {"self"}, [](Args& a) { return a[0].attr("vv") + a[0].attr("v"); });
    addCallBackPorts(c, true, false);
    c.def("resize", {"self", "rx", "ry"}, [row](Args& a) {
        placeCells(a[0].attr("ax"), scaledFromStored(a[0], a[1], a[2]), row);
    });
    c.finish();
}

}  // namespace

void defineZuHButtonGroup() { defineGroup("ZuHButtonGroup", true); }
void defineZuVButtonGroup() { defineGroup("ZuVButtonGroup", false); }

}  // namespace zuvo::tk
