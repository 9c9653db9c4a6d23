// The Qt control classes and module functions, one definer each (a pair for
// the horizontal and vertical forms), called by the module body in the
// module's documented order. What the controls share stands in headers by
// topic: qt_arguments.hpp, frame.hpp, qt_side.hpp, item_controls.hpp,
// text_controls.hpp, painted.hpp, figure_panel.hpp, fast_displays.hpp.
#pragma once

namespace zuvo::qt {

// Module functions: pixel arrays and Qt images both ways, the colour
// tables (conversions.cpp), and a figure as a picture (chart_hosts.cpp).
void defineCv2Qimage();
void defineQimage2CV();
void defineGradientColor();
void defineFig2Image();

// The external-process runner.
void defineZuQProcess();
// The painted switch, the progress bar and the button groups.
void defineZuSwitch();
void defineZuProgress();
void defineZuVButtonGroup();
void defineZuHButtonGroup();
// The item, tab and read-out controls.
void defineZuListBox();
void defineZuNoteBook();
void defineZuLCDNumber();
void defineZuComboBox();
// The choice groups (check boxes, radio buttons) and the value controls
// (scroll-bar scales, sliders, spin box, dial).
void defineZuCheckButton();
void defineZuRadioBut();
void defineZuHScale();
void defineZuVScale();
void defineZuHSlider();
void defineZuVSlider();
void defineZuSpinBox();
void defineZuKnob();
// The painted instruments (painted.hpp): the gradient knob, the bar
// meters, the dial gauge and the lamp.
void defineZuGKnob();
void defineZuRuler();
void defineZuHRuler();
void defineZuGauge();
void defineZuLamp();
// The entry, the push buttons, the file button, the label and the text box.
void defineZuEntry();
void defineZuButton();
void defineZuGButton();
void defineZuIcon();
void defineZuFileBut();
void defineZuLabel();
void defineZuText();

// The fast displays (fast_displays.hpp): the chart plot and the chart
// waterfall (Qt Charts), the scrolling colour mesh and the stacked curves
// (a painter on a pixmap).
void defineZuPlotFast();
void defineZuWaterFallFast();
void defineZuMeshFast();
void defineZuArrayX();
// The line plots and the bar chart: a matplotlib axes on the figure panel
// with a column of five zoom buttons over its right edge.
void defineZuPlot();
void defineZuStem();
void defineZuSemilogX();
void defineZuSemilogY();
void defineZuLoglog();
void defineZuPlotBar();
// The chart displays on the figure panel, drawn by the steps they share
// with the Tk displays of the same names (common/chart_displays.*).
void defineZuPlotPie();
void defineZuPlotPolar();
void defineZuPlot3D();
void defineZuPlotSurface();
void defineZuPlotContour();
// The matplotlib displays that share their steps with the Tk twins
// (common/charts.hpp, common/sub_plots.hpp, common/spectral_displays.hpp):
// the figure host, the strip-chart monitor, the scatter display, the
// sub-plot grid, the colour mesh and the waterfall.
void defineZuFigure();
void defineZuMonitor();
void defineZuScatter();
void defineZuSubPlot();
void defineZuColormesh();
void defineZuwaterFall();
// The media and acquisition blocks: the counting timer, the microphone, the
// recorder (microphone and camera) and the media player.
void defineZuTimer();
void defineZuAudioIn();
void defineZuRecorder();
void defineZuPlay();
// The picture displays, the option menu, the entry table and the script
// box.
void defineZuImage();
void defineZuList();
void defineZuOptionMenu();
void defineZuSubImages();
void defineZuScript();

}  // namespace zuvo::qt
