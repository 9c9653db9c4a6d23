// The distribution block: the share of samples in evenly spaced amplitude
// bins and its running sum, against the lower edge of each bin.
#include "blocks.hpp"

#include <cmath>

namespace zuvo::dsp {

namespace {

using namespace blocks;

struct Result {
    py::object abin, mPdf, mCdf;
};

// A Python int edge as the float it gives the same edges as: numpy takes an
// int beyond its own integers (2**64) as an object it cannot space out. Other
// kinds keep their type, which sets the edges' dtype.
py::object asEdge(const py::object& v) {
    if (PyLong_Check(v.ptr())) return py::float_(v);
    return v;
}

Result compute(const py::object& self, const py::object& N, const py::object& data) {
    py::object np = G("np"_k);
    py::object M = self.attr("M"_k), ylow = self.attr("ylow"_k), yhigh = self.attr("yhigh"_k);
    py::object edges = ylow.not_equal(yhigh)
                           ? np.attr("linspace"_k)(asEdge(ylow), asEdge(yhigh), py::arg("num") = M)
                           : np.attr("linspace"_k)(np.attr("min"_k)(data), np.attr("max"_k)(data), py::arg("num") = M);
    py::object counts = np.attr("histogram"_k)(data, py::arg("bins") = edges)[py::int_(0)];
    Result r;
    r.mPdf = div(counts, N);
    r.mCdf = np.attr("cumsum"_k)(r.mPdf);
    r.abin = edges[py::slice(py::int_(0), M - py::int_(1), py::none())];
    return r;
}

void store(const py::object& self, const Result& r) {
    static const CurvePair names{"mPdf"_k, "mCdf"_k, "abin"_k, "callBackpdf"_k, "callBackcdf"_k};
    keepCurves(self, names, r.mPdf, r.mCdf, r.abin);
}

void setParameters(const py::object& self, const py::object& M, const py::object& ylow, const py::object& yhigh) {
    // Two edges make the smallest histogram of one bin.
    py::object edges = wholeCount(M, "M", 2);
    requireArrayLength(edges, "M");
    // Finite edges a finite span apart: every edge between them is a number.
    // (Their order is the histogram's to check at the next input.)
    const double lo = scalar(ylow, "ylow"), hi = scalar(yhigh, "yhigh");
    const py::object low = plainNumber(ylow, "ylow"), high = plainNumber(yhigh, "yhigh");
    if (!std::isfinite(lo)) refuseValue("ylow", "must be finite", ylow);
    if (!std::isfinite(hi)) refuseValue("yhigh", "must be finite", yhigh);
    if (!std::isfinite(hi - lo))
        refuse(PyExc_ValueError, "ylow and yhigh must lie less than the largest float apart, got " + shortRepr(ylow) +
                                     " and " + shortRepr(yhigh));
    setAttrs(self, {{"M"_k, edges}, {"ylow"_k, low}, {"yhigh"_k, high}});
}

}  // namespace

void defineZuPdfCdf() {
    Class c("ZuPdfCdf");
    auto ports = c.ports();
    c.def("__init__", {"self", {"M", 100}, {"ylow", 0}, {"yhigh", 0}},
          [ports](Self self, Arg<"M"> M, Arg<"ylow"> ylow, Arg<"yhigh"> yhigh) {
              ports.open(self);
              setParameters(self, M, ylow, yhigh);
          });
    c.def("setPar", {"self", "M", "ylow", "yhigh"},
          [](Self self, Arg<"M"> M, Arg<"ylow"> ylow, Arg<"yhigh"> yhigh) { setParameters(self, M, ylow, yhigh); });
    // dx is part of the 2DX port's shape; a distribution does not need it.
    c.def("setValue2DX", {"self", "dx", "x"}, [](Self self, Arg<"dx">, Arg<"x"> xIn) {
        py::object x = firstColumn(xIn);
        py::object N = lenOf(x);
        Result r = compute(self, N, x);
        setAttrs(self, {{"N"_k, N}, {"data"_k, x}});
        store(self, r);
    });
    c.port("addCallBack2Dpdf", "callBackpdf");
    c.port("addCallBack2Dcdf", "callBackcdf");
    c.def("getPdfCdf", {"self"},
          [](Self self) { return py::make_tuple(self.attr("abin"_k), self.attr("mPdf"_k), self.attr("mCdf"_k)); });
    c.def("working", {"self"}, [](Self self) { store(self, compute(self, self.attr("N"_k), self.attr("data"_k))); });
    c.finish();
}

}  // namespace zuvo::dsp
