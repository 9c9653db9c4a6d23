#include "spectral_displays.hpp"

#include "arguments.hpp"
#include "chart_displays.hpp"
#include "charts.hpp"
#include "handoff.hpp"
#include "plot_data.hpp"
#include "shared.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace zuvo::charts {

using namespace pybind11::literals;

namespace {

py::module_ numpy() { return py::module_::import("numpy"); }

bool isText(const py::handle& v) {
    return PyUnicode_Check(v.ptr()) || PyBytes_Check(v.ptr()) || PyByteArray_Check(v.ptr());
}

// v as a float64 array of real numbers with `ndim` dimensions (0: one or
// two). Texts, complex values, ragged nesting and objects are refused.
py::object realArray(const py::object& v, const char* name, long ndim) {
    if (v.is_none() || isText(v)) refuseType(name, "must be an array of numbers", v);
    py::object a;
    try {
        a = numpy().attr("asarray"_k)(v);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
        refuseType(name, "must be an array of numbers of one shape", v);
    }
    const std::string kind = py::str(a.attr("dtype"_k).attr("kind"_k));
    if (kind != "b" && kind != "i" && kind != "u" && kind != "f") refuseType(name, "must hold real numbers", v);
    const long n = py::object(a.attr("ndim"_k)).cast<long>();
    if (ndim == 1 && n != 1) refuseValue(name, "must be one-dimensional", v);
    if (ndim == 2 && n != 2) refuseValue(name, "must be two-dimensional", v);
    if (ndim == 0 && n != 1 && n != 2) refuseValue(name, "must have one or two dimensions", v);
    if (py::object(a.attr("size"_k)).cast<long long>() == 0) refuseValue(name, "must hold at least one value", v);
    return numpy().attr("asarray"_k)(a, "dtype"_a = "float64");
}

bool allFinite(const py::object& a) { return numpy().attr("isfinite"_k)(a).attr("all"_k)().cast<bool>(); }

void requireFinite(const py::object& a, const py::object& v, const char* name) {
    if (!allFinite(a)) refuseValue(name, "must hold finite values", v);
}

long long dim(const py::object& a, int i) { return py::tuple(a.attr("shape"_k))[i].cast<long long>(); }

double reduce(const py::object& a, const char* how) { return a.attr(how)().cast<double>(); }

std::string shapeText(long long rows, long long cols) { return std::to_string(rows) + " x " + std::to_string(cols); }

// --- waterfall ---

struct Frames {
    py::object t, f, z;  // float64 arrays
    long long M, N;
};

py::object frameTimes(const py::object& tt) {
    py::object t = realArray(tt, "tt", 1);
    if (py::len(t) > static_cast<std::size_t>(kWaterfallFrames))
        refuseValue("tt", "must hold at most 8192 frame times (the frames a waterfall draws)", tt);
    requireFinite(t, tt, "tt");
    return t;
}

py::object frequencies(const py::object& ff) {
    py::object f = realArray(ff, "ff", 1);
    requireFinite(f, ff, "ff");
    return f;
}

Frames checkFrames(const py::object& tt, const py::object& ff, const py::object& Z) {
    Frames d;
    d.t = frameTimes(tt);
    d.f = frequencies(ff);
    d.M = static_cast<long long>(py::len(d.t));
    d.N = static_cast<long long>(py::len(d.f));
    d.z = realArray(Z, "Z", 2);
    if (dim(d.z, 0) != d.N || dim(d.z, 1) != d.M)
        refuse(PyExc_ValueError, "Z must have one row per frequency and one column per frame (" + shapeText(d.N, d.M) +
                                     "), got " + shapeText(dim(d.z, 0), dim(d.z, 1)));
    requireFinite(d.z, Z, "Z");
    return d;
}

// The frames of the buffer that a first addFrame makes. Later frames keep
// the buffer's count, but M is checked all the same: a worker's check
// cannot know which frame comes first.
py::int_ frameCount(const py::object& M) {
    py::int_ frames = wholeCount(M, "M", 1);
    if (frames.cast<long long>() > kWaterfallFrames)
        refuseValue("M", "must be at most 8192 (the frames a waterfall draws)", M);
    return frames;
}

// A spectrum for the waterfall's buffer: finite numbers in one dimension.
py::object frameAmplitudes(const py::object& Amp) {
    py::object amp = realArray(Amp, "Amp", 1);
    requireFinite(amp, Amp, "Amp");
    return amp;
}

[[noreturn]] void wrongSpectrum(long long rows, const py::object& amp) {
    refuse(PyExc_ValueError,
           "Amp must hold one value per frequency (" + std::to_string(rows) + "), got " + std::to_string(py::len(amp)));
}

// What addFrame refuses of its arguments alone, whatever the buffer holds:
// a spectrum, a frame count, frequencies with one value of the spectrum
// each, and a direction code. Only a first call keeps its M and ff, but
// every call passes them, and a worker's check cannot tell the first.
struct FrameArgs {
    py::object amp;
    py::int_ frames;
    int direction;  // 0, 1, or -1 for any other code
};

FrameArgs checkedFrame(const py::object& M, const py::object& ff, const py::object& Amp, const py::object& d) {
    py::object amp = frameAmplitudes(Amp);
    const py::int_ frames = frameCount(M);
    const std::size_t rows = py::len(frequencies(ff));
    if (py::len(amp) != rows) wrongSpectrum(static_cast<long long>(rows), amp);
    return {amp, frames, choiceOf(d, 0, 1, "d")};
}

// Frequencies near the largest float that give the horizontal axis, from
// 0 to the highest frequency times fscale, a range matplotlib cannot label
// (a band of its own, flow to fhigh, takes no frequency's). The display's
// factors are read for huge frequencies alone, as reDraw reads them.
void requireLabelledBand(const py::object& self, const py::object& ff) {
    if (!holdsHuge(ff)) return;
    const double flow = number(self.attr("flow"_k), "flow"), fhigh = number(self.attr("fhigh"_k), "fhigh");
    if (flow != fhigh) return;
    const double top = reduce(frequencies(ff), "max") * number(self.attr("fscale"_k), "fscale");
    if (!labelable(self, "ax"_k, 'x', py::int_(0), py::float_(top))) refuseUnlabelled("ff", "x", ff);
}

// The ports' checks, the bodies' own: the data, then the band they give.
void checkFramesPort(const Args& b) {
    if (b.size() < 4) return;
    checkFrames(b[1], b[2], b[3]);
    requireLabelledBand(b[0], b[2]);
}

void checkFramePort(const Args& b) {
    if (b.size() < 5) return;
    checkedFrame(b[1], b[2], b[3], b[4]);
    requireLabelledBand(b[0], b[2]);
}

// The data as given (checked), then the display's own redraw.
void storeData(const py::object& self, const py::object& tt, const py::object& ff, const py::object& Z) {
    self.attr("tt"_k) = tt;
    self.attr("ff"_k) = ff;
    self.attr("Z"_k) = Z;
    self.attr("reDraw"_k)();
}

bool hasData(const py::object& self) {
    return py::hasattr(self, "tt"_k) && py::hasattr(self, "ff"_k) && py::hasattr(self, "Z"_k);
}

// A frame whose picture a later call draws anew (drawingSuperseded) keeps
// its data and leaves the layers to that call, about all the frame costs:
// but only where building them could not have refused the frame, so that
// the frames end as if each had drawn (finite layers and limits that
// differ, colours matplotlib takes, the last layers still on the axes to
// take off). Else the frame is made again in full, and refuses in
// matplotlib's words.
bool layersCanWait(const py::object& self, const py::object& ax, const py::object& ccc, long long old,
                   const py::object& X, const py::object& Y, std::array<double, 4> limits) {
    const auto [xlo, xhi, ylo, yhi] = limits;
    if (!std::isfinite(xlo) || !std::isfinite(xhi) || !std::isfinite(yhi) || !(xlo != xhi) || !(ylo != yhi))
        return false;
    if (!allFinite(X) || !allFinite(Y)) return false;
    py::object toRgba = py::module_::import("matplotlib.colors").attr("to_rgba_array");
    try {
        toRgba(self.attr("cb2"_k));
        toRgba(self.attr("cf2"_k));
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_Exception)) throw;
        return false;
    }
    for (long long i = 0; i < old; ++i)
        if (!py::getattr(ccc[py::int_(i)], "axes", py::none()).is(ax)) return false;
    return true;
}

}  // namespace

