// The correlation block: auto- or cross-correlation of one or two signals,
// normalised to its peak, and the same divided by the number of products
// behind each lag.
#include "blocks.hpp"

#include <optional>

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
    const py::object M = pyEquals(cap, 0) ? py::object(py::int_(nx)) : py::object(wholeCount(cap, "N", 0));
    const auto m = M.cast<long long>();
    if (m < 1 || static_cast<long long>(nx) < m || static_cast<long long>(ny) < m)
        refuse(PyExc_ValueError, "both signals must hold at least " + std::to_string(std::max(m, 1LL)) +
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
    static const CurvePair names{"y"_k, "y1"_k, "t"_k, "callBack"_k, "callBack1"_k};
    keepCurves(self, names, r.y, r.y1, r.t);
}

// The lag step, as the block keeps it. It multiplies numpy's integer lags:
// an int past 64 bits is refused as the OverflowError numpy raises for it.
py::object lagStep(const py::handle& dx) {
    py::object step = kept(dx, "dx");
    if (PyLong_Check(step.ptr())) {
        int overflow = 0;
        PyLong_AsLongLongAndOverflow(step.ptr(), &overflow);
        if (overflow) refuseAs(overflowValueError(), "dx", "must be a float or an integer a C long long can hold", dx);
    }
    return step;
}

// Both signals at once: the correlation is computed before the input is kept.
void both(const py::object& self, const py::object& dxArg, const py::object& x, const py::object& y) {
    const py::object dx = lagStep(dxArg);
    Result r = compute(self, dx, x, y);
    setAttrs(self, {{"dt"_k, dx}, {"dataX"_k, x}, {"dataY"_k, y}});
    store(self, r);
}

// One side of the two-channel input: the side arrives, and the block
// computes once the other side has arrived at least once.
void oneSide(const py::object& self, const py::object& dxArg, const py::object& xIn, bool isX) {
    py::object x = firstColumn(xIn);
    const py::object dx = lagStep(dxArg);
    std::optional<Result> r;
    if (pyEquals(self.attr(isX ? "stY"_k : "stX"_k), 1))
        r = isX ? compute(self, dx, x, self.attr("dataY"_k)) : compute(self, dx, self.attr("dataX"_k), x);
    setAttrs(self, {{isX ? "stX"_k : "stY"_k, py::int_(1)}, {"dt"_k, dx}, {isX ? "dataX"_k : "dataY"_k, x}});
    if (r) store(self, *r);
}

}  // namespace

void defineZuCorr() {
    Class c("ZuCorr");
    auto ports = c.ports();
    c.def("__init__", {"self", {"N", 0}}, [ports](Self self, Arg<"N"> N) {
        py::object cap = wholeCount(N, "N", 0);
        ports.open(self);
        setAttrs(self, {{"N"_k, cap}, {"stX"_k, py::int_(0)}, {"stY"_k, py::int_(0)}});
    });
    c.def("setValue2DX_XX", {"self", "dx", "x"}, [](Self self, Arg<"dx"> dx, Arg<"x"> xIn) {
        // The trace line is part of the block's interface: scripts watch it.
        // A signal or interval of a wrong kind is refused before it.
        py::object x = firstColumn(xIn);
        lagStep(dx);
        py::print(1);
        both(self, dx, x, x);
    });
    c.def("setValue3D_XY", {"self", "dx", "x", "y"}, [](Self self, Arg<"dx"> dx, Arg<"x"> xIn, Arg<"y"> yIn) {
        py::object x = firstColumn(xIn);
        py::object y = firstColumn(yIn, "y");
        both(self, dx, x, y);
    });
    c.def("setValue2DX_X", {"self", "dx", "x"},
          [](Self self, Arg<"dx"> dx, Arg<"x"> x) { oneSide(self, dx, x, true); });
    c.def("setValue2DX_Y", {"self", "dx", "x"},
          [](Self self, Arg<"dx"> dx, Arg<"x"> x) { oneSide(self, dx, x, false); });
    c.port("addCallBack2D", "callBack");
    c.port("addCallBack2DCorrect", "callBack1");
    c.def("getArrayTwo", {"self"}, [](Self self) { return py::make_tuple(self.attr("t"_k), self.attr("y"_k)); });
    c.def("getArrayTwoCorrect", {"self"},
          [](Self self) { return py::make_tuple(self.attr("t"_k), self.attr("y1"_k)); });
    c.def("working", {"self"},
          [](Self self) { store(self, compute(self, self.attr("dt"_k), self.attr("dataX"_k), self.attr("dataY"_k))); });
    c.finish();
}

}  // namespace zuvo::dsp
