// Horizontal and vertical Tk scales that report their value on release.
#include "basic_a.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

void defineScale(const char* name, const char* orient) {
    Class c(name);
    c.def("__init__",
          frameParams({{"cb", "#002266"}, {"cf", "#000000"}, {"mlow", 0}, {"mhigh", 100}, {"val", 10}, {"fsize", 12}}),
          [orient](Args& a) {
              auto self = a[0];
              py::object win = a[1], cb = a[kOwn], cf = a[kOwn + 1], mlow = a[kOwn + 2], mhigh = a[kOwn + 3],
                         val = a[kOwn + 4], fsize = a[kOwn + 5];
              Geometry g = storeGeometry(self, a);
              self.attr("bg"_k) = cb;
              self.attr("fg"_k) = cf;
              self.attr("vmin"_k) = mlow;
              self.attr("vmax"_k) = mhigh;
              py::object resolution = (mhigh - mlow) / py::int_(100);
              self.attr("v"_k) = val;
              self.attr("var"_k) = py::int_(0);
              self.attr("callBack"_k) = py::list();
              // Checked before the scale exists, so a refused start value
              // leaves no stray widget in the window.
              requireTkNumber(win, val, "val");
              py::object ax = G("tk"_k).attr("Scale"_k)(win, "bg"_a = win.attr("cget"_k)("bg"), "fg"_a = cf, "from_"_a = mlow,
                                                    "to"_a = mhigh, "resolution"_a = resolution,
                                                    "orient"_a = G("tk"_k).attr(orient), "highlightthickness"_a = 0,
                                                    "troughcolor"_a = cb);
              self.attr("ax"_k) = ax;
              ax.attr("configure"_k)("font"_a = py::make_tuple("Arial", fsize));
              place(ax, g);
              ax.attr("set"_k)(val);
              ax.attr("bind"_k)("<ButtonRelease-1>", self.attr("setInner"_k));
          });
    c.def("setInner", {"self", "event"}, [](Args& a) {
        auto self = a[0];
        self.attr("v"_k) = self.attr("ax"_k).attr("get"_k)();
        setLinked(self, self.attr("v"_k));
        deliverAttr(self, "callBack", "v");
    });
    c.def("setValueSingle", {"self", "v"}, [](Args& a) {
        py::object ax = a[0].attr("ax"_k);
        requireTkNumber(ax, a[1], "v");
        a[0].attr("v"_k) = a[1];
        ax.attr("set"_k)(a[1]);
    });
    c.def("getValueSingle", {"self"}, [](Args& a) { return a[0].attr("v"_k); });
    addCallBackPorts(c, true, false);
    addCommonResize(c);
    c.finish();
}

}  // namespace

void defineZuHScale() { defineScale("ZuHScale", "HORIZONTAL"); }
void defineZuVScale() { defineScale("ZuVScale", "VERTICAL"); }

}  // namespace zuvo::tk