void storeLook(const py::object& self, const Geometry& g, const py::object& cb1, const py::object& cb2,
               const py::object& cf1, const py::object& cf2) {
    self.attr("w1"_k) = g.w;
    self.attr("h1"_k) = g.h;
    self.attr("cb1"_k) = cb1;
    self.attr("cb2"_k) = cb2;
    self.attr("cf1"_k) = cf1;
    self.attr("cf2"_k) = cf2;
}

std::vector<Param> waterfallParams() {
    return frameParams({{"cb1", "#113344"},
                        {"cb2", "#000000"},
                        {"cf1", "#ffffff"},
                        {"cf2", "#00eeff"},
                        {"xDist", 0.1},
                        {"yDist", 0.1},
                        {"zDist", 0.1},
                        {"flow", 0},
                        {"fhigh", 0}});
}

void checkWaterfallFactors(const py::object& xDist, const py::object& yDist, const py::object& zDist,
                           const py::object& flow, const py::object& fhigh) {
    const std::pair<const py::object*, const char*> factors[] = {
        {&xDist, "xDist"}, {&yDist, "yDist"}, {&zDist, "zDist"}, {&flow, "flow"}, {&fhigh, "fhigh"}};
    for (const auto& [v, name] : factors) {
        if (PyUnicode_Check(v->ptr())) refuseType(name, "must be a number, not a text", *v);
        if (!std::isfinite(number(*v, name))) refuseValue(name, "must be finite", *v);
    }
}

