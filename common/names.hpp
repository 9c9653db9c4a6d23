// Attribute and global names as interned Python strings, the one way the
// package names attributes: `self.attr("Fs"_k)`, `G("np"_k)`.
//
// The interpreter's attribute caches only hit for the very same string
// object, and a plain `attr("Fs")` makes a new string at every call. "Fs"_k
// makes its string once per name and module; key(name) does the same for a
// name known only at run time.
#pragma once

#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace py = pybind11;

namespace zuvo {

// A string literal usable as a template argument.
template <std::size_t N>
struct Name {
    char text[N];
    constexpr Name(const char (&s)[N]) { std::copy_n(s, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

template <Name S>
py::handle operator""_k() {
    // Only ever touched with the interpreter lock held; the string lives as
    // long as the process, like the module.
    static PyObject* const interned = [] {
        PyObject* s = PyUnicode_InternFromString(S.text);
        if (!s) throw py::error_already_set();
        return s;
    }();
    return interned;
}

py::handle key(const char* name);

}  // namespace zuvo
