// The matplotlib displays of the Qt module that share their steps with the
// Tk twins through common/sub_plots.hpp and common/spectral_displays.hpp:
// the sub-plot grid, the colour mesh and the waterfall, on the figure panel
// (figure_panel.hpp).
#pragma once

#include "frame.hpp"
#include "qt_side.hpp"

namespace zuvo::qt {

void defineZuSubPlot();
void defineZuColormesh();
void defineZuwaterFall();

}  // namespace zuvo::qt
