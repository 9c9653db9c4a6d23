// What a control shows, taken before an input port's body runs and given
// back if the body raises: so a payload that fails half-way through its
// drawing (matplotlib refusing data after the axes were cleared, a value's
// own conversion raising after a curve was removed, an artist that fails
// to draw) leaves the display as it was, with its kept data, its artists
// and its picture, whatever kind of payload it was and whichever step
// refused it; and the next payload finds the display as the last good one
// left it.
//
// The state taken is the control's instance dictionary and, through it,
// everything the control's own code can change in place: its containers
// and arrays of every kind (lists, dictionaries, sets, deques, byte arrays,
// numpy arrays of numbers or of objects, objects of the package's own
// classes), and every matplotlib object it reaches (figures, axes, axis,
// ticks, artists, transforms): each one's attribute dictionary, the lists
// and dictionaries they hold, and the small arrays that matplotlib changes
// in place (limits, transform matrices). matplotlib's large arrays are
// data, which it never writes into. Nothing is held once the body has
// returned, unless a toolkit keeps the state until the picture is shown
// (a Qt display on screen draws when it is painted).
#pragma once

#include "pyfunc.hpp"

#include <vector>

namespace zuvo {

class DisplayState {
public:
    // Takes what `control` shows.
    explicit DisplayState(const py::handle& control);
    DisplayState(DisplayState&&) = default;
    DisplayState& operator=(DisplayState&&) = default;
    // Puts it back. A picture that a failed drawing left on the screen is
    // kept; one that a drawing which succeeded before the failure put there
    // is drawn again from the state given back. Never raises: what fails
    // here is reported as unraisable, and a redraw that fails leaves the
    // picture as it is.
    void restore() noexcept;
    // The canvases of the figures the control holds.
    const std::vector<py::object>& canvases() const { return canvases_; }

private:
    struct Saved {
        py::object owner;  // the container or array as it is now
        py::object copy;   // its contents when taken
    };
    std::vector<Saved> dicts_, lists_, arrays_, others_;
    std::vector<py::object> transforms_, figures_, canvases_, kept_;
    std::vector<long long> drawn_;  // each canvas's count of finished drawings

    void take(const py::handle& control);
    void putBack();
};

// Each canvas of the package counts the drawings it finished, so that a
// guard can tell whether a picture reached the screen meanwhile.
void countDrawing(const py::handle& canvas);
long long drawingsOf(const py::handle& canvas);

}  // namespace zuvo
