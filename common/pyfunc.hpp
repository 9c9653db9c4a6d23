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

#include "names.hpp"

#include <array>
#include <concepts>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <tuple>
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
    py::object annotation;  // null: none; shown in __annotations__ and the signature

    Param(const char* n);
    template <class T>
    Param(const char* n, T&& value) : name(n), def(toObject(std::forward<T>(value))) {}
    // The same parameter with an annotation, as `name: annotation` declares it.
    Param annotated(py::object a) const {
        Param p = *this;
        p.annotation = std::move(a);
        return p;
    }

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

// An argument that a check refused. The text reads "name must be ..., got
// ..."; when the error reaches Python, the function that was called puts its
// own qualified name in front ("ZuGenerator.setVSFs: v must be ..."), so no
// check needs to know where it runs.
class ArgumentError : public std::exception {
public:
    ArgumentError(PyObject* type, std::string text) : type_(type), text_(std::move(text)) {}
    const char* what() const noexcept override { return text_.c_str(); }
    PyObject* type() const { return type_; }

private:
    PyObject* type_;  // a built-in exception type, never released
    std::string text_;
};

// A bound argument whose parameter name is part of its type. Bodies take
// their parameters as these, in the order of the parameter list:
//
//     c.def("setVSFs", {"self", "v"}, [](Self self, Arg<"v"> v) { ... });
//
// and the helper checks the names against the list when the class is
// built, so a body that disagrees with its list fails at import, naming the
// method. At run time an Arg is the py::object itself, moved in.
template <Name S>
struct Arg : py::object {
    static constexpr Name name = S;
    Arg(py::object&& o) : py::object(std::move(o)) {}
    using py::object::operator=;
};
using Self = Arg<"self">;

// A group of parameters handed to a body as one value: the first `lead`
// parameters and the last `trail` ones (a control's window and geometry
// before its own parameters, its scale ratios after them). A body may take
// one group, as its first parameter; the names are checked like an Arg's.
// A group declares `static constexpr std::array<std::string_view, N> lead,
// trail` and `static T bind(Args&)`.
template <class T>
concept ParamGroup = requires(Args& a) {
    T::lead.size();
    T::trail.size();
    { T::bind(a) } -> std::same_as<T>;
};

namespace detail {

template <class F>
struct Signature : Signature<decltype(&F::operator())> {};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...) const> {
    using Result = R;
    using Params = std::tuple<std::decay_t<A>...>;
};
template <class C, class R, class... A>
struct Signature<R (C::*)(A...)> : Signature<R (C::*)(A...) const> {};

template <class T>
struct IsArg : std::false_type {};
template <Name S>
struct IsArg<Arg<S>> : std::true_type {};

// The names a body declares, in order; "" for a parameter that names none.
template <class... A>
std::vector<std::string_view> declaredNames(std::tuple<A...>*) {
    std::vector<std::string_view> names;
    auto one = [&names]<class T>(T*) {
        if constexpr (IsArg<T>::value) {
            names.push_back(T::name.view());
        } else if constexpr (ParamGroup<T>) {
            for (auto n : T::lead) names.push_back(n);
        } else {
            static_assert(IsArg<T>::value || ParamGroup<T>,
                          "a body takes its parameters as Arg<\"name\"> (or one parameter group first)");
        }
    };
    (one(static_cast<A*>(nullptr)), ...);
    if constexpr (sizeof...(A) > 0) {
        using First = std::tuple_element_t<0, std::tuple<A...>>;
        if constexpr (ParamGroup<First>)
            for (auto n : First::trail) names.push_back(n);
    }
    return names;
}

// Raises TypeError naming `qualname` unless `declared` are the names of
// `params`, in order.
void checkNames(const std::string& qualname, const std::vector<Param>& params,
                const std::vector<std::string_view>& declared);

template <class F, class R, class... A, std::size_t... I>
Body wrap(F&& f, std::tuple<A...>*, std::index_sequence<I...>) {
    using First = std::tuple_element_t<0, std::tuple<A..., void*>>;
    return [f = std::forward<F>(f)](Args& a) mutable -> py::object {
        if constexpr (sizeof...(A) > 0 && ParamGroup<First>) {
            constexpr std::size_t lead = First::lead.size();
            // I runs over all of A, the group included: skip it.
            auto call = [&]<std::size_t... J>(std::index_sequence<J...>) -> R {
                return f(First::bind(a), std::tuple_element_t<J + 1, std::tuple<A...>>(std::move(a[lead + J]))...);
            };
            if constexpr (std::is_void_v<R>) {
                call(std::make_index_sequence<sizeof...(A) - 1>{});
                return py::none();
            } else {
                return py::object(call(std::make_index_sequence<sizeof...(A) - 1>{}));
            }
        } else if constexpr (std::is_void_v<R>) {
            f(A(std::move(a[I]))...);
            return py::none();
        } else {
            return py::object(f(A(std::move(a[I]))...));
        }
    };
}

}  // namespace detail

