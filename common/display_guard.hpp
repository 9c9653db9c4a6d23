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
//
// A port that only adds to what is shown (a curve over the others, a trace,
// a frame) is guarded for what an add changes (`Taken::Added`): the
// control's attributes and its containers, the figures, axes and axis
// objects with their lists, limits and transforms, but none of the artists
// already there, which an add leaves as they were; the new ones leave with
// the lists given back. So the guard of an add costs what the add does,
// not a copy of every curve drawn before it.
#pragma once

#include "pyfunc.hpp"

#include <vector>

namespace zuvo {

class DisplayState {
public:
    enum class Taken { All, Added };
    // Takes what `control` shows.
    explicit DisplayState(const py::handle& control, Taken taken = Taken::All);
    DisplayState(DisplayState&&) = default;
    DisplayState& operator=(DisplayState&&) = default;
    // Puts it back. A picture that a failed drawing left on the screen is
    // kept; one that a drawing which succeeded before the failure put there
    // is drawn again from the state given back. Never raises: what fails
    // here is reported as unraisable, and a redraw that fails leaves the
    // picture as it is.
    void restore() noexcept;
    // Takes the attributes of `artist` as they are now, where they are not
    // taken yet: an add that changes an artist already there (takes off the
    // curve it replaces) is guarded for that artist too.
    void alsoTake(const py::handle& artist);
    // Whether it holds only what an add changes (Taken::Added).
    bool addedOnly() const { return added_; }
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
    bool added_ = false;

    void take(const py::handle& control, Taken taken);
    void putBack();
};

// Draws the artists of `figure` that changed since they were last drawn
// (matplotlib marks them stale, and the axes and figure holding them), on a
// renderer of the figure's size that nothing shows; the axes' ticks, spines
// and face are left out (the ports check their labelling before drawing).
// Raises what that drawing raises. It is drawn on the limits the axes
// have: automatic limits are fitted when the picture is drawn, over all the
// axes hold (fitted at each call, the fit would cost what they hold).
void drawChanged(const py::handle& figure);

// Each canvas of the package counts the drawings it finished, so that a
// guard can tell whether a picture reached the screen meanwhile.
void countDrawing(const py::handle& canvas);
long long drawingsOf(const py::handle& canvas);

}  // namespace zuvo
