// Direct Fourier sums: explicit cosine and sine sums over the samples, at any
// frequency (not only at FFT bins). Plain C++ over contiguous doubles.
//
// The phase of sample n is split as n = n0 + j with n0 a multiple of a block
// length: cos and sin of the block start are computed once per block and the
// in-block terms come from a small table, so each sample costs two
// multiply-adds instead of a cosine and a sine, without the error growth of a
// rotation recurrence.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "parallel.hpp"
#include "simd.hpp"

namespace zuvo::kernels {

inline constexpr std::size_t kFourierBlock = 64;

// Dot products of one block of samples with the in-block cosine and sine
// tables; n <= kFourierBlock.
inline void blockSums(const double* x, const double* c, const double* s, std::size_t n, double& p, double& q) {
    double pp = 0.0, qq = 0.0;
#pragma omp simd reduction(+ : pp, qq)
    for (std::size_t j = 0; j < n; ++j) {
        pp += x[j] * c[j];
        qq += x[j] * s[j];
    }
    p = pp;
    q = qq;
}

// a = sum x[n] cos(w n), b = sum x[n] sin(w n) for n = 0 .. count-1; w is the
// phase step in radians per sample.
ZUVO_SIMD_CLONES inline void fourierSums(const double* x, std::size_t count, double w, double& a, double& b) {
    double c[kFourierBlock], s[kFourierBlock];
    const std::size_t tab = count < kFourierBlock ? count : kFourierBlock;
    for (std::size_t j = 0; j < tab; ++j) {
        c[j] = std::cos(w * static_cast<double>(j));
        s[j] = std::sin(w * static_cast<double>(j));
    }
    double sa = 0.0, sb = 0.0;
    for (std::size_t n0 = 0; n0 < count; n0 += kFourierBlock) {
        const std::size_t len = count - n0 < kFourierBlock ? count - n0 : kFourierBlock;
        double p, q;
        blockSums(x + n0, c, s, len, p, q);
        if (n0 == 0) {  // cos 0 = 1, sin 0 = 0 exactly
            sa += p;
            sb += q;
            continue;
        }
        const double ph = w * static_cast<double>(n0);
        const double c0 = std::cos(ph), s0 = std::sin(ph);
        sa += c0 * p - s0 * q;
        sb += s0 * p + c0 * q;
    }
    a = sa;
    b = sb;
}

// The sums of fourierSums at m phase steps w[k], into a[k] and b[k].
inline void fourierSumsMany(const double* x, std::size_t count, const double* w, std::size_t m, double* a, double* b) {
    const std::size_t perThread = count ? (std::size_t(1) << 18) / count + 1 : m + 1;
    parallelRanges(m, perThread, [&](std::size_t k0, std::size_t k1) {
        for (std::size_t k = k0; k < k1; ++k) fourierSums(x, count, w[k], a[k], b[k]);
    });
}

// Bins k0 .. k1-1 of dftSums from the unit-circle tables ct, st of n entries.
ZUVO_SIMD_CLONES inline void dftBins(const double* x, std::size_t n, const double* ct, const double* st, std::size_t k0,
                                     std::size_t k1, double* a, double* b) {
    double c[kFourierBlock], s[kFourierBlock];
    for (std::size_t k = k0; k < k1; ++k) {
        const std::size_t tab = n < kFourierBlock ? n : kFourierBlock;
        std::size_t idx = 0;
        for (std::size_t j = 0; j < tab; ++j) {
            c[j] = ct[idx];
            s[j] = st[idx];
            idx += k;
            if (idx >= n) idx %= n;
        }
        // phase index of each block start: k * n0 mod n, advanced by k * block
        const std::size_t stepIdx = (k * kFourierBlock) % n;
        std::size_t startIdx = 0;
        double sa = 0.0, sb = 0.0;
        for (std::size_t n0 = 0; n0 < n; n0 += kFourierBlock) {
            const std::size_t len = n - n0 < kFourierBlock ? n - n0 : kFourierBlock;
            double p, q;
            blockSums(x + n0, c, s, len, p, q);
            const double c0 = ct[startIdx], s0 = st[startIdx];
            sa += c0 * p - s0 * q;
            sb += s0 * p + c0 * q;
            startIdx += stepIdx;
            if (startIdx >= n) startIdx -= n;
        }
        a[k] = sa;
        b[k] = sb;
    }
}

// All n bins of the discrete Fourier transform as explicit sums:
// a[k] = sum x[i] cos(2 pi k i / n), b[k] = sum x[i] sin(2 pi k i / n).
// Phases are taken from one table of the unit circle indexed by k*i mod n,
// so no phase argument grows with k*i and the upper half mirrors the lower
// one exactly (a[n-k] = a[k], b[n-k] = -b[k]); only bins 0 .. n/2 are summed.
inline void dftSums(const double* x, std::size_t n, double* a, double* b) {
    if (n == 0) return;
    std::vector<double> ct(n), st(n);
    const long double twoPi = 6.283185307179586476925286766559L;
    for (std::size_t m = 0; m <= n / 2; ++m) {
        const long double ph = twoPi * static_cast<long double>(m) / static_cast<long double>(n);
        ct[m] = static_cast<double>(std::cos(ph));
        st[m] = static_cast<double>(std::sin(ph));
    }
    for (std::size_t m = n / 2 + 1; m < n; ++m) {
        ct[m] = ct[n - m];
        st[m] = -st[n - m];
    }
    if (n % 2 == 0) st[n / 2] = 0.0;
    st[0] = 0.0;
    const std::size_t half = n / 2 + 1;
    const std::size_t perThread = (std::size_t(1) << 18) / n + 1;
    parallelRanges(half, perThread,
                   [&](std::size_t k0, std::size_t k1) { dftBins(x, n, ct.data(), st.data(), k0, k1, a, b); });
    for (std::size_t k = half; k < n; ++k) {
        a[k] = a[n - k];
        b[k] = -b[n - k];
    }
}

}  // namespace zuvo::kernels
