// A digital read-out: one number as bold text with a fixed count of
// decimals on a Tk label. dec 0 shows the integer part (truncated toward
// zero), dec 1 to 9 that many decimals, any other dec an empty text.
#include "controls.hpp"
#include "instrument.hpp"

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// The text of v under dec, made before anything is stored, so a value that
// cannot be shown leaves the read-out as it was.
py::str digitalText(const py::handle& dec, const py::handle& v, const char* name = "v") {
    static const char* const specs[] = {"", ".1f", ".2f", ".3f", ".4f", ".5f", ".6f", ".7f", ".8f", ".9f"};
    const int k = choiceOf(dec, 0, 9, "dec", "must be 0 to 9 (the decimals shown) or another single value");
    if (k < 0) return py::str("");
    PyObject* shown = nullptr;
    if (k == 0) {
        PyObject* whole = PyNumber_Long(v.ptr());
        if (whole) {
            shown = PyObject_Str(whole);
            Py_DECREF(whole);
        }
    } else {
        py::str spec(specs[k]);
        shown = PyObject_Format(v.ptr(), spec.ptr());
    }
    if (shown) {
        auto text = py::reinterpret_steal<py::str>(shown);
        // format() shows a complex value with its imaginary part: no number
        // for a read-out, as for the scales.
        refuseUnreal(v, name);
        return text;
    }
    // What the conversion refuses is told in the package's words; anything
    // else the value itself raises travels on.
    if (PyErr_ExceptionMatches(PyExc_TypeError) || (k > 0 && PyErr_ExceptionMatches(PyExc_ValueError))) {
        PyErr_Clear();
        refuseType(name,
                   k == 0 ? "must be a number" : std::string("must be a number that \"") + specs[k] + "\" formats", v);
    }
    if (PyErr_ExceptionMatches(PyExc_ValueError) || PyErr_ExceptionMatches(PyExc_OverflowError)) {
        PyErr_Clear();
        refuseValue(name, "must be a number with a finite integer part", v);
    }
    throw py::error_already_set();
}

// The worker's check: the text under the read-out's dec, made as the port
// makes it. dec is a plain attribute, read as the port reads it.
void checkShown(const Args& bound) {
    if (bound.size() > 1) digitalText(bound[0].attr("dec"_k), bound[1]);
}

void show(const py::object& ax, const py::str& text) {
    ax.attr("tk"_k).attr("call"_k)(ax.attr("_w"_k), "configure", "-text", text);
}

}  // namespace

void defineZuDigital() {
    Class c("ZuDigital");
    c.def("__init__", frameParams({{"cb", "#000000"}, {"cf", "#00ffaa"}, {"val", 0}, {"dec", 2}, {"fSize", 22}}),
          [](Frame f, Arg<"cb"> cb, Arg<"cf"> cf, Arg<"val"> val, Arg<"dec"> dec, Arg<"fSize"> fSize) {
              const py::object &self = f.self, &win = f.win;
              requireTkColours(win, {{cb, "cb"}, {cf, "cf"}});
              const py::int_ fs(fontSize(fSize, "fSize"));
              const py::str text = digitalText(dec, val, "val");
              const Geometry g = f.store();
              storeColours(self, cb, cf);
              py::object ax =
                  G("tk"_k).attr("Label"_k)(win, "bg"_a = tkText(cb), "fg"_a = tkText(cf), "justify"_a = G("CENTER"_k));
              self.attr("ax"_k) = ax;
              ax.attr("configure"_k)("font"_a = py::make_tuple("Arial", fs, "bold"));
              place(ax, g);
              self.attr("v"_k) = val;
              self.attr("dec"_k) = dec;
              show(ax, text);
          });
    c.def("getStr", {"self", "v"}, [](Self self, Arg<"v"> v) { return digitalText(self.attr("dec"_k), v); });
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v"> v) {
        const py::str text = digitalText(self.attr("dec"_k), v);
        self.attr("v"_k) = v;
        show(self.attr("ax"_k), text);
    });
    addGetter(c, "getValueSingle", "v"_k);
    addResize(c);
    py::object cls = c.finish();
    inputPorts(cls, {{"setValueSingle", Pending::Newest, &checkShown}});
}

}  // namespace zuvo::tk
