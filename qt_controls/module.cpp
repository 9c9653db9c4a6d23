// zuvoQTControlls: Qt controls and displays.
#include "charts.hpp"
#include "controls.hpp"
#include "figure_panel.hpp"
#include "glyph_cache.hpp"
#include "module_body.hpp"
#include "qt_side.hpp"
#include "shared.hpp"

namespace {

using namespace zuvo;
using namespace pybind11::literals;

// PyQt5 and its chart binding come with the package's qt extra. One that is
// not installed is a missing module to the importer (ModuleNotFoundError,
// which `except ImportError` catches too), its message naming the extra.
void requireBinding(const char* part) {
    try {
        requireExtra(part, "qt");
    } catch (py::error_already_set& e) {
        // The hint is an ImportError raised from the ModuleNotFoundError;
        // any other failure of the binding travels unchanged.
        if (e.matches(PyExc_ModuleNotFoundError) || !e.matches(PyExc_ImportError)) throw;
        py::object cause = e.value().attr("__cause__"_k);
        if (!PyErr_GivenExceptionMatches(cause.ptr(), PyExc_ModuleNotFoundError)) throw;
        py::object missing = py::handle(PyExc_ModuleNotFoundError)(py::str(e.value()), "name"_a = cause.attr("name"_k));
        missing.attr("__cause__"_k) = cause;
        PyErr_SetObject(PyExc_ModuleNotFoundError, missing.ptr());
        throw py::error_already_set();
    }
}

// Once pyplot is loaded (a generated script's path module loads it with the
// Tk control module), matplotlib switches back ends at once, and refuses a
// Qt one while it sees neither a display nor a QApplication, though Qt
// itself runs without a display (the offscreen platform). Qt is then named
// for pyplot's first figure, when the script's application exists: the back
// end the module would have had, imported before pyplot.
void selectQtBackend() {
    py::object matplotlib = G("matplotlib"_k);
    try {
        matplotlib.attr("use"_k)("Qt5Agg");
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ImportError)) throw;
        const bool pyplotLoaded = py::module_::import("sys").attr("modules"_k).contains("matplotlib.pyplot");
        if (!pyplotLoaded || !G("QApplication"_k).attr("instance"_k)().is_none()) throw;
        py::object rc = matplotlib.attr("rcParams"_k);
        rc["backend"] = "Qt5Agg";
        rc["backend_fallback"] = false;
    }
}

}  // namespace

ZUVO_MODULE(zuvoQTControlls, m) {
    using namespace zuvo;
    using namespace zuvo::qt;
    setGlobals(m);

    for (const char* part : {"PyQt5.QtWidgets", "PyQt5.QtGui", "PyQt5.QtCore", "PyQt5.QtChart",
                             "PyQt5.QtMultimediaWidgets", "PyQt5.QtMultimedia"})
        requireBinding(part);
    importAll("PyQt5.QtWidgets");
    importAll("PyQt5.QtGui");
    importAll("PyQt5.QtCore");
    for (const char* name : {"QChart", "QChartView", "QLineSeries", "QSplineSeries", "QValueAxis"})
        importFrom("PyQt5.QtChart", name);
    importAll("PyQt5.QtMultimediaWidgets");
    importAll("PyQt5.QtMultimedia");
    importFrom("PyQt5.QtGui", "QPixmap");
    importModule("sys", "sys");
    importModule("math", "math");
    importModule("numpy", "np");
    importModule("matplotlib", "matplotlib");
    // The whole process draws with the Qt back end from here on, before any
    // back-end module or pyplot is imported.
    selectQtBackend();
    importFrom("matplotlib.backends.backend_qt5agg", "FigureCanvasQTAgg");
    // Every canvas of the module draws its text from glyphs rendered once.
    globals()["FigureCanvasQTAgg"] = charts::glyphCachingCanvas(G("FigureCanvasQTAgg"_k));
    // The displays shared with Tk show a change as the panel's own do: on
    // screen, rendered by the next paint.
    charts::setChartShower(showFigure);
    keepUnshownPayloads();
    importFrom("matplotlib.figure", "Figure");
    importModule("matplotlib.pyplot", "plt");
    importFrom("pylab", "mpl");
    importFrom("matplotlib", "cm");
    // The colour check of the chart displays asks matplotlib.
    importModule("matplotlib.colors", "mcolors");
    importModule("matplotlib.style", "mplstyle");
    G("mplstyle"_k).attr("use"_k)("fast");

    defineCv2Qimage();
    defineQimage2CV();
    defineGradientColor();
    defineHex2rgb();
    defineRgb();
    defineIsNumber();
    defineFig2Image();

    defineZuResize();
    defineZuQProcess();
    defineZuSwitch();
    defineZuProgress();
    defineZuVButtonGroup();
    defineZuHButtonGroup();
    defineZuListBox();
    defineZuNoteBook();
    defineZuLCDNumber();
    defineZuComboBox();
    defineZuCheckButton();
    defineZuRadioBut();
    defineZuHScale();
    defineZuVScale();
    defineZuHSlider();
    defineZuVSlider();
    defineZuSpinBox();
    defineZuKnob();
    defineZuGKnob();
    defineZuEntry();
    defineZuButton();
    defineZuGButton();
    defineZuIcon();
    defineZuFileBut();
    defineZuLabel();
    defineZuText();

    defineZuPlotFast();
    defineZuPlot();
    defineZuStem();
    defineZuSemilogX();
    defineZuSemilogY();
    defineZuLoglog();
    defineZuPlotBar();
    defineZuPlotPie();
    defineZuPlotPolar();
    defineZuPlot3D();
    defineZuPlotSurface();
    defineZuPlotContour();
    defineZuTimer();
    defineZuAudioIn();
    defineZuFigure();
    defineZuImage();
    defineZuWaterFallFast();
    defineZuMeshFast();
    defineZuArrayX();

    defineZuRuler();
    defineZuHRuler();
    defineZuGauge();
    defineZuLamp();
    defineZuList();
    defineZuSubPlot();
    defineZuMonitor();
    defineZuScatter();
    defineZuColormesh();
    defineZuwaterFall();
    defineZuRecorder();
    defineZuPlay();

    defineZuOptionMenu();
    defineZuSubImages();
    defineZuScript();

    defineQtSide();
}
