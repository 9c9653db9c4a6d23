// Single-sided amplitude spectrum from a real FFT, and the peak correction
// that gives strong isolated lines the frequency and amplitude interpolated
// from their two neighbouring bins (rectangular-window leakage model).
// Plain C++.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "common/kernels/simd.hpp"

namespace zuvo::kernels {

// From the first `bins` FFT values X[k] (interleaved re, im): the amplitude
// 2 |X[k]| / n and the frequency k * fs / n of each bin.
ZUVO_SIMD_CLONES inline void amplitudeBins(const double* reim, std::size_t bins, double n, double fs, double* freq,
                                           double* amp) {
    double lo = 1.0, hi = 1.0;
#pragma omp simd reduction(min : lo) reduction(max : hi)
    for (std::size_t k = 0; k < bins; ++k) {
        const double re = reim[2 * k], im = reim[2 * k + 1];
        const double r = std::sqrt(re * re + im * im);
        lo = r < lo ? r : lo;
        hi = r > hi ? r : hi;
        amp[k] = r;
    }
    const bool careful = lo <= 1e-150 || hi >= 1e150;
    // a 32-bit index: x86 has no vector conversion of 64-bit integers to
    // double before AVX-512, and a 64-bit one would keep this loop scalar
    if (bins <= 0x7fffffff) {
        const int nb = static_cast<int>(bins);
#pragma omp simd
        for (int k = 0; k < nb; ++k) freq[k] = static_cast<double>(k) * fs / n;
    } else {
        for (std::size_t k = 0; k < bins; ++k) freq[k] = static_cast<double>(k) * fs / n;
    }
    // squares that overflow, or underflow and lose precision: the slow form
    if (careful) {
        for (std::size_t k = 0; k < bins; ++k)
            if (!(amp[k] > 1e-150 && amp[k] < 1e150)) amp[k] = std::hypot(reim[2 * k], reim[2 * k + 1]);
    }
#pragma omp simd
    for (std::size_t k = 0; k < bins; ++k) amp[k] = 2 * amp[k] / n;
}

// Bins i in [3, searchEnd) that exceed both neighbours on each side
// (i-1, i-2, i+1, i+2) and the threshold, in ascending order. searchEnd is
// clamped so that i+2 stays inside the len bins.
inline std::vector<std::size_t> findPeaks(const double* amp, std::size_t len, long long searchEnd, double threshold) {
    std::vector<std::size_t> out;
    if (len < 3) return out;
    long long end = searchEnd;
    if (end > static_cast<long long>(len) - 2) end = static_cast<long long>(len) - 2;
    for (long long i = 3; i < end; ++i) {
        const double v = amp[i];
        if (v > amp[i - 1] && v > amp[i - 2] && v > amp[i + 1] && v > amp[i + 2] && v > threshold)
            out.push_back(static_cast<std::size_t>(i));
    }
    return out;
}

// 0.4 times the largest amplitude; NaN (admitting no peak) when an
// amplitude is NaN or infinite, where no threshold could be exceeded either.
ZUVO_SIMD_CLONES inline double peakThreshold(const double* amp, std::size_t len) {
    double mx = -std::numeric_limits<double>::infinity(), probe = 0.0;
#pragma omp simd reduction(max : mx) reduction(+ : probe)
    for (std::size_t i = 0; i < len; ++i) {
        mx = amp[i] > mx ? amp[i] : mx;
        probe += amp[i] - amp[i];  // 0, or NaN for NaN and infinity
    }
    if (probe != probe) return std::numeric_limits<double>::quiet_NaN();
    return 0.4 * mx;
}

// Corrects each peak bin k in place from its neighbours: offset d (in bins,
// towards the larger neighbour) = (left + right) / (2 peak - smaller +
// larger); when d > 0.05 the amplitude becomes peak * pi * d / sin(pi d) and
// the frequency moves by d * f0 towards the larger neighbour. All peaks are
// found before the first correction, and peaks lie at least three bins
// apart, so no correction changes what another one reads.
inline void correctPeaks(double* f, double* amp, const std::vector<std::size_t>& peaks, double f0) {
    const double pi = 3.141592653589793;
    for (std::size_t k : peaks) {
        const double left = amp[k - 1], peak = amp[k], right = amp[k + 1];
        double d, df;
        if (left >= right) {
            d = (right + left) / (2 * peak - right + left);
            df = d * f0;
        } else {
            d = (right + left) / (2 * peak - left + right);
            df = -d * f0;
        }
        if (d > 0.05) {
            amp[k] = peak * pi * d / std::sin(pi * d);
            f[k] = f[k] - df;
        }
    }
}

}  // namespace zuvo::kernels
