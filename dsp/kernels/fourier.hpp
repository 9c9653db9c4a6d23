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
// dftSums lets several frequencies share one pass over x (a group), so a
// block of x is read from cache once for all of them; fourierSums and
// fourierSumsMany keep one accumulator per lane instead (see kLanes), so a
// block costs no sum across the vector and no in-block table loads.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "common/kernels/parallel.hpp"
#include "common/kernels/simd.hpp"
#include "sincos.hpp"

namespace zuvo::kernels {

inline constexpr std::size_t kFourierGroup = 4;

// Block length: about sqrt(count), so the tables (block + count / block
// entries) stay small against the count terms of the sum; a multiple of 16
// so the four interleaved partial sums of a block stay vector-aligned.
inline std::size_t fourierBlock(std::size_t count) {
    return count >= 32768 ? 256 : count >= 8192 ? 128 : count >= 1024 ? 64 : 32;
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

// Lane sums: sample n = i kLanes + j adds x[n] e^{i w i kLanes} into the
// complex accumulator of lane j, so the inner loop holds no in-block table,
// only two broadcast block-start factors per frequency; each lane is turned
// by e^{i w j} once at the end. kLanes accumulators per frequency keep the
// adds' latency covered without a horizontal sum per block.
inline constexpr std::size_t kLanes = 32;
typedef double LaneVec __attribute__((vector_size(64), aligned(8)));
inline constexpr std::size_t kLaneVecs = kLanes / 8;

// Sums over nb full blocks of kLanes samples for two frequencies (their
// block-start factors c0, s0 and c1, s1), added to u: re0, im0, re1, im1,
// kLanes each.
ZUVO_WIDE_CLONES inline void laneSums2(const double* x, std::size_t nb, const double* c0, const double* s0,
                                       const double* c1, const double* s1, double* u) {
    LaneVec r0[kLaneVecs], i0[kLaneVecs], r1[kLaneVecs], i1[kLaneVecs];
    for (std::size_t v = 0; v < kLaneVecs; ++v) {
        r0[v] = *reinterpret_cast<const LaneVec*>(u + 8 * v);
        i0[v] = *reinterpret_cast<const LaneVec*>(u + kLanes + 8 * v);
        r1[v] = *reinterpret_cast<const LaneVec*>(u + 2 * kLanes + 8 * v);
        i1[v] = *reinterpret_cast<const LaneVec*>(u + 3 * kLanes + 8 * v);
    }
    for (std::size_t i = 0; i < nb; ++i) {
        const double* xb = x + i * kLanes;
        const double a0 = c0[i], b0 = s0[i], a1 = c1[i], b1 = s1[i];
#pragma GCC unroll 4
        for (std::size_t v = 0; v < kLaneVecs; ++v) {
            const LaneVec xv = *reinterpret_cast<const LaneVec*>(xb + 8 * v);
            r0[v] += xv * a0;
            i0[v] += xv * b0;
            r1[v] += xv * a1;
            i1[v] += xv * b1;
        }
    }
    for (std::size_t v = 0; v < kLaneVecs; ++v) {
        *reinterpret_cast<LaneVec*>(u + 8 * v) = r0[v];
        *reinterpret_cast<LaneVec*>(u + kLanes + 8 * v) = i0[v];
        *reinterpret_cast<LaneVec*>(u + 2 * kLanes + 8 * v) = r1[v];
        *reinterpret_cast<LaneVec*>(u + 3 * kLanes + 8 * v) = i1[v];
    }
}

// The same for one frequency, into u: re, im.
ZUVO_WIDE_CLONES inline void laneSums1(const double* x, std::size_t nb, const double* c0, const double* s0, double* u) {
    LaneVec r0[kLaneVecs] = {}, i0[kLaneVecs] = {};
    for (std::size_t i = 0; i < nb; ++i) {
        const double* xb = x + i * kLanes;
        const double a0 = c0[i], b0 = s0[i];
#pragma GCC unroll 4
        for (std::size_t v = 0; v < kLaneVecs; ++v) {
            const LaneVec xv = *reinterpret_cast<const LaneVec*>(xb + 8 * v);
            r0[v] += xv * a0;
            i0[v] += xv * b0;
        }
    }
    for (std::size_t v = 0; v < kLaneVecs; ++v) {
        *reinterpret_cast<LaneVec*>(u + 8 * v) = r0[v];
        *reinterpret_cast<LaneVec*>(u + kLanes + 8 * v) = i0[v];
    }
}

// The tables of one frequency w: cos and sin of w j for j < kLanes (the
// lane turns) and of w i kLanes for each block start i. The block starts are
// products of two short tables (coarse steps of `fine` blocks times the
// fine ones): one complex multiply each instead of a cosine and a sine,
// and, unlike a recurrence, no error that grows with the block index.
struct LaneLayout {
    std::size_t nb, fine = 1, coarse, per;
    explicit LaneLayout(std::size_t count) : nb(count / kLanes + 1) {  // the last entry turns the partial block
        while (fine * fine < nb) ++fine;
        coarse = (nb + fine - 1) / fine;
        per = kLanes + fine + coarse;
    }
    // the per phases whose cosines and sines make the tables of w
    void phases(double w, double* ph) const {
        for (std::size_t j = 0; j < kLanes; ++j) ph[j] = w * static_cast<double>(j);
        for (std::size_t i = 0; i < fine; ++i) ph[kLanes + i] = w * static_cast<double>(i * kLanes);
        for (std::size_t i = 0; i < coarse; ++i) ph[kLanes + fine + i] = w * static_cast<double>(i * fine * kLanes);
    }
    // block-start factors c, s (nb each) from the cosines pc and sines ps of phases()
    void blockStarts(const double* pc, const double* ps, double* c, double* s) const {
        const double *fc = pc + kLanes, *fs = ps + kLanes;
        for (std::size_t h = 0; h < coarse; ++h) {
            const double hc = pc[kLanes + fine + h], hs = ps[kLanes + fine + h];
            const std::size_t i0 = h * fine, len = nb - i0 < fine ? nb - i0 : fine;
            for (std::size_t i = 0; i < len; ++i) {
                c[i0 + i] = hc * fc[i] - hs * fs[i];
                s[i0 + i] = hs * fc[i] + hc * fs[i];
            }
        }
    }
    // a, b from the lane accumulators re, im and the partial block's samples
    void finish(const double* x, std::size_t count, const double* pc, const double* ps, const double* c,
                const double* s, const double* re, const double* im, double& a, double& b) const {
        const std::size_t full = count / kLanes, n0 = full * kLanes;
        double sa = 0.0, sb = 0.0, ta = 0.0, tb = 0.0;
        for (std::size_t j = 0; j < kLanes; ++j) {
            sa += pc[j] * re[j] - ps[j] * im[j];
            sb += ps[j] * re[j] + pc[j] * im[j];
        }
        for (std::size_t j = 0; n0 + j < count; ++j) {
            ta += x[n0 + j] * pc[j];
            tb += x[n0 + j] * ps[j];
        }
        a = sa + (c[full] * ta - s[full] * tb);
        b = sb + (s[full] * ta + c[full] * tb);
    }
};

inline void fourierSums(const double* x, std::size_t count, double w, double& a, double& b) {
    if (count == 0) {
        a = b = 0.0;
        return;
    }
    const LaneLayout L(count);
    std::vector<double> ph(L.per), pc(L.per), ps(L.per), c(L.nb), s(L.nb);
    L.phases(w, ph.data());
    sinCos(ph.data(), L.per, pc.data(), ps.data());
    L.blockStarts(pc.data(), ps.data(), c.data(), s.data());
    double u[2 * kLanes];
    laneSums1(x, count / kLanes, c.data(), s.data(), u);
    L.finish(x, count, pc.data(), ps.data(), c.data(), s.data(), u, u + kLanes, a, b);
}

// Work of one thread below which a second thread costs more than it saves,
// in multiply-adds: about a millisecond of work, so a thread's start and
// join (tens of microseconds, far more when the processors are busy with
// other processes) stay a small part of it. Below this, one thread wins.
inline constexpr std::size_t kFourierWorkPerThread = std::size_t(1) << 21;

// Frequencies whose phase tables are made in one sinCos call (even, so
// that a slice ends on a whole pair).
inline constexpr std::size_t kPhaseSlice = 64;

inline void fourierSumsMany(const double* x, std::size_t count, const double* w, std::size_t m, double* a, double* b) {
    if (m == 0) return;
    if (count == 0) {
        for (std::size_t k = 0; k < m; ++k) a[k] = b[k] = 0.0;
        return;
    }
    const std::size_t pairs = (m + 1) / 2;
    const LaneLayout L(count);
    parallelRanges(pairs, kFourierWorkPerThread / (4 * count) + 1, [&](std::size_t g0, std::size_t g1) {
        // the phases of many frequencies in one call: short calls per
        // frequency would spend much of their time in the vector loop's
        // remainder. A slice at a time, so the tables stay a small multiple
        // of the block starts however many frequencies a thread has.
        const std::size_t per = L.per;
        std::vector<double> ph(kPhaseSlice * per), pc(ph.size()), ps(ph.size()), c(2 * L.nb), s(2 * L.nb);
        double u[4 * kLanes];
        const std::size_t end = 2 * g1 < m ? 2 * g1 : m;
        for (std::size_t k0 = 2 * g0; k0 < end; k0 += kPhaseSlice) {
            const std::size_t k1 = end - k0 < kPhaseSlice ? end : k0 + kPhaseSlice;
            for (std::size_t k = k0; k < k1; ++k) L.phases(w[k], ph.data() + (k - k0) * per);
            sinCos(ph.data(), (k1 - k0) * per, pc.data(), ps.data());
            for (std::size_t k = k0; k < k1; k += 2) {
                // an odd last frequency is summed twice; the copy is dropped
                const std::size_t r0 = (k - k0) * per, r1 = k + 1 < k1 ? r0 + per : r0;
                L.blockStarts(pc.data() + r0, ps.data() + r0, c.data(), s.data());
                L.blockStarts(pc.data() + r1, ps.data() + r1, c.data() + L.nb, s.data() + L.nb);
                for (double& v : u) v = 0.0;
                laneSums2(x, count / kLanes, c.data(), s.data(), c.data() + L.nb, s.data() + L.nb, u);
                L.finish(x, count, pc.data() + r0, ps.data() + r0, c.data(), s.data(), u, u + kLanes, a[k], b[k]);
                if (k + 1 < k1)
                    L.finish(x, count, pc.data() + r1, ps.data() + r1, c.data() + L.nb, s.data() + L.nb, u + 2 * kLanes,
                             u + 3 * kLanes, a[k + 1], b[k + 1]);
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
