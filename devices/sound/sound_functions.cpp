// WAV reading at full scale 1, and 16-bit sound output scaled by the peak.
#include <pybind11/numpy.h>

#include <cstdint>

#include "arguments.hpp"
#include "wav.hpp"
#include "kernels/samples.hpp"
#include "shared.hpp"
#include "sound.hpp"
#include "waker.hpp"

namespace zuvo::sound {

namespace {

using Int16s = py::array_t<std::int16_t, py::array::c_style | py::array::forcecast>;
using Int32s = py::array_t<std::int32_t, py::array::c_style | py::array::forcecast>;
using Floats = py::array_t<float, py::array::c_style | py::array::forcecast>;

std::vector<py::ssize_t> shapeOf(const py::array& a) { return {a.shape(), a.shape() + a.ndim()}; }

// A new float64 array of the shape of `in`: in / by.
template <class Ints>
py::array dividedBy(const py::array& data, double by) {
    Ints in = arrayOrNull<Ints>(data);
    if (!in) refuse(PyExc_ValueError, "the WAV reader returned samples that cannot be read as integers");
    py::array_t<double> out(shapeOf(in));
    const auto* src = in.data();
    double* dst = out.mutable_data();
    const auto n = static_cast<std::size_t>(in.size());
    {
        Unlocked nogil;
        kernels::divided(src, n, by, dst);
    }
    return out;
}

// The samples of x as 16-bit sound: x * 32767 / max|x|, truncated, computed
// in x's own type for float32 and float64 (as numpy computes the same line),
// in float64 for every other real type (integers would overflow in theirs).
template <class T>
py::array scaled16(const py::array_t<T, py::array::c_style | py::array::forcecast>& xs, const py::handle& x) {
    py::array_t<std::int16_t> out(shapeOf(xs));
    const T* src = xs.data();
    std::int16_t* dst = out.mutable_data();
    const auto n = static_cast<std::size_t>(xs.size());
    bool finite = true;
    {
        Unlocked nogil;
        const kernels::Peak p = kernels::peak(src, n);
        finite = p.finite;
        if (finite && p.value == 0.0)
            std::fill(dst, dst + n, std::int16_t(0));  // silence has no peak to scale by: it stays silence
        else if (finite)
            kernels::toSound16(src, n, static_cast<T>(p.value), dst);
    }
    if (!finite) refuseValue("x", "must hold finite samples (no NaN or infinity)", x);
    return out;
}

}  // namespace

void defineReadWavFile() {
    def("readWavFile", {"name"}, [](Arg<"name"> name) {
        py::tuple result = readWavPair(name);
        py::array data(result[1]);
        const py::object ch = G("np"_k).attr("ndim"_k)(data);
        const py::ssize_t frames = data.ndim() > 0 ? data.shape(0) : 0;
        const char kind = data.dtype().kind();
        const auto size = data.dtype().itemsize();
        py::object out = data;
        // 32-bit integers are divided by 2**31 - 1 (not 2**31), 8-bit and
        // floating-point samples are returned as read.
        if (kind == 'i' && size == 2)
            out = dividedBy<Int16s>(data, 32768.0);
        else if (kind == 'i' && size == 4)
            out = dividedBy<Int32s>(data, 2147483647.0);
        return py::make_tuple(result[0], py::int_(frames), ch, out);
    });
}

void definePlay() {
    def("play", {"ch", "fs", "x", "v"}, [](Arg<"ch">, Arg<"fs"> fs, Arg<"x"> x, Arg<"v"> v) {
        py::array arr = arrayOrNull<py::array>(x);
        const char kind = arr ? arr.dtype().kind() : '?';
        if (!arr || arr.ndim() == 0 || (kind != 'b' && kind != 'i' && kind != 'u' && kind != 'f'))
            refuseType("x", "must be an array of real samples", x);
        if (arr.size() == 0) refuseValue("x", "must hold at least one sample", x);
        py::array sound;
        if (kind == 'f' && arr.dtype().itemsize() == 4)
            sound = scaled16<float>(Floats(arr), x);
        else
            sound = scaled16<double>(asDoubles(arr), x);
        py::object sd = G("sd"_k);
        sd.attr("play"_k)(sound, fs);
        if (pyEquals(v, 1)) sd.attr("wait"_k)();
        return sd;
    });
}

}  // namespace zuvo::sound
