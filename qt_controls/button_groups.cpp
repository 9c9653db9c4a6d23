// A column or a row of push buttons made from an item list text; a click on
// button k reports the base number `val` plus k.
#include "controls.hpp"
#include "frame.hpp"
#include "qt_arguments.hpp"
#include "qt_side.hpp"

namespace zuvo::qt {

namespace {

struct Layout {
    const char* name;
    bool row;
    const char* style;
};

// Button k's rectangle in the group's rectangle `g` of `m` buttons: a
// column of full-width buttons with a 1-pixel gap below each, or a row of
// buttons 2 pixels narrower than their slots inside a 2-pixel margin.
void placeButtons(const py::list& buttons, const Geometry& g, bool row) {
    const py::int_ m(py::len(buttons));
    const py::int_ slot((row ? g.w : g.h) / m);
    for (std::size_t k = 0; k < py::len(buttons); ++k) {
        const py::int_ at = py::int_(k) * slot;
        if (row)
            buttons[k].attr("setGeometry"_k)(g.x0 + py::int_(2) + at, g.y0 + py::int_(2), slot - py::int_(2),
                                             g.h - py::int_(4));
        else
            buttons[k].attr("setGeometry"_k)(g.x0, g.y0 + at, g.w, slot - py::int_(1));
    }
}

// The slot of button k: clicked's checked flag is dropped, and the group is
// told the button's own index, fixed when the button is made.
py::object clickedSlot(const py::object& self, const std::string& owner, std::size_t k) {
    py::int_ index(k);
    py::object slot = makeCallable(owner + ".onChanged", {{"checked", false}},
                                   [self, index](Arg<"checked">) { self.attr("onChanged"_k)(index); });
    setGuarded(slot);
    return slot;
}

void defineGroup(const Layout& layout) {
    Class c(layout.name);
    auto ports = c.ports();
    c.def("__init__",
          frameParams({{"cb", "#003355"}, {"cf", "#ffffff"}, {"txt", "A,B,C,D"}, {"fSize", 11}, {"val", 0}}),
          [layout, ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fSize"> fSize, Arg<"val"> val) {
              const py::object& self = f.self;
              py::list labels = items(txt, "txt");
              const py::int_ points = fontPoints(fSize, "fSize");
              requireNumber(val, "val");
              Geometry g = f.store();
              self.attr("bg"_k) = cb;
              self.attr("fg"_k) = cf;
              if (layout.row) {
                  self.attr("val"_k) = val;
                  self.attr("data"_k) = txt;
              } else {
                  self.attr("data"_k) = txt;
                  self.attr("val"_k) = val;
              }
              ports.open(self);
              self.attr("l1"_k) = labels;
              self.attr("M"_k) = py::int_(py::len(labels));
              // Built before any button exists: a colour whose str() fails
              // leaves no stray buttons in the window.
              py::str style = styleText(self, layout.style, {{"#xx", "bg"}, {"#yy", "fg"}});
              py::object font = pointFont(points);
              py::list buttons;
              for (py::handle label : labels) {
                  py::object b = G("QPushButton"_k)(f.win);
                  b.attr("setText"_k)(label);
                  b.attr("setFont"_k)(font);
                  buttons.append(b);
              }
              placeButtons(buttons, g, layout.row);
              // Every button reports its click, however many items there are.
              for (std::size_t k = 0; k < py::len(buttons); ++k) {
                  buttons[k].attr("clicked"_k).attr("connect"_k)(clickedSlot(self, layout.name, k));
                  buttons[k].attr("setStyleSheet"_k)(style);
              }
              self.attr("ax"_k) = buttons;
          });
    c.port("addCallBackSingle", "callBack");
    c.def("onChanged", {"self", "v"}, [](Self self, Arg<"v"> v) {
        deliver(self, "callBack"_k, [&] { return py::make_tuple(py::object(self.attr("val"_k)) + v); });
    });
    c.def("setStyleSheet", {"self", "txt"}, [](Self self, Arg<"txt"> txt) {
        for (py::handle b : self.attr("ax"_k)) b.attr("setStyleSheet"_k)(txt);
    });
    c.def("resize", {"self", "rx", "ry"}, [layout](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        placeButtons(self.attr("ax"_k), scaledFromStored(self, rx, ry), layout.row);
    });
    py::object cls = c.finish();
    guardHandlers(cls, {"onChanged"});
}

}  // namespace

void defineZuVButtonGroup() {
    defineGroup({"ZuVButtonGroup", false, "background-color : #xx; color: #yy; padding: 5px; "});
}
void defineZuHButtonGroup() {
    defineGroup({"ZuHButtonGroup", true, "background-color : #xx; color: #yy; padding: 5px;"});
}

}  // namespace zuvo::qt
