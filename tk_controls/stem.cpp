// ZuStem: the line plots' frame showing its data as stems.
#include "line_plot.hpp"

namespace zuvo::tk::plot {

using namespace pybind11::literals;

namespace {

void drawStems(const py::object& self, const py::object& t, const py::object& x) {
    self.attr("ax"_k).attr("stem"_k)(t, x, self.attr("cf3"_k), "markerfmt"_a = " ", "basefmt"_a = py::none());
}

// matplotlib cannot draw stems of empty data: refuse it before the picture
// is cleared.
void checkStemData(const py::object& t, const py::object& x) {
    requireCurve(t, x);
    checkSameLength(t, x);
    const Py_ssize_t n = PyObject_Length(x.ptr());
    if (n < 0) {
        PyErr_Clear();
        return;
    }
    if (n == 0) refuseValue("x", "must hold at least one sample", x);
}

void addPorts(Class& c) {
    c.def("setValue2D", {"self", "t", "x"}, [](Self self, Arg<"t"> t, Arg<"x"> x) {
        if (storedOnly(self, t, x)) return;
        checkStemData(t, x);
        replaceFitted(self, t, x, drawStems, true);
    });
    c.def("addValue2D", {"self", "t", "x"}, [](Self self, Arg<"t"> t, Arg<"x"> x) {
        requireCurve(t, x);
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
