// The signal generator block: a sine, square, triangle or noise block of
// samples, sent again whenever a parameter changes and, once switched on, at
// every tick of its worker with the phase advanced by 10 degrees.
#include "blocks.hpp"
#include "worker.hpp"

namespace zuvo::dsp {

namespace {

using namespace blocks;

constexpr const char* kWhere = "ZuGenerator";

struct Wave {
    py::object mtype, Fs, N, A, F, P, dP, t;

    static Wave of(const py::object& self) {
        return {self.attr("mtype"_k), self.attr("Fs"_k), self.attr("N"_k), self.attr("A"_k),
                self.attr("F"_k),     self.attr("P"_k),  self.attr("dP"_k), self.attr("t"_k)};
    }
};

py::object timeAxis(const py::object& N, const py::object& Fs) { return div(G("np"_k).attr("arange"_k)(N), Fs); }

// The samples for `w`, or a null object when the type selects no waveform
// (the block then keeps and sends its previous samples).
py::object generate(const py::object& self, const Wave& w) {
    const bool periodic = pyEquals(w.mtype, 0) || pyEquals(w.mtype, 1) || pyEquals(w.mtype, 2);
    if (periodic) {
        py::object x = (py::object(self.attr("p2"_k)) * w.F) * w.t + (w.P + w.dP) * py::object(self.attr("angle"_k));
        if (pyEquals(w.mtype, 0)) return w.A * G("np"_k).attr("sin"_k)(x);
        if (pyEquals(w.mtype, 1)) return w.A * G("signal"_k).attr("square"_k)(x);
        return w.A * G("signal"_k).attr("sawtooth"_k)(x, 0.5);
    }
    if (pyEquals(w.mtype, 3)) return (py::float_(0.3333) * w.A) * G("np"_k).attr("random"_k).attr("randn"_k)(w.N);
    return py::object();
}

void send(const py::object& self) {
    py::object t = self.attr("t"_k), data = self.attr("data"_k);
    deliver(self.attr("callBack"_k), t, data);
    deliverEach(self.attr("callBack1"_k), [&] { return py::make_tuple(div(py::int_(1), self.attr("Fs"_k)), data); });
}

// Stores the changed parameters only once the new samples exist, so a value
// the generation refuses leaves the block as it was.
using Changes = std::vector<std::pair<const char*, py::object>>;

void regenerate(const py::object& self, const Wave& w, const Changes& changes) {
    py::object data = generate(self, w);
    for (const auto& [name, value] : changes) self.attr(name) = value;
    if (data) self.attr("data"_k) = data;
    send(self);
}

}  // namespace

void defineZuGenerator() {
    Class c("ZuGenerator");
    c.def("__init__",
          {"self", {"stype", 0}, {"Fs", 44100}, {"N", 4096}, {"A", 0.6}, {"F", 100}, {"P", 0}, {"T", 250}},
          [](Args& a) {
              const py::object& self = a[0];
              requireRate(a[2], kWhere, "Fs");
              py::object N = wholeArg(a[3], kWhere, "N", 0);
              requireNumber(a[4], kWhere, "A");
              requireNumber(a[5], kWhere, "F");
              requireNumber(a[6], kWhere, "P");
              self.attr("mtype"_k) = a[1];
              self.attr("Fs"_k) = a[2];
              self.attr("N"_k) = N;
              self.attr("A"_k) = a[4];
              self.attr("F"_k) = a[5];
              self.attr("P"_k) = a[6];
              self.attr("dP"_k) = 0;
              self.attr("data"_k) = 0;
              self.attr("callBack"_k) = py::list();
              self.attr("callBack1"_k) = py::list();
              py::object pi = G("np"_k).attr("pi"_k);
              self.attr("p2"_k) = py::int_(2) * pi;
              self.attr("angle"_k) = pi / py::int_(180);
              self.attr("t"_k) = timeAxis(N, a[2]);
              self.attr("genData"_k)();
              self.attr("st"_k) = 0;
              self.attr("msec"_k) = a[7];
          });
    c.def("addCallBack2D", {"self", "fun"}, [](Args& a) { a[0].attr("callBack"_k).attr("append"_k)(a[1]); });
    c.def("addCallBack2DX", {"self", "fun"}, [](Args& a) { a[0].attr("callBack1"_k).attr("append"_k)(a[1]); });
    c.def("getValue2D", {"self"}, [](Args& a) { return py::make_tuple(a[0].attr("t"_k), a[0].attr("data"_k)); });
    c.def("genData", {"self"}, [](Args& a) { regenerate(a[0], Wave::of(a[0]), {}); });
    c.def("setVSType", {"self", "v"}, [](Args& a) {
        Wave w = Wave::of(a[0]);
        w.mtype = a[1];
        regenerate(a[0], w, {{"mtype", w.mtype}});
    });
    // A new rate or length gets a new time axis, so that the samples, the
    // 2D time stamps and the 2DX interval always agree with each other.
    c.def("setVSFs", {"self", "v"}, [](Args& a) {
        requireRate(a[1], "ZuGenerator.setVSFs", "v");
        Wave w = Wave::of(a[0]);
        w.Fs = a[1];
        w.t = timeAxis(w.N, w.Fs);
        regenerate(a[0], w, {{"Fs", w.Fs}, {"t", w.t}});
    });
    c.def("setVSLen", {"self", "v"}, [](Args& a) {
        Wave w = Wave::of(a[0]);
        w.N = wholeArg(a[1], "ZuGenerator.setVSLen", "v", 0);
        w.t = timeAxis(w.N, w.Fs);
        regenerate(a[0], w, {{"N", w.N}, {"t", w.t}});
    });
    c.def("setVSAmp", {"self", "v"}, [](Args& a) {
        requireNumber(a[1], "ZuGenerator.setVSAmp", "v");
        Wave w = Wave::of(a[0]);
        w.A = a[1];
        regenerate(a[0], w, {{"A", w.A}});
    });
    c.def("setVSFre", {"self", "v"}, [](Args& a) {
        requireNumber(a[1], "ZuGenerator.setVSFre", "v");
        Wave w = Wave::of(a[0]);
        w.F = a[1];
        regenerate(a[0], w, {{"F", w.F}});
    });
    c.def("setVSPha", {"self", "v"}, [](Args& a) {
        requireNumber(a[1], "ZuGenerator.setVSPha", "v");
        Wave w = Wave::of(a[0]);
        w.P = a[1];
        regenerate(a[0], w, {{"P", w.P}});
    });
    c.def("setVSOnOff", {"self", "v"}, [](Args& a) { a[0].attr("setValueSingle"_k)(a[1]); });
    // A toggle: the value itself does not matter.
    c.def("setValueSingle", {"self", "v"}, [](Args& a) {
        const py::object& self = a[0];
        if (pyEquals(self.attr("st"_k), 0))
            startWorker(self);
        else if (pyEquals(self.attr("st"_k), 1))
            stopWorker(self);
    });
    c.def("getArrayTwoX", {"self"},
          [](Args& a) { return py::make_tuple(div(py::int_(1), a[0].attr("Fs"_k)), a[0].attr("data"_k)); });
    c.def("timeIntervalEvent", {"self"}, [](Args& a) {
        const py::object& self = a[0];
        runTick(self, [&self] {
            self.attr("dP"_k) = py::object(self.attr("dP"_k)) + py::int_(10);
            self.attr("genData"_k)();
        });
    });
    c.finish();
}

}  // namespace zuvo::dsp
