// ZuStem: the line plot's frame showing its data as stems.
#include "line_plot.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

void drawStems(const py::object& self, const py::object& t, const py::object& x) {
    self.attr("ax"_k).attr("stem"_k)(t, x, self.attr("cf3"_k), "markerfmt"_a = " ", "basefmt"_a = py::none());
}

// matplotlib cannot draw stems of empty data: refuse it before the picture
// is cleared.
void checkStemData(const py::object& t, const py::object& x, const char* port) {
    plot::checkSameLength(t, x, port);
    const Py_ssize_t n = PyObject_Length(x.ptr());
    if (n < 0) {
        PyErr_Clear();
        return;
    }
    if (n == 0) throw py::value_error(std::string(port) + ": x has no samples");
}

}  // namespace

void defineZuStem() {
    using plot::Kind;
    Class c("ZuStem");
    c.def("__init__", plot::constructorParams(Kind::Stem), [](Args& a) { plot::construct(a, Kind::Stem); });
    plot::addFrameMethods(c);

    c.def("setValue2D", {"self", "t", "x"}, [](Args& a) {
        py::object self = a[0], t = a[1], x = a[2];
        if (plot::isInt(x)) {
            self.attr("t"_k) = t;
            self.attr("x"_k) = x;
            return;
        }
        checkStemData(t, x, "setValue2D");
        self.attr("t"_k) = t;
        self.attr("x"_k) = x;
        py::object ax = self.attr("ax"_k);
        ax.attr("clear"_k)();
        if (plot::differ(self.attr("t1"_k), self.attr("t2"_k)))
            ax.attr("set_xlim"_k)(py::make_tuple(self.attr("t1"_k), self.attr("t2"_k)));
        if (plot::differ(self.attr("x1"_k), self.attr("x2"_k)))
            ax.attr("set_ylim"_k)(py::make_tuple(self.attr("x1"_k), self.attr("x2"_k)));
        drawStems(self, t, x);
        plot::grid(self);
        plot::setLogScales(self);
        self.attr("chart"_k).attr("draw"_k)();
        self.attr("tt"_k) = py::list();
        self.attr("xx"_k) = py::list();
    });
    c.def("addValue2D", {"self", "t", "x"}, [](Args& a) {
        py::object self = a[0];
        drawStems(self, a[1], a[2]);
        self.attr("chart"_k).attr("draw"_k)();
        self.attr("tt"_k).attr("append"_k)(a[1]);
        self.attr("xx"_k).attr("append"_k)(a[2]);
    });
    c.def("setValue2DX", {"self", "dx", "x"}, [](Args& a) {
        py::object t = plot::abscissa(a[1], a[2]);
        a[0].attr("setValue2D"_k)(t, a[2]);
    });
    c.def("setValue2DFast", {"self", "t", "x"}, [](Args& a) { a[0].attr("setValue2D"_k)(a[1], a[2]); });
    c.def("setValue2DXFast", {"self", "dx", "x"}, [](Args& a) {
        py::object t = plot::abscissa(a[1], a[2]);
        a[0].attr("setValue2D"_k)(t, a[2]);
    });
    c.def("addValue2DX", {"self", "dx", "x"}, [](Args& a) {
        py::object t = plot::abscissa(a[1], a[2]);
        a[0].attr("addValue2D"_k)(t, a[2]);
    });

    plot::addAxisButtons(c, Kind::Stem);
    plot::addCrosshair(c);
    plot::addPopOut(c, Kind::Stem);
    c.finish();
}

}  // namespace zuvo::tk
