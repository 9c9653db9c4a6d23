// The sub-plot grids: a fixed grid of at most eight axes with a style per
// axes and data ports, and a grid of any size made through pyplot. Their
// per-axes operations live in common/sub_plots.*, shared with the Qt grid.
#pragma once

namespace zuvo::tk {

void defineZuSubPlot();
void defineZuSubPlots();

}  // namespace zuvo::tk
