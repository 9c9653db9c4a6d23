// The Tk control classes, one definer each (a pair for the horizontal and
// vertical forms), called by the module body in the module's documented
// order. The line plots are declared in line_plot.hpp.
#pragma once

#include "frame.hpp"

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
// Makes the controls' input ports hand worker calls to the Tk thread; after
// every class is defined.
void defineHandOff();

}  // namespace zuvo::tk
