// What the Qt controls add to the shared frame: the Qt side of the GUI
// hand-off, and the exception guard on every method Qt calls.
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
// so that a worker's call of its input ports runs on the GUI thread.
void attachToApplication(const py::object& block);

// The input ports of a class: called from a worker, each hands its call to
// the GUI thread (common/handoff.hpp). A class lists them right after it is
// made, as `inputPorts(cls, {{"setValueSingle", Pending::Newest}})`; a
// port may name the check that its body makes first (common/handoff.hpp),
// which a worker's call then runs before queuing.
struct InputPort {
    const char* method;
    Pending mode;
    PortCheck check = nullptr;
};
void inputPorts(const py::object& cls, std::initializer_list<InputPort> ports);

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
