// The Lorenz attractor as a fixed trajectory.
#include "kernels/lorenz.hpp"
#include "signal_functions.hpp"
#include "waker.hpp"

namespace zuvo::dsp {

// Euler steps of the Lorenz system from the point (0, 1, 1.05).
void defineLorenzAttractor() {
    def("lorenzAttractor", {}, []() {
        constexpr std::size_t steps = 10000;
        auto xs = fresh(steps + 1), ys = fresh(steps + 1), zs = fresh(steps + 1);
        double* xp = xs.mutable_data();
        double* yp = ys.mutable_data();
        double* zp = zs.mutable_data();
        xp[0] = 0.0;
        yp[0] = 1.0;
        zp[0] = 1.05;
        {
            Unlocked unlocked;
            kernels::lorenzEuler(xp, yp, zp, steps, {10.0, 28.0, 2.667, 0.01});
        }
        return py::make_tuple(xs, ys, zs);
    });
}

}  // namespace zuvo::dsp
