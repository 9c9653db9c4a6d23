// The chart displays made after the first five (the 3-D plot, the
// spectrogram), and the steps of chart_plots.cpp they share with them.
#pragma once

#include "chart_displays.hpp"
#include "picture_window.hpp"

#include <initializer_list>

namespace zuvo::tk {

void defineZuPlot3D();
void defineZuSpecgram();

namespace chart {

// A pixel position for Tk: whole numbers as ints, others as floats (Tk
// rounds a fractional screen distance itself).
py::object pixels(double v);
// A free-standing figure of w x h pixels on a canvas placed in `win` at the
// geometry, stored as fig and chart.
py::object embeddedFigure(const py::object& self, const py::object& win, const Geometry& g);
void placeCanvas(const py::object& self, const Geometry& g);
// One of the label buttons beside a chart, stored as `attr`, its method
// `handler` bound to the left button's press.
void axisButton(const py::object& self, const py::object& win, const py::object& bg, const py::object& fg,
                const char* attr, const char* text, const char* cursor, const char* handler);
using charts::doubleClick;
// The pop-out: a window of the chart's own Tk interpreter with a figure of
// its own, never one of pyplot's (whose own main loop would stall a running
// instrument). `draw` fills the new figure; a failure leaves no window.
void openPopOut(const py::object& self, const std::function<void(const py::object& fig)>& draw);
// Widgets placed around a chart, at these x and y positions, must lie in the
// screen's 16-bit range: one past it would end the process in X. Refused
// before anything is made.
void requireOnScreen(const Geometry& g, std::initializer_list<double> xs, std::initializer_list<double> ys,
                     const char* what);
using charts::requireArea;
// A figure registered with pyplot on a canvas in the frame f1 placed at
// the geometry, stored as f1, fig, chart and plt.
py::object framedFigure(const py::object& self, const py::object& win, const Geometry& g);
void placeFramed(const py::object& self, const Geometry& g);

}  // namespace chart

}  // namespace zuvo::tk
