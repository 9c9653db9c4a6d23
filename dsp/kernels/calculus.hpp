// Running-sum integration, first differences and the count correction of a
// full correlation. Plain C++ over contiguous double buffers: no Python.
#pragma once

#include <cstddef>

namespace zuvo::kernels {

// y[k] = dt * (x[0] + ... + x[k]): the sum runs left to right, so every
// partial sum is the one a sequential cumulative sum gives.
inline void runningIntegral(const double* x, std::size_t n, double dt, double* y) {
    double sum = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        sum += x[k];
        y[k] = dt * sum;
    }
}

// Pairwise sum (blocks of 8 summed directly), the error behaviour of
// numpy's mean rather than that of a plain running sum.
inline double pairwiseSum(const double* x, std::size_t n) {
    if (n <= 8) {
        double s = 0.0;
        for (std::size_t k = 0; k < n; ++k) s += x[k];
        return s;
    }
    const std::size_t half = n / 2;
    return pairwiseSum(x, half) + pairwiseSum(x + half, n - half);
}

inline void subtractMean(double* y, std::size_t n) {
    if (n == 0) return;
    const double mean = pairwiseSum(y, n) / static_cast<double>(n);
    for (std::size_t k = 0; k < n; ++k) y[k] -= mean;
}

// y[k] = (x[k+1] - x[k]) / dt for k < n - 1, and the last difference once
// more, so y has n values (n >= 2).
inline void forwardDifference(const double* x, std::size_t n, double dt, double* y) {
    for (std::size_t k = 0; k + 1 < n; ++k) y[k] = (x[k + 1] - x[k]) / dt;
    y[n - 1] = y[n - 2];
}

// Shift axis of a full correlation whose zero shift sits at index `zero`:
// tt[k] = (k - zero) * dt.
inline void shiftAxis(std::size_t nn, std::size_t zero, double dt, double* tt) {
    for (std::size_t k = 0; k < nn; ++k)
        tt[k] = static_cast<double>(static_cast<long long>(k) - static_cast<long long>(zero)) * dt;
}

// Divides the full correlation of two signals of n samples each (2n - 1
// values) by the number of sample pairs that overlap at each shift:
// 1, 2, .., n, .., 2, 1.
inline void divideByOverlap(double* cc, std::size_t n) {
    const std::size_t nn = 2 * n - 1;
    for (std::size_t k = 0; k < nn; ++k) cc[k] /= static_cast<double>(k < n ? k + 1 : nn - k);
}

}  // namespace zuvo::kernels
