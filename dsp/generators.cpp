// Test-signal generators returning (time axis, samples), and the
// attack-decay-sustain-release envelope.
#include "kernels/generators.hpp"
#include "signal_functions.hpp"
#include "waker.hpp"

#include <cmath>
#include <numbers>
#include <string>

namespace zuvo::dsp {

namespace {

constexpr double pi = std::numbers::pi;

py::array_t<double> timeAxis(std::size_t n, double dt) {
    auto t = fresh(n);
    double* tp = t.mutable_data();
    Unlocked unlocked;
    kernels::timeAxis(n, dt, tp);
    return t;
}

// factor * w for a wave that numpy or SciPy produced. A fresh float64 array
// that nobody else holds (and that is no view) is scaled where it is;
// anything else into a copy.
py::array_t<double> scaled(py::object wave, double factor) {
    Doubles w = samples(wave, "wave");
    wave = py::object();
    const auto n = static_cast<std::size_t>(w.shape(0));
    const bool own = w.ref_count() == 1 && w.owndata() && w.writeable();
    py::array_t<double> y = own ? py::array_t<double>(w) : fresh(n);
    const double* wp = w.data();
    double* yp = y.mutable_data();
    Unlocked unlocked;
    for (std::size_t k = 0; k < n; ++k) yp[k] = factor * wp[k];
    return y;
}

struct Ramp {
    py::array_t<double> t, theta;
};

// t and theta = w t + offset, the phase that the periodic waves take.
Ramp phaseRamp(std::size_t n, double dt, double w, double offset) {
    Ramp r{fresh(n), fresh(n)};
    double* tp = r.t.mutable_data();
    double* hp = r.theta.mutable_data();
    Unlocked unlocked;
    kernels::phaseRamp(n, dt, w, offset, tp, hp);
    return r;
}

py::tuple sine(std::size_t n, double dt, double w, double offset, double amp) {
    auto t = fresh(n), y = fresh(n);
    double* tp = t.mutable_data();
    double* yp = y.mutable_data();
    {
        Unlocked unlocked;
        kernels::sineWave(n, dt, w, offset, amp, tp, yp);
    }
    return py::make_tuple(t, y);
}

py::object randn(std::size_t n) { return G("np"_k).attr("random"_k).attr("randn"_k)(n); }

// A periodic wave of SciPy's signal package (square or sawtooth) of
// theta and one shape argument, times the amplitude.
py::tuple scipyWave(const char* wave, const py::handle& Fs, const py::handle& N, const py::handle& A,
                    const py::handle& F, const py::handle& P, const py::handle& shape, const char* shapeName) {
    const double dt = intervalOf(Fs);
    const std::size_t n = count(N, "N");
    const double amp = number(A, "A");
    const double f = number(F, "F");
    const double p = number(P, "P");
    // The shape goes to SciPy as given (a number or one per sample), but of
    // real numbers: SciPy's comparisons would refuse anything else in its
    // words. Texts are what no shape is, and what SciPy refuses with
    // ValueError as often as with TypeError (where they do not broadcast):
    // refused as both.
    requireNumbers(shape, shapeName, valueTypeError());
    // One shape for every sample, or one per sample: anything else does not
    // broadcast onto the N samples.
    py::object np = G("np"_k);
    const auto dims = np.attr("ndim"_k)(shape).cast<long long>();
    const auto size = np.attr("size"_k)(shape).cast<std::size_t>();
    const bool broadcasts = dims == 0 || (dims == 1 && (size == 1 || size == n));
    // A complex shape is the wrong kind; one that does not broadcast either
    // is also the ValueError its shape alone is refused with.
    if (truthy(np.attr("iscomplexobj"_k)(shape)))
        refuseAs(broadcasts ? PyExc_TypeError : valueTypeError(), shapeName,
                 "must be a real number or an array of them", shape);
    if (!broadcasts)
        refuse(PyExc_ValueError, std::string(shapeName) +
                                     " must be one number or one per sample (N = " + std::to_string(n) +
                                     "), got an array of shape " + std::string(py::str(np.attr("shape"_k)(shape))));
    // One number of another type (a Decimal, a script's own type) goes to
    // SciPy as the number Python would take it for.
    py::object given = py::reinterpret_borrow<py::object>(shape);
    if (isRealNumber(shape) && !py::hasattr(shape, "dtype"_k)) given = plainNumber(shape, shapeName);
    Ramp r = phaseRamp(n, dt, (2 * pi) * f, (p * pi) / 180);
    py::object w = G("signal"_k).attr(wave)(r.theta, given);
    return py::make_tuple(r.t, scaled(std::move(w), amp));
}

}  // namespace

void defineEnvelopeAndGenerators() {
    // Percentages of N; the release takes what is left, so R never changes
    // the result. Counts that do not fit into N are refused: the envelope
    // has to be exactly as long as the signal it shapes.
    def("ADSREnvelop", {"N", {"A", 20}, {"D", 5}, {"S", 40}, {"R", 35}},
        [](Arg<"N"> N, Arg<"A"> A, Arg<"D"> D, Arg<"S"> S, Arg<"R">) {
            const std::size_t n = count(N, "N");
            const char* names[] = {"A", "D", "S"};
            const py::handle given[] = {A, D, S};
            std::size_t counts[3];
            std::size_t used = 0;
            bool tooMany = false;
            for (int i = 0; i < 3; ++i) {
                const double fraction = number(given[i], names[i]) / 100.0;
                // int(N * fraction) has no value for NaN or an infinity (not
                // even with N = 0, where the product is NaN): refused, so that
                // no count is ever cast from a number that has none
                if (!std::isfinite(fraction)) refuseValue(names[i], "must be a finite percentage", given[i]);
                if (fraction < 0.0) refuseValue(names[i], "must not be negative", given[i]);
                const double samples = static_cast<double>(n) * fraction;
                // a product above N is refused below; one at N (in doubles)
                // is N itself, so no cast ever meets a value beyond N
                const std::size_t c = samples >= static_cast<double>(n) ? n : static_cast<std::size_t>(samples);
                if (samples > static_cast<double>(n) || c > n - used) tooMany = true;
                counts[i] = c;
                if (!tooMany) used += c;
            }
            if (tooMany)
                refuse(PyExc_ValueError, "A + D + S must not exceed 100 percent of N, got " + shortRepr(A) + " + " +
                                             shortRepr(D) + " + " + shortRepr(S));
            const std::size_t n1 = counts[0], n2 = counts[1], n3 = counts[2], n4 = n - used;
            auto out = fresh(n);
            double* op = out.mutable_data();
            {
                Unlocked unlocked;
                kernels::adsr(n1, n2, n3, n4, op);
            }
            return out;
        });

    def("chirpGenerator", {"Fs", "N", "A", "f1", "f2", "k"},
        [](Arg<"Fs"> Fs, Arg<"N"> N, Arg<"A"> A, Arg<"f1"> f1, Arg<"f2"> f2, Arg<"k"> k) {
            const double dt = intervalOf(Fs);
            const std::size_t n = count(N, "N");
            const double amp = number(A, "A");
            // SciPy reads the frequencies with float(): what it takes, this takes.
            asFloat(f1, "f1");
            asFloat(f2, "f2");
            static const char* laws[] = {"linear", "quadratic", "logarithmic", "hyperbolic"};
            const char* kinds = "0 (linear), 1 (quadratic), 2 (logarithmic) or 3 (hyperbolic)";
            const int law = choiceOf(k, 0, 3, "k", std::string("must be ") + kinds);
            if (law < 0) refuseChoice("k", kinds, k);
            // The sweep reaches f2 one interval after the last sample; SciPy
            // divides by that time (squared, for the quadratic law), which a
            // rate too high for N leaves no larger than 0.
            PyObject* noTime = bothErrors(PyExc_ZeroDivisionError, PyExc_ValueError);
            if (n == 0) refuseAs(noTime, "N", "must be at least 1 for the sweep to take time", N);
            const double tEnd = static_cast<double>(n) * dt;
            py::array_t<double> t = timeAxis(n, dt);
            py::object y;
            try {
                y = G("signal"_k).attr("chirp"_k)(t, f1, tEnd, f2, py::arg("method") = laws[law]);
            } catch (py::error_already_set& e) {
                if (!e.matches(PyExc_ZeroDivisionError)) throw;
                refuseAs(noTime, "Fs", "must leave the sweep N / Fs a time SciPy can divide by", Fs);
            }
            return py::make_tuple(t, scaled(std::move(y), amp));
        });

    def("noiseGenerator", {"Fs", "N", "A"}, [](Arg<"Fs"> Fs, Arg<"N"> N, Arg<"A"> A) {
        const double dt = intervalOf(Fs);
        const std::size_t n = count(N, "N");
        const double amp = number(A, "A");
        py::array_t<double> t = timeAxis(n, dt);
        return py::make_tuple(t, scaled(randn(n), amp * 0.333333));
    });

    def("sawtoothGenerator", {"Fs", "N", "A", "F", "P", "d"},
        [](Arg<"Fs"> Fs, Arg<"N"> N, Arg<"A"> A, Arg<"F"> F, Arg<"P"> P, Arg<"d"> d) {
            return scipyWave("sawtooth", Fs, N, A, F, P, d, "d");
        });
    def("squareGenerator", {"Fs", "N", "A", "F", "P", "duty"},
        [](Arg<"Fs"> Fs, Arg<"N"> N, Arg<"A"> A, Arg<"F"> F, Arg<"P"> P, Arg<"duty"> duty) {
            return scipyWave("square", Fs, N, A, F, P, duty, "duty");
        });

    def("sinGenerator", {"Fs", "N", "A", "F", "P"}, [](Arg<"Fs"> Fs, Arg<"N"> N, Arg<"A"> A, Arg<"F"> F, Arg<"P"> P) {
        const double dt = intervalOf(Fs);
        const std::size_t n = count(N, "N");
        const double amp = number(A, "A");
        const double f = number(F, "F");
        const double p = number(P, "P");
        return sine(n, dt, (2 * pi) * f, (p * pi) / 180, amp);
    });
}

void defineSinWave() {
    def("sinWave", {"N", "Fs", "F", "A", "P"}, [](Arg<"N"> N, Arg<"Fs"> Fs, Arg<"F"> F, Arg<"A"> A, Arg<"P"> P) {
        const std::size_t n = count(N, "N");
        const double dt = intervalOf(Fs);
        const double f = number(F, "F");
        const double amp = number(A, "A");
        const double p = number(P, "P");
        return sine(n, dt, (2 * pi) * f, (pi * p) / 180, amp);
    });
}

void defineSignalGenerator() {
    def("signalGenerator", {"mtype", "Fs", "N", "mAmp", "mFre", "mPha"},
        [](Arg<"mtype"> mtype, Arg<"Fs"> Fs, Arg<"N"> N, Arg<"mAmp"> mAmp, Arg<"mFre"> mFre,
           Arg<"mPha"> mPha) -> py::object {
            const double dt = intervalOf(Fs);
            const std::size_t n = count(N, "N");
            const char* kinds = "0 (sine), 1 (square), 2 (triangle) or 3 (noise)";
            const int kind = choiceOf(mtype, 0, 3, "mtype", std::string("must be ") + kinds);
            if (kind < 0) refuseChoice("mtype", kinds, mtype);
            const double amp = number(mAmp, "mAmp");
            if (kind == 3) return py::make_tuple(timeAxis(n, dt), scaled(randn(n), 0.3333 * amp));

            const double f = number(mFre, "mFre");
            const double p = number(mPha, "mPha");
            const double w = (2 * pi) * f, offset = p * (pi / 180);
            if (kind == 0) return sine(n, dt, w, offset, amp);
            Ramp r = phaseRamp(n, dt, w, offset);
            py::object wave =
                kind == 1 ? G("signal"_k).attr("square"_k)(r.theta) : G("signal"_k).attr("sawtooth"_k)(r.theta, 0.5);
            return py::make_tuple(r.t, scaled(std::move(wave), amp));
        });
}

}  // namespace zuvo::dsp
