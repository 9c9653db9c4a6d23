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

// What a replace refuses: the data, and the colour they are drawn in.
void checkStemCurve(const py::object& self, const py::object& t, const py::object& x) {
    checkStemData(t, x);
    requireFormat(self.attr("cf3"_k), "cf3");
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
        drawStems(self, t, x);
        overlaid(self, t, x);
    });
    c.def("setValue2DX", {"self", "dx", "x"}, [](Self self, Arg<"dx"> dx, Arg<"x"> x) {
        self.attr("setValue2D"_k)(sampledFor(checkStemCurve, self, dx, x), x);
    });
    addFastPorts(c, checkStemCurve);
    c.def("addValue2DX", {"self", "dx", "x"},
          [](Self self, Arg<"dx"> dx, Arg<"x"> x) { self.attr("addValue2D"_k)(sampled(checkStemData, dx, x), x); });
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
    .checks = portChecks<checkStemData>(),
    .replaceCheck = checkStemCurve,
};

}  // namespace
}  // namespace zuvo::tk::plot

namespace zuvo::tk {

void defineZuStem() { plot::define<plot::kStemPlot>(); }

}  // namespace zuvo::tk
