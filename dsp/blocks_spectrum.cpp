// The spectrum block: every input becomes a peak-corrected amplitude
// spectrum, an amplitude spectrum and a power spectrum for its consumers.
#include "blocks.hpp"

namespace zuvo::dsp {

namespace {

using namespace blocks;

struct Input {
    py::object N, Fs, data;
};

// The spectra already computed for one delivery; empty ones are computed
// when a consumer list turns out to need them.
struct Spectra {
    py::object fx, ax, f, a;
};

// x is already reduced to one column.
Input readInput(const py::object& self, const py::object& x, const py::object& Fs) {
    py::object N = lenOf(x);
    py::object cap = self.attr("len"_k);
    if (cap > py::int_(0) && cap < N) N = cap;
    return {N, Fs, x};
}

void corrected(const Input& in, Spectra& s) {
    auto r = unpack(G("AmpSpetrumX"_k)(in.N, in.Fs, in.data), 2);
    s.fx = r[0];
    s.ax = r[1];
}

void plain(const Input& in, Spectra& s) {
    auto r = unpack(G("AmpSpetrum"_k)(in.N, in.Fs, in.data), 2);
    s.f = r[0];
    s.a = r[1];
}

// Peak-corrected consumers first, then amplitude, then power, whatever the
// order of registration.
void send(const py::object& self, const Input& in, Spectra s) {
    py::object ampA = self.attr("callBackAmpA"_k);
    const auto nA = py::len(ampA);
    if (nA > 0) {
        if (!s.fx) corrected(in, s);
        for (std::size_t i = 0; i < nA; ++i) ampA[py::int_(i)](s.fx, s.ax);
    }
    py::object amp = self.attr("callBackAmp"_k), power = self.attr("callBackPower"_k);
    const auto nAmp = py::len(amp), nPower = py::len(power);
    if (nAmp + nPower < 1) return;
    if (!s.f) plain(in, s);
    for (std::size_t i = 0; i < nAmp; ++i) amp[py::int_(i)](s.f, s.a);
    py::object square = G("np"_k).attr("square"_k);
    for (std::size_t i = 0; i < nPower; ++i) power[py::int_(i)](s.f, square(s.a));
}

// The spectra are computed before the input is stored: an input the
// transform refuses leaves N, Fs and data as they were.
void accept(const py::object& self, const Input& in) {
    Spectra s;
    if (py::len(self.attr("callBackAmpA"_k)) > 0) corrected(in, s);
    if (py::len(self.attr("callBackAmp"_k)) + py::len(self.attr("callBackPower"_k)) > 0) plain(in, s);
    self.attr("N"_k) = in.N;
    self.attr("Fs"_k) = in.Fs;
    self.attr("data"_k) = in.data;
    send(self, in, s);
}

Input stored(const py::object& self) { return {self.attr("N"_k), self.attr("Fs"_k), self.attr("data"_k)}; }

}  // namespace

void defineZuSpectrum() {
    Class c("ZuSpectrum");
    c.def("__init__", {"self", {"N", 0}}, [](Args& a) {
        const py::object& self = a[0];
        py::object cap = wholeArgAnySign(a[1], "ZuSpectrum", "N");
        self.attr("callBackAmpA"_k) = py::list();
        self.attr("callBackAmp"_k) = py::list();
        self.attr("callBackPower"_k) = py::list();
        self.attr("len"_k) = cap;
    });
    c.def("setValue2D", {"self", "t", "x"}, [](Args& a) {
        py::object x = firstColumn(a[2]);
        py::object Fs = div(py::int_(1), a[1][py::int_(2)] - a[1][py::int_(1)]);
        accept(a[0], readInput(a[0], x, Fs));
    });
    c.def("setValue2DX", {"self", "dx", "x"}, [](Args& a) {
        py::object x = firstColumn(a[2]);
        accept(a[0], readInput(a[0], x, div(py::int_(1), a[1])));
    });
    c.def("addCallBack2DAmpA", {"self", "fun"}, [](Args& a) { a[0].attr("callBackAmpA"_k).attr("append"_k)(a[1]); });
    c.def("addCallBack2DAmp", {"self", "fun"}, [](Args& a) { a[0].attr("callBackAmp"_k).attr("append"_k)(a[1]); });
    c.def("addCallBack2DPower", {"self", "fun"}, [](Args& a) { a[0].attr("callBackPower"_k).attr("append"_k)(a[1]); });
    c.def("getArrayTwoAmp", {"self"}, [](Args& a) {
        Spectra s;
        plain(stored(a[0]), s);
        return py::make_tuple(s.f, s.a);
    });
    c.def("getArrayTwoPower", {"self"}, [](Args& a) {
        Spectra s;
        plain(stored(a[0]), s);
        return py::make_tuple(s.f, G("np"_k).attr("square"_k)(s.a));
    });
    c.def("getArrayTwoAmpA", {"self"}, [](Args& a) {
        Spectra s;
        corrected(stored(a[0]), s);
        return py::make_tuple(s.fx, s.ax);
    });
    c.def("working", {"self"}, [](Args& a) {
        const py::object& self = a[0];
        const auto consumers = py::len(self.attr("callBackAmpA"_k)) + py::len(self.attr("callBackAmp"_k)) +
                               py::len(self.attr("callBackPower"_k));
        if (consumers == 0) return;
        send(self, stored(self), {});
    });
    c.finish();
}

}  // namespace zuvo::dsp
