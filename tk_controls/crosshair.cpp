// The line plots' crosshair read-out and their pop-out windows.
#include "line_plot.hpp"

#include <string>

namespace zuvo::tk::plot {

using namespace pybind11::literals;

namespace {

// Pop-out windows carry this label, so that a new one closes only earlier
// pop-outs and never another display's pyplot figure.
constexpr const char* kPopOutLabel = "zuvo pop-out";

py::object formatted(const py::object& v, const char* spec) {
    PyObject* s = PyObject_Format(v.ptr(), py::str(spec).ptr());
    if (!s) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(s);
}

void closePopOuts() {
    py::object plt = G("plt"_k);
    py::list nums = plt.attr("get_fignums"_k)();
    py::list labels = plt.attr("get_figlabels"_k)();
    const auto n = py::len(nums);
    for (std::size_t i = 0; i < n && i < py::len(labels); ++i)
        if (py::str(labels[i]).cast<std::string>() == kPopOutLabel) plt.attr("close"_k)(nums[i]);
}

}  // namespace

void addCrosshair(Class& c) {
    c.def("setInner1", {"self", "event"}, [](Self self, Arg<"event"> event) {
        py::object px = py::object(event.attr("x"_k)) - py::int_(60);
        py::object py_ = py::object(event.attr("y"_k)) - py::int_(30);
        if (!event.attr("button"_k).equal(G("MouseButton"_k).attr("LEFT"_k))) return;
        self.attr("delCursor"_k)();

        py::object chart = self.attr("chart"_k);
        py::object widget = chart.attr("get_tk_widget"_k)();
        py::object H = widget.attr("winfo_height"_k)();
        py::object W = widget.attr("winfo_width"_k)();
        // A canvas no larger than its margins has no plotting area to map to.
        if (toFloat(H) <= 40 || toFloat(W) <= 85) {
            chart.attr("draw"_k)();
            return;
        }
        // An automatic axis reads the range it shows; its stored pair is
        // equal and would put every position at the same value.
        Limits v = shownLimits(self, kVertical);
        Limits h = shownLimits(self, kHorizontal);
        py::object fv = py_ / (H - py::int_(40));
        py::object xvalue = v.lo + fv * (v.hi - v.lo);
        py::object fh = px / (W - py::int_(85));
        py::object tvalue = h.lo + fh * (h.hi - h.lo);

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
        W = widget.attr("winfo_width"_k)();
        const double w = toFloat(W);
        txt0.attr("place"_k)("x"_a = toFloat(X) + 2 * w / 3 - 24, "y"_a = Y + py::int_(14), "width"_a = w / 3,
                             "height"_a = 20);
        chart.attr("draw"_k)();
    });
}

void addPopOut(Class& c, const Traits& t) {
    c.def("setInner", {"self", "event"}, [&t](Self self, Arg<"event"> event) -> py::object {
        if (!py::object(event.attr("dblclick"_k)).equal(py::bool_(true))) return py::int_(0);
        py::object plt = G("plt"_k);
        if (t.closesEarlierPopOuts) closePopOuts();
        py::object fig = plt.attr("figure"_k)();
        fig.attr("set_label"_k)(kPopOutLabel);
        py::object ax = fig.attr("add_subplot"_k)(111);
        ax.attr(key(t.popOutDraw))(self.attr("t"_k), self.attr("x"_k));
        ax.attr("grid"_k)();
        plt.attr("show"_k)();
        return py::none();
    });
}

}  // namespace zuvo::tk::plot
