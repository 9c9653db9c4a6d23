// The script box's contract, shared by the Tk and Qt boxes: user text is
// compiled when it changes and run on request with inputs in1..in8, giving
// back the values it bound to out1..out8.
#pragma once

#include "pyfunc.hpp"

#include <array>

namespace zuvo::script {

// compile(text, "", "exec"); only text is taken (TypeError otherwise), and a
// text that does not compile raises its SyntaxError.
py::object compile(const py::handle& text, const char* name);

// The code of `text`, or None when it does not compile: what a box takes
// while the user is typing, when an unfinished line is no error to report.
py::object compiledOrNone(const py::handle& text);

// Runs `code` in one new mapping holding in1..in8 (and the built-ins), so
// that the text's top-level names, imports and functions are visible inside
// its own functions, as in a module; returns (out1, ..., out8), None for each
// name the text left unbound. What the text raises travels unchanged.
py::tuple run(const py::handle& code, const std::array<py::object, 8>& inputs);

// doScript(in1=None, ..., in8=None): runs the box's `code` (run above).
void addDoScript(Class& c);

}  // namespace zuvo::script
