// The line plots and the bar chart of the Qt module: a matplotlib axes on
// the figure panel with a column of five zoom buttons over its right edge.
// One frame for all six; what differs is one Kind record per class.
#pragma once

#include "figure_panel.hpp"
#include "qt_side.hpp"

namespace zuvo::qt {

void defineZuPlot();
void defineZuStem();
void defineZuSemilogX();
void defineZuSemilogY();
void defineZuLoglog();
void defineZuPlotBar();

}  // namespace zuvo::qt
