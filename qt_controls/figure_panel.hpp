// The panel every matplotlib display of the Qt module stands on: a figure
// sized in pixels, its Qt canvas `chart`, and the container `wdi` (the one
// positioned widget) whose zero-margin layout `lay` makes the canvas fill it.
// The steps are separate because the displays take them in different
// orders (initial data before or after the container, pyplot or plain
// figures); each display calls them from its own constructor.
#pragma once

#include "chart_displays.hpp"
#include "charts.hpp"

#include "frame.hpp"

#include <functional>

namespace zuvo::qt {

using charts::pixelFigsize;
using charts::requireFigureSize;

// A figure of g's pixel size (charts::pixelFigure), stored as self.fig. A
// plain matplotlib Figure unless `throughPyplot`: then pyplot makes it,
// knows it, and holds it as its current figure.
py::object panelFigure(const py::object& self, const Geometry& g, bool throughPyplot = false);

// self.chart, a Qt canvas of self.fig (a FigureCanvasQTAgg) whose draw_idle
// leaves rendering to its next paint (see showFigure).
py::object panelCanvas(const py::object& self);
// A canvas of `fig` of that same class, stored nowhere (a display that
// swaps canvases makes its next one with it).
py::object panelCanvasOf(const py::object& fig);

// Widgets of the window that lie over `canvas` (made with panelCanvas), such
// as transparent buttons: a new picture repaints them only when the pixels
// beneath them have changed.
void setOverlays(const py::object& canvas, const py::list& widgets);

// Puts what self.fig now holds on the screen. A canvas on screen renders it
// when Qt next paints the canvas, so payloads that come faster than the
// screen repaints are rendered once, as the last of them, and every picture
// rendered is painted; a hidden canvas renders at once, so its buffer holds
// the picture when the call returns. A canvas in a window that the window
// system has unmapped (as it does an iconified one) draws only the artists
// that changed, on a renderer nothing shows, so a payload that cannot be
// drawn fails the call at the cost of what the call changed, and renders
// the whole picture at its paint once the window is mapped again.
// chart.draw() still renders at once, as matplotlib's own.
void showFigure(const py::object& self);

// Whether `canvas` is a canvas on screen whose figure changed since it was
// last rendered: it renders when Qt next paints it.
bool drawsWhenPainted(const py::object& canvas);
// Runs then(owner) after each drawing of `canvas` that finishes, from the
// first call on, for as long as `owner` lives (connected once per owner).
void whenDrawn(const py::object& canvas, const py::object& owner, void (*then)(const py::object& owner));

// Has the ports of every display draw under their guard: a payload that a
// canvas on screen draws at its next paint counts as its port's failure if
// that drawing fails (the display keeps what it showed, the error names the
// port). What is kept for a paint that has not come stays one picture's
// worth. Called once, when the module loads.
void keepUnshownPayloads();

// A plain figure of g's size faced in `face` on its canvas, and self.ax,
// its one axes, faced in `face` too, with tick labels in `tickColour`;
// returns the figure.
py::object panelAxes(const py::object& self, const Geometry& g, const py::object& face, const py::object& tickColour);

// self.setInner as the canvas's handler of "button_press_event" (only once
// the canvas exists: the figure's canvas is the Qt one from then on).
void connectPress(const py::object& self);

// self.wdi, a child of `win` at g with the background `style`, and
// self.lay, its vertical layout with `margin` on every side holding the
// canvas when there is one (self.chart not None).
void mountPanel(const py::object& self, const py::object& win, const Geometry& g,
                const char* style = "background-color : #8888aa; ", int margin = 0);

// Places self.wdi at the stored geometry times rx, ry and returns that
// geometry (a display with further widgets moves them from it). Nothing is
// stored, so successive calls do not compound.
Geometry placePanel(const py::object& self, const py::object& rx, const py::object& ry);

// resize(rx, ry) of a display with no further widgets.
void addPanelResize(Class& c);
// The same, keeping the new size in w1 and h1.
void addSizedPanelResize(Class& c);

// Whether matplotlib's press event is a double click.
using charts::doubleClick;

// A pop-out: `draw` on a new pyplot figure of its own, shown without a
// second event loop, and returned; a figure whose drawing fails is closed
// again.
py::object popOutFigure(const std::function<void(const py::object& fig)>& draw);

}  // namespace zuvo::qt
