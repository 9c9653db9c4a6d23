// ZuSpecgram: the spectrogram of a sampled signal as a decibel colour mesh,
// with a column of axis buttons and a position bar over the figure.
#include "common/kernels/plot_axis.hpp"
#include "chart_displays.hpp"
#include "chart_plots.hpp"
#include "controls.hpp"
#include "instrument.hpp"
#include "line_plot.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <tuple>

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

using chart::pixels;

struct Button {
    const char* attr;
    const char* text;
    const char* cursor;
    double k;  // below h / 2 - 140
    const char* handler;
};

// In creation (and so stacking) order.
const Button kButtons[] = {
    {"ax2", "Y", "target", 50, "yPress"},
    {"ax3", "X", "target", 75, "xPress"},
    {"ax4", "\u25B2", "sb_up_arrow", 100, "upDown11"},
    {"ax5", "\u25BC", "sb_down_arrow", 125, "downDown11"},
    {"ax6", "\u25BC", "sb_down_arrow", 150, "downDown12"},
    {"ax7", "\u25B2", "sb_up_arrow", 175, "upDown12"},
    {"ax8", "\u21BA", "exchange", 200, "resetDown1"},
};

// The maps that setMap steps through, in order.
const char* const kMaps[] = {"viridis", "plasma",  "inferno", "magma",   "cividis",  "Greys",  "Purples", "Blues",
                             "Greens",  "Oranges", "Reds",    "YlOrBr",  "YlOrRd",   "OrRd",   "PuRd",    "RdPu",
                             "BuPu",    "GnBu",    "PuBu",    "YlGnBu",  "PuBuGn",   "BuGn",   "YlGn",    "binary",
                             "gray",    "bone",    "pink",    "spring",  "summer",   "autumn", "winter",  "cool",
                             "hot",     "copper",  "jet",     "rainbow", "coolwarm", "seismic"};
constexpr long long kMapCount = sizeof(kMaps) / sizeof(kMaps[0]);

// A counter attribute a script may have replaced: its value when it is an
// int that fits, else `fallback`.
long long counter(const py::object& self, py::handle name, long long fallback) {
    py::object v = py::getattr(self, name, py::none());
    if (!PyLong_Check(v.ptr())) return fallback;
    int overflow = 0;
    const long long n = PyLong_AsLongLongAndOverflow(v.ptr(), &overflow);
    return overflow ? fallback : n;
}

struct Box {
    double x0, y0, w, h;
};

Box boxOf(const Geometry& g) { return {toFloat(g.x0), toFloat(g.y0), toFloat(g.w), toFloat(g.h)}; }

void checkLayout(const Geometry& g) {
    const Box b = boxOf(g);
    chart::requireOnScreen(g, {b.x0 + b.w - 24, b.x0 + b.w - 24 + 18, b.x0 + 62 + b.w - 97},
                           {b.y0 + b.h / 2 - 90, b.y0 + b.h / 2 + 78}, "the axis buttons and the position bar");
}

void placeAround(const py::object& self, const Geometry& g) {
    const Box b = boxOf(g);
    const double h2 = b.h / 2 - 140;
    for (const Button& k : kButtons)
        self.attr(key(k.attr))
            .attr("place"_k)("x"_a = pixels(b.x0 + b.w - 24), "y"_a = pixels(b.y0 + h2 + k.k), "width"_a = 18,
                             "height"_a = 18);
    self.attr("mBar1"_k).attr("place"_k)("x"_a = pixels(b.x0 + 62), "y"_a = pixels(b.y0 + 9),
                                         "width"_a = pixels(b.w - 97), "height"_a = 8);
    self.attr("mBar2"_k).attr("place"_k)("x"_a = pixels(b.x0 + 62), "y"_a = pixels(b.y0 + 10), "width"_a = 10,
                                         "height"_a = 6);
}

// The segment length of the spectrogram, a whole number of samples as
// SciPy takes it. `over` is kept for the scripts that pass it and is no
// overlap: the segments follow each other, one column every nfft samples.
void checkSegments(const py::object& nfft) { integer(nfft, "nfft", 1); }

