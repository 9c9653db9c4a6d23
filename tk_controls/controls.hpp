// The Tk control classes, one definer each (a pair for the horizontal and
// vertical forms), called by the module body in the module's documented
// order. The line plots are declared in line_plot.hpp.
#pragma once

#include "frame.hpp"
#include "handoff.hpp"

#include <initializer_list>

namespace zuvo::tk {

void defineZuColorBar();
void defineZuHScale();
void defineZuVScale();
void defineZuButton();
void defineZuHButtonGroup();
void defineZuVButtonGroup();
void defineZuEntry();
void defineZuLabel();
void defineZuProgress();
void defineZuTimer();
void defineZuSpinBox();
void defineZuComboBox();
void defineZuListBox();
void defineZuText();
void defineZuIcon();
// The canvas-drawn instruments (instrument.hpp).
// The chart displays (chart_plots.cpp).
void defineZuPlotBar();
void defineZuPlotPie();
void defineZuPlotPolar();
void defineZuPlotSurface();
void defineZuPlotContour();
void defineZuKnob();
void defineZuGKnob();
void defineZuRuler();
void defineZuHRuler();
void defineZuHSlider();
void defineZuVSlider();
void defineZuGauge();
// Selectors, indicators and containers, the entry grid and the designer's
// selection frame.
void defineZuRadioBut();
void defineZuCheckButton();
void defineZuSwitch();
void defineZuDigital();
void defineZuTab();
void defineZuNoteBook();
void defineZuInfo();
void defineZuMenuBut();
void defineZuOptionMenu();
void defineZuLamp();
void defineZuGButton();
void defineZuList();
void defineZuSize();
void defineZuPlotFast();
void defineToolTip();
// Pictures, the file button, the figure host, the monitor, the scatter
// display and the script box.
void defineZuPhoto();
void defineZuImage();
void defineZuFileBut();
void defineZuFigure();
void defineZuMonitor();
void defineZuScatter();
void defineZuSubImages();
void defineZuScript();
// Makes every control join the hand-off queue of its Tk interpreter, so that
// a worker's call of its input ports runs on the Tk thread.
void defineHandOff();

// A class lists its input ports right after it is made, with `inputPorts`
// (common/handoff.hpp).
using zuvo::inputPorts;

}  // namespace zuvo::tk
