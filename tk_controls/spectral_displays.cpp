// The waterfall display ZuwaterFall and the colour-mesh display ZuColormesh:
// a matplotlib figure on a Tk canvas with small Tk buttons over its upper
// left corner. What they draw is in common/spectral_displays.cpp, shared
// with the Qt displays of the same names; this file adds the widgets, the
// dialogs and the pop-out windows.
#include "spectral_displays.hpp"

#include "common/spectral_displays.hpp"
#include "chart_displays.hpp"
#include "charts.hpp"
#include "controls.hpp"
#include "instrument.hpp"
#include "picture_window.hpp"

#include <string>

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

using charts::doubleClick;

// Formats a placement for error messages, for example "x0=10, y0=20, w=300, h=200", from the
// Python text of each field.
std::string geometryText(const Geometry& g) {
    return "x0=" + std::string(py::str(g.x0)) + ", y0=" + std::string(py::str(g.y0)) +
           ", w=" + std::string(py::str(g.w)) + ", h=" + std::string(py::str(g.h));
}

// The figure needs a size, and the buttons, which reach `reach` pixels past
// x0 and y0, must stay within X's 16-bit coordinates (one beyond ends the
// process): both refused before anything is made or moved.
void requireLayout(const Geometry& g, long long reach) {
    // The figure's size is checked first. Only x0 and y0 plus `reach` are tested, because the
    // buttons sit at the upper left, so the width and height play no part here. With a reach of
    // 100, an x0 that lies fewer than 100 pixels below kScreenMost is refused.
    charts::requireFigureSize(g);
    if (toInt(g.x0) + reach > kScreenMost || toInt(g.y0) + reach > kScreenMost)
        refuse(PyExc_ValueError,
               "the buttons over the figure must lie within the screen's 16-bit range (up to 32767), "
               "got " +
                   geometryText(g));
}

// A figure of w x h pixels on a canvas placed at (x0, y0) of `win`, its
// background and its one axes in cb1, the tick labels in cf1.
py::object embedFigure(const py::object& self, const py::object& win, const Geometry& g, const py::object& cb1,
                       const py::object& cf1) {
    py::object plt = G("plt"_k);
    // matplotlib sizes figures in inches, so each pixel counts as 1/dpi inch. At a dpi of 100, w =
    // 400 gives a width of 4.0.
    const double px = 1.0 / toFloat(plt.attr("rcParams"_k)["figure.dpi"]);
    py::object fig = plt.attr("Figure"_k)("figsize"_a = py::make_tuple(toFloat(g.w) * px, toFloat(g.h) * px));
    fig.attr("patch"_k).attr("set_facecolor"_k)(cb1);
    self.attr("fig"_k) = fig;
    // The Tk canvas that shows the figure in `win`. It is kept as `chart` so that placeChart and
    // popOut can reach its widget later.
    py::object chart = G("FigureCanvasTkAgg"_k)(fig, win);
    self.attr("chart"_k) = chart;
    // Sized explicitly: where Tk's scaling differs from matplotlib's dpi, the
    // canvas would otherwise grow past w x h.
    place(chart.attr("get_tk_widget"_k)(), g);
    // 111 makes one axes that fills the figure. tight_layout runs after tick_params so the margins
    // account for the coloured tick labels.
    py::object ax = fig.attr("add_subplot"_k)(111, "facecolor"_a = cb1);
    self.attr("ax"_k) = ax;
    ax.attr("tick_params"_k)("labelcolor"_a = cf1);
    fig.attr("tight_layout"_k)();
    self.attr("plt"_k) = plt;
    return fig;
}

// Offsets are taken from the display's origin. x and y stay Python ints, so the sums are done in
// Python.
void placeAt(const py::object& widget, const py::int_& x, const py::int_& y, long long dx, long long dy, long long w,
             long long h) {
    widget.attr("place"_k)("x"_a = x + py::int_(dx), "y"_a = y + py::int_(dy), "width"_a = w, "height"_a = h);
}

// Keeps the new width and height as w1 and h1 before moving the canvas to the new place.
void placeChart(const py::object& self, const Geometry& g) {
    self.attr("w1"_k) = g.w;
    self.attr("h1"_k) = g.h;
    place(self.attr("chart"_k).attr("get_tk_widget"_k)(), g);
}

// Hands the chart's Tk widget and the drawing step to popOutWindow. Each pop-out is then drawn by
// the caller's `draw` onto the figure it is given.
template <class Draw>
void popOut(const py::object& self, Draw draw) {
    popOutWindow(self.attr("chart"_k).attr("get_tk_widget"_k)(), draw);
}

