#include "pyfunc.hpp"

#include "guard.hpp"

#include <pybind11/detail/exception_translation.h>
#if defined(__GLIBCXX__)
#include <cxxabi.h>
#endif
#include <structmember.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <unordered_map>

namespace zuvo {

Param::Param(const char* n) : name(n) {
    std::string_view s(n);
    if (s.starts_with("**")) {
        kind = VarKw;
        name = std::string(s.substr(2));
    } else if (s.starts_with("*")) {
        kind = VarArgs;
        name = std::string(s.substr(1));
    }
}

namespace {

// The module's globals live as long as the module, which is never unloaded;
// the holder is never destroyed, so no destructor runs after the interpreter
// has ended.
py::object* g_globals = nullptr;
std::string* g_moduleName = nullptr;

struct FuncData {
    std::string name, qualname, module;
    std::vector<Param> params;
    std::size_t nPositional = 0;  // plain parameters before any *args
    int varArgs = -1, varKw = -1;
    Body body;
    std::shared_ptr<Gate> gate;
    bool guarded = false;
    py::object signature;  // built on first use
};

struct FuncObject {
    PyObject_HEAD vectorcallfunc vectorcall;
    FuncData* data;
};

PyTypeObject* g_funcType = nullptr;

std::string quotedList(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += names.size() > 2 ? ", " : " ";
        if (i + 1 == names.size() && names.size() > 1) out += "and ";
        out += "'" + names[i] + "'";
    }
    return out;
}

[[noreturn]] void typeError(const std::string& msg) { throw py::type_error(msg); }

void bindArguments(const FuncData& d, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, Args& out) {
    const auto n = d.params.size();
    out.assign(n, py::object());
    const std::string who = d.qualname + "()";

    Py_ssize_t nPos = static_cast<Py_ssize_t>(d.nPositional);
    Py_ssize_t take = nargs < nPos ? nargs : nPos;
    for (Py_ssize_t i = 0; i < take; ++i) out[i] = py::reinterpret_borrow<py::object>(args[i]);
    if (nargs > nPos) {
        if (d.varArgs < 0) {
            std::size_t withDefault = 0;
            for (std::size_t i = 0; i < d.nPositional; ++i)
                if (d.params[i].def) ++withDefault;
            std::string takes;
            if (withDefault == 0)
                takes = std::to_string(nPos) + " positional argument" + (nPos == 1 ? "" : "s");
            else
                takes = "from " + std::to_string(nPos - withDefault) + " to " + std::to_string(nPos) +
                        " positional arguments";
            typeError(who + " takes " + takes + " but " + std::to_string(nargs) + (nargs == 1 ? " was" : " were") +
                      " given");
        }
        py::tuple extra(nargs - nPos);
        for (Py_ssize_t i = nPos; i < nargs; ++i) extra[i - nPos] = py::reinterpret_borrow<py::object>(args[i]);
        out[d.varArgs] = std::move(extra);
    } else if (d.varArgs >= 0) {
        out[d.varArgs] = py::tuple();
    }

    py::dict extraKw;
    if (kwnames) {
        Py_ssize_t nkw = PyTuple_GET_SIZE(kwnames);
        for (Py_ssize_t k = 0; k < nkw; ++k) {
            PyObject* key = PyTuple_GET_ITEM(kwnames, k);
            const char* kname = PyUnicode_AsUTF8(key);
            if (!kname) throw py::error_already_set();
            int idx = -1;
            for (std::size_t i = 0; i < n; ++i) {
                if (d.params[i].kind == Param::Plain && d.params[i].name == kname) {
                    idx = static_cast<int>(i);
                    break;
                }
            }
            auto value = py::reinterpret_borrow<py::object>(args[nargs + k]);
            if (idx < 0) {
                if (d.varKw < 0) typeError(who + " got an unexpected keyword argument '" + kname + "'");
                extraKw[key] = value;
                continue;
            }
            if (out[idx]) typeError(who + " got multiple values for argument '" + kname + "'");
            out[idx] = std::move(value);
        }
    }
    if (d.varKw >= 0) out[d.varKw] = std::move(extraKw);

    std::vector<std::string> missingPos, missingKw;
    for (std::size_t i = 0; i < n; ++i) {
        if (out[i]) continue;
        const Param& p = d.params[i];
        if (p.def) {
            out[i] = p.def;
        } else if (p.kind == Param::Plain) {
            (i < d.nPositional ? missingPos : missingKw).push_back(p.name);
        }
    }
    auto missing = [&](const std::vector<std::string>& names, const char* what) {
        typeError(who + " missing " + std::to_string(names.size()) + " required " + what + " argument" +
                  (names.size() == 1 ? "" : "s") + ": " + quotedList(names));
    };
    if (!missingPos.empty()) missing(missingPos, "positional");
    if (!missingKw.empty()) missing(missingKw, "keyword-only");
}

// An exception that ends the application (anything but an Exception:
// KeyboardInterrupt, SystemExit), raised in a handler that Qt called. It
// cannot leave the handler, since PyQt5 aborts the process on one that
// escapes into Qt; it waits here while Qt's event loop quits, and is raised
// again where Python code resumes after the loop (the script's exec() line),
// as it would have been raised there without Qt in between. The first one
// wins: a second Ctrl-C while the loop winds down adds nothing.
PyObject* g_ending = nullptr;

int raiseEnding(void*) {
    if (!g_ending) return 0;
    PyErr_SetRaisedException(std::exchange(g_ending, nullptr));
    return -1;
}

// Python runs pending calls at the next instruction of the main thread, the
// GUI thread here.
void raiseWhenPythonResumes() {
    if (Py_AddPendingCall(&raiseEnding, nullptr) == 0) return;
    // The queue is full (it holds 32 calls): the exception cannot be raised
    // again, so it is printed rather than lost.
    PyErr_SetRaisedException(std::exchange(g_ending, nullptr));
    PyErr_WriteUnraisable(nullptr);
}

PyObject* qtCore() {
    PyObject* core = PyDict_GetItemString(PyImport_GetModuleDict(), "PyQt5.QtCore");  // borrowed
    return core == Py_None ? nullptr : core;
}

PyObject* afterLoop(PyObject* self, PyObject*);
PyMethodDef g_afterLoopDef = {"_afterEventLoop", &afterLoop, METH_NOARGS, nullptr};

// Made once, never destroyed: Qt may hold the connection until the process
// ends.
py::handle afterLoopHook() {
    static PyObject* hook = PyCFunction_New(&g_afterLoopDef, nullptr);
    if (!hook) throw py::error_already_set();
    return hook;
}

// Qt emits aboutToQuit once its event loop has returned, just before exec()
// gives control back to Python: a pending call armed earlier would fire in
// the next handler Qt calls while the loop winds down.
PyObject* afterLoop(PyObject*, PyObject*) {
    try {
        if (PyObject* core = qtCore()) {
            py::object app = py::reinterpret_borrow<py::object>(core).attr("QCoreApplication").attr("instance")();
            if (!app.is_none()) app.attr("aboutToQuit").attr("disconnect")(afterLoopHook());
        }
    } catch (py::error_already_set& e) {
        e.discard_as_unraisable("disconnecting the end of the application");
    }
    raiseWhenPythonResumes();
    Py_RETURN_NONE;
}

// Quits the running Qt event loop; false when no loop runs (the handler was
// called by Qt outside exec(), a test's simulated click, or by Python).
bool quitEventLoop() {
    PyObject* core = qtCore();
    if (!core) return false;
    py::handle qt(core);
    py::object app = qt.attr("QCoreApplication").attr("instance")();
    if (app.is_none() || qt.attr("QThread").attr("currentThread")().attr("loopLevel")().cast<int>() == 0) return false;
    app.attr("aboutToQuit").attr("connect")(afterLoopHook());
    app.attr("quit")();
    return true;
}

void endApplication(PyObject* raised) {
    if (g_ending) {
        Py_DECREF(raised);
        return;
    }
    g_ending = raised;
    try {
        if (quitEventLoop()) return;
    } catch (py::error_already_set& e) {
        e.discard_as_unraisable("quitting the Qt event loop");
    }
    raiseWhenPythonResumes();
}

// An Exception goes to sys.excepthook, once, and the handler returns None;
// an excepthook that fails itself is reported as unraisable.
void reportToExcepthook(PyObject* raised) {
    PyObject* hook = PySys_GetObject("excepthook");  // borrowed
    if (hook && hook != Py_None) {
        PyObject* tb = PyException_GetTraceback(raised);
        PyObject* r = PyObject_CallFunctionObjArgs(hook, reinterpret_cast<PyObject*>(Py_TYPE(raised)), raised,
                                                   tb ? tb : Py_None, nullptr);
        Py_XDECREF(tb);
        if (r)
            Py_DECREF(r);
        else
            PyErr_WriteUnraisable(hook);
    } else {
        PyErr_SetRaisedException(Py_NewRef(raised));
        PyErr_WriteUnraisable(nullptr);
    }
    Py_DECREF(raised);
}

PyObject* guardRaised() {
    reportRaised();
    Py_RETURN_NONE;
}

void (*g_afterGuarded)() = nullptr;

PyObject* funcVectorcall(PyObject* self, PyObject* const* args, std::size_t nargsf, PyObject* kwnames) {
    const FuncData& d = *reinterpret_cast<FuncObject*>(self)->data;
    try {
        Args bound;
        bindArguments(d, args, PyVectorcall_NARGS(nargsf), kwnames, bound);
        std::unique_ptr<Gate::Pass> pass;
        if (d.gate && d.gate->divert(self, bound, pass)) Py_RETURN_NONE;
        if (!pass) {
            py::object result = d.body(bound);
            if (d.guarded && g_afterGuarded) g_afterGuarded();
            return result.release().ptr();
        }
        try {
            py::object result = d.body(bound);
            pass->taken();
            pass.reset();
            return result.release().ptr();
        } catch (py::error_already_set& e) {
            pass->refused(&e);
            throw;
#if defined(__GLIBCXX__)
        } catch (abi::__forced_unwind&) {
            // The thread is being ended (see below): no Python call now.
            throw;
#endif
        } catch (...) {
            pass->refused(nullptr);
            throw;
        }
    } catch (py::error_already_set& e) {
        e.restore();
#if defined(__GLIBCXX__)
    } catch (abi::__forced_unwind&) {
        // A thread being ended: thread_end.cpp parks it before any frame of
        // ours, so this is only passed on, never stopped (which would abort).
        throw;
#endif
    } catch (const ArgumentError& e) {
        PyErr_SetString(e.type(), (d.qualname + ": " + e.what()).c_str());
    } catch (...) {
        // pybind11's own translation: its exception types, the standard
        // library's (out_of_range as IndexError, bad_alloc as MemoryError...)
        // and any translator a module registers.
        py::detail::try_translate_exceptions();
    }
    if (d.guarded && PyErr_Occurred()) return guardRaised();
    return nullptr;
}

void funcDealloc(PyObject* self) {
    auto* f = reinterpret_cast<FuncObject*>(self);
    PyTypeObject* tp = Py_TYPE(self);
    delete f->data;
    tp->tp_free(self);
    Py_DECREF(tp);
}

PyObject* funcDescrGet(PyObject* self, PyObject* obj, PyObject*) {
    if (obj == nullptr || obj == Py_None) return Py_NewRef(self);
    return PyMethod_New(self, obj);
}

PyObject* funcRepr(PyObject* self) {
    const auto& d = *reinterpret_cast<FuncObject*>(self)->data;
    return PyUnicode_FromFormat("<function %s at %p>", d.qualname.c_str(), self);
}

PyObject* getName(PyObject* self, void*) {
    return PyUnicode_FromString(reinterpret_cast<FuncObject*>(self)->data->name.c_str());
}
PyObject* getQualname(PyObject* self, void*) {
    return PyUnicode_FromString(reinterpret_cast<FuncObject*>(self)->data->qualname.c_str());
}
PyObject* getModule(PyObject* self, void*) {
    return PyUnicode_FromString(reinterpret_cast<FuncObject*>(self)->data->module.c_str());
}
PyObject* getDoc(PyObject*, void*) { Py_RETURN_NONE; }
// None, or the name of the gate before the body (an input port's hand-off:
// "newest" or "every"), so that tests find the ports from the classes.
PyObject* getGate(PyObject* self, void*) {
    const auto& gate = reinterpret_cast<FuncObject*>(self)->data->gate;
    if (!gate) Py_RETURN_NONE;
    return PyUnicode_FromString(gate->name());
}

// Pickled by reference, as Python functions are: the qualified name, looked
// up in the module again when loaded.
PyObject* funcReduce(PyObject* self, PyObject*) {
    return PyUnicode_FromString(reinterpret_cast<FuncObject*>(self)->data->qualname.c_str());
}

PyMethodDef funcMethods[] = {
    {"__reduce__", funcReduce, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyObject* getSignature(PyObject* self, void*) {
    FuncData& d = *reinterpret_cast<FuncObject*>(self)->data;
    if (d.signature) return d.signature.inc_ref().ptr();
    try {
        py::module_ inspect = py::module_::import("inspect");
        py::object P = inspect.attr("Parameter"_k);
        py::list params;
        bool kwOnly = false;
        for (const Param& p : d.params) {
            py::object kind;
            if (p.kind == Param::VarArgs) {
                kind = P.attr("VAR_POSITIONAL"_k);
                kwOnly = true;
            } else if (p.kind == Param::VarKw) {
                kind = P.attr("VAR_KEYWORD"_k);
            } else {
                kind = kwOnly ? P.attr("KEYWORD_ONLY"_k) : P.attr("POSITIONAL_OR_KEYWORD"_k);
            }
            py::dict extra;
            if (p.def) extra["default"] = p.def;
            if (p.annotation) extra["annotation"] = p.annotation;
            params.append(P(p.name, kind, **extra));
        }
        d.signature = inspect.attr("Signature"_k)(params);
        return d.signature.inc_ref().ptr();
    } catch (py::error_already_set& e) {
        e.restore();
        return nullptr;
    }
}

// A fresh dict each time, as a function's own would be after a change: the
// annotations are part of the function's definition and not changed here.
PyObject* getAnnotations(PyObject* self, void*) {
    const FuncData& d = *reinterpret_cast<FuncObject*>(self)->data;
    try {
        py::dict out;
        for (const Param& p : d.params)
            if (p.annotation) out[py::str(p.name)] = p.annotation;
        return out.release().ptr();
    } catch (py::error_already_set& e) {
        e.restore();
        return nullptr;
    }
}

PyGetSetDef funcGetset[] = {
    {"__name__", getName, nullptr, nullptr, nullptr},
    {"__qualname__", getQualname, nullptr, nullptr, nullptr},
    {"__module__", getModule, nullptr, nullptr, nullptr},
    {"__doc__", getDoc, nullptr, nullptr, nullptr},
    {"__signature__", getSignature, nullptr, nullptr, nullptr},
    {"__annotations__", getAnnotations, nullptr, nullptr, nullptr},
    {"__gate__", getGate, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyMemberDef funcMembers[] = {
    {"__vectorcalloffset__", Py_T_PYSSIZET, offsetof(FuncObject, vectorcall), Py_READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr},
};

PyTypeObject* funcType() {
    if (g_funcType) return g_funcType;
    static PyType_Slot slots[] = {
        {Py_tp_dealloc, reinterpret_cast<void*>(funcDealloc)},
        {Py_tp_call, reinterpret_cast<void*>(PyVectorcall_Call)},
        {Py_tp_descr_get, reinterpret_cast<void*>(funcDescrGet)},
        {Py_tp_repr, reinterpret_cast<void*>(funcRepr)},
        {Py_tp_getset, funcGetset},
        {Py_tp_methods, funcMethods},
        {Py_tp_members, funcMembers},
        {0, nullptr},
    };
    static PyType_Spec spec = {
        "zuvo.function",
        sizeof(FuncObject),
        0,
        Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_VECTORCALL | Py_TPFLAGS_METHOD_DESCRIPTOR | Py_TPFLAGS_IMMUTABLETYPE |
            Py_TPFLAGS_DISALLOW_INSTANTIATION,
        slots,
    };
    PyObject* t = PyType_FromSpec(&spec);
    if (!t) throw py::error_already_set();
    g_funcType = reinterpret_cast<PyTypeObject*>(t);  // kept for the life of the process
    return g_funcType;
}

}  // namespace

py::object makeFunction(const std::string& name, const std::string& qualname, const std::string& module,
                        std::vector<Param> params, Body body) {
    auto data = std::make_unique<FuncData>();
    data->name = name;
    data->qualname = qualname;
    data->module = module;
    bool seenStar = false;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const Param& p = params[i];
        if (p.kind == Param::VarArgs) {
            data->varArgs = static_cast<int>(i);
            seenStar = true;
        } else if (p.kind == Param::VarKw) {
            data->varKw = static_cast<int>(i);
        } else if (!seenStar) {
            data->nPositional = i + 1;
        }
    }
    data->params = std::move(params);
    data->body = std::move(body);

    PyTypeObject* tp = funcType();
    auto* obj = PyObject_New(FuncObject, tp);
    if (!obj) throw py::error_already_set();
    obj->vectorcall = funcVectorcall;
    obj->data = data.release();
    return py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(obj));
}

namespace {

FuncData& dataOf(const py::handle& function) {
    if (!g_funcType || Py_TYPE(function.ptr()) != g_funcType)
        throw py::type_error("not a function of the package: " + std::string(py::repr(function)));
    return *reinterpret_cast<FuncObject*>(function.ptr())->data;
}

}  // namespace

void setGate(const py::handle& function, std::shared_ptr<Gate> gate) { dataOf(function).gate = std::move(gate); }

void setGuarded(const py::handle& function) { dataOf(function).guarded = true; }

void reportRaised() {
    PyObject* raised = PyErr_GetRaisedException();
    if (!raised) return;
    if (PyErr_GivenExceptionMatches(raised, PyExc_Exception))
        reportToExcepthook(raised);
    else
        endApplication(raised);
}

void reportRaised(py::error_already_set& e) {
    e.restore();
    reportRaised();
}

bool applicationEnding() { return g_ending != nullptr; }

void afterGuardedCalls(void (*look)()) { g_afterGuarded = look; }

py::object callBound(const py::handle& function, const Args& bound) {
    const FuncData& d = dataOf(function);
    py::list positional;
    py::dict keywords;
    for (std::size_t i = 0; i < d.params.size(); ++i) {
        const Param& p = d.params[i];
        if (p.kind == Param::VarArgs) {
            for (py::handle v : bound[i]) positional.append(v);
        } else if (p.kind == Param::VarKw) {
            for (auto item : py::reinterpret_borrow<py::dict>(bound[i])) keywords[item.first] = item.second;
        } else if (i < d.nPositional) {
            positional.append(bound[i]);
        } else {
            keywords[py::str(p.name)] = bound[i];
        }
    }
    return py::reinterpret_borrow<py::object>(function)(*py::tuple(positional), **keywords);
}

void setGlobals(py::module_ m) {
    g_globals = new py::object(m.attr("__dict__"_k));
    g_moduleName = new std::string(py::str(m.attr("__name__"_k)));
}

py::dict globals() {
    if (!g_globals) throw std::logic_error("module globals used before setGlobals");
    return py::reinterpret_borrow<py::dict>(*g_globals);
}

py::object G(py::handle name) {
    if (!g_globals) throw std::logic_error("module globals used before setGlobals");
    PyObject* v = PyDict_GetItemWithError(g_globals->ptr(), name.ptr());
    if (!v) {
        if (!PyErr_Occurred()) PyErr_Format(PyExc_NameError, "name '%U' is not defined", name.ptr());
        throw py::error_already_set();
    }
    return py::reinterpret_borrow<py::object>(v);
}

const std::string& moduleName() { return *g_moduleName; }

py::handle key(const char* name) {
    // Only ever touched with the interpreter lock held; the keys view the
    // interned strings' own text, which lives as long as the process.
    static auto* cache = new std::unordered_map<std::string_view, PyObject*>();
    auto it = cache->find(std::string_view(name));
    if (it != cache->end()) return it->second;
    PyObject* s = PyUnicode_InternFromString(name);
    if (!s) throw py::error_already_set();
    const char* text = PyUnicode_AsUTF8(s);
    if (!text) throw py::error_already_set();
    cache->emplace(std::string_view(text), s);
    return s;
}

namespace detail {

void checkNames(const std::string& qualname, const std::vector<Param>& params,
                const std::vector<std::string_view>& declared) {
    bool same = declared.size() == params.size();
    for (std::size_t i = 0; same && i < params.size(); ++i) same = declared[i] == params[i].name;
    if (same) return;
    auto join = [](auto&& names) {
        std::string out;
        for (const auto& n : names) out += (out.empty() ? "" : ", ") + std::string(n);
        return out;
    };
    std::vector<std::string_view> listed;
    for (const Param& p : params) listed.push_back(p.name);
    throw py::type_error(qualname + ": the body takes (" + join(declared) + ") but the parameter list is (" +
                         join(listed) + ")");
}

}  // namespace detail

Class::Class(const char* name, py::tuple bases) : name_(name), bases_(std::move(bases)) {
    ns_["__module__"] = moduleName();
    ns_["__qualname__"] = name_;
}

void Ports::open(const py::object& self) const {
    for (const py::object& list : *lists_) self.attr(list) = py::list();
}

namespace {

// (class, list) -> port, filled as classes are built.
std::map<std::pair<std::string, std::string>, std::string>& portNames() {
    static auto* names = new std::map<std::pair<std::string, std::string>, std::string>();
    return *names;
}

}  // namespace

std::string portOfList(const std::string& cls, const std::string& list) {
    auto found = portNames().find({cls, list});
    return found == portNames().end() ? list : found->second;
}

Class& Class::port(const char* method, const char* list) {
    portNames()[{name_, list}] = method;
    py::handle name = key(list);
    ports_.add(name);
    auto body = [name](Arg<"self"> self, Arg<"fun"> fun) { self.attr(name).attr("append"_k)(fun); };
    return def(method, {"self", "fun"}, body);
}

py::object Class::finish() {
    auto type = py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyType_Type));
    py::object cls = type(name_, bases_, ns_);
    globals()[name_.c_str()] = cls;
    return cls;
}

}  // namespace zuvo
