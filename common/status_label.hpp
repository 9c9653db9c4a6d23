// The status label of the device blocks with a widget (the players of
// zuvoSimpleAudio, the recorder of zuvoAudio): a Tk label on the control
// frame, placed with Tk's `place`. The Tk controls' own frame helpers live in zuvoControlls only.
#pragma once

#include "arguments.hpp"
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

// self.ax: a centred label on `win` showing `text` in Arial, placed at g.
inline void makeLabel(const py::object& self, const py::object& win, const LabelLook& look, const char* text,
                      const Geometry& g) {
    using namespace pybind11::literals;
    py::object ax = G("tk"_k).attr("Label"_k)(win, "bg"_a = look.bg, "fg"_a = look.fg, "text"_a = text,
                                              "justify"_a = G("CENTER"_k));
    self.attr("ax"_k) = ax;
    ax.attr("configure"_k)("font"_a = py::make_tuple("Arial", look.fsize));
    placeLabel(ax, g);
}

inline void setLabel(const py::object& self, const py::str& text) {
    using namespace pybind11::literals;
    self.attr("ax"_k).attr("configure"_k)("text"_a = text);
}

// One chain of timer ticks per block: the pending tick's id is kept in
// `timerId`, so a stop cancels it and a tick made by hand replaces it.
inline void cancelTick(const py::object& self) {
    py::object id = self.attr("timerId"_k);
    if (!id.is_none()) self.attr("ax"_k).attr("after_cancel"_k)(id);
    self.attr("timerId"_k) = py::none();
}

inline void scheduleTick(const py::object& self, long long msec) {
    cancelTick(self);
    self.attr("timerId"_k) = self.attr("ax"_k).attr("after"_k)(msec, self.attr("eTimer"_k));
}

}  // namespace zuvo::devices
