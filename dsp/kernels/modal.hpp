// The frequency response of a linear system in modal form, over a grid of
// angular frequencies. Plain C++ over contiguous double buffers: no Python.
//
// With the state matrix diagonalised, A = psi diag(lambda) psi^-1, the
// transfer matrix at w is
//
//     H(jw) = D + sum_k (C psi)[:, k] (psi^-1 B)[k, :] / (jw - lambda_k)
//
// so each frequency costs one complex division per mode and one complex
// multiply-add per mode and path; no linear system is solved.
//
// Conventions:
//   r         modes kept (the columns of C psi and the rows of psi^-1 B);
//   p, q      outputs and inputs;
//   complex   arrays are interleaved (re, im) pairs, row-major;
//   lambda    r complex values; cpsi p x r; psib r x q; d p x q (real);
//   omega     L angular frequencies;
//   out       magdb and phase, each p x q x L, row-major: entry [i][j][w] is
//             20 log10 |H_ij(j omega_w)| in decibels and arg H_ij in
//             degrees, in (-180, 180];
//   force     when given, one row of q complex input amplitudes per
//             frequency (L x q); the output vector y = H f of the row is
//             written to every row i of the p x q block: entry [i][j][w]
//             holds y_j (so q must equal p).
// A pole on the grid (jw = lambda_k) gives an infinite or NaN entry, as the
// division does; nothing is checked here.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "common/kernels/parallel.hpp"

// The modal sum is a multiply-add loop over paths that the compiler
// vectorises; where the toolchain can pick a function body by CPU at load
// time, an AVX2 body is built beside the baseline one.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
#define ZUVO_MODAL_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZUVO_MODAL_CLONES
#endif

namespace zuvo::kernels {

namespace modal {

// h += sum_k res_k g_k over r modes, for pq paths: g_k = 1 / (jw - lambda_k).
ZUVO_MODAL_CLONES inline void accumulate(const double* lambda, std::size_t r, const double* resRe, const double* resIm,
                                         std::size_t pq, double w, double* hr, double* hi) {
    for (std::size_t k = 0; k < r; ++k) {
        // 1 / (jw - lambda_k) = conj(z) / |z|^2 with z = -re + j (w - im)
        const double zr = -lambda[2 * k], zi = w - lambda[2 * k + 1];
        const double den = zr * zr + zi * zi;
        const double gr = zr / den, gi = -zi / den;
        const double* rr = resRe + k * pq;
        const double* ri = resIm + k * pq;
#pragma omp simd
        for (std::size_t ij = 0; ij < pq; ++ij) {
            hr[ij] += rr[ij] * gr - ri[ij] * gi;
            hi[ij] += rr[ij] * gi + ri[ij] * gr;
        }
    }
}

// 20 log10 |z| without overflow or underflow of |z|^2 for any finite z.
inline double decibels(double re, double im) {
    const double s = re * re + im * im;
    if (s > 1e-300 && s < 1e300) return 10.0 * std::log10(s);
    return 20.0 * std::log10(std::hypot(re, im));
}

constexpr double kDegPerRad = 57.29577951308232;  // 180 / pi, as numpy's rad2deg

}  // namespace modal

inline void modalResponse(const double* lambda, std::size_t r, const double* cpsi, const double* psib, const double* d,
                          std::size_t p, std::size_t q, const double* omega, std::size_t L, const double* force,
                          double* magdb, double* phase) {
    const std::size_t pq = p * q;
    // Residues R_k = cpsi[:, k] psib[k, :], stored per mode with the paths
    // contiguous, so the inner loop runs over paths with unit stride.
    std::vector<double> resRe(r * pq), resIm(r * pq);
    for (std::size_t k = 0; k < r; ++k)
        for (std::size_t i = 0; i < p; ++i) {
            const double cr = cpsi[2 * (i * r + k)], ci = cpsi[2 * (i * r + k) + 1];
            for (std::size_t j = 0; j < q; ++j) {
                const double br = psib[2 * (k * q + j)], bi = psib[2 * (k * q + j) + 1];
                resRe[k * pq + i * q + j] = cr * br - ci * bi;
                resIm[k * pq + i * q + j] = cr * bi + ci * br;
            }
        }
    // Each frequency is independent: a path count times mode count of a few
    // thousand per frequency is worth a thread for a few dozen frequencies.
    const std::size_t perFreq = pq * r + 1;
    const std::size_t minPerThread = std::max<std::size_t>(1, (1u << 18) / perFreq);
    parallelRanges(L, minPerThread, [&](std::size_t begin, std::size_t end) {
        std::vector<double> hr(pq), hi(pq);
        for (std::size_t w = begin; w < end; ++w) {
            for (std::size_t ij = 0; ij < pq; ++ij) {
                hr[ij] = d[ij];
                hi[ij] = 0.0;
            }
            modal::accumulate(lambda, r, resRe.data(), resIm.data(), pq, omega[w], hr.data(), hi.data());
            if (force) {
                // y = H f, then written to every row of the block.
                const double* f = force + 2 * w * q;
                for (std::size_t j = 0; j < p; ++j) {
                    double yr = 0.0, yi = 0.0;
                    for (std::size_t c = 0; c < q; ++c) {
                        const double a = hr[j * q + c], b = hi[j * q + c];
                        yr += a * f[2 * c] - b * f[2 * c + 1];
                        yi += a * f[2 * c + 1] + b * f[2 * c];
                    }
                    const double db = modal::decibels(yr, yi), deg = std::atan2(yi, yr) * modal::kDegPerRad;
                    for (std::size_t i = 0; i < p; ++i) {
                        magdb[(i * q + j) * L + w] = db;
                        phase[(i * q + j) * L + w] = deg;
                    }
                }
            } else {
                for (std::size_t ij = 0; ij < pq; ++ij) {
                    magdb[ij * L + w] = modal::decibels(hr[ij], hi[ij]);
                    phase[ij * L + w] = std::atan2(hi[ij], hr[ij]) * modal::kDegPerRad;
                }
            }
        }
    });
}

}  // namespace zuvo::kernels
