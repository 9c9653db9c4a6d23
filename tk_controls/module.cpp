// zuvoControlls: Tk controls and displays.
#include "core.hpp"
#include "basic_a.hpp"
#include "basic_b.hpp"
#include "line_plot.hpp"

namespace {

void importModule(const char* name, const char* as) {
    zuvo::globals()[as] = py::module_::import(name);
}
// `from module import name`: an attribute, or else a submodule of that name.
void importFrom(const char* module, const char* name, const char* as = nullptr) {
    py::module_ mod = py::module_::import(module);
    if (!py::hasattr(mod, name)) py::module_::import((std::string(module) + "." + name).c_str());
    zuvo::globals()[as ? as : name] = mod.attr(name);
}
// `from module import *`: the names of the module's __all__.
void importAll(const char* module) {
    py::module_ mod = py::module_::import(module);
    py::dict g = zuvo::globals();
    for (py::handle name : mod.attr("__all__")) g[name] = mod.attr(name);
}

}  // namespace

PYBIND11_MODULE(zuvoControlls, m) {
    using namespace zuvo;
    using namespace zuvo::tk;
    setGlobals(m);

    importModule("tkinter", "tk");
    importModule("tkinter.ttk", "ttk");
    importAll("tkinter");
    importFrom("tkinter", "filedialog");
    importFrom("tkinter", "simpledialog");
    importFrom("scipy", "signal");
    importFrom("decimal", "Decimal");
    importModule("re", "re");
    importModule("matplotlib.pyplot", "plt");
    importFrom("pylab", "mpl");
    importFrom("matplotlib.collections", "PolyCollection");
    importFrom("matplotlib.backends.backend_tkagg", "FigureCanvasTkAgg");
    importFrom("matplotlib", "cm");
    importModule("matplotlib.style", "mplstyle");
    importFrom("matplotlib.backend_bases", "MouseButton");
    importModule("matplotlib.colors", "mcolors");
    G("mplstyle").attr("use")("fast");
    importModule("numpy", "np");
    importModule("math", "math");
    importModule("base64", "base64");
    importFrom("PIL", "Image");
    importFrom("PIL", "ImageTk");
    importModule("io", "io");

    defineFig2Image();
    defineFloatCut();
    defineHex2rgb();
    defineRgb();
    defineGradientFunctions();
    defineIsNumber();
    defineTextWindow();
    defineInsertButton();

    defineZuColorBar();
    defineZuHScale();
    defineZuVScale();
    defineZuButton();
    defineZuHButtonGroup();
    defineZuVButtonGroup();
    defineZuEntry();
    defineZuLabel();
    defineZuProgress();
    defineZuTimer();
    defineZuSpinBox();
    defineZuComboBox();
    defineZuListBox();
    defineZuText();
    defineZuIcon();
    defineZuPlot();
    defineZuStem();

    defineToolTip();
    defineZuResize();
}
