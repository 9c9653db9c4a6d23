// The matplotlib displays of the Qt module that share their steps with the
// Tk twins (common/charts.hpp): the figure host, the strip-chart monitor and
// the scatter display, on the figure panel (figure_panel.hpp); and
// fig2Image, which the monitor's pop-out uses.
#pragma once

#include "frame.hpp"
#include "qt_side.hpp"

namespace zuvo::qt {

void defineFig2Image();
void defineZuFigure();
void defineZuMonitor();
void defineZuScatter();

}  // namespace zuvo::qt