void checkRange(const py::object& mdb) {
    if (!(number(mdb, "mdb") >= 0) || !std::isfinite(number(mdb, "mdb")))
        refuseValue("mdb", "must be a finite range of 0 dB or more", mdb);
}

// One computation, in locals until the caller stores it.
struct Spectrum {
    double Fs, dt;
    std::size_t n;
    py::object samples, mFr, mT, Z;
};

// A delivery's sample interval and samples as float64, refused where they
// give no spectrogram whatever the display's settings; none for what the
// port ignores (integer data, a sample interval of 0).
struct Delivery {
    double d;
    py::object a;
};

std::optional<Delivery> deliveryOf(const py::object& dt, const py::object& xData) {
    if (plot::isInt(xData)) return std::nullopt;
    const double d = number(dt, "dt");
    if (d == 0) return std::nullopt;
    if (!(d > 0) || !std::isfinite(1 / d)) refuseValue("dt", "must be a sample interval above 0 s", dt);
    if (PyUnicode_Check(xData.ptr()) || PyBytes_Check(xData.ptr()))
        refuseType("xData", "must be an array of samples, not a text", xData);
    py::object a;
    try {
        a = G("np"_k).attr("asarray"_k)(xData, "dtype"_a = "float64");
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
        refuseType("xData", "must be an array of numbers", xData);
    }
    if (py::object(a.attr("ndim"_k)).cast<long>() != 1) refuseValue("xData", "must be one-dimensional", xData);
    return Delivery{d, a};
}

// A delivery checked against the segment length `nfft`: everything that
// refuses it before the spectrogram is computed. None for what the port
// ignores.
bool allFinite(const py::object& a) { return G("np"_k).attr("isfinite"_k)(a).attr("all"_k)().cast<bool>(); }

std::optional<Delivery> checkedDelivery(const py::object& dt, const py::object& xData, const py::object& nfft) {
    std::optional<Delivery> given = deliveryOf(dt, xData);
    if (!given) return given;
    const long long n = integer(nfft, "nfft", 1);
    const auto samples = static_cast<long long>(py::len(given->a));
    if (samples < n)
        refuse(PyExc_ValueError,
               "xData must hold at least nfft samples (" + std::to_string(n) + "), got " + std::to_string(samples));
    if (!allFinite(given->a)) refuseValue("xData", "must hold finite samples", xData);
    // The time axis runs to the signal's duration.
    if (!std::isfinite(static_cast<double>(samples) * given->d))
        refuseValue("dt", "must give the signal a duration a float can hold", dt);
    return given;
}

// setValue2DX's check on the calling thread, with the display's segment
// length (a plain attribute, read without the toolkit).
void checkDeliveryPort(const Args& bound) {
    checkedDelivery(bound[1], bound[2], py::getattr(bound[0], "nfft"_k, py::none()));
}

// Refuses what would not give a spectrogram; false for what the port
// ignores (integer data, a sample interval of 0).
bool computeSpectrum(const py::object& dt, const py::object& xData, const py::object& nfft, Spectrum& out) {
    const std::optional<Delivery> given = checkedDelivery(dt, xData, nfft);
    if (!given) return false;
    const double d = given->d;
    const py::object& a = given->a;
    py::object np = G("np"_k);
    const long long n = integer(nfft, "nfft", 1);
    out.Fs = 1 / d;
    out.dt = d;
    out.n = py::len(a);
    py::tuple r = G("signal"_k).attr("spectrogram"_k)(a, out.Fs, "nperseg"_a = n, "noverlap"_a = 0);
    out.samples = xData;
    out.mFr = r[0];
    out.mT = r[1];
    // A power density in dB is 10 log10; silence stays on a finite floor
    // (the least normal double, about -3077 dB) instead of -inf.
    py::object floor = np.attr("finfo"_k)(np.attr("float64"_k)).attr("tiny"_k);
    out.Z = py::float_(10.0) * np.attr("log10"_k)(np.attr("maximum"_k)(r[2], floor));
    // An extreme interval overflows SciPy's scaling: the mesh could not be
    // drawn, and nothing is stored.
    if (!allFinite(out.mFr) || !allFinite(out.mT) || !allFinite(out.Z))
        refuse(PyExc_ValueError, "dt and xData must give a spectrogram a float can hold, got dt=" + shortRepr(dt));
    return true;
}

