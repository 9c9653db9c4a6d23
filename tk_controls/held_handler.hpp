// A script's own SIGINT handler runs, as any, in whatever Python code comes
// next, and inside a drawing that is often code of a library that drops
// what it raises (matplotlib's conversions of its arguments clear it): a
// handler's sys.exit() would be lost, and the loop would go on. While a
// drain runs, a stand-in takes the handler's place and only notes that a
// Ctrl-C came; the script's handler runs as the drain ends, where what it
// raises ends the loop as raised. Python's own handler stays: what a
// library makes of its KeyboardInterrupt is read from the wake-up socket.
#pragma once

#include "handoff.hpp"

namespace zuvo::tk {

// q.drain(), with the script's SIGINT handler held back on the main
// thread; what the handler raises as the drain ends is raised here.
void drainHoldingCtrlC(GuiQueue& q);

}  // namespace zuvo::tk
