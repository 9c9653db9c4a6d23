// Rows and columns of push buttons made from an item list text; a release
// on button i reports the base value `v` plus i.
#include "controls.hpp"
#include "instrument.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// Places button i of M in its cell of the group's rectangle. Cells keep their
// fraction (100 pixels for three items gives cells 100/3 wide), so the
// buttons tile the group exactly.
void placeCells(const py::list& buttons, const Geometry& g, bool row) {
    // Python objects keep the arithmetic in Python, so g.w / count is true division even when both
    // are ints, and the last cell ends exactly at x0 + w (or y0 + h).
    const auto m = py::len(buttons);
    py::object count = py::int_(m);
    py::object cell = row ? g.w / count : g.h / count;
    for (std::size_t i = 0; i < m; ++i) {
        // For 100 pixels and three items the offsets are 0, 33.33… and 66.67…, each cell 33.33…
        // long.
        py::object offset = py::int_(i) * cell;
        if (row)
            buttons[i].attr("place"_k)("x"_a = g.x0 + offset, "y"_a = g.y0, "width"_a = cell, "height"_a = g.h);
        else
            buttons[i].attr("place"_k)("x"_a = g.x0, "y"_a = g.y0 + offset, "width"_a = g.w, "height"_a = cell);
    }
}

// One class definition serves both orientations: `row` picks whether the cells split the width or
// the height, both here and in resize.
void defineGroup(const char* name, bool row) {
    Class c(name);
    auto ports = c.ports();
    c.def("__init__",
          frameParams({{"cb", "#00aacc"}, {"cf", "#eeee00"}, {"txt", "Start,Stop,File"}, {"fsize", 12}, {"val", 0}}),
          [row, ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fsize"> fsize, Arg<"val"> val) {
              const py::object& self = f.self;
              // The colours are converted and checked against the window before anything is
              // stored, so a refused colour leaves no half-made group.
              const py::str tkBg = tkText(cb), tkFg = tkText(cf);
              requireTkColours(f.win, {{tkBg, "cb"}, {tkFg, "cf"}});
              py::list labels = items(txt, "txt");
              const py::int_ fs(fontSize(fsize, "fsize"));
              Geometry g = f.store();
              storeColours(self, cb, cf);
              // `v` is the base value added to every index; `data` keeps the item text as given.
              self.attr("v"_k) = val;
              self.attr("data"_k) = txt;
              ports.open(self);
              // vv holds the index of the last released button, so before any release
              // getValueSingle reports v itself.
              self.attr("var"_k) = py::int_(0);
              self.attr("vv"_k) = py::int_(0);
              // l1 is what setInner searches to turn a button's text back into its index.
              self.attr("l1"_k) = labels;
              self.attr("M"_k) = py::int_(py::len(labels));
              py::list buttons;
              for (py::handle label : labels) {
                  // The active colours equal the normal ones, so a button keeps its look while
                  // pressed.
                  py::object b = G("tk"_k).attr("Button"_k)(f.win, "text"_a = label, "bg"_a = tkBg, "fg"_a = tkFg,
                                                            "activebackground"_a = tkBg, "activeforeground"_a = tkFg);
                  b.attr("configure"_k)("font"_a = py::make_tuple("Arial", fs));
                  buttons.append(b);
              }
              placeCells(buttons, g, row);
              // All buttons share one handler; setInner tells them apart by the widget's text, not
              // by position.
              for (py::handle b : buttons) b.attr("bind"_k)("<ButtonRelease-1>", self.attr("setInner"_k));
              self.attr("ax"_k) = buttons;
          });
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) {
        py::object text = event.attr("widget"_k).attr("cget"_k)("text");
        py::int_ idx(lastEqualIndex(self.attr("l1"_k), text));
        self.attr("vv"_k) = idx;
        // With v = 10, a release on the third button (index 2) sets the linked value to 12 and
        // reports 12 to callBack.
        setLinked(self, idx + self.attr("v"_k));
        deliver(self, "callBack"_k, [&] { return py::make_tuple(idx + self.attr("v"_k)); });
    });
    c.def("getValueSingle", {"self"}, [](Self self) { return self.attr("vv"_k) + self.attr("v"_k); });
    c.port("addCallBackSingle", "callBack");
    // The stored geometry is scaled by rx and ry and the cells are recomputed in the group's own
    // orientation.
    c.def("resize", {"self", "rx", "ry"}, [row](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        placeCells(self.attr("ax"_k), scaledFromStored(self, rx, ry), row);
    });
    c.finish();
}

}  // namespace

// A true `row` lays the buttons side by side; false stacks them.
void defineZuHButtonGroup() { defineGroup("ZuHButtonGroup", true); }
void defineZuVButtonGroup() { defineGroup("ZuVButtonGroup", false); }

}  // namespace zuvo::tk
