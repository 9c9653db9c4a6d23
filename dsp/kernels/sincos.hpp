// Cosine and sine of a whole array of phases, in a loop the compiler
// vectorises. Plain C++ over contiguous doubles: no Python.
//
// Contract:
//   sinCos(ph, n, c, s) writes c[i] = cos(ph[i]), s[i] = sin(ph[i]) for
//   i < n; ph may not alias c or s.
//   error   |ph| <= kSinCosReach: within 2.5 ulp of the true cosine and sine
//           of the double ph[i] (measured against long double over 10^6
//           phases spread over the whole reach: largest 2.4 ulp, mean 0.34).
//           Above the reach, and for inf and NaN, the values are std::cos
//           and std::sin of ph[i], so huge phases stay as exact as libm's.
//   zero    cos 0 = 1 and sin 0 = 0 exactly, so a block that starts at
//           sample 0 is not rotated at all.
//
// Why it is accurate: the phase is reduced by a multiple k of pi/2 held as
// three parts of 30, 30 and 53 bits; for |k| < 2^23 (the reach) k times each
// of the first two parts is exact, so the reduced angle r (|r| <= pi/4) is
// only rounded once. On |r| <= pi/4 the Taylor series of sin up to r^15 and
// of cos up to r^16 leave a remainder below 5e-17, under half an ulp.
#pragma once

#include <cmath>
#include <cstddef>

#include "common/kernels/simd.hpp"

namespace zuvo::kernels {

// Largest |phase| reduced here: |k| stays below 2^22, half the exact range.
inline constexpr double kSinCosReach = 4194304.0 * 1.5707963267948966;

ZUVO_WIDE_CLONES inline void sinCos(const double* ph, std::size_t n, double* c, double* s) {
    constexpr double twoOverPi = 0.63661977236758134308;
    constexpr double pio2a = 0x1.921fb54p+0, pio2b = 0x1.10b46118p-30, pio2c = 0x1.313198a2e037p-61;
    // adding and subtracting 1.5 * 2^52 rounds to the nearest integer without a
    // conversion, which the baseline vector set lacks
    constexpr double round = 6755399441055744.0;
    double far = 0.0;
#pragma omp simd reduction(max : far)
    for (std::size_t i = 0; i < n; ++i) {
        const double p = ph[i];
        far = std::fabs(p) > far ? std::fabs(p) : far;
        const double k = (p * twoOverPi + round) - round;
        const double r = ((p - k * pio2a) - k * pio2b) - k * pio2c;
        const double r2 = r * r;
        const double sn =
            r + r * r2 *
                    (-1.0 / 6 +
                     r2 * (1.0 / 120 +
                           r2 * (-1.0 / 5040 +
                                 r2 * (1.0 / 362880 + r2 * (-1.0 / 39916800 +
                                                            r2 * (1.0 / 6227020800 + r2 * (-1.0 / 1307674368000)))))));
        const double cs =
            1.0 +
            r2 * (-0.5 +
                  r2 * (1.0 / 24 + r2 * (-1.0 / 720 +
                                         r2 * (1.0 / 40320 +
                                               r2 * (-1.0 / 3628800 +
                                                     r2 * (1.0 / 479001600 + r2 * (-1.0 / 87178291200 +
                                                                                   r2 * (1.0 / 20922789888000.0))))))));
        // quadrant: q = k - 4 round(k / 4) is one of -2 .. 2
        const double q = k - 4.0 * ((k * 0.25 + round) - round);
        const bool odd = q == 1.0 || q == -1.0;
        const double cv = odd ? sn : cs, sv = odd ? cs : sn;
        c[i] = (q == 1.0 || q == 2.0 || q == -2.0) ? -cv : cv;
        s[i] = (q == -1.0 || q == 2.0 || q == -2.0) ? -sv : sv;
    }
    if (far <= kSinCosReach) return;  // inf and NaN come out NaN, as from libm
    for (std::size_t i = 0; i < n; ++i) {
        if (std::fabs(ph[i]) > kSinCosReach && std::isfinite(ph[i])) {
            c[i] = std::cos(ph[i]);
            s[i] = std::sin(ph[i]);
        }
    }
}

}  // namespace zuvo::kernels
