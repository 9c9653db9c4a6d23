// zuvoQTControlls: Qt controls and displays.
#include "chart_plots.hpp"
#include "controls_b.hpp"
#include "controls_c.hpp"
#include "controls_d.hpp"
#include "controls_e.hpp"
#include "controls_f.hpp"
#include "controls_g.hpp"
#include "controls_h.hpp"
#include "controls_i.hpp"
#include "conversions.hpp"
#include "fast_displays.hpp"
#include "media.hpp"
#include "module_body.hpp"
#include "plots.hpp"
#include "process.hpp"
#include "qt_side.hpp"
#include "shared.hpp"

ZUVO_MODULE(zuvoQTControlls, m) {
    using namespace zuvo;
    using namespace zuvo::qt;
    setGlobals(m);

    // PyQt5 and its chart binding come with the package's qt extra.
    for (const char* part : {"PyQt5.QtWidgets", "PyQt5.QtGui", "PyQt5.QtCore", "PyQt5.QtChart",
                             "PyQt5.QtMultimediaWidgets", "PyQt5.QtMultimedia"})
        requireExtra(part, "qt");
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
    G("matplotlib"_k).attr("use"_k)("Qt5Agg");
    importFrom("matplotlib.backends.backend_qt5agg", "FigureCanvasQTAgg");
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
