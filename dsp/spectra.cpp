// Amplitude spectra (plain, peak-corrected, with phases), windows, cepstrum
// and transfer-function estimate. The transforms are numpy's and SciPy's;
// the amplitudes of the zero-padded spectra and their peak correction are
// computed natively, in one pass each over the FFT output.
#include "arguments.hpp"
#include "kernels/spectrum.hpp"
#include "lib_c.hpp"

namespace zuvo::dsp {

using namespace pybind11::literals;

namespace {

// numpy's operators on objects (the same promotions and warnings as a
// script): pybind11's object operators are Python's.
py::object trueDiv(const py::handle& a, const py::handle& b) {
    return py::reinterpret_borrow<py::object>(a) / py::reinterpret_borrow<py::object>(b);
}
py::object mul(const py::handle& a, const py::handle& b) {
    return py::reinterpret_borrow<py::object>(a) * py::reinterpret_borrow<py::object>(b);
}

// The zero-padded single-sided spectrum shared by AmpSpetrum and
// AmpSpetrumX: f[k] = k*Fs/N and a[k] = 2|X[k]|/N for k < int(N/2), X the
// real FFT of x cut or padded to N samples.
std::pair<Doubles, Doubles> paddedSpectrum(Args& a, const char* func) {
    const long long n = countArg(a[0], func, "N", 1);
    const double fs = realValue(a[1], func, "Fs");
    Doubles x = samples(a[2], func, "x");
    if (x.size() == 0) throw py::value_error(std::string(func) + ": x is empty, there is nothing to transform");
    py::object X = G("np"_k).attr("fft"_k).attr("rfft"_k)(x, "n"_a = n);
    // the complex128 result as interleaved doubles, without a copy
    Doubles reim = Doubles::ensure(X.attr("view"_k)(G("np"_k).attr("float64"_k)));
    if (!reim) throw py::error_already_set();
    const auto bins = static_cast<std::size_t>(n / 2);
    Doubles f(bins), amp(bins);
    const double* in = reim.data();
    double* fp = f.mutable_data();
    double* ap = amp.mutable_data();
    {
        py::gil_scoped_release nogil;
        kernels::amplitudeBins(in, bins, static_cast<double>(n), fs, fp, ap);
    }
    return {f, amp};
}

// The first N samples of data, for the spectra that transform exactly N of
// them. Fewer samples would give a shorter amplitude array than frequency
// axis, at bins that the axis mislabels, so they are refused.
py::object exactlyN(Args& a, const char* func) {
    const long long n = countArg(a[0], func, "N", 1);
    Doubles data = samples(a[2], func, "data");
    if (static_cast<long long>(data.size()) < n)
        throw py::value_error(std::string(func) + ": data holds " + std::to_string(data.size()) +
                              " samples, fewer than N=" + std::to_string(n));
    return data[py::slice(0, n, 1)];
}

}  // namespace

void defineTfEstimate() {
    def("tfEstimate", {"Fs", "x", "y", "nfft"}, [](Args& a) {
        requireReal(a[0], "tfEstimate", "Fs");
        requireSignal(a[1], "tfEstimate", "x");
        requireSignal(a[2], "tfEstimate", "y");
        requireReal(a[3], "tfEstimate", "nfft");
        py::object sig = G("signal"_k), np = G("np"_k);
        py::tuple xy = sig.attr("csd"_k)(a[1], a[2], a[0], "nperseg"_a = a[3]);
        py::tuple xx = sig.attr("csd"_k)(a[1], a[1], a[0], "nperseg"_a = a[3]);
        py::object H = trueDiv(xy[1], xx[1]);
        py::object P = mul(np.attr("angle"_k)(H), trueDiv(py::int_(180), np.attr("pi"_k)));
        return py::make_tuple(xx[0], np.attr("abs"_k)(H), P);
    });
}

void defineCeps() {
    def("ceps", {"N", "y"}, [](Args& a) {
        const long long n = countArg(a[0], "ceps", "N", 1);
        Doubles y = samples(a[1], "ceps", "y");
        if (y.size() == 0) throw py::value_error("ceps: y is empty, there is nothing to transform");
        py::object fft = G("np"_k).attr("fft"_k), np = G("np"_k);
        py::object s = fft.attr("fft"_k)(y, "n"_a = n);
        py::object c = fft.attr("ifft"_k)(np.attr("log"_k)(np.attr("abs"_k)(s)));
        return py::object(c.attr("real"_k));
    });
}

void defineWinFunction() {
    def("winFunction", {"winT", "N"}, [](Args& a) {
        py::object win;
        py::object windows = G("signal"_k).attr("windows"_k);
        if (pyEquals(a[0], 0)) win = G("np"_k).attr("ones"_k)(a[1]);
        if (pyEquals(a[0], 1)) win = mul(windows.attr("bartlett"_k)(a[1]), py::int_(2));
        if (pyEquals(a[0], 2)) win = mul(windows.attr("hann"_k)(a[1]), py::int_(2));
        if (pyEquals(a[0], 3)) win = mul(windows.attr("hamming"_k)(a[1]), py::float_(1.852));
        if (pyEquals(a[0], 4)) win = mul(windows.attr("blackman"_k)(a[1]), py::float_(2.381));
        if (pyEquals(a[0], 5)) win = mul(windows.attr("flattop"_k)(a[1]), py::float_(4.545));
        if (!win) {
            PyErr_SetString(PyExc_UnboundLocalError,
                            ("winFunction: winT must be a window type 0 to 5, got " + shortRepr(a[0])).c_str());
            throw py::error_already_set();
        }
        return win;
    });
}

void defineAmplitudeSpetrum() {
    def("AmplitudeSpetrum", {"N", "Fs", "data"}, [](Args& a) {
        py::object x = exactlyN(a, "AmplitudeSpetrum");
        requireReal(a[1], "AmplitudeSpetrum", "Fs");
        py::object np = G("np"_k);
        const long long half = toInt(a[0]) / 2;
        py::object y = np.attr("fft"_k).attr("rfft"_k)(x);
        py::object A = mul(np.attr("abs"_k)(y[py::slice(0, half, 1)]), trueDiv(py::int_(2), a[0]));
        py::object f = mul(np.attr("arange"_k)(half), trueDiv(a[1], a[0]));
        return py::make_tuple(f, A);
    });
}

void defineAmplitudePhaseSpetrum() {
    def("AmplitudePhaseSpetrum", {"N", "Fs", "data"}, [](Args& a) {
        py::object x = exactlyN(a, "AmplitudePhaseSpetrum");
        py::object np = G("np"_k);
        const long long half = toInt(a[0]) / 2;
        py::object y = np.attr("fft"_k).attr("rfft"_k)(x)[py::slice(0, half, 1)];
        py::object A = mul(np.attr("abs"_k)(y), trueDiv(py::int_(2), a[0]));
        return py::make_tuple(A, np.attr("angle"_k)(y));
    });
}

void defineAmpSpetrum() {
    def("AmpSpetrum", {"N", "Fs", "x"}, [](Args& a) {
        auto [f, amp] = paddedSpectrum(a, "AmpSpetrum");
        return py::make_tuple(f, amp);
    });
}

void defineAmpSpetrumX() {
    def("AmpSpetrumX", {"N", "Fs", "x"}, [](Args& a) {
        auto [f, amp] = paddedSpectrum(a, "AmpSpetrumX");
        const long long n = toInt(a[0]);
        if (n / 2 == 0) throw py::value_error("AmpSpetrumX: N=" + std::to_string(n) + " gives no bins to search");
        const double f0 = 1.0 * toFloat(a[1]) / static_cast<double>(n);
        const double quarter = static_cast<double>(n) / 2.0 / 2.0 - 3.0;
        const long long searchEnd = quarter > 0 ? static_cast<long long>(quarter) : 0;
        double* fp = f.mutable_data();
        double* ap = amp.mutable_data();
        const std::size_t len = static_cast<std::size_t>(amp.size());
        {
            py::gil_scoped_release nogil;
            const double aa = kernels::peakThreshold(ap, len);
            kernels::correctPeaks(fp, ap, kernels::findPeaks(ap, len, searchEnd, aa), f0);
        }
        return py::make_tuple(f, amp);
    });
}

}  // namespace zuvo::dsp
