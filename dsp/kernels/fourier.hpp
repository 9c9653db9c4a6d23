// Direct Fourier sums: explicit cosine and sine sums over the samples, at any
// frequency (not only at FFT bins). Plain C++ over contiguous doubles.
//
// Contract:
//   fourierSums(x, count, w, a, b)      a = sum x[n] cos(w n), b = sum x[n] sin(w n)
//                                       for n < count; w in radians per sample.
//   fourierSumsMany(x, count, w, m, a, b)
//                                       the same at m phase steps w[k], into a[k], b[k].
//   dftSums(x, n, a, b)                 all n bins: w = 2 pi k / n, k < n.
//   accuracy  each cosine and sine comes from sinCos (sincos.hpp: within 2.5 ulp
//             of the phase as a double), and the sums are rounded as any
//             blocked dot product (measured: with 65536 samples of unit size
//             the 2/N-scaled coefficients agree with a chirp-z transform
//             within 1.5e-12). Phases beyond sinCos's reach use libm.
//   threads   fourierSumsMany and dftSums may split their frequencies over
//             threads (parallel.hpp); each frequency is summed by one thread
//             in one fixed order, so results never depend on the split.
//
// The phase of sample n is split as n = n0 + j with n0 a multiple of a block
// length: cos and sin of the block starts and of the in-block steps are
// tabled once per frequency, so each sample costs two multiply-adds instead
// of a cosine and a sine, without the error growth of a rotation recurrence.
// Several frequencies share one pass over x (a group), so a block of x is
// read from cache once for all of them.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "parallel.hpp"
#include "simd.hpp"
#include "sincos.hpp"

