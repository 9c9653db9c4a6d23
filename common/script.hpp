// The script box's contract, shared by the Tk and Qt boxes: user text is
// compiled when it changes and run on request with inputs in1..in8, giving
// back the values it bound to out1..out8.
#pragma once

#include "pyfunc.hpp"

#include <array>

namespace zuvo::script {

// A text a box can hold: a str (TypeError otherwise) that UTF-8 can encode.
// A lone surrogate raises the encoder's UnicodeEncodeError, the compiler's
// own first step, before the box changes: no script can be made of it.
void requireSource(const py::handle& text, const char* name);

// compile(text, "", "exec") of a text requireSource takes; a text that does
// not compile raises its SyntaxError.
py::object compile(const py::handle& text, const char* name);

// Runs `code` in one new mapping holding in1..in8 (and the built-ins), so
// that the text's top-level names, imports and functions are visible inside
// its own functions, as in a module; returns (out1, ..., out8), None for each
// name the text left unbound. What the text raises travels unchanged.
py::tuple run(const py::handle& code, const std::array<py::object, 8>& inputs);

// What doScript runs: the code the box compiled last (the Tk box, which
// keeps running it while a line is being typed), or the box's current text
// compiled afresh (the Qt box, so that a text that does not compile raises
// its SyntaxError from doScript).
enum class Runs { LastCode, CurrentText };

// doScript(in1=None, ..., in8=None): runs the box's script (run above).
void addDoScript(Class& c, Runs runs);

}  // namespace zuvo::script
