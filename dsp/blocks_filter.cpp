// The filter block: every input through a real-FFT bin filter, an FIR or an
// IIR band filter, designed anew from the current parameters each time.
#include "blocks.hpp"

namespace zuvo::dsp {

namespace {

using namespace blocks;

// The filtered signal, or a null object when the kind selects no filter.
py::object filtered(const py::object& self, const py::object& Fs, const py::object& x) {
    py::object mt = self.attr("mt"_k);
    py::object f1 = self.attr("f1"_k), f2 = self.attr("f2"_k);
    if (pyEquals(mt, 0)) return G("rfftBandFilter"_k)(Fs, f1, f2, x);
    if (pyEquals(mt, 1)) return G("firBandFilter"_k)(Fs, f1, f2, x, self.attr("firM"_k), self.attr("firWin"_k));
    if (pyEquals(mt, 2))
        return G("iirBandFilter"_k)(Fs, f1, f2, x, self.attr("iirMT"_k), self.attr("iirP"_k), self.attr("iirrp"_k),
                                  self.attr("iirrs"_k));
    return py::object();
}

void send(const py::object& self) {
    py::object x1 = self.attr("x1"_k);
    deliverEach(self.attr("callBack"_k), [&] { return py::make_tuple(div(py::int_(1), self.attr("Fs"_k)), x1); });
}

void setBand(const py::object& self, const py::handle& f1, const py::handle& f2, const char* where) {
    requireNumber(f1, where, "f1");
    requireNumber(f2, where, "f2");
    self.attr("f1"_k) = f1;
    self.attr("f2"_k) = f2;
}

void setFIR(const py::object& self, const py::handle& firM, const py::handle& firWin, const char* where) {
    self.attr("firM"_k) = wholeArg(firM, where, "firM", 1);
    self.attr("firWin"_k) = firWin;
}

void setIIR(const py::object& self, const py::handle& family, const py::handle& order, const py::handle& rp,
            const py::handle& rs, const char* where) {
    py::object P = wholeArg(order, where, "iirP", 1);
    requireNumber(rp, where, "iirrp");
    requireNumber(rs, where, "iirrs");
    self.attr("iirMT"_k) = family;
    self.attr("iirP"_k) = P;
    self.attr("iirrp"_k) = rp;
    self.attr("iirrs"_k) = rs;
}

}  // namespace

void defineZuFilter() {
    Class c("ZuFilter");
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
          [](Args& a) {
              const py::object& self = a[0];
              requireRate(a[2], "ZuFilter", "Fs");
              self.attr("mt"_k) = a[1];
              self.attr("Fs"_k) = a[2];
              setBand(self, a[3], a[4], "ZuFilter");
              setFIR(self, a[5], a[6], "ZuFilter");
              setIIR(self, a[7], a[8], a[9], a[10], "ZuFilter");
              self.attr("x"_k) = 0;
              self.attr("x1"_k) = 0;
              self.attr("callBack"_k) = py::list();
          });
    c.def("setType", {"self", "mt"}, [](Args& a) { a[0].attr("mt"_k) = a[1]; });
    c.def("setBand", {"self", "v1", "v2"}, [](Args& a) { setBand(a[0], a[1], a[2], "ZuFilter.setBand"); });
    // The input is filtered before anything is stored, so an input the filter
    // refuses leaves Fs, x and x1 as they were.
    c.def("setValue2DX", {"self", "dt", "x"}, [](Args& a) {
        const py::object& self = a[0];
        py::object Fs = div(py::int_(1), a[1]);
        py::object x1 = filtered(self, Fs, a[2]);
        self.attr("Fs"_k) = Fs;
        self.attr("x"_k) = a[2];
        if (x1) self.attr("x1"_k) = x1;
        send(self);
    });
    c.def("setFIR", {"self", "firM", "firWin"}, [](Args& a) { setFIR(a[0], a[1], a[2], "ZuFilter.setFIR"); });
    c.def("setIIR", {"self", "iirMT", "iirP", "iirrp", "iirrs"},
          [](Args& a) { setIIR(a[0], a[1], a[2], a[3], a[4], "ZuFilter.setIIR"); });
    c.def("addCallBack2DX", {"self", "fun"}, [](Args& a) { a[0].attr("callBack"_k).attr("append"_k)(a[1]); });
    c.def("getValue2DX", {"self"},
          [](Args& a) { return py::make_tuple(div(py::int_(1), a[0].attr("Fs"_k)), a[0].attr("x1"_k)); });
    c.def("working", {"self"}, [](Args& a) {
        const py::object& self = a[0];
        py::object x1 = filtered(self, self.attr("Fs"_k), self.attr("x"_k));
        if (x1) self.attr("x1"_k) = x1;
        send(self);
    });
    c.finish();
}

}  // namespace zuvo::dsp
