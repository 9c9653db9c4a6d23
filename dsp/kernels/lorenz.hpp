// Explicit Euler steps of the Lorenz system. Plain C++: no Python.
#pragma once

#include <cstddef>

namespace zuvo::kernels {

struct LorenzParams {
    double s, r, b, dt;
};

// Fills points 1 .. steps of xs, ys, zs from point 0; each step takes all
// three rates from point i before point i + 1 is written.
inline void lorenzEuler(double* xs, double* ys, double* zs, std::size_t steps, LorenzParams p) {
    for (std::size_t i = 0; i < steps; ++i) {
        const double xDot = p.s * (ys[i] - xs[i]);
        const double yDot = p.r * xs[i] - ys[i] - xs[i] * zs[i];
        const double zDot = xs[i] * ys[i] - p.b * zs[i];
        xs[i + 1] = xs[i] + xDot * p.dt;
        ys[i + 1] = ys[i] + yDot * p.dt;
        zs[i + 1] = zs[i] + zDot * p.dt;
    }
}

}  // namespace zuvo::kernels
