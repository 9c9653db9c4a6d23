// Test-signal generators returning (time axis, samples), and the
// attack-decay-sustain-release envelope.
#include "kernels/generators.hpp"
#include "lib_d.hpp"
#include "signal_input.hpp"

#include <cmath>
#include <numbers>
#include <string>

namespace zuvo::dsp {

namespace {

constexpr double pi = std::numbers::pi;

[[noreturn]] void unboundSelector(const std::string& msg) {
    PyErr_SetString(PyExc_UnboundLocalError, msg.c_str());
    throw py::error_already_set();
}

py::array_t<double> timeAxis(std::size_t n, double dt) {
    auto t = input::fresh(n);
    double* tp = t.mutable_data();
    py::gil_scoped_release unlocked;
    kernels::timeAxis(n, dt, tp);
    return t;
}

// factor * w for a wave that numpy or SciPy produced. A fresh float64 array
// that nobody else holds (and that is no view) is scaled where it is;
// anything else into a copy.
py::array_t<double> scaled(py::object wave, double factor, const char* fn) {
    Doubles w = samples(wave, fn, "wave");
    wave = py::object();
    const auto n = static_cast<std::size_t>(w.shape(0));
    const bool own = w.ref_count() == 1 && w.owndata() && w.writeable();
    py::array_t<double> y = own ? py::array_t<double>(w) : input::fresh(n);
    const double* wp = w.data();
    double* yp = y.mutable_data();
    py::gil_scoped_release unlocked;
    for (std::size_t k = 0; k < n; ++k) yp[k] = factor * wp[k];
    return y;
}

struct Ramp {
    py::array_t<double> t, theta;
};

// t and theta = w t + offset, the phase that the periodic waves take.
Ramp phaseRamp(std::size_t n, double dt, double w, double offset) {
    Ramp r{input::fresh(n), input::fresh(n)};
    double* tp = r.t.mutable_data();
    double* hp = r.theta.mutable_data();
    py::gil_scoped_release unlocked;
    kernels::phaseRamp(n, dt, w, offset, tp, hp);
    return r;
}

py::tuple sine(std::size_t n, double dt, double w, double offset, double amp) {
    auto t = input::fresh(n), y = input::fresh(n);
    double* tp = t.mutable_data();
    double* yp = y.mutable_data();
    {
        py::gil_scoped_release unlocked;
        kernels::sineWave(n, dt, w, offset, amp, tp, yp);
    }
    return py::make_tuple(t, y);
}

py::object randn(std::size_t n) { return G("np"_k).attr("random"_k).attr("randn"_k)(n); }

// A periodic wave of SciPy's signal package (square or sawtooth) of
// theta and one shape argument, times the amplitude.
py::tuple scipyWave(const char* fn, const char* wave, Args& a, const py::handle& shape) {
    const double dt = input::interval(a[0], fn);
    const std::size_t n = input::count(a[1], fn, "N");
    const double amp = realValue(a[2], fn, "A");
    const double f = realValue(a[3], fn, "F");
    const double p = realValue(a[4], fn, "P");
    Ramp r = phaseRamp(n, dt, (2 * pi) * f, (p * pi) / 180);
    py::object w = G("signal"_k).attr(wave)(r.theta, shape);
    return py::make_tuple(r.t, scaled(std::move(w), amp, fn));
}

}  // namespace

void defineEnvelopeAndGenerators() {
    // Percentages of N; the release takes what is left, so R never changes
    // the result. Counts that do not fit into N are refused: the envelope
    // has to be exactly as long as the signal it shapes.
    def("ADSREnvelop", {"N", {"A", 20}, {"D", 5}, {"S", 40}, {"R", 35}}, [](Args& a) {
        const char* fn = "ADSREnvelop";
        const std::size_t n = input::count(a[0], fn, "N");
        const char* names[] = {"A", "D", "S"};
        long long counts[3];
        for (int i = 0; i < 3; ++i) {
            const double fraction = realValue(a[i + 1], fn, names[i]) / 100.0;
            if (!(fraction >= 0.0))
                throw py::value_error(std::string(fn) + ": " + names[i] + " must not be negative, got " +
                                      reprText(a[i + 1]));
            const double samples = static_cast<double>(n) * fraction;
            counts[i] = samples > static_cast<double>(n) ? static_cast<long long>(n) + 1
                                                         : static_cast<long long>(samples);
        }
        const long long used = counts[0] + counts[1] + counts[2];
        if (used > static_cast<long long>(n))
            throw py::value_error(std::string(fn) + ": A + D + S must not exceed 100 percent of N, got " +
                                  reprText(a[1]) + " + " + reprText(a[2]) + " + " + reprText(a[3]));
        const auto n1 = static_cast<std::size_t>(counts[0]), n2 = static_cast<std::size_t>(counts[1]),
                   n3 = static_cast<std::size_t>(counts[2]), n4 = n - static_cast<std::size_t>(used);
        auto out = input::fresh(n);
        double* op = out.mutable_data();
        {
            py::gil_scoped_release unlocked;
            kernels::adsr(n1, n2, n3, n4, op);
        }
        return out;
    });

    def("chirpGenerator", {"Fs", "N", "A", "f1", "f2", "k"}, [](Args& a) {
        const char* fn = "chirpGenerator";
        const double dt = input::interval(a[0], fn);
        const std::size_t n = input::count(a[1], fn, "N");
        const double amp = realValue(a[2], fn, "A");
        // The sweep reaches f2 one interval after the last sample.
        const double tEnd = static_cast<double>(n) * dt;
        py::array_t<double> t = timeAxis(n, dt);
        static const char* laws[] = {"linear", "quadratic", "logarithmic", "hyperbolic"};
        const char* law = nullptr;
        for (int i = 0; i < 4; ++i)
            if (pyEquals(a[5], i)) law = laws[i];
        if (!law)
            unboundSelector(std::string(fn) +
                            ": k must be 0 (linear), 1 (quadratic), 2 (logarithmic) or 3 (hyperbolic), got " +
                            reprText(a[5]));
        py::object y = G("signal"_k).attr("chirp"_k)(t, a[3], tEnd, a[4], py::arg("method") = law);
        return py::make_tuple(t, scaled(std::move(y), amp, fn));
    });

    def("noiseGenerator", {"Fs", "N", "A"}, [](Args& a) {
        const char* fn = "noiseGenerator";
        const double dt = input::interval(a[0], fn);
        const std::size_t n = input::count(a[1], fn, "N");
        const double amp = realValue(a[2], fn, "A");
        py::array_t<double> t = timeAxis(n, dt);
        return py::make_tuple(t, scaled(randn(n), amp * 0.333333, fn));
    });

    def("sawtoothGenerator", {"Fs", "N", "A", "F", "P", "d"},
        [](Args& a) { return scipyWave("sawtoothGenerator", "sawtooth", a, a[5]); });
    def("squareGenerator", {"Fs", "N", "A", "F", "P", "duty"},
        [](Args& a) { return scipyWave("squareGenerator", "square", a, a[5]); });

    def("sinGenerator", {"Fs", "N", "A", "F", "P"}, [](Args& a) {
        const char* fn = "sinGenerator";
        const double dt = input::interval(a[0], fn);
        const std::size_t n = input::count(a[1], fn, "N");
        const double amp = realValue(a[2], fn, "A");
        const double f = realValue(a[3], fn, "F");
        const double p = realValue(a[4], fn, "P");
        return sine(n, dt, (2 * pi) * f, (p * pi) / 180, amp);
    });
}

void defineSinWave() {
    def("sinWave", {"N", "Fs", "F", "A", "P"}, [](Args& a) {
        const char* fn = "sinWave";
        const std::size_t n = input::count(a[0], fn, "N");
        const double dt = input::interval(a[1], fn);
        const double f = realValue(a[2], fn, "F");
        const double amp = realValue(a[3], fn, "A");
        const double p = realValue(a[4], fn, "P");
        return sine(n, dt, (2 * pi) * f, (pi * p) / 180, amp);
    });
}

void defineSignalGenerator() {
    def("signalGenerator", {"mtype", "Fs", "N", "mAmp", "mFre", "mPha"}, [](Args& a) -> py::object {
        const char* fn = "signalGenerator";
        const double dt = input::interval(a[1], fn);
        const std::size_t n = input::count(a[2], fn, "N");
        int kind = -1;
        for (int i = 0; i < 4; ++i)
            if (kind < 0 && pyEquals(a[0], i)) kind = i;
        if (kind < 0)
            unboundSelector(std::string(fn) + ": mtype must be 0 (sine), 1 (square), 2 (triangle) or 3 (noise), got " +
                            reprText(a[0]));
        const double amp = realValue(a[3], fn, "mAmp");
        if (kind == 3) return py::make_tuple(timeAxis(n, dt), scaled(randn(n), 0.3333 * amp, fn));

        const double f = realValue(a[4], fn, "mFre");
        const double p = realValue(a[5], fn, "mPha");
        const double w = (2 * pi) * f, offset = p * (pi / 180);
        if (kind == 0) return sine(n, dt, w, offset, amp);
        Ramp r = phaseRamp(n, dt, w, offset);
        py::object wave = kind == 1 ? G("signal"_k).attr("square"_k)(r.theta)
                                    : G("signal"_k).attr("sawtooth"_k)(r.theta, 0.5);
        return py::make_tuple(r.t, scaled(std::move(wave), amp, fn));
    });
}

}  // namespace zuvo::dsp
