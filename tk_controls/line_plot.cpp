// ZuPlot: a matplotlib figure on a Tk canvas with axis buttons, a crosshair
// and a pop-out window; and the frame it shares with ZuStem.
#include "line_plot.hpp"

#include "kernels/plot_range.hpp"

#include <cmath>
#include <string>

namespace zuvo::tk::plot {

using namespace pybind11::literals;

namespace {

// Constructor arguments, by position after self.
enum : std::size_t {
    kWin = 1, kX0, kY0, kW, kH, kTitle, kCb1, kCb2, kCf1, kCf2, kCf3,
    kXlow, kXhigh, kYlow, kYhigh, kXarray, kYarray, kXtype, kYtype,
};

// The plotting area is the figure less these fixed margins (pixels): room for
// the vertical tick labels, the button column, the top, and the tick labels
// plus the button row.
constexpr double kLeft = 60, kRight = 25, kTop = 10, kBottom = 28;

bool leavesArea(long long w, long long h) { return w > kLeft + kRight && h > kTop + kBottom; }

// A pixel position for Tk: whole numbers as ints, others as floats (Tk
// rounds a fractional screen distance itself).
py::object pixels(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return py::int_(static_cast<long long>(v));
    return py::float_(v);
}

struct ButtonSpec {
    const char* attr;
    const char* glyph;
    const char* cursor;
    const char* handler;
    bool column;    // right-hand column (vertical axis) or bottom row
    double offset;  // from the column's vertical middle, or the row's horizontal middle
};

// In creation (and so stacking) order; the blank strip ax0 goes between the
// column and the row.
const ButtonSpec kColumn[] = {
    {"ax1", "\u25B2", "sb_up_arrow", "upDown11", true, -70},
    {"ax2", "\u25BC", "sb_down_arrow", "downDown11", true, -50},
    {"ax3", "\u25BC", "sb_down_arrow", "downDown12", true, 10},
    {"ax4", "\u25B2", "sb_up_arrow", "upDown12", true, 30},
    {"ax5", "\u21BA", "exchange", "resetDown1", true, -20},
};
const ButtonSpec kRow[] = {
    {"ax6", "\u21BA", "exchange", "resetDown2", false, 0},
    {"ax7", "\u25C4", "sb_left_arrow", "leftDown21", false, -60},
    {"ax8", "\u25BA", "sb_right_arrow", "rightDown21", false, -30},
    {"ax9", "\u25C4", "sb_left_arrow", "leftDown22", false, 60},
    {"ax10", "\u25BA", "sb_right_arrow", "rightDown22", false, 30},
};

void placeButton(const py::object& label, const ButtonSpec& b, double x0, double y0, double w, double h) {
    const double x = b.column ? x0 + w - 22 : x0 + w / 2 + b.offset;
    const double y = b.column ? y0 + h / 2 + b.offset : y0 + h - 22;
    label.attr("place"_k)("x"_a = pixels(x), "y"_a = pixels(y), "width"_a = 18, "height"_a = 18);
}

void placeBlank(const py::object& label, double x0, double y0, double w, double h) {
    label.attr("place"_k)("x"_a = pixels(x0 + w / 2 - w / 6.6), "y"_a = pixels(y0 + h - 24), "width"_a = pixels(w / 3.3),
                        "height"_a = 22);
}

// Creates (when `create`) or re-places the column, the blank strip and the row.
// `win` is None when only re-placing.
void layoutButtons(const py::object& self, const Geometry& g, const py::object& win) {
    const bool create = !win.is_none();
    const double x0 = toFloat(g.x0), y0 = toFloat(g.y0), w = toFloat(g.w), h = toFloat(g.h);
    auto one = [&](const ButtonSpec& b) {
        if (create) {
            py::object label = G("tk"_k).attr("Label"_k)(win, "bg"_a = self.attr("cb1"_k), "fg"_a = self.attr("cf1"_k),
                                                     "text"_a = b.glyph, "cursor"_a = b.cursor,
                                                     "font"_a = py::make_tuple("times new roman", 11));
            self.attr(b.attr) = label;
            placeButton(label, b, x0, y0, w, h);
            label.attr("bind"_k)("<ButtonPress-1>", self.attr(b.handler));
        } else {
            placeButton(self.attr(b.attr), b, x0, y0, w, h);
        }
    };
    for (const auto& b : kColumn) one(b);
    if (create) {
        py::object blank = G("tk"_k).attr("Label"_k)(win, "bg"_a = self.attr("cb1"_k), "fg"_a = self.attr("cf1"_k), "text"_a = "");
        self.attr("ax0"_k) = blank;
    }
    placeBlank(self.attr("ax0"_k), x0, y0, w, h);
    for (const auto& b : kRow) one(b);
}

// Colours are checked before anything is made, so a typo is reported under
// its parameter's name instead of half-way through building the window.
void checkColours(const Args& a) {
    const std::pair<std::size_t, const char*> colours[] = {{kCb1, "cb1"}, {kCb2, "cb2"}, {kCf1, "cf1"}, {kCf2, "cf2"}};
    py::object isColour = G("mcolors"_k).attr("is_color_like"_k);
    for (auto [i, name] : colours) {
        if (!truthy(isColour(a[i])))
            throw py::value_error(std::string(name) + " must be a colour text like '#003355', got " + reprText(a[i]));
    }
    // The label buttons take cb1 and cf1 as Tk colours too.
    for (auto [i, name] : {std::pair{kCb1, "cb1"}, std::pair{kCf1, "cf1"}}) {
        try {
            a[kWin].attr("winfo_rgb"_k)(a[i]);
        } catch (py::error_already_set& e) {
            if (!e.matches(G("tk"_k).attr("TclError"_k))) throw;
            throw py::value_error(std::string(name) + " is not a colour that Tk knows: " + reprText(a[i]));
        }
    }
}

void applyPair(const py::object& ax, const char* setter, const py::object& lo, const py::object& hi) {
    ax.attr(setter)(py::make_tuple(lo, hi));
}

}  // namespace

bool differ(const py::object& a, const py::object& b) { return a.not_equal(b); }

bool isInt(const py::object& x) { return PyLong_Check(x.ptr()); }

py::object abscissa(const py::object& dx, const py::object& x) {
    const auto n = py::len(x);
    return G("np"_k).attr("arange"_k)(n) * dx;
}

std::optional<Limits> autoRange(const py::object& data, bool values, const char* what) {
    using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;
    Array arr = Array::ensure(data);
    if (!arr) {
        // Not convertible to floats (dates, for example): numpy's own range.
        PyErr_Clear();
        if (py::len(data) == 0) throw py::value_error(std::string(what) + " has no samples");
        return Limits{G("np"_k).attr("min"_k)(data), G("np"_k).attr("max"_k)(data)};
    }
    const auto n = static_cast<std::size_t>(arr.size());
    if (n == 0) throw py::value_error(std::string(what) + " has no samples");
    const double* p = arr.data();
    kernels::FiniteRange r;
    {
        py::gil_scoped_release release;
        r = values ? kernels::valueRange(p, n) : kernels::finiteRange(p, n);
    }
    if (r.finite == 0) return std::nullopt;
    return Limits{py::float_(r.lo), py::float_(r.hi)};
}

void checkSameLength(const py::object& t, const py::object& x, const char* port) {
    const Py_ssize_t nt = PyObject_Length(t.ptr());
    if (nt < 0) {
        PyErr_Clear();
        return;
    }
    const Py_ssize_t nx = PyObject_Length(x.ptr());
    if (nx < 0) {
        PyErr_Clear();
        return;
    }
    if (nt != nx)
        throw py::value_error(std::string(port) + ": t and x differ in length (" + std::to_string(nt) + " and " +
                              std::to_string(nx) + ")");
}

Limits shownLimits(const py::object& self, const char* lo, const char* hi, char axis) {
    py::object a = self.attr(lo), b = self.attr(hi);
    if (differ(a, b)) return {a, b};
    py::tuple view = self.attr("ax"_k).attr(axis == 'x' ? "get_xlim" : "get_ylim")();
    return {view[0], view[1]};
}

void applyAutomatic(const py::object& self, Kind kind, char axis) {
    py::object ax = self.attr("ax"_k);
    if (kind == Kind::Stem) {
        ax.attr("relim"_k)();
        ax.attr("autoscale"_k)("enable"_a = true, "axis"_a = std::string(1, axis));
        return;
    }
    if (isInt(self.attr("x"_k))) return;  // nothing drawn yet
    try {
        auto r = autoRange(self.attr(axis == 'x' ? "t" : "x"), axis == 'y', axis == 'x' ? "t" : "x");
        if (r) applyPair(ax, axis == 'x' ? "set_xlim" : "set_ylim", r->lo, r->hi);
    } catch (py::value_error&) {
        // Stored data that cannot be ranged leave the view as it is.
    }
}

void grid(const py::object& self) {
    self.attr("ax"_k).attr("grid"_k)("color"_a = self.attr("cf2"_k), "linestyle"_a = "-.", "linewidth"_a = 0.5);
}

void setLogScales(const py::object& self) {
    py::object ax = self.attr("ax"_k);
    if (pyEquals(self.attr("xscale"_k), 1)) ax.attr("set_xscale"_k)("log");
    if (pyEquals(self.attr("yscale"_k), 1)) ax.attr("set_yscale"_k)("log");
}

std::vector<Param> constructorParams(Kind kind) {
    const bool line = kind == Kind::Line;
    return frameParams({{"title", ""}, {"cb1", "#003355"}, {"cb2", "#000000"}, {"cf1", "#ffffff"},
                        {"cf2", "#00eeff"}, {"cf3", "#ffff00"}, {"xlow", 0}, {"xhigh", 0}, {"ylow", 0},
                        {"yhigh", 0}, {"xarray", 0}, {"yarray", 0}, {line ? "xtype" : "xscale", 0},
                        {line ? "ytype" : "yscale", 0}});
}

void construct(Args& a, Kind kind) {
    py::object self = a[0];
    const bool line = kind == Kind::Line;
    G("mplstyle"_k).attr("use"_k)("fast");
    const std::size_t r = rxIndex(a);
    Geometry g = scaleGeometry(a[kX0], a[kY0], a[kW], a[kH], a[r], a[r + 1]);
    const long long w = g.w.cast<long long>(), h = g.h.cast<long long>();
    if (!leavesArea(w, h))
        throw py::value_error("the plot needs more than 85 x 38 pixels for its margins, got w=" + std::to_string(w) +
                              ", h=" + std::to_string(h));
    checkColours(a);

    self.attr("t10"_k) = a[kXlow];
    self.attr("t20"_k) = a[kXhigh];
    self.attr("x10"_k) = a[kYlow];
    self.attr("x20"_k) = a[kYhigh];
    self.attr("t1"_k) = a[kXlow];
    self.attr("t2"_k) = a[kXhigh];
    self.attr("x1"_k) = a[kYlow];
    self.attr("x2"_k) = a[kYhigh];
    self.attr("x0"_k) = g.x0;
    self.attr("y0"_k) = g.y0;
    self.attr("w"_k) = g.w;
    self.attr("h"_k) = g.h;
    if (!line) {
        self.attr("xscale"_k) = a[kXtype];
        self.attr("yscale"_k) = a[kYtype];
    }
    self.attr("curve"_k) = 0;
    self.attr("t"_k) = a[kXarray];
    self.attr("x"_k) = a[kYarray];
    self.attr("tt"_k) = py::list();
    self.attr("xx"_k) = py::list();
    self.attr("cb1"_k) = a[kCb1];
    self.attr("cb2"_k) = a[kCb2];
    self.attr("cf1"_k) = a[kCf1];
    self.attr("cf2"_k) = a[kCf2];
    self.attr("cf3"_k) = a[kCf3];
    self.attr("line2"_k) = 0;
    self.attr("line3"_k) = 0;
    self.attr("text2"_k) = 0;
    self.attr("text3"_k) = 0;
    if (line) {
        self.attr("xscale"_k) = a[kXtype];
        self.attr("yscale"_k) = a[kYtype];
        self.attr("add"_k) = 0;
    }

    py::object plt = G("plt"_k);
    const double px = 1.0 / toFloat(plt.attr("rcParams"_k)["figure.dpi"]);
    py::object fig = plt.attr("Figure"_k)("figsize"_a = py::make_tuple(static_cast<double>(w) * px, static_cast<double>(h) * px));
    self.attr("fig"_k) = fig;
    fig.attr("patch"_k).attr("set_facecolor"_k)(a[kCb1]);
    py::object chart = G("FigureCanvasTkAgg"_k)(fig, a[kWin]);
    self.attr("chart"_k) = chart;
    // An explicit size keeps the canvas at w x h pixels also where Tk's
    // scaling makes matplotlib enlarge it, so the buttons stay in the margins.
    chart.attr("get_tk_widget"_k)().attr("place"_k)("x"_a = g.x0, "y"_a = g.y0, "width"_a = g.w, "height"_a = g.h);
    py::object ax = fig.attr("add_subplot"_k)(111, "facecolor"_a = a[kCb2]);
    self.attr("ax"_k) = ax;
    ax.attr("tick_params"_k)("labelcolor"_a = a[kCf1]);
    grid(self);
    fig.attr("canvas"_k).attr("mpl_connect"_k)("button_press_event", self.attr("setInner"_k));
    fig.attr("canvas"_k).attr("mpl_connect"_k)("motion_notify_event", self.attr("setInner1"_k));
    self.attr("plt"_k) = plt;
    fig.attr("tight_layout"_k)();
    self.attr("ccc"_k) = py::none();

    self.attr("setValue2D"_k)(a[kXarray], a[kYarray]);

    py::object txt0 = G("tk"_k).attr("Label"_k)(a[kWin], "text"_a = "");
    self.attr("txt0"_k) = txt0;
    txt0.attr("place"_k)("x"_a = 1, "y"_a = 1, "width"_a = 1, "height"_a = 1);
    layoutButtons(self, g, a[kWin]);

    if (differ(self.attr("x1"_k), self.attr("x2"_k))) applyPair(ax, "set_ylim", self.attr("x1"_k), self.attr("x2"_k));
    if (differ(self.attr("t1"_k), self.attr("t2"_k))) applyPair(ax, "set_xlim", self.attr("t1"_k), self.attr("t2"_k));
    self.attr("setBorder"_k)(g.w, g.h);
}

void addFrameMethods(Class& c) {
    c.def("setBorder", {"self", "w", "h"}, [](Args& a) {
        const double w = toFloat(a[1]), h = toFloat(a[2]);
        if (!(w > kLeft + kRight)) throw py::value_error("setBorder: w must exceed 85 pixels, got " + reprText(a[1]));
        if (!(h > kTop + kBottom)) throw py::value_error("setBorder: h must exceed 38 pixels, got " + reprText(a[2]));
        a[0].attr("fig"_k).attr("subplots_adjust"_k)("left"_a = kLeft / w, "right"_a = 1 - kRight / w,
                                                 "top"_a = 1 - kTop / h, "bottom"_a = kBottom / h);
    });

    c.def("delCursor", {"self"}, [](Args& a) {
        py::object self = a[0];
        py::object line2 = self.attr("line2"_k);
        if (!isInt(line2)) {
            // A replace clears the axes, which takes the crosshair with it;
            // such a line has no axes left to be removed from.
            for (py::object lines : {line2, py::object(self.attr("line3"_k))}) {
                py::object artist = lines[py::int_(0)];
                if (!artist.attr("axes"_k).is_none()) artist.attr("remove"_k)();
            }
        }
        self.attr("line2"_k) = 0;
        self.attr("line3"_k) = 0;
        self.attr("txt0"_k).attr("place"_k)("x"_a = 1, "y"_a = 1, "width"_a = 1, "height"_a = 1);
    });

    c.def("resize", {"self", "rx", "ry"}, [](Args& a) {
        py::object self = a[0];
        Geometry g = scaledFromStored(self, a[1], a[2]);
        layoutButtons(self, g, py::none());
        self.attr("chart"_k).attr("get_tk_widget"_k)().attr("place"_k)("x"_a = g.x0, "y"_a = g.y0, "width"_a = g.w,
                                                                  "height"_a = g.h);
        self.attr("delCursor"_k)();
        // A window shrunk below the margins keeps the last margins rather than
        // failing half-way through the window rescaler's list of controls.
        if (leavesArea(g.w.cast<long long>(), g.h.cast<long long>())) self.attr("setBorder"_k)(g.w, g.h);
    });

    // The axes refuse limits they cannot show (NaN, infinity) before they
    // change; only then is the pair stored, since every later replace,
    // button and crosshair works from it.
    c.def("setXlim", {"self", "tt1", "tt2"}, [](Args& a) {
        py::object self = a[0];
        applyPair(self.attr("ax"_k), "set_xlim", a[1], a[2]);
        self.attr("t1"_k) = a[1];
        self.attr("t2"_k) = a[2];
        self.attr("chart"_k).attr("draw"_k)();
    });
    c.def("setYlim", {"self", "xx1", "xx2"}, [](Args& a) {
        py::object self = a[0];
        applyPair(self.attr("ax"_k), "set_ylim", a[1], a[2]);
        self.attr("x1"_k) = a[1];
        self.attr("x2"_k) = a[2];
        self.attr("chart"_k).attr("draw"_k)();
    });
}

}  // namespace zuvo::tk::plot

