// Data ranges of plotted samples. Plain C++: no Python.
#pragma once

#include <cmath>
#include <cstddef>

namespace zuvo::kernels {

// Smallest and largest finite value of n doubles. `finite` counts the values
// that took part; NaN and infinities are skipped, so one bad sample cannot
// turn the whole range into NaN. With finite == 0, lo and hi are meaningless.
struct FiniteRange {
    double lo = 0.0;
    double hi = 0.0;
    std::size_t finite = 0;
};

inline FiniteRange finiteRange(const double* v, std::size_t n) {
    FiniteRange r;
    std::size_t i = 0;
    for (; i < n; ++i) {
        if (std::isfinite(v[i])) {
            r.lo = r.hi = v[i];
            r.finite = 1;
            ++i;
            break;
        }
    }
    for (; i < n; ++i) {
        const double x = v[i];
        if (!std::isfinite(x)) continue;
        if (x < r.lo) r.lo = x;
        if (x > r.hi) r.hi = x;
        ++r.finite;
    }
    return r;
}

// The vertical range that shows a curve: its finite range, widened by a
// tenth of the magnitude on each side when the curve is constant, so that a
// constant curve sits in the middle of the axis whatever its sign. A
// constant 0 stays (0, 0) for the plotting library to widen.
inline FiniteRange valueRange(const double* v, std::size_t n) {
    FiniteRange r = finiteRange(v, n);
    if (r.finite > 0 && r.lo == r.hi) {
        const double m = std::fabs(r.lo);
        r.lo -= 0.1 * m;
        r.hi += 0.1 * m;
    }
    return r;
}

}  // namespace zuvo::kernels
