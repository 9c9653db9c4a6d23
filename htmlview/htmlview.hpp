// The HTML view: a subset of HTML with inline styles rendered into Tk text
// widgets through a subclass of the standard library's HTML parser.
#pragma once

#include "arguments.hpp"
#include "pyfunc.hpp"

namespace zuvo::html {

// Module data: the constant classes, the initial style stacks and the
// font-family chooser.
void defineVocabulary();
void defineDefaultStack();
void defineGetExistingFont();
// HLinkSlot and ListTag.
void defineHLinkSlot();
void defineListTag();
// HTMLTextParser.
void defineParser();
// The text widgets and the windows.
void defineWidgets();
void defineWindows();

// Tcl commands of one Tk widget, called directly: tkinter's option
// handling costs more than the commands themselves when a page makes
// thousands of them.
struct TkCalls {
    py::object call, path;
    explicit TkCalls(const py::handle& w) : call(w.attr("tk"_k).attr("call"_k)), path(w.attr("_w"_k)) {}
    TkCalls(py::object call, py::object path) : call(std::move(call)), path(std::move(path)) {}
    template <class... A>
    py::object operator()(A&&... a) const {
        return call(path, std::forward<A>(a)...);
    }
};

// folder and name (str) joined by the platform's rules, whatever
// characters they hold.
py::str joinPath(const py::handle& folder, const py::handle& name);

// True when `s` is a str equal to the ASCII text `ascii`.
bool textIs(const py::handle& s, const char* ascii);

}  // namespace zuvo::html
