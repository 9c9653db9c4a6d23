/*
 * Compiles a box's script text and runs the compiled code with the eight inputs in1 to in8,
 * collecting out1 to out8 from the same mapping afterwards. addDoScript binds doScript on a class,
 * and each call runs either the stored code or the current text.
 */
#include "script.hpp"

#include "arguments.hpp"
#include "names.hpp"

namespace zuvo::script {

void requireSource(const py::handle& text, const char* name) {
    if (!py::isinstance<py::str>(text)) refuseType(name, "must be a text", text);
    // The encoded bytes are discarded: the call only makes a text that UTF-8 cannot encode raise
    // before compiling.
    text.attr("encode")("utf-8");
}

py::object compile(const py::handle& text, const char* name) {
    requireSource(text, name);
    return py::module_::import("builtins").attr("compile")(text, "", "exec");
}

py::tuple run(const py::handle& code, const std::array<py::object, 8>& inputs) {
    if (!PyCode_Check(code.ptr())) refuseType("code", "must be a code object", code);
    py::dict names;
    static const char* const in[8] = {"in1", "in2", "in3", "in4", "in5", "in6", "in7", "in8"};
    static const char* const out[8] = {"out1", "out2", "out3", "out4", "out5", "out6", "out7", "out8"};
    for (int i = 0; i < 8; ++i) names[in[i]] = inputs[i];
    // exec gets the dict alone, so it serves as both globals and locals.
    py::module_::import("builtins").attr("exec")(code, names);
    py::tuple result(8);
    for (int i = 0; i < 8; ++i) {
        // A null here means the name was never bound, so that slot becomes None.
        PyObject* v = PyDict_GetItemString(names.ptr(), out[i]);
        result[i] = v ? py::reinterpret_borrow<py::object>(v) : py::none();
    }
    return result;
}

void addDoScript(Class& c, Runs runs) {
    c.def("doScript",
          {"self",
           {"in1", py::none()},
           {"in2", py::none()},
           {"in3", py::none()},
           {"in4", py::none()},
           {"in5", py::none()},
           {"in6", py::none()},
           {"in7", py::none()},
           {"in8", py::none()}},
          [runs](Self self, Arg<"in1"> in1, Arg<"in2"> in2, Arg<"in3"> in3, Arg<"in4"> in4, Arg<"in5"> in5,
                 Arg<"in6"> in6, Arg<"in7"> in7, Arg<"in8"> in8) -> py::object {
              // With LastCode the box must already hold a code attribute; otherwise data is
              // compiled on every call.
              py::object code = runs == Runs::LastCode ? self.attr("code"_k) : compile(self.attr("data"_k), "data");
              return run(code, {in1, in2, in3, in4, in5, in6, in7, in8});
          });
}

}  // namespace zuvo::script
