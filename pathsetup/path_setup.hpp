// The path module's functions: the start-up banner, interpreter folders on
// the module search path, the interpreter, IDLE and package paths, and the
// help page.
#pragma once

#include "pyfunc.hpp"
#include "shared.hpp"

namespace zuvo::pathsetup {

void defineLogo();
void defineAddPath();
void defineGetPython();
void defineAppendPythonPath();
void defineInterpreterPaths();  // getPythonPath, getIDLEPath
void defineGetZUVOPath();
void defineZUVOHelp();

}  // namespace zuvo::pathsetup
