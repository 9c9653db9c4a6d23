// Lifting wavelet steps and the transforms built on them: one level by
// wavelet kind, the dyadic decomposition and the full wavelet-packet tree.
#include "kernels/lifting.hpp"
#include "lib_d.hpp"
#include "signal_input.hpp"

#include <string>
#include <vector>

namespace zuvo::dsp {

namespace {

using Forward = void (*)(const double*, std::size_t, double*, double*);
using Inverse = void (*)(const double*, const double*, std::size_t, double*);

[[noreturn]] void indexError(const std::string& msg) { throw py::index_error(msg); }

// One forward level: (detail, approximation) of floor(len(x) / 2) samples.
py::object forwardStep(const char* fn, const py::handle& xArg, std::size_t minPairs, Forward kernel) {
    Doubles x = samples(xArg, fn, "x");
    const auto len = static_cast<std::size_t>(x.shape(0));
    const std::size_t n = len / 2;
    if (n < minPairs)
        indexError(std::string(fn) + ": x needs at least " + std::to_string(2 * minPairs) + " samples, got " +
                   std::to_string(len));
    auto detail = input::fresh(n), approx = input::fresh(n);
    const double* src = x.data();
    double* dp = detail.mutable_data();
    double* ap = approx.mutable_data();
    if (n > 0) {
        py::gil_scoped_release unlocked;
        kernel(src, n, dp, ap);
    }
    return py::make_tuple(detail, approx);
}

// One inverse level from the detail and the approximation. The pair count
// comes from the detail (Haar) or the approximation (5/3, 9/7); extra
// samples of the other band are ignored.
py::object inverseStep(const char* fn, const py::handle& detailArg, const char* detailName,
                       const py::handle& approxArg, const char* approxName, bool countFromDetail,
                       std::size_t minPairs, Inverse kernel) {
    Doubles detail = samples(detailArg, fn, detailName);
    Doubles approx = samples(approxArg, fn, approxName);
    const auto nd = static_cast<std::size_t>(detail.shape(0));
    const auto na = static_cast<std::size_t>(approx.shape(0));
    const std::size_t n = countFromDetail ? nd : na;
    const char* sizeName = countFromDetail ? detailName : approxName;
    const char* otherName = countFromDetail ? approxName : detailName;
    if (n < minPairs)
        indexError(std::string(fn) + ": " + sizeName + " needs at least " + std::to_string(minPairs) +
                   " samples, got " + std::to_string(n));
    if ((countFromDetail ? na : nd) < n)
        indexError(std::string(fn) + ": " + otherName + " has " + std::to_string(countFromDetail ? na : nd) +
                   " samples, fewer than the " + std::to_string(n) + " of " + sizeName);
    auto out = input::fresh(2 * n);
    const double* dp = detail.data();
    const double* ap = approx.data();
    double* op = out.mutable_data();
    if (n > 0) {
        py::gil_scoped_release unlocked;
        kernel(dp, ap, n, op);
    }
    return std::move(out);
}

// Wavelet kind by equality, so 1.0 and True select like 1: 0 Haar, 1 5/3,
// 2 9/7, -1 none.
int waveletKind(const py::handle& k) {
    for (int i = 0; i < 3; ++i)
        if (pyEquals(k, i)) return i;
    return -1;
}

// Depth 1 to 4 by equality (2.0 acts as 2); anything else is refused, so a
// container is never built for a depth that its inverse cannot read.
int depthOf(const char* fn, const py::handle& L) {
    for (int i = 1; i <= 4; ++i)
        if (pyEquals(L, i)) return i;
    throw py::value_error(std::string(fn) + ": L must be 1, 2, 3 or 4, got " + reprText(L));
}

[[noreturn]] void unknownKind(const char* fn, const py::handle& k) {
    throw py::type_error(std::string(fn) + ": k must be 0 (Haar), 1 (5/3) or 2 (9/7), got " + reprText(k));
}

// `d, a = LWT(k, band)`, through the module's LWT so that a script's
// replacement is honoured.
std::pair<py::object, py::object> split(const char* fn, const py::handle& k, const py::handle& band) {
    py::object r = G("LWT"_k)(k, band);
    if (r.is_none()) unknownKind(fn, k);
    py::tuple pair = py::reinterpret_steal<py::tuple>(PySequence_Tuple(r.ptr()));
    if (!pair) throw py::error_already_set();
    if (pair.size() != 2)
        throw py::value_error(std::string(fn) + ": LWT returned " + std::to_string(pair.size()) +
                              " bands, expected (detail, approximation)");
    return {pair[0], pair[1]};
}

py::object merge(const char* fn, const py::handle& k, const py::handle& detail, const py::handle& approx) {
    py::object r = G("ILWT"_k)(k, detail, approx);
    if (r.is_none()) unknownKind(fn, k);
    return r;
}

// np.empty(64, dtype=object): 64 slots, each None.
py::object newContainer() {
    return G("np"_k).attr("empty"_k)(64, py::arg("dtype") = py::module_::import("builtins").attr("object"_k));
}

}  // namespace

void defineLiftingSteps() {
    using namespace zuvo::kernels;
    def("LTHaar", {"x"}, [](Args& a) { return forwardStep("LTHaar", a[0], 0, haarForward); });
    def("ILTHaar", {"d", "a"},
        [](Args& a) { return inverseStep("ILTHaar", a[0], "d", a[1], "a", true, 0, haarInverse); });
    def("LT97", {"x"}, [](Args& a) { return forwardStep("LT97", a[0], 3, lift97Forward); });
    def("ILT97", {"d1", "s1"},
        [](Args& a) { return inverseStep("ILT97", a[0], "d1", a[1], "s1", false, 3, lift97Inverse); });
    def("LT53", {"x"}, [](Args& a) { return forwardStep("LT53", a[0], 2, lift53Forward); });
    def("ILT53", {"c", "d"},
        [](Args& a) { return inverseStep("ILT53", a[0], "c", a[1], "d", false, 2, lift53Inverse); });
}

void defineWaveletDrivers() {
    static const char* forwardNames[] = {"LTHaar", "LT53", "LT97"};
    static const char* inverseNames[] = {"ILTHaar", "ILT53", "ILT97"};

    def("LWT", {"k", "x"}, [](Args& a) -> py::object {
        int kind = waveletKind(a[0]);
        if (kind < 0) return py::none();
        return G(key(forwardNames[kind]))(a[1]);
    });
    def("ILWT", {"k", "d", "a"}, [](Args& a) -> py::object {
        int kind = waveletKind(a[0]);
        if (kind < 0) return py::none();
        return G(key(inverseNames[kind]))(a[1], a[2]);
    });

    // Dyadic layout: wt[0] the last approximation, wt[j] the detail of level
    // L + 1 - j (wt[1] the deepest, wt[L] the first-level detail).
    def("decLWT", {"k", "x", "L"}, [](Args& a) {
        const int depth = depthOf("decLWT", a[2]);
        std::vector<py::object> details;
        py::object band = a[1];
        for (int level = 0; level < depth; ++level) {
            auto [d, approx] = split("decLWT", a[0], band);
            details.push_back(d);
            band = approx;
        }
        py::object wt = newContainer();
        wt[py::int_(0)] = band;
        for (int j = 1; j <= depth; ++j) wt[py::int_(j)] = details[static_cast<std::size_t>(depth - j)];
        return wt;
    });
    def("recLWT", {"k", "wt", "L"}, [](Args& a) {
        const int depth = depthOf("recLWT", a[2]);
        std::vector<py::object> slots;
        for (int j = 0; j <= depth; ++j) slots.push_back(a[1][py::int_(j)]);
        py::object y = slots[0];
        for (int j = 1; j <= depth; ++j) y = merge("recLWT", a[0], slots[static_cast<std::size_t>(j)], y);
        return y;
    });

    // Packet layout: the leaf of path p (a = 0, d = 1, first level the most
    // significant digit) sits in slot p; node j's children go to 2j and 2j + 1.
    def("LWTPacket", {"k", "x", "L"}, [](Args& a) {
        const int depth = depthOf("LWTPacket", a[2]);
        std::vector<py::object> nodes{a[1]};
        for (int level = 0; level < depth; ++level) {
            std::vector<py::object> next(2 * nodes.size());
            for (std::size_t j = nodes.size(); j-- > 0;) {
                auto [d, approx] = split("LWTPacket", a[0], nodes[j]);
                next[2 * j] = approx;
                next[2 * j + 1] = d;
            }
            nodes = std::move(next);
        }
        py::object wt = newContainer();
        for (std::size_t j = 0; j < nodes.size(); ++j) wt[py::int_(j)] = nodes[j];
        return wt;
    });
    def("ILWTPacket", {"k", "wt", "L"}, [](Args& a) {
        const int depth = depthOf("ILWTPacket", a[2]);
        std::vector<py::object> nodes;
        for (std::size_t j = 0; j < (std::size_t{1} << depth); ++j) nodes.push_back(a[1][py::int_(j)]);
        while (nodes.size() > 1) {
            std::vector<py::object> parents(nodes.size() / 2);
            for (std::size_t j = parents.size(); j-- > 0;)
                parents[j] = merge("ILWTPacket", a[0], nodes[2 * j + 1], nodes[2 * j]);
            nodes = std::move(parents);
        }
        return nodes[0];
    });
}

}  // namespace zuvo::dsp
