// A themed progress bar that is set to a position or runs by itself.
// Constructing one selects the "alt" theme for the whole Tk application and
// restyles every bar of its orientation: the styles are shared by name.
#include "controls.hpp"
#include "tk_values.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// Whether Run(v) starts the bar (v equal to 0) rather than stopping it.
bool runs(const py::handle& v, const char* name) {
    return choiceOf(v, 0, 0, name, "must be 0 (run) or another single value (stop)") == 0;
}

}  // namespace

void defineZuProgress() {
    Class c("ZuProgress");
    c.def("__init__", frameParams({{"cb", "#00dd00"}, {"cf", "#003355"}, {"d", 0}, {"dt", 50}, {"val", 0}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"d"> d, Arg<"dt"> dt, Arg<"val"> val) {
              const py::object &self = f.self, &win = f.win;
              const bool horizontal = horizontalForm(d);
              const py::str tkBg = tkText(cb), tkFg = tkText(cf);
              Geometry g = f.store();
              self.attr("v"_k) = val;
              self.attr("ax"_k) = py::int_(0);
              self.attr("dt"_k) = dt;
              requireTkReadsNumber(win, val, "val");
              const char* styleName = horizontal ? "green.Horizontal.TProgressbar" : "green.Vertical.TProgressbar";
              py::object ttk = G("ttk"_k);
              py::object style = ttk.attr("Style"_k)();
              style.attr("theme_use"_k)("alt");
              style.attr("configure"_k)(styleName, "foreground"_a = tkFg, "background"_a = tkBg);
              // The length is the width in both orientations; the placed size
              // decides what is shown.
              py::object ax = ttk.attr("Progressbar"_k)(
                  win, "length"_a = g.w, "mode"_a = "determinate",
                  "orient"_a = G("tk"_k).attr(horizontal ? "HORIZONTAL" : "VERTICAL"), "style"_a = styleName);
              self.attr("ax"_k) = ax;
              place(ax, g);
              ax.attr("configure"_k)("value"_a = val);
          });
    c.def("Run", {"self", "v"}, [](Self self, Arg<"v"> v) {
        py::object ax = self.attr("ax"_k);
        if (runs(v, "v"))
            ax.attr("start"_k)(tkPeriod(self.attr("dt"_k), "dt"));
        else
            ax.attr("stop"_k)();
    });
    c.def("stop", {"self", "v"}, [](Self self, Arg<"v">) { self.attr("ax"_k).attr("stop"_k)(); });
    // Negative values are ignored, so a bar wired to a signed source only
    // reacts to 0 and positive commands.
    c.def("setVSOnOff", {"self", "v"}, [](Self self, Arg<"v"> v) {
        requireNumber(v, "v");
        if (pyEquals(v, 0))
            self.attr("Run"_k)(0);
        else if (v > py::int_(0))
            self.attr("stop"_k)(0);
    });
    c.def("setVSPosition", {"self", "v"}, [](Self self, Arg<"v"> v) {
        py::object ax = self.attr("ax"_k);
        requireTkReadsNumber(ax, v, "v");
        self.attr("v"_k) = v;
        ax.attr("configure"_k)("value"_a = v);
    });
    c.def("getVSPosition", {"self"}, [](Self self) { return self.attr("ax"_k).attr("cget"_k)("value"); });
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"Run", Pending::Newest, &checkValue<runs>},
                     {"stop", Pending::Newest},
                     {"setVSOnOff", Pending::Newest, &checkRealV},
                     {"setVSPosition", Pending::Newest, &checkValue<requireTclNumber>}});
}

}  // namespace zuvo::tk
