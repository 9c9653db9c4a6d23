// Amplitude spectra (plain, peak-corrected, with phases), windows, cepstrum
// and transfer-function estimate. The transforms are numpy's and SciPy's;
// the amplitudes of the zero-padded spectra and their peak correction are
// computed natively, in one pass each over the FFT output.
#include "kernels/spectrum.hpp"
#include "signal_functions.hpp"
#include "waker.hpp"

#include <cmath>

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
// AmpSpetrumX: f[k] = k*Fs/N and amp[k] = 2|X[k]|/N for k < int(N/2), X the
// real FFT of x cut or padded to N samples.
std::pair<Doubles, Doubles> paddedSpectrum(const py::handle& N, const py::handle& Fs, const py::handle& xArg) {
    const long long n = integer(N, "N", 1);
    const double fs = number(Fs, "Fs");
    Doubles x = samples(xArg, "x");
    if (x.size() == 0) refuseValue("x", "must hold at least one sample", xArg);
    py::object X = G("np"_k).attr("fft"_k).attr("rfft"_k)(x, "n"_a = n);
    // the complex128 result as interleaved doubles, without a copy
    Doubles reim = asDoubles(X.attr("view"_k)(G("np"_k).attr("float64"_k)));
    const auto bins = static_cast<std::size_t>(n / 2);
    Doubles f(bins), amp(bins);
    const double* in = reim.data();
    double* fp = f.mutable_data();
    double* ap = amp.mutable_data();
    {
        Unlocked nogil;
        kernels::amplitudeBins(in, bins, static_cast<double>(n), fs, fp, ap);
    }
    return {f, amp};
}

// The first N samples of data, for the spectra that transform exactly N of
// them. Fewer samples would give a shorter amplitude array than frequency
// axis, at bins that the axis mislabels, so they are refused.
py::object exactlyN(const py::handle& N, const py::handle& data) {
    const long long n = integer(N, "N", 1);
    return samplesAtLeast(data, "data", n, "N")[py::slice(0, n, 1)];
}

// What a spectrum divides by N: the N given, or the int of a number of
// another type (its __index__), as Python would take it.
py::object divisor(const py::handle& N) { return plainNumber(N, "N"); }

// Window types by winT: the SciPy window and the gain that restores the
// amplitude of a windowed sine (type 0 is no window at all).
struct Window {
    const char* name;
    double gain;
};
constexpr Window kWindows[] = {
    {nullptr, 1.0}, {"bartlett", 2.0}, {"hann", 2.0}, {"hamming", 1.852}, {"blackman", 2.381}, {"flattop", 4.545},
};

}  // namespace

py::object spectralRate(const py::handle& Fs, const char* name) {
    PyObject* zero = bothErrors(PyExc_ZeroDivisionError, PyExc_ValueError);
    py::object fs;
    double d = 0;
    refusedAlsoAs(PyExc_ZeroDivisionError, overflowValueError(), [&] {
        fs = plainNumber(Fs, name);
        d = number(fs, name);
    });
    if (std::isinf(d)) refuseAs(asKindOf(zero, Fs), name, "must be a finite number", Fs);
    return fs;
}

void defineTfEstimate() {
    def("tfEstimate", {"Fs", "x", "y", "nfft"}, [](Arg<"Fs"> Fs, Arg<"x"> x, Arg<"y"> y, Arg<"nfft"> nfft) {
        positiveRate(Fs);
        const py::object fs = spectralRate(Fs);
        requireSignal(x, "x");
        requireSignal(y, "y");
        // SciPy takes a segment of nfft samples, as int(nfft): at least 1.
        if (number(nfft, "nfft") < 1) refuseValue("nfft", "must be at least 1", nfft);
        py::object sig = G("signal"_k), np = G("np"_k);
        py::tuple xy = sig.attr("csd"_k)(x, y, fs, "nperseg"_a = nfft);
        py::tuple xx = sig.attr("csd"_k)(x, x, fs, "nperseg"_a = nfft);
        py::object H = trueDiv(xy[1], xx[1]);
        py::object P = mul(np.attr("angle"_k)(H), trueDiv(py::int_(180), np.attr("pi"_k)));
        return py::make_tuple(xx[0], np.attr("abs"_k)(H), P);
    });
}

