// One sifting step of empirical mode decomposition: cubic-spline envelopes
// through the strict local maxima and minima, and their mean.
#include "signal_functions.hpp"

#include <string>

namespace zuvo::dsp {

using namespace pybind11::literals;

void defineFindIMF() {
    def("findIMF", {"x"}, [](Arg<"x"> x) {
        requireNumbers(x, "x");
        // The extrema are found along an array's first axis and the envelopes
        // indexed by them: a list or a scalar has neither.
        const char* must = "must be a one-dimensional numpy array of numbers";
        if (!py::isinstance<py::array>(x)) refuseAs(bothErrors(PyExc_AttributeError, PyExc_TypeError), "x", must, x);
        if (py::reinterpret_borrow<py::array>(x).ndim() != 1) refuseValue("x", must, x);
        py::object np = G("np"_k);
        py::object t = np.attr("arange"_k)(py::len(x));
        py::object upP = G("argrelextrema"_k)(x, np.attr("greater"_k))[py::int_(0)];
        py::object downP = G("argrelextrema"_k)(x, np.attr("less"_k))[py::int_(0)];
        // A cubic spline needs four points: say which envelope lacks them
        // instead of the fitting routine's bare "m > k must hold".
        const auto nUp = py::len(upP), nDown = py::len(downP);
        if (nUp < 4 || nDown < 4)
            refuse(PyExc_TypeError,
                   "x must hold at least 4 local maxima and 4 local minima for the cubic "
                   "envelopes, got " +
                       std::to_string(nUp) + " maxima and " + std::to_string(nDown) + " minima");
        py::object upL = G("splev"_k)(t, G("splrep"_k)(upP, x[upP], "k"_a = 3));
        py::object downL = G("splev"_k)(t, G("splrep"_k)(downP, x[downP], "k"_a = 3));
        py::object aveL = (upL + downL) / py::int_(2);
        return py::make_tuple(aveL, upL, downL, upP, downP);
    });
}

}  // namespace zuvo::dsp
