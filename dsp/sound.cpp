// Sound output, WAV reading and the Lorenz attractor.
#include "kernels/lorenz.hpp"
#include "lib_d.hpp"
#include "signal_input.hpp"

#include <string>

namespace zuvo::dsp {

// The samples are scaled so that the largest magnitude becomes 32767 and
// truncated to int16. They are scaled as floats: an integer array (a WAV
// file's int16 samples) would overflow in its own type. Silence has no peak
// to scale by and plays as silence.
void definePlaySound() {
    def("playSound", {"ch", "fs", "x", "v"}, [](Args& a) {
        py::object np = G("np"_k);
        py::array arr = py::array::ensure(a[2]);
        const char kind = arr ? arr.dtype().kind() : '?';
        if (!arr || arr.ndim() == 0 || (kind != 'b' && kind != 'i' && kind != 'u' && kind != 'f'))
            throw py::type_error("playSound: x must be an array of real samples, got " +
                                 reprText(a[2]).substr(0, 80));
        if (arr.size() == 0) throw py::value_error("playSound: x has no samples");
        py::object samples = np.attr("asarray"_k)(arr, py::arg("dtype") = np.attr("float64"_k));
        py::object peak = np.attr("max"_k)(np.attr("abs"_k)(samples));
        py::object audio;
        if (pyEquals(peak, 0))
            audio = np.attr("zeros"_k)(samples.attr("shape"_k), py::arg("dtype") = np.attr("int16"_k));
        else
            audio = ((samples * py::int_(32767)) / peak).attr("astype"_k)(np.attr("int16"_k));
        py::object sd = G("sd"_k);
        sd.attr("play"_k)(audio, a[1]);
        if (pyEquals(a[3], 1)) sd.attr("wait"_k)();
        return py::int_(0);
    });
}

// Euler steps of the Lorenz system from the point (0, 1, 1.05).
void defineLorenzAttractor() {
    def("lorenzAttractor", {}, [](Args&) {
        constexpr std::size_t steps = 10000;
        auto xs = input::fresh(steps + 1), ys = input::fresh(steps + 1), zs = input::fresh(steps + 1);
        double* xp = xs.mutable_data();
        double* yp = ys.mutable_data();
        double* zp = zs.mutable_data();
        xp[0] = 0.0;
        yp[0] = 1.0;
        zp[0] = 1.05;
        {
            py::gil_scoped_release unlocked;
            kernels::lorenzEuler(xp, yp, zp, steps, {10.0, 28.0, 2.667, 0.01});
        }
        return py::make_tuple(xs, ys, zs);
    });
}

void defineReadWavFile() {
    def("readWavFile", {"name"}, [](Args& a) {
        py::tuple result = G("wavfile"_k).attr("read"_k)(a[0]);
        if (result.size() != 2) throw py::value_error("readWavFile: the WAV reader returned no (rate, data) pair");
        py::object data = result[1];
        return py::make_tuple(result[0], py::len(data), G("np"_k).attr("ndim"_k)(data), data);
    });
}

}  // namespace zuvo::dsp
