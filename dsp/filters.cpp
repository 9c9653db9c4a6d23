// Band filters: IIR and FIR designs, and masks on the real or the full
// complex spectrum. Each derives low-pass, high-pass or band-pass from where
// the edges lie against 0 and half the sampling rate. A filter is designed
// for a sampling rate above 0: any other rate is refused before anything is
// computed. A signal of no numbers is refused by the name x, in
// the class the computation raises for text: SciPy's filtering its
// NotImplementedError for an array of texts and its ValueError for a text
// alone, numpy's transform its ValueError.
#include "signal_functions.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zuvo::dsp {

// SciPy filters along an axis: a text alone (a str, bytes, or an array of
// no dimension) has none, which it refuses with ValueError; an array of
// texts is a type it does not implement.
void requireFilterSignal(const py::handle& x) {
    const bool alone = PyUnicode_Check(x.ptr()) || PyBytes_Check(x.ptr()) ||
                       (py::isinstance<py::array>(x) && py::reinterpret_borrow<py::array>(x).ndim() == 0);
    requireNumbers(x, "x", alone ? PyExc_ValueError : PyExc_NotImplementedError);
    // A number alone has no axis either: SciPy's ValueError, and the
    // TypeError of a wrong kind that the bin filters raise for it.
    if (!py::hasattr(x, "__len__"_k) ||
        (py::isinstance<py::array>(x) && py::reinterpret_borrow<py::array>(x).ndim() == 0))
        refuseAs(valueTypeError(), "x", "must be an array of real samples", x);
}

void requireScipyCount(const py::handle& v, const char* name, long long minimum) {
    const std::string must = "must be an integer of at least " + std::to_string(minimum);
    // SciPy raises ValueError for some of the kinds it does not take (a
    // float, even a whole one; an array) and TypeError for others (a text,
    // True): every one is refused as both, so no caller's except misses it.
    const bool integral =
        (PyLong_Check(v.ptr()) && !PyBool_Check(v.ptr())) || py::isinstance(v, G("np"_k).attr("integer"_k));
    if (!integral) refuseAs(valueTypeError(), name, must, v);
    if (integer(v, name) < minimum) refuseValue(name, must, v);
}

namespace {

using namespace pybind11::literals;

py::object zero() { return py::int_(0); }

// A band edge the design compares and divides: one real number, not an
// array of them.
void requireEdgeNumber(const py::handle& f, const char* name) {
    refuseArrayForNumber(f, name, "must be a real number");
    if (!isRealNumber(f) || (py::isinstance<py::array>(f) && py::reinterpret_borrow<py::array>(f).ndim() != 0))
        refuseType(name, "must be a real number", f);
}

// Both edges of a designed filter; a band that ends at or below 0 Hz passes
// nothing a design can make.
void requireDesignBand(const py::handle& f1, const py::handle& f2) {
    requireEdgeNumber(f1, "f1");
    requireEdgeNumber(f2, "f2");
    if (!(number(f2, "f2") > 0.0)) refuseValue("f2", "must be above 0", f2);
}

// A ripple or an attenuation that the design compares and computes with:
// one real number (SciPy's comparisons refuse anything else in Python's
// words), as the number Python would take it for. None is SciPy's own
// question ("must be provided").
py::object designFigure(const py::handle& v, const char* name) {
    if (v.is_none()) return py::none();
    refuseArrayForNumber(v, name, "must be a real number");
    return plainNumber(v, name);
}

// A band from 0 to half the sampling rate keeps every frequency: there is
// nothing to design (the designs refuse a cut-off at Fs/2) and the signal
// passes unchanged, as the same filtering call with a unit filter gives it.
py::object passAll(const py::handle& x) {
    py::list unit;
    unit.append(1.0);
    return G("signal"_k).attr("lfilter"_k)(unit, unit, x);
}

// The band edges clamped to 0 .. top (half the rate, in the units of the
// edges); a band that is empty or inverted becomes the tenth below f2.
struct Band {
    py::object f1, f2;
    bool fromZero, toTop;
};
Band clampBand(py::object f1, py::object f2, const py::object& top) {
    if (f1 < zero()) f1 = zero();
    if (f2 > top) f2 = top;
    if (f1 >= f2) f1 = f2 - py::float_(0.1) * f2;
    const bool fromZero = f1.equal(zero()), toTop = f2.equal(top);
    return {std::move(f1), std::move(f2), fromZero, toTop};
}

// A band edge as a number of hertz. NaN lies on no side of the spectrum.
double edge(const py::handle& f, const char* name) {
    refuseArrayForNumber(f, name, "must be a real number");
    const double d = number(f, name);
    if (std::isnan(d)) refuseValue(name, "must be a frequency in hertz", f);
    return d;
}

// f / df truncated toward zero, as int() gives the bin of a frequency, but
// kept in a double: an edge far beyond the spectrum (a huge f, a tiny Fs)
// has no integer bin, and the callers only need to know on which side of
// the spectrum it lies before they clamp it. A spacing that underflowed to 0
// is still a positive spacing: 0 Hz is bin 0, any other edge lies beyond.
double binOf(double f, double df) {
    if (f == 0.0) return 0.0;
    return std::trunc(f / df);
}

// The bin spacing Fs/len(x) of the spectrum of x.
py::object checkedSpacing(const py::handle& Fs, const py::handle& x, std::size_t& n) {
    if (!py::hasattr(x, "__len__"_k) ||
        (py::isinstance<py::array>(x) && py::reinterpret_borrow<py::array>(x).ndim() == 0))
        refuseType("x", "must be an array of real samples", x);
    n = py::len(x);
    if (n == 0)
        refuse(PyExc_ZeroDivisionError,
               "x must hold at least one sample for the bin spacing Fs/len(x), got " + shortRepr(x));
    return py::reinterpret_borrow<py::object>(Fs) / py::int_(n);
}

}  // namespace

