// The waveform parameter block: seven measures of every input (frequency,
// period, peak-to-peak, RMS, standard deviation, mean, kurtosis).
#include "blocks.hpp"
#include "kernels/waveform.hpp"
#include "waker.hpp"

#include <pybind11/numpy.h>

#include <array>
#include <cmath>

namespace zuvo::dsp {

namespace {

using namespace blocks;

using Measures = std::array<py::object, 7>;

py::object power(const py::object& x, int n) {
    PyObject* r = PyNumber_Power(x.ptr(), py::int_(n).ptr(), Py_None);
    if (!r) throw py::error_already_set();
    return py::reinterpret_steal<py::object>(r);
}

// Peak-to-peak, RMS, standard deviation, mean and kurtosis of the held
// samples. Float64 samples take one native pass; other kinds of arrays go
// through numpy, so their results keep numpy's types and rules.
void levels(const py::object& N, const py::object& data, Measures& m) {
    py::object np = G("np"_k);
    const auto n = py::len(data);
    // exact ndarrays only: subclasses such as masked arrays have reductions of their own
    if (n > 0 && py::type::of(data).is(np.attr("ndarray"_k)) &&
        py::reinterpret_borrow<py::array>(data).dtype().equal(py::dtype::of<double>())) {
        py::array_t<double, py::array::c_style | py::array::forcecast> d(data);
        kernels::LevelSums s;
        {
            Unlocked nogil;
            s = kernels::levelSums(d.data(), n);
        }
        py::object f64 = np.attr("float64"_k);
        const double count = static_cast<double>(n), R = std::sqrt(s.s2 / count);
        m[2] = f64(s.max - s.min);
        m[3] = f64(R);
        m[4] = f64(std::sqrt(s.dev2 / count));
        m[5] = f64(s.s1 / count);
        if (R > 0.0)
            m[6] = f64(s.s4 / count / std::pow(R, 4.0));
        else  // in numpy scalars, so that a silent signal warns about its 0/0 as numpy does
            m[6] = div(div(f64(s.s4), N), power(m[3], 4));
        return;
    }
    m[2] = np.attr("max"_k)(data) - np.attr("min"_k)(data);
    m[3] = np.attr("sqrt"_k)(div(np.attr("sum"_k)(power(data, 2)), N));
    m[4] = np.attr("std"_k)(data);
    m[5] = np.attr("mean"_k)(data);
    m[6] = div(div(np.attr("sum"_k)(power(data, 4)), N), power(m[3], 4));
}

// The block measures all N samples it holds and divides by that same N, so
// its figures agree with getWavPar on the same samples.
Measures measure(const py::object& Fs, const py::object& N, const py::object& data) {
    Measures m;
    // Refuses an empty input before the period scan has anything to read.
    levels(N, data, m);
    m[1] = G("findPeriod"_k)(Fs, N + py::int_(1), data);
    m[0] = py::int_(0);
    if (m[1] > py::int_(0)) m[0] = div(py::int_(1), m[1]);
    return m;
}

void send(const py::object& self, const Measures& m) {
    // In the order of the measures.
    static const std::array<py::handle, 7> lists = {"callBackFre"_k,     "callBackT"_k,   "callBackPP"_k,
                                                    "callBackRMS"_k,     "callBackStd"_k, "callBackMean"_k,
                                                    "callBackKurtosis"_k};
    for (std::size_t k = 0; k < lists.size(); ++k) deliver(self, lists[k], m[k]);
    py::object wavepar = self.attr("wavepar"_k);
    for (std::size_t k = 0; k < m.size(); ++k) wavepar[py::int_(k)] = m[k];
}

void accept(const py::object& self, const py::object& x, const py::object& tOrDx, bool stamps) {
    lenOf(x);  // an input without a length is refused before its rate is read
    py::object Fs = inputRate(tOrDx, stamps);
    py::object N = cappedLength(self, x);
    py::object data = x[py::slice(py::int_(0), N, py::none())];
    Measures m;
    try {
        m = measure(Fs, N, data);
    } catch (py::error_already_set& e) {
        // A rate of 0 (an infinite step) divides a period found by zero.
        if (!e.matches(PyExc_ZeroDivisionError) || !isRealNumber(Fs) || number(Fs, "dx") != 0.0) throw;
        if (stamps) refuseAs(zeroRate(tOrDx), "t", "must hold a finite step t[2] - t[1]", tOrDx);
        refuseAs(zeroRate(tOrDx), "dx", "must be a finite interval", tOrDx);
    }
    setAttrs(self, {{"N"_k, N}, {"Fs"_k, Fs}, {"data"_k, data}});
    send(self, m);
}

}  // namespace

void defineZuWavePar() {
    Class c("ZuWavePar");
    defineColumnBlock(c, accept, [](const py::object& self) {
        py::list zeros;
        for (int i = 0; i < 8; ++i) zeros.append(0);
        self.attr("wavepar"_k) = zeros;
    });
    c.def("working", {"self"},
          [](Self self) { send(self, measure(self.attr("Fs"_k), self.attr("N"_k), self.attr("data"_k))); });
    c.def("getArrayWavePar", {"self"}, [](Self self) { return self.attr("wavepar"_k); });
    c.port("addCallBackVSFre", "callBackFre");
    c.port("addCallBackVST", "callBackT");
    c.port("addCallBackVSPP", "callBackPP");
    c.port("addCallBackVSRMS", "callBackRMS");
    c.port("addCallBackVSStd", "callBackStd");
    c.port("addCallBackVSMean", "callBackMean");
    c.port("addCallBackVSKurtosis", "callBackKurtosis");
    c.finish();
}

}  // namespace zuvo::dsp
