// Axis arithmetic of the line plots: the fixed pixel margins, the value the
// crosshair reads under the pointer, the zoom and shift buttons, and the
// limits a logarithmic axis can take. Plain C++: no Python and no toolkit, so
// that the Tk and Qt plots read and move their axes alike.
//
// Contract: plain doubles in and out; nothing here fails. A range is a pair
// of limits in the order the axis shows them (the first at the left or
// bottom end), so a first limit above the second runs the axis backwards.
#pragma once

#include <cmath>

namespace zuvo::kernels {

enum class Scale { Linear, Log };

struct Range {
    double lo, hi;
};

// --- margins ---------------------------------------------------------------

// The plotting area is the figure less these fixed margins (pixels): room
// for the vertical tick labels, the button column, the top, and the tick
// labels plus the button row.
inline constexpr double kLeft = 60, kRight = 25, kTop = 10, kBottom = 28;

// Subplot fractions of a figure, as matplotlib's subplots_adjust takes them.
struct Margins {
    double left, right, top, bottom;
};

// The fractions that keep the margins on a figure of w x h pixels. A figure
// with no room for them (85 x 38 pixels or less, 0, negative and NaN sizes
// included) takes the fractions of the smallest figure that has a plotting
// area, 86 x 39: every size gets fractions with left below right and bottom
// below top, which matplotlib accepts.
// Other displays keep margins of their own (`px`, in pixels) the same way.
inline Margins margins(double w, double h, Margins px) {
    if (!(w > px.left + px.right)) w = px.left + px.right + 1;
    if (!(h > px.top + px.bottom)) h = px.top + px.bottom + 1;
    return {px.left / w, 1 - px.right / w, 1 - px.top / h, px.bottom / h};
}
inline Margins margins(double w, double h) { return margins(w, h, {kLeft, kRight, kTop, kBottom}); }

// --- the crosshair ---------------------------------------------------------

// The crosshair reads the pointer (pixels from the canvas's lower left
// corner) against the plotting area of a canvas of the given size: the
// horizontal fraction runs from 0 at 60 pixels from the left edge to 1 at 25
// from the right edge, the vertical one from 0 at 30 pixels above the bottom
// edge to 1 at 10 below the top. Neither is clamped: a pointer in a margin
// reads beyond the range. The canvas is wider than 85 and higher than 40.
inline double pointerFractionX(double x, double width) { return (x - 60) / (width - 85); }
inline double pointerFractionY(double y, double height) { return (y - 30) / (height - 40); }

// A pair that an axis of this scale can show as its range: two different
// finite limits, both above 0 on a logarithmic axis.
inline bool showable(Scale s, Range r) {
    if (!std::isfinite(r.lo) || !std::isfinite(r.hi) || r.lo == r.hi) return false;
    return s == Scale::Linear || (r.lo > 0 && r.hi > 0);
}

// The value at the fraction f of the way from r.lo to r.hi: linear in the
// values, or on a logarithmic axis linear in their base-10 exponents (0.5 is
// then the geometric mean). r is showable on the scale.
inline double valueAt(Scale s, Range r, double f) {
    if (s == Scale::Linear) return r.lo + f * (r.hi - r.lo);
    const double a = std::log10(r.lo), b = std::log10(r.hi);
    return std::pow(10.0, a + f * (b - a));
}

// --- the axis buttons ------------------------------------------------------

enum class Step { ZoomIn, ZoomOut, Raise, Lower };

// A zoom divides or multiplies both limits by 1.25, about the value 0; a
// shift adds or subtracts 2.5 % of the span to both, computed once. The
// arithmetic is on the values, whatever the scale: on a logarithmic axis a
// zoom slides the range by log10 1.25 of a decade and keeps its width in
// decades, and a shift changes the lower limit by a larger ratio than the
// upper one. A step is applied only when its result is showable on the
// axis's scale: a shift that takes a logarithmic axis's lower limit to 0 or
// below, or a step beyond the finite numbers, leaves the limits as they were.
inline Range stepped(Range r, Step step) {
    switch (step) {
        case Step::ZoomIn:
            return {r.lo / 1.25, r.hi / 1.25};
        case Step::ZoomOut:
            return {r.lo * 1.25, r.hi * 1.25};
        case Step::Raise:
        case Step::Lower:
            break;
    }
    const double d = 0.025 * (r.hi - r.lo);
    return step == Step::Raise ? Range{r.lo + d, r.hi + d} : Range{r.lo - d, r.hi - d};
}

// --- limits of a logarithmic axis ------------------------------------------

// What the limit setter of a logarithmic horizontal axis stores in place of
// a limit of 0 or below: the first becomes 1e-11, the second 2e-11, so that
// a pair of two such limits still differs.
inline constexpr double kFirstPositive = 1e-11, kSecondPositive = 2e-11;

}  // namespace zuvo::kernels
