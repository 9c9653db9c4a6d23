// Fourier coefficients as explicit cosine and sine sums: at one frequency,
// on a grid of frequencies, and for all bins of a DFT.
#include <cmath>
#include <complex>

#include <pybind11/complex.h>

#include "arguments.hpp"
#include "kernels/fourier.hpp"
#include "lib_c.hpp"

namespace zuvo::dsp {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// 1.0 / Fs as a script computes it: ZeroDivisionError for a plain zero, inf
// (with numpy's warning) for a numpy zero.
double inverseRate(const py::handle& fs, const char* func) {
    requireReal(fs, func, "Fs");
    return toFloat(py::float_(1.0) / py::reinterpret_borrow<py::object>(fs));
}

Doubles exactSamples(const py::handle& v, long long n, const char* func, const char* name) {
    Doubles x = samples(v, func, name);
    if (static_cast<long long>(x.size()) != n)
        throw py::value_error(std::string(func) + ": " + name + " holds " + std::to_string(x.size()) +
                              " samples, N is " + std::to_string(n));
    return x;
}

}  // namespace

void defineCFTPoint() {
    def("CFTPoint", {"Fs", "N", "x", "f"}, [](Args& a) {
        const long long n = countArg(a[1], "CFTPoint", "N", 0);
        const double inv = inverseRate(a[0], "CFTPoint");
        const double f = realValue(a[3], "CFTPoint", "f");
        Doubles x = exactSamples(a[2], n, "CFTPoint", "x");
        double am = 0, bm = 0;
        {
            py::gil_scoped_release nogil;
            kernels::fourierSums(x.data(), static_cast<std::size_t>(n), kTwoPi * f * inv, am, bm);
        }
        py::object f64 = G("np"_k).attr("float64"_k);
        return py::make_tuple(f64(am), f64(bm));
    });
}

void defineCFT() {
    def("CFT", {"Fs", "M", "F1", "F2", "N", "data"}, [](Args& a) {
        const long long n = countArg(a[4], "CFT", "N", 0);
        Doubles data = samples(a[5], "CFT", "data");
        if (static_cast<long long>(data.size()) < n)
            throw py::value_error("CFT: data holds " + std::to_string(data.size()) + " samples, fewer than N=" +
                                  std::to_string(n));
        requireReal(a[2], "CFT", "F1");
        requireReal(a[3], "CFT", "F2");
        // the grid step first: M = 0 fails here, as the division by M
        const double f0 = toFloat((a[3] - a[2]) / a[1]);
        const long long m = countArg(a[1], "CFT", "M", 0);
        const double inv = m > 0 ? inverseRate(a[0], "CFT") : 0.0;
        const double f1 = toFloat(a[2]);
        py::array_t<double> f(m), re(m), im(m);
        double* fp = f.mutable_data();
        double* ap = re.mutable_data();
        double* bp = im.mutable_data();
        const double* xp = data.data();
        {
            py::gil_scoped_release nogil;
            std::vector<double> w(static_cast<std::size_t>(m));
            for (long long k = 0; k < m; ++k) {
                fp[k] = f1 + static_cast<double>(k) * f0;
                w[k] = kTwoPi * fp[k] * inv;
            }
            kernels::fourierSumsMany(xp, static_cast<std::size_t>(n), w.data(), static_cast<std::size_t>(m), ap, bp);
        }
        // c = a + b*1j, scaled by 2/N (ZeroDivisionError for N = 0)
        py::object j = py::cast(std::complex<double>(0.0, 1.0));
        py::object c = re + im * j;
        py::object scale = py::int_(2) / a[4];
        return py::make_tuple(f, c * scale);
    });
}

void defineDFT() {
    def("DFT", {"N", "x"}, [](Args& a) {
        const long long n = countArg(a[0], "DFT", "N", 0);
        py::array_t<double> ca(n), cb(n);
        if (n == 0) return py::make_tuple(ca, cb);
        Doubles x = exactSamples(a[1], n, "DFT", "x");
        double* ap = ca.mutable_data();
        double* bp = cb.mutable_data();
        {
            py::gil_scoped_release nogil;
            kernels::dftSums(x.data(), static_cast<std::size_t>(n), ap, bp);
            const double dn = static_cast<double>(n);
            for (long long k = 0; k < n; ++k) {
                ap[k] = 2 * ap[k] / dn;
                bp[k] = 2 * bp[k] / dn;
            }
        }
        return py::make_tuple(ca, cb);
    });
}

}  // namespace zuvo::dsp
