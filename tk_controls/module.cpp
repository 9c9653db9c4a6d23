// zuvoControlls: Tk controls and displays.
#include "chart_plots.hpp"
#include "controls.hpp"
#include "functions.hpp"
#include "glyph_cache.hpp"
#include "line_plot.hpp"
#include "module_body.hpp"
#include "spectral_displays.hpp"
#include "sub_plots.hpp"

// Module set-up runs in order: globals first, then the imports bound under their short names, then
// the definitions, whose bodies look these names up when they run, as the monitor does with tk and
// FigureCanvasTkAgg.
ZUVO_MODULE(zuvoControlls, m) {
    using namespace zuvo;
    using namespace zuvo::tk;
    // Runs before any import, so each imported name below lands in the globals of module m.
    setGlobals(m);

    importModule("tkinter", "tk");
    importModule("tkinter.ttk", "ttk");
    // Binds all of tkinter's public names into the module globals, next to the tk alias bound just
    // above.
    importAll("tkinter");
    importFrom("tkinter", "filedialog");
    importFrom("tkinter", "simpledialog");
    importFrom("scipy", "signal");
    importFrom("decimal", "Decimal");
    importModule("re", "re");
    importModule("matplotlib.pyplot", "plt");
    importFrom("pylab", "mpl");
    importFrom("matplotlib.collections", "PolyCollection");
    // This import has to come before the wrapping below: the wrapper replaces the global name, so
    // every later lookup of FigureCanvasTkAgg gets the glyph-caching canvas.
    importFrom("matplotlib.backends.backend_tkagg", "FigureCanvasTkAgg");
    // Every canvas of the module draws its text from glyphs rendered once.
    globals()["FigureCanvasTkAgg"] = charts::glyphCachingCanvas(G("FigureCanvasTkAgg"_k));
    importFrom("matplotlib", "cm");
    importModule("matplotlib.style", "mplstyle");
    importFrom("matplotlib.backend_bases", "MouseButton");
    importModule("matplotlib.colors", "mcolors");
    // Selects matplotlib's "fast" style for the whole process, so every chart defined below draws
    // with it.
    G("mplstyle"_k).attr("use"_k)("fast");
    importModule("numpy", "np");
    importModule("math", "math");
    importModule("base64", "base64");
    importFrom("PIL", "Image");
    importFrom("PIL", "ImageTk");
    importModule("io", "io");

    // Plain functions come before the classes; ZuMonitor's setInner, for one, calls fig2Image by
    // name.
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
    defineZuPlotBar();
    defineZuPlotPie();
    defineZuPlotPolar();
    defineZuPlot3D();
    defineZuPlotSurface();
    defineZuPlotContour();
    defineZuStem();
    defineZuSemilogX();
    defineZuSemilogY();
    defineZuLoglog();
    defineZuKnob();
    defineZuGKnob();
    defineZuRuler();
    defineZuHRuler();
    defineZuHSlider();
    defineZuVSlider();
    defineZuGauge();
    defineZuRadioBut();
    defineZuCheckButton();
    defineZuSwitch();
    defineZuDigital();
    defineZuTab();
    defineZuNoteBook();
    defineZuInfo();
    // Both menu definitions forward to the builders in menus.cpp.
    defineZuMenuBut();
    defineZuOptionMenu();
    defineZuLamp();
    defineZuGButton();
    defineZuList();
    defineZuSize();
    defineZuPlotFast();

    defineToolTip();
    defineZuSubPlot();
    defineZuSubPlots();
    defineZuResize();
    defineZuSpecgram();
    defineZuwaterFall();
    defineZuPhoto();
    defineZuImage();
    defineZuFileBut();
    defineZuColormesh();
    defineZuFigure();
    defineZuMonitor();
    defineZuScatter();
    defineZuSubImages();
    defineZuScript();

    defineHandOff();
}
