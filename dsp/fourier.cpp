// Fourier coefficients as explicit cosine and sine sums: at one frequency,
// on a grid of frequencies, and for all bins of a DFT.
#include <cmath>
#include <complex>

#include <pybind11/complex.h>

#include "kernels/fourier.hpp"
#include "signal_functions.hpp"
#include "waker.hpp"

namespace zuvo::dsp {

namespace {

constexpr double kTwoPi = 6.283185307179586;

}  // namespace

void defineCFTPoint() {
    def("CFTPoint", {"Fs", "N", "x", "f"}, [](Arg<"Fs"> Fs, Arg<"N"> N, Arg<"x"> x, Arg<"f"> f) {
        const long long n = integer(N, "N", 0);
        const double inv = intervalOf(Fs);
        const double freq = number(f, "f");
        Doubles xs = samples(x, "x", n, "N");
        double am = 0, bm = 0;
        {
            Unlocked nogil;
            kernels::fourierSums(xs.data(), static_cast<std::size_t>(n), kTwoPi * freq * inv, am, bm);
        }
        py::object f64 = G("np"_k).attr("float64"_k);
        return py::make_tuple(f64(am), f64(bm));
    });
}

void defineCFT() {
    def("CFT", {"Fs", "M", "F1", "F2", "N", "data"},
        [](Arg<"Fs"> Fs, Arg<"M"> M, Arg<"F1"> F1, Arg<"F2"> F2, Arg<"N"> N, Arg<"data"> data) {
            const long long n = integer(N, "N", 0);
            Doubles xs = samplesAtLeast(data, "data", n, "N");
            const py::object lo = plainNumber(F1, "F1"), hi = plainNumber(F2, "F2");
            // The grid step divides by M and the scale by N: 0 is refused
            // as the division by zero it would be. A float M is the wrong
            // kind whatever its value; a float 0 is that division as well.
            PyObject* zero = bothErrors(PyExc_ZeroDivisionError, PyExc_ValueError);
            if (PyFloat_Check(M.ptr()) || py::isinstance(M, G("np"_k).attr("floating"_k)))
                refuseAs(number(M, "M") == 0.0 ? bothErrors(zero, PyExc_TypeError) : PyExc_TypeError, "M",
                         "must be an integer", M);
            const long long m = integer(M, "M", 0);
            if (m == 0) refuseAs(zero, "M", "must not be 0", M);
            if (n == 0) refuseAs(zero, "N", "must not be 0", N);
            const double f0 = toFloat((hi - lo) / plainNumber(M, "M"));
            const double inv = m > 0 ? intervalOf(Fs) : 0.0;
            const double f1 = toFloat(lo);
            py::array_t<double> f(m), re(m), im(m);
            double* fp = f.mutable_data();
            double* ap = re.mutable_data();
            double* bp = im.mutable_data();
            const double* xp = xs.data();
            {
                Unlocked nogil;
                std::vector<double> w(static_cast<std::size_t>(m));
                for (long long k = 0; k < m; ++k) {
                    fp[k] = f1 + static_cast<double>(k) * f0;
                    w[k] = kTwoPi * fp[k] * inv;
                }
                kernels::fourierSumsMany(xp, static_cast<std::size_t>(n), w.data(), static_cast<std::size_t>(m), ap,
                                         bp);
            }
            // c = a + b*1j, scaled by 2/N
            py::object j = py::cast(std::complex<double>(0.0, 1.0));
            py::object c = re + im * j;
            py::object scale = py::int_(2) / plainNumber(N, "N");
            return py::make_tuple(f, c * scale);
        });
}

void defineDFT() {
    def("DFT", {"N", "x"}, [](Arg<"N"> N, Arg<"x"> x) {
        const long long n = integer(N, "N", 0);
        py::array_t<double> ca(n), cb(n);
        if (n == 0) return py::make_tuple(ca, cb);
        Doubles xs = samples(x, "x", n, "N");
        double* ap = ca.mutable_data();
        double* bp = cb.mutable_data();
        {
            Unlocked nogil;
            kernels::dftSums(xs.data(), static_cast<std::size_t>(n), ap, bp);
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
