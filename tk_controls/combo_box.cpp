// Drop-down choice on a themed combo box. Constructing one selects the
// "clam" theme for the whole Tk application and recolours every combo box:
// they all share the style "TCombobox".
#include "choices.hpp"
#include "controls.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

void defineZuComboBox() {
    Class c("ZuComboBox");
    auto ports = c.ports();
    addChoiceInit(c, "#0099aa", "#ffffff", [ports](const Choice& k) {
        const py::object& self = k.f.self;
        self.attr("v"_k) = k.val;
        self.attr("var"_k) = py::int_(0);
        ports.open(self);
        py::object style = G("ttk"_k).attr("Style"_k)();
        style.attr("theme_use"_k)("clam");
        style.attr("configure"_k)("TCombobox", "fieldbackground"_a = tkText(k.cb), "background"_a = tkText(k.cb),
                                  "foreground"_a = tkText(k.cf));
        storeItems(self, k.items);
        mount(self, G("ttk"_k).attr("Combobox"_k)(k.f.win, "values"_a = tkTexts(k.items)), k.fsize, k.g);
        py::object ax = self.attr("ax"_k);
        ax.attr("current"_k)(k.start);
        ax.attr("bind"_k)("<<ComboboxSelected>>", self.attr("setInner"_k));
    });
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) {
        py::object text = event.attr("widget"_k).attr("get"_k)();
        py::int_ index(lastEqualIndex(self.attr("l1"_k), text));
        self.attr("v"_k) = index;
        setLinked(self, index);
        deliver(self, "callBack"_k, index);
        deliverChosenItem(self);
    });
    addGetter(c, "getValueSingle", "v"_k);
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        const long long i = chosenIndex(self, v);
        self.attr("ax"_k).attr("current"_k)(i);
        self.attr("v"_k) = v;
    });
    c.port("addCallBackSingle", "callBack");
    addChosenItemGetter(c);
    // The field keeps showing the item at the unchanged index, so a list too
    // short for it is refused before anything changes.
    c.def("updateItems", {"self", "txt"}, [](Self self, Arg<"txt"> txt) {
        py::list list = items(txt, "txt");
        const long long i = itemIndex(self.attr("v"_k), py::len(list), "the current index v");
        storeItems(self, list);
        py::object ax = self.attr("ax"_k);
        ax.attr("configure"_k)("values"_a = tkTexts(list));
        ax.attr("current"_k)(i);
    });
    c.port("addCallBackString", "callBack1");
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Newest, &checkChosenIndex},
                     {"updateItems", Pending::Newest, &checkValue<items, "txt">}});
}

}  // namespace zuvo::tk
