#include "charts.hpp"

namespace zuvo::charts {

using namespace pybind11::literals;

void barPopOut(const py::object& fig, const py::object& t, const py::object& x) {
    py::object ax = fig.attr("add_subplot"_k)(111);
    ax.attr("bar"_k)(t, x);
    ax.attr("grid"_k)();
}

}  // namespace zuvo::charts
