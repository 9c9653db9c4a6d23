// The line plots' crosshair read-out and their pop-out windows.
#include "line_plot.hpp"

namespace zuvo::tk::plot {

using namespace pybind11::literals;

namespace {

py::object formatted(const py::object& v, const char* spec) {
    PyObject* s = PyObject_Format(v.ptr(), py::str(spec).ptr());
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(s);
}

// The pop-out windows opened so far, by any plot. Held for the life of the
// module, as its globals are: the list must never be freed after the
// interpreter has gone.
py::list& popOuts() {
    static py::list* windows = new py::list();
    return *windows;
}

// A window whose interpreter has been destroyed refuses every Tk call.
bool exists(const py::object& window) {
    try {
        return py::object(window.attr("winfo_exists"_k)()).cast<bool>();
    } catch (py::error_already_set& e) {
        if (!e.matches(G("tk"_k).attr("TclError"_k))) throw;
        return false;
    }
}

void closePopOuts() {
    py::list& windows = popOuts();
    for (py::handle w : windows) {
        py::object window = py::reinterpret_borrow<py::object>(w);
        if (exists(window)) window.attr("destroy"_k)();
    }
    windows.attr("clear"_k)();
}

// Windows that their users closed need no tracking any more.
void forgetClosedPopOuts() {
    py::list open;
    for (py::handle w : popOuts())
        if (exists(py::reinterpret_borrow<py::object>(w))) open.append(w);
    popOuts() = open;
}

// A window of the plot's own Tk interpreter, with a figure of its own: pyplot
// would start a second interpreter with a main loop of its own, which stalls
// a running instrument until that window is closed.
py::object openPopOut(const py::object& self, const char* draw) {
    py::object tk = G("tk"_k);
    py::object owner = self.attr("chart"_k).attr("get_tk_widget"_k)().attr("winfo_toplevel"_k)();
    py::object window = tk.attr("Toplevel"_k)(owner);
    try {
        py::object fig = G("plt"_k).attr("Figure"_k)();
        py::object canvas = G("FigureCanvasTkAgg"_k)(fig, window);
        canvas.attr("get_tk_widget"_k)().attr("pack"_k)("fill"_a = "both", "expand"_a = true);
        charts::curvePopOut(fig, draw, self.attr("t"_k), self.attr("x"_k), py::none(), py::none());
        canvas.attr("draw"_k)();
    } catch (...) {
        // No half-built window stays on screen.
        window.attr("destroy"_k)();
        throw;
    }
    return window;
}

}  // namespace

void addCrosshair(Class& c, const Traits& t) {
    c.def("setInner1", {"self", "event"}, [&t](Self self, Arg<"event"> event) {
        const double ex = toFloat(event.attr("x"_k)), ey = toFloat(event.attr("y"_k));
        if (!event.attr("button"_k).equal(G("MouseButton"_k).attr("LEFT"_k))) return;
        self.attr("delCursor"_k)();

        py::object chart = self.attr("chart"_k);
        py::object widget = chart.attr("get_tk_widget"_k)();
        const double H = toFloat(widget.attr("winfo_height"_k)());
        const double W = toFloat(widget.attr("winfo_width"_k)());
        // A canvas no larger than its margins has no plotting area to map to.
        if (H <= 40 || W <= 85) {
            chart.attr("draw"_k)();
            return;
        }
        // A logarithmic axis that no drawing has made so yet is read as it
        // will be shown.
        showScales(self, t);
        // An automatic axis reads the range it shows; its stored pair is
        // equal and would put every position at the same value. So does a
        // logarithmic axis whose stored pair it cannot show.
        Limits v = shownLimits(self, t, kVertical);
        Limits h = shownLimits(self, t, kHorizontal);
        const kernels::Range rv{number(v.lo, kVertical.lo), number(v.hi, kVertical.hi)};
        const kernels::Range rh{number(h.lo, kHorizontal.lo), number(h.hi, kHorizontal.hi)};
        const Scale sv = t.vertical.scale, sh = t.horizontal.scale;
        // matplotlib keeps a logarithmic view positive; should it ever not,
        // there is nothing to read on that axis.
        if ((sv == Scale::Log && !kernels::showable(sv, rv)) || (sh == Scale::Log && !kernels::showable(sh, rh))) {
            chart.attr("draw"_k)();
            return;
        }
        py::float_ xvalue(kernels::valueAt(sv, rv, kernels::pointerFractionY(ey, H)));
        py::float_ tvalue(kernels::valueAt(sh, rh, kernels::pointerFractionX(ex, W)));

        // The crosshair must not refit an axis that matplotlib scales itself.
        py::object ax = self.attr("ax"_k);
        py::object cf2 = self.attr("cf2"_k);
        self.attr("line2"_k) = ax.attr("plot"_k)(py::make_tuple(h.lo, h.hi), py::make_tuple(xvalue, xvalue), cf2,
                                                 "linewidth"_a = 1, "scalex"_a = false, "scaley"_a = false);
        self.attr("line3"_k) = ax.attr("plot"_k)(py::make_tuple(tvalue, tvalue), py::make_tuple(v.lo, v.hi), cf2,
                                                 "linewidth"_a = 1, "scalex"_a = false, "scaley"_a = false);
        py::object text = formatted(tvalue, ".6f") + py::str(" , ") + formatted(xvalue, ".6f");
        py::object txt0 = self.attr("txt0"_k);
        txt0.attr("configure"_k)("text"_a = text);
        py::object X = widget.attr("winfo_x"_k)(), Y = widget.attr("winfo_y"_k)();
        const double w = toFloat(widget.attr("winfo_width"_k)());
        txt0.attr("place"_k)("x"_a = toFloat(X) + 2 * w / 3 - 24, "y"_a = Y + py::int_(14), "width"_a = w / 3,
                             "height"_a = 20);
        chart.attr("draw"_k)();
    });
}

void addPopOut(Class& c, const Traits& t) {
    c.def("setInner", {"self", "event"}, [&t](Self self, Arg<"event"> event) -> py::object {
        if (!py::object(event.attr("dblclick"_k)).equal(py::bool_(true))) return py::int_(0);
        if (t.closesEarlierPopOuts) {
            closePopOuts();
            G("plt"_k).attr("close"_k)("all");
        } else {
            forgetClosedPopOuts();
        }
        popOuts().append(openPopOut(self, t.popOutDraw));
        return py::none();
    });
}

}  // namespace zuvo::tk::plot
