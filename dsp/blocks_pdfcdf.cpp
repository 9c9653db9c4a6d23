// The distribution block: the share of samples in evenly spaced amplitude
// bins and its running sum, against the lower edge of each bin.
#include "blocks.hpp"

namespace zuvo::dsp {

namespace {

using namespace blocks;

struct Result {
    py::object abin, mPdf, mCdf;
};

Result compute(const py::object& self, const py::object& N, const py::object& data) {
    py::object np = G("np"_k);
    py::object M = self.attr("M"_k), ylow = self.attr("ylow"_k), yhigh = self.attr("yhigh"_k);
    py::object edges = ylow.not_equal(yhigh)
                           ? np.attr("linspace"_k)(ylow, yhigh, py::arg("num") = M)
                           : np.attr("linspace"_k)(np.attr("min"_k)(data), np.attr("max"_k)(data), py::arg("num") = M);
    py::object counts = np.attr("histogram"_k)(data, py::arg("bins") = edges)[py::int_(0)];
    Result r;
    r.mPdf = div(counts, N);
    r.mCdf = np.attr("cumsum"_k)(r.mPdf);
    r.abin = edges[py::slice(py::int_(0), M - py::int_(1), py::none())];
    return r;
}

void store(const py::object& self, const Result& r) {
    self.attr("mPdf"_k) = r.mPdf;
    self.attr("mCdf"_k) = r.mCdf;
    self.attr("abin"_k) = r.abin;
    deliver(self.attr("callBackpdf"_k), r.abin, r.mPdf);
    deliver(self.attr("callBackcdf"_k), r.abin, r.mCdf);
}

void setParameters(const py::object& self, const py::handle& M, const py::handle& ylow, const py::handle& yhigh,
                   const char* where) {
    // Two edges make the smallest histogram of one bin.
    py::object edges = wholeArg(M, where, "M", 2);
    requireNumber(ylow, where, "ylow");
    requireNumber(yhigh, where, "yhigh");
    self.attr("M"_k) = edges;
    self.attr("ylow"_k) = ylow;
    self.attr("yhigh"_k) = yhigh;
}

}  // namespace

void defineZuPdfCdf() {
    Class c("ZuPdfCdf");
    c.def("__init__", {"self", {"M", 100}, {"ylow", 0}, {"yhigh", 0}}, [](Args& a) {
        const py::object& self = a[0];
        self.attr("callBackpdf"_k) = py::list();
        self.attr("callBackcdf"_k) = py::list();
        setParameters(self, a[1], a[2], a[3], "ZuPdfCdf");
    });
    c.def("setPar", {"self", "M", "ylow", "yhigh"},
          [](Args& a) { setParameters(a[0], a[1], a[2], a[3], "ZuPdfCdf.setPar"); });
    // dx is part of the 2DX port's shape; a distribution does not need it.
    c.def("setValue2DX", {"self", "dx", "x"}, [](Args& a) {
        const py::object& self = a[0];
        py::object x = firstColumn(a[2]);
        py::object N = lenOf(x);
        Result r = compute(self, N, x);
        self.attr("N"_k) = N;
        self.attr("data"_k) = x;
        store(self, r);
    });
    c.def("addCallBack2Dpdf", {"self", "fun"}, [](Args& a) { a[0].attr("callBackpdf"_k).attr("append"_k)(a[1]); });
    c.def("addCallBack2Dcdf", {"self", "fun"}, [](Args& a) { a[0].attr("callBackcdf"_k).attr("append"_k)(a[1]); });
    c.def("getPdfCdf", {"self"},
          [](Args& a) { return py::make_tuple(a[0].attr("abin"_k), a[0].attr("mPdf"_k), a[0].attr("mCdf"_k)); });
    c.def("working", {"self"}, [](Args& a) {
        const py::object& self = a[0];
        store(self, compute(self, self.attr("N"_k), self.attr("data"_k)));
    });
    c.finish();
}

}  // namespace zuvo::dsp
