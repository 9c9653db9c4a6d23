// The status label of the device blocks with a widget (the players of
// zuvoSimpleAudio, the recorder of zuvoAudio): a Tk label on the control
// frame, placed with Tk's `place`. The Tk controls' own frame helpers live in zuvoControlls only.
#pragma once

#include "arguments.hpp"
#include "block_commands.hpp"
#include "control_frame.hpp"
#include "names.hpp"
#include "pyfunc.hpp"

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

// The Tcl command of a block's timer tick, made with its label on the GUI
// thread and deleted with it. One for the block's life, where tkinter's
// `after` makes a command per tick and deletes it when the tick has run or
// is cancelled: a command (a start, a stop) from another thread that
// cancels a tick the GUI thread is running then deleted a command of the
// same name made meanwhile, and the window's destroy failed on it ("can't
// delete Tcl command"). The command holds the block weakly.
inline void makeTickCommand(const py::object& self, const py::object& ax) {
    py::object block = py::reinterpret_steal<py::object>(PyWeakref_NewRef(self.ptr(), nullptr));
    if (!block) throw py::error_already_set();
    py::cpp_function tick([block]() {
        py::object self = py::reinterpret_borrow<py::object>(PyWeakref_GetObject(block.ptr()));
        if (!self.is_none()) self.attr("eTimer"_k)();
    });
    commandStateOf(self)->tickCommand = py::str(ax.attr("register"_k)(tick)).cast<std::string>();
}

// self.ax: a centred label on `win` showing `text` in Arial, placed at g.
inline void makeLabel(const py::object& self, const py::object& win, const LabelLook& look, const char* text,
                      const Geometry& g) {
    using namespace pybind11::literals;
    py::object ax = G("tk"_k).attr("Label"_k)(win, "bg"_a = look.bg, "fg"_a = look.fg, "text"_a = text,
                                              "justify"_a = G("CENTER"_k));
    self.attr("ax"_k) = ax;
    ax.attr("configure"_k)("font"_a = py::make_tuple("Arial", look.fsize));
    placeLabel(ax, g);
    makeTickCommand(self, ax);
}

inline void setLabel(const py::object& self, const py::str& text) {
    using namespace pybind11::literals;
    self.attr("ax"_k).attr("configure"_k)("text"_a = text);
}

// Cancels the tick `id` (an id of `timerId`, None for none).
inline void cancelTimer(const py::object& self, const py::object& id) {
    if (!id.is_none()) self.attr("ax"_k).attr("tk"_k).attr("call"_k)("after", "cancel", id);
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
    py::object id = self.attr("ax"_k).attr("tk"_k).attr("call"_k)("after", msec, name);
    if (py::object(self.attr("timerId"_k)).is_none())
        self.attr("timerId"_k) = id;
    else
        cancelTimer(self, id);
}

}  // namespace zuvo::devices
