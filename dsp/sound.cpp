// Sound output and WAV reading.
#include "signal_functions.hpp"
#include "wav.hpp"

namespace zuvo::dsp {

// The samples are scaled so that the largest magnitude becomes 32767 and
// truncated to int16. They are scaled as floats: an integer array (a WAV
// file's int16 samples) would overflow in its own type. Silence has no peak
// to scale by and plays as silence.
void definePlaySound() {
    def("playSound", {"ch", "fs", "x", "v"}, [](Arg<"ch">, Arg<"fs"> fs, Arg<"x"> x, Arg<"v"> v) {
        py::object np = G("np"_k);
        py::array arr;
        try {
            arr = py::array(py::reinterpret_borrow<py::object>(x));
        } catch (py::error_already_set& e) {
            // what numpy cannot make an array of is no signal, as before;
            // memory that cannot hold one travels on
            if (e.matches(PyExc_MemoryError)) throw;
            arr = py::reinterpret_steal<py::array>(py::handle());
        }
        const char kind = arr ? arr.dtype().kind() : '?';
        if (!arr || arr.ndim() == 0 || (kind != 'b' && kind != 'i' && kind != 'u' && kind != 'f'))
            refuseType("x", "must be an array of real samples", x);
        if (arr.size() == 0) refuseValue("x", "must hold at least one sample", x);
        // v == 1 says whether to wait for the end: asked before anything
        // plays. An array of several values (or of none) cannot say, as
        // doCorr's st cannot.
        bool waits = false;
        try {
            waits = equalsWhole(v, 1, "v");
        } catch (const ArgumentError& e) {
            throw ArgumentError(valueTypeError(), e.what());
        }
        py::object samples = np.attr("asarray"_k)(arr, py::arg("dtype") = np.attr("float64"_k));
        py::object peak = np.attr("max"_k)(np.attr("abs"_k)(samples));
        py::object audio;
        if (pyEquals(peak, 0))
            audio = np.attr("zeros"_k)(samples.attr("shape"_k), py::arg("dtype") = np.attr("int16"_k));
        else
            audio = ((samples * py::int_(32767)) / peak).attr("astype"_k)(np.attr("int16"_k));
        py::object sd = G("sd"_k);
        sd.attr("play"_k)(audio, fs);
        if (waits) sd.attr("wait"_k)();
        return py::int_(0);
    });
}

void defineReadWavFile() {
    def("readWavFile", {"name"}, [](Arg<"name"> name) {
        py::tuple result = readWavPair(name);
        py::object data = result[1];
        return py::make_tuple(result[0], py::len(data), G("np"_k).attr("ndim"_k)(data), data);
    });
}

}  // namespace zuvo::dsp
