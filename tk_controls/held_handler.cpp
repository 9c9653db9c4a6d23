#include "held_handler.hpp"

#include <csignal>
#include <utility>

namespace zuvo::tk {

using namespace pybind11::literals;

namespace {

// Set by the stand-in: a Ctrl-C came while the handler was held.
bool g_ctrlCHeld = false;

py::object heldCtrlCStandIn() {
    static auto* standIn = new py::object(
        makeCallable("_heldCtrlC", {"signum", "frame"}, [](Arg<"signum">, Arg<"frame">) { g_ctrlCHeld = true; }));
    return *standIn;
}

class HeldHandler {
public:
    HeldHandler() {
        if (!onMainThread()) return;
        py::object signal = py::module_::import("signal");
        py::object handler = signal.attr("getsignal"_k)(static_cast<int>(SIGINT));
        if (!PyCallable_Check(handler.ptr()) || handler.is(signal.attr("default_int_handler"_k)) ||
            handler.is(heldCtrlCStandIn()))
            return;
        // A handler that had not run runs here, before anything is held.
        signal.attr("signal"_k)(static_cast<int>(SIGINT), heldCtrlCStandIn());
        script_ = handler;
    }
    ~HeldHandler() {
        try {
            giveBack();
        } catch (py::error_already_set& e) {
            e.discard_as_unraisable("giving a script its SIGINT handler back");
        }
    }
    // Runs the script's handler where a Ctrl-C came meanwhile: what it
    // raises is raised here.
    void release() {
        if (giveBack() && PyErr_CheckSignals() < 0) throw py::error_already_set();
    }

private:
    // Whether a Ctrl-C came while the handler was held; it is then pending
    // again, for the script's handler.
    bool giveBack() {
        if (!script_) return false;
        py::object script = std::exchange(script_, py::object());
        py::object signal = py::module_::import("signal");
        // A handler that the drain's own code set stays. Setting one runs
        // the handlers of signals that came first, which may raise: the
        // script gets its handler back all the same.
        if (signal.attr("getsignal"_k)(static_cast<int>(SIGINT)).is(heldCtrlCStandIn())) {
            try {
                signal.attr("signal"_k)(static_cast<int>(SIGINT), script);
            } catch (py::error_already_set&) {
                signal.attr("signal"_k)(static_cast<int>(SIGINT), script);
                throw;
            }
        }
        if (!std::exchange(g_ctrlCHeld, false)) return false;
        PyErr_SetInterruptEx(SIGINT);
        return true;
    }

    py::object script_;
};

}  // namespace

void drainHoldingCtrlC(GuiQueue& q) {
    HeldHandler held;
    q.drain();
    held.release();
}

}  // namespace zuvo::tk
