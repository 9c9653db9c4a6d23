#include "held_handler.hpp"

#include "held_ctrl_c.hpp"

namespace zuvo::tk {

void drainHoldingCtrlC(GuiQueue& q) {
    if (!onMainThread()) return q.drain();
    holdCtrlC();
    try {
        q.drain();
    } catch (...) {
        // What the drain raised ends the loop already: a Ctrl-C noted
        // meanwhile is left to the handler, where Python next looks.
        releaseCtrlC();
        throw;
    }
    if (releaseCtrlC() && PyErr_CheckSignals() < 0) throw py::error_already_set();
}

}  // namespace zuvo::tk
