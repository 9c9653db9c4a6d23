// Horizontal and vertical Tk scales that report their value on release.
#include "controls.hpp"
#include "instrument.hpp"
#include "tk_values.hpp"

#include <cmath>

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

void defineScale(const char* name, const char* orient) {
    Class c(name);
    auto ports = c.ports();
    c.def("__init__",
          frameParams({{"cb", "#002266"}, {"cf", "#000000"}, {"mlow", 0}, {"mhigh", 100}, {"val", 10}, {"fsize", 12}}),
          [orient, ports](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"mlow"> mlow, Arg<"mhigh"> mhigh, Arg<"val"> val,
                          Arg<"fsize"> fsize) {
              const py::object &self = f.self, &win = f.win;
              const py::int_ fs(fontSize(fsize, "fsize"));
              const py::str tkBg = tkText(cb), tkFg = tkText(cf);
              requireTkColours(win, {{tkBg, "cb"}, {tkFg, "cf"}});
              Geometry g = f.store();
              storeColours(self, cb, cf);
              // Tk's scale never finishes laying out an infinite range or step.
              finiteNumber(mlow, "mlow");
              finiteNumber(mhigh, "mhigh");
              // True division by 100 gives the step: mlow 0 and mhigh 100 give 1.0, mhigh 1 gives
              // 0.01. Two finite ends can still differ by an infinite amount, as -1e308 to 1e308,
              // which the next check refuses.
              py::object resolution = (mhigh - mlow) / py::int_(100);
              if (!std::isfinite(toFloat(resolution)))
                  refuse(PyExc_ValueError, "mhigh - mlow must be finite, got " + shortRepr(mhigh - mlow));
              self.attr("vmin"_k) = mlow;
              self.attr("vmax"_k) = mhigh;
              self.attr("v"_k) = val;
              self.attr("var"_k) = py::int_(0);
              ports.open(self);
              // Checked before the scale exists, so a refused start value
              // leaves no stray widget in the window.
              requireTkReadsNumber(win, val, "val");
              // The widget's own background follows the window, while cb colours the trough and cf
              // the text.
              py::object ax = G("tk"_k).attr("Scale"_k)(win, "bg"_a = win.attr("cget"_k)("bg"), "fg"_a = tkFg,
                                                        "from_"_a = mlow, "to"_a = mhigh, "resolution"_a = resolution,
                                                        "orient"_a = G("tk"_k).attr(orient), "highlightthickness"_a = 0,
                                                        "troughcolor"_a = tkBg);
              mount(self, ax, fs, g);
              // A new Tk scale shows from_, so the start value is set afterwards.
              ax.attr("set"_k)(val);
              // Only a release of button 1 reports: dragging the slider changes the widget but not
              // v.
              ax.attr("bind"_k)("<ButtonRelease-1>", self.attr("setInner"_k));
          });
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event">) {
        // The value is read back from the widget, so it carries Tk's rounding to the resolution
        // step.
        self.attr("v"_k) = self.attr("ax"_k).attr("get"_k)();
        setLinked(self, self.attr("v"_k));
        deliverAttr(self, "callBack"_k, "v"_k);
    });
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        py::object ax = self.attr("ax"_k);
        // Checked against the widget's Tcl before v changes, so a refused value leaves both v and
        // the slider as they were; setting reports to no callback.
        requireTkReadsNumber(ax, v, "v");
        self.attr("v"_k) = v;
        ax.attr("set"_k)(v);
    });
    addGetter(c, "getValueSingle", "v"_k);
    c.port("addCallBackSingle", "callBack");
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Newest, &checkValue<requireTclNumber>}});
}

}  // namespace

// orient names a tkinter constant, looked up on the tk module when each instance is built.
void defineZuHScale() { defineScale("ZuHScale", "HORIZONTAL"); }
void defineZuVScale() { defineScale("ZuVScale", "VERTICAL"); }

}  // namespace zuvo::tk
