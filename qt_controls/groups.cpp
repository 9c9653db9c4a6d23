// Check-box and radio-button groups: items made from an item list text,
// joined in one exclusive group; checking an item reports its index and
// its text.
#include "controls.hpp"
#include "frame.hpp"
#include "qt_arguments.hpp"
#include "qt_side.hpp"

namespace zuvo::qt {

namespace {

struct Kind {
    const char* name;
    const char* item;
    const char* hover;  // default of cf
    const char* style;
};

// The index of one of `count` items, refused as a list refuses it (a
// negative index names no item here).
long long itemAt(const py::handle& v, std::size_t count, const char* name) {
    const long long i = integer(v, name);
    if (i < 0 || i >= static_cast<long long>(count))
        refuse(PyExc_IndexError, std::string(name) + " must be the index of one of the " + std::to_string(count) +
                                     " items (0 to " + std::to_string(static_cast<long long>(count) - 1) + "), got " +
                                     shortRepr(v));
    return i;
}

// setValueSingle's check on the calling thread: v an integer, and one below
// 0, which names no item whatever the group holds, refused as the body
// refuses it (the items are counted for such a v only).
void checkItemIndex(const Args& bound) {
    if (bound.size() < 2) return;
    if (integer(bound[1], "v") < 0) itemAt(bound[1], py::len(bound[0].attr("ax"_k)), "v");
}

enum class Line { column, row, neither };

// Items stacked in a column (d 0) or lined up in a row (d 1); any other d
// leaves them where they are. A d that cannot say whether it equals 0 or 1
// (an array of several values) is refused, so that a constructor finds out
// before any item exists.
Line lineOf(const py::handle& d) {
    const int line = choiceOf(d, 0, 1, "d", "must be 0 (a column), 1 (a row) or another single value");
    return line == 0 ? Line::column : line == 1 ? Line::row : Line::neither;
}

// The items side by side with no gap.
void placeItems(const py::list& items, const Geometry& g, const py::handle& d) {
    const py::int_ m(py::len(items));
    const Line line = lineOf(d);
    if (line == Line::neither) return;
    const bool column = line == Line::column;
    const py::int_ dh(g.h / m), dw(g.w / m);
    for (std::size_t i = 0; i < py::len(items); ++i) {
        const py::int_ k(i);
        if (column)
            items[i].attr("setGeometry"_k)(g.x0, g.y0 + k * dh, g.w, dh);
        else
            items[i].attr("setGeometry"_k)(g.x0 + k * dw, g.y0, dw, g.h);
    }
}

// The slot of item i's toggle: the checked flag is dropped.
py::object toggledSlot(const py::object& self, const std::string& owner, std::size_t i) {
    py::int_ index(i);
    py::object slot = makeCallable(owner + ".onChanged", {"checked"},
                                   [self, index](Arg<"checked">) { self.attr("onChanged"_k)(index); });
    setGuarded(slot);
    return slot;
}

void defineGroup(const Kind& kind) {
    Class c(kind.name);
    auto ports = c.ports();
    c.def("__init__",
          frameParams({{"cb", "#003355"},
                       {"cb1", "#003355"},
                       {"cf", kind.hover},
                       {"txt", "A,B,C,D"},
                       {"fSize", 11},
                       {"val", 0},
                       {"d", 0}}),
          [kind, ports](Frame f, Arg<"cb"> cb, Arg<"cb1">, Arg<"cf"> cf, Arg<"txt"> txt, Arg<"fSize"> fSize,
                        Arg<"val"> val, Arg<"d"> d) {
              const py::object& self = f.self;
              py::list labels = items(txt, "txt");
              const py::int_ points = fontPoints(fSize, "fSize");
              // Checked before any item exists: a refused start leaves no
              // stray items in the window.
              const py::int_ start(itemAt(val, py::len(labels), "val"));
              lineOf(d);
              Geometry g = f.store();
              self.attr("bg"_k) = cb;
              self.attr("fg"_k) = cf;
              self.attr("value"_k) = start;
              self.attr("d"_k) = d;
              ports.open(self);
              self.attr("l1"_k) = labels;
              self.attr("M"_k) = py::int_(py::len(labels));
              py::str style = self.attr("Css"_k)();
              py::object group = G("QButtonGroup"_k)(f.win);
              self.attr("bGroup"_k) = group;
              py::object font = pointFont(points);
              py::list widgets;
              for (py::handle label : labels) {
                  py::object item = G(key(kind.item))(f.win);
                  group.attr("addButton"_k)(item);
                  item.attr("setText"_k)(label);
                  item.attr("setFont"_k)(font);
                  widgets.append(item);
              }
              self.attr("ax"_k) = widgets;
              placeItems(widgets, g, d);
              // Every item reports, however many there are.
              for (std::size_t i = 0; i < py::len(widgets); ++i)
                  widgets[i].attr("toggled"_k).attr("connect"_k)(toggledSlot(self, kind.name, i));
              widgets[start].attr("setChecked"_k)(true);
              for (py::handle item : widgets) item.attr("setStyleSheet"_k)(style);
          });
    addStyle(c, "Css", kind.style, {{"#xx", "fg"}, {"#yy", "bg"}});
    c.def("onChanged", {"self", "v"}, [](Self self, Arg<"v"> v) {
        if (py::object(self.attr("value"_k)).equal(static_cast<const py::object&>(v))) return;
        self.attr("value"_k) = v;
        deliverAttr(self, "callBack1"_k, "value"_k);
        deliver(self, "callBack"_k,
                [&] { return py::make_tuple(self.attr("ax"_k)[self.attr("value"_k)].attr("text"_k)()); });
    });
    c.def("setStyleSheet", {"self", "txt"}, [](Self self, Arg<"txt"> txt) {
        for (py::handle item : self.attr("ax"_k)) item.attr("setStyleSheet"_k)(txt);
    });
    c.port("addCallBackSingle", "callBack1");
    c.port("addCallBackString", "callBack");
    // The index is checked before anything changes; checking the item then
    // reports it once through its toggle (the item it replaces finds
    // `value` still its own and reports nothing).
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        py::list widgets = self.attr("ax"_k);
        const py::int_ i(itemAt(v, py::len(widgets), "v"));
        py::object item = widgets[i];
        if (item.attr("isChecked"_k)().cast<bool>()) {
            self.attr("value"_k) = i;
            return;
        }
        item.attr("setChecked"_k)(true);
    });
    c.def("getValueSingle", {"self"}, [](Self self) { return self.attr("value"_k); });
    c.def("getValueString", {"self"},
          [](Self self) { return self.attr("ax"_k)[self.attr("value"_k)].attr("text"_k)(); });
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        placeItems(self.attr("ax"_k), scaledFromStored(self, rx, ry), self.attr("d"_k));
    });
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Newest, &checkItemIndex}});
    guardHandlers(cls, {"onChanged"});
}

}  // namespace

void defineZuCheckButton() {
    defineGroup(
        {"ZuCheckButton", "QCheckBox", "#007799", "QCheckBox::hover{color: #xx;}            QCheckBox{color: #yy;}"});
}
void defineZuRadioBut() {
    defineGroup({"ZuRadioBut", "QRadioButton", "#005577",
                 "QRadioButton::hover{color: #xx;}            QRadioButton{color: #yy;}"});
}

}  // namespace zuvo::qt