// --- ZuwaterFall ------------------------------------------------------------------

struct FallButton {
    // The attribute the widget is stored under on the display.
    const char* attr;
    bool label;  // a Label, else a Button
    const char* text;
    const char* cursor;  // nullptr: Tk's default
    int fontSize;
    // The offsets from the display's x0 and y0, and the side of the square widget.
    long long dx, dy, size;
    // The display method, named by `key`, that a left press calls.
    const char* handler;
};

// In creation (and so stacking) order.
const FallButton kFallButtons[] = {
    {"ax0", true, "\u21BA", "exchange", 12, 20, 20, 18, "reset"},
    {"ax1", true, "\u25B2", "sb_up_arrow", 12, 20, 50, 18, "upZ"},
    {"ax2", true, "\u25BC", "sb_down_arrow", 12, 20, 75, 18, "downZ"},
    {"ax3", true, "\u25C4", nullptr, 12, 50, 20, 18, "downF"},
    {"ax4", true, "\u25BA", nullptr, 12, 75, 20, 18, "upF"},
    {"ax5", false, "#", nullptr, 10, 50, 52, 24, "showOne"},
};
// The farthest button edge is at 93 pixels: ax2 at dy 75 plus 18, or ax4 at dx 75 plus 18. A reach
// of 100 therefore covers every button.
constexpr long long kFallReach = 100;

void placeFallButtons(const py::object& self, const Geometry& g) {
    for (const FallButton& b : kFallButtons) placeAt(self.attr(key(b.attr)), g.x0, g.y0, b.dx, b.dy, b.size, b.size);
}

// A handler of the scale buttons: the new factor, then the picture.
void rescale(const py::object& self, py::handle name, double factor) {
    // Multiplies the stored factor and redraws. For example, zDist 2.0 times 1.25 gives 2.5, and a
    // following factor of 0.8 brings it back to 2.0.
    self.attr(name) = py::object(self.attr(name)) * py::float_(factor);
    self.attr("reDraw"_k)();
}

}  // namespace

