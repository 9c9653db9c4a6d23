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
void checkStemData(const py::object& t, const py::object& x) {
    requireCurve(t, x);
    for (auto [v, name] : {std::pair{&t, "t"}, std::pair{&x, "x"}}) {
        py::object a = asArray(*v);
        if (!a.is_none() && py::object(a.attr("ndim"_k)).cast<long>() != 1)
            refuseValue(name, "must be one-dimensional", *v);
    }
    checkSameLength(t, x);
    if (py::len(x) == 0) refuseValue("x", "must hold at least one sample", x);
}

void addPorts(Class& c, const Traits&) {
    c.def("setValue2D", {"self", "t", "x"}, [](Self self, Arg<"t"> t, Arg<"x"> x) {
        if (storedOnly(self, t, x)) return;
        checkStemData(t, x);
        requireFormat(self.attr("cf3"_k), "cf3");
        replaceFitted(self, t, x, drawStems, true);
    });
    c.def("addValue2D", {"self", "t", "x"}, [](Self self, Arg<"t"> t, Arg<"x"> x) {
        checkStemData(t, x);
        drawStems(self, t, x);
        overlaid(self, t, x);
    });
    c.def("setValue2DX", {"self", "dx", "x"},
          [](Self self, Arg<"dx"> dx, Arg<"x"> x) { self.attr("setValue2D"_k)(abscissa(dx, x), x); });
    addFastPorts(c);
    c.def("addValue2DX", {"self", "dx", "x"},
          [](Self self, Arg<"dx"> dx, Arg<"x"> x) { self.attr("addValue2D"_k)(abscissa(dx, x), x); });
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
};

}  // namespace
}  // namespace zuvo::tk::plot

namespace zuvo::tk {

void defineZuStem() { plot::define(plot::kStemPlot); }

}  // namespace zuvo::tk
