// The hand-off of a control's input port to the GUI thread.
//
// A worker thread (a generator's, a timer block's) delivers its payload by
// calling the input ports of its consumers. For a control, that call must
// neither wait for the GUI nor touch the toolkit off its thread: the port
// puts the call into its GUI's queue and returns at once, and the GUI thread
// runs it the next time it looks at its events. On the GUI thread itself a
// port runs at once, as any method does.
//
// A port that replaces what is shown keeps only its newest pending call
// (`Pending::Newest`): a GUI slower than its feed shows the latest payload
// instead of falling behind. A port whose every call matters (appended
// text, a toggle, an added curve) queues them all (`Pending::Every`). Pending
// calls run in the order they were made; a newest call replaces an older one
// of the same port by dropping it and queuing at the end, so a clearing port
// followed by an adding one keeps its meaning.
//
// This file is the toolkit-neutral part. A toolkit supplies a GuiQueue's
// wake-up and error report, and attaches each control to the queue of its
// window when the control is made.
#pragma once

#include "pyfunc.hpp"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <utility>

namespace zuvo {

enum class Pending { Newest, Every };

class GuiQueue {
public:
    // The thread that runs the GUI: the one that makes the queue.
    GuiQueue();

    // Asks the GUI thread to drain soon. Called with the interpreter lock
    // held, from any thread; must not call the toolkit.
    std::function<void()> wake;
    // Reports a call that failed while draining, on the GUI thread, with
    // the error's type, value and traceback (None where it has none).
    std::function<void(const py::object& type, const py::object& value, const py::object& trace)> report;
    // Whether a control can still take a call (its widget not deleted);
    // calls to one that cannot are dropped. None given: all can.
    std::function<bool(const py::handle& control)> alive;

    bool onGuiThread() const;
    bool closed() const { return closed_; }

    // Queues function(*bound), where bound[0] is the control.
    void push(const py::handle& function, Args&& bound, Pending mode);
    // A call made on the GUI thread supersedes an older pending call of the
    // same port.
    void forget(const py::handle& function, const py::handle& self);
    // Runs the pending calls (GUI thread). Calls queued meanwhile wait for
    // the next drain, so a feed faster than the GUI cannot keep it here; a
    // call of this drain that one of them supersedes is dropped.
    void drain();
    // The window is gone: pending and later calls are dropped quietly.
    void close();
    std::size_t pending() const { return calls_.size(); }

private:
    struct Call {
        py::object function;
        Args bound;
        bool newest;  // superseded by a later call of its port
    };
    using Key = std::pair<PyObject*, PyObject*>;  // (function, control)
    // Removes the pending newest call of `key`, if any, and hands it over
    // to be released by the caller once the queue is consistent again.
    std::list<Call> takePending(const Key& key);

    unsigned long guiThread_;
    bool closed_ = false;
    bool woken_ = false;
    bool draining_ = false;
    std::list<Call> calls_;
    std::map<Key, std::list<Call>::iterator> newest_;
};

// The controls and the GUI each belongs to. An entry ends with its control.
void attachToGui(const py::object& control, std::shared_ptr<GuiQueue> queue);
std::shared_ptr<GuiQueue> guiOf(const py::handle& control);

// Makes the method `name` of class `cls` an input port with the hand-off.
void makeInputPort(const py::object& cls, const char* name, Pending mode);

}  // namespace zuvo
