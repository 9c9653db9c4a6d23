// What a control shows, taken before an input port's body runs and given
// back if the body raises: so a payload that fails half-way through its
// drawing (matplotlib refusing data after the axes were cleared, a value's
// own conversion raising after a curve was removed) leaves the display as
// it was, with its kept data, its artists and its picture, whatever kind of
// payload it was and whichever step refused it.
//
// The state taken is the control's instance dictionary and, through it,
// every matplotlib object it reaches (figures, axes, axis, ticks, artists,
// transforms): each one's attribute dictionary, the lists and dictionaries
// they hold, and the small arrays that matplotlib changes in place (limits,
// transform matrices). Large arrays are data, which matplotlib never writes
// into. Nothing is held once the body has returned.
#pragma once

#include "pyfunc.hpp"

#include <vector>

namespace zuvo {

class DisplayState {
public:
    // Takes what `control` shows.
    explicit DisplayState(const py::handle& control);
    // Puts it back and has every figure it holds drawn again. Never raises:
    // what fails here is reported as unraisable.
    void restore() noexcept;

private:
    struct Saved {
        py::object owner;  // the dictionary, list or array as it is now
        py::object copy;   // its contents when taken
    };
    std::vector<Saved> dicts_, lists_, arrays_;
    std::vector<py::object> transforms_, figures_;

    void take(const py::handle& control);
    void putBack();
};

}  // namespace zuvo
