// Rising zero crossings and the level measures of a waveform. Plain C++ over
// contiguous doubles.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>

#include "common/kernels/simd.hpp"

namespace zuvo::kernels {

// The loops below issue several vector operations per sample, so a 512-bit
// body halves their time where the processor has one (GCC picks it at load
// time). Contracting a product and a sum into one fused instruction would
// round differently in that body alone: it stays off, so every body gives
// the same bits.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("fp-contract=off")
#endif
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define ZUVO_LEVEL_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define ZUVO_LEVEL_CLONES ZUVO_SIMD_CLONES
#endif

// Positions i in [0, positions) with x[i] <= 0 and x[i+1] > 0: their number,
// the first and the last. Reads x[0 .. positions]; the caller guarantees
// that range. NaN samples never make a crossing.
struct Crossings {
    std::size_t count = 0;
    std::size_t first = 0, last = 0;
};

// Number of crossings at positions [from, to]; reads x[from .. to+1].
ZUVO_LEVEL_CLONES inline std::size_t countRising(const double* x, std::size_t from, std::size_t to) {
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
// max and min are NaN when a sample is NaN, as numpy's are; infinities are
// ordinary values.
//
// Contract:
//   lanes   sample i goes to accumulator i % levelLanes; the lanes are then
//           added pairwise (lane j with lane j + half, halving), so the result
//           does not depend on the vector width of the body the loader picks.
//   passes  two reads of d: the sums and extremes, then the deviations from
//           the finished mean (numpy's own two-pass form of std, which keeps
//           its precision when the mean is large beside the spread).
struct LevelSums {
    double max = 0, min = 0, s1 = 0, s2 = 0, s4 = 0, dev2 = 0;
};

// Sixteen lanes keep two AVX-512 vectors (four AVX2 vectors) of each sum in
// flight, so no add waits for the one before it.
inline constexpr std::size_t levelLanes = 16;

ZUVO_LEVEL_CLONES inline LevelSums levelSums(const double* d, std::size_t n) {
    constexpr std::size_t L = levelLanes;
    LevelSums r;
    if (n == 0) return r;
    double s1[L] = {}, s2[L] = {}, s4[L] = {}, mx[L], mn[L];
    for (std::size_t j = 0; j < L; ++j) mx[j] = mn[j] = d[0];
    const std::size_t body = n - n % L;
    auto add = [&](std::size_t j, double v) {
        const double v2 = v * v;
        s1[j] += v;
        s2[j] += v2;
        s4[j] += v2 * v2;
        mx[j] = v > mx[j] ? v : mx[j];
        mn[j] = v < mn[j] ? v : mn[j];
    };
    for (std::size_t i = 0; i < body; i += L) {
#pragma omp simd
        for (std::size_t j = 0; j < L; ++j) add(j, d[i + j]);
    }
    for (std::size_t i = body; i < n; ++i) add(i - body, d[i]);
    for (std::size_t half = L / 2; half > 0; half /= 2)
        for (std::size_t j = 0; j < half; ++j) {
            s1[j] += s1[j + half];
            s2[j] += s2[j + half];
            s4[j] += s4[j + half];
            mx[j] = mx[j + half] > mx[j] ? mx[j + half] : mx[j];
            mn[j] = mn[j + half] < mn[j] ? mn[j + half] : mn[j];
        }

    const double mean = s1[0] / static_cast<double>(n);
    double e2[L] = {};
    for (std::size_t i = 0; i < body; i += L) {
#pragma omp simd
        for (std::size_t j = 0; j < L; ++j) {
            const double e = d[i + j] - mean;
            e2[j] += e * e;
        }
    }
    for (std::size_t i = body; i < n; ++i) {
        const double e = d[i] - mean;
        e2[i - body] += e * e;
    }
    for (std::size_t half = L / 2; half > 0; half /= 2)
        for (std::size_t j = 0; j < half; ++j) e2[j] += e2[j + half];

    // Squares are never negative, so their sum is NaN only when a sample is:
    // the NaN test costs nothing inside the loop.
    if (s2[0] != s2[0]) mx[0] = mn[0] = std::numeric_limits<double>::quiet_NaN();
    r.max = mx[0];
    r.min = mn[0];
    r.s1 = s1[0];
    r.s2 = s2[0];
    r.s4 = s4[0];
    r.dev2 = e2[0];
    return r;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC pop_options
#endif

}  // namespace zuvo::kernels