void defineZuwaterFall() {
    Class c("ZuwaterFall");
    c.def("__init__", charts::waterfallParams(),
          [](Frame f, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"xDist"> xDist,
             Arg<"yDist"> yDist, Arg<"zDist"> zDist, Arg<"flow"> flow, Arg<"fhigh"> fhigh) {
              const py::object &self = f.self, &win = f.win;
              // All checks run on the scaled geometry before anything is stored or created. A
              // refusal therefore leaves the display without figure or buttons.
              const Geometry checked = f.scaled();
              requireLayout(checked, kFallReach);
              // cb1 and cf1 colour the Tk buttons too.
              requireColour(cb1, "cb1");
              // cb1 and cf1 also go to Tk widgets, so Tk must accept them. cb2 and cf2 are only
              // checked as colours.
              requireTkColour(win, cb1, "cb1");
              requireColour(cb2, "cb2");
              requireColour(cf1, "cf1");
              requireTkColour(win, cf1, "cf1");
              requireColour(cf2, "cf2");
              charts::checkWaterfallFactors(xDist, yDist, zDist, flow, fhigh);

              // Stored only after every argument has passed its check.
              const Geometry& g = f.store(checked);
              charts::storeWaterfall(self, g, cb1, cb2, cf1, cf2, xDist, yDist, zDist, flow, fhigh);
              py::object fig = embedFigure(self, win, g, cb1, cf1);
              // Every press on the figure reaches setInner, which acts on double clicks only.
              fig.attr("canvas"_k).attr("mpl_connect"_k)("button_press_event", self.attr("setInner"_k));
              charts::bareWaterfallAxes(self);

              // Labels take clicks through their own binding, the same way the one Button does.
              // Creating them in table order decides which widget lies on top.
              for (const FallButton& b : kFallButtons) {
                  py::object make = G("tk"_k).attr(b.label ? "Label" : "Button");
                  py::object w = make(win, "text"_a = b.text, "bg"_a = cb1, "fg"_a = cf1,
                                      "font"_a = py::make_tuple("times new roman", b.fontSize));
                  // A null cursor leaves Tk's default in place.
                  if (b.cursor) w.attr("config"_k)("cursor"_a = b.cursor);
                  w.attr("bind"_k)("<ButtonPress-1>", self.attr(key(b.handler)));
                  self.attr(key(b.attr)) = w;
              }
              placeFallButtons(self, g);
          });
    charts::addWaterfallData(c);
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        const Geometry g = scaledFromStored(self, rx, ry);
        requireLayout(g, kFallReach);
        placeChart(self, g);
        placeFallButtons(self, g);
    });
    c.def("reset", {"self", "event1"}, [](Self self, Arg<"event1">) {
        // Restores the factors kept by storeWaterfall and sets the frequency scale back to 1, then
        // redraws once.
        self.attr("xDist"_k) = self.attr("xDist0"_k);
        self.attr("yDist"_k) = self.attr("yDist0"_k);
        self.attr("zDist"_k) = self.attr("zDist0"_k);
        self.attr("fscale"_k) = py::int_(1);
        self.attr("reDraw"_k)();
    });
    c.def("upZ", {"self", "event1"}, [](Self self, Arg<"event1">) { rescale(self, "zDist"_k, 1.25); });
    c.def("downZ", {"self", "event1"}, [](Self self, Arg<"event1">) { rescale(self, "zDist"_k, 0.8); });
    // upF multiplies fscale by 0.8 and downF by 1.25, the reverse of upZ and downZ on zDist.
    c.def("upF", {"self", "event1"}, [](Self self, Arg<"event1">) { rescale(self, "fscale"_k, 0.8); });
    c.def("downF", {"self", "event1"}, [](Self self, Arg<"event1">) { rescale(self, "fscale"_k, 1.25); });
    c.def("showOne", {"self", "event1"}, [](Self self, Arg<"event1">) {
        if (!charts::holdsData(self)) return;  // no frames to choose from yet
        py::object tt = self.attr("tt"_k), ff = self.attr("ff"_k), Z = self.attr("Z"_k);
        // The prompt ends in "<" followed by the number of entries in tt. With 40 entries it ends
        // "<40".
        const std::string prompt = "显示的频谱序列号：<" + std::to_string(py::len(tt));
        py::object answer = G("simpledialog"_k).attr("askstring"_k)("", prompt);
        // A cancelled dialog gives None, and an empty answer is falsy. In both cases nothing
        // opens.
        if (answer.is_none() || !truthy(answer)) return;
        // Python's int converts the answer, so text that is not an integer raises ValueError out
        // of the handler.
        py::object k = py::module_::import("builtins").attr("int")(answer);
        popOut(self, [&](const py::object& fig) { charts::waterfallFrame(fig, ff, Z, k); });
    });
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        // The value goes back to the matplotlib callback: 0 when the press was not a double click,
        // None otherwise.
        if (!doubleClick(event)) return py::int_(0);
        if (!charts::holdsData(self)) return py::none();
        py::object tt = self.attr("tt"_k), ff = self.attr("ff"_k), Z = self.attr("Z"_k);
        popOut(self, [&](const py::object& fig) { charts::waterfall3D(fig, tt, ff, Z); });
        return py::none();
    });
    py::object cls = c.finish();
    charts::waterfallInputPorts(cls);
}

// --- ZuColormesh --------------------------------------------------------------------

namespace {

// Covers the farthest edge, ax1 at dx 90 plus its 26-pixel side, which is 116. The lowest edge,
// ax2 at dy 65 plus 26, is only 91.
constexpr long long kMeshReach = 116;

void placeMeshButtons(const py::object& self, const Geometry& g) {
    placeAt(self.attr("ax0"_k), g.x0, g.y0, 55, 30, 26, 26);
    placeAt(self.attr("ax1"_k), g.x0, g.y0, 90, 30, 26, 26);
    placeAt(self.attr("ax2"_k), g.x0, g.y0, 55, 65, 26, 26);
}

// The range dialog of one axis, opened with the data's extremes at two
// significant digits; OK on two numbers separated by a comma applies them.
void rangeDialog(const py::object& self, py::handle data, const char* prompt, const char* setter) {
    if (!charts::holdsData(self)) return;  // no range to offer yet
    py::object values = self.attr(data), np = G("np"_k), cut = G("floatCut"_k);
    // The starting text is "lo,  hi". Splitting at the comma and converting with float handles the
    // spaces, because float ignores surrounding whitespace.
    const std::string start = std::string(py::str(cut(np.attr("min"_k)(values), "n"_a = 2))) + ",  " +
                              std::string(py::str(cut(np.attr("max"_k)(values), "n"_a = 2)));
    py::object answer = G("simpledialog"_k).attr("askstring"_k)("", prompt, "initialvalue"_a = start);
    if (answer.is_none() || !truthy(answer)) return;
    py::list parts = answer.attr("split"_k)(",");
    // Fewer than two parts is refused. Parts after the second are ignored.
    if (py::len(parts) < 2)
        refuse(PyExc_IndexError, "the range must be two numbers separated by a comma, got " + shortRepr(answer));
    py::object floatType = py::module_::import("builtins").attr("float");
    // Text that is not a number makes float raise ValueError, so the setter is not called.
    py::object lo = floatType(parts[0]), hi = floatType(parts[1]);
    // Calls the display's setter by name, for example setYlim(lo, hi).
    self.attr(setter)(lo, hi);
}

}  // namespace

