#include "chart_steps.hpp"

#include "arguments.hpp"
#include "frame.hpp"
#include "names.hpp"

#include <string>

namespace zuvo::qt {

using namespace pybind11::literals;

void requireSamples(const py::object& v, const char* name) {
    py::object np = G("np"_k);
    py::object a;
    try {
        a = np.attr("asarray"_k)(v, "dtype"_a = "float64");
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError) && !e.matches(PyExc_TypeError)) throw;
        refuseType(name, "must be an array of numbers", v);
    }
    if (py::object(a.attr("size"_k)).cast<long long>() == 0) refuseValue(name, "must not be empty", v);
    if (!np.attr("isfinite"_k)(a).attr("all"_k)().cast<bool>()) refuseValue(name, "must hold finite values only", v);
}

}  // namespace zuvo::qt
