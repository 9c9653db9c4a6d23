// Sample conversions of the player module: a signal to 16-bit sound scaled
// by its peak, and WAV integers to full scale 1. Plain C++ over contiguous
// buffers; callers release the GIL before entering.
//
// Each result is the one numpy gives for the same expression, bit for bit:
// the same operations in the same order and type (float32 input is scaled in
// float32, as numpy scales it), so no reordering or contraction is allowed
// here beyond what IEEE arithmetic makes exact.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/kernels/parallel.hpp"
#include "common/kernels/simd.hpp"

namespace zuvo::kernels {

// Work below this many samples per extra thread stays on the calling thread.
inline constexpr std::size_t kSamplesPerThread = std::size_t(1) << 17;
// An output beyond this many bytes outgrows the caches before anyone reads
// it: it is streamed to memory (below), not read in line by line first.
inline constexpr std::size_t kStreamBytes = std::size_t(8) << 20;

struct Peak {
    double value = 0;    // largest magnitude
    bool finite = true;  // no NaN and no infinity seen
};

namespace detail {

template <class T>
inline void peakRange(const T* x, std::size_t n, T& peak, int& bad) {
    T m = 0;
    int b = 0;
    constexpr T most = std::numeric_limits<T>::max();
#pragma omp simd reduction(max : m) reduction(| : b)
    for (std::size_t i = 0; i < n; ++i) {
        const T a = std::fabs(x[i]);
        m = a > m ? a : m;
        b |= !(a <= most);  // NaN compares false
    }
    peak = m;
    bad = b;
}

// (x * 32767) / peak, truncated toward zero. |x| <= peak keeps the quotient
// within +-32767 (plus rounding that truncation removes).
template <class T>
inline void scaleRange(const T* x, std::size_t n, T peak, std::int16_t* out) {
    const T full = 32767;
#pragma omp simd
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::int16_t>(static_cast<std::int32_t>((x[i] * full) / peak));
}

template <class I>
inline void divideRange(const I* x, std::size_t n, double by, double* out) {
#pragma omp simd
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<double>(x[i]) / by;
}

#if defined(__SSE2__)
// The first index from which out is 16-byte aligned (n when none is).
inline std::size_t alignedFrom(const double* out, std::size_t n) {
    std::size_t i = 0;
    while (i < n && (reinterpret_cast<std::uintptr_t>(out + i) & 15)) ++i;
    return i;
}

// The quotients of divideRange, written with non-temporal stores: a fresh
// output page is then written once, instead of being read into the cache and
// written back. The division is the scalar loop's, two at a time.
inline void divideStreaming(const std::int16_t* x, std::size_t n, double by, double* out) {
    std::size_t i = alignedFrom(out, n);
    for (std::size_t k = 0; k < i; ++k) out[k] = static_cast<double>(x[k]) / by;
    const __m128d d = _mm_set1_pd(by);
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i));
        const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
        const __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16);
        _mm_stream_pd(out + i, _mm_div_pd(_mm_cvtepi32_pd(lo), d));
        _mm_stream_pd(out + i + 2, _mm_div_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(lo, 0xEE)), d));
        _mm_stream_pd(out + i + 4, _mm_div_pd(_mm_cvtepi32_pd(hi), d));
        _mm_stream_pd(out + i + 6, _mm_div_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(hi, 0xEE)), d));
    }
    for (; i < n; ++i) out[i] = static_cast<double>(x[i]) / by;
    _mm_sfence();
}

inline void divideStreaming(const std::int32_t* x, std::size_t n, double by, double* out) {
    std::size_t i = alignedFrom(out, n);
    for (std::size_t k = 0; k < i; ++k) out[k] = static_cast<double>(x[k]) / by;
    const __m128d d = _mm_set1_pd(by);
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i));
        _mm_stream_pd(out + i, _mm_div_pd(_mm_cvtepi32_pd(v), d));
        _mm_stream_pd(out + i + 2, _mm_div_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(v, 0xEE)), d));
    }
    for (; i < n; ++i) out[i] = static_cast<double>(x[i]) / by;
    _mm_sfence();
}
#endif

}  // namespace detail

ZUVO_SIMD_CLONES inline void peakOf(const double* x, std::size_t n, double& peak, int& bad) {
    detail::peakRange(x, n, peak, bad);
}
ZUVO_SIMD_CLONES inline void peakOf(const float* x, std::size_t n, float& peak, int& bad) {
    detail::peakRange(x, n, peak, bad);
}
ZUVO_SIMD_CLONES inline void scaleTo16(const double* x, std::size_t n, double peak, std::int16_t* out) {
    detail::scaleRange(x, n, peak, out);
}
ZUVO_SIMD_CLONES inline void scaleTo16(const float* x, std::size_t n, float peak, std::int16_t* out) {
    detail::scaleRange(x, n, peak, out);
}
ZUVO_SIMD_CLONES inline void divideTo(const std::int16_t* x, std::size_t n, double by, double* out) {
    detail::divideRange(x, n, by, out);
}
ZUVO_SIMD_CLONES inline void divideTo(const std::int32_t* x, std::size_t n, double by, double* out) {
    detail::divideRange(x, n, by, out);
}

// The largest magnitude of x[0 .. n), and whether every sample is finite.
template <class T>
Peak peak(const T* x, std::size_t n) {
    const std::size_t parts = std::max<std::size_t>(1, std::min<std::size_t>(16, n / kSamplesPerThread));
    std::vector<T> peaks(parts, T(0));
    std::vector<int> bad(parts, 0);
    const std::size_t step = (n + parts - 1) / parts;
    // One range per part: the split decides nothing but who computes what.
    parallelRanges(parts, 1, [&](std::size_t b, std::size_t e) {
        for (std::size_t p = b; p < e; ++p) {
            const std::size_t lo = std::min(n, p * step), hi = std::min(n, lo + step);
            peakOf(x + lo, hi - lo, peaks[p], bad[p]);
        }
    });
    Peak r;
    T m = 0;
    for (std::size_t p = 0; p < parts; ++p) {
        m = peaks[p] > m ? peaks[p] : m;
        if (bad[p]) r.finite = false;
    }
    r.value = static_cast<double>(m);
    return r;
}

// out[i] = int16((x[i] * 32767) / peak), peak > 0 and finite.
template <class T>
void toSound16(const T* x, std::size_t n, T peak, std::int16_t* out) {
    parallelRanges(n, kSamplesPerThread, [&](std::size_t b, std::size_t e) { scaleTo16(x + b, e - b, peak, out + b); });
}

// out[i] = x[i] / by.
template <class I>
void divided(const I* x, std::size_t n, double by, double* out) {
#if defined(__SSE2__)
    if (n * sizeof(double) > kStreamBytes) {
        parallelRanges(n, kSamplesPerThread,
                       [&](std::size_t b, std::size_t e) { detail::divideStreaming(x + b, e - b, by, out + b); });
        return;
    }
#endif
    parallelRanges(n, kSamplesPerThread, [&](std::size_t b, std::size_t e) { divideTo(x + b, e - b, by, out + b); });
}

}  // namespace zuvo::kernels
