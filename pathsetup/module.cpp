// zuvoAppendPath: prepares the interpreter for the package.
#include "path_setup.hpp"

PYBIND11_MODULE(zuvoAppendPath, m) {
    using namespace zuvo;
    using namespace zuvo::pathsetup;
    setGlobals(m);

    globals()["os"] = py::module_::import("os");
    globals()["sys"] = py::module_::import("sys");
    globals()["zu"] = py::module_::import("zuvo.zuvoControlls");
    globals()["__version__"] = "1.0.0";

    defineLogo();
    defineAddPath();
    defineGetPython();
    defineAppendPythonPath();
    defineInterpreterPaths();
    defineGetZUVOPath();
    defineZUVOHelp();
}
