// Classes made with the class helper on the bases the package uses, and
// bodies that show how errors reach Python.
#include "module_body.hpp"
#include "shared.hpp"

#include <stdexcept>

using namespace zuvo;

PYBIND11_MODULE(_zuclasscheck, m) {
    setGlobals(m);
    m.attr("threading"_k) = py::module_::import("threading");
    m.attr("np"_k) = py::module_::import("numpy");

    def("sample", {"a", "b", {"c", 1}, {"d", "x"}, {"e", py::none()}},
        [](Arg<"a"> a, Arg<"b"> b, Arg<"c"> c, Arg<"d"> d, Arg<"e"> e) { return py::make_tuple(a, b, c, d, e); });
    def("varargs", {"a", "*rest", "key", {"flag", false}, "**kw"},
        [](Arg<"a"> a, Arg<"rest"> rest, Arg<"key"> key, Arg<"flag"> flag, Arg<"kw"> kw) {
            return py::make_tuple(a, rest, key, flag, kw);
        });

    // C++ exceptions as pybind11 translates them, and a refused argument.
    def("outOfRange", {}, []() -> py::object { throw std::out_of_range("index 7 of 3"); });
    def("refuseCount", {"n"}, [](Arg<"n"> n) { return wholeCount(n, "n"); });

    // A dependency of an extra, imported as a module body would import it.
    def("importExtra", {"name", "extra"}, [](Arg<"name"> name, Arg<"extra"> extra) {
        std::string module = py::str(name), extraName = py::str(extra);
        importExtra(module.c_str(), module.c_str(), extraName.c_str());
        return globals()[module.c_str()];
    });

    // A class whose body disagrees with its parameter list: building it
    // fails, naming the method.
    def("buildMismatched", {}, []() {
        Class c("Mismatched");
        c.def("setVSFre", {"self", "v"}, [](Self, Arg<"f">) {});
        return c.finish();
    });

    Class plain("Plain");
    plain.def("__init__", {"self", "v", {"scale", 2}},
              [](Self self, Arg<"v"> v, Arg<"scale"> scale) { self.attr("v"_k) = v * scale; });
    plain.def("get", {"self"}, [](Self self) { return self.attr("v"_k); });
    plain.finish();

    // An annotated parameter, a string form, and overrides that a Python
    // base class calls back (the standard HTML parser's handlers).
    py::object boolType = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyBool_Type));
    def("annotated", {Param("flag").annotated(boolType), {"n", 1}},
        [](Arg<"flag"> flag, Arg<"n"> n) { return py::make_tuple(flag, n); });
    m.attr("HTMLParser"_k) = py::module_::import("html.parser").attr("HTMLParser"_k);
    Class tags("TagCollector", py::make_tuple(G("HTMLParser"_k)));
    tags.def("__init__", {"self"}, [](Self self) {
        G("HTMLParser"_k).attr("__init__"_k)(self);
        self.attr("seen"_k) = py::list();
    });
    tags.def("handle_starttag", {"self", "tag", "attrs"}, [](Self self, Arg<"tag"> tag, Arg<"attrs"> attrs) {
        self.attr("seen"_k).attr("append"_k)(py::make_tuple("start", tag, attrs));
    });
    tags.def("handle_data", {"self", "data"},
             [](Self self, Arg<"data"> data) { self.attr("seen"_k).attr("append"_k)(py::make_tuple("data", data)); });
    tags.def("__str__", {"self"},
             [](Self self) { return py::str("collector of " + std::to_string(py::len(self.attr("seen"_k)))); });
    tags.finish();

    // A worker whose run is C++: counts to n, then stops.
    py::object thread = G("threading"_k).attr("Thread"_k);
    Class worker("Worker", py::make_tuple(thread));
    worker.def("__init__", {"self", "n"}, [](Self self, Arg<"n"> n) {
        G("threading"_k).attr("Thread"_k).attr("__init__"_k)(self);
        self.attr("n"_k) = n;
        self.attr("count"_k) = 0;
    });
    worker.def("run", {"self"}, [](Self self) {
        long long n = toInt(self.attr("n"_k));
        for (long long i = 0; i < n; ++i) self.attr("count"_k) = py::object(self.attr("count"_k)) + py::int_(1);
        self.attr("ident_seen"_k) = G("threading"_k).attr("get_ident"_k)();
    });
    worker.finish();

    // A widget whose paint and mouse handlers are C++ overrides.
    def("makeWidgetClass", {}, []() {
        py::object qw = py::module_::import("PyQt5.QtWidgets").attr("QWidget"_k);
        Class w("PaintedWidget", py::make_tuple(qw));
        w.def("__init__", {"self"}, [](Self self) {
            py::module_::import("PyQt5.QtWidgets").attr("QWidget"_k).attr("__init__"_k)(self);
            self.attr("painted"_k) = 0;
            self.attr("pressed"_k) = py::list();
        });
        w.def("paintEvent", {"self", "event"}, [](Self self, Arg<"event">) {
            py::object painter = py::module_::import("PyQt5.QtGui").attr("QPainter"_k)(self);
            painter.attr("fillRect"_k)(0, 0, 10, 10, py::module_::import("PyQt5.QtGui").attr("QColor"_k)("#ff0000"));
            painter.attr("end"_k)();
            self.attr("painted"_k) = py::object(self.attr("painted"_k)) + py::int_(1);
        });
        w.def("mousePressEvent", {"self", "event"}, [](Self self, Arg<"event"> event) {
            self.attr("pressed"_k).attr("append"_k)(py::make_tuple(event.attr("x"_k)(), event.attr("y"_k)()));
        });
        return w.finish();
    });
}
