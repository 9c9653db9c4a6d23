// Radio and check button groups: one item per label of an item list text, in
// a column or a row, all tied to one shared Tk integer variable. A click
// reports the chosen index to the Single consumers, then its label to the
// String consumers.
//
// Item i carries the value i. A check item is on while the variable holds
// its value and its off value is 0, so clicking the chosen check item turns
// item 0 on and reports 0.
#include "choices.hpp"
#include "controls.hpp"
#include "instrument.hpp"
#include "selectors.hpp"

#include <string>

namespace zuvo::tk {

using namespace pybind11::literals;

long long listIndex(const py::handle& v, std::size_t count, const char* name, const char* what) {
    PyObject* index = PyNumber_Index(v.ptr());
    if (!index) {
        if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
        PyErr_Clear();
        refuseType(name, "must be an integer", v);
    }
    auto owned = py::reinterpret_steal<py::int_>(index);
    int overflow = 0;
    const long long i = PyLong_AsLongLongAndOverflow(owned.ptr(), &overflow);
    const auto n = static_cast<long long>(count);
    if (overflow || i < -n || i >= n)
        refuse(PyExc_IndexError, std::string(name) + " must be the index of one of the " + std::to_string(n) + " " +
                                     what + " (" + std::to_string(-n) + " to " + std::to_string(n - 1) + "), got " +
                                     shortRepr(v));
    return i < 0 ? i + n : i;
}

namespace {

enum class Layout { Column, Row, None };

// d equal to 0 lays the items out in a column, equal to 1 in a row; any
// other d leaves them unplaced. A d that cannot say whether it equals 0 or
// 1 is refused before any item exists.
Layout layoutOf(const py::handle& d) {
    switch (choiceOf(d, 0, 1, "d", "must be 0 (a column), 1 (a row) or another single value")) {
        case 0:
            return Layout::Column;
        case 1:
            return Layout::Row;
        default:
            return Layout::None;
    }
}

// Each item is one pixel longer than the pitch along the layout, so
// neighbours overlap by a pixel. The pitch keeps its fraction: Tk rounds
// every position on its own.
void placeItems(const py::list& buttons, const Geometry& g, Layout layout) {
    if (layout == Layout::None) return;
    const auto m = py::len(buttons);
    py::int_ count(m), one(1);
    py::object pitch = (layout == Layout::Column ? g.h : g.w) / count;
    for (std::size_t i = 0; i < m; ++i) {
        py::object offset = py::int_(i) * pitch;
        if (layout == Layout::Column)
            buttons[i].attr("place"_k)("x"_a = g.x0, "y"_a = g.y0 + offset, "width"_a = g.w, "height"_a = pitch + one);
        else
            buttons[i].attr("place"_k)("x"_a = g.x0 + offset, "y"_a = g.y0, "width"_a = pitch + one, "height"_a = g.h);
    }
}

void defineGroup(const char* name, bool check) {
    Class c(name);
    auto ports = c.ports();
    c.def("__init__",
          frameParams({{"cb", "#003355"},
                       {"cb1", "#007799"},
                       {"cf", "#ffff00"},
                       {"txt", "A,B,C,D"},
                       {"fsize", 12},
                       {"val", 0},
                       {"d", 0}}),
          [check, ports](Frame f, Arg<"cb"> cb, Arg<"cb1"> cb1, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fsize"> fsize,
                         Arg<"val"> val, Arg<"d"> d) {
              const py::object &self = f.self, &win = f.win;
              requireTkColours(win, {{cb, "cb"}, {cb1, "cb1"}, {cf, "cf"}});
              py::list labels = items(txt, "txt");
              const py::int_ fs(fontSize(fsize, "fsize"));
              const long long start = listIndex(val, py::len(labels), "val", "items");
              const Layout layout = layoutOf(d);
              const py::list texts = tkTexts(labels);
              const Geometry g = f.store();
              storeColours(self, cb, cf);
              self.attr("data"_k) = txt;
              self.attr("v"_k) = val;
              ports.open(self);
              self.attr("d"_k) = d;
              storeItems(self, labels);
              // The variable lives in the window's own interpreter: a group
              // in a second Tk root reads the clicks of its own items.
              py::object var = G("tk"_k).attr("IntVar"_k)(win);
              self.attr("var"_k) = var;
              py::object kind = G("tk"_k).attr(check ? "Checkbutton" : "Radiobutton");
              const py::str bg = tkText(cb), fg = tkText(cf), select = tkText(cb1);
              py::object command = self.attr("sel"_k);
              py::list buttons;
              for (std::size_t i = 0; i < py::len(texts); ++i) {
                  py::object b =
                      check ? kind(win, "text"_a = texts[i], "variable"_a = var, "onvalue"_a = i, "offvalue"_a = 0,
                                   "anchor"_a = "w", "bg"_a = bg, "activebackground"_a = bg, "fg"_a = fg,
                                   "activeforeground"_a = fg, "selectcolor"_a = select, "command"_a = command)
                            : kind(win, "text"_a = texts[i], "variable"_a = var, "value"_a = i, "anchor"_a = "w",
                                   "bg"_a = bg, "activebackground"_a = bg, "fg"_a = fg, "activeforeground"_a = fg,
                                   "selectcolor"_a = select, "command"_a = command);
                  b.attr("configure"_k)("font"_a = py::make_tuple("Arial", fs));
                  buttons.append(b);
              }
              placeItems(buttons, g, layout);
              self.attr("ax"_k) = buttons;
              // Sets the variable without running the command: nothing is
              // reported at construction.
              buttons[static_cast<std::size_t>(start)].attr("select"_k)();
          });
    c.def("sel", {"self"}, [](Self self) {
        self.attr("v"_k) = py::int_(self.attr("var"_k).attr("get"_k)());
        deliverAttr(self, "callBack"_k, "v"_k);
        deliverChosenItem(self);
    });
    addGetter(c, "getValueSingle", "v"_k);
    addChosenItemGetter(c);
    c.port("addCallBackSingle", "callBack");
    c.port("addCallBackString", "callBack1");
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        const Layout layout = layoutOf(self.attr("d"_k));
        placeItems(self.attr("ax"_k), scaledFromStored(self, rx, ry), layout);
    });
    c.finish();
}

}  // namespace

void defineZuRadioBut() { defineGroup("ZuRadioBut", false); }
void defineZuCheckButton() { defineGroup("ZuCheckButton", true); }

}  // namespace zuvo::tk
