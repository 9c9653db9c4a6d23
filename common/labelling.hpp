// What matplotlib can label: limits given to an axis, and data whose range
// an automatic axis is fitted to. Near the largest float neither has one
// bound, so matplotlib is asked, on a figure that no window shows.
#pragma once

#include "pyfunc.hpp"

#include <functional>

namespace zuvo::charts {

// --- limits matplotlib can label ------------------------------------------------
//
// Tick arithmetic near the largest float overflows, and matplotlib fails on
// it only when it draws, after the limits are set. A pair whose limits are
// 0 or from 1e-100 to 1e100 in size is labelled on any scale and axis
// length; whether another is depends on the axis's length (the tick count
// follows it), and is tried.

// The axis 'x' or 'y' of `scale` ("linear", "log") labels lo to hi on axes
// at `position` (left, bottom, width and height in fractions of the figure)
// of a figure `figsize` inches at `dpi` (None: matplotlib's own), as tried
// on such a figure that no window shows, for a pair that is not ordinary.
bool labelsAxis(const py::object& figsize, const py::object& dpi, const py::object& position, const py::object& scale,
                char axis, const py::object& lo, const py::object& hi);
// The same for the axes self.<axes> as they are now, which are read only
// for a pair that is not ordinary.
bool labelable(const py::object& self, py::handle axes, char axis, const py::object& lo, const py::object& hi);
// The same on `scale`, whatever the axes show now: the scale a plot's axis
// will have (a semilog plot's logarithmic axis comes with its first curve).
// Only the figure's size and resolution and the place laid out for the
// axes are read, for a pair that is not ordinary; nothing is written, so a
// worker may ask while the GUI thread draws.
bool labelableOn(const py::object& self, py::handle axes, const char* scale, char axis, const py::object& lo,
                 const py::object& hi);

// The class of a refusal of limits that matplotlib cannot label: its own
// failure is an OverflowError on a logarithmic axis and a ValueError on a
// linear one, and the refusal is both.
PyObject* cannotLabel();
// "lo and hi must be a range the axis can label, got ... and ...".
[[noreturn]] void refuseCannotLabel(const char* loName, const char* hiName, const py::object& lo, const py::object& hi);

// --- data matplotlib can range and label -----------------------------------------
//
// Samples near the largest float pass every check of their kind and then
// fail when matplotlib draws them: the margins it adds to an automatic
// axis, or the ticks of the range it fits, overflow. No one bound tells
// which (a margin that would run past the largest float is given up, and
// the range labels again), so matplotlib decides: the data are drawn, as
// the display draws them, on axes laid out as the display's on a figure
// that no window shows, the automatic axes are fitted to them, and their
// ticks are worked out. Samples up to 1e290 in size are fitted and
// labelled on any axes: judging them costs one pass over them, and reads
// nothing of the display, so a check asks holdsHuge before it reads what
// the rest depends on.

// numpy's overflow to inf in the tick decades and the margins (and what a
// trial computes from it) is no refusal of its own: numpy's warnings are
// quiet while one lives, on its thread.
class QuietNumpy {
public:
    QuietNumpy();
    ~QuietNumpy();
    QuietNumpy(const QuietNumpy&) = delete;
    QuietNumpy& operator=(const QuietNumpy&) = delete;

private:
    py::object state_;
};
// How matplotlib fails on a range it cannot fit or label (LinAlgError, the
// 3-D axes' failure, is a ValueError too).
bool drawingFailed(const py::error_already_set& e);

// Whether v holds a finite value beyond 1e290 in size (an array of floats,
// or of objects numpy makes floats of; no other kind holds one).
bool holdsHuge(const py::object& v);

// Python's cycle collector waits while one lives (on any thread: the
// collector is the process's), and runs again once the last has gone.
class CollectorPaused {
public:
    CollectorPaused();
    ~CollectorPaused();
    CollectorPaused(const CollectorPaused&) = delete;
    CollectorPaused& operator=(const CollectorPaused&) = delete;
};

// A figure that no window shows, for a trial. What a figure holds is tied
// in reference cycles (an axes and its artists, a transform and the weak
// references to its parents), which only the cycle collector frees: left
// to it, a hundred trials of thousands of bars pile up hundreds of
// megabytes before it comes round. So the collector waits while a trial
// lives, everything the trial makes stays in its youngest generation, and
// that generation alone is collected when the trial ends: a pass over
// little more than what the trial made. Made before anything drawn on it,
// so that all of that has been let go when it ends.
class TrialFigure {
public:
    // Of `figsize` inches at `dpi` (None: matplotlib's own).
    TrialFigure(const py::object& figsize, const py::object& dpi);
    // Of the size and resolution of the figure of `ax`, with axes laid out
    // as `ax` (the place laid out for them, their projection): axes().
    // Only read from `ax`, so a worker may ask while the GUI draws.
    explicit TrialFigure(const py::object& ax);
    ~TrialFigure();
    TrialFigure(const TrialFigure&) = delete;
    TrialFigure& operator=(const TrialFigure&) = delete;

    const py::object& figure() const { return figure_; }
    const py::object& axes() const { return axes_; }

private:
    CollectorPaused paused_;
    py::object figure_, axes_;
};

// How a display's axes meet new data.
struct Fit {
    // The axes matplotlib fits to the data (the others keep fixed limits).
    bool x = true, y = true;
    // The data go over what the axes hold, on the scales they have.
    bool overlay = false;
    // The scales the display gives its axes after drawing (null: those the
    // drawing leaves).
    const char* xscale = nullptr;
    const char* yscale = nullptr;
    // The display refits its axes to what they hold after drawing (relim).
    bool relim = false;
};

// A parameter's values and its name, for a refusal.
struct Named {
    const char* name;
    const py::object& values;
};

// What a display draws of its data, done on trial axes.
using TrialDraw = std::function<void(const py::object& trial)>;

// Refuses data (horizontal along the x axis, vertical along the other)
// whose drawing by `draw` on axes like `ax`, the automatic axes fitted as
// `fit` says, fails or leaves an axis that cannot be labelled; in the class
// cannotLabel(), naming the parameter of that axis. For huge data: the
// caller asks holdsHuge first.
void requireLabelledFit(const py::object& ax, const Fit& fit, const TrialDraw& draw, const Named& horizontal,
                        const Named& vertical);

// The fit of an overlay on `ax`: the axes it fits now, over what it holds.
Fit overlayFit(const py::object& ax);
// requireLabelledFit of the curve ax.<method>(t, x) (plot, stem, scatter,
// semilogx, ...): t along the x axis, x along the other.
void requireLabelledCurve(const py::object& ax, const char* method, const py::object& t, const py::object& x,
                          const Fit& fit);

// "name must be values whose range the <axis> axis can label, got v", as
// cannotLabel().
[[noreturn]] void refuseUnlabelled(const char* name, const char* axis, const py::handle& v);

}  // namespace zuvo::charts