// The time range stops 512 sample intervals in from each end of the signal.
// A signal of fewer than 1,024 samples would give a range running
// backwards; it spans the segment times instead.
void store(const py::object& self, const Spectrum& s) {
    const bool inset = s.n >= 1024;
    const py::object x1 = inset ? py::object(py::float_(512 * s.dt)) : py::object(s.mT[py::int_(0)]);
    const py::object x2 =
        inset ? py::object(py::float_(static_cast<double>(s.n) * s.dt - 512 * s.dt)) : py::object(s.mT[py::int_(-1)]);
    const py::object y1 = py::float_(0.0), y2 = py::float_(s.Fs / 2);
    for (auto [now, reset, v] : {std::tuple{"x1", "x10", &x1}, std::tuple{"x2", "x20", &x2},
                                 std::tuple{"y1", "y10", &y1}, std::tuple{"y2", "y20", &y2}}) {
        self.attr(key(now)) = *v;
        self.attr(key(reset)) = *v;
    }
    self.attr("Fs"_k) = s.Fs;
    self.attr("xData"_k) = s.samples;
    self.attr("mFr"_k) = s.mFr;
    self.attr("mT"_k) = s.mT;
    self.attr("Z"_k) = s.Z;
}

// The mesh in `cmap`, checked before the axes are cleared.
void drawMesh(const py::object& self, const py::object& cmap) {
    if (plot::isInt(self.attr("xData"_k))) return;
    py::object mdb = self.attr("mdb"_k);
    checkRange(mdb);
    charts::checkColourMap(cmap, "color");
    py::object Z = self.attr("Z"_k);
    py::object vmax = Z.attr("max"_k)();
    py::object axes = self.attr("axes"_k);
    axes.attr("clear"_k)();
    axes.attr("pcolormesh"_k)(self.attr("mT"_k), self.attr("mFr"_k), Z, "vmax"_a = vmax, "vmin"_a = vmax - mdb,
                              "cmap"_a = cmap);
    self.attr("chart"_k).attr("draw"_k)();
}

void setBorder(const py::object& self, const py::object& w, const py::object& h) {
    // Margins at any size: a window shrunk below them must not stop the
    // window rescaler half-way through its controls.
    const kernels::Margins m = kernels::margins(number(w, "w"), number(h, "h"), {60, 35, 22, 28});
    self.attr("fig"_k).attr("subplots_adjust"_k)("left"_a = m.left, "right"_a = m.right, "top"_a = m.top,
                                                 "bottom"_a = m.bottom);
}

void requireLimit(const py::object& v, const char* name) {
    if (PyUnicode_Check(v.ptr()) || !std::isfinite(number(v, name))) refuseValue(name, "must be a finite number", v);
    charts::requireNumpyNumber(v, name);
}

void setLimit(const py::object& self, const py::object& x1, const py::object& x2, const py::object& y1,
              const py::object& y2) {
    for (auto [v, name] : {std::pair{&x1, "x1"}, std::pair{&x2, "x2"}, std::pair{&y1, "y1"}, std::pair{&y2, "y2"}})
        requireLimit(*v, name);
    py::object axes = self.attr("axes"_k);
    if (plot::differ(self.attr("x1"_k), self.attr("x2"_k))) axes.attr("set_xlim"_k)(x1, x2);
    if (plot::differ(self.attr("y1"_k), self.attr("y2"_k))) axes.attr("set_ylim"_k)(y1, y2);
}

// The arrow buttons: the selected range's new ends from its present ones.
template <class Move>
void moveSelected(const py::object& self, Move move) {
    const py::object st = self.attr("st"_k);
    const char* lo = nullptr;
    const char* hi = nullptr;
    if (st.equal(py::int_(1))) lo = "y1", hi = "y2";
    if (st.equal(py::int_(2))) lo = "x1", hi = "x2";
    if (lo) {
        auto [a, b] = move(py::object(self.attr(key(lo))), py::object(self.attr(key(hi))));
        self.attr(key(lo)) = a;
        self.attr(key(hi)) = b;
    }
    setLimit(self, self.attr("x1"_k), self.attr("x2"_k), self.attr("y1"_k), self.attr("y2"_k));
    self.attr("chart"_k).attr("draw"_k)();
}

