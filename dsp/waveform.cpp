// Period from rising zero crossings, the seven waveform measures, kurtosis.
#include <cmath>

#include "kernels/waveform.hpp"
#include "signal_functions.hpp"
#include "waker.hpp"

namespace zuvo::dsp {

namespace {

// What findPeriod refuses of its arguments, under the names the called
// function gives them: the samples as a contiguous array, N in `n`. Fs is
// only checked to be a number here: it is used, and so converted, only
// where there is a period to scale.
Doubles periodInput(const py::handle& Fs, const py::handle& N, const py::handle& xArg, const char* xName,
                    long long& n) {
    n = integer(N, "N");
    requireNumber(Fs, "Fs");
    Doubles x = samples(xArg, xName);
    // positions i = 0 .. N-3 are examined, each reading x[i] and, when
    // x[i] <= 0, x[i+1]; with N = len(x)+2 the last position has no
    // right-hand sample
    const auto positions = static_cast<std::size_t>(n > 2 ? n - 2 : 0);
    const auto len = static_cast<std::size_t>(x.size());
    if (positions > len || (positions > 0 && positions == len && x.data()[len - 1] <= 0.0))
        refuse(PyExc_IndexError, "N must not read past the end of " + std::string(xName) + " (" + std::to_string(len) +
                                     " samples), got " + std::to_string(n));
    return x;
}

// The rising crossings findPeriod's scan finds in x (checked by periodInput).
kernels::Crossings crossingsOf(const Doubles& x, long long n) {
    const auto positions = static_cast<std::size_t>(n > 2 ? n - 2 : 0);
    const auto len = static_cast<std::size_t>(x.size());
    const double* xp = x.data();
    // The last position, when it has no right-hand sample, is examined
    // alone: its sample is above 0, so nothing past it is read.
    const bool lastUnpaired = positions > 0 && positions == len;
    Unlocked nogil;
    return kernels::risingCrossings(xp, lastUnpaired ? len - 1 : positions);
}

}  // namespace

void defineGetWavPar() {
    def("getWavPar", {"Fs", "N", "data"}, [](Arg<"Fs"> Fs, Arg<"N"> N, Arg<"data"> data) {
        // findPeriod's refusals named as this function's, before it runs.
        long long n = 0;
        Doubles xs = periodInput(Fs, N, data, "data", n);
        integer(N, "N", 0);
        try {
            plainNumber(Fs, "Fs");
        } catch (...) {
            // findPeriod uses Fs only where it finds a period to scale.
            if (crossingsOf(xs, n).count >= 2) throw;
        }
        py::object T = G("findPeriod"_k)(Fs, N, data);
        py::object F = py::int_(0);
        const int positive = PyObject_RichCompareBool(T.ptr(), py::int_(0).ptr(), Py_GT);
        if (positive < 0) throw py::error_already_set();
        if (positive) {
            F = py::int_(1) / T;
        }
        const auto len = static_cast<std::size_t>(std::min<long long>(n, static_cast<long long>(xs.size())));
        if (len == 0)
            refuse(PyExc_ValueError, "N and data must give samples to measure, got N=" + std::to_string(n) + " and " +
                                         std::to_string(xs.size()) + " samples in data");
        kernels::LevelSums s;
        {
            Unlocked nogil;
            s = kernels::levelSums(xs.data(), len);
        }
        // R and kk divide by the requested N, the mean and std by the samples present
        const double dn = static_cast<double>(n), dl = static_cast<double>(len);
        const double R = std::sqrt(s.s2 / dn);
        py::object f64 = G("np"_k).attr("float64"_k);
        return py::make_tuple(T, F, f64(s.max - s.min), f64(R), f64(std::sqrt(s.dev2 / dl)), f64(s.s1 / dl),
                              f64(s.s4 / dn / std::pow(R, 4.0)));
    });
}

void defineKurtosis() {
    def("Kurtosis", {"x"}, [](Arg<"x"> x) {
        requireNumbers(x, "x");
        return G("kurtosis"_k)(x);
    });
}

void defineFindPeriod() {
    def("findPeriod", {"Fs", "N", "x"}, [](Arg<"Fs"> Fs, Arg<"N"> N, Arg<"x"> xArg) {
        long long n = 0;
        Doubles x = periodInput(Fs, N, xArg, "x", n);
        const kernels::Crossings c = crossingsOf(x, n);
        if (c.count < 2) return py::object(py::int_(0));
        const double mean = static_cast<double>(c.last - c.first) / static_cast<double>(c.count - 1);
        // Fs divides only here, so a rate of 0, or one past the floats, fails
        // only when there is a period to scale
        return py::object(py::float_(mean) / plainNumber(Fs, "Fs"));
    });
}

}  // namespace zuvo::dsp