void defineZuColormesh() {
    Class c("ZuColormesh");
    c.def("__init__", charts::meshParams(),
          [](Frame f, Arg<"cb1"> cb1, Arg<"cb2"> cb2, Arg<"cf1"> cf1, Arg<"cf2"> cf2, Arg<"ylog"> ylog) {
              const py::object &self = f.self, &win = f.win;
              const Geometry checked = f.scaled();
              requireLayout(checked, kMeshReach);
              requireColour(cb1, "cb1");
              requireColour(cf1, "cf1");

              const Geometry& g = f.store(checked);
              charts::storeLook(self, g, cb1, cb2, cf1, cf2);
              // The mesh display keeps the frequency scale at 1. Its buttons do not change it.
              self.attr("fscale"_k) = py::int_(1);
              self.attr("ylog"_k) = ylog;

              py::object fig = embedFigure(self, win, g, cb1, cf1);
              fig.attr("canvas"_k).attr("mpl_connect"_k)("button_press_event", self.attr("setInner"_k));
              py::object tk = G("tk"_k);
              py::object variable = tk.attr("StringVar"_k)(win);
              self.attr("variable"_k) = variable;
              // The first name, "bwr", starts the menu and matches the cmap stored below.
              py::list names = items(py::str("bwr,rainbow,cool,viridis,Blues,Reds,Greys"), "LL");
              self.attr("LL"_k) = names;
              variable.attr("set"_k)(names[0]);
              // OptionMenu takes its master, its variable and then each value as separate
              // positional arguments. The list is built first and then unpacked.
              py::list menuArgs;
              menuArgs.append(win);
              menuArgs.append(variable);
              for (py::handle n : names) menuArgs.append(n);
              self.attr("ax0"_k) = tk.attr("OptionMenu"_k)(*py::tuple(menuArgs), "command"_a = self.attr("setList"_k));
              self.attr("cmap"_k) = "bwr";
              py::object x = tk.attr("Button"_k)(win, "text"_a = "X");
              self.attr("ax1"_k) = x;
              x.attr("bind"_k)("<ButtonPress-1>", self.attr("setX"_k));
              py::object y = tk.attr("Button"_k)(win, "text"_a = "Y");
              self.attr("ax2"_k) = y;
              y.attr("bind"_k)("<ButtonPress-1>", self.attr("setY"_k));
              placeMeshButtons(self, g);
              // The time and x limits start at 0 until data or the setters change them.
              for (const char* limit : {"t1", "t2", "x1", "x2"}) self.attr(key(limit)) = py::int_(0);
          });
    c.def("setY", {"self", "event"},
          [](Self self, Arg<"event">) { rangeDialog(self, "ff"_k, "设定Y轴显示范围：   ", "setYlim"); });
    c.def("setX", {"self", "event"},
          [](Self self, Arg<"event">) { rangeDialog(self, "tt"_k, "设定X轴显示范围：   ", "setXlim"); });
    c.def("setList", {"self", "event"},
          [](Self self, Arg<"event">) { charts::meshSetCmap(self, self.attr("variable"_k).attr("get"_k)()); });
    charts::addMeshSetters(c);
    c.def("setInner", {"self", "event"}, [](Self self, Arg<"event"> event) -> py::object {
        if (!doubleClick(event)) return py::int_(0);
        if (!charts::holdsData(self)) return py::none();
        popOut(self, [&](const py::object& fig) { charts::meshPopOut(fig, self); });
        return py::none();
    });
    charts::addMeshData(c);
    c.def("resize", {"self", "rx", "ry"}, [](Self self, Arg<"rx"> rx, Arg<"ry"> ry) {
        const Geometry g = scaledFromStored(self, rx, ry);
        // The new layout is checked before the chart or any button moves.
        requireLayout(g, kMeshReach);
        placeChart(self, g);
        placeMeshButtons(self, g);
    });
    py::object cls = c.finish();
    // The input ports are attached to the finished class.
    charts::meshInputPorts(cls);
}

}  // namespace zuvo::tk