std::pair<py::object, py::object> shifted(const py::object& lo, const py::object& hi, double sign) {
    py::object d = py::float_(0.025 * sign) * (hi - lo);
    return {lo + d, hi + d};
}

// The axis 'x' or 'y' shows a range: its stored pair differs.
template <char Axis>
bool showsRange(const py::object& self) {
    return plot::differ(self.attr(Axis == 'x' ? "x1"_k : "y1"_k), self.attr(Axis == 'x' ? "x2"_k : "y2"_k));
}

// What a limit setter of the axis 'x' or 'y' refuses, on either thread:
// limits that are no finite numbers, and a pair that matplotlib cannot
// label while the axis shows a range (which it then takes). The axes and
// the stored pair are read for such a pair only.
template <char Axis, Name Lo, Name Hi>
void checkLimitPair(const py::object& self, const py::object& a, const py::object& b) {
    requireLimit(a, Lo.text);
    requireLimit(b, Hi.text);
    if (!charts::labelable(self, "axes"_k, Axis, a, b) && showsRange<Axis>(self))
        charts::refuseCannotLabel(Lo.text, Hi.text, a, b);
}

template <char Axis, Name Lo, Name Hi>
void checkLimitPort(const Args& b) {
    if (b.size() > 2) checkLimitPair<Axis, Lo, Hi>(b[0], b[1], b[2]);
}

template <char Axis, Name Lo, Name Hi>
void addLimitSetter(Class& c, const char* method) {
    c.def(method, {"self", Lo.text, Hi.text}, [](Self self, Arg<Lo> a, Arg<Hi> b) {
        checkLimitPair<Axis, Lo, Hi>(self, a, b);
        if (showsRange<Axis>(self)) self.attr("axes"_k).attr(Axis == 'x' ? "set_xlim"_k : "set_ylim"_k)(a, b);
        self.attr("chart"_k).attr("draw"_k)();
    });
}

// Where setPosition puts the marker and the time window.
struct Position {
    double x, y, end;
};

// What setPosition refuses, on either thread, before anything moves: a v
// or t that is no finite number, a marker beyond the screen's 16-bit range
// (from the display's place and size, plain attributes), and a window of 5
// up to t + 0.6 that matplotlib cannot label (judged on the axes, read for
// such a window only).
Position checkedPosition(const py::object& self, const py::object& v, const py::object& t) {
    requireLimit(v, "v");
    requireLimit(t, "t");
    const double fv = number(v, "v"), end = number(t, "t") + 0.6;
    const double x = toFloat(self.attr("x01"_k)) + 62 + fv * (toFloat(self.attr("w1"_k)) - 117);
    const double y = toFloat(self.attr("y01"_k)) + 10;
    if (!(x >= -32768 && x <= 32767 && y >= -32768 && y <= 32767))
        refuseValue("v", "must keep the marker within the screen's 16-bit range", v);
    if (!charts::labelable(self, "axes"_k, 'x', py::float_(end - 5), py::float_(end)))
        refuseAs(charts::cannotLabel(), "t", "must end a time window the axis can label", t);
    return {x, y, end};
}

void checkPositionPort(const Args& b) {
    if (b.size() > 2) checkedPosition(b[0], b[1], b[2]);
}

}  // namespace

