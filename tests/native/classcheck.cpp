// Classes made with the class helper on the bases the package uses.
#include "shared.hpp"

using namespace zuvo;

PYBIND11_MODULE(_zuclasscheck, m) {
    setGlobals(m);
    m.attr("threading") = py::module_::import("threading");

    def("sample", {"a", "b", {"c", 1}, {"d", "x"}, {"e", py::none()}},
        [](Args& a) { return py::make_tuple(a[0], a[1], a[2], a[3], a[4]); });
    def("varargs", {"a", "*rest", "key", {"flag", false}, "**kw"},
        [](Args& a) { return py::make_tuple(a[0], a[1], a[2], a[3], a[4]); });

    Class plain("Plain");
    plain.def("__init__", {"self", "v", {"scale", 2}}, [](Args& a) { a[0].attr("v") = a[1] * a[2]; });
    plain.def("get", {"self"}, [](Args& a) { return a[0].attr("v"); });
    plain.finish();

    // A worker whose run is C++: counts to n, then stops.
    py::object thread = G("threading").attr("Thread");
    Class worker("Worker", py::make_tuple(thread));
    worker.def("__init__", {"self", "n"}, [](Args& a) {
        G("threading").attr("Thread").attr("__init__")(a[0]);
        a[0].attr("n") = a[1];
        a[0].attr("count") = 0;
    });
    worker.def("run", {"self"}, [](Args& a) {
        long long n = toInt(a[0].attr("n"));
        for (long long i = 0; i < n; ++i) a[0].attr("count") = py::object(a[0].attr("count")) + py::int_(1);
        a[0].attr("ident_seen") = G("threading").attr("get_ident")();
    });
    worker.finish();

    // A widget whose paint and mouse handlers are C++ overrides.
    def("makeWidgetClass", {}, [](Args&) {
        py::object qw = py::module_::import("PyQt5.QtWidgets").attr("QWidget");
        Class w("PaintedWidget", py::make_tuple(qw));
        w.def("__init__", {"self"}, [](Args& a) {
            py::module_::import("PyQt5.QtWidgets").attr("QWidget").attr("__init__")(a[0]);
            a[0].attr("painted") = 0;
            a[0].attr("pressed") = py::list();
        });
        w.def("paintEvent", {"self", "event"}, [](Args& a) {
            py::object painter = py::module_::import("PyQt5.QtGui").attr("QPainter")(a[0]);
            painter.attr("fillRect")(0, 0, 10, 10, py::module_::import("PyQt5.QtGui").attr("QColor")("#ff0000"));
            painter.attr("end")();
            a[0].attr("painted") = py::object(a[0].attr("painted")) + py::int_(1);
        });
        w.def("mousePressEvent", {"self", "event"}, [](Args& a) {
            a[0].attr("pressed").attr("append")(py::make_tuple(a[1].attr("x")(), a[1].attr("y")()));
        });
        return w.finish();
    });
}
