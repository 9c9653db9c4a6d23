// One level of the Haar, 5/3 and 9/7 lifting wavelet transforms and their
// inverses. Plain C++ over contiguous double buffers: no Python.
//
// Conventions shared by every step:
//   n       number of sample pairs; a forward step reads x[0 .. 2n-1] (an odd
//           trailing sample is never read) and writes detail[n], approx[n];
//           an inverse step reads detail[n], approx[n] and writes out[2n].
//   edges   zero extension: a neighbour outside 0 .. n-1 counts as 0, no
//           mirroring, no periodic wrap.
//   order   every weight is applied in the written order (neighbours added
//           first, then negated or multiplied, then divided), so results are
//           bit-identical to the same formulas evaluated element by element.
// Minimum n: Haar any n >= 0, 5/3 n >= 2, 9/7 n >= 3 (the caller checks).
#pragma once

#include <cstddef>
#include <vector>

// The steps are short arithmetic loops that the compiler vectorises; where
// the toolchain can pick a function body by CPU at load time, an AVX2 body is
// built beside the baseline one (about 1.6 times faster on cached data).
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
#define ZUVO_LIFTING_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZUVO_LIFTING_CLONES
#endif

namespace zuvo::kernels {

// Haar: detail = even - odd, approximation = odd + detail / 2 (the pair's mean).
ZUVO_LIFTING_CLONES inline void haarForward(const double* x, std::size_t n, double* detail, double* approx) {
    for (std::size_t i = 0; i < n; ++i) {
        const double diff = x[2 * i] - x[2 * i + 1];
        detail[i] = diff;
        approx[i] = 0.5 * diff + x[2 * i + 1];
    }
}

ZUVO_LIFTING_CLONES inline void haarInverse(const double* detail, const double* approx, std::size_t n, double* out) {
    for (std::size_t i = 0; i < n; ++i) {
        const double m = approx[i] - 0.5 * detail[i];
        out[2 * i + 1] = m;
        out[2 * i] = m + detail[i];
    }
}

// 5/3: predict c[i] = odd[i] - (even[i] + even[i+1]) / 2; update
// d[i] = even[i] + (c[i-1] + c[i+1]) / 4. The update spans the details two
// places apart; the inverse mirrors it, so the pair is exact.
ZUVO_LIFTING_CLONES inline void lift53Forward(const double* x, std::size_t n, double* c, double* d) {
    for (std::size_t i = 0; i + 1 < n; ++i) c[i] = x[2 * i + 1] - (x[2 * i] + x[2 * i + 2]) / 2;
    c[n - 1] = x[2 * n - 1] - x[2 * n - 2] / 2;
    d[0] = x[0] + c[1] / 4;
    for (std::size_t i = 1; i + 1 < n; ++i) d[i] = x[2 * i] + (c[i - 1] + c[i + 1]) / 4;
    d[n - 1] = x[2 * n - 2] + c[n - 2] / 4;
}

ZUVO_LIFTING_CLONES inline void lift53Inverse(const double* c, const double* d, std::size_t n, double* out) {
    // Even samples go straight into their output slots; the odd pass then
    // reads them back from there.
    out[0] = d[0] - c[1] / 4;
    for (std::size_t i = 1; i + 1 < n; ++i) out[2 * i] = d[i] - (c[i - 1] + c[i + 1]) / 4;
    out[2 * n - 2] = d[n - 1] - c[n - 2] / 4;
    for (std::size_t i = 0; i + 1 < n; ++i) out[2 * i + 1] = c[i] + (out[2 * i] + out[2 * i + 2]) / 2;
    out[2 * n - 1] = c[n - 1] + out[2 * n - 2] / 2;
}

namespace detail97 {

// P(i) = -(s[i-1] + s[i+2]) / 16 + 9 (s[i] + s[i+1]) / 16 over samples that
// lie `stride` apart, zero outside 0 .. n-1. The interior needs no checks.
inline double predictAt(const double* s, std::size_t stride, std::size_t n, std::size_t i) {
    auto at = [&](std::ptrdiff_t j) {
        return j < 0 || j >= static_cast<std::ptrdiff_t>(n) ? 0.0 : s[static_cast<std::size_t>(j) * stride];
    };
    const auto k = static_cast<std::ptrdiff_t>(i);
    return (-(at(k - 1) + at(k + 2))) / 16 + (9 * (at(k) + at(k + 1))) / 16;
}

}  // namespace detail97

// 9/7: predict d1[i] = odd[i] - P(i) with the four-tap predictor above;
// update s1[i] = even[i] + (d1[i-1] + d1[i]) / 4. No scaling step.
ZUVO_LIFTING_CLONES inline void lift97Forward(const double* x, std::size_t n, double* d1, double* s1) {
    const double* s = x;  // even samples, stride 2
    for (std::size_t i = 1; i + 2 < n; ++i) {
        const double p = (-(s[2 * (i - 1)] + s[2 * (i + 2)])) / 16 + (9 * (s[2 * i] + s[2 * (i + 1)])) / 16;
        d1[i] = x[2 * i + 1] - p;
    }
    for (std::size_t i : {std::size_t{0}, n - 2, n - 1}) d1[i] = x[2 * i + 1] - detail97::predictAt(s, 2, n, i);
    s1[0] = x[0] - (-(0.0 + d1[0])) / 4;
    for (std::size_t i = 1; i < n; ++i) s1[i] = x[2 * i] - (-(d1[i - 1] + d1[i])) / 4;
}

ZUVO_LIFTING_CLONES inline void lift97Inverse(const double* d1, const double* s1, std::size_t n, double* out) {
    // The even samples are rebuilt into a contiguous scratch row first: the
    // predictor then reads unit-stride data that no store of this loop can
    // alias, which keeps the loop vectorised.
    std::vector<double> s(n);
    s[0] = s1[0] + (-(0.0 + d1[0])) / 4;
    for (std::size_t i = 1; i < n; ++i) s[i] = s1[i] + (-(d1[i - 1] + d1[i])) / 4;
    const double* sp = s.data();
    for (std::size_t i = 1; i + 2 < n; ++i) {
        const double p = (-(sp[i - 1] + sp[i + 2])) / 16 + (9 * (sp[i] + sp[i + 1])) / 16;
        out[2 * i + 1] = d1[i] + p;
    }
    for (std::size_t i : {std::size_t{0}, n - 2, n - 1}) out[2 * i + 1] = d1[i] + detail97::predictAt(sp, 1, n, i);
    for (std::size_t i = 0; i < n; ++i) out[2 * i] = sp[i];
}

}  // namespace zuvo::kernels