void defineZuSpecgram() {
    Class c("ZuSpecgram");
    c.def("__init__", frameParams({"c1", "c2", "c3", "dt", "xData", "nfft", "over", "mdb", "mcolor"}),
          [](Frame f, Arg<"c1"> c1, Arg<"c2"> c2, Arg<"c3"> c3, Arg<"dt"> dt, Arg<"xData"> xData, Arg<"nfft"> nfft,
             Arg<"over"> over, Arg<"mdb"> mdb, Arg<"mcolor"> mcolor) {
              py::object self = f.self;
              const Geometry checked = f.scaled();
              chart::requireArea(checked);
              checkLayout(checked);
              for (auto [v, name] : {std::pair<const py::object*, const char*>{&c1, "c1"}, {&c2, "c2"}, {&c3, "c3"}}) {
                  requireColour(*v, name);
                  requireTkColour(f.win, *v, name);
              }
              checkSegments(nfft);
              checkRange(mdb);
              charts::checkColourMap(mcolor, "mcolor");
              Spectrum first;
              const bool drawn = computeSpectrum(dt, xData, nfft, first);

              const Geometry& g = f.store(checked);
              self.attr("x01"_k) = g.x0;
              self.attr("y01"_k) = g.y0;
              self.attr("w1"_k) = g.w;
              self.attr("h1"_k) = g.h;
              for (const char* name : {"x1", "x2", "y1", "y2", "x10", "x20", "y10", "y20"})
                  self.attr(key(name)) = py::int_(0);
              self.attr("mT"_k) = py::int_(0);
              self.attr("Z"_k) = py::int_(0);
              self.attr("nfft"_k) = nfft;
              self.attr("over"_k) = over;
              self.attr("mdb"_k) = mdb;
              self.attr("color"_k) = mcolor;
              self.attr("st"_k) = py::int_(1);
              self.attr("xData"_k) = xData;

              py::object fig = chart::embeddedFigure(self, f.win, g);
              fig.attr("patch"_k).attr("set_facecolor"_k)(c1);
              py::object axes = fig.attr("add_subplot"_k)(111, "facecolor"_a = c2);
              self.attr("axes"_k) = axes;
              axes.attr("tick_params"_k)("labelcolor"_a = c3);
              fig.attr("canvas"_k).attr("mpl_connect"_k)("button_press_event", self.attr("setInner"_k));
              fig.attr("tight_layout"_k)();
              setBorder(self, g.w, g.h);
              if (drawn) {
                  store(self, first);
                  drawMesh(self, mcolor);
              }

              py::object tk = G("tk"_k);
              for (const Button& k : kButtons)
                  chart::axisButton(self, f.win, c1, c3, k.attr, k.text, k.cursor, k.handler);
              self.attr("mBar1"_k) = tk.attr("Canvas"_k)(f.win, "bg"_a = c2, "highlightthickness"_a = 0);
              self.attr("mBar2"_k) = tk.attr("Canvas"_k)(f.win, "bg"_a = c3, "highlightthickness"_a = 0);
              placeAround(self, g);
              setBorder(self, g.w, g.h);
          });

    c.def("setValue2DX", {"self", "dt", "xData"}, [](Self self, Arg<"dt"> dt, Arg<"xData"> xData) {
        Spectrum s;
        if (!computeSpectrum(dt, xData, self.attr("nfft"_k), s)) return;
        // The mesh's settings are checked before anything is stored.
        checkRange(self.attr("mdb"_k));
        charts::checkColourMap(self.attr("color"_k), "color");
        store(self, s);
        drawMesh(self, self.attr("color"_k));
    });
    c.def("draw", {"self"}, [](Self self) { drawMesh(self, self.attr("color"_k)); });
    addLimitSetter<'x', "x1", "x2">(c, "setXLim");
    addLimitSetter<'y', "y1", "y2">(c, "setYLim");
    c.def("setLimit", {"self", "x1", "x2", "y1", "y2"},
          [](Self self, Arg<"x1"> x1, Arg<"x2"> x2, Arg<"y1"> y1, Arg<"y2"> y2) { setLimit(self, x1, x2, y1, y2); });
    c.def("setPosition", {"self", "v", "t"}, [](Self self, Arg<"v"> v, Arg<"t"> t) {
        const Position at = checkedPosition(self, v, t);
        // The marker moves once the window it marks is drawn: a draw that
        // fails leaves both where they were.
        self.attr("axes"_k).attr("set_xlim"_k)(at.end - 5, at.end);
        self.attr("chart"_k).attr("draw"_k)();
        self.attr("mBar2"_k).attr("place"_k)("x"_a = pixels(at.x), "y"_a = pixels(at.y), "width"_a = 10,
                                             "height"_a = 6);
    });
    c.def("setBorder", {"self", "w", "h"}, [](Self self, Arg<"w"> w, Arg<"h"> h) { setBorder(self, w, h); });

    c.def("yPress", {"self", "event"}, [](Self self, Arg<"event">) { self.attr("st"_k) = py::int_(1); });
    c.def("xPress", {"self", "event"}, [](Self self, Arg<"event">) { self.attr("st"_k) = py::int_(2); });
    // Zoom about zero; the shift step is taken from the range before it moves.
    c.def("upDown11", {"self", "event"}, [](Self self, Arg<"event">) {
        moveSelected(self, [](const py::object& lo, const py::object& hi) {
            return std::pair{lo / py::float_(1.25), hi / py::float_(1.25)};
        });
    });
    c.def("downDown11", {"self", "event"}, [](Self self, Arg<"event">) {
        moveSelected(self, [](const py::object& lo, const py::object& hi) {
            return std::pair{lo * py::float_(1.25), hi * py::float_(1.25)};
        });
    });
    c.def("downDown12", {"self", "event"}, [](Self self, Arg<"event">) {
        moveSelected(self, [](const py::object& lo, const py::object& hi) { return shifted(lo, hi, 1); });
    });
    c.def("upDown12", {"self", "event"}, [](Self self, Arg<"event">) {
        moveSelected(self, [](const py::object& lo, const py::object& hi) { return shifted(lo, hi, -1); });
    });
    c.def("resetDown1", {"self", "event1"}, [](Self self, Arg<"event1">) {
        for (auto [now, reset] :
             {std::pair{"x1", "x10"}, std::pair{"x2", "x20"}, std::pair{"y1", "y10"}, std::pair{"y2", "y20"}})
            self.attr(key(now)) = self.attr(key(reset));
        setLimit(self, self.attr("x1"_k), self.attr("x2"_k), self.attr("y1"_k), self.attr("y2"_k));
        self.attr("chart"_k).attr("draw"_k)();
    });

    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) {
        if (!chart::doubleClick(event) || !py::hasattr(self, "Fs"_k)) return;  // nothing computed yet
        py::object samples = self.attr("xData"_k), Fs = self.attr("Fs"_k);
        chart::openPopOut(self, [&](const py::object& fig) {
            fig.attr("add_subplot"_k)(111).attr("specgram"_k)(samples, "Fs"_a = Fs);
        });
    });

    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        const Geometry g = scaledFromStored(self, rx, ry);
        checkLayout(g);
        self.attr("x01"_k) = g.x0;
        self.attr("y01"_k) = g.y0;
        self.attr("w1"_k) = g.w;
        self.attr("h1"_k) = g.h;
        chart::placeCanvas(self, g);
        setBorder(self, g.w, g.h);
        placeAround(self, g);
    });

    // Two steps no widget is bound to: the mesh's mode (0 or 1, which the
    // drawing does not read) and the next of the maps above, which a colour
    // bar a script puts in `mBar` follows.
    c.def("setMode", {"self", "event1"}, [](Self self, Arg<"event1">) {
        const long long next = counter(self, "mode"_k, 0) == 0 ? 1 : 0;
        drawMesh(self, self.attr("color"_k));
        self.attr("mode"_k) = next;
    });
    c.def("setMap", {"self", "event1"}, [](Self self, Arg<"event1">) {
        long long next = counter(self, "cmap"_k, -1);
        next = next < -1 || next >= kMapCount - 1 ? 0 : next + 1;
        py::str name(kMaps[next]);
        drawMesh(self, name);
        self.attr("cmap"_k) = next;
        self.attr("color"_k) = name;
        if (py::hasattr(self, "mBar"_k)) self.attr("mBar"_k).attr("changeMap"_k)(name);
        setLimit(self, self.attr("x1"_k), self.attr("x2"_k), self.attr("y1"_k), self.attr("y2"_k));
        self.attr("chart"_k).attr("draw"_k)();
    });
    py::object cls = c.finish();
    inputPorts(cls, {{"setValue2DX", Pending::Newest, &checkDeliveryPort},
                     {"setXLim", Pending::Newest, &checkLimitPort<'x', "x1", "x2">},
                     {"setYLim", Pending::Newest, &checkLimitPort<'y', "y1", "y2">},
                     {"setPosition", Pending::Newest, &checkPositionPort}});
}

}  // namespace zuvo::tk
