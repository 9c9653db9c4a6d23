// Period from rising zero crossings, the seven waveform measures, kurtosis.
#include <climits>
#include <cmath>

#include "arguments.hpp"
#include "kernels/waveform.hpp"
#include "lib_c.hpp"

namespace zuvo::dsp {

void defineGetWavPar() {
    def("getWavPar", {"Fs", "N", "data"}, [](Args& a) {
        py::object T = G("findPeriod"_k)(a[0], a[1], a[2]);
        py::object F = py::int_(0);
        const int positive = PyObject_RichCompareBool(T.ptr(), py::int_(0).ptr(), Py_GT);
        if (positive < 0) throw py::error_already_set();
        if (positive) {
            F = py::int_(1) / T;
        }
        const long long n = countArg(a[1], "getWavPar", "N", 0);
        Doubles data = samples(a[2], "getWavPar", "data");
        const auto len = static_cast<std::size_t>(std::min<long long>(n, static_cast<long long>(data.size())));
        if (len == 0)
            throw py::value_error("getWavPar: no samples to measure (N=" + std::to_string(n) + ", data holds " +
                                  std::to_string(data.size()) + ")");
        kernels::LevelSums s;
        {
            py::gil_scoped_release nogil;
            s = kernels::levelSums(data.data(), len);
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
    def("Kurtosis", {"x"}, [](Args& a) { return G("kurtosis"_k)(a[0]); });
}

void defineFindPeriod() {
    def("findPeriod", {"Fs", "N", "x"}, [](Args& a) {
        const long long n = countArg(a[1], "findPeriod", "N", LLONG_MIN);
        requireReal(a[0], "findPeriod", "Fs");
        Doubles x = samples(a[2], "findPeriod", "x");
        // positions i = 0 .. N-3 are examined, each reading x[i] and, when
        // x[i] <= 0, x[i+1]
        const auto positions = static_cast<std::size_t>(n > 2 ? n - 2 : 0);
        const auto len = static_cast<std::size_t>(x.size());
        const double* xp = x.data();
        auto pastEnd = [&] {
            PyErr_SetString(PyExc_IndexError, ("findPeriod: N=" + std::to_string(n) + " reads past the end of x (" +
                                               std::to_string(len) + " samples); N may be at most len(x)+1")
                                                  .c_str());
            throw py::error_already_set();
        };
        if (positions > len) pastEnd();
        // with N = len(x)+2 the last position has no right-hand sample: it is
        // examined alone, and reading on from it fails
        const bool lastUnpaired = positions > 0 && positions == len;
        kernels::Crossings c;
        {
            py::gil_scoped_release nogil;
            c = kernels::risingCrossings(xp, lastUnpaired ? len - 1 : positions);
        }
        if (lastUnpaired && xp[len - 1] <= 0.0) pastEnd();
        if (c.count < 2) return py::object(py::int_(0));
        const double mean = static_cast<double>(c.last - c.first) / static_cast<double>(c.count - 1);
        return py::object(py::float_(mean) / a[0]);
    });
}

}  // namespace zuvo::dsp
