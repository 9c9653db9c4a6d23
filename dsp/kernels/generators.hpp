// Time axes, sine and phase ramps, and the attack-decay-sustain-release
// envelope. Plain C++ over contiguous double buffers: no Python.
#pragma once

#include <cmath>
#include <cstddef>

namespace zuvo::kernels {

// t[n] = n * dt: the index times one interval, not n / Fs.
inline void timeAxis(std::size_t n, double dt, double* t) {
    for (std::size_t k = 0; k < n; ++k) t[k] = static_cast<double>(k) * dt;
}

// theta[n] = w * t[n] + offset, with w = 2 pi F already formed, and the time
// axis written alongside.
inline void phaseRamp(std::size_t n, double dt, double w, double offset, double* t, double* theta) {
    for (std::size_t k = 0; k < n; ++k) {
        const double tk = static_cast<double>(k) * dt;
        t[k] = tk;
        theta[k] = w * tk + offset;
    }
}

// y[n] = A sin(w t[n] + offset), time axis alongside.
inline void sineWave(std::size_t n, double dt, double w, double offset, double amp, double* t, double* y) {
    for (std::size_t k = 0; k < n; ++k) {
        const double tk = static_cast<double>(k) * dt;
        t[k] = tk;
        y[k] = amp * std::sin(w * tk + offset);
    }
}

inline void scale(double* y, std::size_t n, double factor) {
    for (std::size_t k = 0; k < n; ++k) y[k] = factor * y[k];
}

// Envelope of n1 + n2 + n3 + n4 samples: attack 0 -> 0.9, decay 0.9 -> 0.8,
// sustain 0.8, release 0.8 -> 0; each ramp stops one step short of its end
// value.
inline void adsr(std::size_t n1, std::size_t n2, std::size_t n3, std::size_t n4, double* out) {
    for (std::size_t k = 0; k < n1; ++k) *out++ = (0.9 * static_cast<double>(k)) / static_cast<double>(n1);
    for (std::size_t k = 0; k < n2; ++k) *out++ = 0.9 - (0.1 * static_cast<double>(k)) / static_cast<double>(n2);
    for (std::size_t k = 0; k < n3; ++k) *out++ = 0.8;
    for (std::size_t k = 0; k < n4; ++k) *out++ = 0.8 - (0.8 * static_cast<double>(k)) / static_cast<double>(n4);
}

}  // namespace zuvo::kernels