void storeWaterfall(const py::object& self, const Geometry& g, const py::object& cb1, const py::object& cb2,
                    const py::object& cf1, const py::object& cf2, const py::object& xDist, const py::object& yDist,
                    const py::object& zDist, const py::object& flow, const py::object& fhigh) {
    storeLook(self, g, cb1, cb2, cf1, cf2);
    self.attr("xDist"_k) = xDist;
    self.attr("yDist"_k) = yDist;
    self.attr("zDist"_k) = zDist;
    self.attr("xDist0"_k) = xDist;
    self.attr("yDist0"_k) = yDist;
    self.attr("zDist0"_k) = zDist;
    self.attr("fscale"_k) = py::int_(1);
    self.attr("flow"_k) = flow;
    self.attr("fhigh"_k) = fhigh;
    self.attr("MM"_k) = py::int_(0);
}

void bareWaterfallAxes(const py::object& self) {
    py::object ax = self.attr("ax"_k);
    ax.attr("set"_k)("yticks"_a = py::list());
    for (const char* side : {"top", "bottom", "left", "right"}) ax.attr("spines"_k)[side].attr("set_visible"_k)(false);
    self.attr("ccc"_k) = waterfallLayers();
    self.attr("cccM"_k) = py::int_(0);
}

void addWaterfallData(Class& c) {
    c.def("setValue3D", {"self", "tt", "ff", "Z"},
          [](Self self, Arg<"tt"> tt, Arg<"ff"> ff, Arg<"Z"> Z) { waterfallSetValue3D(self, tt, ff, Z); });
    c.def("addFrame", {"self", "M", "ff", "Amp", "d"},
          [](Self self, Arg<"M"> M, Arg<"ff"> ff, Arg<"Amp"> Amp, Arg<"d"> d) {
              waterfallAddFrame(self, M, ff, Amp, d);
          });
    c.def("reDraw", {"self"}, [](Self self) { waterfallReDraw(self); });
}

py::object waterfallLayers() {
    return numpy().attr("empty"_k)(kWaterfallFrames, "dtype"_a = py::module_::import("builtins").attr("object"));
}

void waterfallSetValue3D(const py::object& self, const py::object& tt, const py::object& ff, const py::object& Z) {
    checkFrames(tt, ff, Z);
    requireLabelledBand(self, ff);
    storeData(self, tt, ff, Z);
}

