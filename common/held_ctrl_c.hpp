// A script's own SIGINT handler runs, as any, in whatever Python code comes
// next, and while a GUI loop draws that is often code of a library that
// drops what it raises (matplotlib's conversion of a transform reads a
// handler's sys.exit() as a matrix it cannot use): the loop would go on.
// While a loop draws (Qt's exec(), a Tk drain) the handler is held, below
// Python: the operating system's action for SIGINT, which is Python's own C
// handler, gives way to one of ours that only notes the Ctrl-C and writes
// the signal's byte to the package's wake-up socket, so that the loop
// wakes. The loop then gives Python its C handler back and the Ctrl-C to
// run the handler where what it raises ends the loop as raised. Python's
// own record of the handler is never touched: signal.getsignal() gives
// what the script set, a handler chained or saved inside the loop is the
// script's, and one the script sets meanwhile puts Python's C handler back,
// for the next hold to take over. Python's own handler
// (default_int_handler) is not held: what a library makes of its
// KeyboardInterrupt is read from the wake-up socket instead.
//
// Every module carries its own copy of this file, and the state is the
// process's: the copies share one record (and one C handler), so a Tk drain
// inside a Qt loop, or the other way round, holds and gives back the same
// thing.
#pragma once

namespace zuvo {

// Holds the script's SIGINT handler (main thread, interpreter lock held),
// where Python's record of it is a callable other than its own handler and
// the operating system's action is Python's, not SIG_DFL or SIG_IGN. A
// Ctrl-C whose handler has not run yet runs it first: what it raises is
// raised here, with nothing held. Calls nothing of Python's where the
// handler is held already: a loop may ask at each turn.
void holdCtrlC();
// Gives Python its C handler back, if ours is in place; a Ctrl-C noted
// meanwhile is pending again, for whatever handler the script has now to
// run where Python next looks (none for SIG_DFL or SIG_IGN). Whether one
// was noted. Calls nothing of Python's and raises nothing.
bool releaseCtrlC();
// Whether a Ctrl-C was noted while the handler was held.
bool ctrlCNoted();

}  // namespace zuvo
