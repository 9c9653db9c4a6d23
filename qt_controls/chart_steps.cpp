/*
 * Checks the samples a chart display draws: they become a real-number array, which is refused if
 * it is empty or holds any NaN or infinity.
 */
#include "chart_steps.hpp"

#include "arguments.hpp"
#include "chart_displays.hpp"
#include "frame.hpp"
#include "names.hpp"

#include <string>

namespace zuvo::qt {

using namespace pybind11::literals;

void requireSamples(const py::object& v, const char* name) {
    py::object np = G("np"_k);
    py::object a = charts::realNumbers(v, name);
    // size counts every element, so an array of shape (0, 5) is refused as empty too.
    if (py::object(a.attr("size"_k)).cast<long long>() == 0) refuseValue(name, "must not be empty", v);
    if (!np.attr("isfinite"_k)(a).attr("all"_k)().cast<bool>()) refuseValue(name, "must hold finite values only", v);
}

}  // namespace zuvo::qt
