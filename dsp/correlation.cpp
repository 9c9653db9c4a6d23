// Correlation with a shift axis, raw or corrected for the overlap.
#include "kernels/calculus.hpp"
#include "signal_functions.hpp"
#include "waker.hpp"

#include <string>

namespace zuvo::dsp {

// The zero shift carries the time 0, and the corrected form divides every
// shift by the number of sample pairs that overlap there (1 .. N .. 1), so
// an autocorrelation comes out symmetric.
void defineDoCorr() {
    def("doCorr", {"Fs", "N", "x1", "y1", {"st", 1}},
        [](Arg<"Fs"> Fs, Arg<"N"> N, Arg<"x1"> x1, Arg<"y1"> y1, Arg<"st"> st) -> py::object {
            refuseArrayForNumber(st, "st", "must be a single value, not an array of them");
            const bool raw = equalsWhole(st, 0, "st");
            const double dt = intervalOf(Fs);
            const long long n = integer(N, "N", 1);
            Doubles x = samples(firstN(x1, n, "x1"), "x1");
            Doubles y = samples(firstN(y1, n, "y1"), "y1");
            const auto nx = static_cast<std::size_t>(x.shape(0));
            const auto ny = static_cast<std::size_t>(y.shape(0));
            if (nx == 0) refuseValue("x1", "must hold at least one sample", x1);
            if (ny == 0) refuseValue("y1", "must hold at least one sample", y1);

            Doubles cc = samples(G("np"_k).attr("correlate"_k)(x, y, "full"), "correlation");
            const std::size_t nn = nx + ny - 1;
            auto tt = fresh(nn);
            double* tp = tt.mutable_data();
            {
                Unlocked unlocked;
                kernels::shiftAxis(nn, ny - 1, dt, tp);
            }
            if (raw) return py::make_tuple(tt, cc);

            if (nx != ny)
                refuse(PyExc_ValueError, "x1 and y1 must be of equal length for the corrected correlation, got " +
                                             std::to_string(nx) + " and " + std::to_string(ny) + " samples");
            auto cc1 = fresh(nn);
            double* cp = cc1.mutable_data();
            const double* src = cc.data();
            {
                Unlocked unlocked;
                for (std::size_t k = 0; k < nn; ++k) cp[k] = src[k];
                kernels::divideByOverlap(cp, nx);
                // The largest value, as max() picks it (not the largest magnitude).
                double peak = cp[0];
                for (std::size_t k = 1; k < nn; ++k)
                    if (cp[k] > peak) peak = cp[k];
                for (std::size_t k = 0; k < nn; ++k) cp[k] /= peak;
            }
            return py::make_tuple(tt, cc1);
        });
}

}  // namespace zuvo::dsp
