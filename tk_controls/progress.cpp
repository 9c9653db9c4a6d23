// A themed progress bar that is set to a position or runs by itself.
// Constructing one selects the "alt" theme for the whole Tk application and
// restyles every bar of its orientation: the styles are shared by name.
#include "basic_a.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

bool isForm(const py::object& d, long long form) { return pyEquals(d, form); }

}  // namespace

void defineZuProgress() {
    Class c("ZuProgress");
    c.def("__init__",
          frameParams({{"cb", "#00dd00"}, {"cf", "#003355"}, {"d", 0}, {"dt", 50}, {"val", 0}}), [](Args& a) {
              auto self = a[0];
              py::object win = a[1], cb = a[kOwn], cf = a[kOwn + 1], d = a[kOwn + 2], val = a[kOwn + 4];
              if (!isForm(d, 0) && !isForm(d, 1)) throw py::value_error("d must be 0 or 1, got " + reprText(d));
              Geometry g = storeGeometry(self, a);
              self.attr("v"_k) = val;
              self.attr("ax"_k) = py::int_(0);
              self.attr("dt"_k) = a[kOwn + 3];
              requireTkNumber(win, val, "val");
              const bool horizontal = isForm(d, 0);
              const char* styleName = horizontal ? "green.Horizontal.TProgressbar" : "green.Vertical.TProgressbar";
              py::object ttk = G("ttk"_k);
              py::object style = ttk.attr("Style"_k)();
              style.attr("theme_use"_k)("alt");
              style.attr("configure"_k)(styleName, "foreground"_a = cf, "background"_a = cb);
              // The length is the width in both orientations; the placed size
              // decides what is shown.
              py::object ax = ttk.attr("Progressbar"_k)(win, "length"_a = g.w, "mode"_a = "determinate",
                                                      "orient"_a = G("tk"_k).attr(horizontal ? "HORIZONTAL" : "VERTICAL"),
                                                      "style"_a = styleName);
              self.attr("ax"_k) = ax;
              place(ax, g);
              ax.attr("configure"_k)("value"_a = val);
          });
    c.def("Run", {"self", "v"}, [](Args& a) {
        py::object ax = a[0].attr("ax"_k);
        if (pyEquals(a[1], 0))
            ax.attr("start"_k)(a[0].attr("dt"_k));
        else
            ax.attr("stop"_k)();
    });
    c.def("stop", {"self", "v"}, [](Args& a) { a[0].attr("ax"_k).attr("stop"_k)(); });
    // Negative values are ignored, so a bar wired to a signed source only
    // reacts to 0 and positive commands.
    c.def("setVSOnOff", {"self", "v"}, [](Args& a) {
        if (pyEquals(a[1], 0))
            a[0].attr("Run"_k)(0);
        else if (a[1] > py::int_(0))
            a[0].attr("stop"_k)(0);
    });
    c.def("setVSPosition", {"self", "v"}, [](Args& a) {
        py::object ax = a[0].attr("ax"_k);
        requireTkNumber(ax, a[1], "v");
        a[0].attr("v"_k) = a[1];
        ax.attr("configure"_k)("value"_a = a[1]);
    });
    c.def("getVSPosition", {"self"}, [](Args& a) { return a[0].attr("ax"_k).attr("cget"_k)("value"); });
    addCommonResize(c);
    c.finish();
}

}  // namespace zuvo::tk
