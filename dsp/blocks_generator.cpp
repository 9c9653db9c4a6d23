// The signal generator block: a sine, square, triangle or noise block of
// samples, sent again whenever a parameter changes and, once switched on, at
// every tick of its worker with the phase advanced by 10 degrees.
#include "blocks.hpp"
#include "worker.hpp"

namespace zuvo::dsp {

namespace {

using namespace blocks;

struct Wave {
    py::object mtype, Fs, N, A, F, P, dP, t;

    static Wave of(const py::object& self) {
        return {self.attr("mtype"_k), self.attr("Fs"_k), self.attr("N"_k),  self.attr("A"_k),
                self.attr("F"_k),     self.attr("P"_k),  self.attr("dP"_k), self.attr("t"_k)};
    }
};

py::object timeAxis(const py::object& N, const py::object& Fs) { return div(G("np"_k).attr("arange"_k)(N), Fs); }

// The waveform: 0 sine, 1 square, 2 triangle, 3 noise, any other value none.
void requireType(const py::handle& mtype, const char* name) { requireSelector(mtype, name, 0, 3, "0, 1, 2 and 3"); }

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
    deliver(self, "callBack"_k, t, data);
    deliverWithInterval(self, "callBack1"_k, data);
}

// Stores the changed parameters only once the new samples exist, so a value
// the generation refuses leaves the block as it was.
void regenerate(const py::object& self, const Wave& w, const Values& changes) {
    py::object data = generate(self, w);
    setAttrs(self, changes);
    if (data) self.attr("data"_k) = data;
    send(self);
}

// The parameter setters: each checks its value, then regenerates with it.
enum class Check { Type, Rate, Count, Number };

struct Setter {
    const char* method;
    py::object Wave::* field;
    py::handle attr;
    Check check;
};

void setParameter(const py::object& self, const Setter& s, py::object v) {
    switch (s.check) {
        case Check::Type:
            requireType(v, "v");
            break;
        case Check::Rate:
            requireRate(v, "v");
            v = plainNumber(v, "v");
            break;
        case Check::Count:
            v = wholeCount(v, "v", 0);
            break;
        case Check::Number:
            // one number: an array would follow the samples' length, and
            // break at the next change of it
            v = kept(v, "v");
            break;
    }
    Wave w = Wave::of(self);
    w.*s.field = v;
    Values changes{{s.attr, v}};
    // A new rate or length gets a new time axis, so that the samples, the
    // 2D time stamps and the 2DX interval always agree with each other.
    if (s.field == &Wave::Fs || s.field == &Wave::N) {
        w.t = timeAxis(w.N, w.Fs);
        changes.emplace_back("t"_k, w.t);
    }
    regenerate(self, w, changes);
}

}  // namespace

void defineZuGenerator() {
    Class c("ZuGenerator");
    auto ports = c.ports();
    c.def("__init__", {"self", {"stype", 0}, {"Fs", 44100}, {"N", 4096}, {"A", 0.6}, {"F", 100}, {"P", 0}, {"T", 250}},
          [ports](Self self, Arg<"stype"> stype, Arg<"Fs"> Fs, Arg<"N"> N, Arg<"A"> A, Arg<"F"> F, Arg<"P"> P,
                  Arg<"T"> T) {
              requireRate(Fs, "Fs");
              py::object n = wholeCount(N, "N", 0);
              requireType(stype, "stype");
              py::object amp = kept(A, "A"), f = kept(F, "F"), p = kept(P, "P"), fs = plainNumber(Fs, "Fs");
              self.attr("mtype"_k) = stype;
              self.attr("Fs"_k) = fs;
              self.attr("N"_k) = n;
              self.attr("A"_k) = amp;
              self.attr("F"_k) = f;
              self.attr("P"_k) = p;
              self.attr("dP"_k) = 0;
              self.attr("data"_k) = 0;
              ports.open(self);
              py::object pi = G("np"_k).attr("pi"_k);
              self.attr("p2"_k) = py::int_(2) * pi;
              self.attr("angle"_k) = pi / py::int_(180);
              self.attr("t"_k) = timeAxis(n, fs);
              self.attr("genData"_k)();
              self.attr("st"_k) = 0;
              self.attr("msec"_k) = keptAsGiven(T, "T");
          });
    c.port("addCallBack2D", "callBack");
    c.port("addCallBack2DX", "callBack1");
    c.def("getValue2D", {"self"}, [](Self self) { return py::make_tuple(self.attr("t"_k), self.attr("data"_k)); });
    c.def("genData", {"self"}, [](Self self) { regenerate(self, Wave::of(self), {}); });
    const Setter setters[] = {
        {"setVSType", &Wave::mtype, "mtype"_k, Check::Type}, {"setVSFs", &Wave::Fs, "Fs"_k, Check::Rate},
        {"setVSLen", &Wave::N, "N"_k, Check::Count},         {"setVSAmp", &Wave::A, "A"_k, Check::Number},
        {"setVSFre", &Wave::F, "F"_k, Check::Number},        {"setVSPha", &Wave::P, "P"_k, Check::Number},
    };
    for (const Setter& s : setters)
        c.def(s.method, {"self", "v"}, [s](Self self, Arg<"v"> v) { setParameter(self, s, std::move(v)); });
    c.def("setVSOnOff", {"self", "v"}, [](Self self, Arg<"v"> v) { self.attr("setValueSingle"_k)(v); });
    // A toggle: the value itself does not matter.
    c.def("setValueSingle", {"self", "v"}, [](Self self, Arg<"v">) {
        if (pyEquals(self.attr("st"_k), 0))
            startWorker(self);
        else if (pyEquals(self.attr("st"_k), 1))
            stopWorker(self);
    });
    c.def("getArrayTwoX", {"self"}, [](Self self) { return withInterval(self, self.attr("data"_k)); });
    c.def("timeIntervalEvent", {"self"}, [](Self self) {
        runTick(self, [&self] {
            self.attr("dP"_k) = py::object(self.attr("dP"_k)) + py::int_(10);
            self.attr("genData"_k)();
        });
    });
    c.finish();
}

}  // namespace zuvo::dsp
