#include "held_handler.hpp"

#include "held_ctrl_c.hpp"

namespace zuvo::tk {

void drainHoldingCtrlC(GuiQueue& q) {
    if (!onMainThread()) return q.drain();
    holdCtrlC();
    try {
        q.drain();
    } catch (...) {
        // A Ctrl-C noted meanwhile is pending for the handler, which runs
        // where Python next looks, after what the drain raised.
        releaseCtrlC();
        throw;
    }
    if (releaseCtrlC() && PyErr_CheckSignals() < 0) throw py::error_already_set();
}

}  // namespace zuvo::tk
