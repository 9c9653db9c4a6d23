// The rows of an item list in a Tk listbox; a selected row is reported as
// its index and its text.
#include "choices.hpp"
#include "controls.hpp"
#include "instrument.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

void defineZuListBox() {
    Class c("ZuListBox");
    auto ports = c.ports();
    addChoiceInit(c, "#ddffdd", "#000000", [ports](const Choice& k) {
        const py::object& self = k.f.self;
        const py::str tkBg = tkText(k.cb), tkFg = tkText(k.cf);
        requireTkColours(k.f.win, {{tkBg, "cb"}, {tkFg, "cf"}});
        storeColours(self, k.cb, k.cf);
        self.attr("v"_k) = k.val;
        self.attr("varx"_k) = py::int_(0);
        storeItems(self, k.items);
        ports.open(self);
        py::object rows = G("tk"_k).attr("StringVar"_k)();
        rows.attr("set"_k)(tkTexts(k.items));
        self.attr("var"_k) = rows;
        mount(self,
              G("tk"_k).attr("Listbox"_k)(k.f.win, "listvariable"_a = rows, "selectborderwidth"_a = 3,
                                          "activestyle"_a = "none"),
              k.fsize, k.g);
        py::object ax = self.attr("ax"_k);
        ax.attr("config"_k)("bg"_a = tkBg);
        ax.attr("config"_k)("fg"_a = tkFg);
        ax.attr("select_set"_k)(k.start);
        ax.attr("bind"_k)("<<ListboxSelect>>", self.attr("setInner"_k));
        self.attr("sum"_k) = py::int_(0);
    });
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event">) {
        // The count goes up on every event, also on one without a selected row, which returns
        // below before anything else changes.
        self.attr("sum"_k) = py::object(self.attr("sum"_k)) + py::int_(1);
        py::object ax = self.attr("ax"_k);
        py::object selected = ax.attr("curselection"_k)();
        // The listbox also sends the event when it loses its selection to
        // another widget; there is no row to report then.
        if (py::len(selected) == 0) return;
        py::object text = ax.attr("get"_k)(selected);
        // The index is looked up from the selected row's text in the stored items (l1), not taken
        // from the listbox's selection, so rows with equal texts report the index that
        // lastEqualIndex finds.
        py::int_ index(lastEqualIndex(self.attr("l1"_k), text));
        self.attr("v"_k) = index;
        setLinked(self, index, "varx"_k);
        // The callback gets the new index first; the chosen item's text is delivered after it.
        deliverAttr(self, "callBack"_k, "v"_k);
        deliverChosenItem(self);
    });
    addGetter(c, "getValueSingle", "v"_k);
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        // chosenIndex turns v into a row index before the listbox is touched, so a value it
        // refuses leaves the selection and v unchanged.
        const long long i = chosenIndex(self, v);
        py::object ax = self.attr("ax"_k);
        ax.attr("selection_clear"_k)(0, "last"_a = self.attr("M"_k));
        ax.attr("select_set"_k)(i);
        // v is stored as the caller gave it, not as the converted index i.
        self.attr("v"_k) = v;
    });
    addChosenItemGetter(c);
    c.port("addCallBackSingle", "callBack");
    c.port("addCallBackString", "callBack1");
    c.def("updateItems", {"self", "txt"}, [](Self self, Arg<"txt"> txt) {
        // The new items are read before any row is deleted, so a refused txt leaves the old rows
        // in place.
        py::list list = items(txt, "txt");
        py::object ax = self.attr("ax"_k);
        ax.attr("delete"_k)(0, "end");
        storeItems(self, list);
        for (py::handle item : tkTexts(list)) ax.attr("insert"_k)("end", item);
    });
    addResize(c);
    py::object cls = c.finish();
    // Each input port runs its check in the calling thread, so a bad payload from a worker fails
    // there.
    inputPorts(cls, {{"setValueSingle", Pending::Newest, &checkChosenIndex},
                     {"updateItems", Pending::Newest, &checkValue<items, "txt">}});
}

}  // namespace zuvo::tk
