// The chart displays made after the first five (the 3-D plot, the
// spectrogram), and the steps of chart_plots.cpp they share with them.
#pragma once

#include "chart_displays.hpp"
#include "picture_window.hpp"

namespace zuvo::tk {

void defineZuPlot3D();
void defineZuSpecgram();

namespace chart {

using charts::doubleClick;
// The pop-out: a window of the chart's own Tk interpreter with a figure of
// its own, never one of pyplot's (whose own main loop would stall a running
// instrument). `draw` fills the new figure; a failure leaves no window.
void openPopOut(const py::object& self, const std::function<void(const py::object& fig)>& draw);
using charts::requireArea;
// A figure registered with pyplot on a canvas in the frame f1 placed at
// the geometry, stored as f1, fig, chart and plt.
py::object framedFigure(const py::object& self, const py::object& win, const Geometry& g);
void placeFramed(const py::object& self, const Geometry& g);

}  // namespace chart

}  // namespace zuvo::tk