// The body of a function with these parameters, its names checked.
template <class F>
Body makeBody(const std::string& qualname, const std::vector<Param>& params, F&& f) {
    using Sig = detail::Signature<std::decay_t<F>>;
    using Params = typename Sig::Params;
    detail::checkNames(qualname, params, detail::declaredNames(static_cast<Params*>(nullptr)));
    return detail::wrap<F, typename Sig::Result>(std::forward<F>(f), static_cast<Params*>(nullptr),
                                                 std::make_index_sequence<std::tuple_size_v<Params>>{});
}

py::object makeFunction(const std::string& name, const std::string& qualname, const std::string& module,
                        std::vector<Param> params, Body body);

// What a function asks before its body runs, once its arguments are bound:
// `divert` returns true when it has taken the call over (the call then
// returns None at once), false to let the body run here. The GUI hand-off
// of the controls' input ports is one (common/handoff.hpp).
class Gate {
public:
    // What a gate keeps while the body runs here (a picture to give back):
    // told how the body ended, then dropped.
    class Pass {
    public:
        virtual ~Pass() = default;
        // The body returned.
        virtual void taken() noexcept {}
        // The body raised: `raised` is the Python exception (null for a C++
        // one), which travels on whatever this does.
        virtual void refused(py::error_already_set* raised) noexcept = 0;
    };
    // `pass`: set by a gate that lets the body run here and must know how
    // it ended.
    virtual bool divert(const py::handle& function, Args& bound, std::unique_ptr<Pass>& pass) = 0;
    // What the function's `__gate__` shows: a short name of the gate.
    virtual const char* name() const = 0;
};
// Puts `gate` before the body of `function`, one of the package's functions.
void setGate(const py::handle& function, std::shared_ptr<Gate> gate);
// Makes `function` one that a GUI toolkit calls (a slot, a paint or mouse
// handler): whatever it raises goes to reportRaised (guard.hpp) and the call
// returns None, since an exception escaping into Qt ends the process.
void setGuarded(const py::handle& function);
// The call `function(*bound)` rebuilt from bound arguments, made through
// Python (so the function's gate and its error handling apply again).
py::object callBound(const py::handle& function, const Args& bound);

// Module globals of the module being built or run. Each module calls
// setGlobals first thing in its body; functions look their dependencies up
// here when they run, so a test can replace any of them.
void setGlobals(py::module_ m);
py::dict globals();
// The same for a name held as a Python string (an interned one keeps the
// lookup to one hash probe).
py::object G(py::handle name);
const std::string& moduleName();

// A function that is bound nowhere (a callback handed to a toolkit, an exit
// hook, a slot): `qualname` ("Owner.name" or a plain name), its body's
// names checked as def checks them.
template <class F>
py::object makeCallable(const std::string& qualname, std::vector<Param> params, F&& f) {
    Body body = makeBody(qualname, params, std::forward<F>(f));
    const std::string name = qualname.substr(qualname.rfind('.') + 1);
    return makeFunction(name, qualname, moduleName(), std::move(params), std::move(body));
}

// A module-level function, bound in the module under its name at once.
template <class F>
void def(const char* name, std::vector<Param> params, F&& f) {
    Body body = makeBody(name, params, std::forward<F>(f));
    globals()[name] = makeFunction(name, name, moduleName(), std::move(params), std::move(body));
}

// The output port that fills the consumer list `list` of class `cls` (the
// list's own name when no port of the class fills it).
std::string portOfList(const std::string& cls, const std::string& list);

// The consumer lists of one class.
class Ports {
public:
    Ports() : lists_(std::make_shared<std::vector<py::object>>()) {}
    // self.<list> = [] for every list of the class.
    void open(const py::object& self) const;
    void add(py::handle list) { lists_->push_back(py::reinterpret_borrow<py::object>(list)); }

private:
    std::shared_ptr<std::vector<py::object>> lists_;
};

// A plain class: methods are added in order, `finish` creates the class with
// `type(name, bases, ns)` and binds it in the module.
class Class {
public:
    explicit Class(const char* name, py::tuple bases = py::tuple());

    template <class F>
    Class& def(const char* name, std::vector<Param> params, F&& f) {
        const std::string qualname = name_ + "." + name;
        Body body = makeBody(qualname, params, std::forward<F>(f));
        ns_[name] = makeFunction(name, qualname, moduleName(), std::move(params), std::move(body));
        return *this;
    }
    const std::string& name() const { return name_; }
    // An output port: the method `method(self, fun)` appends `fun` to the
    // consumer list attribute `list`, which the constructor opens with
    // ports().open(self).
    Class& port(const char* method, const char* list);
    const Ports& ports() const { return ports_; }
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
    Ports ports_;
};

}  // namespace zuvo