namespace zuvo::kernels {

inline constexpr std::size_t kFourierGroup = 4;

// Block length: about sqrt(count), so the tables (block + count / block
// entries) stay small against the count terms of the sum; a multiple of 16
// so the four interleaved partial sums of a block stay vector-aligned.
inline std::size_t fourierBlock(std::size_t count) {
    return count >= 32768 ? 256 : count >= 8192 ? 128 : count >= 1024 ? 64 : 32;
}

// Dot products of one block of samples with the in-block cosine and sine
// tables. Four partial sums per table keep the adds' latency covered.
ZUVO_WIDE_CLONES inline void blockSums(const double* x, const double* c, const double* s, std::size_t n, double& p,
                                       double& q) {
    const std::size_t quarter = n / 4;
    const double *x1 = x + quarter, *x2 = x1 + quarter, *x3 = x2 + quarter;
    const double *c1 = c + quarter, *c2 = c1 + quarter, *c3 = c2 + quarter;
    const double *s1 = s + quarter, *s2 = s1 + quarter, *s3 = s2 + quarter;
    double p0 = 0, p1 = 0, p2 = 0, p3 = 0, q0 = 0, q1 = 0, q2 = 0, q3 = 0;
#pragma omp simd reduction(+ : p0, p1, p2, p3, q0, q1, q2, q3)
    for (std::size_t j = 0; j < quarter; ++j) {
        p0 += x[j] * c[j];
        q0 += x[j] * s[j];
        p1 += x1[j] * c1[j];
        q1 += x1[j] * s1[j];
        p2 += x2[j] * c2[j];
        q2 += x2[j] * s2[j];
        p3 += x3[j] * c3[j];
        q3 += x3[j] * s3[j];
    }
    for (std::size_t j = 4 * quarter; j < n; ++j) {
        p0 += x[j] * c[j];
        q0 += x[j] * s[j];
    }
    p = (p0 + p1) + (p2 + p3);
    q = (q0 + q1) + (q2 + q3);
}

// One pass over x for kFourierGroup frequencies. c, s: their in-block
// tables, rows of `block`; bc, bs: their block-start tables, rows of nb.
ZUVO_WIDE_CLONES inline void groupSums(const double* x, std::size_t count, std::size_t block, const double* c,
                                       const double* s, const double* bc, const double* bs, double* a, double* b) {
    const std::size_t nb = (count + block - 1) / block;
    double sa[kFourierGroup] = {}, sb[kFourierGroup] = {};
    const double *c1 = c + block, *c2 = c1 + block, *c3 = c2 + block;
    const double *s1 = s + block, *s2 = s1 + block, *s3 = s2 + block;
    for (std::size_t i = 0; i < nb; ++i) {
        const std::size_t n0 = i * block;
        const std::size_t len = count - n0 < block ? count - n0 : block;
        const double* xb = x + n0;
        double p0 = 0, p1 = 0, p2 = 0, p3 = 0, q0 = 0, q1 = 0, q2 = 0, q3 = 0;
#pragma omp simd reduction(+ : p0, p1, p2, p3, q0, q1, q2, q3)
        for (std::size_t j = 0; j < len; ++j) {
            const double v = xb[j];
            p0 += v * c[j];
            q0 += v * s[j];
            p1 += v * c1[j];
            q1 += v * s1[j];
            p2 += v * c2[j];
            q2 += v * s2[j];
            p3 += v * c3[j];
            q3 += v * s3[j];
        }
        const double p[kFourierGroup] = {p0, p1, p2, p3}, q[kFourierGroup] = {q0, q1, q2, q3};
        for (std::size_t g = 0; g < kFourierGroup; ++g) {
            const double c0 = bc[g * nb + i], s0 = bs[g * nb + i];
            sa[g] += c0 * p[g] - s0 * q[g];
            sb[g] += s0 * p[g] + c0 * q[g];
        }
    }
    for (std::size_t g = 0; g < kFourierGroup; ++g) {
        a[g] = sa[g];
        b[g] = sb[g];
    }
}

// The phase tables of one frequency: w j for j < block, then w n0 for
// each block start n0, and their cosines and sines.
struct PhaseTables {
    std::vector<double> ph, c, s;
    void fill(const double* w, std::size_t nw, std::size_t count, std::size_t block) {
        const std::size_t nb = (count + block - 1) / block, per = block + nb;
        ph.resize(nw * per);
        c.resize(nw * per);
        s.resize(nw * per);
        // in-block rows first, then block-start rows, as groupSums reads them
        for (std::size_t g = 0; g < nw; ++g) {
            for (std::size_t j = 0; j < block; ++j) ph[g * block + j] = w[g] * static_cast<double>(j);
            for (std::size_t i = 0; i < nb; ++i) ph[nw * block + g * nb + i] = w[g] * static_cast<double>(i * block);
        }
        sinCos(ph.data(), ph.size(), c.data(), s.data());
    }
};

inline void fourierSums(const double* x, std::size_t count, double w, double& a, double& b) {
    if (count == 0) {
        a = b = 0.0;
        return;
    }
    const std::size_t block = fourierBlock(count), nb = (count + block - 1) / block;
    PhaseTables t;
    t.fill(&w, 1, count, block);
    const double *bc = t.c.data() + block, *bs = t.s.data() + block;
    double sa = 0.0, sb = 0.0;
    for (std::size_t i = 0; i < nb; ++i) {
        const std::size_t n0 = i * block;
        const std::size_t len = count - n0 < block ? count - n0 : block;
        double p, q;
        blockSums(x + n0, t.c.data(), t.s.data(), len, p, q);
        sa += bc[i] * p - bs[i] * q;
        sb += bs[i] * p + bc[i] * q;
    }
    a = sa;
    b = sb;
}

// Work of one thread below which a second thread costs more than it saves,
// in multiply-adds: about a millisecond of work, so a thread's start and
// join (tens of microseconds, far more when the processors are busy with
// other processes) stay a small part of it. Below this, one thread wins.
inline constexpr std::size_t kFourierWorkPerThread = std::size_t(1) << 21;

inline void fourierSumsMany(const double* x, std::size_t count, const double* w, std::size_t m, double* a, double* b) {
    if (m == 0) return;
    if (count == 0) {
        for (std::size_t k = 0; k < m; ++k) a[k] = b[k] = 0.0;
        return;
    }
    const std::size_t block = fourierBlock(count);
    const std::size_t groups = (m + kFourierGroup - 1) / kFourierGroup;
    const std::size_t groupWork = 2 * kFourierGroup * count;
    parallelRanges(groups, kFourierWorkPerThread / groupWork + 1, [&](std::size_t g0, std::size_t g1) {
        PhaseTables t;
        for (std::size_t g = g0; g < g1; ++g) {
            double wg[kFourierGroup], ag[kFourierGroup], bg[kFourierGroup];
            const std::size_t k0 = g * kFourierGroup;
            // a short last group repeats its last frequency; the copies are dropped
            for (std::size_t i = 0; i < kFourierGroup; ++i) wg[i] = w[k0 + i < m ? k0 + i : m - 1];
            t.fill(wg, kFourierGroup, count, block);
            groupSums(x, count, block, t.c.data(), t.s.data(), t.c.data() + kFourierGroup * block,
                      t.s.data() + kFourierGroup * block, ag, bg);
            for (std::size_t i = 0; i < kFourierGroup && k0 + i < m; ++i) {
                a[k0 + i] = ag[i];
                b[k0 + i] = bg[i];
            }
        }
    });
}

// All n bins of the discrete Fourier transform as explicit sums:
// a[k] = sum x[i] cos(2 pi k i / n), b[k] = sum x[i] sin(2 pi k i / n).
// Phases are taken from one table of the unit circle indexed by k*i mod n,
// so no phase argument grows with k*i and the upper half mirrors the lower
// one exactly (a[n-k] = a[k], b[n-k] = -b[k]); only bins 0 .. n/2 are summed,
// kFourierGroup bins per pass over x.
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
    const std::size_t block = fourierBlock(n), nb = (n + block - 1) / block;
    const std::size_t groups = (half + kFourierGroup - 1) / kFourierGroup;
    parallelRanges(groups, kFourierWorkPerThread / (2 * kFourierGroup * n) + 1, [&](std::size_t g0, std::size_t g1) {
        std::vector<double> c(kFourierGroup * block), s(kFourierGroup * block), bc(kFourierGroup * nb),
            bs(kFourierGroup * nb);
        for (std::size_t g = g0; g < g1; ++g) {
            const std::size_t k0 = g * kFourierGroup;
            for (std::size_t r = 0; r < kFourierGroup; ++r) {
                const std::size_t k = k0 + r < half ? k0 + r : half - 1;
                std::size_t idx = 0;
                for (std::size_t j = 0; j < block; ++j) {
                    c[r * block + j] = ct[idx];
                    s[r * block + j] = st[idx];
                    idx += k;
                    if (idx >= n) idx %= n;
                }
                const std::size_t step = (k * block) % n;
                idx = 0;
                for (std::size_t i = 0; i < nb; ++i) {
                    bc[r * nb + i] = ct[idx];
                    bs[r * nb + i] = st[idx];
                    idx += step;
                    if (idx >= n) idx -= n;
                }
            }
            double ag[kFourierGroup], bg[kFourierGroup];
            groupSums(x, n, block, c.data(), s.data(), bc.data(), bs.data(), ag, bg);
            for (std::size_t r = 0; r < kFourierGroup && k0 + r < half; ++r) {
                a[k0 + r] = ag[r];
                b[k0 + r] = bg[r];
            }
        }
    });
    for (std::size_t k = half; k < n; ++k) {
        a[k] = a[n - k];
        b[k] = -b[n - k];
    }
}

}  // namespace zuvo::kernels