void waterfallAddFrame(const py::object& self, const py::object& M, const py::object& ff, const py::object& Amp,
                       const py::object& d) {
    const FrameArgs given = checkedFrame(M, ff, Amp, d);
    requireLabelledBand(self, ff);
    const py::object& amp = given.amp;
    const bool first = pyEquals(self.attr("MM"_k), 0);
    py::object tt, freqs, buffer;
    if (first) {
        tt = numpy().attr("arange"_k)(given.frames);
        freqs = ff;
        buffer = numpy().attr("zeros"_k)(py::make_tuple(py::len(amp), given.frames));
    } else {
        tt = self.attr("tt"_k);
        freqs = self.attr("ff"_k);
        buffer = self.attr("Sxx"_k);
    }
    const long long rows = dim(buffer, 0), cols = dim(buffer, 1);
    if (static_cast<long long>(py::len(amp)) != rows) wrongSpectrum(rows, amp);
    // New spectra enter at the back (d 0) or the front (d 1) of the buffer;
    // the column written is the buffer's own, whatever M says later.
    switch (given.direction) {
        case 0:
            buffer = numpy().attr("roll"_k)(buffer, -1, "axis"_a = 1);
            buffer.attr("T"_k)[py::int_(cols - 1)] = amp;
            break;
        case 1:
            buffer = numpy().attr("roll"_k)(buffer, 1, "axis"_a = 1);
            buffer.attr("T"_k)[py::int_(0)] = amp;
            break;
        default:
            break;
    }
    // Axes that a later setValue3D replaced must still fit the buffer.
    checkFrames(tt, freqs, buffer);
    if (first) {
        self.attr("MM"_k) = given.frames;
        self.attr("tt"_k) = tt;
        self.attr("ff"_k) = freqs;
    }
    self.attr("Sxx"_k) = buffer;
    self.attr("setValue3D"_k)(tt, freqs, buffer);
}

void waterfallReDraw(const py::object& self) {
    if (!hasData(self)) return;
    const Frames d = checkFrames(self.attr("tt"_k), self.attr("ff"_k), self.attr("Z"_k));
    const double fscale = number(self.attr("fscale"_k), "fscale"), xDist = number(self.attr("xDist"_k), "xDist"),
                 yDist = number(self.attr("yDist"_k), "yDist"), zDist = number(self.attr("zDist"_k), "zDist"),
                 flow = number(self.attr("flow"_k), "flow"), fhigh = number(self.attr("fhigh"_k), "fhigh");
    const double fmax = reduce(d.f, "max"), tmax = reduce(d.t, "max");
    const double zmin = reduce(d.z, "min"), zmax = reduce(d.z, "max");
    const double M = static_cast<double>(d.M);
    const double dx = fscale * xDist * fmax / M, dy = tmax * (1 - yDist) / M;
    // A constant matrix (silence, the empty buffer) draws flat.
    const double range = zmax > zmin ? zmax - zmin : 1.0;
    const double fz = zDist * tmax / range;

    py::module_ np = numpy();
    py::object steps = np.attr("arange"_k)(d.M, "dtype"_a = "float64");
    // Column k of X and Y is frame k's layer; their transposes give the
    // layers as rows.
    py::object X = np.attr("add"_k).attr("outer"_k)(d.f, steps * py::float_(dx)).attr("T"_k);
    py::object Y = ((d.z - py::float_(zmin)) * py::float_(fz) + steps * py::float_(dy)).attr("T"_k);

    // Read before anything is made: a table that cannot take the layers
    // fails here, with the old picture whole.
    py::object ccc = self.attr("ccc"_k);
    const long long old = toInt(self.attr("cccM"_k));
    if (old < 0 || static_cast<long long>(py::len(ccc)) < std::max(old, d.M))
        refuse(PyExc_ValueError, "ccc must hold the layers of the last and of this redraw (" +
                                     std::to_string(std::max(old, d.M)) + "), got " + std::to_string(py::len(ccc)));
    py::object ax = self.attr("ax"_k);
    const double xlo = flow != fhigh ? flow : 0, xhi = flow != fhigh ? fhigh * fscale : fmax * fscale;
    if (drawingSuperseded(self)) {
        if (!layersCanWait(self, ax, ccc, old, X, Y, {xlo, xhi, 0, tmax})) drawInFull();
        return;
    }
    py::object stack = ax.attr("stackplot"_k);
    // The fill as the only entry of `colors`: a `color` keyword would paint
    // the outline in the fill colour too.
    py::list fill;
    fill.append(self.attr("cb2"_k));
    py::object edge = self.attr("cf2"_k);
    py::list made;
    try {
        for (long long k = d.M - 1; k >= 0; --k) {
            py::int_ row(k);
            made.append(stack(X[row], Y[row], "colors"_a = fill, "edgecolor"_a = edge)[py::int_(0)]);
        }
    } catch (...) {
        // The old picture stays whole: only what this redraw made goes.
        for (py::handle a : made) a.attr("remove"_k)();
        throw;
    }
    if (flow != fhigh)
        ax.attr("set_xlim"_k)(py::make_tuple(flow, fhigh * fscale));
    else
        ax.attr("set_xlim"_k)(py::make_tuple(0, fmax * fscale));
    ax.attr("set_ylim"_k)(py::make_tuple(0, tmax));

    for (long long i = 0; i < old; ++i) ccc[py::int_(i)].attr("remove"_k)();
    for (long long i = 0; i < d.M; ++i) ccc[py::int_(i)] = made[static_cast<std::size_t>(i)];
    self.attr("cccM"_k) = py::int_(d.M);
    showChart(self);
}

