// The Tk control module's own functions, one definer per family, called by
// the module body in the module's documented order.
#pragma once

#include "pyfunc.hpp"
#include "shared.hpp"

namespace zuvo::tk {

void defineGradientFunctions();  // getGradientColor, drawGradientRect, drawGradientRoundRect, drawGradientoval
void defineFig2Image();
void defineFloatCut();
void defineTextWindow();
void defineInsertButton();

// textWindow's window, without its event loop: a Toplevel of `master` (of
// the default root when None) titled t, w by h pixels, showing d in a text
// with a scroll bar. w and h are checked before anything is made.
py::object openTextWindow(const py::object& master, const py::object& t, const py::object& w, const py::object& h,
                          const py::object& d);

}  // namespace zuvo::tk
