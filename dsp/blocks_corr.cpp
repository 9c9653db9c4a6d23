// The correlation block: auto- or cross-correlation of one or two signals,
// normalised to its peak, and the same divided by the number of products
// behind each lag.
#include "blocks.hpp"

namespace zuvo::dsp {

namespace {

using namespace blocks;

struct Result {
    py::object y, y1, t;
};

Result compute(const py::object& self, const py::object& dt, const py::object& X, const py::object& Y) {
    py::object np = G("np"_k);
    py::object cap = self.attr("N"_k);
    const auto nx = py::len(X), ny = py::len(Y);
    // N is a public attribute: a value assigned to it gets the constructor's check.
    const py::object M = pyEquals(cap, 0) ? py::object(py::int_(nx)) : wholeArg(cap, "ZuCorr", "N", 0);
    const auto m = M.cast<long long>();
    if (m < 1 || static_cast<long long>(nx) < m || static_cast<long long>(ny) < m)
        throw py::value_error("ZuCorr: both signals need at least " + std::to_string(std::max(m, 1LL)) +
                              " samples, got " + std::to_string(nx) + " and " + std::to_string(ny));
    py::slice lead(py::int_(0), M, py::none());
    py::object r = np.attr("correlate"_k)(X[lead], Y[lead], "full");
    Result out;
    out.y = div(r, np.attr("max"_k)(r));
    // Products per lag: 1 at the outermost lags up to M at lag 0.
    py::object up = py::int_(1) + np.attr("arange"_k)(M);
    py::object down = (M - py::int_(1)) - np.attr("arange"_k)(M - py::int_(1));
    out.y1 = div(out.y, np.attr("append"_k)(up, down));
    // Lags from -(M-1) to M-1 samples, lag 0 where the zero-shift sum lies.
    out.t = (np.attr("arange"_k)(py::int_(2) * M - py::int_(1)) - (M - py::int_(1))) * dt;
    return out;
}

void store(const py::object& self, const Result& r) {
    self.attr("y"_k) = r.y;
    self.attr("y1"_k) = r.y1;
    self.attr("t"_k) = r.t;
    deliver(self.attr("callBack"_k), r.t, r.y);
    deliver(self.attr("callBack1"_k), r.t, r.y1);
}

// Both sides of the two-channel input: the side arrives, and the block
// computes once the other side has arrived at least once.
void oneSide(const py::object& self, const py::object& dx, const py::object& xIn, bool isX) {
    const char* mine = isX ? "stX" : "stY";
    const char* other = isX ? "stY" : "stX";
    py::object x = firstColumn(xIn);
    if (pyEquals(self.attr(other), 1)) {
        Result r = isX ? compute(self, dx, x, self.attr("dataY"_k)) : compute(self, dx, self.attr("dataX"_k), x);
        self.attr(mine) = 1;
        self.attr("dt"_k) = dx;
        self.attr(isX ? "dataX" : "dataY") = x;
        store(self, r);
        return;
    }
    self.attr(mine) = 1;
    self.attr("dt"_k) = dx;
    self.attr(isX ? "dataX" : "dataY") = x;
}

}  // namespace

void defineZuCorr() {
    Class c("ZuCorr");
    c.def("__init__", {"self", {"N", 0}}, [](Args& a) {
        const py::object& self = a[0];
        py::object N = wholeArg(a[1], "ZuCorr", "N", 0);
        self.attr("callBack"_k) = py::list();
        self.attr("callBack1"_k) = py::list();
        self.attr("N"_k) = N;
        self.attr("stX"_k) = 0;
        self.attr("stY"_k) = 0;
    });
    c.def("setValue2DX_XX", {"self", "dx", "x"}, [](Args& a) {
        const py::object& self = a[0];
        // The trace line is part of the block's interface: scripts watch it.
        py::print(1);
        py::object x = firstColumn(a[2]);
        Result r = compute(self, a[1], x, x);
        self.attr("dt"_k) = a[1];
        self.attr("dataX"_k) = x;
        self.attr("dataY"_k) = x;
        store(self, r);
    });
    c.def("setValue3D_XY", {"self", "dx", "x", "y"}, [](Args& a) {
        const py::object& self = a[0];
        py::object x = firstColumn(a[2]);
        py::object y = firstColumn(a[3]);
        Result r = compute(self, a[1], x, y);
        self.attr("dt"_k) = a[1];
        self.attr("dataX"_k) = x;
        self.attr("dataY"_k) = y;
        store(self, r);
    });
    c.def("setValue2DX_X", {"self", "dx", "x"}, [](Args& a) { oneSide(a[0], a[1], a[2], true); });
    c.def("setValue2DX_Y", {"self", "dx", "x"}, [](Args& a) { oneSide(a[0], a[1], a[2], false); });
    c.def("addCallBack2D", {"self", "fun"}, [](Args& a) { a[0].attr("callBack"_k).attr("append"_k)(a[1]); });
    c.def("addCallBack2DCorrect", {"self", "fun"}, [](Args& a) { a[0].attr("callBack1"_k).attr("append"_k)(a[1]); });
    c.def("getArrayTwo", {"self"}, [](Args& a) { return py::make_tuple(a[0].attr("t"_k), a[0].attr("y"_k)); });
    c.def("getArrayTwoCorrect", {"self"}, [](Args& a) { return py::make_tuple(a[0].attr("t"_k), a[0].attr("y1"_k)); });
    c.def("working", {"self"}, [](Args& a) {
        const py::object& self = a[0];
        store(self, compute(self, self.attr("dt"_k), self.attr("dataX"_k), self.attr("dataY"_k)));
    });
    c.finish();
}

}  // namespace zuvo::dsp