void waterfallFrame(const py::object& fig, const py::object& ff, const py::object& Z, const py::object& k) {
    py::object f = frequencies(ff), z = realArray(Z, "Z", 2);
    const long long N = static_cast<long long>(py::len(f)), M = dim(z, 1);
    if (dim(z, 0) != N)
        refuse(PyExc_ValueError,
               "Z must have one row per frequency (" + std::to_string(N) + "), got " + std::to_string(dim(z, 0)));
    const long long i = integer(k, "k");
    if (i < -M || i >= M)
        refuse(PyExc_IndexError, "frame " + std::to_string(i) + " is not one of the " + std::to_string(M) +
                                     " frames (0 to " + std::to_string(M - 1) + ")");
    py::object ax = fig.attr("add_subplot"_k)(111);
    ax.attr("plot"_k)(f, z.attr("T"_k)[py::int_(i)]);
    ax.attr("grid"_k)();
}

void waterfall3D(const py::object& fig, const py::object& tt, const py::object& ff, const py::object& Z) {
    const Frames d = checkFrames(tt, ff, Z);
    py::module_ np = numpy();
    py::object magnitude = np.attr("abs"_k)(d.z);
    const double top = reduce(magnitude, "max");
    // One polygon per frame, closed on the base line at both ends.
    py::object heights = np.attr("array"_k)(magnitude.attr("T"_k));
    heights.attr("T"_k)[py::int_(0)] = 0;
    heights.attr("T"_k)[py::int_(-1)] = 0;
    py::object along = np.attr("broadcast_to"_k)(d.f, heights.attr("shape"_k));
    py::object polygons = np.attr("stack"_k)(py::make_tuple(along, heights), "axis"_a = -1);
    py::object poly = py::module_::import("matplotlib.collections")
                          .attr("PolyCollection"_k)(polygons, "facecolors"_a = "#ffff00", "edgecolors"_a = "#0088aa");
    py::object ax = fig.attr("add_subplot"_k)(111, "projection"_a = "3d");
    ax.attr("set_box_aspect"_k)(py::make_tuple(2, 1, 0.5));
    ax.attr("add_collection3d"_k)(poly, "zs"_a = d.t, "zdir"_a = "y");
    ax.attr("set_xlim"_k)(0, d.f[py::int_(d.N - 1)]);
    ax.attr("set_ylim"_k)(0, d.t[py::int_(d.M - 1)]);
    ax.attr("set_zlim"_k)(0, top > 0 ? top : 1.0);
}

void waterfallSurface(const py::object& fig, const py::object& tt, const py::object& ff, const py::object& Z) {
    const Frames d = checkFrames(tt, ff, Z);
    py::tuple mesh = numpy().attr("meshgrid"_k)(d.t, d.f);
    py::object ax = fig.attr("add_subplot"_k)(111, "projection"_a = "3d");
    py::object surface = ax.attr("plot_surface"_k)(mesh[0], mesh[1], d.z, "cmap"_a = "cool");
    fig.attr("colorbar"_k)(surface, "shrink"_a = 0.7, "aspect"_a = 16);
}

// --- colour mesh ----------------------------------------------------------------

