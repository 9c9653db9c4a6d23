// What the Qt controls add to the shared frame: the Qt side of the GUI
// hand-off, the exception guard on every method Qt calls, and Ctrl-C that
// ends the application whatever its event loop is doing.
#pragma once

#include "control_frame.hpp"
#include "handoff.hpp"
#include "pyfunc.hpp"

#include <initializer_list>
#include <string>
#include <utility>

namespace zuvo::qt {

// Attaches every control made from now on to the application's queue
// (after every class is defined).
void defineQtSide();

// A block without a widget joins the application's queue as a control does,
// so that a worker's call of its input ports runs on the GUI thread. The
// first to join an application gives it the wake-up for signals and the
// sys.excepthook that ends it on Ctrl-C in a handler not ours.
void attachToApplication(const py::object& block);

// A class lists its input ports right after it is made, with `inputPorts`
// (common/handoff.hpp).
using zuvo::inputPorts;

// The methods of a class that Qt calls (slots connected to signals, paint,
// mouse and resize events): each runs behind the exception guard.
void guardHandlers(const py::object& cls, std::initializer_list<const char*> methods);

// The slot of a change signal: the value the signal carries is dropped,
// and onChanged() reads the widget itself.
inline py::object changeSlot(const py::object& self, const std::string& owner) {
    py::object slot =
        makeCallable(owner + ".onChanged", {"*args"}, [self](Arg<"args">) { self.attr("onChanged"_k)(); });
    setGuarded(slot);
    return slot;
}

}  // namespace zuvo::qt
