// Steps of the figure host, the strip-chart monitor and the scatter display
// that the Tk and Qt controls of those names share. They work on matplotlib
// objects held in the control's attributes (`fig`, `ax`, `chart`, whose
// draw() renders whatever toolkit it belongs to) and never on a widget, so
// each toolkit adds only where its widgets go. Every check is made before
// anything is removed, drawn or stored.
#pragma once

#include "control_frame.hpp"
#include "pyfunc.hpp"

#include <vector>

namespace zuvo::charts {

// A picture of `fig`: an RGB Pillow image of it saved as PNG at 200 dpi
// (the figure is not changed). Both modules' fig2Image.
py::object figureImage(const py::handle& fig);

// --- figures of a display's size ---
// (w / dpi, h / dpi) in inches, with matplotlib's "figure.dpi" read now, so
// the figure starts out exactly g.w by g.h pixels.
py::tuple pixelFigsize(const Geometry& g);
// A figure needs at least one pixel each way (matplotlib's layout fails on
// an empty one with a singular matrix): refused with ValueError, for a
// display to check before it makes anything.
void requireFigureSize(const Geometry& g);
// A figure of g's pixel size, checked as above: a plain matplotlib Figure,
// or one that pyplot makes, knows and holds as its current figure.
py::object pixelFigure(const Geometry& g, bool throughPyplot = false);

// --- showing a new picture ---
// Puts what self.fig now holds on the screen through self.chart, the one
// way every shared display shows a change. It renders at once unless the
// module has set its toolkit's own way, once, when it loads: a toolkit
// whose canvases render when they are next painted gives its own.
void showChart(const py::object& self);
void setChartShower(void (*show)(const py::object& self));

// --- figure host ---
// A matplotlib Figure, or TypeError.
void requireFigure(const py::handle& fig, const char* name);
// setValueFig, the figure host's input port, of the finished class.
void figureInputPorts(const py::object& cls);
// The host's restyling of `fig`: a tight layout when self.tight == True,
// then the colours cb, cb1, cf, cf1, cf2 that are not None.
void restyleFigure(const py::object& self, const py::object& fig);

// --- strip-chart monitor ---
// A band count: a whole number from 1 (each band's height is 10 / wn) to the
// slots of the trace store, beyond which no band can be given a trace.
inline constexpr long long kMostBands = 256;
py::int_ bandCount(const py::handle& wn, const char* name);
// The monitor's constructor parameters: the frame's with cb1, cf1, cf2,
// xlable, ylable, T and wn.
std::vector<Param> monitorParams();
// The monitor's checked arguments and its size in pixels, kept on self as
// both twins read them.
void storeMonitorArgs(const py::object& self, const py::handle& w, const py::handle& h, const py::handle& cb1,
                      const py::handle& cf1, const py::handle& cf2, const py::handle& ylable, const py::handle& T,
                      const py::handle& bands);
// The figure host's: the frame's with cb, cb1, cf, cf1, cf2 and tight.
std::vector<Param> figureHostParams();
// On the monitor's figure self.fig (of background cb1): its axes with
// spines in cf2, limits 0 to 10, no ticks, the press handler setInner, the
// band grid, and the empty trace store ccc.
void startMonitor(const py::object& self);
// The 2 wn + 10 grid lines of self.ax in self.cf2.
void drawBandGrid(const py::object& self);
// Clears self.ax back to the empty grid of self.wn bands (ticks removed
// after a tight layout that still sees them).
void resetMonitorAxes(const py::object& self);
// format(v, ".3g"): the time width as the monitor's label shows it.
py::str spanText(const py::handle& v);
// How a toolkit shows the time width in its label.
using SpanLabel = void (*)(const py::object& self, const py::str& text);
// setValue2DM (the trace, the width shown when it is automatic, then the
// chart drawn), setValue2DXM, and the band ports setValue2D1..4 and
// setValue2DX1..4 on them.
void addMonitorPorts(Class& c, SpanLabel showSpan);
// Those ports as input ports of the finished class: a trace replaces its
// band, and every call of setValue2DM and setValue2DXM is kept.
void monitorInputPorts(const py::object& cls);

// --- scatter display ---
// The scatter display's own constructor arguments: colours, colour map,
// marker size and limits. `check` refuses what every set would fail on,
// before anything is made; `store` keeps them under their names.
// The scatter display's constructor parameters, the frame's with these.
std::vector<Param> scatterParams();
struct ScatterSettings {
    py::object cb1, cf1, cf2, cmap, dot, xlow, xhigh, ylow, yhigh, zlow, zhigh;
    void check() const;
    void store(const py::object& self) const;
};
// On the display's figure self.fig: its axes, the press handler setInner,
// and the empty sets.
void startScatter(const py::object& self);
// setValue3DC, addValue3DC, setValue2D, addValue2D and reDraw.
void addScatterPorts(Class& c);
// Those data ports as input ports of the finished class, with their checks.
void scatterInputPorts(const py::object& cls);
// Every stored set again on the axes `ax` of the new figure `fig` of a
// pop-out: the limits, the coloured sets with a colour bar of the last, then
// the plain sets in the axes' own cycle colours.
void replayScatter(const py::object& self, const py::object& fig, const py::object& ax);

}  // namespace zuvo::charts