void defineCeps() {
    def("ceps", {"N", "y"}, [](Arg<"N"> N, Arg<"y"> y) {
        const long long n = integer(N, "N", 1);
        Doubles ys = samples(y, "y");
        if (ys.size() == 0) refuseValue("y", "must hold at least one sample", y);
        py::object fft = G("np"_k).attr("fft"_k), np = G("np"_k);
        py::object s = fft.attr("fft"_k)(ys, "n"_a = n);
        py::object c = fft.attr("ifft"_k)(np.attr("log"_k)(np.attr("abs"_k)(s)));
        return py::object(c.attr("real"_k));
    });
}

void defineWinFunction() {
    def("winFunction", {"winT", "N"}, [](Arg<"winT"> winT, Arg<"N"> N) {
        const int type = choiceOf(winT, 0, 5, "winT", "must be a window type 0 to 5");
        if (type < 0) refuseChoice("winT", "a window type 0 to 5", winT);
        // numpy and SciPy take only an integer length; checked here so a
        // wrong kind is refused in the one form whichever window is chosen,
        // as both classes: numpy's ones raises TypeError for it, SciPy's
        // windows ValueError for some kinds (3.5, a text, NaN).
        refusedAlsoAs(PyExc_ValueError, PyExc_TypeError, [&] {
            // True is an integer to Python, not a length to numpy or SciPy.
            if (PyBool_Check(N.ptr())) refuseType("N", "must be an integer", N);
            integer(N, "N");
        });
        const py::object n = plainNumber(N, "N");
        const Window& w = kWindows[type];
        if (!w.name) return G("np"_k).attr("ones"_k)(n);
        return mul(G("signal"_k).attr("windows"_k).attr(w.name)(n), py::float_(w.gain));
    });
}

void defineAmplitudeSpetrum() {
    def("AmplitudeSpetrum", {"N", "Fs", "data"}, [](Arg<"N"> N, Arg<"Fs"> Fs, Arg<"data"> data) {
        py::object x = exactlyN(N, data);
        const py::object fs = plainNumber(Fs, "Fs"), n = divisor(N);
        py::object np = G("np"_k);
        const long long half = toInt(N) / 2;
        py::object y = np.attr("fft"_k).attr("rfft"_k)(x);
        py::object A = mul(np.attr("abs"_k)(y[py::slice(0, half, 1)]), trueDiv(py::int_(2), n));
        py::object f = mul(np.attr("arange"_k)(half), trueDiv(fs, n));
        return py::make_tuple(f, A);
    });
}

void defineAmplitudePhaseSpetrum() {
    def("AmplitudePhaseSpetrum", {"N", "Fs", "data"}, [](Arg<"N"> N, Arg<"Fs">, Arg<"data"> data) {
        py::object x = exactlyN(N, data);
        py::object np = G("np"_k);
        const long long half = toInt(N) / 2;
        py::object y = np.attr("fft"_k).attr("rfft"_k)(x)[py::slice(0, half, 1)];
        py::object A = mul(np.attr("abs"_k)(y), trueDiv(py::int_(2), divisor(N)));
        return py::make_tuple(A, np.attr("angle"_k)(y));
    });
}

void defineAmpSpetrum() {
    def("AmpSpetrum", {"N", "Fs", "x"}, [](Arg<"N"> N, Arg<"Fs"> Fs, Arg<"x"> x) {
        auto [f, amp] = paddedSpectrum(N, Fs, x);
        return py::make_tuple(f, amp);
    });
}

void defineAmpSpetrumX() {
    def("AmpSpetrumX", {"N", "Fs", "x"}, [](Arg<"N"> N, Arg<"Fs"> Fs, Arg<"x"> x) {
        auto [f, amp] = paddedSpectrum(N, Fs, x);
        const long long n = toInt(N);
        if (n / 2 == 0) refuseValue("N", "must be at least 2 to give bins to search", N);
        const double f0 = 1.0 * toFloat(Fs) / static_cast<double>(n);
        const double quarter = static_cast<double>(n) / 2.0 / 2.0 - 3.0;
        const long long searchEnd = quarter > 0 ? static_cast<long long>(quarter) : 0;
        double* fp = f.mutable_data();
        double* ap = amp.mutable_data();
        const std::size_t len = static_cast<std::size_t>(amp.size());
        {
            Unlocked nogil;
            const double aa = kernels::peakThreshold(ap, len);
            kernels::correctPeaks(fp, ap, kernels::findPeaks(ap, len, searchEnd, aa), f0);
        }
        return py::make_tuple(f, amp);
    });
}

}  // namespace zuvo::dsp
