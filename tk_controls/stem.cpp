// ZuStem: the line plots' frame showing its data as stems.
#include "line_plot.hpp"

#include <utility>

namespace zuvo::tk::plot {

using namespace pybind11::literals;

namespace {

void drawStems(const py::object& self, const py::object& t, const py::object& x) {
    self.attr("ax"_k).attr("stem"_k)(t, x, self.attr("cf3"_k), "markerfmt"_a = " ", "basefmt"_a = py::none());
}

// matplotlib draws stems of one row of samples only, and none of empty
// data: refused before the picture is cleared.
void checkStemData(const py::object& t, const py::object& x, const py::object& = py::none(),
                   const py::object& = py::none()) {
    requireCurve(t, x);
    for (auto [v, name] : {std::pair{&t, "t"}, std::pair{&x, "x"}}) {
        py::object a = asArray(*v);
        if (!a.is_none() && py::object(a.attr("ndim"_k)).cast<long>() != 1)
            refuseValue(name, "must be one-dimensional", *v);
    }
    checkSameLength(t, x);
    if (py::len(x) == 0) refuseValue("x", "must hold at least one sample", x);
}

// Huge data that matplotlib fits the automatic axes to and then cannot
// label (charts::requireLabelledFit): a replace fits the axes without a
// fixed pair, on the scales the plot gives them after drawing; an overlay
// those the axes fit now, over what they hold. The plot is read for huge
// data alone; the constructor's data are checked again by the replace that
// draws them on the new axes.
void requireLabelledStems(const py::object& self, const py::object& t, const py::object& x, bool overlay) {
    if ((!charts::holdsHuge(t) && !charts::holdsHuge(x)) || !py::hasattr(self, "ax"_k)) return;
    py::object ax = self.attr("ax"_k);
    charts::Fit fit;
    if (overlay) {
        fit = charts::overlayFit(ax);
    } else {
        fit.x = !isFixed(self, kHorizontal);
        fit.y = !isFixed(self, kVertical);
        if (pyEquals(self.attr("xscale"_k), 1)) fit.xscale = "log";
        if (pyEquals(self.attr("yscale"_k), 1)) fit.yscale = "log";
    }
    charts::requireLabelledCurve(ax, "stem", t, x, fit);
}

// What a replace refuses: the data, the colour they are drawn in, and a
// range the axes cannot label.
void checkStemCurve(const py::object& self, const py::object& t, const py::object& x) {
    checkStemData(t, x);
    requireFormat(self.attr("cf3"_k), "cf3");
    requireLabelledStems(self, t, x, false);
}

// A port's check in a worker: (self, t or dx, x); a replace lets the
// designer's placeholder (an int x) through, which it stores.
template <bool overlay, bool sampledT>
void checkStemPort(const Args& b) {
    if (!overlay && !sampledT && isInt(b[2])) return;
    const py::object t = sampledT ? sampled(checkStemData, b[1], b[2]) : py::object(b[1]);
    if (!sampledT) checkStemData(t, b[2]);
    requireLabelledStems(b[0], t, b[2], overlay);
}

// A replace; new data of the same style on linear axes move the stems in
// place of a clear and rebuild (see charts::reusable), the axes refitted
// as the rebuild fits them.
void replaceStems(const py::object& self, const py::object& t, const py::object& x) {
    py::object ax = self.attr("ax"_k);
    const py::object mark = py::make_tuple(self.attr("cf3"_k), self.attr("cf2"_k));
    const bool linear = !pyEquals(self.attr("xscale"_k), 1) && !pyEquals(self.attr("yscale"_k), 1);
    const bool plain = linear && charts::finiteSeries(t) && charts::finiteSeries(x);
    py::object stems = plain ? charts::movableStems(ax, mark) : py::none();
    if (stems.is_none()) {
        replaceFitted(self, t, x, drawStems, true);
        py::object containers = ax.attr("containers"_k);
        if (plain && py::len(containers) == 1) charts::markDrawn(containers[py::int_(0)][py::int_(0)], mark);
        return;
    }
    NewData data(self, t, x);
    refitAutomatic(self, ax);
    for (const Axis* axis : {&kHorizontal, &kVertical})
        if (isFixed(self, *axis))
            ax.attr(key(axis->setter))(py::make_tuple(self.attr(key(axis->lo)), self.attr(key(axis->hi))));
    charts::moveStems(ax, stems, t, x);
    ax.attr("autoscale_view"_k)();
    replaced(self);
    data.drawn();
}

void addPorts(Class& c, const Traits&) {
    c.def("setValue2D", {"self", "t", "x"}, [](Self self, Arg<"t"> t, Arg<"x"> x) {
        if (storedOnly(self, t, x)) return;
        checkStemCurve(self, t, x);
        replaceStems(self, t, x);
    });
    c.def("addValue2D", {"self", "t", "x"}, [](Self self, Arg<"t"> t, Arg<"x"> x) {
        checkStemData(t, x);
        requireLabelledStems(self, t, x, true);
        drawStems(self, t, x);
        overlaid(self, t, x);
    });
    c.def("setValue2DX", {"self", "dx", "x"}, [](Self self, Arg<"dx"> dx, Arg<"x"> x) {
        self.attr("setValue2D"_k)(sampledFor(checkStemCurve, self, dx, x), x);
    });
    addFastPorts(c, checkStemCurve);
    c.def("addValue2DX", {"self", "dx", "x"}, [](Self self, Arg<"dx"> dx, Arg<"x"> x) {
        py::object t = sampled(checkStemData, dx, x);
        requireLabelledStems(self, t, x, true);
        self.attr("addValue2D"_k)(t, x);
    });
}

const Traits kStemPlot{
    .name = "ZuStem",
    .constructor = constructor<"xscale", "yscale">,
    .ownState = storeScales,
    .ownStateFirst = true,
    .ports = addPorts,
    // matplotlib fits stems itself, with its margins.
    .automatic = fitByLibrary,
    .popOutDraw = "stem",
    // Stem pop-outs accumulate.
    .closesEarlierPopOuts = false,
    .checks = {&checkStemPort<false, false>, &checkStemPort<false, true>, &checkStemPort<true, false>,
               &checkStemPort<true, true>},
    .replaceCheck = checkStemCurve,
};

}  // namespace
}  // namespace zuvo::tk::plot

namespace zuvo::tk {

void defineZuStem() {
    py::object cls = plot::define<plot::kStemPlot>();
    // A replace of data draws its stems anew, without the overlays before it
    // (stems move in place only on axes that hold them alone).
    for (const char* port : {"setValue2D", "setValue2DX", "setValue2DFast", "setValue2DXFast"})
        replacesCalls(cls, port,
                      {"setValue2D", "setValue2DX", "setValue2DFast", "setValue2DXFast", "addValue2D", "addValue2DX"},
                      &replacesWithData);
}

}  // namespace zuvo::tk
