// The designer back end's functions and classes, in the order the module
// binds them.
#pragma once

#include "pyfunc.hpp"
#include "shared.hpp"

#include <optional>
#include <string>

namespace zuvo::codegen {

void defineWorkspace();       // setZuPython, setZUVO
void defineTypeNames();       // typeToName, nameToType
void defineTextDialog();      // setStringWinX
void defineMediaDialog();     // mp3TOWAVWin
void defineProjectFile();     // ZUVOParser
void defineProbeLines();      // getControlList, delAllProbe, drawProbeX, redrawAllProbeX
void defineInitControlPar();  // getInitControlPar
void definePortMenus();       // setMenu0, setMenu1
void defineLineTypes();       // setLineType, lineType1
void defineGenerators();      // the template texts, toScript, the three script generators, the examples

// The platform the module's `os` global stands for, as the platform layer
// names it: Windows where os.name is "nt". A test that puts a Windows `os`
// in place of this machine's gets the Windows paths and line ends.
std::string hostPlatform();

// a + b for two texts, as a plain str whatever subclass a is.
py::str concat(const py::handle& a, const py::handle& b);

// The UTF-8 bytes of a text, or nothing for a value that is no text or holds
// a lone surrogate (no UTF-8 form).
std::optional<std::string_view> utf8(const py::handle& v);

// Refuses (TypeError) a value that is no Tk window before anything is made.
void requireTkWindow(const py::handle& win, const char* name);

}  // namespace zuvo::codegen
