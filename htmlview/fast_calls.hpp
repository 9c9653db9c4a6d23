// Calls into Python for the parser's hot paths, through the C API: no bound
// method, argument tuple or attribute string is made for each.
#pragma once

#include "htmlview.hpp"

#include <initializer_list>

namespace zuvo::html {

inline py::object call0(const py::handle& obj, const py::handle& name) {
    PyObject* r = PyObject_CallMethodNoArgs(obj.ptr(), name.ptr());
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

inline py::object call1(const py::handle& obj, const py::handle& name, const py::handle& arg) {
    PyObject* r = PyObject_CallMethodOneArg(obj.ptr(), name.ptr(), arg.ptr());
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

inline py::object call2(const py::handle& obj, const py::handle& name, const py::handle& a, const py::handle& b) {
    PyObject* args[] = {obj.ptr(), a.ptr(), b.ptr()};
    PyObject* r = PyObject_VectorcallMethod(name.ptr(), args, 3 | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr);
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

inline bool truth(const py::handle& v) {
    const int t = PyObject_IsTrue(v.ptr());
    if (t < 0) throw py::error_already_set();
    return t == 1;
}

// container[key], with a dict read directly.
inline py::object item(const py::handle& container, const py::handle& key) {
    PyObject* v = PyDict_CheckExact(container.ptr()) ? Py_XNewRef(PyDict_GetItemWithError(container.ptr(), key.ptr()))
                                                     : PyObject_GetItem(container.ptr(), key.ptr());
    if (!v) {
        if (!PyErr_Occurred()) PyErr_SetObject(PyExc_KeyError, key.ptr());
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::object>(v);
}

// One part of a (tag, value) pair or of any other sequence of two.
inline py::object pairPart(PyObject* pair, Py_ssize_t at) {
    if (PyTuple_CheckExact(pair) && PyTuple_GET_SIZE(pair) == 2)
        return py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(pair, at));
    py::int_ index(at);
    PyObject* v = PyObject_GetItem(pair, index.ptr());
    if (!v) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(v);
}

inline bool isAny(const py::handle& v, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (textIs(v, n)) return true;
    return false;
}

}  // namespace zuvo::html
