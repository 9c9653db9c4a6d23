// A script's own SIGINT handler runs, as any, in whatever Python code comes
// next, and inside a drawing that is often code of a library that drops
// what it raises (matplotlib's conversions of its arguments clear it): a
// handler's sys.exit() would be lost, and the loop would go on. While a
// drain runs, the handler is held below Python (held_ctrl_c.hpp), and runs
// as the drain ends, where what it raises ends the loop as raised;
// signal.getsignal() still gives it meanwhile.
#pragma once

#include "handoff.hpp"

namespace zuvo::tk {

// q.drain(), with the script's SIGINT handler held on the main thread; what
// the handler raises as the drain ends is raised here.
void drainHoldingCtrlC(GuiQueue& q);

}  // namespace zuvo::tk
