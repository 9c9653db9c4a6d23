// zuvoAppendPath: prepares the interpreter for the package.
#include "module_body.hpp"
#include "path_setup.hpp"

ZUVO_MODULE(zuvoAppendPath, m) {
    using namespace zuvo;
    using namespace zuvo::pathsetup;
    // Runs first because the imports and every define below write into the module's globals.
    setGlobals(m);

    // The functions look up os, sys and zu when they are called.
    importModule("os", "os");
    importModule("sys", "sys");
    importModule("zuvo.zuvoControlls", "zu");
    globals()["__version__"] = "1.0.0";

    defineLogo();
    defineAddPath();
    defineGetPython();
    defineAppendPythonPath();
    defineInterpreterPaths();
    defineGetZUVOPath();
    defineZUVOHelp();
}