namespace {

void checkMeshData(const py::object& tt, const py::object& ff, const py::object& Z) {
    py::object z = realArray(Z, "Z", 2);
    const long long N = dim(z, 0), M = dim(z, 1);
    // pcolormesh takes a mask on the colours (a cell left blank), none on
    // the coordinates that place them.
    refuseMaskedValues(tt, "tt");
    refuseMaskedValues(ff, "ff");
    py::object t = realArray(tt, "tt", 0), f = realArray(ff, "ff", 0);
    requireFinite(t, tt, "tt");
    requireFinite(f, ff, "ff");
    const long nt = py::object(t.attr("ndim"_k)).cast<long>(), nf = py::object(f.attr("ndim"_k)).cast<long>();
    bool fits;
    if (nt == 1 && nf == 1) {
        const long long lt = dim(t, 0), lf = dim(f, 0);
        fits = (lt == M && lf == N) || (lt == M + 1 && lf == N + 1);
    } else {
        fits = nt == 2 && nf == 2 && py::tuple(t.attr("shape"_k)).equal(py::tuple(f.attr("shape"_k))) &&
               ((dim(t, 0) == N && dim(t, 1) == M) || (dim(t, 0) == N + 1 && dim(t, 1) == M + 1));
    }
    if (!fits)
        refuse(PyExc_ValueError,
               "tt and ff must place the columns and rows of Z (" + shapeText(N, M) +
                   "): one value per column and row, or one more for the cell edges, as vectors or as matrices, got " +
                   shortRepr(t.attr("shape"_k)) + " and " + shortRepr(f.attr("shape"_k)));
}

// ylog == 1 selects the log axis; a value that cannot be compared (an
// array) selects none.
bool logAxis(const py::object& ylog) {
    PyObject* r = PyObject_RichCompare(ylog.ptr(), py::int_(1).ptr(), Py_EQ);
    if (!r) {
        PyErr_Clear();
        return false;
    }
    const int t = PyObject_IsTrue(r);
    Py_DECREF(r);
    if (t < 0) PyErr_Clear();
    return t == 1;
}

// Coordinates near the largest float that matplotlib fits an automatic axis
// to and then cannot label (requireLabelledFit): the axes whose stored
// limits are equal, on the scales reDraw gives them. The display is read
// for huge coordinates alone.
void requireLabelledMesh(const py::object& self, const py::object& tt, const py::object& ff, const py::object& Z) {
    if (!holdsHuge(tt) && !holdsHuge(ff)) return;
    Fit fit;
    fit.x = py::object(self.attr("t1"_k)).equal(self.attr("t2"_k));
    fit.y = py::object(self.attr("x1"_k)).equal(self.attr("x2"_k));
    if (logAxis(self.attr("ylog"_k))) fit.yscale = "log";
    requireLabelledFit(self.attr("ax"_k), fit, [&](const py::object& trial) { trial.attr("pcolormesh"_k)(tt, ff, Z); },
                       {"tt", tt}, {"ff", ff});
}

void checkMeshPort(const Args& b) {
    if (b.size() < 4) return;
    checkMeshData(b[1], b[2], b[3]);
    requireLabelledMesh(b[0], b[1], b[2], b[3]);
}

void requireMeshLimit(const py::object& v, const char* name) {
    if (isText(v)) refuseType(name, "must be a number, not a text", v);
    if (!std::isfinite(number(v, name))) refuseValue(name, "must be finite", v);
}

// A pair of limits of the mesh's `axis`: finite numbers the axis can label
// (a range near the largest float is set and then fails at every draw).
// The axes are read only for such a pair, on whatever thread sends it.
template <char axis, Name lo, Name hi>
void checkMeshLimits(const Args& bound) {
    if (bound.size() < 3) return;
    py::object a = py::reinterpret_borrow<py::object>(bound[1]), b = py::reinterpret_borrow<py::object>(bound[2]);
    requireMeshLimit(a, lo.text);
    requireMeshLimit(b, hi.text);
    if (!labelable(py::reinterpret_borrow<py::object>(bound[0]), "ax"_k, axis, a, b))
        refuseCannotLabel(lo.text, hi.text, a, b);
}

}  // namespace

bool holdsData(const py::object& self) { return hasData(self); }

// --- the ports of both ---------------------------------------------------------

void waterfallInputPorts(const py::object& cls) {
    inputPorts(cls, {{"setValue3D", Pending::Newest, &checkFramesPort}, {"addFrame", Pending::Every, &checkFramePort}});
    // A set of frames draws the whole picture anew from its data alone; the
    // frames before it still roll the buffer that the next frame goes on
    // from, and a set followed by frames gives them their axes.
    replacesCalls(cls, "setValue3D", {"setValue3D"});
    redrawsCalls(cls, "setValue3D", {"addFrame"}, "reDraw");
}

void meshInputPorts(const py::object& cls) {
    inputPorts(cls, {{"setValue3D", Pending::Newest, &checkMeshPort},
                     {"setXlim", Pending::Newest, &checkMeshLimits<'x', "tt1", "tt2">},
                     {"setYlim", Pending::Newest, &checkMeshLimits<'y', "xx1", "xx2">},
                     {"setCmap", Pending::Newest, &checkValue<checkColourMap, "ss">}});
}

