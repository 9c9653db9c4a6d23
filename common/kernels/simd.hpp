// Vector width of the hot loops. The baseline x86-64 build only has 2-wide
// SSE2; on GCC and Clang for x86 a function marked ZUVO_SIMD_CLONES is also
// compiled for AVX2, and the loader picks the version the processor runs.
// Results do not depend on the version beyond floating-point rounding.
//
// ZUVO_WIDE_CLONES adds fused multiply-add (x86-64-v3) and 8-wide AVX-512
// versions, for kernels that are bound by arithmetic rather than by memory
// (the direct Fourier sums and their sines and cosines: 1.6 and 3.2 times
// the plain AVX2 rate there).
#pragma once

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__)) && defined(__linux__)
#define ZUVO_SIMD_CLONES __attribute__((target_clones("avx2", "default")))
#define ZUVO_WIDE_CLONES __attribute__((target_clones("avx512f", "arch=x86-64-v3", "default")))
#else
#define ZUVO_SIMD_CLONES
#define ZUVO_WIDE_CLONES
#endif
