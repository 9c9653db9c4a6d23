// Evenly spaced samples between two values, with the arithmetic of numpy's
// linspace (endpoint included), so that a colour table built here and one
// built with numpy truncate to the very same integers.
//
// Contract: `out` holds `n` doubles. Sample i is i * step + start with
// step = (end - start) / (n - 1) in double precision; where that step
// underflows to 0 (equal ends, or ends too close for a double step) sample i
// is (i / (n - 1)) * (end - start) + start instead, as numpy does. The last
// sample is exactly `end`; a single sample is `start`. Non-finite ends give
// the non-finite samples numpy gives; nothing here fails.
#pragma once

#include <cstddef>

namespace zuvo::kernels {

inline void linspace(double start, double end, std::size_t n, double* out) {
    if (n == 0) return;
    if (n == 1) {
        out[0] = start;
        return;
    }
    const double div = static_cast<double>(n - 1);
    const double delta = end - start;
    const double step = delta / div;
    for (std::size_t i = 0; i < n; ++i) {
        const double di = static_cast<double>(i);
        out[i] = (step == 0.0 ? di / div * delta : di * step) + start;
    }
    out[n - 1] = end;
}

}  // namespace zuvo::kernels
