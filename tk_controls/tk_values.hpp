// What Tk will make of a value, judged without Tk: the checks an input port
// runs in the worker that calls it (no Tcl call may be made there), so that
// a payload Tk would refuse is refused in that worker, in the words the GUI
// thread's own check uses. Where the judgement cannot be made without Tk
// (a Tcl value, a colour in one of the colour spaces whose numbers X
// converts, such as "rgbi:" and "CIEXYZ:", Tk's own colours on Windows and
// macOS) the value is left to the GUI thread.
#pragma once

#include "frame.hpp"

namespace zuvo::tk {

// A value a Tk number option (a scale's or a progress bar's value) takes, as
// tkinter hands it over: ints and floats as values, texts as Tcl reads them
// (" 12 ", "0x10"; never NaN), anything else as its str(). Refused as
// requireTkNumber refuses, and a number whose text Tcl cannot read
// (np.complex64(1j) is "1j", a Fraction "1/3") as "must be a number whose
// text reads as one".
void requireTclNumber(const py::handle& v, const char* name);
// requireTclNumber, then Tcl's own reading on the GUI thread.
void requireTkReadsNumber(const py::object& widget, const py::object& v, const char* name);
// Tcl's own reading of v on the GUI thread: of v itself where tkinter hands
// it over as it is (`asGiven`), otherwise of its str(), whose refusal is
// that the number's text does not read as one.
void requireTkReadsHanded(const py::object& widget, const py::object& v, const char* name, bool asGiven);

// A colour text that Tk knows: "#" and 3, 6, 9 or 12 hex digits, X's
// "rgb:" form, or one of the X11 colour names (any case, spaces as X spells
// them). Refused in requireTkColour's words.
void requireTkColourName(const py::handle& v, const char* name);

}  // namespace zuvo::tk
