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
    Consumers ampA(self, "callBackAmpA"_k);
    if (ampA.size() > 0) {
        if (!s.fx) corrected(in, s);
        deliver(ampA, s.fx, s.ax);
    }
    // Both lengths are read before any amplitude consumer runs.
    Consumers amp(self, "callBackAmp"_k), power(self, "callBackPower"_k);
    const auto nPower = power.size();
    if (amp.size() + nPower < 1) return;
    if (!s.f) plain(in, s);
    deliver(amp, s.f, s.a);
    py::object square = G("np"_k).attr("square"_k);
    for (std::size_t i = 0; i < nPower; ++i) power.at(i)(s.f, square(s.a));
}

// The spectra are computed before the input is stored: an input the
// transform refuses leaves N, Fs and data as they were.
void accept(const py::object& self, const py::object& x, const py::object& tOrDx, bool stamps) {
    py::object Fs = inputRate(tOrDx, stamps);
    const Input in{cappedLength(self, x), Fs, x};
    Spectra s;
    if (py::len(self.attr("callBackAmpA"_k)) > 0) corrected(in, s);
    if (py::len(self.attr("callBackAmp"_k)) + py::len(self.attr("callBackPower"_k)) > 0) plain(in, s);
    setAttrs(self, {{"N"_k, in.N}, {"Fs"_k, in.Fs}, {"data"_k, in.data}});
    send(self, in, s);
}

Input stored(const py::object& self) { return {self.attr("N"_k), self.attr("Fs"_k), self.attr("data"_k)}; }

// The spectra of the held input, as the getters return them.
enum class Kind { Amplitude, Power, Corrected };

py::tuple spectrumOf(const py::object& self, Kind kind) {
    Spectra s;
    if (kind == Kind::Corrected) {
        corrected(stored(self), s);
        return py::make_tuple(s.fx, s.ax);
    }
    plain(stored(self), s);
    return py::make_tuple(s.f, kind == Kind::Power ? G("np"_k).attr("square"_k)(s.a) : s.a);
}

}  // namespace

void defineZuSpectrum() {
    Class c("ZuSpectrum");
    defineColumnBlock(c, accept);
    c.port("addCallBack2DAmpA", "callBackAmpA");
    c.port("addCallBack2DAmp", "callBackAmp");
    c.port("addCallBack2DPower", "callBackPower");
    const std::pair<const char*, Kind> getters[] = {
        {"getArrayTwoAmp", Kind::Amplitude}, {"getArrayTwoPower", Kind::Power}, {"getArrayTwoAmpA", Kind::Corrected}};
    for (const auto& [name, kind] : getters)
        c.def(name, {"self"}, [kind](Self self) { return spectrumOf(self, kind); });
    c.def("working", {"self"}, [](Self self) {
        const auto consumers = py::len(self.attr("callBackAmpA"_k)) + py::len(self.attr("callBackAmp"_k)) +
                               py::len(self.attr("callBackPower"_k));
        if (consumers == 0) return;
        send(self, stored(self), {});
    });
    c.finish();
}

}  // namespace zuvo::dsp
