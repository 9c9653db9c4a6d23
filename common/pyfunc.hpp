// Plain Python functions and classes with C++ bodies.
//
// Every method and module function of the package is one object of a small
// function type: it binds positional and keyword arguments against an ordered
// parameter list with defaults (raising the interpreter's own messages), binds
// as a method when stored in a class, and shows its parameters through
// `__signature__`. Classes are made with `type(name, bases, namespace)`, so
// they are ordinary Python classes with an instance `__dict__`.
#pragma once

#include <pybind11/pybind11.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace zuvo {

// One parameter: a name, and a default value or none. The names "*args" and
// "**kwargs" (any name after the stars) collect the extra positionals as a
// tuple and the extra keywords as a dict; parameters after "*name" are
// keyword-only.
struct Param {
    enum Kind { Plain, VarArgs, VarKw };
    std::string name;
    py::object def;  // null: required
    Kind kind = Plain;

    Param(const char* n);
    template <class T>
    Param(const char* n, T&& value) : name(n), def(toObject(std::forward<T>(value))) {}

private:
    template <class T>
    static py::object toObject(T&& v) {
        if constexpr (std::is_base_of_v<py::handle, std::decay_t<T>>)
            return py::reinterpret_borrow<py::object>(v);
        else
            return py::cast(std::forward<T>(v));
    }
};

// The bound arguments, one per parameter, in parameter order (self first for
// methods).
using Args = std::vector<py::object>;
using Body = std::function<py::object(Args&)>;

// Wrap a body that returns nothing so that it returns None.
template <class F>
Body makeBody(F&& f) {
    if constexpr (std::is_void_v<std::invoke_result_t<F&, Args&>>) {
        return [f = std::forward<F>(f)](Args& a) mutable -> py::object {
            f(a);
            return py::none();
        };
    } else {
        return [f = std::forward<F>(f)](Args& a) mutable -> py::object { return py::object(f(a)); };
    }
}

py::object makeFunction(const std::string& name, const std::string& qualname, const std::string& module,
                        std::vector<Param> params, Body body);

// Module globals of the module being built or run. Each module calls
// setGlobals first thing in its body; functions look their dependencies up
// here when they run, so a test can replace any of them.
void setGlobals(py::module_ m);
py::dict globals();
py::object G(const char* name);
// The same for a name held as a Python string (an interned one keeps the
// lookup to one hash probe).
py::object G(py::handle name);
const std::string& moduleName();

// A module-level function, bound in the module under its name at once.
template <class F>
void def(const char* name, std::vector<Param> params, F&& f) {
    globals()[name] = makeFunction(name, name, moduleName(), std::move(params), makeBody(std::forward<F>(f)));
}

// A plain class: methods are added in order, `finish` creates the class with
// `type(name, bases, ns)` and binds it in the module.
class Class {
public:
    explicit Class(const char* name, py::tuple bases = py::tuple());

    template <class F>
    Class& def(const char* name, std::vector<Param> params, F&& f) {
        ns_[name] = makeFunction(name, name_ + "." + name, moduleName(), std::move(params),
                                 makeBody(std::forward<F>(f)));
        return *this;
    }
    // Store a value in the class namespace as it is (e.g. a property).
    Class& attr(const char* name, py::object value) {
        ns_[name] = std::move(value);
        return *this;
    }
    py::object finish();

private:
    std::string name_;
    py::tuple bases_;
    py::dict ns_;
};

}  // namespace zuvo
