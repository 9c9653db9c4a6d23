// Running-sum integration and first differences of sampled signals.
#include "kernels/calculus.hpp"
#include "signal_functions.hpp"
#include "waker.hpp"

namespace zuvo::dsp {

void defineIntegral() {
    def("integral", {"st", "Fs", "x"}, [](Arg<"st"> st, Arg<"Fs"> Fs, Arg<"x"> x) {
        // st is compared with 1: one real number, checked before the rate.
        refuseArrayForNumber(st, "st", "must be a real number");
        // An st below 1 (0, or 0.5) makes the output have its mean removed; 1 or above keeps the
        // running sum as computed.
        const bool removeMean = number(st, "st") < 1.0;
        const double dt = intervalOf(Fs);
        Doubles xs = samples(x, "x");
        const auto n = static_cast<std::size_t>(xs.shape(0));
        // The output has exactly as many samples as x, so the kernel writes n values into it.
        auto y = fresh(n);
        const double* xp = xs.data();
        double* yp = y.mutable_data();
        {
            Unlocked unlocked;
            kernels::runningIntegral(xp, n, dt, yp);
            // The mean is taken of the integrated values, so this must follow the integration, not
            // precede it.
            if (removeMean) kernels::subtractMean(yp, n);
        }
        return y;
    });
}

void defineDifferential() {
    def("differential", {"Fs", "x"}, [](Arg<"Fs"> Fs, Arg<"x"> x) {
        const double dt = intervalOf(Fs);
        Doubles xs = samples(x, "x");
        const auto n = static_cast<std::size_t>(xs.shape(0));
        // A forward difference needs at least two samples, so 0 or 1 samples are refused with
        // IndexError before any output is allocated.
        if (n < 2) tooFewSamples(PyExc_IndexError, "x", 2, n);
        auto y = fresh(n);
        const double* xp = xs.data();
        double* yp = y.mutable_data();
        {
            Unlocked unlocked;
            kernels::forwardDifference(xp, n, dt, yp);
        }
        return y;
    });
}

}  // namespace zuvo::dsp
