#include "module_body.hpp"

namespace zuvo {

void importModule(const char* name, const char* as) { globals()[as] = py::module_::import(name); }

void importDotted(const char* name) {
    py::module_::import(name);
    std::string top(name);
    top = top.substr(0, top.find('.'));
    globals()[top.c_str()] = py::module_::import(top.c_str());
}

py::object attrIfAny(py::handle obj, py::handle name) {
    PyObject* value = PyObject_GetAttr(obj.ptr(), name.ptr());
    if (value) return py::reinterpret_steal<py::object>(value);
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) throw py::error_already_set();
    PyErr_Clear();
    return py::object();
}

void importFrom(const char* module, const char* name, const char* as) {
    py::module_ mod = py::module_::import(module);
    // A package's lazy attribute (SciPy's submodules) is imported by the
    // lookup itself, so its failure, a Ctrl-C in its import included, is
    // this import's failure.
    py::object value = attrIfAny(mod, py::str(name));
    if (!value) {
        py::module_::import((std::string(module) + "." + name).c_str());
        value = mod.attr(name);
    }
    globals()[as ? as : name] = value;
}

void importAll(const char* module) {
    py::module_ mod = py::module_::import(module);
    py::dict g = globals();
    if (py::object names = attrIfAny(mod, "__all__"_k)) {
        for (py::handle name : names) g[name] = mod.attr(name);
        return;
    }
    for (auto item : py::reinterpret_borrow<py::dict>(mod.attr("__dict__"_k))) {
        const std::string name = py::str(item.first);
        if (!name.starts_with("_")) g[item.first] = item.second;
    }
}

namespace {

// Whether a missing module `missing` means that `name` itself is absent: it is
// `name` or one of its parent packages. A module that is there but lacks one
// of its own dependencies is a different fault, which the extra does not mend.
bool isMissing(const std::string& name, const std::string& missing) {
    return name == missing || (name.size() > missing.size() && name.compare(0, missing.size(), missing) == 0 &&
                               name[missing.size()] == '.');
}

py::module_ importForExtra(const char* name, const char* extra) {
    try {
        return py::module_::import(name);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ModuleNotFoundError)) throw;
        py::object missing = e.value().attr("name"_k);
        if (missing.is_none() || !isMissing(name, py::str(missing))) throw;
        std::string message =
            moduleName() + " needs the module '" + name + "': install it with pip install 'zuvo[" + extra + "]'";
        py::raise_from(e, PyExc_ImportError, message.c_str());
        throw py::error_already_set();
    }
}

}  // namespace

void importExtra(const char* name, const char* as, const char* extra) { globals()[as] = importForExtra(name, extra); }

void requireExtra(const char* name, const char* extra) { importForExtra(name, extra); }

int runModuleBody(PyObject* pm, void (*body)(py::module_&)) {
    try {
        py::detail::ensure_internals();
        auto m = py::reinterpret_borrow<py::module_>(pm);
        if (!py::detail::get_cached_module(m.attr("__spec__"_k).attr("name"_k))) {
            body(m);
            // A Ctrl-C that came while the body ran C++ code is only noted by
            // the interpreter; it ends the import here, before the module
            // counts as loaded, as it would end a Python module's import.
            if (PyErr_CheckSignals() < 0) throw py::error_already_set();
            py::detail::cache_completed_module(m);
        }
        return 0;
    } catch (py::error_already_set& e) {
        e.restore();
    } catch (py::builtin_exception& e) {
        e.set_error();
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_ImportError, e.what());
    }
    return -1;
}

}  // namespace zuvo
