// Steps of the waterfall and colour-mesh displays that the Tk and Qt
// controls of those names share. They work on the control's attributes
// (`ax`, `chart`, whose draw() renders whatever toolkit it belongs to, and
// the data and settings the displays keep) or on a new figure of a pop-out,
// never on a widget. Every check runs before anything is stored, removed or
// drawn, so refused input leaves the picture and the state as they were.
#pragma once

#include "control_frame.hpp"
#include "pyfunc.hpp"

namespace zuvo::charts {

// The current size (w1, h1) and the four colours, as both displays keep them.
void storeLook(const py::object& self, const Geometry& g, const py::object& cb1, const py::object& cb2,
               const py::object& cf1, const py::object& cf2);

// --- waterfall ------------------------------------------------------------------

// The constructor's parameters: the frame's around cb1, cb2, cf1, cf2,
// xDist, yDist, zDist, flow, fhigh.
std::vector<Param> waterfallParams();
// Refuses factors and band limits that are no finite numbers.
void checkWaterfallFactors(const py::object& xDist, const py::object& yDist, const py::object& zDist,
                           const py::object& flow, const py::object& fhigh);
// The look, the factors (and their constructor values), fscale 1, the band
// and MM 0.
void storeWaterfall(const py::object& self, const Geometry& g, const py::object& cb1, const py::object& cb2,
                    const py::object& cf1, const py::object& cf2, const py::object& xDist, const py::object& yDist,
                    const py::object& zDist, const py::object& flow, const py::object& fhigh);
// self.ax without y ticks and spines, and an empty layer table.
void bareWaterfallAxes(const py::object& self);
// The data methods, in the display's order: setValue3D, addFrame, reDraw.
void addWaterfallData(Class& c);

// The most frames a waterfall draws: the length of its layer table `ccc`.
inline constexpr long long kWaterfallFrames = 8192;

// A new layer table: kWaterfallFrames entries of None.
py::object waterfallLayers();
// Stores tt, ff and Z (one row per frequency, one column per frame) and
// redraws. Refuses frame times that are not 1 to kWaterfallFrames finite
// numbers, frequencies that are not finite numbers, and a Z that is not a
// finite len(ff) x len(tt) matrix.
void waterfallSetValue3D(const py::object& self, const py::object& tt, const py::object& ff, const py::object& Z);
// Pushes the spectrum Amp into the rolling buffer `Sxx` (d 0: at the back,
// d 1: at the front, else not at all), then setValue3D(tt, ff, Sxx) through
// the control's own method. The first call fixes the buffer at len(ff) rows
// and M columns; later ones ignore M and ff, but refuse them as the first
// does (with an Amp of other than len(ff) values, and a d that is no single
// value), since a worker's check cannot tell which call comes first.
void waterfallAddFrame(const py::object& self, const py::object& M, const py::object& ff, const py::object& Amp,
                       const py::object& d);
// Draws every frame as a filled layer (frame 0 in front), replacing the
// layers of the last redraw only once all new ones are made. Nothing to
// draw before the first data.
void waterfallReDraw(const py::object& self);
// The input ports of the waterfall (setValue3D, addFrame) and of the colour
// mesh (setValue3D, setXlim, setYlim, setCmap), with their checks.
void waterfallInputPorts(const py::object& cls);
void meshInputPorts(const py::object& cls);
// Frame k of Z over ff as a line with a grid on a new axes of `fig`.
// Refuses a k outside the frames (negative ones count from the last).
void waterfallFrame(const py::object& fig, const py::object& ff, const py::object& Z, const py::object& k);
// The 3-D view: every frame's magnitude as a polygon closed on the base
// line, standing at its time along y, on new 3-D axes of `fig`.
void waterfall3D(const py::object& fig, const py::object& tt, const py::object& ff, const py::object& Z);
// The surface view: Z over the mesh of tt (along each row) and ff (down
// each column) in the colour map "cool", with a colour bar, on new 3-D axes
// of `fig`.
void waterfallSurface(const py::object& fig, const py::object& tt, const py::object& ff, const py::object& Z);

// --- colour mesh ----------------------------------------------------------------

// The constructor's parameters: the frame's around cb1, cb2, cf1, cf2, ylog.
std::vector<Param> meshParams();
// setXlim, setYlim and setCmap, in this order.
void addMeshSetters(Class& c);
// setValue3D and reDraw, in this order.
void addMeshData(Class& c);

// Stores tt, ff and Z as given and redraws. Refuses what pcolormesh would
// not draw: Z not a two-dimensional array of real numbers, tt and ff not
// finite coordinates of its columns and rows (one per column and row, or
// one more for the cell edges, as vectors or as matrices of one shape).
void meshSetValue3D(const py::object& self, const py::object& tt, const py::object& ff, const py::object& Z);
// The mesh again from the stored data: limits that differ, the mesh in
// self.cmap, the log frequency axis when self.ylog == 1. Nothing to draw
// before the first data.
void meshReDraw(const py::object& self);
// Stores a colour map matplotlib knows (else ValueError, the old one kept)
// and redraws.
void meshSetCmap(const py::object& self, const py::object& ss);
// Stores a pair of finite limits under the names `lo`, `hi` and applies them
// to the axis (`setter`: "set_xlim" or "set_ylim") at once, even when equal.
void meshSetLimits(const py::object& self, const char* setter, py::handle lo, py::handle hi, const py::object& a,
                   const char* aName, const py::object& b, const char* bName);
// Whether the display holds data (tt, ff and Z) to draw.
bool holdsData(const py::object& self);
// The pop-out: the mesh with a colour bar on a new axes of `fig`, without
// the display's limits, log axis or colours.
void meshPopOut(const py::object& fig, const py::object& self);

}  // namespace zuvo::charts
