// A display made of the Qt figure panel alone: the panel's steps in the
// order most displays take them, and a press handler that records what it
// is given.
#include "figure_panel.hpp"
#include "module_body.hpp"
#include "shared.hpp"

using namespace zuvo;
using namespace zuvo::qt;

ZUVO_MODULE(_zuqtpanel, m) {
    setGlobals(m);
    importFrom("PyQt5.QtWidgets", "QApplication");
    importFrom("PyQt5.QtWidgets", "QWidget");
    importFrom("PyQt5.QtWidgets", "QVBoxLayout");
    importModule("matplotlib", "matplotlib");
    G("matplotlib"_k).attr("use"_k)("Qt5Agg");
    importFrom("matplotlib.backends.backend_qt5agg", "FigureCanvasQTAgg");
    importFrom("matplotlib.figure", "Figure");
    importModule("matplotlib.pyplot", "plt");

    Class c("Panel");
    c.def("__init__", frameParams({{"pyplot", false}}), [](Frame f, Arg<"pyplot"> pyplot) {
        const py::object& self = f.self;
        requireParent(f.win, "win");
        Geometry g = f.store();
        self.attr("presses"_k) = py::list();
        panelFigure(self, g, pyplot.cast<bool>());
        self.attr("ax"_k) = self.attr("fig"_k).attr("add_subplot"_k)(111);
        panelCanvas(self);
        connectPress(self);
        self.attr("plt"_k) = G("plt"_k);
        self.attr("fig"_k).attr("tight_layout"_k)();
        mountPanel(self, f.win, g);
    });
    c.def("setInner", {"self", "event"},
          [](Self self, Arg<"event"> event) { self.attr("presses"_k).attr("append"_k)(event); });
    c.def("show", {"self"}, [](Self self) { showFigure(self); });
    addPanelResize(c);
    c.finish();
}
