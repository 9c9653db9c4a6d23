// Lifting wavelet steps and the transforms built on them: one level by
// wavelet kind, the dyadic decomposition and the full wavelet-packet tree.
#include "kernels/lifting.hpp"
#include "signal_functions.hpp"
#include "waker.hpp"

#include <string>
#include <vector>

namespace zuvo::dsp {

namespace {

using Forward = void (*)(const double*, std::size_t, double*, double*);
using Inverse = void (*)(const double*, const double*, std::size_t, double*);

// What each kind's step needs, by the kind's number: 0 Haar, 1 5/3, 2 9/7.
// The inverse 5/3 and 9/7 steps count their pairs from the approximation.
struct Step {
    const char *forward, *inverse;
    std::size_t minPairs;
    bool countFromDetail;
};
constexpr Step kSteps[] = {{"LTHaar", "ILTHaar", 0, true}, {"LT53", "ILT53", 2, false}, {"LT97", "ILT97", 3, false}};

// A signal a forward step of at least minPairs pairs can split.
Doubles checkedSignal(const py::handle& xArg, const char* name, std::size_t minPairs) {
    Doubles x = samples(xArg, name);
    const auto len = static_cast<std::size_t>(x.shape(0));
    if (len / 2 < minPairs) tooFewSamples(PyExc_IndexError, name, 2 * minPairs, len);
    return x;
}

// One forward level: (detail, approximation) of floor(len(x) / 2) samples.
py::object forwardStep(const py::handle& xArg, std::size_t minPairs, Forward kernel) {
    Doubles x = checkedSignal(xArg, "x", minPairs);
    const std::size_t n = static_cast<std::size_t>(x.shape(0)) / 2;
    auto detail = fresh(n), approx = fresh(n);
    const double* src = x.data();
    double* dp = detail.mutable_data();
    double* ap = approx.mutable_data();
    if (n > 0) {
        Unlocked unlocked;
        kernel(src, n, dp, ap);
    }
    return py::make_tuple(detail, approx);
}

// One inverse level from the detail and the approximation. The pair count
// comes from the detail (Haar) or the approximation (5/3, 9/7); extra
// samples of the other band are ignored.
struct Bands {
    Doubles detail, approx;
    std::size_t n;  // pairs
};
Bands checkedBands(const py::handle& detailArg, const char* detailName, const py::handle& approxArg,
                   const char* approxName, bool countFromDetail, std::size_t minPairs) {
    Doubles detail = samples(detailArg, detailName);
    Doubles approx = samples(approxArg, approxName);
    const auto nd = static_cast<std::size_t>(detail.shape(0));
    const auto na = static_cast<std::size_t>(approx.shape(0));
    const std::size_t n = countFromDetail ? nd : na;
    const char* sizeName = countFromDetail ? detailName : approxName;
    const char* otherName = countFromDetail ? approxName : detailName;
    if (n < minPairs) tooFewSamples(PyExc_IndexError, sizeName, minPairs, n);
    if ((countFromDetail ? na : nd) < n)
        refuse(PyExc_IndexError, std::string(otherName) + " must hold at least the " + std::to_string(n) +
                                     " samples of " + sizeName + ", got " + std::to_string(countFromDetail ? na : nd));
    return {std::move(detail), std::move(approx), n};
}

py::object inverseStep(const py::handle& detailArg, const char* detailName, const py::handle& approxArg,
                       const char* approxName, bool countFromDetail, std::size_t minPairs, Inverse kernel) {
    const auto [detail, approx, n] =
        checkedBands(detailArg, detailName, approxArg, approxName, countFromDetail, minPairs);
    auto out = fresh(2 * n);
    const double* dp = detail.data();
    const double* ap = approx.data();
    double* op = out.mutable_data();
    if (n > 0) {
        Unlocked unlocked;
        kernel(dp, ap, n, op);
    }
    return std::move(out);
}

// Wavelet kind by equality, so 1.0 and True select like 1: 0 Haar, 1 5/3,
// 2 9/7, -1 none.
int waveletKind(const py::handle& k) { return choiceOf(k, 0, 2, "k", "must be 0 (Haar), 1 (5/3) or 2 (9/7)"); }

// Depth 1 to 4 by equality (2.0 acts as 2); anything else is refused, so a
// container is never built for a depth that its inverse cannot read.
int depthOf(const py::handle& L) {
    const int depth = choiceOf(L, 1, 4, "L", "must be 1, 2, 3 or 4");
    if (depth < 0) refuseValue("L", "must be 1, 2, 3 or 4", L);
    return depth;
}

[[noreturn]] void unknownKind(const py::handle& k) { refuseType("k", "must be 0 (Haar), 1 (5/3) or 2 (9/7)", k); }

// `d, a = LWT(k, band)`, through the module's LWT so that a script's
// replacement is honoured.
std::pair<py::object, py::object> split(const py::handle& k, const py::handle& band) {
    py::object r = G("LWT"_k)(k, band);
    if (r.is_none()) unknownKind(k);
    py::tuple pair = py::reinterpret_steal<py::tuple>(PySequence_Tuple(r.ptr()));
    if (!pair) throw py::error_already_set();
    if (pair.size() != 2)
        refuse(PyExc_ValueError,
               "LWT must return (detail, approximation), got " + std::to_string(pair.size()) + " bands");
    return {pair[0], pair[1]};
}

py::object merge(const py::handle& k, const py::handle& detail, const py::handle& approx) {
    py::object r = G("ILWT"_k)(k, detail, approx);
    if (r.is_none()) unknownKind(k);
    return r;
}

// np.empty(64, dtype=object): 64 slots, each None.
// The signal a transform splits `depth` times, checked in the transform's own
// name before the module's LWT sees it: each level halves the band, and the
// last level's band must still hold the pairs its step needs.
void checkSignal(const py::handle& k, const py::handle& x, int depth) {
    const int kind = waveletKind(k);
    if (kind < 0) return;
    const Step& step = kSteps[kind];
    Doubles xs = checkedSignal(x, "x", step.minPairs);
    const auto len = static_cast<std::size_t>(xs.shape(0));
    const std::size_t needed = (2 * step.minPairs) << (depth - 1);
    if (len < needed) tooFewSamples(PyExc_IndexError, "x", needed, len);
}

// The first `n` bands of a container, each checked as samples under its
// slot's name before the module's ILWT sees it.
std::vector<py::object> bandsOf(const py::handle& k, const py::handle& wt, std::size_t n) {
    if (!PySequence_Check(wt.ptr()) || py::isinstance<py::str>(wt) || py::isinstance<py::bytes>(wt) ||
        (py::hasattr(wt, "ndim"_k) && pyEquals(wt.attr("ndim"_k), 0)))
        refuseType("wt", "must be a container of bands", wt);
    if (py::len(wt) < n)
        refuse(indexValueError(),
               "wt must hold at least " + std::to_string(n) + " bands, got " + std::to_string(py::len(wt)));
    std::vector<py::object> slots;
    for (std::size_t j = 0; j < n; ++j) slots.push_back(wt[py::int_(j)]);
    if (waveletKind(k) >= 0)
        for (std::size_t j = 0; j < n; ++j) samples(slots[j], ("wt[" + std::to_string(j) + "]").c_str());
    return slots;
}

py::object newContainer() {
    return G("np"_k).attr("empty"_k)(64, py::arg("dtype") = py::module_::import("builtins").attr("object"_k));
}

}  // namespace

void defineLiftingSteps() {
    using namespace zuvo::kernels;
    def("LTHaar", {"x"}, [](Arg<"x"> x) { return forwardStep(x, kSteps[0].minPairs, haarForward); });
    def("ILTHaar", {"d", "a"}, [](Arg<"d"> d, Arg<"a"> approx) {
        return inverseStep(d, "d", approx, "a", kSteps[0].countFromDetail, kSteps[0].minPairs, haarInverse);
    });
    def("LT97", {"x"}, [](Arg<"x"> x) { return forwardStep(x, kSteps[2].minPairs, lift97Forward); });
    def("ILT97", {"d1", "s1"}, [](Arg<"d1"> d1, Arg<"s1"> s1) {
        return inverseStep(d1, "d1", s1, "s1", kSteps[2].countFromDetail, kSteps[2].minPairs, lift97Inverse);
    });
    def("LT53", {"x"}, [](Arg<"x"> x) { return forwardStep(x, kSteps[1].minPairs, lift53Forward); });
    def("ILT53", {"c", "d"}, [](Arg<"c"> c, Arg<"d"> d) {
        return inverseStep(c, "c", d, "d", kSteps[1].countFromDetail, kSteps[1].minPairs, lift53Inverse);
    });
}

void defineWaveletDrivers() {
    // The bands are checked under the driver's own names before the step
    // of the kind runs, so a refusal names LWT's x, ILWT's d and a.
    def("LWT", {"k", "x"}, [](Arg<"k"> k, Arg<"x"> x) -> py::object {
        const int kind = waveletKind(k);
        if (kind < 0) return py::none();
        const Step& step = kSteps[kind];
        return G(key(step.forward))(checkedSignal(x, "x", step.minPairs));
    });
    def("ILWT", {"k", "d", "a"}, [](Arg<"k"> k, Arg<"d"> d, Arg<"a"> approx) -> py::object {
        const int kind = waveletKind(k);
        if (kind < 0) return py::none();
        const Step& step = kSteps[kind];
        const Bands bands = checkedBands(d, "d", approx, "a", step.countFromDetail, step.minPairs);
        return G(key(step.inverse))(bands.detail, bands.approx);
    });

    // Dyadic layout: wt[0] the last approximation, wt[j] the detail of level
    // L + 1 - j (wt[1] the deepest, wt[L] the first-level detail).
    def("decLWT", {"k", "x", "L"}, [](Arg<"k"> k, Arg<"x"> x, Arg<"L"> L) {
        const int depth = depthOf(L);
        checkSignal(k, x, depth);
        std::vector<py::object> details;
        py::object band = x;
        for (int level = 0; level < depth; ++level) {
            auto [d, approx] = split(k, band);
            details.push_back(d);
            band = approx;
        }
        py::object wt = newContainer();
        wt[py::int_(0)] = band;
        for (int j = 1; j <= depth; ++j) wt[py::int_(j)] = details[static_cast<std::size_t>(depth - j)];
        return wt;
    });
    def("recLWT", {"k", "wt", "L"}, [](Arg<"k"> k, Arg<"wt"> wt, Arg<"L"> L) {
        const int depth = depthOf(L);
        const std::vector<py::object> slots = bandsOf(k, wt, static_cast<std::size_t>(depth) + 1);
        py::object y = slots[0];
        for (int j = 1; j <= depth; ++j) y = merge(k, slots[static_cast<std::size_t>(j)], y);
        return y;
    });

    // Packet layout: the leaf of path p (a = 0, d = 1, first level the most
    // significant digit) sits in slot p; node j's children go to 2j and 2j + 1.
    def("LWTPacket", {"k", "x", "L"}, [](Arg<"k"> k, Arg<"x"> x, Arg<"L"> L) {
        const int depth = depthOf(L);
        checkSignal(k, x, depth);
        std::vector<py::object> nodes{x};
        for (int level = 0; level < depth; ++level) {
            std::vector<py::object> next(2 * nodes.size());
            for (std::size_t j = nodes.size(); j-- > 0;) {
                auto [d, approx] = split(k, nodes[j]);
                next[2 * j] = approx;
                next[2 * j + 1] = d;
            }
            nodes = std::move(next);
        }
        py::object wt = newContainer();
        for (std::size_t j = 0; j < nodes.size(); ++j) wt[py::int_(j)] = nodes[j];
        return wt;
    });
    def("ILWTPacket", {"k", "wt", "L"}, [](Arg<"k"> k, Arg<"wt"> wt, Arg<"L"> L) {
        const int depth = depthOf(L);
        std::vector<py::object> nodes = bandsOf(k, wt, std::size_t{1} << depth);
        while (nodes.size() > 1) {
            std::vector<py::object> parents(nodes.size() / 2);
            for (std::size_t j = parents.size(); j-- > 0;) parents[j] = merge(k, nodes[2 * j + 1], nodes[2 * j]);
            nodes = std::move(parents);
        }
        return nodes[0];
    });
}

}  // namespace zuvo::dsp
