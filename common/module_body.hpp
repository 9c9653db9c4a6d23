// The shape of every module of the package: a module body that binds its
// dependencies as globals and then defines its functions and classes.
#pragma once

#include "pyfunc.hpp"

namespace zuvo {

// The attribute `name` of `obj`, or a null object where it has none. Unlike
// hasattr, only AttributeError means "none": anything else that the lookup
// raises (a lazy submodule's import failing, a Ctrl-C) travels on.
py::object attrIfAny(py::handle obj, py::handle name);

// `import name as alias`.
void importModule(const char* name, const char* as);
// `import package.sub`: loads the submodule and binds the top package's name.
void importDotted(const char* name);
// `from module import name [as alias]`: an attribute, or else a submodule.
void importFrom(const char* module, const char* name, const char* as = nullptr);
// `from module import *`: the names of the module's __all__, or where it
// has none, every name of its namespace that does not begin with "_".
void importAll(const char* module);
// `import name as alias` for a dependency that comes with one of the
// package's extras: when it is missing, the import fails with an ImportError
// that names the module and the extra that brings it (the original error as
// its cause), instead of a bare ModuleNotFoundError that leaves the user to
// find which extra is meant. Any other failure travels unchanged.
void importExtra(const char* name, const char* as, const char* extra);
// The same check for modules that the body then binds in its own way
// (star imports, single names): imports `name`, binding nothing.
void requireExtra(const char* name, const char* extra);

// Runs a module body as the module's execution step. Unlike pybind11's own
// wrapper, which reports every failure as "initialization failed", the
// importer gets the failing step's own exception (a dependency's
// ModuleNotFoundError, say), and the import can be tried again.
int runModuleBody(PyObject* module, void (*body)(py::module_&));

}  // namespace zuvo

// ZUVO_MODULE(zuvoDSP, m) { ...body... }
#define ZUVO_MODULE(name, variable)                                           \
    static void PYBIND11_CONCAT(zuvo_body_, name)(::pybind11::module_&);      \
    PYBIND11_MODULE_PYINIT(name)                                              \
    int PYBIND11_CONCAT(pybind11_exec_, name)(PyObject * pm) {                \
        return ::zuvo::runModuleBody(pm, &PYBIND11_CONCAT(zuvo_body_, name)); \
    }                                                                         \
    void PYBIND11_CONCAT(zuvo_body_, name)(::pybind11::module_ & (variable))