std::vector<Param> meshParams() {
    return frameParams({{"cb1", "#113344"}, {"cb2", "#000000"}, {"cf1", "#ffffff"}, {"cf2", "#00eeff"}, {"ylog", 0}});
}

void addMeshSetters(Class& c) {
    c.def("setXlim", {"self", "tt1", "tt2"}, [](Self self, Arg<"tt1"> tt1, Arg<"tt2"> tt2) {
        meshSetLimits(self, "set_xlim", "t1"_k, "t2"_k, tt1, "tt1", tt2, "tt2");
    });
    c.def("setYlim", {"self", "xx1", "xx2"}, [](Self self, Arg<"xx1"> xx1, Arg<"xx2"> xx2) {
        meshSetLimits(self, "set_ylim", "x1"_k, "x2"_k, xx1, "xx1", xx2, "xx2");
    });
    c.def("setCmap", {"self", "ss"}, [](Self self, Arg<"ss"> ss) { meshSetCmap(self, ss); });
}

void addMeshData(Class& c) {
    c.def("setValue3D", {"self", "tt", "ff", "Z"},
          [](Self self, Arg<"tt"> tt, Arg<"ff"> ff, Arg<"Z"> Z) { meshSetValue3D(self, tt, ff, Z); });
    c.def("reDraw", {"self"}, [](Self self) { meshReDraw(self); });
}

void meshSetValue3D(const py::object& self, const py::object& tt, const py::object& ff, const py::object& Z) {
    checkMeshData(tt, ff, Z);
    requireLabelledMesh(self, tt, ff, Z);
    storeData(self, tt, ff, Z);
}

void meshReDraw(const py::object& self) {
    if (!hasData(self)) return;
    py::object tt = self.attr("tt"_k), ff = self.attr("ff"_k), Z = self.attr("Z"_k), cmap = self.attr("cmap"_k);
    checkMeshData(tt, ff, Z);
    checkColourMap(cmap, "cmap");
    py::object ax = self.attr("ax"_k);
    ax.attr("clear"_k)();
    py::object t1 = self.attr("t1"_k), t2 = self.attr("t2"_k), x1 = self.attr("x1"_k), x2 = self.attr("x2"_k);
    if (!t1.equal(t2)) ax.attr("set_xlim"_k)(py::make_tuple(toFloat(t1), toFloat(t2)));
    if (!x1.equal(x2)) ax.attr("set_ylim"_k)(py::make_tuple(toFloat(x1), toFloat(x2)));
    ax.attr("pcolormesh"_k)(tt, ff, Z, "cmap"_a = cmap);
    if (logAxis(self.attr("ylog"_k))) ax.attr("set_yscale"_k)("log");
    showChart(self);
}

void meshSetCmap(const py::object& self, const py::object& ss) {
    checkColourMap(ss, "ss");
    self.attr("cmap"_k) = ss;
    self.attr("reDraw"_k)();
}

void meshSetLimits(const py::object& self, const char* setter, py::handle lo, py::handle hi, const py::object& a,
                   const char* aName, const py::object& b, const char* bName) {
    requireMeshLimit(a, aName);
    requireMeshLimit(b, bName);
    if (!labelable(self, "ax"_k, setter[4], a, b)) refuseCannotLabel(aName, bName, a, b);
    // The axes take the limits as floats (an int beyond 64 bits is no
    // number matplotlib reads), and before they are stored, so a pair the
    // axes refuse leaves the display as it was.
    self.attr("ax"_k).attr(setter)(py::make_tuple(number(a, aName), number(b, bName)));
    self.attr(lo) = a;
    self.attr(hi) = b;
    showChart(self);
}

void meshPopOut(const py::object& fig, const py::object& self) {
    py::object tt = self.attr("tt"_k), ff = self.attr("ff"_k), Z = self.attr("Z"_k), cmap = self.attr("cmap"_k);
    checkMeshData(tt, ff, Z);
    checkColourMap(cmap, "cmap");
    py::object ax = fig.attr("add_subplot"_k)(111);
    fig.attr("colorbar"_k)(ax.attr("pcolormesh"_k)(tt, ff, Z, "cmap"_a = cmap), "ax"_a = ax);
}

}  // namespace zuvo::charts
