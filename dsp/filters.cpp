// Band filters: IIR and FIR designs, and masks on the real or the full
// complex spectrum. Each derives low-pass, high-pass or band-pass from where
// the edges lie against 0 and half the sampling rate.
#include "lib_d.hpp"
#include "signal_input.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace zuvo::dsp {

namespace {

using namespace pybind11::literals;

py::object zero() { return py::int_(0); }

// A band from 0 to half the sampling rate keeps every frequency: there is
// nothing to design (the designs refuse a cut-off at Fs/2) and the signal
// passes unchanged, as the same filtering call with a unit filter gives it.
py::object passAll(const py::handle& x) {
    py::list unit;
    unit.append(1.0);
    return G("signal"_k).attr("lfilter"_k)(unit, unit, x);
}

// int(v / df): the bin of a frequency, truncated toward zero.
long long binOf(const py::object& f, const py::object& df) { return toInt(f / df); }

py::object checkedSpacing(const char* fn, const py::handle& Fs, const py::handle& x, std::size_t& n) {
    n = py::len(x);
    if (n == 0) {
        PyErr_SetString(PyExc_ZeroDivisionError,
                        (std::string(fn) + ": x has no samples, so there is no bin spacing Fs/len(x)").c_str());
        throw py::error_already_set();
    }
    return py::reinterpret_borrow<py::object>(Fs) / py::int_(n);
}

}  // namespace

void defineBandFilters() {
    // Designed as second-order sections: the transfer-function form of the
    // same filter loses its stability at order 8 for narrow or low bands
    // (a 900 to 1000 Hz band at 44100 Hz already diverges).
    def("iirBandFilter", {"Fs", "f1", "f2", "x", {"mt", 0}, {"P", 8}, {"rp", 1}, {"rs", 40}}, [](Args& a) {
        py::object Fs = a[0], f1 = a[1], f2 = a[2], x = a[3], mt = a[4], P = a[5], rp = a[6], rs = a[7];
        int family = -1;
        for (int i = 0; i < 4; ++i)
            if (family < 0 && pyEquals(mt, i)) family = i;
        if (family < 0) {
            std::string msg = "iirBandFilter: mt must be 0 (Butterworth), 1 (Chebyshev I), 2 (Chebyshev II) or "
                              "3 (elliptic), got " + reprText(mt);
            PyErr_SetString(PyExc_UnboundLocalError, msg.c_str());
            throw py::error_already_set();
        }
        py::object half = Fs / py::int_(2);
        if (f1 < zero()) f1 = zero();
        if (f2 > half) f2 = half;
        if (f1 >= f2) f1 = f2 - py::float_(0.1) * f2;
        const bool fromZero = f1.equal(zero()), toTop = f2.equal(half);
        if (fromZero && toTop) return passAll(x);

        py::object wn;
        const char* btype;
        if (fromZero) {
            wn = f2;
            btype = "lowpass";
        } else if (toTop) {
            wn = f1;
            btype = "highpass";
        } else {
            wn = py::make_tuple(f1, f2);
            btype = "bandpass";
        }
        py::object signal = G("signal"_k);
        auto kw = py::dict("btype"_a = btype, "analog"_a = false, "output"_a = "sos", "fs"_a = Fs);
        py::object sos;
        switch (family) {
            case 0: sos = signal.attr("butter"_k)(P, wn, **kw); break;
            case 1: sos = signal.attr("cheby1"_k)(P, rp, wn, **kw); break;
            case 2: sos = signal.attr("cheby2"_k)(P, rs, wn, **kw); break;
            default: sos = signal.attr("ellip"_k)(P, rp, rs, wn, **kw); break;
        }
        return signal.attr("sosfilt"_k)(sos, x);
    });

    def("firBandFilter", {"Fs", "f1", "f2", "x", {"M", 101}, {"win", "hamming"}}, [](Args& a) {
        py::print(1);
        py::object Fs = a[0], x = a[3], M = a[4], win = a[5];
        py::object half = Fs / py::int_(2);
        py::object f1 = a[1] / half, f2 = a[2] / half;
        py::object one = py::int_(1);
        if (f1 < zero()) f1 = zero();
        if (f2 > one) f2 = one;
        if (f1 >= f2) f1 = f2 - py::float_(0.1) * f2;
        const bool fromZero = f1.equal(zero()), toTop = f2.equal(one);
        if (fromZero && toTop) return passAll(x);

        py::object firwin = G("signal"_k).attr("firwin"_k);
        py::object fir;
        if (fromZero)
            fir = firwin(M, f2, "window"_a = win);
        else if (toTop)
            fir = firwin(M, f1, "pass_zero"_a = false, "window"_a = win);
        else
            fir = firwin(M, py::make_tuple(f1, f2), "pass_zero"_a = false, "window"_a = win);
        return G("signal"_k).attr("lfilter"_k)(fir, 1, x);
    });

    // Bins kl .. kh - 1 of the real spectrum pass. A lower edge below 0
    // counts as 0, an upper edge at or above Fs/2 keeps everything up to the
    // top bin, and the result has as many samples as x.
    def("rfftBandFilter", {"Fs", "f1", "f2", "x"}, [](Args& a) -> py::object {
        py::object Fs = a[0], x = a[3];
        std::size_t n = 0;
        py::object df = checkedSpacing("rfftBandFilter", Fs, x, n);
        // an empty band stays empty at the top of the spectrum as well, where
        // the upper edge would otherwise reach one bin past the lower one
        if (a[1] >= a[2]) return x;
        const auto n2 = static_cast<long long>(n / 2);
        long long kl = std::max(binOf(a[1], df), 0LL);
        long long kh = a[2] >= Fs / py::int_(2) ? n2 + 1 : std::min(binOf(a[2], df), n2);
        if (kl >= kh) return x;

        py::object np = G("np"_k);
        py::object rr = G("rfft"_k)(x);
        const auto bins = static_cast<long long>(py::len(rr));
        kh = std::min(kh, bins);
        auto mask = input::fresh(static_cast<std::size_t>(bins));
        double* mp = mask.mutable_data();
        for (long long i = 0; i < bins; ++i) mp[i] = i >= kl && i < kh ? 1.0 : 0.0;
        return np.attr("real"_k)(G("irfft"_k)(rr * mask, "n"_a = n));
    });

    // Bins kl .. kh - 1 and their mirrors N - kh + 1 .. N - kl of the full
    // spectrum pass.
    def("fftBandFilter", {"Fs", "f1", "f2", "x"}, [](Args& a) -> py::object {
        py::object Fs = a[0], x = a[3];
        std::size_t un = 0;
        py::object df = checkedSpacing("fftBandFilter", Fs, x, un);
        const auto n = static_cast<long long>(un);
        const long long kl = binOf(a[1], df), kh = binOf(a[2], df);
        if (kl >= kh) return x;
        if (kl > n || kh <= 0)
            throw py::index_error("fftBandFilter: the band from f1=" + reprText(a[1]) + " to f2=" + reprText(a[2]) +
                                  " Hz lies outside the spectrum of " + std::to_string(n) + " bins");
        auto mask = input::fresh(un);
        double* mp = mask.mutable_data();
        std::fill(mp, mp + n, 1.0);
        for (long long i = 0; i < kl; ++i) mp[i] = 0.0;
        for (long long i = n - kl + 1; i < n; ++i) mp[i] = 0.0;
        for (long long i = kh; i < n - kh + 1; ++i) mp[i] = 0.0;
        py::object Y = G("fft"_k)(x);
        return G("np"_k).attr("real"_k)(G("ifft"_k)(Y * mask));
    });
}

}  // namespace zuvo::dsp
