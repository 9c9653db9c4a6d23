// The filter block: every input through a real-FFT bin filter, an FIR or an
// IIR band filter, designed anew from the current parameters each time.
#include "blocks.hpp"
#include "signal_functions.hpp"

#include <cmath>
#include <utility>

namespace zuvo::dsp {

namespace {

using namespace blocks;

// The band edges for the bin filter, with the same bins: a lower edge below 0
// passes from bin 0 as 0 does, and one above Fs lies past the top bin as Fs
// does (where the band is empty, and the signal passes unchanged). The bin
// filter then never sees an edge whose bin number is out of any integer's
// range (an edge far beyond the band, or a very small Fs).
// A rate that is no single number is left to the filter to refuse.
std::pair<py::object, py::object> withinSpectrum(const py::object& Fs, const py::object& f1, const py::object& f2) {
    const bool oneNumber = isRealNumber(Fs) && (!py::hasattr(Fs, "ndim"_k) || pyEquals(Fs.attr("ndim"_k), 0));
    if (!oneNumber) return {f1, f2};
    py::object lower = f1;
    if (lower < py::int_(0)) lower = py::int_(0);
    if (lower > Fs) lower = Fs;
    return {lower, f2};
}

// The filtered signal, or a null object when the kind selects no filter.
py::object filtered(const py::object& self, const py::object& Fs, const py::object& x) {
    py::object mt = self.attr("mt"_k);
    py::object f1 = self.attr("f1"_k), f2 = self.attr("f2"_k);
    if (pyEquals(mt, 0)) {
        auto [b1, b2] = withinSpectrum(Fs, f1, f2);
        return G("rfftBandFilter"_k)(Fs, b1, b2, x);
    }
    if (pyEquals(mt, 1)) return G("firBandFilter"_k)(Fs, f1, f2, x, self.attr("firM"_k), self.attr("firWin"_k));
    if (pyEquals(mt, 2))
        return G("iirBandFilter"_k)(Fs, f1, f2, x, self.attr("iirMT"_k), self.attr("iirP"_k), self.attr("iirrp"_k),
                                    self.attr("iirrs"_k));
    return py::object();
}

// The filter kind: 0 bins, 1 FIR, 2 IIR, any other value none.
void requireKind(const py::handle& mt, const char* name) { requireSelector(mt, name, 0, 2, "0, 1 and 2"); }

// A band edge: one number a float holds (the designs divide it by half the
// rate), and not NaN, which no band has; kept as kept() keeps it.
py::object edge(const py::handle& f, const char* name) {
    if (std::isnan(scalar(f, name))) refuseValue(name, "must not be NaN", f);
    return plainNumber(f, name);
}

// The band edges are checked under the names the caller used for them.
void setBand(const py::object& self, const py::object& f1, const py::object& f2, const char* name1, const char* name2) {
    py::object lower = edge(f1, name1), upper = edge(f2, name2);
    setAttrs(self, {{"f1"_k, lower}, {"f2"_k, upper}});
}

// A window as the FIR design takes it: a name, a tuple of a name and its
// parameters, or a number (the beta of a Kaiser window). Whether the name is
// known is the design's own question at the next delivery.
void requireWindow(const py::handle& win, const char* name) {
    bool ok = PyUnicode_Check(win.ptr());
    if (PyTuple_Check(win.ptr()))
        ok = PyTuple_GET_SIZE(win.ptr()) > 0 && PyUnicode_Check(PyTuple_GET_ITEM(win.ptr(), 0));
    else if (!ok && isRealNumber(win))
        ok = !py::hasattr(win, "ndim"_k) || pyEquals(win.attr("ndim"_k), 0);
    if (!ok) refuseType(name, "must be a window name, a (name, parameters...) tuple or a Kaiser beta", win);
    // a beta the design could not read as a float fails here, not at every input
    if (!PyUnicode_Check(win.ptr()) && !PyTuple_Check(win.ptr())) number(win, name);
}

void setFIR(const py::object& self, const py::object& firM, const py::object& firWin) {
    py::object M = wholeCount(firM, "firM", 1);
    requireArrayLength(M, "firM");
    requireWindow(firWin, "firWin");
    setAttrs(self, {{"firM"_k, M}, {"firWin"_k, firWin}});
}

void setIIR(const py::object& self, const py::object& family, const py::object& order, const py::object& rp,
            const py::object& rs) {
    // 0 to 3 are the families; the design refuses any other value at the
    // next delivery, as it always has.
    requireSelector(family, "iirMT", 0, 3, "0, 1, 2 and 3");
    py::object P = wholeCount(order, "iirP", 1);
    py::object ripple = kept(rp, "iirrp"), attenuation = kept(rs, "iirrs");
    setAttrs(self, {{"iirMT"_k, family}, {"iirP"_k, P}, {"iirrp"_k, ripple}, {"iirrs"_k, attenuation}});
}

// Filters x with the current design; the result is kept only when the kind
// selects a filter.
void run(const py::object& self, const py::object& Fs, const py::object& x) {
    py::object x1 = filtered(self, Fs, x);
    setAttrs(self, {{"Fs"_k, Fs}, {"x"_k, x}});
    if (x1) self.attr("x1"_k) = x1;
    deliverWithInterval(self, "callBack"_k, self.attr("x1"_k));
}

}  // namespace

void defineZuFilter() {
    Class c("ZuFilter");
    auto ports = c.ports();
    c.def("__init__",
          {"self",
           {"mt", 0},
           {"Fs", 44100},
           {"f1", 0},
           {"f2", 8000},
           {"firM", 201},
           {"firWin", "hamming"},
           {"iirMT", 0},
           {"iirP", 8},
           {"iirrp", 1},
           {"iirrs", 40}},
          [ports](Self self, Arg<"mt"> mt, Arg<"Fs"> Fs, Arg<"f1"> f1, Arg<"f2"> f2, Arg<"firM"> firM,
                  Arg<"firWin"> firWin, Arg<"iirMT"> iirMT, Arg<"iirP"> iirP, Arg<"iirrp"> iirrp, Arg<"iirrs"> iirrs) {
              requireRate(Fs, "Fs");
              requireKind(mt, "mt");
              self.attr("mt"_k) = mt;
              self.attr("Fs"_k) = plainNumber(Fs, "Fs");
              setBand(self, f1, f2, "f1", "f2");
              setFIR(self, firM, firWin);
              setIIR(self, iirMT, iirP, iirrp, iirrs);
              self.attr("x"_k) = 0;
              self.attr("x1"_k) = 0;
              ports.open(self);
          });
    c.def("setType", {"self", "mt"}, [](Self self, Arg<"mt"> mt) {
        requireKind(mt, "mt");
        self.attr("mt"_k) = mt;
    });
    c.def("setBand", {"self", "v1", "v2"},
          [](Self self, Arg<"v1"> v1, Arg<"v2"> v2) { setBand(self, v1, v2, "v1", "v2"); });
    // The input is filtered before anything is stored, so an input the filter
    // refuses leaves Fs, x and x1 as they were.
    c.def("setValue2DX", {"self", "dt", "x"}, [](Self self, Arg<"dt"> dt, Arg<"x"> x) {
        // The designed filters refuse a signal of no numbers as SciPy
        // does (an array of texts is not implemented, a text alone has no
        // axis to filter along); the bin filter's transform raises a
        // TypeError for it.
        py::object Fs = rateOf(dt, "dt");
        const py::object mt = self.attr("mt"_k);
        const bool designed = pyEquals(mt, 1) || pyEquals(mt, 2);
        // Every filter is made for a rate above 0: an interval that gives
        // none is refused in this port's name, not in the filter's.
        if ((designed || pyEquals(mt, 0)) && !(number(Fs, "dt") > 0.0))
            refuseValue("dt", "must be a finite interval above 0", dt);
        if (designed) {
            requireFilterSignal(x);
        } else {
            if (!py::hasattr(x, "__len__"_k) || (py::hasattr(x, "ndim"_k) && pyEquals(x.attr("ndim"_k), 0)))
                refuseType("x", "must be an array of real samples", x);
            requireNumbers(x, "x", PyExc_TypeError);
        }
        run(self, Fs, x);
    });
    c.def("setFIR", {"self", "firM", "firWin"},
          [](Self self, Arg<"firM"> firM, Arg<"firWin"> firWin) { setFIR(self, firM, firWin); });
    c.def("setIIR", {"self", "iirMT", "iirP", "iirrp", "iirrs"},
          [](Self self, Arg<"iirMT"> iirMT, Arg<"iirP"> iirP, Arg<"iirrp"> iirrp, Arg<"iirrs"> iirrs) {
              setIIR(self, iirMT, iirP, iirrp, iirrs);
          });
    c.port("addCallBack2DX", "callBack");
    c.def("getValue2DX", {"self"}, [](Self self) { return withInterval(self, self.attr("x1"_k)); });
    c.def("working", {"self"}, [](Self self) { run(self, self.attr("Fs"_k), self.attr("x"_k)); });
    c.finish();
}

}  // namespace zuvo::dsp
