// The spectrogram block: a short-time power spectrum of every input, on a
// linear, square-root or clipped logarithmic scale.
#include "blocks.hpp"

#include <cmath>
#include <string>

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

// SciPy cuts a segment longer than the signal to the signal's length and
// then refuses an overlap that is not shorter than it. The overlap was
// checked against nfft when it was set, so what is at fault is the signal,
// given as `name`: too short for the overlap. Settings a script replaced
// with other kinds are left to SciPy to judge.
void requireLongerThanOverlap(const Settings& s, const py::object& data, const py::object& x, const char* name) {
    if (!py::isinstance<py::array>(x) || !PyLong_Check(s.nfft.ptr()) || !PyLong_Check(s.olap.ptr())) return;
    const auto a = py::reinterpret_borrow<py::array>(x);
    if (a.ndim() == 0) return;
    const py::int_ n(a.shape(a.ndim() - 1));
    if (n >= s.nfft || s.olap < n) return;
    const bool emphasised = pyEquals(s.pre, 1);
    const py::object needed = s.olap + py::int_(emphasised ? 1 : 0);
    const py::object given = G("np"_k).attr("shape"_k)(data)[py::int_(-1)];
    refuse(PyExc_ValueError,
           std::string(name) + " must hold more than " + std::string(py::str(needed)) + " samples (the overlap olap" +
               (emphasised ? ", and one that the pre-emphasis takes" : "") + "; a signal shorter than nfft = " +
               std::string(py::str(s.nfft)) + " is one segment of its own length), got " + std::string(py::str(given)));
}

// `name` is what the caller calls the samples: the input, or the held data.
Result compute(const Settings& s, const py::object& Fs, const py::object& N, const py::object& data, const char* name) {
    py::object np = G("np"_k);
    py::object x = data;
    if (pyEquals(s.pre, 1)) {
        // First-order pre-emphasis, one sample shorter than the input.
        py::object later = x[py::slice(py::int_(1), N, py::none())];
        py::object earlier = x[py::slice(py::int_(0), N - py::int_(1), py::none())];
        x = later - py::float_(0.97) * earlier;
    }
    requireLongerThanOverlap(s, data, x, name);
    auto r = unpack(G("signal"_k)
                        .attr("spectrogram"_k)(x, Fs, py::arg("nperseg") = s.nfft, py::arg("noverlap") = s.olap,
                                               py::arg("scaling") = "spectrum"),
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
    setAttrs(self, {{"ff"_k, r.ff}, {"tt"_k, r.tt}, {"Sxx"_k, r.Sxx}});
    deliver(self, "callBack"_k, r.tt, r.ff, r.Sxx);
}

// A scale or pre-emphasis change applies to the held input at once; before
// the first input it is only kept for the first one.
void changeSetting(const py::object& self, py::object Settings::* field, py::handle name, const py::object& value) {
    if (!py::hasattr(self, "data"_k)) {
        self.attr(name) = value;
        return;
    }
    Settings s = Settings::of(self);
    s.*field = value;
    Result r = compute(s, self.attr("Fs"_k), self.attr("N"_k), self.attr("data"_k), "data");
    self.attr(name) = value;
    store(self, r);
}

// The segment length and overlap, checked together before either is kept:
// segments that overlap by their whole length never advance.
Values segments(const py::handle& nfft, const py::handle& overlap) {
    py::object n = wholeCount(nfft, "nfft", 1);
    py::object o = wholeCount(overlap, "overlap", 0);
    if (o >= n) refuseValue("overlap", "must be less than nfft = " + std::string(py::str(n)), overlap);
    return {{"nfft"_k, n}, {"olap"_k, o}};
}

// The scale (1 square root, 2 logarithmic, any other value linear) and the
// pre-emphasis switch (1 on) are compared at every delivery.
void requireScale(const py::handle& mt, const char* name) { requireSelector(mt, name, 1, 2, "1 and 2"); }
void requirePre(const py::handle& pre, const char* name) { requireSelector(pre, name, 1, 1, "1"); }

}  // namespace

void defineZuSpectgram() {
    Class c("ZuSpectgram");
    auto ports = c.ports();
    c.def(
        "__init__", {"self", {"nfft", 1024}, {"overlap", 128}, {"mt", 0}, {"mclip", 140}, {"pre", 0}},
        [ports](Self self, Arg<"nfft"> nfft, Arg<"overlap"> overlap, Arg<"mt"> mt, Arg<"mclip"> mclip, Arg<"pre"> pre) {
            Values segment = segments(nfft, overlap);
            requireScale(mt, "mt");
            py::object clip = kept(mclip, "mclip");
            requirePre(pre, "pre");
            ports.open(self);
            setAttrs(self, segment);
            setAttrs(self, {{"mt"_k, mt}, {"mclip"_k, clip}, {"pre"_k, pre}});
        });
    c.def("setPar", {"self", "nfft", "overlap"},
          [](Self self, Arg<"nfft"> nfft, Arg<"overlap"> overlap) { setAttrs(self, segments(nfft, overlap)); });
    c.def("setVSType", {"self", "mt"}, [](Self self, Arg<"mt"> mt) {
        requireScale(mt, "mt");
        changeSetting(self, &Settings::mt, "mt"_k, mt);
    });
    c.def("setVSPre", {"self", "v"}, [](Self self, Arg<"v"> v) {
        requirePre(v, "v");
        changeSetting(self, &Settings::pre, "pre"_k, v);
    });
    c.def("setValue2DX", {"self", "dx", "x"}, [](Self self, Arg<"dx"> dx, Arg<"x"> xIn) {
        py::object x = firstColumn(xIn);
        py::object N = lenOf(x);
        py::object Fs = rateOf(dx, "dx");
        // SciPy divides by the spacing 1 / Fs: an infinite dx (a rate of 0)
        // or numpy's 0 (an infinite rate) would divide by zero there.
        const double rate = number(Fs, "dx");
        if (rate == 0.0 || std::isinf(rate)) refuseAs(zeroRate(dx), "dx", "must be a finite interval other than 0", dx);
        Result r = compute(Settings::of(self), Fs, N, x, "x");
        setAttrs(self, {{"N"_k, N}, {"Fs"_k, Fs}, {"data"_k, x}});
        store(self, r);
    });
    c.port("addCallBack3D", "callBack");
    c.def("getArray3D", {"self"},
          [](Self self) { return py::make_tuple(self.attr("tt"_k), self.attr("ff"_k), self.attr("Sxx"_k)); });
    c.def("working", {"self"}, [](Self self) {
        store(self, compute(Settings::of(self), self.attr("Fs"_k), self.attr("N"_k), self.attr("data"_k), "data"));
    });
    c.finish();
}

}  // namespace zuvo::dsp
