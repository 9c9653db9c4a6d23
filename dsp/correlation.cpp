// Correlation with a shift axis, running-sum integration and first
// differences.
#include "kernels/calculus.hpp"
#include "lib_d.hpp"
#include "signal_input.hpp"

#include <string>

namespace zuvo::dsp {

// The zero shift carries the time 0, and the corrected form divides every
// shift by the number of sample pairs that overlap there (1 .. N .. 1), so
// an autocorrelation comes out symmetric.
void defineDoCorr() {
    def("doCorr", {"Fs", "N", "x1", "y1", {"st", 1}}, [](Args& a) -> py::object {
        const double dt = input::interval(a[0], "doCorr");
        const long long n = countArg(a[1], "doCorr", "N", 1);
        Doubles x = samples(firstN(a[2], n, "doCorr", "x1"), "doCorr", "x1");
        Doubles y = samples(firstN(a[3], n, "doCorr", "y1"), "doCorr", "y1");
        const auto nx = static_cast<std::size_t>(x.shape(0));
        const auto ny = static_cast<std::size_t>(y.shape(0));
        if (nx == 0) throw py::value_error("doCorr: x1 has no samples");
        if (ny == 0) throw py::value_error("doCorr: y1 has no samples");

        Doubles cc = samples(G("np"_k).attr("correlate"_k)(x, y, "full"), "doCorr", "correlation");
        const std::size_t nn = nx + ny - 1;
        auto tt = input::fresh(nn);
        double* tp = tt.mutable_data();
        {
            py::gil_scoped_release unlocked;
            kernels::shiftAxis(nn, ny - 1, dt, tp);
        }
        if (pyEquals(a[4], 0)) return py::make_tuple(tt, cc);

        if (nx != ny)
            throw py::value_error("doCorr: the corrected correlation needs signals of equal length, got " +
                                  std::to_string(nx) + " samples of x1 and " + std::to_string(ny) + " of y1");
        auto cc1 = input::fresh(nn);
        double* cp = cc1.mutable_data();
        const double* src = cc.data();
        {
            py::gil_scoped_release unlocked;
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

void defineIntegral() {
    def("integral", {"st", "Fs", "x"}, [](Args& a) {
        const double dt = input::interval(a[1], "integral");
        Doubles x = samples(a[2], "integral", "x");
        const bool removeMean = a[0] < py::int_(1);
        const auto n = static_cast<std::size_t>(x.shape(0));
        auto y = input::fresh(n);
        const double* xp = x.data();
        double* yp = y.mutable_data();
        {
            py::gil_scoped_release unlocked;
            kernels::runningIntegral(xp, n, dt, yp);
            if (removeMean) kernels::subtractMean(yp, n);
        }
        return y;
    });
}

void defineDifferential() {
    def("differential", {"Fs", "x"}, [](Args& a) {
        const double dt = input::interval(a[0], "differential");
        Doubles x = samples(a[1], "differential", "x");
        const auto n = static_cast<std::size_t>(x.shape(0));
        if (n < 2) throw py::index_error("differential: x needs at least 2 samples, got " + std::to_string(n));
        auto y = input::fresh(n);
        const double* xp = x.data();
        double* yp = y.mutable_data();
        {
            py::gil_scoped_release unlocked;
            kernels::forwardDifference(xp, n, dt, yp);
        }
        return y;
    });
}

}  // namespace zuvo::dsp