void defineBandFilters() {
    // Designed as second-order sections: the transfer-function form of the
    // same filter loses its stability at order 8 for narrow or low bands
    // (a 900 to 1000 Hz band at 44100 Hz already diverges).
    def("iirBandFilter", {"Fs", "f1", "f2", "x", {"mt", 0}, {"P", 8}, {"rp", 1}, {"rs", 40}},
        [](Arg<"Fs"> Fs, Arg<"f1"> f1In, Arg<"f2"> f2In, Arg<"x"> x, Arg<"mt"> mt, Arg<"P"> P, Arg<"rp"> rp,
           Arg<"rs"> rs) {
            positiveRate(Fs);
            const py::object fs = plainNumber(Fs, "Fs");
            requireFilterSignal(x);
            const char* families = "0 (Butterworth), 1 (Chebyshev I), 2 (Chebyshev II) or 3 (elliptic)";
            const int family = choiceOf(mt, 0, 3, "mt", std::string("must be ") + families);
            if (family < 0) refuseChoice("mt", families, mt);
            requireDesignBand(f1In, f2In);
            // The order goes to SciPy as given, which takes a whole number
            // (4.0 as 4) and no text: what it refuses is its ValueError here.
            if (py::isinstance<py::str>(P)) refuseValue("P", "must be a whole number of at least 0", P);
            const double order = number(P, "P");
            if (!(order >= 0) || order != std::floor(order))
                refuseValue("P", "must be a whole number of at least 0", P);
            const py::object n = plainNumber(P, "P");
            auto [f1, f2, fromZero, toTop] =
                clampBand(plainNumber(f1In, "f1"), plainNumber(f2In, "f2"), fs / py::int_(2));
            if (fromZero && toTop) return passAll(x);
            // Only a design that uses a ripple or an attenuation reads it.
            const py::object ripple = family == 1 || family == 3 ? designFigure(rp, "rp") : py::object(rp);
            const py::object attenuation = family == 2 || family == 3 ? designFigure(rs, "rs") : py::object(rs);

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
            auto kw = py::dict("btype"_a = btype, "analog"_a = false, "output"_a = "sos", "fs"_a = fs);
            py::object sos;
            switch (family) {
                case 0:
                    sos = signal.attr("butter"_k)(n, wn, **kw);
                    break;
                case 1:
                    sos = signal.attr("cheby1"_k)(n, ripple, wn, **kw);
                    break;
                case 2:
                    sos = signal.attr("cheby2"_k)(n, attenuation, wn, **kw);
                    break;
                default:
                    sos = signal.attr("ellip"_k)(n, ripple, attenuation, wn, **kw);
                    break;
            }
            return signal.attr("sosfilt"_k)(sos, x);
        });

    def("firBandFilter", {"Fs", "f1", "f2", "x", {"M", 101}, {"win", "hamming"}},
        [](Arg<"Fs"> Fs, Arg<"f1"> f1In, Arg<"f2"> f2In, Arg<"x"> x, Arg<"M"> M, Arg<"win"> win) {
            // The trace line is the call's first act, so every call writes
            // it, the ones refused below included.
            py::print(1);
            positiveRate(Fs);
            requireFilterSignal(x);
            requireDesignBand(f1In, f2In);
            requireScipyCount(M, "M", 1);
            const py::object lo = plainNumber(f1In, "f1"), hi = plainNumber(f2In, "f2");
            py::object half = plainNumber(Fs, "Fs") / py::int_(2);
            auto [f1, f2, fromZero, toTop] = clampBand(lo / half, hi / half, py::int_(1));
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
    def("rfftBandFilter", {"Fs", "f1", "f2", "x"},
        [](Arg<"Fs"> Fs, Arg<"f1"> f1, Arg<"f2"> f2, Arg<"x"> x) -> py::object {
            positiveRate(Fs);
            const py::object fs = plainNumber(Fs, "Fs");
            requireNumbers(x, "x", PyExc_ValueError);
            std::size_t n = 0;
            py::object df = checkedSpacing(fs, x, n);
            // an empty band stays empty at the top of the spectrum as well, where
            // the upper edge would otherwise reach one bin past the lower one
            const double lo = edge(f1, "f1"), hi = edge(f2, "f2");
            const py::object lower = plainNumber(f1, "f1"), upper = plainNumber(f2, "f2");
            if (lower >= upper) return x;
            const double spacing = toFloat(df);
            const auto n2 = static_cast<long long>(n / 2);
            // clamped in doubles, then cast: every value cast lies in 0 .. N2 + 1
            const auto kl = static_cast<long long>(std::clamp(binOf(lo, spacing), 0.0, static_cast<double>(n2 + 1)));
            long long kh = upper >= fs / py::int_(2)
                               ? n2 + 1
                               : static_cast<long long>(std::clamp(binOf(hi, spacing), 0.0, static_cast<double>(n2)));
            if (kl >= kh) return x;

            py::object np = G("np"_k);
            py::object rr = G("rfft"_k)(x);
            const auto bins = static_cast<long long>(py::len(rr));
            kh = std::min(kh, bins);
            auto mask = fresh(static_cast<std::size_t>(bins));
            double* mp = mask.mutable_data();
            for (long long i = 0; i < bins; ++i) mp[i] = i >= kl && i < kh ? 1.0 : 0.0;
            return np.attr("real"_k)(G("irfft"_k)(rr * mask, "n"_a = n));
        });

    // Bins kl .. kh - 1 and their mirrors N - kh + 1 .. N - kl of the full
    // spectrum pass.
    def("fftBandFilter", {"Fs", "f1", "f2", "x"},
        [](Arg<"Fs"> Fs, Arg<"f1"> f1, Arg<"f2"> f2, Arg<"x"> x) -> py::object {
            positiveRate(Fs);
            requireNumbers(x, "x", PyExc_ValueError);
            std::size_t un = 0;
            py::object df = checkedSpacing(plainNumber(Fs, "Fs"), x, un);
            const auto n = static_cast<long long>(un);
            const double spacing = toFloat(df);
            const double binLo = binOf(edge(f1, "f1"), spacing), binHi = binOf(edge(f2, "f2"), spacing);
            if (binLo >= binHi) return x;
            if (binLo > static_cast<double>(n) || binHi <= 0.0)
                refuse(PyExc_IndexError, "f1 and f2 must mark a band within the spectrum of " + std::to_string(n) +
                                             " bins, got " + shortRepr(f1) + " to " + shortRepr(f2) + " Hz");
            // A lower bin below 0 zeroes nothing below the band, as 0 does; an
            // upper bin beyond N leaves the upper stop band empty, as N does.
            // So both are clamped before the cast, whatever their size.
            const long long kl = binLo < 0.0 ? 0 : static_cast<long long>(binLo);
            const long long kh = binHi > static_cast<double>(n) ? n : static_cast<long long>(binHi);
            auto mask = fresh(un);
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
