// A progress bar from 0 to 100, set by its input ports and styled from a
// fixed template.
#include "controls.hpp"
#include "frame.hpp"
#include "qt_side.hpp"

#include <cmath>

namespace zuvo::qt {

namespace {

constexpr const char* kStyle =
    "QProgressBar {border: 2px solid grey; border-radius:5px; background-color: #xx; color: #zz; "
    "text-align:center; font-size:==px}            QProgressBar::chunk {background-color: #yy;}";

// The position the bar shows for v: int(v) as Python truncates it, held to
// the bar's range. Qt ignores a position outside the range, which would
// leave the bar showing an older value as if it were current; a source
// that overshoots shows a full (or empty) bar instead. PyQt5 takes only
// ints, so a position from a knob or a scale (a float) is converted here.
py::int_ position(const py::handle& v, const char* name) {
    const double d = finiteNumber(v, name);
    return py::int_(static_cast<long long>(std::trunc(std::clamp(d, 0.0, 100.0))));
}

}  // namespace

void defineZuProgress() {
    Class c("ZuProgress");
    c.def("__init__", frameParams({{"cb", "#aaaaaa"}, {"cf", "#00aa00"}, {"d", 0}, {"dt", 0}, {"val", 50}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"d"> d, Arg<"dt">, Arg<"val"> val) {
              const py::object& self = f.self;
              const py::int_ shown = position(val, "val");
              const bool horizontal =
                  choiceOf(d, 0, 0, "d", "must be 0 (horizontal) or another single value (vertical)") == 0;
              Geometry g = f.store();
              self.attr("cb1"_k) = cb;
              self.attr("cb2"_k) = cf;
              self.attr("cb3"_k) = "#ffffff";
              self.attr("fsize"_k) = 12;
              self.attr("value"_k) = val;
              // Built before the bar exists: a colour whose str() fails
              // leaves no stray widget in the window.
              py::str style =
                  styleText(self, kStyle, {{"#xx", "cb1"}, {"#yy", "cb2"}, {"#zz", "cb3"}, {"==", "fsize"}});
              py::object ax = G("QProgressBar"_k)(f.win);
              self.attr("ax"_k) = ax;
              ax.attr("setOrientation"_k)(G("Qt"_k).attr(horizontal ? "Horizontal"_k : "Vertical"_k));
              place(ax, g);
              ax.attr("setRange"_k)(0, 100);
              ax.attr("setValue"_k)(shown);
              ax.attr("setStyleSheet"_k)(style);
          });
    addStyle(c, "CSS", kStyle, {{"#xx", "cb1"}, {"#yy", "cb2"}, {"#zz", "cb3"}, {"==", "fsize"}});
    addSetStyleSheet(c);
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        const py::int_ shown = position(v, "v");
        self.attr("value"_k) = v;
        self.attr("ax"_k).attr("setValue"_k)(shown);
    });
    c.def("getValueSingle", {"self"}, [](Self self) { return self.attr("ax"_k).attr("value"_k)(); });
    addRelay<position>(c, "setVSPosition", "setValueSingle");
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Newest, &checkValue<position>},
                     {"setVSPosition", Pending::Newest, &checkValue<position>}});
}

}  // namespace zuvo::qt
