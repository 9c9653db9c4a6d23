// The spectrogram block: a short-time power spectrum of every input, on a
// linear, square-root or clipped logarithmic scale.
#include "blocks.hpp"

namespace zuvo::dsp {

namespace {

using namespace blocks;

struct Result {
    py::object ff, tt, Sxx;
};

struct Settings {
    py::object nfft, olap, mt, mclip, pre;

    static Settings of(const py::object& self) {
        return {self.attr("nfft"_k), self.attr("olap"_k), self.attr("mt"_k), self.attr("mclip"_k), self.attr("pre"_k)};
    }
};

Result compute(const Settings& s, const py::object& Fs, const py::object& N, const py::object& data) {
    py::object np = G("np"_k);
    py::object x = data;
    if (pyEquals(s.pre, 1)) {
        // First-order pre-emphasis, one sample shorter than the input.
        py::object later = data[py::slice(py::int_(1), N, py::none())];
        py::object earlier = data[py::slice(py::int_(0), N - py::int_(1), py::none())];
        x = later - py::float_(0.97) * earlier;
    }
    auto r = unpack(G("signal"_k).attr("spectrogram"_k)(x, Fs, py::arg("nperseg") = s.nfft,
                                                    py::arg("noverlap") = s.olap, py::arg("scaling") = "spectrum"),
                    3);
    Result out{r[0], r[1], r[2] * py::float_(1.2061)};
    if (pyEquals(s.mt, 1)) out.Sxx = np.attr("sqrt"_k)(out.Sxx);
    if (pyEquals(s.mt, 2)) {
        out.Sxx = py::int_(20) * np.attr("log10"_k)(out.Sxx);
        py::object a1 = np.attr("max"_k)(out.Sxx);
        out.Sxx = np.attr("clip"_k)(out.Sxx, a1 - s.mclip, a1);
    }
    return out;
}

void store(const py::object& self, const Result& r) {
    self.attr("ff"_k) = r.ff;
    self.attr("tt"_k) = r.tt;
    self.attr("Sxx"_k) = r.Sxx;
    deliver(self.attr("callBack"_k), r.tt, r.ff, r.Sxx);
}

// A scale or pre-emphasis change applies to the held input at once; before
// the first input it is only kept for the first one.
void changeSetting(const py::object& self, const char* name, const py::object& value) {
    if (!py::hasattr(self, "data")) {
        self.attr(name) = value;
        return;
    }
    Settings s = Settings::of(self);
    (std::string_view(name) == "mt" ? s.mt : s.pre) = value;
    Result r = compute(s, self.attr("Fs"_k), self.attr("N"_k), self.attr("data"_k));
    self.attr(name) = value;
    store(self, r);
}

}  // namespace

void defineZuSpectgram() {
    Class c("ZuSpectgram");
    c.def("__init__", {"self", {"nfft", 1024}, {"overlap", 128}, {"mt", 0}, {"mclip", 140}, {"pre", 0}},
          [](Args& a) {
              const py::object& self = a[0];
              py::object nfft = wholeArg(a[1], "ZuSpectgram", "nfft", 1);
              py::object olap = wholeArg(a[2], "ZuSpectgram", "overlap", 0);
              requireNumber(a[4], "ZuSpectgram", "mclip");
              self.attr("callBack"_k) = py::list();
              self.attr("nfft"_k) = nfft;
              self.attr("olap"_k) = olap;
              self.attr("mt"_k) = a[3];
              self.attr("mclip"_k) = a[4];
              self.attr("pre"_k) = a[5];
          });
    c.def("setPar", {"self", "nfft", "overlap"}, [](Args& a) {
        py::object nfft = wholeArg(a[1], "ZuSpectgram.setPar", "nfft", 1);
        py::object olap = wholeArg(a[2], "ZuSpectgram.setPar", "overlap", 0);
        a[0].attr("nfft"_k) = nfft;
        a[0].attr("olap"_k) = olap;
    });
    c.def("setVSType", {"self", "mt"}, [](Args& a) { changeSetting(a[0], "mt", a[1]); });
    c.def("setVSPre", {"self", "v"}, [](Args& a) { changeSetting(a[0], "pre", a[1]); });
    c.def("setValue2DX", {"self", "dx", "x"}, [](Args& a) {
        const py::object& self = a[0];
        py::object x = firstColumn(a[2]);
        py::object N = lenOf(x);
        py::object Fs = div(py::int_(1), a[1]);
        Result r = compute(Settings::of(self), Fs, N, x);
        self.attr("N"_k) = N;
        self.attr("Fs"_k) = Fs;
        self.attr("data"_k) = x;
        store(self, r);
    });
    c.def("addCallBack3D", {"self", "fun"}, [](Args& a) { a[0].attr("callBack"_k).attr("append"_k)(a[1]); });
    c.def("getArray3D", {"self"},
          [](Args& a) { return py::make_tuple(a[0].attr("tt"_k), a[0].attr("ff"_k), a[0].attr("Sxx"_k)); });
    c.def("working", {"self"}, [](Args& a) {
        const py::object& self = a[0];
        store(self, compute(Settings::of(self), self.attr("Fs"_k), self.attr("N"_k), self.attr("data"_k)));
    });
    c.finish();
}

}  // namespace zuvo::dsp
