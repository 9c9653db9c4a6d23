// The designer's questions to the catalogue: codes and palette names, a new
// control's defaults, the ports of a placed control and what each port
// carries. Keys that are not in the tables get the documented empty answers.
#include "catalogue.hpp"
#include "codegen.hpp"

#include <cmath>

namespace zuvo::codegen {

namespace {

// The kind whose code equals v as the interpreter compares numbers (1.0 and
// True select code 1); texts, None and other objects are no code.
const ControlKind* kindOf(const py::handle& v) {
    PyObject* o = v.ptr();
    if (PyLong_Check(o)) {
        int overflow = 0;
        const long long n = PyLong_AsLongLongAndOverflow(o, &overflow);
        if (n == -1 && PyErr_Occurred()) throw py::error_already_set();
        return overflow ? nullptr : kindOfCode(n);
    }
    if (PyFloat_Check(o)) {
        const double d = PyFloat_AS_DOUBLE(o);
        return std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e9 ? kindOfCode(static_cast<long long>(d))
                                                                            : nullptr;
    }
    if (!isRealNumber(v) && !PyComplex_Check(o)) return nullptr;
    for (const ControlKind& k : controlKinds())
        if (pyEquals(v, k.code)) return &k;
    return nullptr;
}

py::object textOrNone(const char* s) { return s ? py::object(py::str(s)) : py::object(py::none()); }

// An instance name as bytes to search for the (ASCII) catalogue keys: a
// name with a lone surrogate is searched all the same.
std::string nameBytes(const py::handle& s1) {
    if (!PyUnicode_Check(s1.ptr())) {
        // A value with no text search of its own (None, a number) is refused
        // as searching it would fail: with an AttributeError.
        if (!py::hasattr(s1, "find"_k))
            refuse(PyExc_AttributeError, "s1 must be an instance name text, got " + shortRepr(s1));
        refuseType("s1", "must be an instance name text", s1);
    }
    if (auto bytes = utf8(s1)) return std::string(*bytes);
    return py::bytes(py::reinterpret_borrow<py::object>(s1).attr("encode"_k)("utf-8", "surrogatepass"));
}

py::tuple portTuple(const PortTuple& ports) {
    py::tuple out(ports.size());
    for (std::size_t i = 0; i < ports.size(); ++i) out[i] = textOrNone(ports[i]);
    return out;
}

}  // namespace

std::optional<std::string_view> utf8(const py::handle& v) {
    if (!PyUnicode_Check(v.ptr())) return std::nullopt;
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(v.ptr(), &size);
    if (!data) {
        PyErr_Clear();
        return std::nullopt;
    }
    return std::string_view(data, static_cast<std::size_t>(size));
}

py::str concat(const py::handle& a, const py::handle& b) {
    PyObject* joined = PyUnicode_Concat(a.ptr(), b.ptr());
    if (!joined) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(joined);
}

void defineTypeNames() {
    def("typeToName", {"controlType"}, [](Arg<"controlType"> controlType) {
        const ControlKind* k = kindOf(controlType);
        return py::str(k ? k->cls : "");
    });
    def("nameToType", {"ss"}, [](Arg<"ss"> ss) {
        auto name = utf8(ss);
        const ControlKind* k = name ? kindOfPalette(*name) : nullptr;
        return py::int_(k ? k->code : 0);
    });
}

void defineInitControlPar() {
    // The instance name is the kind's name word followed by str(controlN):
    // the designer numbers its controls, and the name word is what the port
    // catalogue finds them by.
    def("getInitControlPar", {"controlType", "controlN"},
        [](Arg<"controlType"> controlType, Arg<"controlN"> controlN) -> py::tuple {
            const ControlKind* k = kindOf(controlType);
            if (!k || !k->word) return py::make_tuple("", "", py::none(), 0, 0);
            PyObject* number = PyObject_Str(controlN.ptr());
            if (!number) throw py::error_already_set();
            py::str name = concat(py::str(k->word), py::reinterpret_steal<py::str>(number));
            return py::make_tuple(name, k->params, textOrNone(k->callback), k->w, k->h);
        });
}

void definePortMenus() {
    def("setMenu0", {"s1"}, [](Arg<"s1"> s1) { return portTuple(outputPortsOf(nameBytes(s1))); });
    def("setMenu1", {"s1"}, [](Arg<"s1"> s1) { return portTuple(inputPortsOf(nameBytes(s1))); });
}

void defineLineTypes() {
    // Only the bare port name is recognised; anything else, a number
    // included, has no label and line type 0.
    def("setLineType", {"s"}, [](Arg<"s"> s) -> py::object {
        auto name = utf8(s);
        const PortKind* p = name ? portKind(*name) : nullptr;
        if (!p || !p->label) return std::move(s);
        return concat(s, py::str(p->label));
    });
    def("lineType1", {"s"}, [](Arg<"s"> s) {
        auto name = utf8(s);
        const PortKind* p = name ? portKind(*name) : nullptr;
        return py::int_(p ? p->lineType : 0);
    });
}

}  // namespace zuvo::codegen
