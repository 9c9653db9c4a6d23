// The Qt chart displays on the figure panel: pie, polar, 3-D, surface and
// contour plots. Their drawing steps are common/chart_displays.*, shared
// with the Tk displays of the same names.
#pragma once

namespace zuvo::qt {

void defineZuPlotPie();
void defineZuPlotPolar();
void defineZuPlot3D();
void defineZuPlotSurface();
void defineZuPlotContour();

}  // namespace zuvo::qt
