// The trace of the fast plot: samples limited to the value range, mapped to
// canvas pixels and, for a window far denser than the plot's pixel columns,
// reduced to one vertical stroke per column. Plain C++: the Tk plot and its
// Qt twin draw the same vertices.
//
// Contract: `v` holds n finite or infinite doubles (NaN is the caller's to
// refuse: `hasNaN`); the output holds x, y pairs, flat. Nothing here fails
// or allocates beyond the output. Pixel columns are int(i * k + x0), C's
// truncation, so x0 must keep every column at 0 or above.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace zuvo::kernels {

// Where values land on the plot: `bottom` is the pixel row of ymin, `height`
// the rows up to ymax. A range of no width puts every value mid-height.
struct ValueAxis {
    double ymin, ymax, bottom, height;
    double pixel(double v) const {
        if (v < ymin) v = ymin;
        if (v > ymax) v = ymax;
        if (!(ymax > ymin)) return bottom - height / 2;
        return bottom - height * (v - ymin) / (ymax - ymin);
    }
};

inline bool hasNaN(const double* v, std::size_t n) {
    // Lanes of sums: NaN propagates through them, infinities of both signs
    // make NaN too, so a sum that is NaN is looked at again sample by sample.
    double s[8] = {};
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        for (int j = 0; j < 8; ++j) s[j] += v[i + j] * 0.0;
    for (; i < n; ++i) s[0] += v[i] * 0.0;
    bool any = false;
    for (int j = 0; j < 8; ++j) any |= s[j] != s[j];
    if (!any) return false;
    for (i = 0; i < n; ++i)
        if (v[i] != v[i]) return true;
    return false;
}

// One vertex per sample: (int(i * k + x0), pixel of v[i]).
inline void everySample(const double* v, std::size_t n, double k, double x0, const ValueAxis& axis,
                        std::vector<double>& out) {
    out.resize(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] = static_cast<double>(static_cast<long long>(static_cast<double>(i) * k + x0));
        out[2 * i + 1] = axis.pixel(v[i]);
    }
}

// The smallest and largest of v[a, b), b > a. Eight independent lanes,
// in the form (x < m ? x : m) that maps to the processor's min and max.
inline void extremes(const double* v, std::size_t a, std::size_t b, double& lo, double& hi) {
    double l[8], h[8];
    for (int j = 0; j < 8; ++j) l[j] = h[j] = v[a];
    std::size_t i = a;
    for (; i + 8 <= b; i += 8)
        for (int j = 0; j < 8; ++j) {
            const double x = v[i + j];
            l[j] = x < l[j] ? x : l[j];
            h[j] = x > h[j] ? x : h[j];
        }
    for (; i < b; ++i) {
        l[0] = v[i] < l[0] ? v[i] : l[0];
        h[0] = v[i] > h[0] ? v[i] : h[0];
    }
    lo = l[0];
    hi = h[0];
    for (int j = 1; j < 8; ++j) {
        lo = l[j] < lo ? l[j] : lo;
        hi = h[j] > hi ? h[j] : hi;
    }
}

// The column reduction: every pixel column c that holds samples gives two
// vertices at x = c, the top (largest value) first, then the bottom; every
// sample of the column, its first and the window's last included, enters
// its extremes. k > 0.
inline void columnStrokes(const double* v, std::size_t n, double k, double x0, const ValueAxis& axis,
                          std::vector<double>& out) {
    out.clear();
    std::size_t i = 0;
    auto column = [&](std::size_t j) { return static_cast<long long>(static_cast<double>(j) * k + x0); };
    while (i < n) {
        const long long c = column(i);
        // The first sample of the next column, estimated, then settled by the
        // same expression that assigns samples to columns.
        double guess = std::ceil((static_cast<double>(c + 1) - x0) / k);
        std::size_t end = guess <= static_cast<double>(i)   ? i + 1
                          : guess >= static_cast<double>(n) ? n
                                                            : static_cast<std::size_t>(guess);
        while (end > i + 1 && column(end - 1) != c) --end;
        while (end < n && column(end) == c) ++end;
        double lo, hi;
        extremes(v, i, end, lo, hi);
        out.push_back(static_cast<double>(c));
        out.push_back(axis.pixel(hi));
        out.push_back(static_cast<double>(c));
        out.push_back(axis.pixel(lo));
        i = end;
    }
}

}  // namespace zuvo::kernels
