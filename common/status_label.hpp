// The status label of the device blocks with a widget (the players of
// zuvoSimpleAudio, the recorder of zuvoAudio): a Tk label on the control
// frame, placed with Tk's `place`. The Tk controls' own frame helpers live in zuvoControlls only.
#pragma once

#include "arguments.hpp"
#include "block_commands.hpp"
#include "control_frame.hpp"
#include "names.hpp"
#include "pyfunc.hpp"
#include "waker.hpp"

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

namespace zuvo::devices {

inline void placeLabel(const py::object& label, const Geometry& g) {
    using namespace pybind11::literals;
    label.attr("place"_k)("x"_a = g.x0, "y"_a = g.y0, "width"_a = g.w, "height"_a = g.h);
}

// What the label is given, converted before anything is made: Tk ends the
// process on some values (an object whose str() raises, a list holding
// itself) and on fonts of thousands of pixels.
struct LabelLook {
    py::str bg, fg;
    py::int_ fsize;
};

inline LabelLook labelLook(const py::object& cb, const py::object& cf, const py::object& fsize) {
    return {tkText(cb), tkText(cf), py::int_(fontSize(fsize, "fsize"))};
}

inline py::object weakRef(const py::object& self) {
    py::object ref = py::reinterpret_steal<py::object>(PyWeakref_NewRef(self.ptr(), nullptr));
    if (!ref) throw py::error_already_set();
    return ref;
}

// The Tcl command of a block's timer tick, made with its label on the GUI
// thread and deleted with it. One for the block's life, where tkinter's
// `after` makes a command per tick and deletes it when the tick has run or
// is cancelled: a command (a start, a stop) from another thread that
// cancels a tick the GUI thread is running then deleted a command of the
// same name made meanwhile, and the window's destroy failed on it ("can't
// delete Tcl command"). The command holds the block weakly.
inline void makeTickCommand(const py::object& self, const py::object& ax) {
    py::object block = weakRef(self);
    py::cpp_function tick([block]() {
        py::object self = py::reinterpret_borrow<py::object>(PyWeakref_GetObject(block.ptr()));
        if (!self.is_none()) self.attr("eTimer"_k)();
    });
    commandStateOf(self)->tickCommand = py::str(ax.attr("register"_k)(tick)).cast<std::string>();
}

// A start or a stop may come from any thread, and its Tk calls (the label's
// text, the tick's timer) with it. tkinter hands a Tk call of another
// thread to the Tk thread and waits for the answer without bound, and the
// main loop ends as soon as the window is destroyed: a call it had not
// answered by then is answered by nothing, and its thread never returns.
// So a label keeps count of the Tk calls of other threads under way, its
// <Destroy> answers them before the loop can end, and from then on the
// block makes no Tk call from any thread.
namespace detail {

struct LabelLink {
    unsigned long tkThread;  // the thread that made the label: its interpreter's
    int waiting = 0;         // other threads' Tk calls under way; read and written with the interpreter lock
};

// The links of the labels whose window stands, by label; an entry holds its
// label, so no other object takes its address meanwhile. Never destroyed:
// the process may end with windows open.
inline std::unordered_map<PyObject*, std::pair<py::object, std::shared_ptr<LabelLink>>>& labelLinks() {
    static auto* links = new std::unordered_map<PyObject*, std::pair<py::object, std::shared_ptr<LabelLink>>>();
    return *links;
}

inline std::shared_ptr<LabelLink> linkOf(const py::object& self) {
    py::object ax = py::getattr(self, "ax"_k, py::none());
    auto& links = labelLinks();
    auto it = links.find(ax.ptr());
    return it == links.end() ? nullptr : it->second.second;
}

// tkinter's Tk call from another thread is an event of its own, which Tcl
// runs whatever kinds of events it is asked for. Asked for a kind that no
// event source has (with TCL_DONT_WAIT, 1 << 1), Tcl runs those calls
// alone: no timer, window event or idle callback runs inside the destroy.
constexpr int kOtherThreadsCalls = (1 << 6) | (1 << 1);

// Runs the calls that other threads have handed to the Tk thread until none
// of the label's is under way. Each is queued a moment after its count, and
// tkinter gives up one that finds no main loop within a second; the limit
// only bounds a case nobody has seen.
inline void answerWaitingCalls(const py::object& tkapp, const LabelLink& link) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    py::object once = tkapp.attr("dooneevent"_k);
    while (link.waiting > 0 && std::chrono::steady_clock::now() < end) {
        if (!truthy(once(kOtherThreadsCalls)))
            withoutInterpreter([] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    }
}

// Cancels every pending tick of the block's command, the last that a
// thread's call made while the window was going included.
inline void cancelTicks(const py::object& tkapp, const std::string& tick) {
    py::object call = tkapp.attr("call"_k), split = tkapp.attr("splitlist"_k);
    for (py::handle id : split(call("after", "info"))) {
        py::tuple info = split(call("after", "info", id));
        if (info.size() > 0 && py::str(info[0]).cast<std::string>() == tick) call("after", "cancel", id);
    }
}

}  // namespace detail

// The label's link, and its end with the label, whatever destroys it.
inline void linkLabel(const py::object& self, const py::object& ax) {
    auto link = std::make_shared<detail::LabelLink>();
    link->tkThread = PyThread_get_thread_ident();
    py::object block = weakRef(self);
    py::object tkapp = ax.attr("tk"_k);
    PyObject* key = ax.ptr();
    py::cpp_function gone([link, block, tkapp, key, tick = commandStateOf(self)->tickCommand](py::handle) {
        detail::labelLinks().erase(key);
        detail::answerWaitingCalls(tkapp, *link);
        detail::cancelTicks(tkapp, tick);
        py::object self = py::reinterpret_borrow<py::object>(PyWeakref_GetObject(block.ptr()));
        if (!self.is_none()) self.attr("timerId"_k) = py::none();
    });
    ax.attr("bind"_k)("<Destroy>", gone, "+");
    detail::labelLinks().insert_or_assign(key, std::make_pair(ax, link));
}

// self.ax: a centred label on `win` showing `text` in Arial, placed at g.
inline void makeLabel(const py::object& self, const py::object& win, const LabelLook& look, const char* text,
                      const Geometry& g) {
    using namespace pybind11::literals;
    py::object ax = G("tk"_k).attr("Label"_k)(win, "bg"_a = look.bg, "fg"_a = look.fg, "text"_a = text,
                                              "justify"_a = G("CENTER"_k));
    self.attr("ax"_k) = ax;
    makeTickCommand(self, ax);
    linkLabel(self, ax);
    ax.attr("configure"_k)("font"_a = py::make_tuple("Arial", look.fsize));
    placeLabel(ax, g);
}

// What a command that needs the label raises once its window is gone: what
// Tk raises for a widget that is gone.
[[noreturn]] inline void windowGone(const py::object& self) {
    const std::string owner = py::str(py::type::of(self).attr("__name__"_k));
    PyErr_SetString(G("tk"_k).attr("TclError"_k).ptr(), (owner + ": its window is gone").c_str());
    throw py::error_already_set();
}

inline void requireLabel(const py::object& self) {
    if (!detail::linkOf(self)) windowGone(self);
}

// Makes `call`, a Tk call of the block's label, from any thread while the
// window stands; false, with nothing called, once it is gone.
template <class F>
bool whileLabelStands(const py::object& self, F&& call) {
    std::shared_ptr<detail::LabelLink> link = detail::linkOf(self);
    if (!link) return false;
    if (PyThread_get_thread_ident() == link->tkThread) {
        call();
        return true;
    }
    ++link->waiting;
    struct Answered {
        detail::LabelLink& link;
        ~Answered() { --link.waiting; }
    } answered{*link};
    call();
    return true;
}

inline void setLabel(const py::object& self, const py::str& text) {
    using namespace pybind11::literals;
    if (!whileLabelStands(self, [&] { self.attr("ax"_k).attr("configure"_k)("text"_a = text); })) windowGone(self);
}

// Cancels the tick `id` (an id of `timerId`, None for none). Once the
// window is gone its ticks are cancelled already.
inline void cancelTimer(const py::object& self, const py::object& id) {
    if (id.is_none()) return;
    whileLabelStands(self, [&] { self.attr("ax"_k).attr("tk"_k).attr("call"_k)("after", "cancel", id); });
}

// One chain of timer ticks per block: the pending tick's id is kept in
// `timerId`, so a stop cancels it and a tick made by hand replaces it. The
// id is taken before it is cancelled, so two threads never cancel one tick.
inline void cancelTick(const py::object& self) {
    py::object id = self.attr("timerId"_k);
    self.attr("timerId"_k) = py::none();
    cancelTimer(self, id);
}

// Of two threads that schedule at once, the first to keep its tick keeps
// it, and the other cancels its own: one chain.
inline void scheduleTick(const py::object& self, long long msec) {
    cancelTick(self);
    const std::string& name = commandStateOf(self)->tickCommand;
    py::object id;
    if (!whileLabelStands(self, [&] { id = self.attr("ax"_k).attr("tk"_k).attr("call"_k)("after", msec, name); }))
        windowGone(self);
    if (py::object(self.attr("timerId"_k)).is_none())
        self.attr("timerId"_k) = id;
    else
        cancelTimer(self, id);
}

}  // namespace zuvo::devices
