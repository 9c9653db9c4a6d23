// Dial arithmetic of the knobs and gauges. Plain C++: no Python and no
// toolkit, so that the Tk and Qt instruments point alike.
//
// Angles are in degrees. They turn into radians with 3.14/180, not pi/180:
// the scales have always been drawn that way, and the mouse is read back
// with the same 3.14, so a pointer lies where the mouse is.
#pragma once

#include <cmath>
#include <limits>

namespace zuvo::kernels {

inline constexpr double kDegree = 3.14 / 180;  // 0.017444444444444446
inline constexpr double kPerRadian = 180 / 3.14;

struct Point {
    double x, y;
};

// Where a value lies in its range (lo, hi): v - lo and hi - lo.
struct Span {
    double offset, range;
    double fraction() const { return offset / range; }
};

// The point at radius r and dial angle theta around (cx, cy); theta counts
// counter-clockwise from straight up (90 is 9 o'clock).
inline Point dialPoint(double cx, double cy, double r, double theta) {
    const double a = theta * kDegree;
    return {cx - r * std::sin(a), cy - r * std::cos(a)};
}

// A knob's pointer angle: 0 at the lower-left end, clockwise over the top
// (135) to the lower-right end (270).
inline double knobDialAngle(double pointer) { return 135 - pointer; }

// A knob's pointer sweeps this many degrees from the range's low end to its
// high end.
inline constexpr double kKnobSweep = 270;

// The knob's pointer angle of the mouse at (x, y) around (cx, cy), in
// [0, 360): above 270 lies the dead gap below the centre.
inline double knobPointerAt(double cx, double cy, double x, double y) {
    double a = kPerRadian * std::atan2(cy - y, cx - x) + 45;
    if (a < 0) a += 360;
    return a;
}

// scale (v - lo) / (hi - lo): where v stands in the range, as a pointer
// angle, for any finite v, lo and hi (hi != lo). A pointer on its circle has
// a place for every such value: where a double overflows on the way, the
// angle is taken in long double (whose range holds every such quotient)
// less whole turns of the drawing, 2 pi / kDegree degrees each.
inline double dialShare(double v, double lo, double hi, double scale) {
    static_assert(std::numeric_limits<long double>::max_exponent >= 4 * std::numeric_limits<double>::max_exponent);
    const double offset = v - lo, range = hi - lo, a = scale * offset / range;
    if (std::isfinite(offset) && std::isfinite(range) && std::isfinite(a)) return a;
    const long double turn = 2 * 3.141592653589793238462643383279502884L / kDegree;
    const long double wide = scale * (static_cast<long double>(v) - lo) / (static_cast<long double>(hi) - lo);
    return static_cast<double>(std::fmod(wide, turn));
}

// The value a knob's pointer angle stands for: the inverse of its pointer
// angle dialShare(v, lo, hi, kKnobSweep).
inline double knobValueAt(double pointer, double lo, double hi) { return pointer / kKnobSweep * (hi - lo) + lo; }

// A gauge's needle: the dial angle 150 - 300 f of the fraction f of the
// range, from share = dialShare(v, vmin, vmax, 300) as 300 - share - 150.
inline double gaugeNeedleAngle(double share) { return 300 - share - 150; }

}  // namespace zuvo::kernels
