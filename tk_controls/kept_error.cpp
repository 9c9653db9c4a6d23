/*
 * Moves tkinter's one kept exception in and out. takeKeptError reads it by running a main loop
 * that raises it and so clears it. keepError plants a new one through a temporary Tcl command
 * whose Python function raises it. If that Tcl call raises a TclError, the error is swallowed.
 */
#include "kept_error.hpp"

#include <limits>
#include <memory>
#include <utility>

namespace zuvo::tk {

using namespace pybind11::literals;

py::object takeKeptError(const py::object& tkapp, bool dispatching) {
    py::object kept;
    try {
        tkapp.attr("mainloop"_k)(std::numeric_limits<int>::max());
    } catch (py::error_already_set& e) {
        kept = e.value();
    }
    if (dispatching) tkapp.attr("willdispatch"_k)();
    return kept;
}

void keepError(const py::object& tkapp, py::object raised) {
    static const char* command = "zuvo_kept_error";
    auto held = std::make_shared<py::object>(std::move(raised));
    tkapp.attr("createcommand"_k)(command, makeCallable("_keptError", {}, [held] {
                                      // std::exchange empties the shared holder, so the exception
                                      // is handed over at most once, and PyErr_SetRaisedException
                                      // takes the released reference.
                                      PyErr_SetRaisedException(std::exchange(*held, py::object()).release().ptr());
                                      throw py::error_already_set();
                                  }));
    try {
        tkapp.attr("call"_k)(command);
    } catch (py::error_already_set& e) {
        if (!e.matches(G("tk"_k).attr("TclError"_k))) throw;
    }
    tkapp.attr("deletecommand"_k)(command);
}

}  // namespace zuvo::tk
