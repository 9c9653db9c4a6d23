// The pop-out of the picture and figure displays: a window of the control's
// own Tk interpreter with a figure of its own. pyplot would start a second
// interpreter and main loop, which stalls a running instrument until that
// window is closed.
#pragma once

#include "frame.hpp"

namespace zuvo::tk {

// Opens a Toplevel of `widget`'s window, with a new Figure whose one axes is
// handed to `draw`; the window is destroyed again when drawing fails.
py::object popOutWindow(const py::object& widget, const std::function<void(const py::object& fig)>& draw);

}  // namespace zuvo::tk
