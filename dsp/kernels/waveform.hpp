// Rising zero crossings and the level measures of a waveform. Plain C++ over
// contiguous doubles.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>

#include "simd.hpp"

namespace zuvo::kernels {

// Positions i in [0, positions) with x[i] <= 0 and x[i+1] > 0: their number,
// the first and the last. Reads x[0 .. positions]; the caller guarantees
// that range. NaN samples never make a crossing.
struct Crossings {
    std::size_t count = 0;
    std::size_t first = 0, last = 0;
};

// Number of crossings at positions [from, to]; reads x[from .. to+1].
ZUVO_SIMD_CLONES inline std::size_t countRising(const double* x, std::size_t from, std::size_t to) {
    std::size_t c = 0;
#pragma omp simd reduction(+ : c)
    for (std::size_t k = from; k <= to; ++k) c += static_cast<std::size_t>((x[k] <= 0.0) & (x[k + 1] > 0.0));
    return c;
}

inline Crossings risingCrossings(const double* x, std::size_t positions) {
    Crossings r;
    std::size_t i = 0;
    while (i < positions && !(x[i] <= 0.0 && x[i + 1] > 0.0)) ++i;
    if (i == positions) return r;
    r.first = i;
    std::size_t j = positions - 1;
    while (!(x[j] <= 0.0 && x[j + 1] > 0.0)) --j;
    r.last = j;
    if (j == i) {
        r.count = 1;
        return r;
    }
    r.count = countRising(x, i, j);
    return r;
}

// Sums over the n samples of d: extremes, plain sum, sums of squares and of
// fourth powers, and the sum of squared deviations from the mean s1 / n.
struct LevelSums {
    double max = 0, min = 0, s1 = 0, s2 = 0, s4 = 0, dev2 = 0;
};

ZUVO_SIMD_CLONES inline LevelSums levelSums(const double* d, std::size_t n) {
    LevelSums r;
    if (n == 0) return r;
    double mx = d[0], mn = d[0], s1 = 0, s2 = 0, s4 = 0;
    bool nan = false;
#pragma omp simd reduction(+ : s1, s2, s4) reduction(max : mx) reduction(min : mn) reduction(| : nan)
    for (std::size_t i = 0; i < n; ++i) {
        const double v = d[i], v2 = v * v;
        s1 += v;
        s2 += v2;
        s4 += v2 * v2;
        mx = v > mx ? v : mx;
        mn = v < mn ? v : mn;
        nan |= (v != v);
    }
    const double mean = s1 / static_cast<double>(n);
    double dev2 = 0;
#pragma omp simd reduction(+ : dev2)
    for (std::size_t i = 0; i < n; ++i) {
        const double e = d[i] - mean;
        dev2 += e * e;
    }
    if (nan) mx = mn = std::numeric_limits<double>::quiet_NaN();  // numpy's max/min propagate NaN
    r.max = mx;
    r.min = mn;
    r.s1 = s1;
    r.s2 = s2;
    r.s4 = s4;
    r.dev2 = dev2;
    return r;
}

}  // namespace zuvo::kernels
