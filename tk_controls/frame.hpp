// What the Tk controls add to the toolkit-neutral control frame
// (common/control_frame.hpp): placing a widget with Tk's `place`, the
// `resize` built on it, Tk's own reading of numbers, and the steps every Tk
// control's constructor shares.
#pragma once

#include "arguments.hpp"
#include "control_frame.hpp"
#include "ports.hpp"
#include "pyfunc.hpp"
#include "shared.hpp"

namespace zuvo::tk {

// widget.place(x=, y=, width=, height=).
void place(const py::object& widget, const Geometry& g);

// resize(rx, ry): place `ax` at the stored geometry times the ratios.
void addResize(Class& c);

// A Tk window (any tkinter widget) or TypeError: the frame's check of every
// control's `win`, for a constructor that does not take the frame's
// parameters to make it first.
void requireWindow(const py::handle& win, const char* name);

// Refuses v (TypeError for a non-text, non-number, else ValueError) unless Tk
// reads it as a number: the check of a number setter, made before it changes
// anything. Tcl's own parse decides, so " 12 " and "0x10" pass; NaN, which
// every number option of Tk refuses, does not.
void requireTkNumber(const py::object& widget, const py::object& v, const char* name);
// What float() refuses (TypeError or ValueError): a field read back with
// float() may hold only what it accepts.
void requireFloat(const py::handle& v, const char* name);
// What requireTkNumber refuses without asking Tcl, as tkinter's getdouble
// does: anything but a float, a number float() takes, or a text (which Tcl
// reads on the GUI thread).
void requireTkNumberType(const py::handle& v, const char* name);

// What a control that shows a text gives Tk, converted before anything is
// stored: Tk ends the process on some values (an object whose str() raises,
// a list that contains itself), so they must be refused or made text first.
struct TextLook {
    py::int_ fsize;
    py::str text, bg, fg;
    Geometry g;
};
// Converts them and judges the colours as Tk reads them, then stores the
// geometry, the colours and the text (data).
TextLook textControl(const Frame& f, const py::object& cb, const py::object& cf, const py::object& txt,
                     const py::object& fsize);

// self.bg and self.fg: the colours the control was made with.
void storeColours(const py::object& self, const py::object& cb, const py::object& cf);

// Makes `ax` the control's widget: self.ax, the Arial font of `fsize`, placed
// at g.
void mount(const py::object& self, const py::object& ax, const py::object& fsize, const Geometry& g);

// The form `d` of a label or a progress bar: 0 horizontal (true), 1
// vertical. Any other form would build no widget and fail only at the first
// setter.
bool horizontalForm(const py::object& d);

}  // namespace zuvo::tk