namespace zuvo::tk {

using namespace pybind11::literals;
using plot::differ;
using plot::grid;
using plot::isInt;
using plot::setLogScales;

namespace {

// plot(t, x, c or cf3[, linewidth=lw]): returns the list of lines.
py::object drawCurve(const py::object& self, const py::object& t, const py::object& x, const py::object& c,
                     const py::object& lw) {
    py::object fmt = c.is_none() ? py::object(self.attr("cf3"_k)) : c;
    py::object plotFn = self.attr("ax"_k).attr("plot"_k);
    if (lw.is_none()) return plotFn(t, x, fmt);
    return plotFn(t, x, fmt, "linewidth"_a = lw);
}

void replace(Args& a) {
    py::object self = a[0], t = a[1], x = a[2];
    if (isInt(x)) {
        self.attr("t"_k) = t;
        self.attr("x"_k) = x;
        return;
    }
    // Everything that can refuse the data runs before the picture is touched.
    const bool autoT = !differ(self.attr("t1"_k), self.attr("t2"_k));
    const bool autoX = !differ(self.attr("x1"_k), self.attr("x2"_k));
    std::optional<plot::Limits> tRange, xRange;
    if (autoT) tRange = plot::autoRange(t, false, "setValue2D: t");
    if (autoX) xRange = plot::autoRange(x, true, "setValue2D: x");
    plot::checkSameLength(t, x, "setValue2D");

    self.attr("t"_k) = t;
    self.attr("x"_k) = x;
    self.attr("add"_k) = 0;
    py::object ax = self.attr("ax"_k);
    ax.attr("clear"_k)();
    grid(self);
    if (!autoX) ax.attr("set_ylim"_k)(py::make_tuple(self.attr("x1"_k), self.attr("x2"_k)));
    if (!autoT)
        ax.attr("set_xlim"_k)(py::make_tuple(self.attr("t1"_k), self.attr("t2"_k)));
    else if (tRange)
        ax.attr("set_xlim"_k)(py::make_tuple(tRange->lo, tRange->hi));
    if (autoX && xRange) ax.attr("set_ylim"_k)(xRange->lo, xRange->hi);
    self.attr("ccc"_k) = py::none();  // the old line went with the clear
    self.attr("ccc"_k) = drawCurve(self, t, x, a[3], a[4])[py::int_(0)];
    setLogScales(self);
    self.attr("chart"_k).attr("draw"_k)();
    self.attr("tt"_k) = py::list();
    self.attr("xx"_k) = py::list();
}

// After an overlay's curve is drawn: render and remember it.
void overlayDrawn(const py::object& self, const py::object& t, const py::object& x) {
    self.attr("chart"_k).attr("draw"_k)();
    self.attr("tt"_k).attr("append"_k)(t);
    self.attr("xx"_k).attr("append"_k)(x);
}

}  // namespace

void defineZuPlot() {
    using plot::Kind;
    Class c("ZuPlot");
    c.def("__init__", plot::constructorParams(Kind::Line), [](Args& a) { plot::construct(a, Kind::Line); });
    plot::addFrameMethods(c);

    c.def("setValue2D", {"self", "t", "x", {"c", py::none()}, {"lw", py::none()}}, replace);
    c.def("setValue2DX", {"self", "dx", "x", {"c", py::none()}, {"lw", py::none()}}, [](Args& a) {
        py::object t = plot::abscissa(a[1], a[2]);
        a[0].attr("setValue2D"_k)(t, a[2], a[3], a[4]);
    });
    c.def("setValue2DFast", {"self", "t", "x"}, [](Args& a) { a[0].attr("setValue2D"_k)(a[1], a[2]); });
    c.def("setValue2DXFast", {"self", "dx", "x"}, [](Args& a) {
        py::object t = plot::abscissa(a[1], a[2]);
        a[0].attr("setValue2D"_k)(t, a[2]);
    });
    c.def("addValue2D", {"self", "t", "x", {"c", py::none()}, {"lw", py::none()}}, [](Args& a) {
        drawCurve(a[0], a[1], a[2], a[3], a[4]);
        overlayDrawn(a[0], a[1], a[2]);
        a[0].attr("add"_k) = 1;
    });
    c.def("addValue2DX", {"self", "dx", "x", {"c", py::none()}, {"lw", py::none()}}, [](Args& a) {
        py::object t = plot::abscissa(a[1], a[2]);
        a[0].attr("addValue2D"_k)(t, a[2], a[3], a[4]);
    });
    c.def("addValue2D1", {"self", "t", "x", "c"}, [](Args& a) {
        a[0].attr("ax"_k).attr("plot"_k)(a[1], a[2], a[3]);
        overlayDrawn(a[0], a[1], a[2]);
    });
    c.def("addValue2DX1", {"self", "dx", "x", "c"}, [](Args& a) {
        py::object t = plot::abscissa(a[1], a[2]);
        a[0].attr("addValue2D1"_k)(t, a[2], a[3]);
    });
    c.def("setValue2D_old", {"self", "t", "x"}, [](Args& a) {
        py::object self = a[0], t = a[1], x = a[2];
        if (isInt(x)) {
            self.attr("t"_k) = t;
            self.attr("x"_k) = x;
            return;
        }
        plot::checkSameLength(t, x, "setValue2D_old");
        self.attr("t"_k) = t;
        self.attr("x"_k) = x;
        py::object ax = self.attr("ax"_k);
        ax.attr("clear"_k)();
        if (differ(self.attr("t1"_k), self.attr("t2"_k)))
            ax.attr("set_xlim"_k)(py::make_tuple(self.attr("t1"_k), self.attr("t2"_k)));
        if (differ(self.attr("x1"_k), self.attr("x2"_k)))
            ax.attr("set_ylim"_k)(py::make_tuple(self.attr("x1"_k), self.attr("x2"_k)));
        ax.attr("plot"_k)(t, x, self.attr("cf3"_k));
        grid(self);
        self.attr("chart"_k).attr("draw"_k)();
        self.attr("tt"_k) = py::list();
        self.attr("xx"_k) = py::list();
    });

    plot::addAxisButtons(c, Kind::Line);
    plot::addCrosshair(c);
    plot::addPopOut(c, Kind::Line);
    c.finish();
}

}  // namespace zuvo::tk
